/*
 * Checks the on-screen Greek keyboard and the mapping from the computer's own keys. In the first
 * half two toggles, shift and tonos, choose one of four caption rows, KeyCaptionAt cuts a key's
 * caption out of that row, and PressKey applies the click to a KeyboardState and returns a row
 * only when the display has to change. The second half looks up one physical key under three
 * platform names and expects the same KeyPosition from each. The last test joins the halves: the
 * letter at a physical position must also stand in the on-screen rows.
 */
#include "exceptions/exceptions.h"
#include "keyboard/key_positions.h"
#include "keyboard/key_rows.h"
#include "keyboard/keyboard_state.h"
#include "keyboard/keystrokes.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

// What each letter key shows, written out as code points: plain lower, lower with tonos,
// upper with tonos, plain upper.
struct LetterKeyRow {
    // Doubles as the offset into the caption rows and as the key number given to PressKey, so the
    // rows and the key numbering have to stay in step.
    std::size_t index;
    // Position i belongs to entry i of kToggles; reordering one without the other makes the test
    // compare letters from the wrong row.
    std::array<char16_t, 4> captions;
};

// GoogleTest finds this overload through the argument's namespace and prints the key number in
// failures instead of the raw bytes of the struct.
void PrintTo(const LetterKeyRow &row, std::ostream *out) {
    *out << "key " << row.index;
}

// Keys without an accented form repeat the plain letter in the tonos columns. From key 18 on the
// lower and upper captions are not case pairs, because final sigma takes a place in the lower rows
// only: key 18 shows U+03C2 below and U+03A4 above, key 19 U+03C4 and U+03A5. The upper rows end
// one letter earlier, so key 24 carries the tonos sign U+0384 there.
const LetterKeyRow kLetterKeys[] = {
    {0, {0x03B1, 0x03AC, 0x0386, 0x0391}},  {1, {0x03B2, 0x03B2, 0x0392, 0x0392}},
    {2, {0x03B3, 0x03B3, 0x0393, 0x0393}},  {3, {0x03B4, 0x03B4, 0x0394, 0x0394}},
    {4, {0x03B5, 0x03AD, 0x0388, 0x0395}},  {5, {0x03B6, 0x03B6, 0x0396, 0x0396}},
    {6, {0x03B7, 0x03AE, 0x0389, 0x0397}},  {7, {0x03B8, 0x03B8, 0x0398, 0x0398}},
    {8, {0x03B9, 0x03AF, 0x038A, 0x0399}},  {9, {0x03BA, 0x03BA, 0x039A, 0x039A}},
    {10, {0x03BB, 0x03BB, 0x039B, 0x039B}}, {11, {0x03BC, 0x03BC, 0x039C, 0x039C}},
    {12, {0x03BD, 0x03BD, 0x039D, 0x039D}}, {13, {0x03BE, 0x03BE, 0x039E, 0x039E}},
    {14, {0x03BF, 0x03CC, 0x038C, 0x039F}}, {15, {0x03C0, 0x03C0, 0x03A0, 0x03A0}},
    {16, {0x03C1, 0x03C1, 0x03A1, 0x03A1}}, {17, {0x03C3, 0x03C3, 0x03A3, 0x03A3}},
    {18, {0x03C2, 0x03C2, 0x03A4, 0x03A4}}, {19, {0x03C4, 0x03C4, 0x038E, 0x03A5}},
    {20, {0x03C5, 0x03CD, 0x03A6, 0x03A6}}, {21, {0x03C6, 0x03C6, 0x03A7, 0x03A7}},
    {22, {0x03C7, 0x03C7, 0x03A8, 0x03A8}}, {23, {0x03C8, 0x03C8, 0x038F, 0x03A9}},
    {24, {0x03C9, 0x03CE, 0x0384, 0x0384}},
};

// The toggles in the order of the captions above.
struct Toggles {
    // The field order shift, then tonos matches the arguments of KeyRowFor and the structured
    // binding in the test, which goes by position and not by name.
    bool shiftOn;
    bool tonosOn;
};
// The order is not that of a binary count: the third entry has both toggles on and the fourth
// shift alone, as the captions put upper with tonos before plain upper.
constexpr std::array<Toggles, 4> kToggles = {
    {{false, false}, {false, true}, {true, true}, {true, false}}};

class LetterKeyTable : public testing::TestWithParam<LetterKeyRow> {};

