#include "charset/prescan.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr bool IsAsciiLetter(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

constexpr char ToLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// Whether `in` holds `word` at `at`, without regard to ASCII case; `word` is lower-case.
bool MatchesAt(std::string_view in, std::size_t at, std::string_view word) {
    if (in.size() < at || in.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (ToLower(in[at + i]) != word[i]) return false;
    return true;
}

// The first place at or after `from` and before `to` where `word` starts, without regard to
// ASCII case, or std::string_view::npos.
std::size_t FindWord(std::string_view in, std::size_t from, std::size_t to, std::string_view word) {
    for (std::size_t at = from; at + word.size() <= to; ++at)
        if (MatchesAt(in, at, word)) return at;
    return std::string_view::npos;
}

bool EqualsLower(std::string_view in, ByteSpan span, std::string_view word) {
    return span.end - span.begin == word.size() && MatchesAt(in, span.begin, word);
}

// "Get an attribute": the next attribute of a tag from `at`, which it moves past what it read.
// A value is a span of the page, whose case the caller folds where it compares.
struct Attribute {
    std::string name;
    ByteSpan value;
};

enum class Got { Attribute, None, OutOfInput };

Got GetAttribute(std::string_view in, std::size_t &at, Attribute &attribute) {
    const auto end = in.size();
    while (at < end && (IsAsciiWhitespace(in[at]) || in[at] == '/'))
        ++at;
    if (at == end) return Got::OutOfInput;
    if (in[at] == '>') return Got::None;
    attribute.name.clear();

    // The name, up to "=", a space, "/" or ">"; an "=" that would start it is part of it.
    for (;; ++at) {
        if (at == end) return Got::OutOfInput;
        const char byte = in[at];
        if (byte == '=' && !attribute.name.empty()) break;
        if (IsAsciiWhitespace(byte)) {
            while (at < end && IsAsciiWhitespace(in[at]))
                ++at;
            if (at == end) return Got::OutOfInput;
            if (in[at] != '=') {
                attribute.value = {at, at};
                return Got::Attribute;
            }
            break;
        }
        if (byte == '/' || byte == '>') {
            attribute.value = {at, at};
            return Got::Attribute;
        }
        attribute.name.push_back(ToLower(byte));
    }
    ++at; // past "="
    while (at < end && IsAsciiWhitespace(in[at]))
        ++at;
    if (at == end) return Got::OutOfInput;

    const char first = in[at];
    if (first == '"' || first == '\'') {
        const std::size_t close = in.find(first, at + 1);
        if (close == std::string_view::npos) return Got::OutOfInput;
        attribute.value = {at + 1, close};
        at = close + 1;
        return Got::Attribute;
    }
    if (first == '>') {
        attribute.value = {at, at};
        return Got::Attribute;
    }
    const std::size_t begin = at;
    for (++at; at < end && !IsAsciiWhitespace(in[at]) && in[at] != '>'; ++at) {
    }
    if (at == end) return Got::OutOfInput;
    attribute.value = {begin, at};
    return Got::Attribute;
}

// A label found by "extracting a character encoding from a meta element": its span, and what
// it names (std::nullopt for a label the standard does not know).
struct ContentLabel {
    ByteSpan span;
    std::optional<LabelledEncoding> named;
};

std::optional<ContentLabel> LabelOfContent(std::string_view in, ByteSpan content) {
    std::size_t at = content.begin;
    for (;;) {
        const std::size_t word = FindWord(in, at, content.end, "charset");
        if (word == std::string_view::npos) return std::nullopt;
        at = word + 7;
        while (at < content.end && IsAsciiWhitespace(in[at]))
            ++at;
        if (at < content.end && in[at] == '=') break;
        // Not "charset=": look again from the byte that followed.
    }
    ++at;
    while (at < content.end && IsAsciiWhitespace(in[at]))
        ++at;
    if (at == content.end) return std::nullopt;
    ByteSpan span;
    if (in[at] == '"' || in[at] == '\'') {
        const std::size_t close = in.substr(0, content.end).find(in[at], at + 1);
        if (close == std::string_view::npos) return std::nullopt;
        span = {at + 1, close};
    } else {
        std::size_t stop = at;
        while (stop < content.end && !IsAsciiWhitespace(in[stop]) && in[stop] != ';')
            ++stop;
        span = {at, stop};
    }
    return ContentLabel{span, GetEncoding(in.substr(span.begin, span.end - span.begin))};
}

// A <meta> tells the page's encoding as it ends: UTF-16 read as ASCII is no UTF-16, and
// x-user-defined there stands for windows-1252.
Encoding AsMetaDeclares(Encoding encoding) {
    if (encoding == Encoding::Utf16Be || encoding == Encoding::Utf16Le) return Encoding::Utf8;
    if (encoding == Encoding::XUserDefined) return Encoding::Windows1252;
    return encoding;
}

// The attributes of a <meta> from `at` (the space or "/" after "<meta") to its ">", and what
// they declare. Running out of input ends the whole scan, as no later byte can then be read.
enum class MetaOutcome { Declares, Nothing, OutOfInput };

MetaOutcome ReadMeta(std::string_view in, std::size_t &at, DeclaredEncoding &declared,
                     std::optional<ByteSpan> &unknown) {
    std::vector<std::string> seen;
    bool gotPragma = false;
    std::optional<bool> needPragma;
    // Null, a label that names nothing, or a label that names an encoding.
    enum class Charset { Null, Failure, Found } charset = Charset::Null;
    std::optional<ByteSpan> unknownContent;
    Attribute attribute;
    for (;;) {
        const Got got = GetAttribute(in, at, attribute);
        if (got == Got::OutOfInput) return MetaOutcome::OutOfInput;
        if (got == Got::None) break;
        if (std::find(seen.begin(), seen.end(), attribute.name) != seen.end()) continue;
        seen.push_back(attribute.name);
        if (attribute.name == "http-equiv") {
            if (EqualsLower(in, attribute.value, "content-type")) gotPragma = true;
        } else if (attribute.name == "content") {
            if (charset != Charset::Null) continue;
            const std::optional<ContentLabel> label = LabelOfContent(in, attribute.value);
            if (!label) continue;
            if (!label->named) {
                unknownContent = label->span;
                continue;
            }
            charset = Charset::Found;
            declared.encoding = label->named->encoding;
            declared.writable = label->named->writable;
            declared.declaration = Declaration::MetaContent;
            declared.label = label->span;
            needPragma = true;
        } else if (attribute.name == "charset") {
            const std::string_view value =
                in.substr(attribute.value.begin, attribute.value.end - attribute.value.begin);
            const std::optional<LabelledEncoding> named = GetEncoding(value);
            needPragma = false;
            declared.label = attribute.value;
            declared.declaration = Declaration::MetaCharset;
            if (named) {
                charset = Charset::Found;
                declared.encoding = named->encoding;
                declared.writable = named->writable;
            } else {
                charset = Charset::Failure;
            }
        }
    }
    // `at` is at the ">" that ends the tag.
    declared.end = at + 1;
    if (!needPragma) {
        if (gotPragma && unknownContent && !unknown) unknown = unknownContent;
        return MetaOutcome::Nothing;
    }
    if (*needPragma && !gotPragma) return MetaOutcome::Nothing;
    if (charset == Charset::Failure) {
        if (!unknown) unknown = declared.label;
        return MetaOutcome::Nothing;
    }
    declared.encoding = AsMetaDeclares(declared.encoding);
    return MetaOutcome::Declares;
}

// The loop of the prescan over the bytes: what the first <meta> that declares an encoding
// declares, or nothing once the bytes run out.
std::optional<DeclaredEncoding> ScanForMeta(std::string_view in, std::optional<ByteSpan> &unknown) {
    std::size_t at = 0;
    for (; at < in.size(); ++at) {
        if (in[at] != '<') continue;
        if (MatchesAt(in, at, "<!--")) {
            // The ">" of the first "-->", whose dashes may be those of "<!--" itself.
            const std::size_t dashes = in.find("-->", at + 2);
            if (dashes == std::string_view::npos) return std::nullopt;
            at = dashes + 2;
        } else if (MatchesAt(in, at, "<meta") && in.size() > at + 5 &&
                   (IsAsciiWhitespace(in[at + 5]) || in[at + 5] == '/')) {
            at += 5;
            DeclaredEncoding declared;
            switch (ReadMeta(in, at, declared, unknown)) {
            case MetaOutcome::Declares:
                return declared;
            case MetaOutcome::OutOfInput:
                return std::nullopt;
            case MetaOutcome::Nothing:
                break;
            }
        } else if (in.size() > at + 1 &&
                   (IsAsciiLetter(in[at + 1]) ||
                    (in[at + 1] == '/' && in.size() > at + 2 && IsAsciiLetter(in[at + 2])))) {
            // A start or end tag: its name, then its attributes, to its ">".
            while (at < in.size() && !IsAsciiWhitespace(in[at]) && in[at] != '>')
                ++at;
            Attribute attribute;
            Got got = Got::Attribute;
            while (got == Got::Attribute)
                got = GetAttribute(in, at, attribute);
            if (got == Got::OutOfInput) return std::nullopt;
        } else if (MatchesAt(in, at, "<!") || MatchesAt(in, at, "</") || MatchesAt(in, at, "<?")) {
            const std::size_t close = in.find('>', at + 1);
            if (close == std::string_view::npos) return std::nullopt;
            at = close;
        }
    }
    return std::nullopt;
}

// "Get an XML encoding": the encoding that an XML declaration at the very start names,
// looked for within the declaration, before its first ">".
std::optional<DeclaredEncoding> XmlDeclarationEncoding(std::string_view in,
                                                       std::optional<ByteSpan> &unknown) {
    if (!in.starts_with("<?xml")) return std::nullopt;
    const std::size_t close = in.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    std::size_t at = FindWord(in, 5, close, "encoding");
    if (at == std::string_view::npos) return std::nullopt;
    at += 8;
    const auto skipBlanks = [&] {
        while (at < close && static_cast<unsigned char>(in[at]) <= 0x20)
            ++at;
    };
    skipBlanks();
    if (at == close || in[at] != '=') return std::nullopt;
    ++at;
    skipBlanks();
    if (at == close || (in[at] != '"' && in[at] != '\'')) return std::nullopt;
    const std::size_t quote = in.substr(0, close).find(in[at], at + 1);
    if (quote == std::string_view::npos) return std::nullopt;
    const ByteSpan label{at + 1, quote};
    const std::string_view text = in.substr(label.begin, label.end - label.begin);
    if (std::any_of(text.begin(), text.end(),
                    [](char byte) { return static_cast<unsigned char>(byte) <= 0x20; }))
        return std::nullopt;
    const std::optional<LabelledEncoding> named = GetEncoding(text);
    if (!named) {
        if (!unknown) unknown = label;
        return std::nullopt;
    }
    DeclaredEncoding declared{.encoding = named->encoding,
                              .writable = named->writable,
                              .declaration = Declaration::XmlDeclaration,
                              .label = label,
                              .end = close + 1};
    if (declared.encoding == Encoding::Utf16Be || declared.encoding == Encoding::Utf16Le)
        declared.encoding = Encoding::Utf8;
    return declared;
}

} // namespace

