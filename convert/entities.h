#pragma once

#include <string>
#include <string_view>

// Texts are UTF-16 code units; characters outside the Basic Multilingual Plane are two units
// and every operation here treats them unit by unit.

// The 64 code units that the encoder turns into references: every letter of the modern Greek
// alphabet, capital and small (final sigma included), the vowels with tonos, and the tonos
// sign itself, letter by letter. Letters with dialytika, polytonic letters and combining
// accents are not members and pass through unchanged.
inline constexpr std::u16string_view GreekLetters =
    u"ΑΆαάΒβΓγΔδΕΈεέΖζΗΉηήΘθΙΊιίΚκΛλΜμΝνΞξΟΌοόΠπΡρΣσςΤτΥΎυύΦφΧχΨψΩΏωώ΄";

// A numeric character reference is EntityPrefix, a number, EntitySuffix: "&#919;".
inline constexpr std::u16string_view EntityPrefix = u"&#";
inline constexpr std::u16string_view EntitySuffix = u";";

// Replaces every member of GreekLetters by its decimal reference and copies every other code
// unit unchanged; linear in the input, never fails. Example: u"Η ζωή!" -> u"&#919;
// &#950;&#969;&#942;!".
std::u16string EncodeEntities(std::u16string_view text);
