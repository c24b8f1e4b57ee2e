#pragma once

#include <QFont>

// "Tahoma" where it is installed, else a sans-serif face that has every Greek glyph the
// program shows, at the window's size: 11 pixels high (8 points at 96 dots per inch).
QFont TahomaFont();

// The face of the on-screen keys: "Tahoma" 9 points bold, 12 pixels high at 96 dots per inch,
// with fallbacks that also draw the shift and backspace arrows (U+21F3, U+2190).
QFont KeyFont();

// The face of the shift and backspace keys, whose captions are the arrows U+21F3 and U+2190:
// DejaVu Sans bold, 16 pixels high, where those arrows are about as large as a capital letter
// of the other keys.
QFont KeySymbolFont();
