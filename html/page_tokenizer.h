#pragma once

#include "html/element_names.h"
#include "html/tree_state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// What a span of a page's bytes is, as a browser reads the page (with scripting off).
enum class PageSpanKind : std::uint8_t {
    // Bytes where a reference is not a reference, or shows nowhere: tags and attribute names,
    // comments, the doctype, <script>, <style> and the other raw text, CDATA sections, the
    // text of a frameset page, end tags' attribute values; and everything after the readings
    // have parted.
    Copy,
    // Character data in the data state: a reference there is the character.
    Text,
    // The text of <title> and <textarea> (RCDATA).
    Rcdata,
    // A start tag's attribute value, in double quotes, in single quotes, or unquoted.
    DoubleQuoted,
    SingleQuoted,
    Unquoted,
};

// A span of one kind. A character reference in a span of text, RCDATA or an attribute value
// is whole in it: a span that a piece's edge would cut inside "&#93" ends before the "&", and
// the reference comes whole in the next span (held at most kMostHeldBytes).
// The kind's name, as this header spells it. Example: PageSpanKind::DoubleQuoted ->
// "DoubleQuoted".
const char *NameOf(PageSpanKind kind);

struct PageSpan {
    PageSpanKind kind = PageSpanKind::Copy;
    // An attribute value of a <meta> start tag, which the charset's prescan reads.
    bool inMeta = false;
    std::string_view bytes;
};

// Takes the spans of a page in order; they view memory that may be reused once it returns.
class PageSpanTaker {
public:
    virtual void TakeSpans(std::span<const PageSpan> spans) = 0;

protected:
    ~PageSpanTaker() = default;
};

// Where and why the readings of html5lib 1.1 and of today's standard parted: every span from
// there on is Copy. `offset` is the byte offset of the token that parted them (from the
// first byte given to the tokenizer).
struct PageParting {
    std::uint64_t offset = 0;
    std::string_view reason;
};

// The page's tokenizer: the HTML standard's tokenizer states, as html5lib 1.1 has them, driven
// by the tree builder's state (TreeState) where a start tag changes the content model or the
// namespace decides a CDATA section. It takes a page's bytes in pieces of any size, in an
// ASCII-compatible charset (UTF-8, the single-byte ones), and hands on each byte once, in
// order, in a span that says what it is. Memory stays flat: a reference that a piece's edge
// cuts is held (at most kMostHeldBytes), nothing else.
//
// Example: "<p title=\"Ω\">Α &#937;</p>" gives Copy "<p title=\"", DoubleQuoted "Ω", Copy "\">",
// Text "Α &#937;", Copy "</p>".
class PageTokenizer {
public:
    // A reference longer than this (leading zeros) may be cut by a piece's edge: no name is
    // as long, and a rewriter leaves such a number as it stands.
    static constexpr std::size_t kMostHeldBytes = 32;

    explicit PageTokenizer(PageSpanTaker &taker);
    PageTokenizer(const PageTokenizer &) = delete;
    PageTokenizer &operator=(const PageTokenizer &) = delete;

    // The next piece of the page.
    void Write(std::string_view piece);
    // The page ends here: what was held is handed on.
    void Finish();

    const std::optional<PageParting> &Parting() const { return parting_; }
    // The byte offset where the token being read began, and whether one is being read (a
    // tag, comment or doctype cut by a piece's edge): a caller that reports places keeps its
    // line and column.
    std::uint64_t TokenStart() const { return tokenStart_; }
    // For the tests of flat memory.
    const TreeState &Tree() const { return tree_; }

private:
    enum class State : std::uint8_t;
    struct Keyword {
        std::string_view text;
        bool anyCase;
    };

    void Run(const char *at, const char *end);
    const char *RunTag(const char *at, const char *end);
    void Emit(PageSpanKind kind, const char *begin, const char *end);
    void FlushSpans();
    // Goes on in `state` from `at`, where a span of another kind begins if the state's kind
    // is another.
    void Switch(State state, const char *at) {
        state_ = state;
        const PageSpanKind kind = KindOf(state);
        if (kind == spanKind_) return;
        Emit(spanKind_, spanStart_, at);
        spanStart_ = at;
        spanKind_ = kind;
    }
    PageSpanKind KindOf(State state) const;

