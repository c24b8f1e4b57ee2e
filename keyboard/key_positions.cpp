#include "keyboard/key_positions.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

using P = KeyPosition;

// The positions by set-1 scan code, 0x00 to 0x58; on Linux the evdev key code is the same
// number for each of these keys, and the X key code that number plus 8.
constexpr std::array<KeyPosition, 0x59> kByScanCode = [] {
    std::array<KeyPosition, 0x59> table{};
    const std::pair<unsigned, KeyPosition> keys[] = {
        {0x01, P::Escape}, {0x0E, P::Backspace}, {0x10, P::Q}, {0x11, P::W}, {0x12, P::E},
        {0x13, P::R},      {0x14, P::T},         {0x15, P::Y}, {0x16, P::U}, {0x17, P::I},
        {0x18, P::O},      {0x19, P::P},         {0x1E, P::A}, {0x1F, P::S}, {0x20, P::D},
        {0x21, P::F},      {0x22, P::G},         {0x23, P::H}, {0x24, P::J}, {0x25, P::K},
        {0x26, P::L},      {0x27, P::Semicolon}, {0x2C, P::Z}, {0x2D, P::X}, {0x2E, P::C},
        {0x2F, P::V},      {0x30, P::B},         {0x31, P::N}, {0x32, P::M}, {0x39, P::Space},
    };
    for (const auto &[code, position] : keys)
        table[code] = position;
    // The digit row with - and =, [ ] Enter, ' `, \, , . /, and the key left of Z on ISO
    // keyboards.
    for (unsigned code = 0x02; code <= 0x0D; ++code)
        table[code] = P::Unmatched;
    for (const unsigned code :
         {0x1Au, 0x1Bu, 0x1Cu, 0x28u, 0x29u, 0x2Bu, 0x33u, 0x34u, 0x35u, 0x56u})
        table[code] = P::Unmatched;
    return table;
}();

struct CodeName {
    std::string_view code;
    KeyPosition position;
};

constexpr CodeName kByCode[] = {
    {"KeyQ", P::Q},
    {"KeyW", P::W},
    {"KeyE", P::E},
    {"KeyR", P::R},
    {"KeyT", P::T},
    {"KeyY", P::Y},
    {"KeyU", P::U},
    {"KeyI", P::I},
    {"KeyO", P::O},
    {"KeyP", P::P},
    {"KeyA", P::A},
    {"KeyS", P::S},
    {"KeyD", P::D},
    {"KeyF", P::F},
    {"KeyG", P::G},
    {"KeyH", P::H},
    {"KeyJ", P::J},
    {"KeyK", P::K},
    {"KeyL", P::L},
    {"Semicolon", P::Semicolon},
    {"KeyZ", P::Z},
    {"KeyX", P::X},
    {"KeyC", P::C},
    {"KeyV", P::V},
    {"KeyB", P::B},
    {"KeyN", P::N},
    {"KeyM", P::M},
    {"Space", P::Space},
    {"Backspace", P::Backspace},
    {"Escape", P::Escape},
    {"Backquote", P::Unmatched},
    {"Digit1", P::Unmatched},
    {"Digit2", P::Unmatched},
    {"Digit3", P::Unmatched},
    {"Digit4", P::Unmatched},
    {"Digit5", P::Unmatched},
    {"Digit6", P::Unmatched},
    {"Digit7", P::Unmatched},
    {"Digit8", P::Unmatched},
    {"Digit9", P::Unmatched},
    {"Digit0", P::Unmatched},
    {"Minus", P::Unmatched},
    {"Equal", P::Unmatched},
    {"BracketLeft", P::Unmatched},
    {"BracketRight", P::Unmatched},
    {"Backslash", P::Unmatched},
    {"Quote", P::Unmatched},
    {"Comma", P::Unmatched},
    {"Period", P::Unmatched},
    {"Slash", P::Unmatched},
    {"Enter", P::Unmatched},
    {"NumpadEnter", P::Unmatched},
    {"IntlBackslash", P::Unmatched},
};

constexpr std::string_view kNames[] = {
    "None", "Q", "W", "E", "R", "T", "Y",     "U",         "I",      "O",         "P",
    "A",    "S", "D", "F", "G", "H", "J",     "K",         "L",      "Semicolon", "Z",
    "X",    "C", "V", "B", "N", "M", "Space", "Backspace", "Escape", "Unmatched",
};

} // namespace

KeyPosition PositionOfScanCode(unsigned scanCode, bool extended) {
    // Of the extended keys only the keypad's Enter is a key of typing's; the others are the
    // arrows, the editing block, the right-hand modifiers and the keypad's slash.
    if (extended) return scanCode == 0x1C ? P::Unmatched : P::None;
    return scanCode < kByScanCode.size() ? kByScanCode[scanCode] : P::None;
}

KeyPosition PositionOfXKeyCode(unsigned keyCode) {
    // The keypad's Enter, evdev 96.
    if (keyCode == 96 + 8) return P::Unmatched;
    return keyCode >= 8 ? PositionOfScanCode(keyCode - 8, false) : P::None;
}

KeyPosition PositionOfKeyCode(std::string_view code) {
    for (const CodeName &key : kByCode)
        if (key.code == code) return key.position;
    return P::None;
}

std::string_view KeyPositionName(KeyPosition position) {
    const auto index = static_cast<std::size_t>(position);
    return index < std::size(kNames) ? kNames[index] : "?";
}
