#include "convert/selection.h"

#include "convert/entities.h"
#include "convert/wide_scan.h"
#include "utf/chunked_writer.h"
#include "utf/utf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr bool IsGreek(char32_t codePoint) {
    return (codePoint >= 0x0370 && codePoint <= 0x03FF) ||
           (codePoint >= 0x1F00 && codePoint <= 0x1FFF);
}

constexpr bool IsMember(char32_t codePoint) {
    return codePoint <= 0xFFFF &&
           GreekLetters.find(static_cast<char16_t>(codePoint)) != std::u16string_view::npos;
}

// "&#", the decimal value and ";" for every code point below U+0800, the two-byte ones of
// UTF-8, as the first bytes of a word ("&#2047;" is the longest, seven bytes), byte i of the
// reference at the address of byte i of the word, however the machine orders bytes.
struct SmallReferences {
    std::array<std::uint64_t, 0x800> words{};
    std::array<std::uint8_t, 0x800> lengths{};
};

constexpr SmallReferences kSmallReferences = [] {
    SmallReferences table;
    for (std::size_t point = 0; point < table.words.size(); ++point) {
        std::array<char, 8> bytes{'&', '#'};
        std::size_t length = 2;
        std::array<char, 4> digits{};
        std::size_t count = 0;
        for (std::size_t rest = point; count == 0 || rest != 0; rest /= 10)
            digits[count++] = static_cast<char>('0' + rest % 10);
        while (count != 0)
            bytes[length++] = digits[--count];
        bytes[length++] = ';';
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t shift =
                std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
            word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << shift;
        }
        table.words[point] = word;
        table.lengths[point] = static_cast<std::uint8_t>(length);
    }
    return table;
}();

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

// Writes the reference of `codePoint` (at most U+10FFFF, "&#1114111;", ten bytes) at `out`
// and returns its end; may write up to sixteen bytes from `out`.
char *WriteReference(char *out, char32_t codePoint) {
    if (codePoint < kSmallReferences.words.size()) {
        std::memcpy(out, &kSmallReferences.words[codePoint], sizeof(std::uint64_t));
        return out + kSmallReferences.lengths[codePoint];
    }
    const std::size_t digits = codePoint < 10000     ? 4
                               : codePoint < 100000  ? 5
                               : codePoint < 1000000 ? 6
                                                     : 7;
    out[0] = '&';
    out[1] = '#';
    char *write = out + 2 + digits;
    *write = ';';
    std::uint32_t rest = codePoint;
    while (rest >= 10) {
        write -= 2;
        std::memcpy(write, kDigitPairs + 2 * (rest % 100), 2);
        rest /= 100;
    }
    if (write != out + 2) *--write = static_cast<char>('0' + rest);
    return out + 3 + digits;
}

// The well-formed UTF-8 character that starts at `lead`, or length 0 where none does.
struct Character {
    char32_t codePoint = 0;
    std::size_t length = 0;
};

unsigned char Byte(const char *at) {
    return static_cast<unsigned char>(*at);
}

Character CharacterAt(const char *lead, const char *end) {
    const unsigned char first = Byte(lead);
    const auto available = static_cast<std::size_t>(end - lead);
    if (first < 0x80) return {first, 1};
    if (first < 0xC2) return {};
    if (first < 0xE0) {
        if (available < 2 || !IsUtf8Continuation(lead[1])) return {};
        return {static_cast<char32_t>(((first & 0x1FU) << 6) | (Byte(lead + 1) & 0x3FU)), 2};
    }
    if (first < 0xF0) {
        if (available < 3 || !IsUtf8Continuation(lead[2])) return {};
        const unsigned char second = Byte(lead + 1);
        const unsigned char low = first == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = first == 0xED ? 0x9F : 0xBF;
        if (second < low || second > high) return {};
        return {static_cast<char32_t>(((first & 0x0FU) << 12) | ((second & 0x3FU) << 6) |
                                      (Byte(lead + 2) & 0x3FU)),
                3};
    }
    if (first < 0xF5) {
        if (available < 4 || !IsUtf8Continuation(lead[2]) || !IsUtf8Continuation(lead[3]))
            return {};
        const unsigned char second = Byte(lead + 1);
        const unsigned char low = first == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = first == 0xF4 ? 0x8F : 0xBF;
        if (second < low || second > high) return {};
        return {static_cast<char32_t>(((first & 0x07U) << 18) | ((second & 0x3FU) << 12) |
                                      ((Byte(lead + 2) & 0x3FU) << 6) | (Byte(lead + 3) & 0x3FU)),
                4};
    }
    return {};
}

