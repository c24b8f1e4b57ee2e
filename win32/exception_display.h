#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

// The window that owns the error box when no window of ours is active (the main window).
void SetExceptionOwner(HWND owner);

// Shows an escaped exception in a modal box owned by the active window: EAbort is dropped;
// the program's exceptions show their message, other standard exceptions their what(),
// anything else an empty message. A window that holds the mouse is told to cancel its mode
// first, so that it lets the mouse go.
void ShowException(std::exception_ptr error);

// The one place exceptions stop: the system cannot unwind them through its window
// procedures, so every body the system calls runs inside this. What escapes is shown and
// `onFailure` is returned; the program goes on.
template <class Body, class Result> Result Guarded(Body &&body, Result onFailure) noexcept {
    try {
        return body();
    } catch (...) {
        try {
            ShowException(std::current_exception());
        } catch (...) {
            // Not even the box could be shown (no memory): the program goes on without it.
        }
        return onFailure;
    }
}

template <class Body> void Guarded(Body &&body) noexcept {
    Guarded(
        [&] {
            body();
            return 0;
        },
        0);
}
