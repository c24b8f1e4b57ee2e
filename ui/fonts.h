#pragma once

#include <QFont>

// "Tahoma" where it is installed, else a sans-serif face that has every Greek glyph the
// program shows, at the window's size: 11 pixels high (8 points at 96 dots per inch).
QFont TahomaFont();
