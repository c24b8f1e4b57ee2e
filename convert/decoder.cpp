// The decoder, written for speed. Its rules have a plain model in
// tests/reference/decoder_reference.{h,cpp}, written for clarity: the differential tests
// (tests/engine/decoder_differential_test.cpp) and the fuzz target fuzz/decode_fuzz.cpp hold
// this decoder to it, outcome for outcome. A change to the rules is made in both.

#include "convert/entities.h"

#include "exceptions/exceptions.h"
#include "utf/chunked_writer.h"
#include "utf/utf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

// The decoder reads UTF-16 code units or UTF-8 bytes alike: everything it looks for ("&#",
// ";", spaces, signs, digits, "x", "$") is ASCII, and in UTF-8 an ASCII byte never occurs
// inside another character, so both forms of a text give the same positions of interest,
// the same outcome and the same result.

namespace {

[[noreturn]] void ThrowNotAnInteger(std::u16string_view numberText) {
    throw EConvertError(NotAnIntegerMessage(numberText));
}

[[noreturn]] void ThrowNotAnInteger(std::string_view numberText) {
    // The decoder takes any bytes (the converter checks its input first, other callers need
    // not), so a number text may be no UTF-8: the message quotes it as one U+FFFD.
    std::u16string text;
    if (ToUtf16Strict(numberText, text) != kAllConverted) text = u"\uFFFD";
    ThrowNotAnInteger(std::u16string_view(text));
}

// The number text as data: whole, or its two ends, read where it stands.
BadNumber BadNumberOf(std::u16string_view text) {
    constexpr std::size_t kKept = BadNumber::kKeptCharacters;
    BadNumber bad;
    const auto [startEnd, endStart] = FindCharacterEnds(text, kKept, kKept);
    // Longer than both ends: at least one more character between them.
    bad.cut = endStart > startEnd;
    if (!bad.cut) {
        bad.start = text;
        return bad;
    }
    bad.start = text.substr(0, startEnd);
    bad.end = text.substr(endStart);
    return bad;
}

// The same for bytes: valid UTF-8 as its UTF-16 form, anything else as one U+FFFD. Its ends are
// found in the bytes, a character being a byte that is no continuation and those after it.
BadNumber BadNumberOf(std::string_view text) {
    constexpr std::size_t kKept = BadNumber::kKeptCharacters;
    BadNumber bad;
    if (FindInvalidUtf8(text) != kAllConverted) {
        bad.start = u"\uFFFD";
        return bad;
    }
    std::size_t startEnd = 0;
    std::size_t kept = 0;
    for (; startEnd < text.size(); ++startEnd) {
        if (IsUtf8Continuation(text[startEnd])) continue;
        if (kept == kKept) break;
        ++kept;
    }
    std::size_t endStart = text.size();
    for (kept = 0; kept < kKept && endStart > startEnd;)
        if (!IsUtf8Continuation(text[--endStart])) ++kept;
    bad.cut = endStart > startEnd;
    ToUtf16Strict(text.substr(0, bad.cut ? startEnd : text.size()), bad.start);
    if (bad.cut) ToUtf16Strict(text.substr(endStart), bad.end);
    return bad;
}

template <class Unit> int DigitValue(Unit unit, bool hexadecimal) {
    if (unit >= '0' && unit <= '9') return unit - '0';
    if (!hexadecimal) return -1;
    if (unit >= 'A' && unit <= 'F') return unit - 'A' + 10;
    if (unit >= 'a' && unit <= 'f') return unit - 'a' + 10;
    return -1;
}

// Reads spaces, one optional sign, then a decimal numeral or a hexadecimal one after "$",
// "x", "X", "0x" or "0X", and nothing else. Decimal values must fit a signed 32-bit integer
// once signed; hexadecimal ones must not exceed FFFFFFFF whatever their sign. The code unit
// is the value modulo 65536, so -1 gives U+FFFF.
// Nothing when the text is no such number. A number that is not valid ends the decoding, so its
// ways out are marked unlikely and laid out away from the rest, as when they threw: without that,
// decoding references among plain words measured a sixth slower.
template <class Unit>
std::optional<char16_t> ReadCodeUnit(std::basic_string_view<Unit> numberText) {
    std::size_t at = numberText.find_first_not_of(Unit{' '});
    if (at == numberText.npos) [[unlikely]]
        return std::nullopt;

    const bool negative = numberText[at] == '-';
    if (negative || numberText[at] == '+') ++at;

    const std::basic_string_view<Unit> rest = numberText.substr(at);
    bool hexadecimal = true;
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        at += 2;
    else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        at += 1;
    else
        hexadecimal = false;

    const std::uint64_t limit = hexadecimal ? 0xFFFFFFFFU : negative ? 2147483648U : 2147483647U;
    const std::uint64_t base = hexadecimal ? 16 : 10;
    if (at == numberText.size()) [[unlikely]]
        return std::nullopt;
    std::uint64_t value = 0;
    for (; at < numberText.size(); ++at) {
        const int digit = DigitValue(numberText[at], hexadecimal);
        if (digit < 0) [[unlikely]]
            return std::nullopt;
        // Stopping as soon as the limit is passed keeps thousands of digits from overflowing.
        value = value * base + static_cast<std::uint64_t>(digit);
        if (value > limit) [[unlikely]]
            return std::nullopt;
    }
    const auto magnitude = static_cast<std::uint32_t>(value);
    return static_cast<char16_t>((negative ? 0U - magnitude : magnitude) & 0xFFFFU);
}

// Scanning: after the first few units, blocks of 32 units without what a search looks for are
// passed over with one 16-bit count each, which the compiler vectorises; only a block that
// holds a hit is read unit by unit.
constexpr std::size_t kBlock = 32;

template <class Unit, class IsHit>
const Unit *FindFirst(const Unit *from, const Unit *end, IsHit isHit) {
    // Between references the hit is usually a unit or two away.
    for (const Unit *const near = from + std::min<std::ptrdiff_t>(end - from, 8); from != near;
         ++from)
        if (isHit(*from)) return from;
    for (; end - from >= static_cast<std::ptrdiff_t>(kBlock); from += kBlock) {
        std::uint16_t hits = 0;
        for (std::size_t i = 0; i < kBlock; ++i)
            hits = static_cast<std::uint16_t>(hits + isHit(from[i]));
        if (hits != 0) break;
    }
    while (from != end && !isHit(*from))
        ++from;
    return from;
}

template <class Unit> const Unit *FindPrefix(const Unit *from, const Unit *end) {
    for (;; ++from) {
        from = FindFirst(from, end, [](Unit unit) { return unit == EntityPrefix[0]; });
        if (end - from < 2) return end;
        if (from[1] == EntityPrefix[1]) return from;
    }
}

template <class Unit> unsigned DecimalDigit(Unit unit) {
    return static_cast<unsigned>(static_cast<std::make_unsigned_t<Unit>>(unit)) - '0';
}

// The references of encoded text, "&#" + decimal digits + ";" right where the previous one
// ended or after a single space, are read in a tight loop; anything else takes the general
// path, which answers the same questions with searches. A reference read in the loop has at
// most nine digits, so its value always fits.
constexpr std::size_t kMostDigits = 9;
constexpr std::size_t kLookahead = 1 + EntityPrefix.size() + kMostDigits + EntitySuffix.size();
// Result units the loop may write before it hands them over.
constexpr std::size_t kRoom = 1024;

// "&#" + three decimal digits + ";", the form of every Greek letter's reference.
constexpr std::size_t kThreeDigitLength = EntityPrefix.size() + 3 + EntitySuffix.size();

// Reads a reference of that form at `at` (kLookahead units readable), checked a word at a time
// where the machine orders bytes from the low end; the value of three digits always fits.
template <class Unit> bool ReadThreeDigitReference(const Unit *at, std::uint32_t &value) {
    if constexpr (std::endian::native == std::endian::little && sizeof(Unit) == 1) {
        std::uint64_t word; // '&' '#' d d d ';' and two more
        std::memcpy(&word, at, sizeof word);
        // The form's own bytes become zeros and each digit its value, when they are what they
        // should be: a digit's high half 3 goes, and its low half is below ten when six more
        // leaves the bit above it clear.
        const std::uint64_t form = word ^ 0x00003B3030302326;
        if ((form & 0x0000FFF0F0F0FFFF) != 0 ||
            ((form + 0x0000000606060000) & 0x0000001010100000) != 0)
            return false;
        value = static_cast<std::uint32_t>(((form >> 16) & 0xFF) * 100 +
                                           ((form >> 24) & 0xFF) * 10 + ((form >> 32) & 0xFF));
        return true;
    } else if constexpr (std::endian::native == std::endian::little && sizeof(Unit) == 2) {
        std::uint64_t head; // '&' '#' d d
        std::uint32_t tail; // d ';'
        std::memcpy(&head, at, sizeof head);
        std::memcpy(&tail, at + 4, sizeof tail);
        const std::uint64_t digits = (head >> 32) | (std::uint64_t{tail & 0xFFFF} << 32);
        if ((head & 0xFFFFFFFF) != 0x00230026 || (tail >> 16) != 0x3B ||
            (digits & 0xFFF0FFF0FFF0) != 0x003000300030 ||
            (((digits & 0x000F000F000F) + 0x000600060006) & 0x001000100010) != 0)
            return false;
        value = static_cast<std::uint32_t>((digits & 0xF) * 100 + ((digits >> 16) & 0xF) * 10 +
                                           ((digits >> 32) & 0xF));
        return true;
    } else {
        const unsigned hundreds = DecimalDigit(at[2]);
        const unsigned tens = DecimalDigit(at[3]);
        const unsigned ones = DecimalDigit(at[4]);
        if (at[0] != EntityPrefix[0] || at[1] != EntityPrefix[1] ||
            (hundreds | tens | ones) >= 10 || at[5] != EntitySuffix[0])
            return false;
        value = hundreds * 100 + tens * 10 + ones;
        return true;
    }
}

// How the result's code units are written: as UTF-16 code units, or as UTF-8 bytes with each
// surrogate as the three bytes of its value (see DecodeEntitiesUtf8ToUtf8).
struct AsUtf16 {
    using Out = char16_t;
    static constexpr std::size_t kMostPerUnit = 1;

