#pragma once

#include <cstddef>
#include <string>

// Generated modern Greek prose for measurements: words of Greek letters with tonos on most
// words of two or more syllables, final sigma, capitalised sentence starts, commas, full
// stops, the upper dot "·" and the Greek question mark ";", and a line break every few
// hundred characters (or none, for one long paragraph). The same variant gives the same text,
// exactly `units` code units long.
std::u16string GreekProse(std::size_t units, bool lineBreaks = true, unsigned variant = 1);
