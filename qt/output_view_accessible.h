#pragma once

// Makes every OutputView known to assistive technology as a read-only, multi-line text box
// whose text interface reads the view's own text: its units as held, with no break where a
// piece ends, and the caret, the selection, the lines as drawn and the places of characters
// in the view. Installing it again does nothing.
void InstallOutputViewAccessible();
