#include "cli/shown_text.h"

#include "utf/utf.h"

#include <algorithm>
#include <vector>

namespace {

// What one character, byte or code unit of the text looks like in a message, and how many
// characters that takes on the screen.
struct Piece {
    std::string shown;
    std::size_t width = 1;
};

void AppendHex(std::string &out, unsigned value, int digits) {
    constexpr char kDigits[] = "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

Piece Escape(const char *prefix, unsigned value, int digits) {
    Piece piece{prefix, 0};
    AppendHex(piece.shown, value, digits);
    piece.width = piece.shown.size();
    return piece;
}

// C0 and C1 controls and DEL act on a terminal; line and paragraph separators break the
// line; the embeddings, overrides, isolates and marks change the order in which the rest of
// the line is drawn.
bool NeedsEscape(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x200E ||
           code == 0x200F || (code >= 0x2028 && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

Piece CharacterPiece(char32_t code, std::string utf8) {
    switch (code) {
    case U'\n':
        return {"\\n", 2};
    case U'\r':
        return {"\\r", 2};
    case U'\t':
        return {"\\t", 2};
    default:
        break;
    }
    if (!NeedsEscape(code)) return {std::move(utf8), 1};
    return code < 0x80 ? Escape("\\x", code, 2) : Escape("\\u", code, 4);
}

char32_t CodeOf(std::u16string_view character) {
    if (character.size() == 2)
        return 0x10000 + ((char32_t{character[0]} - 0xD800) << 10) + (character[1] - 0xDC00);
    return character[0];
}

// The piece at `at`, which moves past it.
Piece NextPiece(std::string_view text, std::size_t &at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::u16string character;
    if (length <= text.size() - at &&
        ToUtf16Strict(text.substr(at, length), character) == kAllConverted) {
        at += length;
        return CharacterPiece(CodeOf(character), std::string(text.substr(at - length, length)));
    }
    ++at;
    return Escape("\\x", lead, 2);
}

Piece NextPiece(std::u16string_view text, std::size_t &at) {
    const std::size_t length =
        IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]) ? 2 : 1;
    const std::u16string_view character = text.substr(at, length);
    at += length;
    if (length == 1 && (IsHighSurrogate(character[0]) || IsLowSurrogate(character[0])))
        return Escape("\\u", character[0], 4);
    return CharacterPiece(CodeOf(character), ToUtf8Lossy(character));
}

// The first character that starts at or after `at`: a UTF-8 sequence is not entered from
// its middle, nor a surrogate pair from its second half.
std::size_t CharacterStart(std::string_view text, std::size_t at) {
    for (int step = 0; step < 3 && at < text.size() && at > 0 && IsUtf8Continuation(text[at]);
         ++step)
        ++at;
    return at;
}

std::size_t CharacterStart(std::u16string_view text, std::size_t at) {
    return at > 0 && at < text.size() && IsLowSurrogate(text[at]) && IsHighSurrogate(text[at - 1])
               ? at + 1
               : at;
}

template <class Unit> std::string Shown(std::basic_string_view<Unit> text, std::size_t most) {
    const std::size_t headWidth = (most - 1) / 2;
    const std::size_t tailWidth = most - 1 - headWidth;
    // From the start, until the text ends or is known to be too long.
    std::string shown;
    std::size_t width = 0;
    std::size_t at = 0;
    std::size_t headEnd = 0;
    std::size_t headLength = 0;
    while (at < text.size() && width <= most) {
        const Piece piece = NextPiece(text, at);
        width += piece.width;
        shown += piece.shown;
        if (width <= headWidth) {
            headEnd = at;
            headLength = shown.size();
        }
    }
    if (width <= most) return shown;
    shown.resize(headLength);

    // The end, read from far enough back to fill its share however long the text is: a
    // character takes at most four units and shows at least one wide.
    std::size_t from = text.size() - std::min(text.size(), 4 * tailWidth);
    from = from > headEnd ? CharacterStart(text, from) : headEnd;
    std::vector<Piece> tail;
    while (from < text.size())
        tail.push_back(NextPiece(text, from));
    std::size_t first = tail.size();
    for (std::size_t used = 0; first > 0 && used + tail[first - 1].width <= tailWidth; --first)
        used += tail[first - 1].width;
    shown += "\xE2\x80\xA6"; // …
    for (std::size_t i = first; i < tail.size(); ++i)
        shown += tail[i].shown;
    return shown;
}

} // namespace

std::string ShownText(std::string_view bytes, std::size_t most) {
    return Shown(bytes, most);
}

std::string ShownText(std::u16string_view units, std::size_t most) {
    return Shown(units, most);
}