    static Out *Put(Out *write, char16_t unit) {
        *write = unit;
        return write + 1;
    }
    // The same for a unit below U+0800.
    static Out *PutShort(Out *write, std::uint32_t unit) {
        return Put(write, static_cast<char16_t>(unit));
    }
    // The same for a value below 1000 (what three digits give).
    static Out *PutThreeDigitValue(Out *write, std::uint32_t unit) { return PutShort(write, unit); }
};

struct AsUtf8 {
    using Out = char;
    static constexpr std::size_t kMostPerUnit = 3;

    static Out *Put(Out *write, char16_t unit) {
        if (unit < 0x800) return PutShort(write, unit);
        write[0] = static_cast<Out>(0xE0 | (unit >> 12));
        write[1] = static_cast<Out>(0x80 | ((unit >> 6) & 0x3F));
        write[2] = static_cast<Out>(0x80 | (unit & 0x3F));
        return write + 3;
    }
    // The UTF-8 of each value below 1000 (what three digits give): its bytes from the low end,
    // and their count in the top byte.
    static constexpr std::array<std::uint32_t, 1000> kThreeDigitBytes = [] {
        std::array<std::uint32_t, 1000> table{};
        for (std::uint32_t unit = 0; unit < table.size(); ++unit)
            table[unit] = unit < 0x80 ? unit | 1U << 24
                                      : (0xC0 | unit >> 6) | (0x80 | (unit & 0x3F)) << 8 | 2U << 24;
        return table;
    }();

