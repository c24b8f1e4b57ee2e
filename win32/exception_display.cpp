/*
 * Shows an escaped exception in a modal box; the window stored beforehand is only a fallback
 * owner, and it is tested with IsWindow at each use because it may be gone by then.
 */
#include "win32/exception_display.h"

#include "form/exception_text.h"
#include "form/window_description.h"
#include "win32/text.h"

#include <utility>

namespace {
HWND exceptionOwner = nullptr;
} // namespace

void SetExceptionOwner(HWND owner) {
    exceptionOwner = owner;
}

void ShowException(std::exception_ptr error) {
    if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);

    const std::optional<std::u16string> text = ExceptionBoxText(std::move(error));
    // A dropped exception has no text, but any mouse capture is already cancelled by now.
    if (!text) return;
    HWND owner = GetActiveWindow();
    if (owner == nullptr && IsWindow(exceptionOwner)) owner = exceptionOwner;
    const std::wstring wide = ToWide(*text);
    MessageBoxW(owner, wide.c_str(), ToWide(ErrorBoxCaption()).c_str(), MB_OK | MB_ICONERROR);
}
