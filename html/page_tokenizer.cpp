#include "html/page_tokenizer.h"

#include "html/byte_scan.h"

#include <algorithm>

// The states are the HTML standard's tokenizer states as html5lib 1.1 (_tokenizer.py) has
// them, each consuming what it can at once; "reconsume" is a change of state without a step.
// Character references change no state: the states that hold text pass over them, a piece's
// edge inside one holds it back so that it comes whole in a span, and they are read only to
// tell the tree builder what character they are, while it asks.

namespace E = ElementName;

enum class PageTokenizer::State : std::uint8_t {
    Data,
    Rcdata,
    Rawtext,
    ScriptData,
    Plaintext,
    TagOpen,
    EndTagOpen,
    TagName,
    RcdataLessThan,
    RcdataEndTagOpen,
    RcdataEndTagName,
    RawtextLessThan,
    RawtextEndTagOpen,
    RawtextEndTagName,
    ScriptLessThan,
    ScriptEndTagOpen,
    ScriptEndTagName,
    ScriptEscapeStart,
    ScriptEscapeStartDash,
    ScriptEscaped,
    ScriptEscapedDash,
    ScriptEscapedDashDash,
    ScriptEscapedLessThan,
    ScriptEscapedEndTagOpen,
    ScriptEscapedEndTagName,
    ScriptDoubleEscapeStart,
    ScriptDoubleEscaped,
    ScriptDoubleEscapedDash,
    ScriptDoubleEscapedDashDash,
    ScriptDoubleEscapedLessThan,
    ScriptDoubleEscapeEnd,
    BeforeAttributeName,
    AttributeName,
    AfterAttributeName,
    BeforeAttributeValue,
    AttributeValueDoubleQuoted,
    AttributeValueSingleQuoted,
    AttributeValueUnquoted,
    AfterAttributeValueQuoted,
    SelfClosingStartTag,
    BogusComment,
    MarkupDeclarationOpen,
    CommentStart,
    CommentStartDash,
    Comment,
    CommentEndDash,
    CommentEnd,
    CommentEndBang,
    Doctype,
    BeforeDoctypeName,
    DoctypeName,
    AfterDoctypeName,
    DoctypeKeyword,
    AfterDoctypeKeyword,
    BeforeDoctypeIdentifier,
    DoctypeIdentifierQuoted,
    AfterDoctypeIdentifier,
    BetweenDoctypeIdentifiers,
    BogusDoctype,
    CdataSection,
    CdataSectionBracket,
    CdataSectionEnd,
    Parted,
};

namespace {

bool IsSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r';
}

