#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The on-screen keyboard has 29 keys, each known by its index: 0 to 24 type the letter shown
// on them, the last four have fixed roles.
inline constexpr std::size_t KeyCount = 29;
inline constexpr std::size_t LetterKeyCount = 25;
inline constexpr std::size_t SpaceKey = 25;
inline constexpr std::size_t ShiftKey = 26;
inline constexpr std::size_t TonosKey = 27;
inline constexpr std::size_t BackspaceKey = 28;

// The captions of the letter keys, one code unit per key. The lower rows hold both σ and the
// final ς; the upper rows have no final sigma and end with the tonos sign ΄ (U+0384), so from
// key 18 on they stand one letter ahead. The tonos rows differ from the plain rows only in
// the seven vowels α ε η ι ο υ ω.
inline constexpr std::u16string_view KeyRowLower = u"αβγδεζηθικλμνξοπρσςτυφχψω";
inline constexpr std::u16string_view KeyRowLowerTonos = u"άβγδέζήθίκλμνξόπρσςτύφχψώ";
inline constexpr std::u16string_view KeyRowUpperTonos = u"ΆΒΓΔΈΖΉΘΊΚΛΜΝΞΌΠΡΣΤΎΦΧΨΏ΄";
inline constexpr std::u16string_view KeyRowUpper = u"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ΄";

// Top of the first key row in the window's client area; the second row is 30 pixels lower.
inline constexpr int KeyTop = 10;

// The row the letter keys show for the two toggles. Example: KeyRowFor(true, false) ->
// KeyRowUpper.
std::u16string_view KeyRowFor(bool shiftOn, bool tonosOn);

// The caption of letter key `index` in `row`: its one code unit at that position, read with
// a range check. Example: KeyCaptionAt(KeyRowUpper, 19) -> u"Υ"; KeyCaptionAt(u"αβ", 2)
// throws ERangeError "Range check error".
std::u16string KeyCaptionAt(std::u16string_view row, std::size_t index);
