#pragma once

#include "form/guard.h"
#include "qt/exception_display.h"

#include <exception>
#include <type_traits>
#include <utility>

// Qt cannot unwind exceptions through its signal and event code: every body that Qt calls is
// wrapped in this, which runs it inside the form's one guard with the Qt window's display.
// The wrapper takes exactly the arguments the body takes, so a connection passes the body as
// many of the signal's arguments as it asks for.
template <class Body> auto Guarded(Body body) {
    return [body = std::move(body)](
        auto &&...args) requires std::is_invocable_v<const Body &, decltype(args)...> {
        Guard(ShowException, [&] { body(std::forward<decltype(args)>(args)...); });
    };
}