bool IsLetter(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

bool IsDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

bool IsHexDigit(char byte) {
    return IsDigit(byte) || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

bool IsAlphanumeric(char byte) {
    return IsLetter(byte) || IsDigit(byte);
}

char Lower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool IsAttributeKind(PageSpanKind kind) {
    return kind == PageSpanKind::DoubleQuoted || kind == PageSpanKind::SingleQuoted ||
           kind == PageSpanKind::Unquoted;
}

bool IsFormattingName(NameKey name) {
    switch (name) {
    case E::A:
    case E::B:
    case E::Big:
    case E::Code:
    case E::Em:
    case E::Font:
    case E::I:
    case E::Nobr:
    case E::S:
    case E::Small:
    case E::Strike:
    case E::Strong:
    case E::Tt:
    case E::U:
        return true;
    default:
        return false;
    }
}

// How far the start of a character reference reaches: "&", "&#", "&#x", then digits of its
// base, or "&" and letters and digits (a name); a ';' may end any of them that has a digit or
// a letter. Example: "&#x3a" -> Hex, which "9" continues and ";" ends.
enum class ReferencePart : std::uint8_t { None, Ampersand, Hash, HashX, Decimal, Hex, Name };

ReferencePart PartAfter(ReferencePart part, char byte) {
    switch (part) {
    case ReferencePart::Ampersand:
        return byte == '#'            ? ReferencePart::Hash
               : IsAlphanumeric(byte) ? ReferencePart::Name
                                      : ReferencePart::None;
    case ReferencePart::Hash:
        return byte == 'x' || byte == 'X' ? ReferencePart::HashX
               : IsDigit(byte)            ? ReferencePart::Decimal
                                          : ReferencePart::None;
    case ReferencePart::HashX:
    case ReferencePart::Hex:
        return IsHexDigit(byte) ? ReferencePart::Hex : ReferencePart::None;
    case ReferencePart::Decimal:
        return IsDigit(byte) ? ReferencePart::Decimal : ReferencePart::None;
    case ReferencePart::Name:
        return IsAlphanumeric(byte) ? ReferencePart::Name : ReferencePart::None;
    case ReferencePart::None:
        return ReferencePart::None;
    }
    return ReferencePart::None;
}

ReferencePart PartOf(std::string_view bytes) {
    ReferencePart part = ReferencePart::Ampersand;
    for (const char byte : bytes.substr(1))
        part = PartAfter(part, byte);
    return part;
}

bool EndsWithSemicolon(ReferencePart part) {
    return part == ReferencePart::Decimal || part == ReferencePart::Hex ||
           part == ReferencePart::Name;
}

// Where a reference begins that runs to `end` unfinished, or `end`: the bytes from there are
// held until the next piece tells where it ends.
const char *HoldPoint(const char *from, const char *end, std::size_t most) {
    const char *const limit =
        end - std::min<std::size_t>(static_cast<std::size_t>(end - from), most);
    for (const char *at = end; at != limit; --at) {
        const char byte = at[-1];
        if (byte == '&') {
            const std::string_view start(at - 1, static_cast<std::size_t>(end - at + 1));
            return PartOf(start) == ReferencePart::None ? end : at - 1;
        }
        if (!IsAlphanumeric(byte) && byte != '#') return end;
    }
    return end;
}

// What character a reference gives, as the tree builder tells them apart: a numeric one by
// its number (U+0000 becomes U+FFFD, CR stays CR: both are characters), a named one is
// whitespace only as "&Tab;" and "&NewLine;". Returns how many bytes from `at` it takes.
std::size_t ReferenceClass(const char *at, const char *end, CharacterClass &kind) {
    kind = CharacterClass::Other;
    ReferencePart part = ReferencePart::Ampersand;
    const char *next = at + 1;
    std::uint32_t number = 0;
    while (next != end) {
        const ReferencePart after = PartAfter(part, *next);
        if (after == ReferencePart::None) break;
        if (after == ReferencePart::Decimal)
            number = std::min(number * 10 + static_cast<std::uint32_t>(*next - '0'), 0x110000U);
        if (after == ReferencePart::Hex)
            number =
                std::min(number * 16 + static_cast<std::uint32_t>(
                                           IsDigit(*next) ? *next - '0' : Lower(*next) - 'a' + 10),
                         0x110000U);
        part = after;
        ++next;
    }
    const bool semicolon = next != end && *next == ';' && EndsWithSemicolon(part);
    if (part == ReferencePart::Decimal || part == ReferencePart::Hex) {
        if (number == 9 || number == 10 || number == 12 || number == 13 || number == 32)
            kind = CharacterClass::Space;
    } else if (part == ReferencePart::Name && semicolon) {
        const std::string_view name(at + 1, static_cast<std::size_t>(next - at - 1));
        if (name == "Tab" || name == "NewLine") kind = CharacterClass::Space;
    } else if (part != ReferencePart::Name) {
        // "&", "&#" and "&#x" without a digit are that text.
        return 1;
    }
    return static_cast<std::size_t>(next - at) + (semicolon ? 1 : 0);
}

constexpr std::uint64_t kHashOffset = 14695981039346656037ULL;

std::uint64_t Mix(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9ULL;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

constexpr std::string_view kCommentNulReason =
    "html5lib 1.1 and today's browsers end a comment that begins with U+0000 differently";

} // namespace

const char *NameOf(PageSpanKind kind) {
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

PageTokenizer::PageTokenizer(PageSpanTaker &taker)
    : taker_(taker)
    , state_(State::Data) {}

// ---- Spans -----------------------------------------------------------------------------------

PageSpanKind PageTokenizer::KindOf(State state) const {
    switch (state) {
    case State::Data:
        return textKind_;
    case State::Rcdata:
    case State::RcdataLessThan:
    case State::RcdataEndTagOpen:
    case State::RcdataEndTagName:
        return PageSpanKind::Rcdata;
    case State::AttributeValueDoubleQuoted:
        return endTag_ ? PageSpanKind::Copy : PageSpanKind::DoubleQuoted;
    case State::AttributeValueSingleQuoted:
        return endTag_ ? PageSpanKind::Copy : PageSpanKind::SingleQuoted;
    case State::AttributeValueUnquoted:
        return endTag_ ? PageSpanKind::Copy : PageSpanKind::Unquoted;
    default:
        return PageSpanKind::Copy;
    }
}

void PageTokenizer::Emit(PageSpanKind kind, const char *begin, const char *end) {
    if (begin == end) return;
    const bool inMeta = tagInMeta_ && IsAttributeKind(kind);
    if (spanCount_ > 0) {
        PageSpan &last = spans_[spanCount_ - 1];
        if (last.kind == kind && last.inMeta == inMeta &&
            last.bytes.data() + last.bytes.size() == begin) {
            last.bytes = std::string_view(
                last.bytes.data(), last.bytes.size() + static_cast<std::size_t>(end - begin));
            return;
        }
    }
    if (spanCount_ == spans_.size()) FlushSpans();
    spans_[spanCount_++] = {.kind = kind,
                            .inMeta = inMeta,
                            .bytes =
                                std::string_view(begin, static_cast<std::size_t>(end - begin))};
}

void PageTokenizer::FlushSpans() {
    if (spanCount_ == 0) return;
    taker_.TakeSpans(std::span<const PageSpan>(spans_.data(), spanCount_));
    spanCount_ = 0;
}

// ---- Pieces ----------------------------------------------------------------------------------

void PageTokenizer::Write(std::string_view piece) {
    const char *at = piece.data();
    const char *const end = at + piece.size();
    pieceStart_ = at;
    spanStart_ = at;
    if (heldLength_ > 0 && !heldEndTag_) at = CompleteHeld(at, end);
    if (heldLength_ == 0 || heldEndTag_) {
        Run(at, end);
        // An end tag in RCDATA that may yet close the element waits to be known.
        const bool inEndTag = state_ == State::RcdataLessThan ||
                              state_ == State::RcdataEndTagOpen ||
                              (state_ == State::RcdataEndTagName && endNameMatches_);
        if (inEndTag && heldEndTag_ && heldLength_ + piece.size() <= held_.size()) {
            std::copy(piece.data(), end, held_.begin() + static_cast<std::ptrdiff_t>(heldLength_));
            heldLength_ += piece.size();
        } else if (inEndTag && !heldEndTag_) {
            Emit(spanKind_, spanStart_, endTagStart_);
            FlushSpans();
            heldLength_ = static_cast<std::size_t>(end - endTagStart_);
            std::copy(endTagStart_, end, held_.begin());
            heldEndTag_ = true;
        } else {
            if (heldEndTag_) EndTagInRcdata(false, end);
            // A reference that the piece's edge cuts waits for the rest of it.
            const bool holds = (state_ == State::Data || state_ == State::Rcdata ||
                                state_ == State::AttributeValueDoubleQuoted ||
                                state_ == State::AttributeValueSingleQuoted ||
                                state_ == State::AttributeValueUnquoted) &&
                               spanKind_ != PageSpanKind::Copy;
            const char *const hold = holds ? HoldPoint(spanStart_, end, kMostHeldBytes) : end;
            Emit(spanKind_, spanStart_, hold);
            // The spans taken may view the held bytes: they go before the held bytes change.
            FlushSpans();
            heldLength_ = static_cast<std::size_t>(end - hold);
            heldKind_ = spanKind_;
            std::copy(hold, end, held_.begin());
        }
    }
    FlushSpans();
    pieceOffset_ += piece.size();
}

const char *PageTokenizer::CompleteHeld(const char *at, const char *end) {
    ReferencePart part = PartOf({held_.data(), heldLength_});
    const char *const from = at;
    bool done = false;
    while (at != end) {
        const ReferencePart after = PartAfter(part, *at);
        if (after == ReferencePart::None) {
            if (*at == ';' && EndsWithSemicolon(part) && heldLength_ < held_.size()) {
                held_[heldLength_++] = *at++;
            }
            done = true;
            break;
        }
        if (heldLength_ == held_.size()) {
            // Longer than any reference that matters: the rest goes on as the span's bytes.
            done = true;
            break;
        }
        held_[heldLength_++] = *at++;
        part = after;
    }
    if (state_ != State::Data && attributeOpen_ && tagWantsAttributes_) AddValueBytes(from, at);
    if (!done) return at;
    const char *const begin = held_.data();
    Emit(heldKind_, begin, begin + heldLength_);
    if (state_ == State::Data && textKind_ == PageSpanKind::Text && treeWantsCharacters_)
        Characters(begin, begin + heldLength_, true);
    FlushSpans();
    heldLength_ = 0;
    spanStart_ = at;
    return at;
}

void PageTokenizer::EndTagInRcdata(bool closes, const char *at) {
    if (heldEndTag_) {
        // The held bytes, and this piece's up to here, are the end tag or RCDATA's text.
        Emit(closes ? PageSpanKind::Copy : PageSpanKind::Rcdata, held_.data(),
             held_.data() + heldLength_);
        heldLength_ = 0;
        heldEndTag_ = false;
        spanKind_ = closes ? PageSpanKind::Copy : PageSpanKind::Rcdata;
        spanStart_ = pieceStart_;
        return;
    }
    if (closes) {
        Emit(spanKind_, spanStart_, endTagStart_);
        spanStart_ = endTagStart_;
        spanKind_ = PageSpanKind::Copy;
    }
    static_cast<void>(at);
}

void PageTokenizer::Finish() {
    if (heldEndTag_) {
        // The page ends the end tag, as text of the RCDATA.
        Emit(PageSpanKind::Rcdata, held_.data(), held_.data() + heldLength_);
        heldLength_ = 0;
        heldEndTag_ = false;
    }
    if (heldLength_ > 0) {
        // The page ends the reference.
        Emit(heldKind_, held_.data(), held_.data() + heldLength_);
        heldLength_ = 0;
    }
    FlushSpans();
}

// ---- Tokens ----------------------------------------------------------------------------------

void PageTokenizer::Character(CharacterClass kind) {
    tree_.Character(kind);
    treeWantsCharacters_ = tree_.WantsCharacters();
}

void PageTokenizer::Characters(const char *begin, const char *end, bool references) {
    // The tree builder takes runs of one class at a time, as html5lib's tokens come; a
    // reference is a token of its own.
    while (begin != end && treeWantsCharacters_ && !tree_.Parted()) {
        if (references && *begin == '&') {
            CharacterClass kind;
            begin += ReferenceClass(begin, end, kind);
            Character(kind);
            continue;
        }
        const auto classOf = [](char byte) {
            return byte == '\0'    ? CharacterClass::Nul
                   : IsSpace(byte) ? CharacterClass::Space
                                   : CharacterClass::Other;
        };
        const CharacterClass kind = classOf(*begin);
        while (begin != end && classOf(*begin) == kind && !(references && *begin == '&'))
            ++begin;
        Character(kind);
    }
}

void PageTokenizer::Parted(std::uint64_t offset, std::string_view reason, const char *at) {
    if (!parting_) parting_ = PageParting{offset, reason};
    Switch(State::Parted, at);
}

void PageTokenizer::StartTag(bool end) {
    endTag_ = end;
    selfClosing_ = false;
    tagName_.Clear();
    tagKey_ = 0;
    tagInMeta_ = false;
    tagWantsAttributes_ = false;
    startTag_ = {};
    attributeOpen_ = false;
    attributesSeenCount_ = 0;
    sawType_ = false;
    sawEncoding_ = false;
}

void PageTokenizer::EndOfTagName(NameKey key) {
    tagKey_ = key;
    tagInMeta_ = !endTag_ && tagKey_ == E::Meta;
    tagWantsAttributes_ = !endTag_ && (IsFormattingName(tagKey_) || tagKey_ == E::Input ||
                                       tagKey_ == E::AnnotationXml);
}

void PageTokenizer::StartAttribute() {
    EndOfAttribute();
    attributeOpen_ = true;
    attributeName_.Clear();
    attributeValueLength_ = 0;
}

void PageTokenizer::EndOfAttributeName() {
    attributeKey_ = attributeName_.Key();
    attributeHash_ = Mix(kHashOffset ^ attributeKey_);
    valueWord_ = 0;
    valueWordBytes_ = 0;
}

void PageTokenizer::AddValueBytes(const char *begin, const char *end) {
    // Eight bytes a word, the last word's bytes kept across a piece's edge: the hash is the
    // same however the value was cut.
    std::uint64_t hash = attributeHash_;
    std::uint64_t word = valueWord_;
    std::size_t bytes = valueWordBytes_;
    for (const char *byte = begin; byte != end; ++byte) {
        word |= std::uint64_t{static_cast<unsigned char>(*byte)} << (8 * bytes);
        if (++bytes == 8) {
            hash = Mix(hash ^ word);
            word = 0;
            bytes = 0;
        }
    }
    attributeHash_ = hash;
    valueWord_ = word;
    valueWordBytes_ = bytes;
    for (; begin != end && attributeValueLength_ < attributeValue_.size(); ++begin)
        attributeValue_[attributeValueLength_++] = Lower(*begin);
    attributeValueLength_ += static_cast<std::size_t>(end - begin);
}

void PageTokenizer::EndOfAttribute() {
    if (!attributeOpen_) return;
    attributeOpen_ = false;
    if (!tagWantsAttributes_) return;
    // html5lib keeps the first attribute of each name.
    const NameKey *const seenBegin = attributesSeen_.data();
    const NameKey *const seenEnd = seenBegin + attributesSeenCount_;
    if (std::find(seenBegin, seenEnd, attributeKey_) != seenEnd) return;
    if (attributesSeenCount_ < attributesSeen_.size())
        attributesSeen_[attributesSeenCount_++] = attributeKey_;
    startTag_.attributes += Mix(attributeHash_ ^ Mix(valueWord_ ^ valueWordBytes_));
    const std::string_view value(attributeValue_.data(),
                                 std::min(attributeValueLength_, attributeValue_.size()));
    const bool whole = attributeValueLength_ <= attributeValue_.size();
    // None of these names is an element's, so each has the key of another name.
    static constexpr NameKey kColor = KeyOfOtherName("color"), kFace = KeyOfOtherName("face"),
                             kSize = KeyOfOtherName("size"), kType = KeyOfOtherName("type"),
                             kEncoding = KeyOfOtherName("encoding");
    if (attributeKey_ == kColor || attributeKey_ == kFace || attributeKey_ == kSize)
        startTag_.fontAttribute = true;
    if (attributeKey_ == kType && !sawType_) {
        sawType_ = true;
        startTag_.typeHidden = whole && value == "hidden";
    }
    if (attributeKey_ == kEncoding && !sawEncoding_) {
        sawEncoding_ = true;
        startTag_.encodingHtml =
            whole && (value == "text/html" || value == "application/xhtml+xml");
    }
}

void PageTokenizer::EmitTag(const char *after) {
    State next = State::Data;
    if (endTag_) {
        tree_.EndTag(tagKey_);
    } else {
        EndOfAttribute();
        startTag_.name = tagKey_;
        startTag_.selfClosing = selfClosing_;
        switch (tree_.StartTag(startTag_)) {
        case ContentModel::Data:
            break;
        case ContentModel::Rcdata:
            next = State::Rcdata;
            break;
        case ContentModel::Rawtext:
            next = State::Rawtext;
            break;
        case ContentModel::ScriptData:
            next = State::ScriptData;
            break;
        case ContentModel::Plaintext:
            next = State::Plaintext;
            break;
        }
        rawEndName_ = NameOf(tagKey_);
    }
    tagInMeta_ = false;
    if (tree_.Parted()) {
        Parted(tokenStart_, tree_.PartedReason(), after);
        return;
    }
    textKind_ = tree_.TextDropped() ? PageSpanKind::Copy : PageSpanKind::Text;
    treeWantsCharacters_ = tree_.WantsCharacters();
    Switch(next, after);
}

void PageTokenizer::EmitComment() {
    tree_.Comment();
    treeWantsCharacters_ = tree_.WantsCharacters();
}

void PageTokenizer::EmitDoctype() {
    const auto view = [](const auto &bytes, std::size_t length) {
        return std::string_view(bytes.data(), std::min(length, bytes.size()));
    };
    tree_.Doctype(
        {.quirks = DoctypeSetsQuirks(
             doctypeCorrect_, view(doctypeName_, doctypeNameLength_), hasPublic_,
             view(publicId_, publicIdLength_), publicIdLength_ > publicId_.size(), hasSystem_,
             view(systemId_, systemIdLength_), systemIdLength_ > systemId_.size())});
    treeWantsCharacters_ = tree_.WantsCharacters();
}

// The states of a tag, from its name to its '>', with jumps from state to state: a page is
// mostly tags, and this is where the tokenizer spends its time. Returns where it stopped: at
// `end`, in the state it was in, or after the tag, which EmitTag has handed on.
const char *PageTokenizer::RunTag(const char *at, const char *const end) {
    char byte = 0;
    switch (state_) {
    case State::TagName:
        goto TagName;
    case State::BeforeAttributeName:
        goto BeforeAttributeName;
    case State::AttributeName:
        goto AttributeName;
    case State::AfterAttributeName:
        goto AfterAttributeName;
    case State::BeforeAttributeValue:
        goto BeforeAttributeValue;
    case State::AttributeValueDoubleQuoted:
    case State::AttributeValueSingleQuoted:
        goto AttributeValueQuoted;
    case State::AttributeValueUnquoted:
        goto AttributeValueUnquoted;
    case State::AfterAttributeValueQuoted:
        goto AfterAttributeValueQuoted;
    case State::SelfClosingStartTag:
        goto SelfClosingStartTag;
    default:
        return at;
    }

TagName : {
    const char *name = at;
    while (name != end && !IsSpace(*name) && *name != '/' && *name != '>')
        ++name;
    if (name != end && tagName_.Empty()) {
        // The whole name is in this piece: its key straight from the piece's bytes.
        EndOfTagName(KeyOfBytes(at, static_cast<std::size_t>(name - at), end));
        at = name;
    } else {
        tagName_.AddRun(at, name);
        at = name;
        if (at == end) {
            state_ = State::TagName;
            return at;
        }
        EndOfTagName(tagName_.Key());
    }
}
    byte = *at++;
    if (byte == '>') goto Emit;
    if (byte == '/') goto SelfClosingStartTag;
    goto BeforeAttributeName;

BeforeAttributeName:
    while (at != end && IsSpace(*at))
        ++at;
    if (at == end) {
        state_ = State::BeforeAttributeName;
        return at;
    }
    byte = *at++;
    if (byte == '>') goto Emit;
    if (byte == '/') goto SelfClosingStartTag;
    // Any other byte begins a name, '=' and quotes too.
    StartAttribute();
    if (tagWantsAttributes_) attributeName_.Add(byte);
    goto AttributeName;

AttributeName : {
    const char *name = at;
    while (name != end && !IsSpace(*name) && *name != '/' && *name != '>' && *name != '=')
        ++name;
    if (tagWantsAttributes_) attributeName_.AddRun(at, name);
    at = name;
    if (at == end) {
        state_ = State::AttributeName;
        return at;
    }
    if (tagWantsAttributes_) EndOfAttributeName();
    byte = *at++;
    if (byte == '>') goto Emit;
    if (byte == '=') goto BeforeAttributeValue;
    if (byte == '/') goto SelfClosingStartTag;
    goto AfterAttributeName;
}

AfterAttributeName:
    while (at != end && IsSpace(*at))
        ++at;
    if (at == end) {
        state_ = State::AfterAttributeName;
        return at;
    }
    byte = *at++;
    if (byte == '=') goto BeforeAttributeValue;
    if (byte == '>') goto Emit;
    if (byte == '/') goto SelfClosingStartTag;
    StartAttribute();
    if (tagWantsAttributes_) attributeName_.Add(byte);
    goto AttributeName;

BeforeAttributeValue:
    while (at != end && IsSpace(*at))
        ++at;
    if (at == end) {
        state_ = State::BeforeAttributeValue;
        return at;
    }
    byte = *at;
    if (byte == '"' || byte == '\'') {
        ++at;
        Switch(byte == '"' ? State::AttributeValueDoubleQuoted : State::AttributeValueSingleQuoted,
               at);
        goto AttributeValueQuoted;
    }
    if (byte == '>') {
        ++at;
        goto Emit;
    }
    // Anything else, '&' included, begins an unquoted value.
    Switch(State::AttributeValueUnquoted, at);
    goto AttributeValueUnquoted;

AttributeValueQuoted : {
    const char *const stop =
        FindByte(at, end, state_ == State::AttributeValueDoubleQuoted ? '"' : '\'');
    if (attributeOpen_ && tagWantsAttributes_) AddValueBytes(at, stop);
    at = stop;
    if (at == end) return at;
    Switch(State::AfterAttributeValueQuoted, at);
    ++at;
    goto AfterAttributeValueQuoted;
}

AttributeValueUnquoted : {
    const char *value = at;
    while (value != end && !IsSpace(*value) && *value != '>')
        ++value;
    if (attributeOpen_ && tagWantsAttributes_) AddValueBytes(at, value);
    at = value;
    if (at == end) return at;
    byte = *at;
    Switch(State::BeforeAttributeName, at);
    ++at;
    if (byte == '>') goto Emit;
    goto BeforeAttributeName;
}

AfterAttributeValueQuoted:
    if (at == end) {
        state_ = State::AfterAttributeValueQuoted;
        return at;
    }
    byte = *at;
    if (IsSpace(byte)) {
        ++at;
        goto BeforeAttributeName;
    }
    if (byte == '>') {
        ++at;
        goto Emit;
    }
    if (byte == '/') {
        ++at;
        goto SelfClosingStartTag;
    }
    goto BeforeAttributeName;

SelfClosingStartTag:
    if (at == end) {
        state_ = State::SelfClosingStartTag;
        return at;
    }
    if (*at == '>') {
        selfClosing_ = true;
        ++at;
        goto Emit;
    }
    goto BeforeAttributeName;

Emit:
    EmitTag(at);
    return at;
}

// ---- The states ------------------------------------------------------------------------------

void PageTokenizer::Run(const char *at, const char *const end) {
    const auto tagStart = [this](const char *lessThan) { tokenStart_ = OffsetOf(lessThan); };
    // An end tag in RCDATA, RAWTEXT or script data that closes its element, or not.
    const auto endNameByte = [this](char byte) {
        if (endNameMatched_ < rawEndName_.size() && Lower(byte) == rawEndName_[endNameMatched_])
            ++endNameMatched_;
        else
            endNameMatches_ = false;
    };
    const auto appropriate = [this] {
        return endNameMatches_ && endNameMatched_ == rawEndName_.size();
    };
    const auto textCharacter = [this] {
        if (treeWantsCharacters_ && textKind_ == PageSpanKind::Text)
            Character(CharacterClass::Other);
    };

    while (at < end) {
        const char byte = *at;
        switch (state_) {
        case State::Data: {
            const char *const stop = FindByte(at, end, '<');
            if (textKind_ == PageSpanKind::Text && treeWantsCharacters_) {
                Characters(at, stop == end ? HoldPoint(at, end, kMostHeldBytes) : stop, true);
                // Text may part the readings too (a page nesting more than is followed).
                if (tree_.Parted()) {
                    Parted(OffsetOf(at), tree_.PartedReason(), at);
                    break;
                }
            }
            at = stop;
            if (at == end) break;
            tagStart(at);
            Switch(State::TagOpen, at);
            ++at;
            // The common case, a tag's name right after '<' or "</", goes on at once.
            if (at != end && IsLetter(*at)) {
                StartTag(false);
                state_ = State::TagName;
                at = RunTag(at, end);
            } else if (end - at >= 2 && *at == '/' && IsLetter(at[1])) {
                StartTag(true);
                state_ = State::TagName;
                at = RunTag(at + 1, end);
            }
            break;
        }
        case State::Rcdata:
            at = FindByte(at, end, '<');
            if (at == end) break;
            endTagStart_ = at++;
            state_ = State::RcdataLessThan;
            break;
        case State::Rawtext:
            at = FindByte(at, end, '<');
            if (at == end) break;
            ++at;
            state_ = State::RawtextLessThan;
            break;
        case State::ScriptData:
            at = FindByte(at, end, '<');
            if (at == end) break;
            ++at;
            state_ = State::ScriptLessThan;
            break;
        case State::Plaintext:
        case State::Parted:
            at = end;
            break;
        case State::TagOpen:
            if (byte == '!') {
                ++at;
                keyword_ = {};
                keywordMatched_ = 0;
                state_ = State::MarkupDeclarationOpen;
            } else if (byte == '/') {
                ++at;
                state_ = State::EndTagOpen;
            } else if (IsLetter(byte)) {
                StartTag(false);
                state_ = State::TagName;
            } else if (byte == '>') {
                ++at;
                textCharacter();
                Switch(State::Data, at);
            } else if (byte == '?') {
                state_ = State::BogusComment;
            } else {
                // A '<' that starts nothing is text; what follows is read again as data.
                textCharacter();
                Switch(State::Data, at);
            }
            break;
        case State::EndTagOpen:
            if (IsLetter(byte)) {
                StartTag(true);
                state_ = State::TagName;
            } else if (byte == '>') {
                ++at;
                Switch(State::Data, at);
            } else {
                state_ = State::BogusComment;
            }
            break;
        case State::TagName:
        case State::BeforeAttributeName:
        case State::AttributeName:
        case State::AfterAttributeName:
        case State::BeforeAttributeValue:
        case State::AttributeValueDoubleQuoted:
        case State::AttributeValueSingleQuoted:
        case State::AttributeValueUnquoted:
        case State::AfterAttributeValueQuoted:
        case State::SelfClosingStartTag:
            at = RunTag(at, end);
            break;
        case State::RcdataLessThan:
        case State::RawtextLessThan:
        case State::ScriptLessThan: {
            const State text = state_ == State::RcdataLessThan    ? State::Rcdata
                               : state_ == State::RawtextLessThan ? State::Rawtext
                                                                  : State::ScriptData;
            if (byte == '/') {
                ++at;
                state_ = text == State::Rcdata    ? State::RcdataEndTagOpen
                         : text == State::Rawtext ? State::RawtextEndTagOpen
                                                  : State::ScriptEndTagOpen;
            } else if (byte == '!' && text == State::ScriptData) {
                ++at;
                state_ = State::ScriptEscapeStart;
            } else {
                if (text == State::Rcdata) EndTagInRcdata(false, at);
                state_ = text;
            }
            break;
        }
        case State::RcdataEndTagOpen:
        case State::RawtextEndTagOpen:
        case State::ScriptEndTagOpen:
        case State::ScriptEscapedEndTagOpen: {
            const State name = state_ == State::RcdataEndTagOpen    ? State::RcdataEndTagName
                               : state_ == State::RawtextEndTagOpen ? State::RawtextEndTagName
                               : state_ == State::ScriptEndTagOpen  ? State::ScriptEndTagName
                                                                   : State::ScriptEscapedEndTagName;
            const State text = state_ == State::RcdataEndTagOpen    ? State::Rcdata
                               : state_ == State::RawtextEndTagOpen ? State::Rawtext
                               : state_ == State::ScriptEndTagOpen  ? State::ScriptData
                                                                    : State::ScriptEscaped;
            if (IsLetter(byte)) {
                endNameMatched_ = 0;
                endNameMatches_ = true;
                state_ = name;
            } else {
                if (text == State::Rcdata) EndTagInRcdata(false, at);
                state_ = text;
            }
            break;
        }
        case State::RcdataEndTagName:
        case State::RawtextEndTagName:
        case State::ScriptEndTagName:
        case State::ScriptEscapedEndTagName: {
            const State text = state_ == State::RcdataEndTagName    ? State::Rcdata
                               : state_ == State::RawtextEndTagName ? State::Rawtext
                               : state_ == State::ScriptEndTagName  ? State::ScriptData
                                                                    : State::ScriptEscaped;
            const bool closes = appropriate();
            if (closes && (IsSpace(byte) || byte == '/' || byte == '>')) {
                if (text == State::Rcdata) EndTagInRcdata(true, at);
                StartTag(true);
                tagKey_ = KeyOfName(rawEndName_);
                // The end tag's name was read as text; from here on it is a tag.
                Switch(State::BeforeAttributeName, at);
                ++at;
                if (byte == '/')
                    state_ = State::SelfClosingStartTag;
                else if (byte == '>')
                    EmitTag(at);
            } else if (IsLetter(byte)) {
                endNameByte(byte);
                ++at;
            } else {
                if (text == State::Rcdata) EndTagInRcdata(false, at);
                state_ = text;
            }
            break;
        }
        case State::ScriptEscapeStart:
        case State::ScriptEscapeStartDash:
            if (byte == '-') {
                ++at;
                state_ = state_ == State::ScriptEscapeStart ? State::ScriptEscapeStartDash
                                                            : State::ScriptEscapedDashDash;
            } else {
                state_ = State::ScriptData;
            }
            break;
        case State::ScriptEscaped:
            at = FindEitherByte(at, end, '-', '<');
            if (at == end) break;
            state_ = *at == '-' ? State::ScriptEscapedDash : State::ScriptEscapedLessThan;
            ++at;
            break;
        case State::ScriptEscapedDash:
        case State::ScriptEscapedDashDash:
            ++at;
            if (byte == '-')
                state_ = State::ScriptEscapedDashDash;
            else if (byte == '<')
                state_ = State::ScriptEscapedLessThan;
            else if (byte == '>' && state_ == State::ScriptEscapedDashDash)
                state_ = State::ScriptData;
            else
                state_ = State::ScriptEscaped;
            break;
        case State::ScriptEscapedLessThan:
            if (byte == '/') {
                ++at;
                state_ = State::ScriptEscapedEndTagOpen;
            } else if (IsLetter(byte)) {
                // "<script" inside the escape starts a double escape.
                endNameMatched_ = 0;
                endNameMatches_ = true;
                state_ = State::ScriptDoubleEscapeStart;
            } else {
                state_ = State::ScriptEscaped;
            }
            break;
        case State::ScriptDoubleEscapeStart:
        case State::ScriptDoubleEscapeEnd: {
            const bool start = state_ == State::ScriptDoubleEscapeStart;
            constexpr std::string_view kScript = "script";
            if (IsSpace(byte) || byte == '/' || byte == '>') {
                const bool isScript = endNameMatches_ && endNameMatched_ == kScript.size();
                ++at;
                state_ = start ? (isScript ? State::ScriptDoubleEscaped : State::ScriptEscaped)
                               : (isScript ? State::ScriptEscaped : State::ScriptDoubleEscaped);
            } else if (IsLetter(byte)) {
                if (endNameMatches_ && endNameMatched_ < kScript.size() &&
                    Lower(byte) == kScript[endNameMatched_])
                    ++endNameMatched_;
                else
                    endNameMatches_ = false;
                ++at;
            } else {
                state_ = start ? State::ScriptEscaped : State::ScriptDoubleEscaped;
            }
            break;
        }
        case State::ScriptDoubleEscaped:
            at = FindEitherByte(at, end, '-', '<');
            if (at == end) break;
            state_ =
                *at == '-' ? State::ScriptDoubleEscapedDash : State::ScriptDoubleEscapedLessThan;
            ++at;
            break;
        case State::ScriptDoubleEscapedDash:
        case State::ScriptDoubleEscapedDashDash:
            ++at;
            if (byte == '-')
                state_ = State::ScriptDoubleEscapedDashDash;
            else if (byte == '<')
                state_ = State::ScriptDoubleEscapedLessThan;
            else if (byte == '>' && state_ == State::ScriptDoubleEscapedDashDash)
                state_ = State::ScriptData;
            else
                state_ = State::ScriptDoubleEscaped;
            break;
        case State::ScriptDoubleEscapedLessThan:
            if (byte == '/') {
                ++at;
                endNameMatched_ = 0;
                endNameMatches_ = true;
                state_ = State::ScriptDoubleEscapeEnd;
            } else {
                state_ = State::ScriptDoubleEscaped;
            }
            break;
        case State::BogusComment:
            at = FindByte(at, end, '>');
            if (at == end) break;
            ++at;
            EmitComment();
            Switch(State::Data, at);
            break;
        case State::MarkupDeclarationOpen:
            if (keyword_.text.empty()) {
                if (byte == '-') {
                    keyword_ = {"--", false};
                } else if (byte == 'd' || byte == 'D') {
                    keyword_ = {"doctype", true};
                } else if (byte == '[' && tree_.CdataAllowed()) {
                    keyword_ = {"[CDATA[", false};
                } else {
                    state_ = State::BogusComment;
                    break;
                }
                keywordMatched_ = 1;
                ++at;
                break;
            }
            if ((keyword_.anyCase ? Lower(byte) : byte) != keyword_.text[keywordMatched_]) {
                // The bytes read so far begin a bogus comment.
                state_ = State::BogusComment;
                break;
            }
            ++at;
            if (++keywordMatched_ < keyword_.text.size()) break;
            if (keyword_.text == "--") {
                state_ = State::CommentStart;
            } else if (keyword_.text == "doctype") {
                doctypeCorrect_ = true;
                hasPublic_ = hasSystem_ = false;
                doctypeNameLength_ = publicIdLength_ = systemIdLength_ = 0;
                state_ = State::Doctype;
            } else {
                state_ = State::CdataSection;
            }
            break;
        case State::CommentStart:
        case State::CommentStartDash:
            if (byte == '\0') {
                // html5lib stays in this state, today's standard reads on in the comment.
                Parted(tokenStart_, kCommentNulReason, at);
                break;
            }
            ++at;
            if (byte == '-') {
                state_ =
                    state_ == State::CommentStart ? State::CommentStartDash : State::CommentEnd;
            } else if (byte == '>') {
                EmitComment();
                Switch(State::Data, at);
            } else {
                state_ = State::Comment;
            }
            break;
        case State::Comment:
            at = FindByte(at, end, '-');
            if (at == end) break;
            ++at;
            state_ = State::CommentEndDash;
            break;
        case State::CommentEndDash:
            ++at;
            state_ = byte == '-' ? State::CommentEnd : State::Comment;
            break;
        case State::CommentEnd:
        case State::CommentEndBang:
            ++at;
            if (byte == '>') {
                EmitComment();
                Switch(State::Data, at);
            } else if (byte == '-') {
                state_ = state_ == State::CommentEnd ? State::CommentEnd : State::CommentEndDash;
            } else if (byte == '!' && state_ == State::CommentEnd) {
                state_ = State::CommentEndBang;
            } else {
                state_ = State::Comment;
            }
            break;
        case State::Doctype:
            if (IsSpace(byte)) ++at;
            state_ = State::BeforeDoctypeName;
            break;
        case State::BeforeDoctypeName:
            if (IsSpace(byte)) {
                ++at;
            } else if (byte == '>') {
                ++at;
                doctypeCorrect_ = false;
                EmitDoctype();
                Switch(State::Data, at);
            } else {
                state_ = State::DoctypeName;
            }
            break;
        case State::DoctypeName:
            ++at;
            if (IsSpace(byte)) {
                state_ = State::AfterDoctypeName;
            } else if (byte == '>') {
                EmitDoctype();
                Switch(State::Data, at);
            } else {
                if (doctypeNameLength_ < doctypeName_.size())
                    doctypeName_[doctypeNameLength_] = Lower(byte);
                ++doctypeNameLength_;
            }
            break;
        case State::AfterDoctypeName:
            if (IsSpace(byte)) {
                ++at;
            } else if (byte == '>') {
                ++at;
                EmitDoctype();
                Switch(State::Data, at);
            } else if (byte == 'p' || byte == 'P' || byte == 's' || byte == 'S') {
                doctypePublic_ = byte == 'p' || byte == 'P';
                keyword_ = {doctypePublic_ ? "public" : "system", true};
                keywordMatched_ = 1;
                ++at;
                state_ = State::DoctypeKeyword;
            } else {
                doctypeCorrect_ = false;
                state_ = State::BogusDoctype;
            }
            break;
        case State::DoctypeKeyword:
            if (Lower(byte) != keyword_.text[keywordMatched_]) {
                doctypeCorrect_ = false;
                state_ = State::BogusDoctype;
                break;
            }
            ++at;
            if (++keywordMatched_ == keyword_.text.size()) state_ = State::AfterDoctypeKeyword;
            break;
        case State::AfterDoctypeKeyword:
            if (IsSpace(byte)) ++at;
            state_ = State::BeforeDoctypeIdentifier;
            break;
        case State::BeforeDoctypeIdentifier:
        case State::BetweenDoctypeIdentifiers:
            ++at;
            if (IsSpace(byte)) {
            } else if (byte == '"' || byte == '\'') {
                if (state_ == State::BetweenDoctypeIdentifiers) doctypePublic_ = false;
                (doctypePublic_ ? hasPublic_ : hasSystem_) = true;
                doctypeQuote_ = byte;
                state_ = State::DoctypeIdentifierQuoted;
            } else if (byte == '>') {
                if (state_ == State::BeforeDoctypeIdentifier) doctypeCorrect_ = false;
                EmitDoctype();
                Switch(State::Data, at);
            } else {
                doctypeCorrect_ = false;
                state_ = State::BogusDoctype;
            }
            break;
        case State::DoctypeIdentifierQuoted:
            ++at;
            if (byte == doctypeQuote_) {
                state_ = State::AfterDoctypeIdentifier;
            } else if (byte == '>') {
                doctypeCorrect_ = false;
                EmitDoctype();
                Switch(State::Data, at);
            } else {
                auto &id = doctypePublic_ ? publicId_ : systemId_;
                auto &length = doctypePublic_ ? publicIdLength_ : systemIdLength_;
                if (length < id.size()) id[length] = Lower(byte);
                ++length;
            }
            break;
        case State::AfterDoctypeIdentifier:
            ++at;
            if (byte == '>') {
                EmitDoctype();
                Switch(State::Data, at);
            } else if (!doctypePublic_) {
                // After a system identifier, html5lib keeps the doctype correct.
                if (!IsSpace(byte)) state_ = State::BogusDoctype;
            } else if (IsSpace(byte)) {
                state_ = State::BetweenDoctypeIdentifiers;
            } else if (byte == '"' || byte == '\'') {
                // A system identifier right after the public one.
                doctypePublic_ = false;
                hasSystem_ = true;
                doctypeQuote_ = byte;
                state_ = State::DoctypeIdentifierQuoted;
            } else {
                doctypeCorrect_ = false;
                state_ = State::BogusDoctype;
            }
            break;
        case State::BogusDoctype:
            at = FindByte(at, end, '>');
            if (at == end) break;
            ++at;
            EmitDoctype();
            Switch(State::Data, at);
            break;
        case State::CdataSection: {
            const char *const stop = FindByte(at, end, ']');
            if (treeWantsCharacters_) Characters(at, stop, false);
            at = stop;
            if (at == end) break;
            ++at;
            state_ = State::CdataSectionBracket;
            break;
        }
        case State::CdataSectionBracket:
            if (byte == ']') {
                ++at;
                state_ = State::CdataSectionEnd;
            } else {
                if (treeWantsCharacters_) Character(CharacterClass::Other);
                state_ = State::CdataSection;
            }
            break;
        case State::CdataSectionEnd:
            if (byte == '>') {
                ++at;
                Switch(State::Data, at);
            } else if (byte == ']') {
                if (treeWantsCharacters_) Character(CharacterClass::Other);
                ++at;
            } else {
                if (treeWantsCharacters_) Character(CharacterClass::Other);
                state_ = State::CdataSection;
            }
            break;
        }
    }
}
