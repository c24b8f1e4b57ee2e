#include "keyboard/keystrokes.h"

namespace {

using P = KeyPosition;

constexpr std::u16string_view kTonosSign = u"\u0384";
constexpr std::size_t kTonosSignKey = 24;

} // namespace

GreekLetter GreekLetterAt(KeyPosition position) {
    switch (position) {
    case P::W:
        return {u'ς', u'Σ'};
    case P::E:
        return {u'ε', u'Ε'};
    case P::R:
        return {u'ρ', u'Ρ'};
    case P::T:
        return {u'τ', u'Τ'};
    case P::Y:
        return {u'υ', u'Υ'};
    case P::U:
        return {u'θ', u'Θ'};
    case P::I:
        return {u'ι', u'Ι'};
    case P::O:
        return {u'ο', u'Ο'};
    case P::P:
        return {u'π', u'Π'};
    case P::A:
        return {u'α', u'Α'};
    case P::S:
        return {u'σ', u'Σ'};
    case P::D:
        return {u'δ', u'Δ'};
    case P::F:
        return {u'φ', u'Φ'};
    case P::G:
        return {u'γ', u'Γ'};
    case P::H:
        return {u'η', u'Η'};
    case P::J:
        return {u'ξ', u'Ξ'};
    case P::K:
        return {u'κ', u'Κ'};
    case P::L:
        return {u'λ', u'Λ'};
    case P::Z:
        return {u'ζ', u'Ζ'};
    case P::X:
        return {u'χ', u'Χ'};
    case P::C:
        return {u'ψ', u'Ψ'};
    case P::V:
        return {u'ω', u'Ω'};
    case P::B:
        return {u'β', u'Β'};
    case P::N:
        return {u'ν', u'Ν'};
    case P::M:
        return {u'μ', u'Μ'};
    default:
        return {};
    }
}

Keystroke KeystrokeReader::KeyDown(KeyPosition position, bool shift, bool capsLock, bool shiftOn,
                                   bool tonosOn) {
    const bool waited = waiting_;
    waiting_ = false;
    switch (position) {
    case P::None:
        // Not a keystroke of typing's: the wait goes on.
        waiting_ = waited;
        return {};
    case P::Semicolon:
        if (shift) return {};
        if (waited) return {kTonosSignKey, true, kTonosSign};
        waiting_ = true;
        return {TonosKey, false, {}};
    case P::Space:
        if (waited) return {kTonosSignKey, true, kTonosSign};
        return {SpaceKey, true, {}};
    case P::Backspace:
        if (waited) return {};
        return {BackspaceKey, true, {}};
    default:
        break;
    }
    const GreekLetter letter = GreekLetterAt(position);
    if (letter.lower == 0) return {};
    const bool upper = (shiftOn != shift) != capsLock;
    const std::u16string_view plain = KeyRowFor(upper, false);
    const std::size_t key = plain.find(upper ? letter.upper : letter.lower);
    const std::u16string_view row = KeyRowFor(upper, tonosOn || waited);
    return {key, true, row.substr(key, 1)};
}
