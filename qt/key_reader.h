#pragma once

#include "form/window_input.h"

#include <QtGlobal>

#include <optional>

class QKeyEvent;

// The Qt window's key events in the form's words (form/window_input.h): the key's place from
// its X key code (QKeyEvent::nativeScanCode() on xcb; none elsewhere, offscreen), its
// modifiers, Caps Lock from the X state, and whether a press repeats a held key.
// X repeats a held key as a release and a press with one time stamp. Qt marks such a pair as
// a repeat only when it finds the press already queued behind the release, so a press at the
// time of the same key's release is a repeat too; the release of a marked pair is no event.
// Example: a press of X key code 47 (`;`) with Shift -> {Semicolon, Down, {.shift = true}}.
class KeyReader {
public:
    std::optional<KeyEvent> Read(const QKeyEvent &key);

private:
    quint32 releasedCode_ = 0;
    quint64 releasedAt_ = 0;
};
