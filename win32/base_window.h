#pragma once

#include "win32/exception_display.h"

#include <windows.h>

#include <stdexcept>

// What a window class of ours asks of the system beside its window procedure.
struct WindowClass {
    const wchar_t *name = nullptr;
    UINT style = 0;
    // A system cursor (IDC_ARROW...), and a background brush or none for a window that
    // paints all of itself.
    const wchar_t *cursor = IDC_ARROW;
    HBRUSH background = nullptr;
    // An icon among the program's resources, or none.
    const wchar_t *icon = nullptr;
};

// The module that a window belongs to, for the windows made inside it.
inline HINSTANCE InstanceOf(HWND window) {
    return reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
}

// One C++ object per window: the window procedure finds the object through GWLP_USERDATA,
// set from the creation parameter in WM_NCCREATE, and runs its HandleMessage inside the
// guard, so that no exception crosses into the system. Derived classes make their window
// with Create. A window destroyed while its object lives (by the system, with its parent)
// tells the object through WM_DESTROY and WM_NCDESTROY; an object destroyed while its window
// lives lets go of the window first, so that the messages of the window's destruction go to
// the system's default procedure and never to what is left of the object.
template <class Derived> class BaseWindow {
public:
    HWND Window() const { return window_; }

    // The object of `window`, a window of this class, while the object lives; otherwise none.
    static Derived *ObjectOf(HWND window) {
        return reinterpret_cast<Derived *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Derived *self = nullptr;
        if (message == WM_NCCREATE) {
            const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
            self = static_cast<Derived *>(create->lpCreateParams);
            self->window_ = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        } else {
            self = ObjectOf(window);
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
    // Registers the window class on its first use in `instance` and creates this object's
    // window of it. Throws std::runtime_error with `failure` when the system refuses either,
    // also when the window's own WM_CREATE refuses it.
    void Create(HINSTANCE instance, const WindowClass &windowClass, DWORD exStyle,
                const wchar_t *text, DWORD style, HWND parent, int id, const char *failure) {
        WNDCLASSEXW known{};
        known.cbSize = sizeof known;
        if (!GetClassInfoExW(instance, windowClass.name, &known)) {
            WNDCLASSEXW registration{};
            registration.cbSize = sizeof registration;
            registration.style = windowClass.style;
            registration.lpfnWndProc = WindowProc;
            registration.hInstance = instance;
            registration.hCursor = LoadCursorW(nullptr, windowClass.cursor);
            registration.hbrBackground = windowClass.background;
            if (windowClass.icon != nullptr) {
                registration.hIcon = static_cast<HICON>(LoadImageW(
                    instance, windowClass.icon, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
                registration.hIconSm = static_cast<HICON>(LoadImageW(
                    instance, windowClass.icon, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                    GetSystemMetrics(SM_CYSMICON), LR_SHARED));
            }
            registration.lpszClassName = windowClass.name;
            if (RegisterClassExW(&registration) == 0) throw std::runtime_error(failure);
        }
        const int position = parent != nullptr ? 0 : CW_USEDEFAULT;
        CreateWindowExW(exStyle, windowClass.name, text, style, position, position, position,
                        position, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        instance, static_cast<Derived *>(this));
        if (window_ == nullptr) throw std::runtime_error(failure);
    }

    BaseWindow() = default;
    // The derived object is gone by now: the window no longer leads to it while it goes.
    ~BaseWindow() {
        if (window_ == nullptr) return;
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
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
