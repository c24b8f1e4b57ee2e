#include "win32/exception_display.h"

#include "convert/exceptions.h"
#include "convert/utf.h"
#include "win32/text.h"

#include <utility>

std::u16string ExceptionDisplayText(std::u16string_view message) {
    std::u16string text(message);
    if (!message.empty() && message.back() > u'.') text += u'.';
    return text;
}

namespace {
HWND exceptionOwner = nullptr;
} // namespace

void SetExceptionOwner(HWND owner) {
    exceptionOwner = owner;
}

void ShowException(std::exception_ptr error) {
    if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);

    std::u16string message;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const EAbort &) {
        return;
    } catch (const Exception &exception) {
        message = exception.Message();
    } catch (const std::exception &exception) {
        // what() is UTF-8 by convention; a text that is not shows nothing rather than noise.
        if (ToUtf16Strict(exception.what(), message) != kAllConverted) message.clear();
    } catch (...) {
        // Not ours and not standard: nothing to say but that it failed.
    }
    HWND owner = GetActiveWindow();
    if (owner == nullptr && IsWindow(exceptionOwner)) owner = exceptionOwner;
    const std::wstring text = ToWide(ExceptionDisplayText(message));
    MessageBoxW(owner, text.c_str(), kApplicationTitle, MB_OK | MB_ICONERROR);
}