    void StartTag(bool end);
    void EndOfTagName(NameKey key);
    void StartAttribute();
    void EndOfAttributeName();
    void EndOfAttribute();
    void AddValueBytes(const char *begin, const char *end);
    void EmitTag(const char *after);
    void EmitComment();
    void EmitDoctype();
    void Character(CharacterClass kind);
    void Parted(std::uint64_t offset, std::string_view reason, const char *at);

    void Characters(const char *begin, const char *end, bool references);
    const char *CompleteHeld(const char *at, const char *end);
    void EndTagInRcdata(bool closes, const char *at);
    std::uint64_t OffsetOf(const char *at) const {
        return pieceOffset_ + static_cast<std::uint64_t>(at - pieceStart_);
    }

    PageSpanTaker &taker_;
    TreeState tree_;
    State state_;

    // The span being built: its kind and where it began in the current piece.
    PageSpanKind spanKind_ = PageSpanKind::Text;
    const char *spanStart_ = nullptr;
    static constexpr std::size_t kSpanBatch = 256;
    std::array<PageSpan, kSpanBatch> spans_;
    std::size_t spanCount_ = 0;

    std::uint64_t pieceOffset_ = 0;
    const char *pieceStart_ = nullptr;
    std::uint64_t tokenStart_ = 0;
    std::optional<PageParting> parting_;
    bool treeWantsCharacters_ = true;
    PageSpanKind textKind_ = PageSpanKind::Text;

    // The tag being read.
    bool endTag_ = false;
    bool selfClosing_ = false;
    NameKeyBuilder tagName_;
    NameKey tagKey_ = 0;
    bool tagInMeta_ = false;
    bool tagWantsAttributes_ = false;
    StartTagToken startTag_;
    NameKeyBuilder attributeName_;
    NameKey attributeKey_ = 0;
    bool attributeOpen_ = false;
    std::uint64_t attributeHash_ = 0;
    std::uint64_t valueWord_ = 0;
    std::size_t valueWordBytes_ = 0;
    std::array<char, 24> attributeValue_ = {};
    std::size_t attributeValueLength_ = 0;
    std::array<NameKey, 32> attributesSeen_ = {};
    std::size_t attributesSeenCount_ = 0;
    bool sawType_ = false;
    bool sawEncoding_ = false;

    // The raw text element whose end tag ends RCDATA, RAWTEXT or script data, and how much of
    // an end tag's name matches it so far (also "script" in the script's escapes).
    std::string_view rawEndName_;
    std::size_t endNameMatched_ = 0;
    bool endNameMatches_ = true;

    // A markup declaration's or a doctype keyword's letters matched so far.
    Keyword keyword_ = {};
    std::size_t keywordMatched_ = 0;

    // The doctype being read.
    bool doctypeCorrect_ = true;
    bool doctypePublic_ = false;
    char doctypeQuote_ = 0;
    bool hasPublic_ = false;
    bool hasSystem_ = false;
    std::array<char, kDoctypeIdentifierBytes> doctypeName_ = {};
    std::size_t doctypeNameLength_ = 0;
    std::array<char, kDoctypeIdentifierBytes> publicId_ = {};
    std::size_t publicIdLength_ = 0;
    std::array<char, kDoctypeIdentifierBytes> systemId_ = {};
    std::size_t systemIdLength_ = 0;

    // The start of a reference that the last piece's edge cut, held until it is whole, and the
    // kind of the span it belongs to.
    std::array<char, kMostHeldBytes> held_ = {};
    std::size_t heldLength_ = 0;
    PageSpanKind heldKind_ = PageSpanKind::Text;
    // In RCDATA, a "</" and name that may close the element: its '<' in this piece (or held, at
    // a piece's edge), so that all of an end tag is Copy.
    const char *endTagStart_ = nullptr;
    bool heldEndTag_ = false;
};
