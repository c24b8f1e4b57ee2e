/*
 * Runs a drag of the bar as a small state machine: button down starts it, moves shift a hatched
 * preview, and button up or a lost capture ends it. The window itself stays put meanwhile; only
 * the owner's callbacks decide positions and resize anything. While dragging_ is set, exactly one
 * preview is on screen, at barTop_.
 */
#include "win32/splitter.h"

#include "win32/gdi.h"

#include <utility>
#include <windowsx.h>

namespace {

const WindowClass kSplitterClass{L"QuorvelSplitter", 0, IDC_SIZENS};

// The pattern of the bar that follows the mouse: every other pixel, as a drag bar is drawn.
BrushHandle MakeHatchBrush() {
    static const WORD bits[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    const BitmapHandle pattern(CreateBitmap(8, 8, 1, 1, bits));
    return BrushHandle(CreatePatternBrush(pattern.get()));
}

} // namespace

Splitter::Splitter(HWND parent, int id, Drag drag)
    : drag_(std::move(drag)) {
    Create(InstanceOf(parent), kSplitterClass, 0, L"", WS_CHILD | WS_VISIBLE, parent, id,
           "the splitter cannot be created");
}

int Splitter::PointerY(LPARAM lParam) const {
    // Signed extraction matters: with the mouse captured, a pointer above the bar gives a negative
    // y.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    MapWindowPoints(window_, GetParent(window_), &point, 1);
    return point.y;
}

LRESULT Splitter::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN: {
        const int pointerY = PointerY(lParam);
        // Must precede barTop, which the owner computes from the height recorded here.
        drag_.begin(pointerY);
        barTop_ = drag_.barTop(pointerY);
        dragging_ = true;
        SetCapture(window_);
        InvertBar(barTop_);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!dragging_) return 0;
        const int top = drag_.barTop(PointerY(lParam));
        if (top == barTop_) return 0;
        // Inverting twice restores the pixels, so a move from 200 to 210 erases at 200, then draws
        // at 210.
        InvertBar(barTop_);
        barTop_ = top;
        InvertBar(barTop_);
        return 0;
    }
    case WM_LBUTTONUP:
        EndDrag(true, PointerY(lParam));
        return 0;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        EndDrag(false, 0);
        return Default(message, wParam, lParam);
    default:
        return Default(message, wParam, lParam);
    }
}

void Splitter::Paint() {
    PaintScope paint(window_);
    RECT rect{};
    GetClientRect(window_, &rect);
    PaintRaisedBevel(paint.dc(), rect, GetSysColorBrush(COLOR_BTNFACE));
}

void Splitter::InvertBar(int top) {
    HWND parent = GetParent(window_);
    RECT rect{};
    GetWindowRect(window_, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT *>(&rect), 2);
    // Over the boxes too: the parent clips its children when it paints, not here.
    const WindowDc dc(
        parent, GetDCEx(parent, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE));
    const BrushHandle hatch = MakeHatchBrush();
    const SelectedObject brush(dc.get(), hatch.get());
    PatBlt(dc.get(), rect.left, top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
}

void Splitter::EndDrag(bool apply, int pointerY) {
    if (!dragging_) return;
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED re-enters here and must find nothing
    // left to do.
    dragging_ = false;
    // Erased before the owner's resize repaints what lies beneath, or the second inversion would
    // leave a hatch behind.
    InvertBar(barTop_);
    if (GetCapture() == window_) ReleaseCapture();
    if (apply) drag_.end(pointerY);
}
