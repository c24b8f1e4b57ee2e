#pragma once

#include "qt/exception_display.h"

#include <exception>
#include <type_traits>
#include <utility>

// Qt cannot unwind exceptions through its signal and event code; this is the one place they
// stop. Wrap every body that Qt calls: what escapes is shown and the application goes on.
// The wrapper takes exactly the arguments the body takes, so a connection passes the body as
// many of the signal's arguments as it asks for.
template <class Body> auto Guarded(Body body) {
    return [body = std::move(body)](
        auto &&...args) requires std::is_invocable_v<const Body &, decltype(args)...> {
        try {
            body(std::forward<decltype(args)>(args)...);
        } catch (...) {
            ShowException(std::current_exception());
        }
    };
}
