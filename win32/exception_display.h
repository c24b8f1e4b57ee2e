#pragma once

#include "form/guard.h"

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>
#include <utility>

// The window that owns the error box when no window of ours is active (the main window).
void SetExceptionOwner(HWND owner);

// Shows an escaped exception in a modal box owned by the active window: EAbort is dropped;
// the program's exceptions show their message, other standard exceptions their what(),
// anything else an empty message. A window that holds the mouse is told to cancel its mode
// first, so that it lets the mouse go.
void ShowException(std::exception_ptr error);

// The system cannot unwind exceptions through its window procedures: every body the system
// calls runs inside the form's one guard with this window's display. What escapes is shown
// and `onFailure` is returned; the program goes on.
template <class Body, class Result> Result Guarded(Body &&body, Result onFailure) noexcept {
    Result result = onFailure;
    Guard(ShowException, [&] { result = body(); });
    return result;
}

template <class Body> void Guarded(Body &&body) noexcept {
    Guard(ShowException, std::forward<Body>(body));
}
