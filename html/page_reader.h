#pragma once

#include "html/page_charset.h"
#include "html/page_output.h"
#include "html/page_tokenizer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// How both rewriters read a page: its bytes in, in pieces of any size, and its spans out, in
// order, to a PageSpanTaker (a PageTextEncoder or PageTextDecoder, page_text.h): its byte order
// mark as a Copy span of its own, then the tokenizer's spans; the places of its lines; and
// where html5lib 1.1 and today's browsers part in their reading. A reader that checks also
// holds the bytes to the charset and hands on whole characters only.
//
// The rewriters (page_rewriters.h) put a reader and a writer on one thread; a pipeline may put
// the writer on another, the reader handing its spans to a PageSpanBatch, and the batch handed
// over and on to the writer in order (a span views memory that the reader reuses once its taker
// returns; a batch owns copies).

// The bytes of a page that a charset cannot read, where the encoder met them first: the page
// cannot be encoded, and what was handed on before it is the start of a result to throw away.
// Example: "a\n\xC3(" -> place {offset 2, line 2, column 1}, what() "not valid UTF-8".
class InvalidPageBytes : public std::runtime_error {
public:
    explicit InvalidPageBytes(PagePlace place)
        : std::runtime_error("not valid UTF-8")
        , place_(place) {}

    const PagePlace &Place() const { return place_; }

private:
    PagePlace place_;
};

// Where html5lib 1.1 and today's browsers part in their reading of the page, and why: from
// there on the page is copied as it stands (see html/tree_state.h). Example: <select><style>
// -> the place of "<style>", "html5lib 1.1 ignores this tag inside <select>, today's browsers
// read it".
struct PageNotice {
    PagePlace place;
    std::string_view reason;
};

// What a reader does whatever the charset.
class PageReaderBase {
public:
    PageReaderBase(const PageReaderBase &) = delete;
    PageReaderBase &operator=(const PageReaderBase &) = delete;

    // The next piece of the page.
    void Write(std::string_view piece);
    // The page ends: what was held is handed on.
    void Finish();

    const std::optional<PageNotice> &Notice() const { return notice_; }

protected:
    PageReaderBase(std::string_view byteOrderMark, PageSpanTaker &spans);
    ~PageReaderBase() = default;

    // Takes bytes of the page after its byte order mark, and the end.
    virtual void Pass(std::string_view piece) = 0;
    virtual void End() {}

    // Hands bytes to the tokenizer.
    void Tokenize(std::string_view bytes);
    PagePlace PlaceOf(std::uint64_t offset) const;
    // The page offset of the next byte to tokenize.
    std::uint64_t Offset() const { return offset_; }

private:
    PageSpanTaker &spans_;
    std::string_view byteOrderMark_;
    std::array<char, 4> start_ = {};
    std::size_t startLength_ = 0;
    bool started_ = false;
    std::uint64_t tokenizerBase_ = 0;
    std::uint64_t offset_ = 0;
    std::string_view piece_;
    PageTokenizer tokenizer_;
    PageLines lines_;
    std::optional<PageNotice> notice_;
};

// A reader of pages in `Charset`. Example: a checking reader of UTF-8 given "<p>\xCE" and then
// "\xA9</p>" hands on Copy "<p>", Text "Ω" (whole), Copy "</p>".
template <PageCharset Charset> class PageReader final : public PageReaderBase {
public:
    // `checked`: throw InvalidPageBytes for bytes that stand for no character, and hand on
    // whole characters only.
    PageReader(const Charset &charset, bool checked, PageSpanTaker &spans)
        : PageReaderBase(charset.ByteOrderMark(), spans)
        , charset_(charset)
        , checked_(checked) {}

private:
    void Pass(std::string_view piece) override;
    void End() override;

    Charset charset_;
    bool checked_;
    // A character that a piece's edge cuts, held until it is whole.
    std::array<char, Charset::kMostBytes> carry_ = {};
    std::size_t carryLength_ = 0;
    std::uint64_t carryOffset_ = 0;
};

template <PageCharset Charset> void PageReader<Charset>::Pass(std::string_view piece) {
    if (!checked_) {
        Tokenize(piece);
        return;
    }
    if (carryLength_ > 0) {
        // Complete the character that the last piece cut, or find it broken, then check it:
        // bytes are taken while the whole carry is one character still incomplete.
        while (!piece.empty() && carryLength_ < carry_.size() &&
               charset_.IncompleteTail({carry_.data(), carryLength_}) == carryLength_) {
            carry_[carryLength_++] = piece.front();
            piece.remove_prefix(1);
        }
        const std::string_view whole(carry_.data(), carryLength_);
        if (charset_.IncompleteTail(whole) == carryLength_) return;
        if (charset_.FindInvalid(whole) != kAllValid) throw InvalidPageBytes(PlaceOf(carryOffset_));
        carryLength_ = 0;
        Tokenize(whole);
    }
    const std::size_t tail = charset_.IncompleteTail(piece);
    const std::string_view body = piece.substr(0, piece.size() - tail);
    if (const std::size_t bad = charset_.FindInvalid(body); bad != kAllValid)
        throw InvalidPageBytes(PlaceOf(Offset() + bad));
    Tokenize(body);
    carryOffset_ = Offset();
    for (const char byte : piece.substr(body.size()))
        carry_[carryLength_++] = byte;
}

template <PageCharset Charset> void PageReader<Charset>::End() {
    // The page ends inside a character.
    if (carryLength_ > 0) throw InvalidPageBytes(PlaceOf(carryOffset_));
}

extern template class PageReader<Utf8PageCharset>;
extern template class PageReader<SingleBytePageCharset>;

// Spans copied as they are taken, so that they outlive the reader's call: the reader's side of
// a pipeline hands a batch to the writer's, which hands it on. Its memory is what was taken since
// the last Clear. Example: a reader given "<b>Ω" into `batch`, then batch.HandTo(encoder)
// gives the encoder Copy "<b>" and Text "Ω" in one call.
class PageSpanBatch final : public PageSpanTaker {
public:
    void TakeSpans(std::span<const PageSpan> spans) override;
    // Hands every span taken since the last Clear to `taker`, in order, in one call.
    void HandTo(PageSpanTaker &taker);
    void Clear();
    // The bytes of the spans it holds.
    std::size_t Size() const { return bytes_.size(); }

private:
    struct Entry {
        PageSpanKind kind;
        bool inMeta;
        std::size_t size;
    };

    std::string bytes_;
    std::vector<Entry> entries_;
    std::vector<PageSpan> spans_;
};
