#pragma once

#include "win32/base_window.h"

#include <functional>
#include <windows.h>

// The bar between In_Memo and Out_Memo. Dragging it moves a hatched bar with the mouse, where
// its owner puts it for the pointer's height; when the button is released the owner is told
// where the pointer ended, and resizes the boxes then. The bar shows the vertical-split cursor.
// Heights of the pointer are in the parent's client coordinates.
class Splitter : public BaseWindow<Splitter> {
public:
    struct Drag {
        // The left button went down with the pointer at this height.
        std::function<void(int pointerY)> begin;
        // The bar's top while the pointer is at this height.
        std::function<int(int pointerY)> barTop;
        // The button came up there.
        std::function<void(int pointerY)> end;
    };

    Splitter(HWND parent, int id, Drag drag);

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Paint();
    // Draws or, drawn a second time at the same place, removes the hatched bar.
    void InvertBar(int top);
    void EndDrag(bool apply, int pointerY);
    // The pointer's height in the parent for a mouse message's lParam.
    int PointerY(LPARAM lParam) const;

    Drag drag_;
    bool dragging_ = false;
    int barTop_ = 0;
};
