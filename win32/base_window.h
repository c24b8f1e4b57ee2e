#pragma once

#include "win32/exception_display.h"

#include <windows.h>

// One C++ object per window: the window procedure finds the object through GWLP_USERDATA,
// set from the creation parameter in WM_NCCREATE, and runs its HandleMessage inside the
// guard, so that no exception crosses into the system. Derived classes create their window
// with `this` as the last argument of CreateWindowExW.
template <class Derived> class BaseWindow {
public:
    HWND Window() const { return window_; }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Derived *self = nullptr;
        if (message == WM_NCCREATE) {
            const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
            self = static_cast<Derived *>(create->lpCreateParams);
            self->window_ = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        } else {
            self = reinterpret_cast<Derived *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        }
        if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
        const LRESULT result =
            Guarded([&] { return self->HandleMessage(message, wParam, lParam); }, LRESULT{0});
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            self->window_ = nullptr;
        }
        return result;
    }

protected:
    BaseWindow() = default;
    ~BaseWindow() {
        if (window_ != nullptr) DestroyWindow(window_);
    }
    BaseWindow(const BaseWindow &) = delete;
    BaseWindow &operator=(const BaseWindow &) = delete;

    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(window_, message, wParam, lParam);
    }

    HWND window_ = nullptr;
};

// Scales a length of the 96-dpi layout to `dpi`. Example: Scale(404, 144) -> 606.
inline int Scale(int length, UINT dpi) {
    return MulDiv(length, static_cast<int>(dpi), 96);
}
