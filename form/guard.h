#pragma once

#include <exception>
#include <utility>

// The one place where exceptions from a window's events stop: no toolkit can unwind them
// through its own code (Qt's signals, a window procedure, the browser's event loop). Each
// window runs every body that its toolkit calls inside this, with its own display (the error
// box): what escapes the body goes to `display`, and the window goes on. Returns whether the
// body ran to its end. Should the display itself throw (no memory for the box), that stops
// here too, and the window goes on without the box.
// Example: Guard(ShowException, [] { throw ERangeError(u"Range check error"); }) shows
// "Range check error." and returns false.
template <class Display, class Body> bool Guard(Display &&display, Body &&body) noexcept {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (...) {
        try {
            display(std::current_exception());
        } catch (...) {
            // The box could not be shown: nothing is left to tell the user with.
        }
        return false;
    }
}
