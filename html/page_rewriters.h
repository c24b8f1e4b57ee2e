#pragma once

#include "html/encode_selection.h"
#include "html/page_charset.h"
#include "html/page_output.h"
#include "html/page_reader.h"
#include "html/page_text.h"

#include <optional>
#include <string_view>
#include <utility>

// The two rewriters of whole pages: bytes in, in pieces of any size, and bytes out, to a
// PageBytesTaker, with memory that does not grow with the page. Each changes only what a
// browser shows the same either way, and copies every other byte as it stands. Each is a
// reader (page_reader.h) and a writer (page_text.h) on one thread.
//
//   PageEncoder<Utf8PageCharset> encoder({}, GreekLettersSelection(), write);
//   encoder.Write(piece);        // as many times as there are pieces
//   encoder.Finish();            // the page ends; the last bytes go to `write`
//
// Both need a charset in which ASCII bytes are ASCII (page_charset.h); a UTF-16 page goes
// through them in another form, as that header says.

// Either rewriter, as a converter runs it.
class PageRewriter {
public:
    virtual ~PageRewriter() = default;

    // The next piece of the page.
    virtual void Write(std::string_view piece) = 0;
    // The page ends: what was held is handed on, and nothing more is taken.
    virtual void Finish() = 0;
    // Where the readings part, if they do (see page_reader.h).
    virtual const std::optional<PageNotice> &Notice() const = 0;
};

// A reader and a writer on one thread, and the output between the writer and `take`.
template <PageCharset Charset, class Writer> class PageReadAndWrite : public PageRewriter {
public:
    void Write(std::string_view piece) final { reader_.Write(piece); }
    void Finish() final {
        reader_.Finish();
        output_.Flush();
    }
    const std::optional<PageNotice> &Notice() const final { return reader_.Notice(); }

protected:
    // The writer is made of the charset, `more`, and the output.
    template <class... More>
    PageReadAndWrite(const Charset &charset, bool checked, PageBytesTaker take, const More &...more)
        : output_(std::move(take))
        , text_(charset, more..., output_)
        , reader_(charset, checked, text_) {}

private:
    PageOutput output_;
    Writer text_;
    PageReader<Charset> reader_;
};

// Encodes a page: the characters that `selection` chooses become references wherever a browser
// turns a reference back into the character (text, RCDATA, start tags' attribute values);
// every other byte is copied, so a page without any of them comes out byte for byte, its byte
// order mark too. Throws InvalidPageBytes for bytes the charset cannot read; what was handed
// on before is the start of a result to throw away.
// Example: "<p title=\"Ωμέγα\">Α</p><script>s='Ω'</script>" ->
// "<p title=\"&#937;&#956;&#941;&#947;&#945;\">&#913;</p><script>s='Ω'</script>".
template <PageCharset Charset>
class PageEncoder final : public PageReadAndWrite<Charset, PageTextEncoder<Charset>> {
public:
    PageEncoder(const Charset &charset, const EncodeSelection &selection, PageBytesTaker take)
        : PageReadAndWrite<Charset, PageTextEncoder<Charset>>(charset, true, std::move(take),
                                                              selection) {}
};

// Decodes a page: numeric references become their characters wherever the page then means the
// same to a browser (ReferenceStays gives the exceptions) and the page's charset can hold
// them; named references, and everything outside text, RCDATA and attribute values, stay as
// they stand. Never fails. Example: "<p title=\"&#937;\">&#60;&#x3a9;</p>" ->
// "<p title=\"Ω\">&#60;Ω</p>".
template <PageCharset Charset>
class PageDecoder final : public PageReadAndWrite<Charset, PageTextDecoder<Charset>> {
public:
    PageDecoder(const Charset &charset, PageBytesTaker take)
        : PageReadAndWrite<Charset, PageTextDecoder<Charset>>(charset, false, std::move(take)) {}
};