// For every toggle state: the row shown holds the expected letter at the key's place, and
// clicking the key with that caption types exactly that letter and leaves the toggles alone.
TEST_P(LetterKeyTable, ShowsAndTypesItsLetterInEveryRow) {
    const LetterKeyRow &key = GetParam();
    for (std::size_t rowIndex = 0; rowIndex < kToggles.size(); ++rowIndex) {
        const auto [shiftOn, tonosOn] = kToggles[rowIndex];
        const std::u16string expected(1, key.captions[rowIndex]);
        // Adds the toggle state to any failure inside this pass of the loop; the parameter name
        // alone tells only the key.
        SCOPED_TRACE(testing::Message() << "shift " << shiftOn << ", tonos " << tonosOn);

        // The caption passed to PressKey below is the one read from the row, not the expected
        // letter, so the test follows the path from display to click.
        const std::u16string caption = KeyCaptionAt(KeyRowFor(shiftOn, tonosOn), key.index);
        EXPECT_EQ(caption, expected);

        // The text starts with "x" to tell appending from replacing: key 0 with both toggles off
        // has to leave "xα", not "α".
        KeyboardState state{.TypedText = u"x", .ShiftOn = shiftOn, .TonosOn = tonosOn};
        // An empty optional means the row on display stays, since a letter changes neither toggle.
        EXPECT_EQ(state.PressKey(key.index, caption), std::nullopt);
        EXPECT_EQ(state.TypedText, u"x" + expected);
        EXPECT_EQ(state.ShiftOn, shiftOn);
        EXPECT_EQ(state.TonosOn, tonosOn);
    }
}

// GoogleTest requires unique parameter names made of letters, digits and underscores, so the name
// comes from the index (Key0 to Key24) and not from the Greek caption.
INSTANTIATE_TEST_SUITE_P(Keys, LetterKeyTable, testing::ValuesIn(kLetterKeys),
                         [](const auto &info) { return "Key" + std::to_string(info.param.index); });

TEST(KeyRows, HoldExactlyOneCodeUnitPerLetterKey) {
    // The size counts UTF-16 units, and KeyCaptionAt reads by unit. A shorter row would leave the
    // last keys without a caption, and a letter stored as two units would shift the keys after it.
    for (const std::u16string_view row :
         {KeyRowLower, KeyRowLowerTonos, KeyRowUpperTonos, KeyRowUpper})
        EXPECT_EQ(row.size(), LetterKeyCount);
}

// The two mixed cases tell the arguments apart: if shift and tonos were swapped, the first and
// last lines would still pass.
TEST(KeyRowFor, ChoosesTheRowForBothToggles) {
    EXPECT_EQ(KeyRowFor(false, false), KeyRowLower);
    EXPECT_EQ(KeyRowFor(false, true), KeyRowLowerTonos);
    EXPECT_EQ(KeyRowFor(true, false), KeyRowUpper);
    EXPECT_EQ(KeyRowFor(true, true), KeyRowUpperTonos);
}

// One click, given as the key's number and the caption it shows at that moment. For a letter key
// it is the caption that gets typed, which lets a row below type an emoji through key 1.
struct Press {
    std::size_t index;
    std::u16string caption;
};

struct PressRow {
    const char *name;
    // Applied in order to a single state, so a later press sees the toggles and the text left by
    // the earlier ones.
    std::vector<Press> presses;
    std::u16string typed;
    bool shiftOn;
    bool tonosOn;
    // What the last press returns.
    std::optional<std::u16string_view> row;
};

void PrintTo(const PressRow &row, std::ostream *out) {
    *out << row.name;
}