    // The same for a value below 1000, with one load and one store.
    static Out *PutThreeDigitValue(Out *write, std::uint32_t unit) {
        const std::uint32_t bytes = kThreeDigitBytes[unit];
        const auto pair = static_cast<std::uint16_t>(bytes);
        std::memcpy(write, &pair, sizeof pair);
        return write + (bytes >> 24);
    }

    // One byte or two without a branch: Greek between spaces would mispredict one at every
    // word.
    static Out *PutShort(Out *write, std::uint32_t unit) {
        const bool twoBytes = unit >= 0x80;
        write[0] = static_cast<Out>(twoBytes ? 0xC0 | (unit >> 6) : unit);
        write[1] = static_cast<Out>(0x80 | (unit & 0x3F));
        return write + 1 + twoBytes;
    }
};

// `Text` takes the result a chunk at a time (see ChunkedWriter), written `As` says.
template <class Unit, class Text, class As = AsUtf16> class Decoder {
public:
    Decoder(const Unit *begin, const Unit *end, Text &out)
        : rest_(begin)
        , end_(end)
        , writer_(out) {}

    DecodeEnd Run() {
        while (rest_ != end_) {
            const Unit *const before = rest_;
            ReadPlainReferences();
            if (rest_ != before) continue;
            switch (ReadOneReference()) {
            case Step::Read:
                break;
            case Step::Finished:
                writer_.Flush();
                return DecodeEnd::ResultBeforeEnd;
            case Step::NoResult:
                writer_.Flush();
                return DecodeEnd::NoResult;
            case Step::BadNumber:
                writer_.Flush();
                return DecodeEnd::BadNumber;
            }
        }
        writer_.Flush();
        return DecodeEnd::ResultAtEnd;
    }

    // The number text that was not valid, where it stands in the text, after Run() gave
    // DecodeEnd::BadNumber.
    std::basic_string_view<Unit> BadNumberText() const { return badNumber_; }

private:
    enum class Step { Read, Finished, NoResult, BadNumber };

    void ReadPlainReferences() {
        using Out = typename As::Out;
        // A round writes a space and one unit at most.
        Out *write = writer_.Room(kRoom * As::kMostPerUnit);
        Out *const full = write + (kRoom - 2) * As::kMostPerUnit;
        const Unit *rest = rest_;
        while (write <= full && static_cast<std::size_t>(end_ - rest) >= kLookahead) {
            std::uint32_t value = 0;
            const bool space = rest[0] == ' ';
            if constexpr (sizeof(Unit) == 1) {
                // In bytes, a space in front is taken without a branch, which measured a
                // quarter faster on Greek prose than the guess below, wrong at every word's end.
                if (ReadThreeDigitReference(rest + space, value)) {
                    write[0] = ' ';
                    write = As::PutThreeDigitValue(write + space, value);
                    rest += space + kThreeDigitLength;
                    continue;
                }
            } else {
                // In code units, where the reference starts is decided by branches, not by a
                // loaded value, so the next round can begin before this one's units have
                // arrived: within a word the guess "right here" is right, and it is wrong once,
                // at the word's end. This measured faster here than the form for bytes.
                if (ReadThreeDigitReference(rest, value)) {
                    write = As::PutThreeDigitValue(write, value);
                    rest += kThreeDigitLength;
                    continue;
                }
                if (space && ReadThreeDigitReference(rest + 1, value)) {
                    write[0] = ' ';
                    write = As::PutThreeDigitValue(write + 1, value);
                    rest += 1 + kThreeDigitLength;
                    continue;
                }
            }
            // Other lengths of number, one digit at a time.
            const Unit *const at = rest + space;
            if (at[0] != EntityPrefix[0] || at[1] != EntityPrefix[1]) break;
            const Unit *digit = at + 2;
            const Unit *const lastDigit = digit + kMostDigits;
            for (; digit != lastDigit && DecimalDigit(*digit) < 10; ++digit)
                value = value * 10 + DecimalDigit(*digit);
            if (digit == at + 2 || *digit != EntitySuffix[0]) break;
            *write = ' ';
            write += space;
            write = As::Put(write, static_cast<char16_t>(value & 0xFFFFU));
            rest = digit + 1;
        }
        writer_.Commit(write);
        rest_ = rest;
    }

    // Asks the questions in a fixed order ("&#" present, ";" present, their order, the space,
    // an empty number, the number), because that order decides which outcome an input has.
    Step ReadOneReference() {
        const Unit *const start = FindPrefix(rest_, end_);
        if (start == end_) return Step::Finished;
        // The first ";" after `rest_`, even one standing before the "&#".
        const Unit *const suffix =
            FindFirst(rest_, end_, [](Unit unit) { return unit == EntitySuffix[0]; });
        if (suffix == end_) return Step::Finished;
        if (suffix < start) return Step::NoResult;

        typename As::Out *write = writer_.Room(2 * As::kMostPerUnit);
        // Only the text since the previous reference counts, and it must hold exactly one
        // space, directly in front of this reference.
        if (start != rest_ && start[-1] == ' ' &&
            FindFirst(rest_, start - 1, [](Unit unit) { return unit == ' '; }) == start - 1)
            *write++ = ' ';

        const Unit *const number = start + EntityPrefix.size();
        if (number == suffix) return Step::NoResult; // "&#;"
        const std::basic_string_view<Unit> numberText(number,
                                                      static_cast<std::size_t>(suffix - number));
        const std::optional<char16_t> unit = ReadCodeUnit(numberText);
        if (!unit) [[unlikely]] {
            badNumber_ = numberText;
            return Step::BadNumber;
        }
        write = As::Put(write, *unit);
        writer_.Commit(write);
        rest_ = suffix + EntitySuffix.size();
        return Step::Read;
    }

    const Unit *rest_;
    const Unit *const end_;
    ChunkedWriter<typename As::Out, Text> writer_;
    std::basic_string_view<Unit> badNumber_;
};

// Runs `decoder`, throwing EConvertError for a number that is not valid.
template <class Decoding> DecodeEnd RunOrThrow(Decoding &&decoder) {
    const DecodeEnd end = decoder.Run();
    if (end == DecodeEnd::BadNumber) ThrowNotAnInteger(decoder.BadNumberText());
    return end;
}

// Runs `decoder`, telling a number that is not valid in `bad`.
template <class Decoding> DecodeEnd RunTellingBadNumber(Decoding &&decoder, BadNumber &bad) {
    const DecodeEnd end = decoder.Run();
    if (end == DecodeEnd::BadNumber) bad = BadNumberOf(decoder.BadNumberText());
    return end;
}

template <class Unit> bool DecodeUnits(std::basic_string_view<Unit> text, std::u16string &out) {
    out.clear();
    // Each unit of the result costs at least two and a half units of text: a reference is
    // four or more, and a space in front of one is its own unit.
    out.reserve(text.size() * 2 / 5 + 1);
    return RunOrThrow(Decoder<Unit, std::u16string>(text.data(), text.data() + text.size(), out)) !=
           DecodeEnd::NoResult;
}

static_assert(ChunkedWriter<char16_t>::kCapacity == kMostDecodedPieceUnits);

template <class Unit>
Decoder<Unit, PieceTaker<char16_t>> PieceDecoder(std::basic_string_view<Unit> text,
                                                 PieceTaker<char16_t> &taker) {
    return {text.data(), text.data() + text.size(), taker};
}

Decoder<char, PieceTaker<char>, AsUtf8> Utf8PieceDecoder(std::string_view text,
                                                         PieceTaker<char> &taker) {
    return {text.data(), text.data() + text.size(), taker};
}

} // namespace

