#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <string_view>
#include <utility>

// How a page's bytes stand for characters. The page's tokenizer reads bytes and needs only
// that every byte below 0x80 is that ASCII character and never part of another: UTF-8 and the
// single-byte charsets. A charset tells the rewriters the rest:
//
//   IncompleteTail(bytes)  how many of the last bytes begin a character that only the next
//                          piece completes (0 where every character is one byte);
//   FindInvalid(bytes)     the offset of the first bytes that stand for no character, or
//                          kAllValid: what makes a page an error to encode;
//   Decode(at, end)        the character at `at`, which begins a whole one: its code point,
//                          or kNoCharacter (a byte that a single-byte charset leaves unmapped),
//                          and how many bytes it takes;
//   Write(codePoint, out)  the character in the page's charset at `out`, at most kMostBytes
//                          bytes: how many were written, or 0 when the charset cannot hold it;
//   ByteOrderMark()        the bytes that begin a page as its byte order mark (may be empty).
//
// A UTF-16 page goes through the same rewriters by a change of form around them: its code
// units are handed on as generalised UTF-8 (a lone surrogate as its three bytes), with a
// charset like Utf8PageCharset that takes those bytes as characters too, and the result turned
// back into code units; every byte the rewriters copy is then the same code unit again.

inline constexpr std::size_t kAllValid = std::string_view::npos;
inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;

struct DecodedCharacter {
    char32_t codePoint = kNoCharacter;
    std::size_t length = 1;
};

template <class Charset>
concept PageCharset = requires(const Charset charset, std::string_view bytes, const char *at,
                               char32_t codePoint, char *out) {
    { Charset::kMostBytes } -> std::convertible_to<std::size_t>;
    { charset.IncompleteTail(bytes) } -> std::same_as<std::size_t>;
    { charset.FindInvalid(bytes) } -> std::same_as<std::size_t>;
    { charset.Decode(at, at) } -> std::same_as<DecodedCharacter>;
    { charset.Write(codePoint, out) } -> std::same_as<std::size_t>;
    { charset.ByteOrderMark() } -> std::same_as<std::string_view>;
};

// UTF-8, as the standard's decoder takes it: the well-formed sequences of Unicode.
// Example: Decode of "\xCE\xA9" -> {U+03A9, 2}; Write(U+1F600) -> "\xF0\x9F\x98\x80", 4.
struct Utf8PageCharset {
    static constexpr std::size_t kMostBytes = 4;

    std::size_t IncompleteTail(std::string_view bytes) const;
    std::size_t FindInvalid(std::string_view bytes) const;
    DecodedCharacter Decode(const char *at, const char *end) const {
        const auto lead = static_cast<unsigned char>(*at);
        if (lead < 0x80) return {lead, 1};
        // Two bytes, most letters of the scripts beyond ASCII, first.
        if (lead >= 0xC2 && lead <= 0xDF && end - at >= 2)
            return {(char32_t{lead} & 0x1F) << 6 | (static_cast<unsigned char>(at[1]) & 0x3FU), 2};
        return DecodeLonger(at, end);
    }
    std::size_t Write(char32_t codePoint, char *out) const {
        if (codePoint >= 0x80 && codePoint < 0x800) {
            out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
            out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
            return 2;
        }
        return WriteOther(codePoint, out);
    }
    std::string_view ByteOrderMark() const { return "\xEF\xBB\xBF"; }

private:
    static DecodedCharacter DecodeLonger(const char *at, const char *end);
    static std::size_t WriteOther(char32_t codePoint, char *out);
};

// A single-byte charset by its table: the code point of each byte from 0x80 to 0xFF, or 0
// where the charset leaves the byte unmapped (bytes below 0x80 are ASCII). Every byte is a
// character or an unmapped byte, never an error. The table must outlive the charset.
// Example: with ISO-8859-7's table, Decode of "\xB6" -> {U+0386, 1}; Write(U+03B1) -> "\xE1".
class SingleBytePageCharset {
public:
    using Table = std::array<char32_t, 128>;
    static constexpr std::size_t kMostBytes = 1;

    explicit SingleBytePageCharset(const Table &table);

    std::size_t IncompleteTail(std::string_view) const { return 0; }
    std::size_t FindInvalid(std::string_view) const { return kAllValid; }
    DecodedCharacter Decode(const char *at, const char *) const {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte < 0x80) return {byte, 1};
        const char32_t codePoint = table_[byte - 0x80U];
        return {codePoint == 0 ? kNoCharacter : codePoint, 1};
    }
    std::size_t Write(char32_t codePoint, char *out) const;
    std::string_view ByteOrderMark() const { return {}; }

private:
    const Table &table_;
    // The mapped bytes by code point, for Write.
    std::array<std::pair<char32_t, unsigned char>, 128> byCodePoint_ = {};
    std::size_t mapped_ = 0;
};

static_assert(PageCharset<Utf8PageCharset>);
static_assert(PageCharset<SingleBytePageCharset>);
