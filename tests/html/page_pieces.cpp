/*
 * Feeds a page, cut into pieces, through the tokenizer or a rewriter and collects what comes out
 * as one string, so that tests can compare the results of different cuts. Rewritten drives any
 * PageRewriter with a Write for each piece and one Finish; Encoded and Decoded only choose the
 * rewriter. The batch variants split that path: a PageReader fills a PageSpanBatch, which is
 * handed to a text encoder or decoder and cleared before the next piece.
 */
#include "page_pieces.h"

#include <memory>

// The pieces are views into `page`, whose bytes must outlive the result. "abc" gives {abc}, {a,
// bc}, {ab, c} and {a, b, c}. An empty page gives one list with an empty piece and one with no
// pieces, so Finish without a Write is tried too.
std::vector<std::vector<std::string_view>> EveryCut(std::string_view page) {
    std::vector<std::vector<std::string_view>> cuts;
    cuts.push_back({page});
    for (std::size_t at = 1; at < page.size(); ++at)
        cuts.push_back({page.substr(0, at), page.substr(at)});
    std::vector<std::string_view> bytes;
    for (std::size_t at = 0; at < page.size(); ++at)
        bytes.push_back(page.substr(at, 1));
    cuts.push_back(bytes);
    return cuts;
}

namespace {

class SpanListing final : public PageSpanTaker {
public:
    void TakeSpans(std::span<const PageSpan> spans) override {
        for (const PageSpan &span : spans) {
            const std::string kind = std::string(NameOf(span.kind)) + (span.inMeta ? "(meta)" : "");
            // An empty kind_ means that no run is open, so the first span ends nothing.
            if (kind != kind_) End();
            kind_ = kind;
            bytes_ += span.bytes;
        }
    }
    std::string Listing() {
        End();
        return listing_;
    }

private:
    void End() {
        if (!kind_.empty()) listing_ += kind_ + ":" + bytes_ + "\n";
        kind_.clear();
        bytes_.clear();
    }

    std::string kind_;
    std::string bytes_;
    std::string listing_;
};

} // namespace

std::string SpansOf(const std::vector<std::string_view> &pieces) {
    SpanListing listing;
    PageTokenizer tokenizer(listing);
    for (const std::string_view piece : pieces)
        tokenizer.Write(piece);
    tokenizer.Finish();
    return listing.Listing();
}

std::string NoticeText(const PageNotice &notice) {
    return std::to_string(notice.place.line) + ":" + std::to_string(notice.place.column) + ": " +
           std::string(notice.reason);
}

std::string Rewritten(const MakeRewriter &make, const std::vector<std::string_view> &pieces,
                      std::string *notice) {
    std::string out;
    const std::unique_ptr<PageRewriter> rewriter =
        make([&out](std::string_view bytes) { out += bytes; });
    for (const std::string_view piece : pieces)
        rewriter->Write(piece);
    rewriter->Finish();
    // Set to "" when there is no notice, so that text from an earlier call does not linger. An
    // exception before this point leaves it as it was.
    if (notice != nullptr) *notice = rewriter->Notice() ? NoticeText(*rewriter->Notice()) : "";
    return out;
}

std::string Encoded(const std::vector<std::string_view> &pieces, std::string *notice) {
    static const GreekLettersSelection selection;
    return Rewritten(
        [](PageBytesTaker take) {
            return std::make_unique<PageEncoder<Utf8PageCharset>>(Utf8PageCharset(), selection,
                                                                  std::move(take));
        },
        pieces, notice);
}

std::string Decoded(const std::vector<std::string_view> &pieces, std::string *notice) {
    return Rewritten(
        [](PageBytesTaker take) {
            return std::make_unique<PageDecoder<Utf8PageCharset>>(Utf8PageCharset(),
                                                                  std::move(take));
        },
        pieces, notice);
}

namespace {

void InBatches(const std::vector<std::string_view> &pieces, bool checked,
               const std::function<void(PageSpanBatch &)> &write) {
    PageSpanBatch batch;
    PageReader<Utf8PageCharset> reader(Utf8PageCharset(), checked, batch);
    std::string scratch;
    for (const std::string_view piece : pieces) {
        scratch.assign(piece);
        reader.Write(scratch);
        // A span that still pointed into `scratch` would now read as '#' and spoil the result.
        scratch.assign(scratch.size(), '#');
        write(batch);
        batch.Clear();
    }
    reader.Finish();
    // Spans that the reader gives out only at Finish need this last write.
    write(batch);
}

} // namespace

std::string EncodedInBatches(const std::vector<std::string_view> &pieces) {
    std::string out;
    PageOutput output([&out](std::string_view bytes) { out += bytes; });
    const GreekLettersSelection selection;
    PageTextEncoder<Utf8PageCharset> encoder(Utf8PageCharset(), selection, output);
    InBatches(pieces, true, [&](PageSpanBatch &batch) { batch.HandTo(encoder); });
    // Bytes still held in `output` must reach `out` before it is returned.
    output.Flush();
    return out;
}

std::string DecodedInBatches(const std::vector<std::string_view> &pieces) {
    std::string out;
    PageOutput output([&out](std::string_view bytes) { out += bytes; });
    PageTextDecoder<Utf8PageCharset> decoder(Utf8PageCharset(), output);
    InBatches(pieces, false, [&](PageSpanBatch &batch) { batch.HandTo(decoder); });
    output.Flush();
    return out;
}