std::optional<ByteOrderMark> SniffByteOrderMark(std::string_view page) {
    if (page.starts_with("\xEF\xBB\xBF")) return ByteOrderMark{Encoding::Utf8, 3};
    if (page.starts_with("\xFE\xFF")) return ByteOrderMark{Encoding::Utf16Be, 2};
    if (page.starts_with("\xFF\xFE")) return ByteOrderMark{Encoding::Utf16Le, 2};
    return std::nullopt;
}

PrescanResult PrescanForEncoding(std::string_view page) {
    const std::string_view in = page.substr(0, std::min(page.size(), kPrescanBytes));
    PrescanResult result;
    using namespace std::string_view_literals;
    if (in.starts_with("<\0?\0x\0"sv) || in.starts_with("\0<\0?\0x"sv)) {
        result.declared =
            DeclaredEncoding{.encoding = in[0] == '<' ? Encoding::Utf16Le : Encoding::Utf16Be,
                             .writable = WritableBytes::Every,
                             .declaration = Declaration::Utf16XmlDeclaration,
                             .label = {},
                             .end = 6};
        return result;
    }
    result.declared = ScanForMeta(in, result.unknownLabel);
    if (!result.declared) result.declared = XmlDeclarationEncoding(in, result.unknownLabel);
    return result;
}
