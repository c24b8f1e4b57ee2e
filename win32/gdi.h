#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

// GDI objects owned by RAII: each is deleted once, when its owner lets it go.
struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept {
        if (object != nullptr) DeleteObject(object);
    }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using BrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;
using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

// Selects an object into a device context for the life of the guard.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object)
        : dc_(dc)
        , previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject &) = delete;
    SelectedObject &operator=(const SelectedObject &) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A window's device context, released with the guard.
class WindowDc {
public:
    explicit WindowDc(HWND window, HDC dc)
        : window_(window)
        , dc_(dc) {}
    ~WindowDc() {
        if (dc_ != nullptr) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc &) = delete;
    WindowDc &operator=(const WindowDc &) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// BeginPaint and EndPaint as one object.
class PaintScope {
public:
    explicit PaintScope(HWND window)
        : window_(window) {
        dc_ = BeginPaint(window_, &paint_);
    }
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope &) = delete;
    PaintScope &operator=(const PaintScope &) = delete;
    HDC dc() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// The face of a key or of the splitter: `rect` filled with `face` inside a raised one-pixel
// bevel.
inline void PaintRaisedBevel(HDC dc, RECT rect, HBRUSH face) {
    FillRect(dc, &rect, face);
    DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
}