// The bytes that may start a character the selection takes: for AllGreek the leads of
// U+0300 to U+03FF (CC to CF) and of U+1000 to U+1FFF (E1), for NonAscii every lead.
bool MayLead(ReferenceSelection selection, char byte) {
    const auto value = static_cast<unsigned char>(byte);
    if (selection == ReferenceSelection::AllGreek) return (value & 0xFC) == 0xCC || value == 0xE1;
    return value >= 0xC2;
}

std::uint64_t LeadsOf(ReferenceSelection selection, const char *bytes) {
    if (selection == ReferenceSelection::AllGreek)
        return MatchingBytes(bytes, 0xCC, 0x03) | MatchingBytes(bytes, 0xE1);
    // Every byte from C0 up; C0 and C1 never lead and are let go as no UTF-8.
    return MatchingBytes(bytes, 0xC0, 0x3F);
}

// Encoding state between the leads: where the bytes not yet written start, and where the last
// reference ended (the previous code point became one exactly when a lead starts there).
struct Progress {
    const char *plain;
    const char *referenceEnd;
};

// The bytes before a reference are copied this many at once when they are no more, the common
// case in Greek text, which needs no call: a round that does so reads and writes as far past.
constexpr std::size_t kCopy = 16;

// Takes the character at `lead`, if the selection takes it: writes the plain bytes before it
// and its reference at `write`, and returns the new end of the result.
template <ReferenceSelection kSelection, bool kCopyAtOnce>
char *TakeLead(const char *lead, const char *end, char *write, Progress &progress) {
    const Character character = CharacterAt(lead, end);
    if (character.length == 0 ||
        !BecomesReference(kSelection, character.codePoint, lead == progress.referenceEnd))
        return write;
    const auto plainBytes = static_cast<std::size_t>(lead - progress.plain);
    if (kCopyAtOnce && plainBytes <= kCopy)
        std::memcpy(write, progress.plain, kCopy);
    else
        std::memcpy(write, progress.plain, plainBytes);
    write = WriteReference(write + plainBytes, character.codePoint);
    progress.plain = lead + character.length;
    progress.referenceEnd = progress.plain;
    return write;
}

template <ReferenceSelection kSelection, class Writer>
void EncodeUtf8(std::string_view text, Writer &writer, bool previousBecame) {
    const char *read = text.data();
    const char *const end = read + text.size();
    Progress progress{read, previousBecame ? read : nullptr};
    // A round takes the leads of kWideBytes bytes; a character at its end reaches three bytes
    // past them, a copy of plain bytes kCopy.
    constexpr std::size_t kRoundBytes = kWideBytes + kCopy;
    while (read < end) {
        char *write = writer.Room(SelectedUtf8Room(kRoundBytes));
        const auto left = static_cast<std::size_t>(end - read);
        if (kWideScan && left >= kRoundBytes) {
            for (std::uint64_t leads = LeadsOf(kSelection, read); leads != 0; leads &= leads - 1) {
                // A lead before `plain` was taken with the round before, as part of its last
                // character.
                const char *const lead = read + std::countr_zero(leads);
                if (lead >= progress.plain)
                    write = TakeLead<kSelection, true>(lead, end, write, progress);
            }
            read += kWideBytes;
        } else {
            // The end of the text, or every round where words cannot be scanned: byte by byte.
            const char *const roundEnd = read + std::min(left, kWideBytes);
            for (; read < roundEnd; ++read)
                if (read >= progress.plain && MayLead(kSelection, *read))
                    write = TakeLead<kSelection, false>(read, end, write, progress);
        }
        if (progress.plain < read) {
            const auto plainBytes = static_cast<std::size_t>(read - progress.plain);
            std::memcpy(write, progress.plain, plainBytes);
            write += plainBytes;
            progress.plain = read;
        }
        writer.Commit(write);
    }
    writer.Flush();
}

template <class Writer>
void EncodeUtf8(ReferenceSelection selection, std::string_view text, Writer &writer,
                bool previousBecame) {
    if (selection == ReferenceSelection::AllGreek)
        EncodeUtf8<ReferenceSelection::AllGreek>(text, writer, previousBecame);
    else
        EncodeUtf8<ReferenceSelection::NonAscii>(text, writer, previousBecame);
}

