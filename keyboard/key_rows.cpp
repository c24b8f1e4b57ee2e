/*
 * Picks the caption row for the two toggles and reads a single caption from a row, throwing rather
 * than reading past its end.
 */
#include "keyboard/key_rows.h"

#include "exceptions/exceptions.h"

std::u16string_view KeyRowFor(bool shiftOn, bool tonosOn) {
    if (shiftOn) return tonosOn ? KeyRowUpperTonos : KeyRowUpper;
    return tonosOn ? KeyRowLowerTonos : KeyRowLower;
}

std::u16string KeyCaptionAt(std::u16string_view row, std::size_t index) {
    if (index >= row.size()) throw ERangeError(u"Range check error");
    return std::u16string(1, row[index]);
}