// Shift, tonos, space and backspace act by their index, and their captions never reach the text:
// space shows "_" but types a blank. The toggles latch, so shift, tonos, "Ύ", "Ά", space gives "ΎΆ
// " with both still on. The expected row there is empty because the last press was a space,
// although the first two presses did return rows.
const PressRow kPressRows[] = {
    {"SpaceTypesABlankNotItsCaption", {{SpaceKey, u"_"}}, u" ", false, false, std::nullopt},
    {"ShiftShowsUpperRow", {{ShiftKey, u"\u21F3"}}, u"", true, false, KeyRowUpper},
    {"TonosShowsLowerTonosRow", {{TonosKey, u"Tonos"}}, u"", false, true, KeyRowLowerTonos},
    {"ShiftThenTonos",
     {{ShiftKey, u"\u21F3"}, {TonosKey, u"Tonos"}},
     u"",
     true,
     true,
     KeyRowUpperTonos},
    {"TonosThenShift",
     {{TonosKey, u"Tonos"}, {ShiftKey, u"\u21F3"}},
     u"",
     true,
     true,
     KeyRowUpperTonos},
    {"SecondShiftRestoresRow",
     {{TonosKey, u"Tonos"}, {ShiftKey, u"\u21F3"}, {ShiftKey, u"\u21F3"}},
     u"",
     false,
     true,
     KeyRowLowerTonos},
    {"SecondTonosRestoresRow",
     {{ShiftKey, u"\u21F3"}, {TonosKey, u"Tonos"}, {TonosKey, u"Tonos"}},
     u"",
     true,
     false,
     KeyRowUpper},
    {"TypingDoesNotReleaseToggles",
     {{ShiftKey, u"\u21F3"}, {TonosKey, u"Tonos"}, {19, u"Ύ"}, {0, u"Ά"}, {SpaceKey, u"_"}},
     u"ΎΆ ",
     true,
     true,
     std::nullopt},
    {"BackspaceRemovesLastUnit",
     {{0, u"α"}, {1, u"β"}, {BackspaceKey, u"\u2190"}},
     u"α",
     false,
     false,
     std::nullopt},
    {"BackspaceOnEmptyStaysEmpty", {{BackspaceKey, u"\u2190"}}, u"", false, false, std::nullopt},
    {"BackspaceKeepsToggles",
     {{ShiftKey, u"\u21F3"}, {0, u"Α"}, {BackspaceKey, u"\u2190"}},
     u"",
     true,
     false,
     std::nullopt},
    // Texts are handled unit by unit: the first click leaves the high surrogate behind.
    {"AstralCharacterTakesTwoBackspaces",
     {{0, u"α"}, {1, u"\U0001F600"}, {BackspaceKey, u"\u2190"}},
     u"α\xD83D"s,
     false,
     false,
     std::nullopt},
    {"SecondBackspaceRemovesTheHighSurrogate",
     {{0, u"α"}, {1, u"\U0001F600"}, {BackspaceKey, u"\u2190"}, {BackspaceKey, u"\u2190"}},
     u"α",
     false,
     false,
     std::nullopt},
};

class PressKeyTable : public testing::TestWithParam<PressRow> {};

TEST_P(PressKeyTable, ChangesStateAndReturnsRowToShow) {
    const PressRow &row = GetParam();
    // A default state stands for a fresh keyboard: the row that only presses backspace expects
    // empty text and both toggles off.
    KeyboardState state;
    // Overwritten by each press, so rows returned along the way are not compared, only the last
    // one.
    std::optional<std::u16string_view> shown;
    for (const Press &press : row.presses)
        shown = state.PressKey(press.index, press.caption);
    EXPECT_EQ(state.TypedText, row.typed);
    EXPECT_EQ(state.ShiftOn, row.shiftOn);
    EXPECT_EQ(state.TonosOn, row.tonosOn);
    // An empty optional equals only another empty one, and two views compare by their characters,
    // not by address.
    EXPECT_EQ(shown, row.row);
}

INSTANTIATE_TEST_SUITE_P(Rules, PressKeyTable, testing::ValuesIn(kPressRows),
                         [](const auto &info) { return std::string(info.param.name); });

// There is no key 29: the click is refused and the state stays as it was.
TEST(PressKey, IndexPastTheLastKeyThrowsAndChangesNothing) {
    // Starts from values that differ from a default state, so a reset on error would show as well
    // as a partial change.
    KeyboardState state{.TypedText = u"α", .ShiftOn = true, .TonosOn = false};
    try {
        // KeyCount is the first index past the end. The caption "β" is not in the text yet, so
        // typing it before the range check would be noticed below.
        state.PressKey(KeyCount, u"β");
        // Reached only if nothing was thrown; FAIL returns from the test, so the state checks
        // below are then skipped.
        FAIL() << "no exception";
    } catch (const ERangeError &error) {
        EXPECT_EQ(error.Message(), u"Range check error");
    }
    EXPECT_EQ(state.TypedText, u"α");
    EXPECT_TRUE(state.ShiftOn);
    EXPECT_FALSE(state.TonosOn);
}