// The reference of a code point as UTF-16 units, appended to `out`.
void AppendReference(std::u16string &out, char32_t codePoint) {
    std::array<char, 16> bytes{};
    const char *const end = WriteReference(bytes.data(), codePoint);
    for (const char *byte = bytes.data(); byte != end; ++byte)
        out.push_back(static_cast<char16_t>(*byte));
}

// Units below this are never taken by AllGreek or NonAscii: a block of them is copied whole.
char16_t FirstTakenUnit(ReferenceSelection selection) {
    return selection == ReferenceSelection::AllGreek ? u'\u0300' : u'\u00A0';
}

} // namespace

bool BecomesReference(ReferenceSelection selection, char32_t codePoint, bool previousBecame) {
    switch (selection) {
    case ReferenceSelection::GreekLettersOnly:
        return IsMember(codePoint);
    case ReferenceSelection::AllGreek:
        return IsGreek(codePoint) || (previousBecame && IsCombiningMark(codePoint));
    case ReferenceSelection::NonAscii:
        return codePoint >= 0xA0;
    }
    return false;
}

bool PreviousBecameReference(ReferenceSelection selection, std::string_view text, std::size_t at) {
    const char *const begin = text.data();
    const char *const end = begin + at;
    // The character that ends at `to`, found by stepping back over its continuation bytes.
    const auto characterBefore = [begin](const char *to) {
        const char *lead = to;
        while (lead != begin && to - lead < 4 && IsUtf8Continuation(*(lead - 1)))
            --lead;
        if (lead == begin) return Character{};
        --lead;
        const Character character = CharacterAt(lead, to);
        return character.length == static_cast<std::size_t>(to - lead) ? character : Character{};
    };
    const char *to = end;
    Character character = characterBefore(to);
    if (selection != ReferenceSelection::AllGreek)
        return character.length != 0 && BecomesReference(selection, character.codePoint, false);
    // A run of combining marks became references when the code point before the run did.
    while (character.length != 0 && IsCombiningMark(character.codePoint)) {
        to -= character.length;
        character = characterBefore(to);
    }
    return character.length != 0 && IsGreek(character.codePoint);
}

char *EncodeSelectedUtf8(ReferenceSelection selection, std::string_view text, char *out,
                         bool previousBecame) {
    if (selection == ReferenceSelection::GreekLettersOnly) return EncodeEntitiesUtf8(text, out);
    DirectWriter writer(out);
    EncodeUtf8(selection, text, writer, previousBecame);
    return writer.End();
}

void EncodeSelectedUtf8(ReferenceSelection selection, std::string_view text, std::string &out,
                        bool previousBecame) {
    if (selection == ReferenceSelection::GreekLettersOnly) {
        EncodeEntitiesUtf8(text, out);
        return;
    }
    out.clear();
    ChunkedWriter writer(out);
    EncodeUtf8(selection, text, writer, previousBecame);
}

void EncodeSelected(ReferenceSelection selection, std::u16string_view text, std::u16string &out,
                    bool previousBecame) {
    if (selection == ReferenceSelection::GreekLettersOnly) {
        EncodeEntities(text, out);
        return;
    }
    out.clear();
    out.reserve(text.size());
    const char16_t firstTaken = FirstTakenUnit(selection);
    constexpr std::size_t kBlock = 32;
    std::size_t at = 0;
    while (at < text.size()) {
        // A block of units that no selection takes, the bulk of most pages, goes at once.
        if (text.size() - at >= kBlock) {
            bool anyTaken = false;
            for (std::size_t i = 0; i < kBlock; ++i)
                anyTaken |= text[at + i] >= firstTaken;
            if (!anyTaken) {
                out.append(text.substr(at, kBlock));
                at += kBlock;
                previousBecame = false;
                continue;
            }
        }
        const char16_t unit = text[at];
        char32_t codePoint = unit;
        std::size_t units = 1;
        if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
            codePoint = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[at + 1] - 0xDC00);
            units = 2;
        }
        previousBecame = BecomesReference(selection, codePoint, previousBecame);
        if (previousBecame)
            AppendReference(out, codePoint);
        else
            out.append(text.substr(at, units));
        at += units;
    }
}

std::u16string EncodeSelected(ReferenceSelection selection, std::u16string_view text,
                              bool previousBecame) {
    std::u16string out;
    EncodeSelected(selection, text, out, previousBecame);
    return out;
}
