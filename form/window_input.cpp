/*
 * Turns the pointer's travel into a height within the splitter's range.
 */
#include "form/window_input.h"

#include "form/window_layout.h"

int SplitterDrag::OutputHeight(int pointerY, int clientHeight, int dpi) const {
    // At client height 215, 96 dpi: 89 - (0 - 115) = 204, held to 163.
    return ClampOutputHeight(startHeight_ - (pointerY - startY_), clientHeight, dpi);
}
