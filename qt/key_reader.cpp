/*
 * Turns one Qt key event into a place on the keyboard, the modifiers held and an action of down,
 * up or repeat, remembering the last release it reported to tell repeats from new presses.
 */
#include "qt/key_reader.h"

#include "keyboard/key_positions.h"

#include <QKeyEvent>

namespace {

// The X server's Caps Lock bit in a key event's state (QKeyEvent::nativeModifiers on xcb).
constexpr quint32 kXLockMask = 0x2;

} // namespace

std::optional<KeyEvent> KeyReader::Read(const QKeyEvent &key) {
    const KeyPosition position = PositionOfXKeyCode(key.nativeScanCode());
    const Qt::KeyboardModifiers held = key.modifiers();
    const Modifiers modifiers{.shift = (held & Qt::ShiftModifier) != 0,
                              .capsLock = (key.nativeModifiers() & kXLockMask) != 0,
                              .control = (held & Qt::ControlModifier) != 0,
                              .alt = (held & Qt::AltModifier) != 0,
                              .meta = (held & Qt::MetaModifier) != 0,
                              .altGr = (held & Qt::GroupSwitchModifier) != 0};
    if (key.type() == QEvent::KeyRelease) {
        if (key.isAutoRepeat()) return std::nullopt;
        releasedCode_ = key.nativeScanCode();
        releasedAt_ = key.timestamp();
        return KeyEvent(position, KeyAction::Up, modifiers);
    }
    // Zero is also what releasedAt_ starts with, so a press without a time stamp never counts as
    // paired. Example: code 47 released at 5000 and pressed at 5000 gives Repeat, pressed at 5001
    // gives Down.
    const bool pairedWithRelease = key.timestamp() != 0 && key.timestamp() == releasedAt_ &&
                                   key.nativeScanCode() == releasedCode_;
    const bool repeat = key.isAutoRepeat() || pairedWithRelease;
    return KeyEvent(position, repeat ? KeyAction::Repeat : KeyAction::Down, modifiers);
}