std::u16string NotAnIntegerMessage(std::u16string_view numberText) {
    std::u16string message = u"''";
    message += numberText;
    message += u"'' is not a valid integer value";
    return message;
}

bool DecodeEntities(std::u16string_view text, std::u16string &out) {
    return DecodeUnits(text, out);
}

bool DecodeEntitiesUtf8(std::string_view text, std::u16string &out) {
    return DecodeUnits(text, out);
}

DecodeEnd DecodeEntities(std::u16string_view text, const DecodedPieceTaker &take) {
    PieceTaker<char16_t> taker(take);
    return RunOrThrow(PieceDecoder(text, taker));
}

DecodeEnd DecodeEntitiesUtf8(std::string_view text, const DecodedPieceTaker &take) {
    PieceTaker<char16_t> taker(take);
    return RunOrThrow(PieceDecoder(text, taker));
}

DecodeEnd DecodeEntitiesUtf8ToUtf8(std::string_view text, const DecodedBytesTaker &take) {
    PieceTaker<char> taker(take);
    return RunOrThrow(Utf8PieceDecoder(text, taker));
}

DecodeEnd DecodeEntities(std::u16string_view text, const DecodedPieceTaker &take, BadNumber &bad) {
    PieceTaker<char16_t> taker(take);
    return RunTellingBadNumber(PieceDecoder(text, taker), bad);
}

DecodeEnd DecodeEntitiesUtf8ToUtf8(std::string_view text, const DecodedBytesTaker &take,
                                   BadNumber &bad) {
    PieceTaker<char> taker(take);
    return RunTellingBadNumber(Utf8PieceDecoder(text, taker), bad);
}

std::optional<std::u16string> DecodeEntities(std::u16string_view text) {
    std::u16string out;
    if (!DecodeEntities(text, out)) return std::nullopt;
    return out;
}
