#pragma once

#include "win32/base_window.h"

#include <functional>
#include <windows.h>

// The bar between In_Memo and Out_Memo. Dragging it moves a hatched bar with the mouse,
// held between the limits its owner gives; when the button is released the owner is told
// where the bar ended, and resizes the boxes then. The bar shows the vertical-split cursor.
class Splitter : public BaseWindow<Splitter> {
public:
    struct Range {
        int top = 0;    // the highest top of the bar, in the parent's client coordinates
        int bottom = 0; // the lowest
    };

    // `limits` is asked when a drag starts; `moved` gets the bar's new top.
    Splitter(HWND parent, int id, std::function<Range()> limits, std::function<void(int)> moved);

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Paint();
    // Draws or, drawn a second time at the same place, removes the hatched bar.
    void InvertBar(int top);
    void EndDrag(bool apply);

    std::function<Range()> limits_;
    std::function<void(int)> moved_;
    bool dragging_ = false;
    Range range_;
    int grabOffset_ = 0;
    int barTop_ = 0;
};
