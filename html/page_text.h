#pragma once

#include "html/byte_scan.h"
#include "html/encode_selection.h"
#include "html/page_charset.h"
#include "html/page_output.h"
#include "html/page_tokenizer.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// How both rewriters write a page: its spans in, from a PageReader (page_reader.h), and the
// rewritten bytes out, to a PageOutput. The encoder writes references where they work; the
// decoder writes characters where the page then means the same; each copies everything else
// as it stands.

// The answers of an EncodeSelection, kept for each 256 code points of the Basic Multilingual
// Plane as they are first asked: a text's characters then cost a table look-up each.
class EncodeDecisions {
public:
    explicit EncodeDecisions(const EncodeSelection &selection)
        : selection_(selection) {}

    bool Encodes(char32_t codePoint, bool previousEncoded) {
        if (codePoint > 0xFFFF) return selection_.Encodes(codePoint, previousEncoded);
        const std::size_t block = codePoint >> 8;
        if (!known_[block]) Learn(block);
        const std::size_t bit = 2 * codePoint + (previousEncoded ? 1 : 0);
        return (answers_[bit / 8] >> (bit % 8)) & 1U;
    }

private:
    void Learn(std::size_t block);

    const EncodeSelection &selection_;
    std::bitset<256> known_;
    std::array<std::uint8_t, 2 * 65536 / 8> answers_ = {};
};

// Whether a selection encodes exactly the members of GreekLetters, as EncodeEntities does.
bool SelectsGreekLetters(const EncodeSelection &selection);

// Writes UTF-8 text encoded as EncodeEntitiesUtf8 does, block by block, to `output`: returns
// nothing, and the text must be valid UTF-8 (its characters whole).
void EncodeGreekLettersUtf8(std::string_view text, PageOutput &output);

// Writes "&#<number>;" at `out`, at most kMostReferenceBytes: returns the end.
// Example: 937 -> "&#937;".
inline constexpr std::size_t kMostReferenceBytes = 10;
inline char *WriteReference(char32_t codePoint, char *out) {
    out[0] = '&';
    out[1] = '#';
    char *digit = out + 2;
    // Most references have three or four digits: those are written at once.
    if (codePoint >= 100 && codePoint < 10000) {
        const bool four = codePoint >= 1000;
        char *const last = digit + (four ? 3 : 2);
        last[0] = static_cast<char>('0' + codePoint % 10);
        last[-1] = static_cast<char>('0' + codePoint / 10 % 10);
        last[-2] = static_cast<char>('0' + codePoint / 100 % 10);
        if (four) digit[0] = static_cast<char>('0' + codePoint / 1000);
        last[1] = ';';
        return last + 2;
    }
    char digits[8];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + codePoint % 10);
        codePoint /= 10;
    } while (codePoint != 0);
    while (count > 0)
        *digit++ = digits[--count];
    *digit = ';';
    return digit + 1;
}

// The character that a numeric reference's number gives in a page, by the standard's rules
// (128 to 159 as windows-1252 has them, so 150 is U+2013), or kNoCharacter when it gives
// U+FFFD for an error (0, a surrogate, past U+10FFFF). Example: 937 -> U+03A9; 0 ->
// kNoCharacter.
inline char32_t CharacterOfNumber(char32_t number) {
    // The standard's table for 0x80 to 0x9F: windows-1252's characters, and the five bytes it
    // leaves undefined as the C1 controls they are.
    static constexpr std::array<char32_t, 32> kWindows1252 = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF))
        return kNoCharacter;
    if (number >= 0x80 && number <= 0x9F) return kWindows1252[number - 0x80];
    return number;
}

// A numeric reference this long, or longer (leading zeros), before its ';', stays as it
// stands: the tokenizer keeps shorter ones whole across a piece's edge, not these.
inline constexpr std::size_t kLongestDecodedReference = PageTokenizer::kMostHeldBytes - 2;

// Whether a reference to `character` in a span of `context` must stay a reference for the
// page to mean the same: the character cannot stand raw there (a control, a noncharacter, a
// CR, a '<', '&' or '>' in text, the attribute's quote, an unquoted value's specials, ASCII in
// a <meta>'s attribute, which the charset's prescan reads), or it would join what `before`
// (the last bytes written) ends with into other markup or another reference ("&&#35;945;").
bool ReferenceStays(char32_t character, PageSpanKind context, bool inMeta, std::string_view before);

// A numeric reference, "&#937;", "&#x3a9" or "&#0000937;": where it begins and ends (after
// its ';', if it has one) and its number (0x110000 for any above U+10FFFF). `tooLong` marks
// one of kLongestDecodedReference bytes or more before its ';'.
struct NumericReference {
    const char *begin;
    const char *end;
    char32_t number = 0;
    bool tooLong = false;
};

