#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Which characters encoding turns into references: the window's 64 (EncodeEntities), or one
// of two wider selections for pages that cannot hold them raw. Unlike EncodeEntities these
// take a text by its code points, so that a character beyond the Basic Multilingual Plane is
// one reference by its value (&#128512;), never one for each surrogate, which a browser shows
// as two U+FFFD.
enum class ReferenceSelection : std::uint8_t {
    // The members of GreekLetters, each code unit on its own: what EncodeEntities does.
    GreekLettersOnly,
    // Every code point of U+0370 to U+03FF and U+1F00 to U+1FFF, assigned or not, and every
    // combining mark of U+0300 to U+036F that follows one, directly or after other such marks.
    AllGreek,
    // Every code point above U+007F but the C1 controls U+0080 to U+009F, which no reference
    // gives (a browser reads &#128; as €).
    NonAscii,
};

// U+0300 to U+036F, the combining marks that AllGreek takes after a Greek letter.
constexpr bool IsCombiningMark(char32_t codePoint) {
    return codePoint >= 0x0300 && codePoint <= 0x036F;
}

// Whether `codePoint` becomes a reference under `selection`, given whether the code point just
// before it did (false at the start of a text, and after anything that stays raw, such as a
// letter in a script that a page rewriter leaves alone). A lone surrogate, as UTF-16 text may
// hold, is taken as the code point of its own value. Examples: (AllGreek, U+03CA ϊ, false) ->
// true; (AllGreek, U+0301, true) -> true; (AllGreek, U+0301, false) -> false;
// (NonAscii, U+0085, false) -> false; (GreekLettersOnly, U+03CA ϊ, false) -> false.
bool BecomesReference(ReferenceSelection selection, char32_t codePoint, bool previousBecame);

// For a text in UTF-8 cut at `at` (a character boundary), whether the code point before the
// cut became a reference under `selection` (see BecomesReference): what a piece that starts at
// `at` passes as `previousBecame`, found by looking back over the combining marks before the
// cut. False at the start and after bytes that are no UTF-8. Example: (AllGreek,
// "\xCE\xB1\xCC\x81", 4) -> true: U+0301 after α became one.
bool PreviousBecameReference(ReferenceSelection selection, std::string_view text, std::size_t at);

// The most bytes that EncodeSelectedUtf8 writes for a text of `bytes` bytes, with the few
// that its word-wide stores may reach past the result: a character of two bytes may become
// seven ("&#2047;"). Example: 2 -> 24.
constexpr std::size_t SelectedUtf8Room(std::size_t bytes) {
    return bytes * 4 + 16;
}

// Replaces every character of a UTF-8 text that `selection` takes by its decimal reference and
// copies every other byte; `previousBecame` tells whether the code point before the text did
// (see PreviousBecameReference), so that a text can be encoded in pieces. Bytes that are no
// UTF-8 are copied as they are. GreekLettersOnly gives exactly what EncodeEntitiesUtf8 gives. The
// result is written into room of the caller's own, at least SelectedUtf8Room(text.size())
// bytes from `out`; returns its end. Examples: (AllGreek, "ϊό ἀ\xCC\x81") ->
// "&#970;&#972; &#7936;&#769;"; (NonAscii, "é😀\xC2\x85") -> "&#233;&#128512;\xC2\x85".
char *EncodeSelectedUtf8(ReferenceSelection selection, std::string_view text, char *out,
                         bool previousBecame = false);

// The same into `out`, whose text is replaced and whose storage is kept.
void EncodeSelectedUtf8(ReferenceSelection selection, std::string_view text, std::string &out,
                        bool previousBecame = false);

// The same for UTF-16 code units, for --utf16: a high surrogate followed by a low one is one
// character and one reference. A lone surrogate is taken as its own value: NonAscii writes one
// reference for it (&#55357;), so that the result stays ASCII and decoding it gives back the
// same unit (a browser shows U+FFFD for the reference as for the raw unit); AllGreek and
// GreekLettersOnly leave it raw. Example: (NonAscii, u"a\xD83D\xDE00\xD83D") ->
// u"a&#128512;&#55357;".
void EncodeSelected(ReferenceSelection selection, std::u16string_view text, std::u16string &out,
                    bool previousBecame = false);
std::u16string EncodeSelected(ReferenceSelection selection, std::u16string_view text,
                              bool previousBecame = false);
