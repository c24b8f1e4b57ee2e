/*
 * Turns a key's place, the modifiers and the toggles into the on-screen key to strike and the text
 * to enter. The reader's only state is the pending dead-key wait, which a call takes before it
 * decides, so keystrokes must arrive in the order they were typed. A letter goes from place to
 * Greek letter, to its index in a caption row, to the caption or composed letter. The returned
 * views point at constants, so they outlive the call.
 */
#include "keyboard/keystrokes.h"

namespace {

using P = KeyPosition;

constexpr std::u16string_view kTonosSign = u"\u0384";
// The sign's index in the upper rows. In the lower rows key 24 shows ω, so the sign has to travel
// with the keystroke as its caption.
constexpr std::size_t kTonosSignKey = 24;
constexpr std::u16string_view kDialytika = u"\u00A8";
constexpr std::u16string_view kDialytikaTonos = u"\u0385";

// ι υ Ι Υ with the dialytika, and the small ones with the tonos too; no other letter has it.
std::u16string_view WithDialytika(char16_t letter, bool tonos) {
    switch (letter) {
    case u'ι':
        return tonos ? u"\u0390" : u"\u03CA";
    case u'υ':
        return tonos ? u"\u03B0" : u"\u03CB";
    case u'Ι':
        return u"\u03AA";
    case u'Υ':
        return u"\u03AB";
    default:
        return {};
    }
}

using W = DeadKeyWait;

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

KeyPosition PlaceOfLetter(char16_t letter) {
    if (letter == kTonosSign.front()) return P::Semicolon;
    // The vowels with the tonos stand at the places of the plain ones.
    constexpr std::u16string_view withTonos = u"άέήίόύώΆΈΉΊΌΎΏ";
    constexpr std::u16string_view plain = u"αεηιουωΑΕΗΙΟΥΩ";
    // The two strings run in parallel: Ώ at index 13 becomes Ω at 13, which the loop then finds at
    // V.
    if (const std::size_t at = withTonos.find(letter); at != std::u16string_view::npos)
        letter = plain[at];
    // S before W, so that the capital Σ, which both type, is S's.
    for (const P place :
         {P::S, P::Q, P::W, P::E, P::R, P::T, P::Y, P::U, P::I, P::O, P::P, P::A, P::D,
          P::F, P::G, P::H, P::J, P::K, P::L, P::Z, P::X, P::C, P::V, P::B, P::N, P::M}) {
        const GreekLetter at = GreekLetterAt(place);
        // Q has no letter and yields zeros; without the test for 0, a zero unit would match it.
        if (at.lower != 0 && (at.lower == letter || at.upper == letter)) return place;
    }
    return P::None;
}

Keystroke KeystrokeReader::KeyDown(KeyPosition position, bool shift, bool capsLock, bool shiftOn,
                                   bool tonosOn) {
    const W waited = wait_;
    // Cleared up front, so a path that does not set it again ends the wait.
    wait_ = W::None;
    const bool tonosWaited = waited == W::Tonos || waited == W::TonosAndDialytika;
    const bool dialytikaWaited = waited == W::Dialytika || waited == W::TonosAndDialytika;
    switch (position) {
    case P::None:
        // Not a keystroke of typing's: the wait goes on.
        wait_ = waited;
        return {};
    case P::Semicolon: {
        // The dead key struck a second time types its sign; struck after the other, both wait.
        const W same = shift ? W::Dialytika : W::Tonos;
        const W other = shift ? W::Tonos : W::Dialytika;
        if (waited == W::TonosAndDialytika) return {};
        // The composed ¨ is entered through TypeComposed, so naming TonosKey here does not flip
        // its toggle.
        if (waited == same)
            return shift ? Keystroke{TonosKey, true, kDialytika, true}
                         : Keystroke{kTonosSignKey, true, kTonosSign};
        // From no wait, `;` gives Tonos; Shift+`;` next finds the other one waiting and gives
        // both.
        wait_ = waited == other ? W::TonosAndDialytika : same;
        // Not a press, because a click on TonosKey would flip the toggle.
        return {TonosKey, false, {}};
    }
    case P::Space:
        if (waited == W::Tonos) return {kTonosSignKey, true, kTonosSign};
        if (waited == W::Dialytika) return {SpaceKey, true, kDialytika, true};
        if (waited == W::TonosAndDialytika) return {SpaceKey, true, kDialytikaTonos, true};
        return {SpaceKey, true, {}};
    case P::Backspace:
        if (waited != W::None) return {};
        return {BackspaceKey, true, {}};
    default:
        break;
    }
    const GreekLetter letter = GreekLetterAt(position);
    if (letter.lower == 0) return {};
    // An odd number of the three gives capitals: Shift alone does, Shift with Caps Lock does not,
    // all three together do.
    const bool upper = (shiftOn != shift) != capsLock;
    const char16_t shown = upper ? letter.upper : letter.lower;
    // Searched in the plain row because the tonos rows lack the plain vowels: α would not be found
    // and substr would throw. The index holds for both rows of a case.
    const std::size_t key = KeyRowFor(upper, false).find(shown);
    if (dialytikaWaited) {
        const std::u16string_view composed = WithDialytika(shown, tonosOn || tonosWaited);
        if (!composed.empty()) return {key, true, composed, true};
        // Any other letter types plain, with the tonos of the toggle alone.
        return {key, true, KeyRowFor(upper, tonosOn).substr(key, 1)};
    }
    // Consonants are the same in both rows: `;` then A gives ά, `;` then T gives τ.
    const std::u16string_view row = KeyRowFor(upper, tonosOn || tonosWaited);
    return {key, true, row.substr(key, 1)};
}