// The numeric reference that begins at `at` (an '&'), or one that ends where it begins.
// Example: "&#97; b" -> the first 5 bytes, number 97; "&amp;" -> none.
inline NumericReference ReadNumericReference(const char *at, const char *end) {
    const NumericReference none{.begin = at, .end = at};
    const char *digit = at + 1;
    if (digit == end || *digit != '#') return none;
    ++digit;
    const bool hex = digit != end && (*digit == 'x' || *digit == 'X');
    if (hex) ++digit;
    const char *next = digit;
    char32_t number = 0;
    for (; next != end; ++next) {
        const char byte = *next;
        unsigned value = 0;
        if (byte >= '0' && byte <= '9')
            value = static_cast<unsigned>(byte - '0');
        else if (hex && ((byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F')))
            value = static_cast<unsigned>((byte | 0x20) - 'a' + 10);
        else
            break;
        number = std::min<char32_t>(number * (hex ? 16 : 10) + value, 0x110000);
    }
    // "&#" and "&#x" without a digit are text.
    if (next == digit) return none;
    const bool tooLong = static_cast<std::size_t>(next - at) >= kLongestDecodedReference;
    if (next != end && *next == ';') ++next;
    return {.begin = at, .end = next, .number = number, .tooLong = tooLong};
}

// Whether the first bytes of a page could be read as a byte order mark. Example: "\xEF\xBB"
// -> true.
bool CouldBeByteOrderMark(std::string_view start);

// Bytes that go out as they stand, gathered while each run follows the last in memory and
// copied at once: a page with nothing to change passes through in whole pieces. The spans'
// bytes live only while the reader hands them on, so each batch ends with FlushKept.
class PageTextWriter : public PageSpanTaker {
protected:
    explicit PageTextWriter(PageOutput &output)
        : output_(output) {}
    ~PageTextWriter() = default;

    void Keep(const char *begin, const char *end) {
        if (begin == keptEnd_) {
            keptEnd_ = end;
            return;
        }
        FlushKept();
        keptBegin_ = begin;
        keptEnd_ = end;
    }
    void FlushKept() {
        if (keptBegin_ != keptEnd_)
            output_.Copy({keptBegin_, static_cast<std::size_t>(keptEnd_ - keptBegin_)});
        keptBegin_ = keptEnd_ = nullptr;
    }

    PageOutput &output_;

private:
    const char *keptBegin_ = nullptr;
    const char *keptEnd_ = nullptr;
};

// Writes the characters that `selection` chooses as references in Text, Rcdata and attribute
// value spans, and every other byte as it stands. The spans must hold whole characters (a
// checking reader's). Example: Text "Ωx" -> "&#937;x"; Copy "<b title=\"" -> the same.
template <PageCharset Charset> class PageTextEncoder final : public PageTextWriter {
public:
    PageTextEncoder(const Charset &charset, const EncodeSelection &selection, PageOutput &output)
        : PageTextWriter(output)
        , charset_(charset)
        , decisions_(selection)
        , engine_(std::is_same_v<Charset, Utf8PageCharset> && SelectsGreekLetters(selection)) {}

    void TakeSpans(std::span<const PageSpan> spans) override;

private:
    void EncodeText(std::string_view text);

    Charset charset_;
    EncodeDecisions decisions_;
    // The selection is the engine's own, in UTF-8: its encoder does the text.
    bool engine_;
    bool previousEncoded_ = false;
};

// Writes the numeric references of Text, Rcdata and attribute value spans as their characters
// where the charset holds them and ReferenceStays lets them stand raw, and every other byte as
// it stands. Example: Text "&#937;&#60;" -> "Ω&#60;".
template <PageCharset Charset> class PageTextDecoder final : public PageTextWriter {
public:
    PageTextDecoder(const Charset &charset, PageOutput &output)
        : PageTextWriter(output)
        , charset_(charset) {}

    void TakeSpans(std::span<const PageSpan> spans) override;

private:
    void DecodeText(const PageSpan &span);

    Charset charset_;
};

template <PageCharset Charset>
void PageTextEncoder<Charset>::TakeSpans(std::span<const PageSpan> spans) {
    for (const PageSpan &span : spans) {
        if (span.kind == PageSpanKind::Copy) {
            Keep(span.bytes.data(), span.bytes.data() + span.bytes.size());
            previousEncoded_ = false;
        } else {
            EncodeText(span.bytes);
        }
    }
    FlushKept();
}

template <PageCharset Charset> void PageTextEncoder<Charset>::EncodeText(std::string_view text) {
    const char *at = text.data();
    const char *const end = at + text.size();
    // Text of ASCII alone goes out as it stands, with the bytes around it.
    const char *const first = FindNonAscii(at, end);
    if (first != at) previousEncoded_ = false;
    Keep(at, first);
    if (first == end) return;
    FlushKept();
    at = first;
    if (engine_) {
        // The engine's letters are never chosen by what stands before them.
        EncodeGreekLettersUtf8({at, static_cast<std::size_t>(end - at)}, output_);
        previousEncoded_ = false;
        return;
    }
    // The rest in blocks, straight into the output's room: a byte becomes at most
    // kMostReferenceBytes, a reference being at least one byte of the page.
    constexpr std::size_t kBlock = 2048;
    while (at != end) {
        const char *const blockEnd =
            end - at > static_cast<std::ptrdiff_t>(kBlock) ? at + kBlock : end;
        char *write = output_.Room(kBlock * kMostReferenceBytes);
        while (at < blockEnd) {
            if (static_cast<unsigned char>(*at) < 0x80) {
                // ASCII, eight bytes at a time where it runs on.
                while (blockEnd - at >= 8) {
                    std::uint64_t word;
                    std::memcpy(&word, at, sizeof word);
                    if ((word & 0x8080808080808080ULL) != 0) break;
                    std::memcpy(write, &word, sizeof word);
                    at += 8;
                    write += 8;
                }
                while (at < blockEnd && static_cast<unsigned char>(*at) < 0x80)
                    *write++ = *at++;
                previousEncoded_ = false;
                continue;
            }
            const DecodedCharacter character = charset_.Decode(at, end);
            if (character.codePoint != kNoCharacter &&
                decisions_.Encodes(character.codePoint, previousEncoded_)) {
                write = WriteReference(character.codePoint, write);
                previousEncoded_ = true;
            } else {
                for (std::size_t i = 0; i < character.length; ++i)
                    write[i] = at[i];
                write += character.length;
                previousEncoded_ = false;
            }
            at += character.length;
        }
        output_.Commit(write);
    }
}

template <PageCharset Charset>
void PageTextDecoder<Charset>::TakeSpans(std::span<const PageSpan> spans) {
    for (const PageSpan &span : spans) {
        if (span.kind == PageSpanKind::Copy)
            Keep(span.bytes.data(), span.bytes.data() + span.bytes.size());
        else
            DecodeText(span);
    }
    FlushKept();
}

template <PageCharset Charset> void PageTextDecoder<Charset>::DecodeText(const PageSpan &span) {
    const char *at = span.bytes.data();
    const char *const end = at + span.bytes.size();
    // Text without an '&' goes out as it stands, with the bytes around it.
    const char *const first = FindByte(at, end, '&');
    Keep(at, first);
    if (first == end) return;
    FlushKept();
    at = first;
    // The rest in blocks, straight into the output's room: a decoded reference is never
    // longer than the reference, so a block needs no more room than its bytes (and a
    // reference it cuts, at most kMostHeldBytes).
    constexpr std::size_t kBlock = 8192;
    while (at != end) {
        const char *const blockEnd =
            end - at > static_cast<std::ptrdiff_t>(kBlock) ? at + kBlock : end;
        char *room = output_.Room(kBlock + PageTokenizer::kMostHeldBytes);
        char *write = room;
        while (at < blockEnd) {
            if (*at != '&') {
                // Up to the next '&', eight bytes at a time where it is far.
                while (blockEnd - at >= 8) {
                    std::uint64_t word;
                    std::memcpy(&word, at, sizeof word);
                    if (byte_scan::Equal(word, '&') != 0) break;
                    std::memcpy(write, &word, sizeof word);
                    at += 8;
                    write += 8;
                }
                while (at < blockEnd && *at != '&')
                    *write++ = *at++;
                continue;
            }
            const NumericReference reference = ReadNumericReference(at, end);
            if (reference.end == at) {
                *write++ = *at++;
                continue;
            }
            const char32_t character = CharacterOfNumber(reference.number);
            char bytes[Charset::kMostBytes];
            const std::size_t length = character == kNoCharacter || reference.tooLong
                                           ? 0
                                           : charset_.Write(character, bytes);
            bool stays = length == 0;
            // Most characters need no look at what stands around them.
            if (!stays &&
                (character < 0xA0 || character == 0xFEFF ||
                 (character >= 0xFDD0 && character <= 0xFDEF) || (character & 0xFFFE) == 0xFFFE ||
                 output_.Written() + static_cast<std::size_t>(write - room) < 3)) {
                output_.Commit(write);
                std::array<char, PageOutput::kTail> scratch;
                const std::string_view before = output_.Tail(scratch);
                stays = ReferenceStays(character, span.kind, span.inMeta, before) ||
                        (output_.Written() < 3 &&
                         CouldBeByteOrderMark(std::string(before) + std::string(bytes, length)));
                room = write = output_.Room(kBlock + PageTokenizer::kMostHeldBytes);
            }
            if (stays) {
                for (const char *byte = at; byte != reference.end; ++byte)
                    *write++ = *byte;
            } else {
                for (std::size_t i = 0; i < length; ++i)
                    write[i] = bytes[i];
                write += length;
            }
            at = reference.end;
        }
        output_.Commit(write);
    }
}

extern template class PageTextEncoder<Utf8PageCharset>;
extern template class PageTextEncoder<SingleBytePageCharset>;
extern template class PageTextDecoder<Utf8PageCharset>;
extern template class PageTextDecoder<SingleBytePageCharset>;
