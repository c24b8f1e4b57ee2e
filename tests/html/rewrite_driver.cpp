// Runs the page's rewriters, or its tokenizer, over standard input for the Python judge:
//
//   html-rewrite-driver encode|decode|spans [--piece BYTES | --stream]
//   html-rewrite-driver encode --pipeline
//
// The page is read whole, then given to the rewriter in pieces of BYTES (1 unless told; 0
// for the whole page at once); or, with --stream, read and written in pieces of 256 KiB as
// they come, as a filter of any length would (for timing the rewriters as a whole process); or,
// with --pipeline, so streamed with the reader on this thread and the writer on another. The
// result goes to standard output; a notice that the readings parted goes to standard error as
// "notice: LINE:COLUMN: REASON", and bytes that cannot be encoded as "LINE:COLUMN: not valid UTF-8
// (byte offset N)" with exit status 65. "spans" prints one span a line: its kind and its bytes with
// \xHH for anything but printable ASCII.
#include "html/page_rewriters.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace {

// Spans of one kind that follow each other are printed as one, so that the listing is the
// same however the page was cut.
class SpanPrinter final : public PageSpanTaker {
public:
    void TakeSpans(std::span<const PageSpan> spans) override {
        for (const PageSpan &span : spans) {
            std::string kind = NameOf(span.kind);
            if (span.inMeta) kind += "(meta)";
            if (kind == kind_) {
                bytes_ += span.bytes;
                continue;
            }
            Print();
            kind_ = kind;
            bytes_ = span.bytes;
        }
    }
    void Print() {
        if (kind_.empty()) return;
        std::cout << kind_ << '\t';
        for (const char byte : bytes_) {
            const auto value = static_cast<unsigned char>(byte);
            if (value >= 0x20 && value < 0x7F && value != '\\') {
                std::cout << byte;
            } else {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
                std::cout << escaped;
            }
        }
        std::cout << '\n';
        kind_.clear();
    }

private:
    std::string kind_;
    std::string bytes_;
};

template <class Feed> void InPieces(std::string_view page, std::size_t piece, Feed feed) {
    if (piece == 0) piece = page.size();
    for (std::size_t at = 0; at < page.size(); at += piece)
        feed(page.substr(at, piece));
}

// Reads standard input in pieces as they come, each given to `feed`.
template <class Feed> void ReadInPieces(Feed feed) {
    constexpr std::size_t kPiece = std::size_t{256} << 10;
    const auto buffer = std::make_unique<char[]>(kPiece);
    while (const std::size_t read = std::fread(buffer.get(), 1, kPiece, stdin))
        feed(std::string_view(buffer.get(), read));
}

void WriteOut(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) std::exit(74);
}

const GreekLettersSelection kSelection;

std::unique_ptr<PageRewriter> MakeRewriter(const std::string &mode) {
    if (mode == "encode")
        return std::make_unique<PageEncoder<Utf8PageCharset>>(Utf8PageCharset(), kSelection,
                                                              WriteOut);
    return std::make_unique<PageDecoder<Utf8PageCharset>>(Utf8PageCharset(), WriteOut);
}

int Invalid(const InvalidPageBytes &error) {
    std::cerr << error.Place().line << ':' << error.Place().column << ": " << error.what()
              << " (byte offset " << error.Place().offset << ")\n";
    return 65;
}

int Done(const std::optional<PageNotice> &notice) {
    if (notice)
        std::cerr << "notice: " << notice->place.line << ':' << notice->place.column << ": "
                  << notice->reason << '\n';
    return std::fflush(stdout) == 0 ? 0 : 74;
}

// The batches between the reader's thread and the writer's: while the writer writes one, the
// reader fills the other.
class BatchHandOver {
public:
    // The reader's side: hands `batch` over and takes back an empty one.
    void HandOver(PageSpanBatch &batch, bool last) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !full_; });
        std::swap(batch, handed_);
        full_ = true;
        last_ = last;
        changed_.notify_all();
    }
    // The writer's side: hands on each batch to `taker`, until the last.
    void HandOnAll(PageSpanTaker &taker) {
        PageSpanBatch batch;
        for (bool last = false; !last;) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return full_; });
                std::swap(batch, handed_);
                full_ = false;
                last = last_;
                changed_.notify_all();
            }
            batch.HandTo(taker);
            batch.Clear();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    PageSpanBatch handed_;
    bool full_ = false;
    bool last_ = false;
};

// Encodes standard input to standard output with the reader and the writer on two threads.
int Pipeline() {
    PageOutput output(WriteOut);
    PageTextEncoder<Utf8PageCharset> encoder(Utf8PageCharset(), kSelection, output);
    BatchHandOver handOver;
    std::thread writer([&] { handOver.HandOnAll(encoder); });
    PageSpanBatch batch;
    PageReader<Utf8PageCharset> reader(Utf8PageCharset(), true, batch);
    int status = 0;
    try {
        ReadInPieces([&](std::string_view piece) {
            reader.Write(piece);
            handOver.HandOver(batch, false);
        });
        reader.Finish();
    } catch (const InvalidPageBytes &error) {
        status = Invalid(error);
    }
    handOver.HandOver(batch, true);
    writer.join();
    output.Flush();
    return status != 0 ? status : Done(reader.Notice());
}

} // namespace

int main(int argc, char **argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    const std::string how = argc >= 3 ? argv[2] : "--piece";
    if ((mode != "encode" && mode != "decode" && mode != "spans") || argc > 4 ||
        (how != "--piece" && how != "--stream" && how != "--pipeline") ||
        (how == "--piece") != (argc != 3) || (how == "--pipeline" && mode != "encode")) {
        std::cerr << "usage: html-rewrite-driver encode|decode|spans [--piece BYTES | --stream]\n"
                     "       html-rewrite-driver encode --pipeline\n";
        return 64;
    }
    const std::size_t piece = argc == 4 ? std::stoul(argv[3]) : 1;
    std::ios::sync_with_stdio(false);
    if (how == "--pipeline") return Pipeline();
    if (mode == "spans") {
        const std::string page((std::istreambuf_iterator<char>(std::cin)),
                               std::istreambuf_iterator<char>());
        SpanPrinter printer;
        PageTokenizer tokenizer(printer);
        InPieces(page, piece, [&](std::string_view bytes) { tokenizer.Write(bytes); });
        tokenizer.Finish();
        printer.Print();
        return 0;
    }
    const std::unique_ptr<PageRewriter> rewriter = MakeRewriter(mode);
    const auto write = [&](std::string_view bytes) { rewriter->Write(bytes); };
    try {
        if (how == "--stream") {
            ReadInPieces(write);
        } else {
            std::string page;
            ReadInPieces([&](std::string_view bytes) { page += bytes; });
            InPieces(page, piece, write);
        }
        rewriter->Finish();
    } catch (const InvalidPageBytes &error) {
        return Invalid(error);
    }
    return Done(rewriter->Notice());
}