TEST(KeyCaptionAt, ReadsOneUnitWithinTheRow) {
    EXPECT_EQ(KeyCaptionAt(u"αβγ", 0), u"α");
    EXPECT_EQ(KeyCaptionAt(u"αβγ", 2), u"γ");
    // The position counts code units, so position 1 of an emoji gives its low surrogate alone
    // instead of the whole character.
    EXPECT_EQ(KeyCaptionAt(u"\U0001F600", 1), u"\xDE00"s);
}

TEST(KeyCaptionAt, PositionPastTheEndIsARangeError) {
    // A position equal to the length is the smallest invalid one; for the empty row that is
    // already position 0.
    for (const std::u16string_view row : {u""sv, u"αβγ"sv}) {
        try {
            KeyCaptionAt(row, row.size());
            // Unlike FAIL this does not leave the test, so the second row is tried even if the
            // first did not throw.
            ADD_FAILURE() << "no exception for length " << row.size();
        } catch (const ERangeError &error) {
            EXPECT_EQ(error.Message(), u"Range check error");
        }
    }
}

} // namespace

// ---- The computer's keys, by their place on a US keyboard ------------------------------

namespace {

// One key as each platform names it: the X key code (evdev + 8), the set-1 scan code of
// WM_KEYDOWN with its extended bit, and KeyboardEvent.code.
struct NativeKey {
    KeyPosition position;
    unsigned xKeyCode;
    // For keys that are not extended, the table's X code is the scan code plus 8: Q has 0x10,
    // which is 16, and 24. Extended keys break this pattern, as ArrowLeft with 0x4B and 113 shows,
    // so they need entries of their own.
    unsigned scanCode;
    // Separates keys that share a scan code. 0x35 is Slash without the bit, which is swallowed,
    // and NumpadDivide with it, which is left to the toolkit.
    bool extended;
    // Also serves as the test's name, so it has to be unique in the table and free of punctuation.
    std::string_view code;
};

void PrintTo(const NativeKey &key, std::ostream *out) {
    *out << key.code;
}

using P = KeyPosition;

// Unmatched and None are different answers and must not be merged: the first takes the key press
// without typing, the second lets it through.
const NativeKey kNativeKeys[] = {
    {P::Q, 24, 0x10, false, "KeyQ"},
    {P::W, 25, 0x11, false, "KeyW"},
    {P::E, 26, 0x12, false, "KeyE"},
    {P::R, 27, 0x13, false, "KeyR"},
    {P::T, 28, 0x14, false, "KeyT"},
    {P::Y, 29, 0x15, false, "KeyY"},
    {P::U, 30, 0x16, false, "KeyU"},
    {P::I, 31, 0x17, false, "KeyI"},
    {P::O, 32, 0x18, false, "KeyO"},
    {P::P, 33, 0x19, false, "KeyP"},
    {P::A, 38, 0x1E, false, "KeyA"},
    {P::S, 39, 0x1F, false, "KeyS"},
    {P::D, 40, 0x20, false, "KeyD"},
    {P::F, 41, 0x21, false, "KeyF"},
    {P::G, 42, 0x22, false, "KeyG"},
    {P::H, 43, 0x23, false, "KeyH"},
    {P::J, 44, 0x24, false, "KeyJ"},
    {P::K, 45, 0x25, false, "KeyK"},
    {P::L, 46, 0x26, false, "KeyL"},
    {P::Semicolon, 47, 0x27, false, "Semicolon"},
    {P::Z, 52, 0x2C, false, "KeyZ"},
    {P::X, 53, 0x2D, false, "KeyX"},
    {P::C, 54, 0x2E, false, "KeyC"},
    {P::V, 55, 0x2F, false, "KeyV"},
    {P::B, 56, 0x30, false, "KeyB"},
    {P::N, 57, 0x31, false, "KeyN"},
    {P::M, 58, 0x32, false, "KeyM"},
    {P::Space, 65, 0x39, false, "Space"},
    {P::Backspace, 22, 0x0E, false, "Backspace"},
    {P::Escape, 9, 0x01, false, "Escape"},
    // Typed nothing and swallowed: digits, punctuation, Enter, the ISO key left of Z.
    {P::Unmatched, 10, 0x02, false, "Digit1"},
    {P::Unmatched, 19, 0x0B, false, "Digit0"},
    {P::Unmatched, 21, 0x0D, false, "Equal"},
    {P::Unmatched, 49, 0x29, false, "Backquote"},
    {P::Unmatched, 34, 0x1A, false, "BracketLeft"},
    {P::Unmatched, 48, 0x28, false, "Quote"},
    {P::Unmatched, 51, 0x2B, false, "Backslash"},
    {P::Unmatched, 61, 0x35, false, "Slash"},
    {P::Unmatched, 36, 0x1C, false, "Enter"},
    {P::Unmatched, 104, 0x1C, true, "NumpadEnter"},
    {P::Unmatched, 94, 0x56, false, "IntlBackslash"},
    // Left to the toolkit: modifiers, Tab, arrows, editing keys, F-keys, the keypad.
    {P::None, 50, 0x2A, false, "ShiftLeft"},
    {P::None, 37, 0x1D, false, "ControlLeft"},
    {P::None, 105, 0x1D, true, "ControlRight"},
    {P::None, 64, 0x38, false, "AltLeft"},
    {P::None, 108, 0x38, true, "AltRight"},
    {P::None, 66, 0x3A, false, "CapsLock"},
    {P::None, 23, 0x0F, false, "Tab"},
    {P::None, 113, 0x4B, true, "ArrowLeft"},
    {P::None, 110, 0x47, true, "Home"},
    {P::None, 115, 0x4F, true, "End"},
    {P::None, 67, 0x3B, false, "F1"},
    {P::None, 106, 0x35, true, "NumpadDivide"},
    {P::None, 87, 0x4F, false, "Numpad1"},
    {P::None, 133, 0x5B, true, "MetaLeft"},
};

class NativeKeyTable : public testing::TestWithParam<NativeKey> {};

// The three lookups are checked against one expected position, so a key added for one platform but
// missing on another fails under its own name.
TEST_P(NativeKeyTable, EachPlatformNamesTheSamePlace) {
    const NativeKey &key = GetParam();
    EXPECT_EQ(PositionOfXKeyCode(key.xKeyCode), key.position);
    EXPECT_EQ(PositionOfScanCode(key.scanCode, key.extended), key.position);
    EXPECT_EQ(PositionOfKeyCode(key.code), key.position);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, NativeKeyTable, testing::ValuesIn(kNativeKeys),
                         [](const auto &info) { return std::string(info.param.code); });

TEST(Keyboard, CodesOutsideTheTablesAreNone) {
    // The large values lie past any table indexed by a byte; they have to give None instead of
    // reading beyond it.
    for (const unsigned code : {0u, 7u, 8u, 255u, 256u, 100000u})
        EXPECT_EQ(PositionOfXKeyCode(code), P::None) << code;
    // 0xE01D carries the extended prefix inside the number, while the lookup takes it as a
    // separate flag, so the combined form is no known code.
    for (const unsigned code : {0x00u, 0x59u, 0xFFu, 0xE01Du})
        EXPECT_EQ(PositionOfScanCode(code, false), P::None) << code;
    // Names have to match whole and in exact case: a trailing space, a lower-case "k" or the bare
    // prefix "Key" finds nothing.
    for (const std::string_view code : {"", "keya", "KeyA ", "Unidentified", "Key"})
        EXPECT_EQ(PositionOfKeyCode(code), P::None) << code;
}

// Every letter of the Greek layout is a caption of the on-screen keys in its case.
TEST(Keyboard, GreekLettersAreOnTheKeys) {
    int letters = 0;
    // Walks the enumerators by value from 0 to Unmatched; one added after Unmatched would not be
    // visited.
    for (int value = 0; value <= static_cast<int>(P::Unmatched); ++value) {
        const auto position = static_cast<KeyPosition>(value);
        const GreekLetter letter = GreekLetterAt(position);
        // A zero lower letter marks a position without a Greek letter, such as Q.
        if (letter.lower == 0) continue;
        ++letters;
        EXPECT_NE(KeyRowLower.find(letter.lower), std::u16string_view::npos)
            << KeyPositionName(position);
        EXPECT_NE(KeyRowUpper.find(letter.upper), std::u16string_view::npos)
            << KeyPositionName(position);
    }
    // The loop skips positions without a letter, so a letter lost from the layout would go
    // unnoticed but for this count.
    EXPECT_EQ(letters, 25);
    EXPECT_EQ(GreekLetterAt(P::Q).lower, 0);
}

} // namespace
