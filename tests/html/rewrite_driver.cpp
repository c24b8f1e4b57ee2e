// Runs the page's rewriters, or its tokenizer, over standard input for the Python judge:
//
//   html-rewrite-driver encode|decode|spans [--piece BYTES | --stream | --pipeline]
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
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace {

const char *KindName(PageSpanKind kind) {
    switch (kind) {
    case PageSpanKind::Copy:
        return "Copy";
    case PageSpanKind::Text:
        return "Text";
    case PageSpanKind::Rcdata:
        return "Rcdata";
    case PageSpanKind::DoubleQuoted:
        return "DoubleQuoted";
    case PageSpanKind::SingleQuoted:
        return "SingleQuoted";
    case PageSpanKind::Unquoted:
        return "Unquoted";
    }
    return "?";
}

// Spans of one kind that follow each other are printed as one, so that the listing is the
// same however the page was cut.
class SpanPrinter final : public PageSpanTaker {
public:
    void TakeSpans(std::span<const PageSpan> spans) override {
        for (const PageSpan &span : spans) {
            std::string kind = KindName(span.kind);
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

// Reads standard input and writes standard output in pieces as they come.
int Stream(const std::string &mode) {
    const auto write = [](std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) std::exit(74);
    };
    const GreekLettersSelection selection;
    std::unique_ptr<PageRewriter> rewriter;
    if (mode == "encode")
        rewriter =
            std::make_unique<PageEncoder<Utf8PageCharset>>(Utf8PageCharset(), selection, write);
    else
        rewriter = std::make_unique<PageDecoder<Utf8PageCharset>>(Utf8PageCharset(), write);
    const auto buffer = std::make_unique<char[]>(std::size_t{256} << 10);
    try {
        for (;;) {
            const std::size_t read = std::fread(buffer.get(), 1, std::size_t{256} << 10, stdin);
            if (read == 0) break;
            rewriter->Write({buffer.get(), read});
        }
        rewriter->Finish();
    } catch (const InvalidPageBytes &error) {
        std::cerr << error.Place().line << ':' << error.Place().column << ": " << error.what()
                  << '\n';
        return 65;
    }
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
    const auto write = [](std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) std::exit(74);
    };
    const GreekLettersSelection selection;
    PageOutput output(write);
    PageTextEncoder<Utf8PageCharset> encoder(Utf8PageCharset(), selection, output);
    BatchHandOver handOver;
    std::thread writer([&] { handOver.HandOnAll(encoder); });
    PageSpanBatch batch;
    PageReader<Utf8PageCharset> reader(Utf8PageCharset(), true, batch);
    const auto buffer = std::make_unique<char[]>(std::size_t{256} << 10);
    int status = 0;
    try {
        for (;;) {
            const std::size_t read = std::fread(buffer.get(), 1, std::size_t{256} << 10, stdin);
            if (read == 0) break;
            reader.Write({buffer.get(), read});
            handOver.HandOver(batch, false);
        }
        reader.Finish();
    } catch (const InvalidPageBytes &error) {
        std::cerr << error.Place().line << ':' << error.Place().column << ": " << error.what()
                  << '\n';
        status = 65;
    }
    handOver.HandOver(batch, true);
    writer.join();
    output.Flush();
    if (status != 0) return status;
    return std::fflush(stdout) == 0 ? 0 : 74;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::cerr << "usage: html-rewrite-driver encode|decode|spans [--piece BYTES | --stream | "
                     "--pipeline]\n";
        return 64;
    }
    const std::string mode = argv[1];
    std::size_t piece = 1;
    if (argc == 4 && std::string_view(argv[2]) == "--piece") piece = std::stoul(argv[3]);
    const bool stream = argc == 3 && std::string_view(argv[2]) == "--stream";
    std::ios::sync_with_stdio(false);
    if (stream) return Stream(mode);
    if (argc == 3 && std::string_view(argv[2]) == "--pipeline" && mode == "encode")
        return Pipeline();
    const std::string page((std::istreambuf_iterator<char>(std::cin)),
                           std::istreambuf_iterator<char>());
    if (mode == "spans") {
        SpanPrinter printer;
        PageTokenizer tokenizer(printer);
        InPieces(page, piece, [&](std::string_view bytes) { tokenizer.Write(bytes); });
        tokenizer.Finish();
        printer.Print();
        return 0;
    }
    const auto write = [](std::string_view bytes) {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    const GreekLettersSelection selection;
    std::unique_ptr<PageRewriter> rewriter;
    if (mode == "encode")
        rewriter =
            std::make_unique<PageEncoder<Utf8PageCharset>>(Utf8PageCharset(), selection, write);
    else
        rewriter = std::make_unique<PageDecoder<Utf8PageCharset>>(Utf8PageCharset(), write);
    try {
        InPieces(page, piece, [&](std::string_view bytes) { rewriter->Write(bytes); });
        rewriter->Finish();
    } catch (const InvalidPageBytes &error) {
        std::cerr << error.Place().line << ':' << error.Place().column << ": " << error.what()
                  << " (byte offset " << error.Place().offset << ")\n";
        return 65;
    }
    if (const auto &notice = rewriter->Notice())
        std::cerr << "notice: " << notice->place.line << ':' << notice->place.column << ": "
                  << notice->reason << '\n';
    return 0;
}
