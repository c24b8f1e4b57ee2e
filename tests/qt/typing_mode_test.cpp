/*
 * Drives a whole QtWindow in its typing mode through synthetic mouse, key, input method and
 * accessibility events, then reads the result from the typing line, Out_Memo, the key panels and
 * the form's Keyboard state. A fresh window is built and switched to typing before each test or
 * data row, and destroyed after it, so no Shift, tonos or typed text carries over. A function
 * ending in `_data` fills the table that the test of the same name fetches by column name. Clicks
 * reach a panel found by its index, while keystrokes go to the typing line as X key codes.
 */
#include "convert/entities.h"
#include "exceptions/exceptions.h"
#include "form/form1.h"
#include "form/window_description.h"
#include "keyboard/key_rows.h"
#include "qt/application.h"
#include "qt/key_panel.h"
#include "qt/key_reader.h"
#include "qt/qt_window.h"
#include "qt/text_io.h"
#include "window_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// One colour in two roles: the face of a key at rest, and the caption of a key under the pointer.
QColor ButtonFace() {
    return KeyFaceColor();
}

// A key of the computer's keyboard on `widget`, known by its X key code as xcb reports it;
// `nativeModifiers` is the X state (0x2 Caps Lock). The key's symbol is left unknown: the
// window must go by the code, whatever the layout makes of it.
void SendKey(QWidget *widget, QEvent::Type type, quint32 xKeyCode,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint32 nativeModifiers = 0,
             bool autoRepeat = false) {
    // The X key code travels as the native scan code; the native virtual key stays 0 and the text
    // empty, so neither can give away the letter.
    QKeyEvent event(type, Qt::Key_unknown, modifiers, xKeyCode, 0, nativeModifiers, QString(),
                    autoRepeat);
    QApplication::sendEvent(widget, &event);
}

// A full keystroke. The release carries the same modifiers as the press, as when Shift or Ctrl is
// let go after the letter.
void Strike(QWidget *widget, quint32 xKeyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
            quint32 nativeModifiers = 0) {
    SendKey(widget, QEvent::KeyPress, xKeyCode, modifiers, nativeModifiers);
    SendKey(widget, QEvent::KeyRelease, xKeyCode, modifiers, nativeModifiers);
}

// Sends one event and nothing around it, so that a test can lay out an exact sequence. `held` is
// the set of buttons down after the event: it includes `button` on a press and is empty once the
// only button is released.
void SendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF position = QRectF(widget->rect()).center();
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TypingModeTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test, when QTEST_MAIN has already created the application
    // object.
    void initTestCase() { InitializeApplication(); }

    // Runs before each data row as well as before each plain test. If the window does not come up,
    // QVERIFY leaves here and the test body is not run, so the bodies can use `form` and its keys
    // without checking them.
    void init() {
        form = ShowNewForm();
        QVERIFY(form != nullptr);
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
    }

    void cleanup() { form.reset(); }

    // The handler checks its own button; called directly it must still build one keyboard.
    void selectingTypingShowsTheKeyboard_data() {
        QTest::addColumn<bool>("byHandler");
        QTest::newRow("mouse click") << false;
        QTest::newRow("handler called directly") << true;
    }
    void selectingTypingShowsTheKeyboard() {
        QFETCH(bool, byHandler);
        if (byHandler) {
            // The window that init() made is already in typing mode, so it would hide what the
            // handler does by itself. It is destroyed first and replaced by one in which no mode
            // has been clicked.
            form.reset();
            form = std::make_unique<QtWindow>();
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            form->Form().RadioButton2Click();
        }
        // In the row that calls the handler directly nothing else has checked the button, so this
        // holds only if the handler does it.
        QVERIFY(form->RadioButton2->isChecked());
        QVERIFY(form->GroupBox1->isHidden());
        QVERIFY(form->In_Memo->isHidden());
        QVERIFY(form->Type_Edit->isVisible());
        QVERIFY(form->Type_Edit->hasFocus());
        QCOMPARE(form->Type_Edit->cursorPosition(), 0);
        QCOMPARE(ReadText(form->Out_Memo), u""s);
        QVERIFY(!form->Form().DecodeMode);
        QVERIFY(!form->Form().PlaceholderCleared);
        // The width is compared with the window's frame included, not with the client area alone.
        QCOMPARE(form->frameGeometry().width(), TypingOuterWidth);
        // 25 letter keys, indices 0 to 24, and then Space 25, Shift 26, tonos 27 and Backspace 28.
        // A keyboard built twice would give 58.
        QCOMPARE(form->findChildren<KeyPanel *>().size(), 29);
    }

    void keysPlacedAndLabelled_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        const QString keyFace = ToQString(KeyFace.family);
        const QString symbols = QStringLiteral("DejaVu Sans");
        for (std::size_t index = 0; index < KeyCount; ++index) {
            const Place place = KeyPlaceOf(index);
            // The index is held to the last letter key so that the look-up stays inside the row.
            // Keys 25 to 28 all read position 24 here, and that caption is replaced just below.
            QString caption =
                ToQString(KeyCaptionAt(KeyRowLower, std::min(index, LetterKeyCount - 1)));
            QString family = keyFace;
            int pixelSize = KeyFace.pixelHeight;
            if (index == SpaceKey) caption = ToQString(SpaceCaption);
            if (index == TonosKey) caption = ToQString(TonosCaption);
            // The arrows of Shift and Backspace are expected in a font and size of their own; the
            // other 27 keys share KeyFace.
            if (index == ShiftKey || index == BackspaceKey) {
                caption = ToQString(index == ShiftKey ? ShiftCaption : BackspaceCaption);
                family = symbols;
                pixelSize = 16;
            }
            // A key without a spoken name of its own is expected to be named by its caption.
            const QString name =
                KeyAccessibleName(index).empty() ? caption : ToQString(KeyAccessibleName(index));
            // The index is cast because addRow formats in the manner of printf, and `%d` needs an
            // int, not a std::size_t.
            QTest::addRow("key %d", static_cast<int>(index))
                << static_cast<int>(index)
                << QRect(place.left, place.top, place.width, place.height) << caption << name
                << family << pixelSize;
        }
    }
    void keysPlacedAndLabelled() {
        QFETCH(int, index);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        KeyPanel *key = Key(index);
        QVERIFY(key != nullptr);
        QCOMPARE(key->parentWidget(), form.get());
        // The panel is found by its object name, so its Tag is checked separately: the two must
        // give the same index.
        QCOMPARE(key->Tag, static_cast<std::size_t>(index));
        QCOMPARE(key->geometry(), geometry);
        QCOMPARE(key->Caption(), caption);
        QVERIFY(key->isVisible());
        QCOMPARE(key->cursor().shape(), Qt::PointingHandCursor);
        // A key that took the focus on a click would draw it away from the typing line.
        QCOMPARE(key->focusPolicy(), Qt::NoFocus);
        // value(0) gives an empty string for an empty list, so a font without families fails the
        // comparison instead of reading out of range. Families listed after the first are not
        // compared.
        QCOMPARE(key->font().families().value(0), family);
        QCOMPARE(key->font().pixelSize(), pixelSize);
        QVERIFY(key->font().bold());
        QCOMPARE(key->Color(), ButtonFace());
        QCOMPARE(key->FontColor(), QColor(Qt::blue));

        QCOMPARE(key->accessibleName(), name);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(key);
        QVERIFY(accessible != nullptr);
        // A toggle key is a check box to assistive technology, checked while it is on.
        const bool toggle = KeyIsToggle(static_cast<std::size_t>(index));
        QCOMPARE(accessible->role(), toggle ? QAccessible::CheckBox : QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        // The key is out of reach of the Tab key, and assistive technology must be told the same.
        // No key starts checked, since Shift and tonos are both off in a new keyboard.
        QVERIFY(!accessible->state().focusable);
        QVERIFY(!accessible->state().checked);
    }

    // Every caption a key can show, the arrows included, is drawn from a real glyph and fits
    // on the face inside the bevel.
    void keyCaptionsAreDrawnWhole() {
        // Measures with the font that the key really carries, so the result depends on the fonts
        // installed where the test runs.
        for (int index = 0; index < static_cast<int>(KeyCount); ++index) {
            const KeyPanel *key = Key(index);
            const QFontMetrics metrics(key->font());
            QStringList captions{key->Caption()};
            // Only letter keys change their caption with Shift and tonos, so they are measured
            // with their letter from all four rows; the last four keys have just the one they
            // show.
            if (index < static_cast<int>(LetterKeyCount))
                for (const std::u16string_view row :
                     {KeyRowLower, KeyRowLowerTonos, KeyRowUpperTonos, KeyRowUpper})
                    captions.append(QChar(row[static_cast<std::size_t>(index)]));
            // One pixel comes off each side for the bevel, so a key 30 pixels wide leaves 28 for
            // its caption.
            const QRect face = key->rect().adjusted(1, 1, -1, -1);
            for (const QString &caption : captions) {
                const QString where = QStringLiteral("key %1: %2").arg(index).arg(caption);
                // One QChar is taken as a whole code point, so a caption must keep to characters
                // that fit in one UTF-16 unit.
                for (const QChar character : caption)
                    QVERIFY2(metrics.inFontUcs4(character.unicode()), qPrintable(where));
                QVERIFY2(metrics.horizontalAdvance(caption) <= face.width(), qPrintable(where));
                QVERIFY2(metrics.height() <= face.height(), qPrintable(where));
            }
        }
    }

    // `keys` are panel indices clicked in order, and the other columns give the state after the
    // last click. For 0, 1, 28 the line goes α, αβ, α, so the output ends as the reference to α
    // alone.
    void clicksTypeAndSwitchRows_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("shiftOn");
        QTest::addColumn<bool>("tonosOn");
        QTest::newRow("alpha beta backspace") << QList<int>{0, 1, 28} << "α"
                                              << "&#945;" << false << false;
        QTest::newRow("space types a blank") << QList<int>{0, 25, 1} << "α β"
                                             << "&#945; &#946;" << false << false;
        QTest::newRow("both sigmas") << QList<int>{17, 18} << "σς"
                                     << "&#963;&#962;" << false << false;
        QTest::newRow("key 19 plain") << QList<int>{19} << "τ"
                                      << "&#964;" << false << false;
        // The capitals have no final sigma, so from key 18 on the shifted row is one letter ahead
        // of the plain one: key 18 goes from ς to Τ and key 19 from τ to Υ. Key 24 is left without
        // a letter and holds the tonos sign.
        QTest::newRow("key 19 shifted") << QList<int>{26, 19} << "Υ"
                                        << "&#933;" << true << false;
        QTest::newRow("key 19 shifted with tonos") << QList<int>{26, 27, 19} << "Ύ"
                                                   << "&#910;" << true << true;
        QTest::newRow("tonos then shift") << QList<int>{27, 26} << ""
                                          << "" << true << true;
        // Shift and tonos are separate switches: 27 turns tonos on, 26 turns Shift on, and the
        // second 26 turns off Shift alone, so the keys show the lower row with tonos.
        QTest::newRow("second shift restores the row") << QList<int>{27, 26, 26} << ""
                                                       << "" << false << true;
        QTest::newRow("shift stays on while typing") << QList<int>{26, 0, 1, 25, 2} << "ΑΒ Γ"
                                                     << "&#913;&#914; &#915;" << true << false;
        QTest::newRow("key 24 shifted types the tonos sign") << QList<int>{26, 24} << "΄"
                                                             << "&#900;" << true << false;
    }
    // Compares the keyboard's own text, the typing line and the output one by one, since each
    // could fall behind the others after a click.
    void clicksTypeAndSwitchRows() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, typed);
        QFETCH(QString, output);
        QFETCH(bool, shiftOn);
        QFETCH(bool, tonosOn);
        for (const int index : keys)
            QTest::mouseClick(Key(index), Qt::LeftButton);

        QCOMPARE(ToQString(form->Form().Keyboard.TypedText), typed);
        QCOMPARE(form->Type_Edit->text(), typed);
        QCOMPARE(form->Type_Edit->cursorPosition(), typed.size());
        QVERIFY(!form->Type_Edit->hasSelectedText());
        QVERIFY(form->Type_Edit->hasFocus());
        QCOMPARE(ToQString(ReadText(form->Out_Memo)), output);
        QCOMPARE(form->Form().Keyboard.ShiftOn, shiftOn);
        QCOMPARE(form->Form().Keyboard.TonosOn, tonosOn);

        // The expected captions come from the same two flags that the keyboard was just checked
        // against, so keys left on an earlier row are caught.
        const QString row = ToQString(KeyRowFor(shiftOn, tonosOn));
        for (int index = 0; index < 25; ++index) {
            // mid() gives an empty string beyond the end of the row, so a row that is too short
            // shows up as a wrong caption. The accessible name has to change along with the
            // caption, or a screen reader would speak the old letter.
            QCOMPARE(Key(index)->Caption(), row.mid(index, 1));
            QCOMPARE(Key(index)->accessibleName(), row.mid(index, 1));
        }
        // The last four keys keep their captions in all rows, so a relabelling that ran past the
        // 25th key would fail here.
        QCOMPARE(Key(SpaceKey)->Caption(), ToQString(SpaceCaption));
        QCOMPARE(Key(ShiftKey)->Caption(), ToQString(ShiftCaption));
        QCOMPARE(Key(TonosKey)->Caption(), ToQString(TonosCaption));
        QCOMPARE(Key(BackspaceKey)->Caption(), ToQString(BackspaceCaption));
    }

    // The typing line is written only when its text changes, and only then is the output
    // renewed; every click still brings the focus back with the caret at the end.
    void clickRenewsOutputOnlyOnChange_data() {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("changes");
        QTest::newRow("letter") << QList<int>{} << 0 << 1;
        QTest::newRow("space") << QList<int>{0} << 25 << 1;
        QTest::newRow("backspace removing a letter") << QList<int>{0, 1} << 28 << 1;
        QTest::newRow("backspace on empty text") << QList<int>{} << 28 << 0;
        QTest::newRow("backspace after everything is erased") << QList<int>{0, 28} << 28 << 0;
        QTest::newRow("shift") << QList<int>{0} << 26 << 0;
        QTest::newRow("tonos") << QList<int>{0} << 27 << 0;
    }
    void clickRenewsOutputOnlyOnChange() {
        QFETCH(QList<int>, before);
        QFETCH(int, key);
        QFETCH(int, changes);
        for (const int index : before)
            QTest::mouseClick(Key(index), Qt::LeftButton);
        // Takes the focus away and selects the whole line, so that the checks at the end hold only
        // if the click under test brings back the focus and drops the selection. Without this they
        // could pass on what the earlier clicks left behind.
        form->Out_Memo->setFocus();
        form->Type_Edit->selectAll();
        const QString outputBefore = form->Out_Memo->toPlainText();
        // Both spies start after the preparing clicks and count just the one that follows.
        QSignalSpy typingLineChanges(form->Type_Edit, &QLineEdit::textChanged);
        QSignalSpy outputChanges(form->Out_Memo, &OutputView::textChanged);

        QTest::mouseClick(Key(key), Qt::LeftButton);

        // The two counts must agree: one write of the line renews the output once, and a click
        // that leaves the text alone touches neither.
        QCOMPARE(typingLineChanges.count(), changes);
        QCOMPARE(outputChanges.count(), changes);
        if (changes == 0) QCOMPARE(form->Out_Memo->toPlainText(), outputBefore);
        // Holds whether or not the output was renewed, so skipping a renewal may not leave
        // Out_Memo with an old text.
        QCOMPARE(ReadText(form->Out_Memo), EncodeEntities(form->Form().Keyboard.TypedText));
        QVERIFY(form->Type_Edit->hasFocus());
        QCOMPARE(form->Type_Edit->cursorPosition(), form->Type_Edit->text().size());
        QVERIFY(!form->Type_Edit->hasSelectedText());
    }

    // A real double-click arrives as press, release, double-click, release: the second press
    // turns the caption red again but completes no click.
    void doubleClickActsOnce_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shiftOn");
        QTest::newRow("letter types once") << 0 << "α" << false;
        QTest::newRow("shift toggles once") << 26 << "" << true;
    }
    // The events are sent one at a time because the order matters: press and release make the one
    // click, and the release after the double-click event must not make another.
    void doubleClickActsOnce() {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(bool, shiftOn);
        KeyPanel *target = Key(key);
        QSignalSpy presses(target, &KeyPanel::mousePressed);
        SendMouse(target, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        SendMouse(target, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        SendMouse(target, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
        SendMouse(target, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);

        // The double-click event counts as a press, which makes two. The caption is still red
        // after the last release.
        QCOMPARE(presses.count(), 2);
        QCOMPARE(target->FontColor(), QColor(Qt::red));
        QCOMPARE(form->Type_Edit->text(), typed);
        QCOMPARE(form->Form().Keyboard.ShiftOn, shiftOn);
    }

    void pressesThatTypeNothing_data() {
        // The points are in the coordinates of key 0, which also gets the release: (11, 11) is on
        // its face, (41, 11) is over key 1 and (11, 70) is below it.
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("releasedAt");
        QTest::newRow("right button") << Qt::RightButton << QPoint(11, 11);
        QTest::newRow("middle button") << Qt::MiddleButton << QPoint(11, 11);
        QTest::newRow("left released outside the window's keys")
            << Qt::LeftButton << QPoint(11, 70);
        QTest::newRow("left released over the next key") << Qt::LeftButton << QPoint(41, 11);
    }
    void pressesThatTypeNothing() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, releasedAt);
        KeyPanel *key = Key(0);
        QTest::mousePress(key, button, {}, QPoint(11, 11));
        QTest::mouseRelease(key, button, {}, releasedAt);

        // The press colours the key whichever button is used, and a release that completes no
        // click leaves the colour as it is. Key 1 stays blue even when the button is let go over
        // it.
        QCOMPARE(key->FontColor(), QColor(Qt::red));
        QCOMPARE(Key(1)->FontColor(), QColor(Qt::blue));
        QCOMPARE(form->Type_Edit->text(), QString());
        QCOMPARE(ReadText(form->Out_Memo), u""s);
        // The next complete click types as usual.
        QTest::mouseClick(key, Qt::LeftButton);
        QCOMPARE(form->Type_Edit->text(), QStringLiteral("α"));
    }

    void coloursFollowThePointer() {
        KeyPanel *key = Key(5);
        QTest::mouseMove(key);
        // Under the pointer the two resting colours change places: the face turns blue and the
        // caption takes the colour of the face.
        QCOMPARE(key->Color(), QColor(Qt::blue));
        QCOMPARE(key->FontColor(), ButtonFace());

        // A press changes only the caption; the face keeps the blue it has under the pointer.
        QTest::mousePress(key, Qt::LeftButton);
        QCOMPARE(key->Color(), QColor(Qt::blue));
        QCOMPARE(key->FontColor(), QColor(Qt::red));
        QTest::mouseRelease(key, Qt::LeftButton);
        QCOMPARE(form->Type_Edit->text(), QStringLiteral("ζ"));

        // The point must lie on the window but on no key, or the loop below would find that key in
        // the colours of a key under the pointer. Leaving the key also clears the red of the
        // press.
        QTest::mouseMove(form.get(), QPoint(form->width() / 2, 66));
        QCOMPARE(key->Color(), ButtonFace());
        QCOMPARE(key->FontColor(), QColor(Qt::blue));
        for (const KeyPanel *other : form->findChildren<KeyPanel *>()) {
            QCOMPARE(other->Color(), ButtonFace());
            QCOMPARE(other->FontColor(), QColor(Qt::blue));
        }
    }

    // The press action involves no mouse event, yet it must take the same way as a click and reach
    // the typing line: key 2 gives γ.
    void assistivePressTypesTheLetter() {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(Key(2));
        QVERIFY(accessible != nullptr && accessible->actionInterface() != nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(form->Type_Edit->text(), QStringLiteral("γ"));
    }

    void relabelKeys_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("rangeError");
        const QString upper = ToQString(KeyRowUpper);
        const QString lower = ToQString(KeyRowLower);
        QTest::newRow("upper row") << upper << upper << false;
        // 25 letters and three more make 28 units; only the first 25 have a key to go to.
        QTest::newRow("units after the 25th ignored") << upper + "xyz" << upper << false;
        // Keys before the missing position are relabelled, the rest keep their captions.
        QTest::newRow("short row") << upper.left(10) << upper.left(10) + lower.mid(10) << true;
        QTest::newRow("empty row") << QString() << lower << true;
    }
    // A fresh keyboard shows the lower row, so a caption that RelabelKeys did not reach is still
    // lower case.
    void relabelKeys() {
        QFETCH(QString, row);
        QFETCH(QString, shown);
        QFETCH(bool, rangeError);
        const std::u16string text = ToU16(row);
        if (rangeError) {
            // The macro proves the type of the exception but does not hand it over, so the call is
            // made again to read the message. The second call writes the same captions to the same
            // keys, so the checks below see what one call would leave.
            QVERIFY_THROWS_EXCEPTION(ERangeError, form->Form().RelabelKeys(text));
            try {
                form->Form().RelabelKeys(text);
            } catch (const ERangeError &error) {
                QCOMPARE(error.Message(), u"Range check error"s);
            }
        } else {
            form->Form().RelabelKeys(text);
        }
        // With the row of ten, keys 0 to 9 must show capitals and 10 to 24 their old letters: the
        // error stops the relabelling midway and nothing is rolled back.
        for (int index = 0; index < 25; ++index)
            QCOMPARE(Key(index)->Caption(), shown.mid(index, 1));
        QCOMPARE(Key(SpaceKey)->Caption(), ToQString(SpaceCaption));
        QCOMPARE(Key(ShiftKey)->Caption(), ToQString(ShiftCaption));
        QCOMPARE(Key(TonosKey)->Caption(), ToQString(TonosCaption));
        QCOMPARE(Key(BackspaceKey)->Caption(), ToQString(BackspaceCaption));
    }

    // The system's composition (an input method, the compose table's dead keys) asks the line
    // first whether it takes composed text; it must not, or the text would enter the line
    // past the keyboard and vanish at the next click on a key.
    // The typing line is editable to assistive technology, yet only the keyboard writes it:
    // no paste, cut, undo, delete, middle-click, drop or input method puts text in it or
    // takes text from it.
    void typingLineTakesNoTextFromTheSystem() {
        QVERIFY(form->Type_Edit->hasFocus());
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(form->Type_Edit, &query);
        QCOMPARE(query.value(Qt::ImEnabled), QVariant(false));
        QVERIFY(!form->Type_Edit->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(!form->Type_Edit->acceptDrops());
        QAccessibleInterface *line = QAccessible::queryAccessibleInterface(form->Type_Edit);
        QVERIFY(line != nullptr && line->state().editable && !line->state().readOnly);

        // Gives the line αβ through the keyboard, so that there is something to lose. With all of
        // it selected and other text on the clipboard, a paste would replace it and a cut or
        // delete would empty it.
        Strike(form->Type_Edit, 38);
        Strike(form->Type_Edit, 56);
        QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
        form->Type_Edit->selectAll();
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } edits[] = {{Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier},
                     {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier},
                     {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Backspace, Qt::ControlModifier},
                     {Qt::Key_K, Qt::ControlModifier}};
        // The native codes are 0 here, so the line sees only Qt's key symbols, the opposite of
        // what SendKey sends.
        for (const auto &edit : edits) {
            // Keys as a layout without Latin letters may send them: only their symbols.
            QKeyEvent key(QEvent::KeyPress, edit.key, edit.modifiers, 0, 0, 0, QString());
            QApplication::sendEvent(form->Type_Edit, &key);
        }
        // Commits text directly, as an input method might do without asking first; refusing the
        // query above is not enough by itself.
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("ά"));
        QApplication::sendEvent(form->Type_Edit, &composed);
        QTest::mouseClick(form->Type_Edit, Qt::MiddleButton);
        // Checked once after all the attempts: one that got through would show in the line, or in
        // the output made from it.
        QCOMPARE(form->Type_Edit->text(), QStringLiteral("αβ"));
        QCOMPARE(ReadText(form->Out_Memo), u"&#945;&#946;"s);
        // Moving and selecting still work, and copying.
        QTest::keyClick(form->Type_Edit, Qt::Key_Home);
        QCOMPARE(form->Type_Edit->cursorPosition(), 0);
        QTest::keyClick(form->Type_Edit, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(form->Type_Edit->selectedText(), QStringLiteral("α"));
    }

    // The line's description says how to type; a dead key's wait is told by a notification
    // shown while the line has the focus, and hidden when the letter comes. Each key's
    // description names its key of a US keyboard, and follows Shift.
    void waitsAndPlacesAreToldToScreenReaders() {
        QCOMPARE(form->Type_Edit->accessibleDescription(),
                 ToQString(AccessibleDescriptionOf(Control::Type_Edit)));
        Strike(form->Type_Edit, 47, Qt::ShiftModifier);
        // Looked up by object name, and only after a dead key has been struck, since it is the
        // wait that brings up the notification.
        auto *told = form->findChild<QWidget *>(QStringLiteral("Announcer"));
        QVERIFY(told != nullptr && told->isVisible());
        QCOMPARE(told->accessibleName(), ToQString(WaitAnnouncement(DeadKeyWait::Dialytika, true)));
        QAccessibleInterface *notification = QAccessible::queryAccessibleInterface(told);
        QCOMPARE(notification->role(), QAccessible::Notification);
        // Key code 31 is the place of ι, which joins the waiting dialytika to make the single
        // letter ϊ and so ends the wait.
        Strike(form->Type_Edit, 31);
        QCOMPARE(form->Type_Edit->text(), QStringLiteral("ϊ"));
        QVERIFY(!told->isVisible());
        // The same key without Shift waits for a tonos instead. This wait is ended by moving the
        // focus, not by a letter, and the notification must go then too.
        Strike(form->Type_Edit, 47);
        QCOMPARE(told->accessibleName(), ToQString(WaitAnnouncement(DeadKeyWait::Tonos, true)));
        form->Out_Memo->setFocus();
        QVERIFY(!told->isVisible());
        QCOMPARE(Key(23)->accessibleDescription(), ToQString(KeyAccessibleDescription(23, u"ψ")));
        QCOMPARE(Key(18)->accessibleDescription(), ToQString(KeyAccessibleDescription(18, u"ς")));
        // Shift changes the letter on key 18 from ς to Τ, so its description has to be written
        // anew along with the caption.
        QTest::mouseClick(Key(ShiftKey), Qt::LeftButton);
        QCOMPARE(Key(18)->accessibleDescription(), ToQString(KeyAccessibleDescription(18, u"Τ")));
        QAccessibleInterface *key = QAccessible::queryAccessibleInterface(Key(18));
        QCOMPARE(key->text(QAccessible::Description), Key(18)->accessibleDescription());
    }

    // Qt's key events in the form's words: the place from the X key code, Qt's modifiers
    // and the X state's Caps Lock, and a held key's repeats as Qt and X report them. Each row
    // is a run of events through one reader.
    void keyEventsAreTranslated() {
        // One key event as Qt would deliver it. The defaults stand for a plain event with no
        // modifier, no repeat mark and time 0, so a row spells out only what it is about.
        struct Event {
            QEvent::Type type;
            quint32 code;
            Qt::KeyboardModifiers modifiers = Qt::NoModifier;
            quint32 native = 0;
            bool autoRepeat = false;
            quint64 timestamp = 0;
        };
        using P = KeyPosition;
        const auto press = QEvent::KeyPress;
        const auto release = QEvent::KeyRelease;
        // Wraps the event in an optional because the reader may also answer with nothing.
        const auto down = [](P position, Modifiers held = {}) {
            return std::optional<KeyEvent>(KeyEvent(position, KeyAction::Down, held));
        };
        // `read` holds one answer for each event, in order. With a repeat that Qt marks, the
        // release gives nothing and the press becomes Repeat. With X's unmarked pair, the release
        // is still reported as Up, because the reader cannot yet know what follows; the press of
        // the same key at the same time, 600, is then read as Repeat. A different key at that time
        // is an ordinary Down.
        const struct {
            const char *name;
            std::vector<Event> events;
            std::vector<std::optional<KeyEvent>> read;
        } rows[] = {
            {"A by its X key code", {{press, 38}}, {down(P::A)}},
            {"semicolon", {{press, 47}}, {down(P::Semicolon)}},
            {"a modifier key is none",
             {{press, 37, Qt::ControlModifier}},
             {down(P::None, {.control = true})}},
            {"Shift", {{press, 28, Qt::ShiftModifier}}, {down(P::T, {.shift = true})}},
            {"Caps Lock from the X state",
             {{press, 38, Qt::NoModifier, 0x2}},
             {down(P::A, {.capsLock = true})}},
            {"Ctrl+Shift",
             {{press, 38, Qt::ControlModifier | Qt::ShiftModifier}},
             {down(P::A, {.shift = true, .control = true})}},
            {"Alt", {{press, 38, Qt::AltModifier}}, {down(P::A, {.alt = true})}},
            {"Meta", {{press, 38, Qt::MetaModifier}}, {down(P::A, {.meta = true})}},
            {"AltGr is the group switch",
             {{press, 53, Qt::GroupSwitchModifier}},
             {down(P::X, {.altGr = true})}},
            {"release", {{release, 38}}, {KeyEvent(P::A, KeyAction::Up)}},
            {"Qt's marked repeat",
             {{press, 47}, {release, 47, {}, 0, true}, {press, 47, {}, 0, true}},
             {down(P::Semicolon), std::nullopt, KeyEvent(P::Semicolon, KeyAction::Repeat)}},
            {"X's pair with one time stamp",
             {{press, 47, {}, 0, false, 100},
              {release, 47, {}, 0, false, 600},
              {press, 47, {}, 0, false, 600}},
             {down(P::Semicolon), KeyEvent(P::Semicolon, KeyAction::Up),
              KeyEvent(P::Semicolon, KeyAction::Repeat)}},
            {"another key at the release's time",
             {{release, 47, {}, 0, false, 600}, {press, 38, {}, 0, false, 600}},
             {KeyEvent(P::Semicolon, KeyAction::Up), down(P::A)}},
        };
        for (const auto &row : rows) {
            // The reader remembers the last release to recognise such a pair, so a new one is made
            // for each row; a shared one could take a row's first press for the repeat of the row
            // before.
            KeyReader reader;
            std::vector<std::optional<KeyEvent>> read;
            for (const Event &event : row.events) {
                QKeyEvent key(event.type, Qt::Key_unknown, event.modifiers, event.code, 0,
                              event.native, QString(), event.autoRepeat);
                // The time stamp is no argument of the constructor and has to be set before the
                // event is read.
                key.setTimestamp(event.timestamp);
                read.push_back(reader.Read(key));
            }
            // Comparing the whole vectors also checks the empty answers and their places; the
            // row's name tells which run failed.
            QVERIFY2(read == row.read, row.name);
        }
    }

    // From X key codes on the typing line to the line and Out_Memo: letters by their place,
    // Shift, Caps Lock, the `;` key's tonos held down as X repeats it, and Ctrl+Shift+A.
    void keystrokesTypeByTheirPlace() {
        // The codes follow three rows of the keyboard: nine letters from ς to π, nine from α to λ
        // and seven from ζ to μ, which makes 25.
        for (const quint32 code : {25u, 26u, 27u, 28u, 29u, 30u, 31u, 32u, 33u, 38u, 39u, 40u, 41u,
                                   42u, 43u, 44u, 45u, 46u, 52u, 53u, 54u, 55u, 56u, 57u, 58u})
            Strike(form->Type_Edit, code);
        Strike(form->Type_Edit, 28, Qt::ShiftModifier);
        // Caps Lock comes only in the native state, not among Qt's modifiers, and must still give
        // a capital: Α.
        Strike(form->Type_Edit, 38, Qt::NoModifier, 0x2);
        // Sets the time stamp, which SendKey leaves alone and which the reader needs to tell a
        // held key from one struck twice.
        const auto sendAt = [this](QEvent::Type type, quint32 code, quint64 timestamp) {
            QKeyEvent key(type, Qt::Key_unknown, Qt::NoModifier, code, 0, 0, QString());
            key.setTimestamp(timestamp);
            QApplication::sendEvent(form->Type_Edit, &key);
        };
        // A held tonos key as X reports it: the release and the press at 1500 are one repeat, and
        // 1530 is the real release. One tonos must be left waiting, so that the key struck next
        // gives έ.
        sendAt(QEvent::KeyPress, 47, 1000);
        sendAt(QEvent::KeyRelease, 47, 1500);
        sendAt(QEvent::KeyPress, 47, 1500);
        sendAt(QEvent::KeyRelease, 47, 1530);
        Strike(form->Type_Edit, 26);
        const QString typed = QStringLiteral("ςερτυθιοπασδφγηξκλζχψωβνμΤΑέ");
        QCOMPARE(form->Type_Edit->text(), typed);
        // 25 letters, then Τ, Α and έ, 28 in all, with the caret after the last one.
        QCOMPARE(form->Type_Edit->cursorPosition(), typed.size());
        QCOMPARE(ReadText(form->Out_Memo), EncodeEntities(ToU16(typed)));
        // Shift and Caps Lock on the computer's keyboard change what is typed but not the row
        // shown: key 0 still reads α.
        QCOMPARE(Key(0)->Caption(), QStringLiteral("α"));
        Strike(form->Type_Edit, 38, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form->Type_Edit->selectedText(), typed);
        QVERIFY(form->Type_Edit->hasFocus());
    }

    // The key a keystroke strikes shows the pressed colour while it is held; a held tonos key
    // repeats without a second tonos, and its wait shows on the tonos key until the focus
    // leaves the line.
    void keystrokesShowOnTheKeys() {
        SendKey(form->Type_Edit, QEvent::KeyPress, 38);
        QCOMPARE(Key(0)->FontColor(), QColor(Qt::red));
        // A marked repeat of the held key types a second α, and its release half must not take the
        // pressed colour away. Only the real release below does that.
        SendKey(form->Type_Edit, QEvent::KeyPress, 38, Qt::NoModifier, 0, true);
        SendKey(form->Type_Edit, QEvent::KeyRelease, 38, Qt::NoModifier, 0, true);
        QCOMPARE(Key(0)->FontColor(), QColor(Qt::red));
        SendKey(form->Type_Edit, QEvent::KeyRelease, 38);
        QCOMPARE(Key(0)->FontColor(), QColor(Qt::blue));
        QCOMPARE(form->Type_Edit->text(), QStringLiteral("αα"));
        SendKey(form->Type_Edit, QEvent::KeyPress, 47);
        SendKey(form->Type_Edit, QEvent::KeyPress, 47, Qt::NoModifier, 0, true);
        SendKey(form->Type_Edit, QEvent::KeyRelease, 47);
        QCOMPARE(form->Type_Edit->text(), QStringLiteral("αα"));
        // The key has been let go, so the red no longer means that it is held but that its tonos
        // waits for a letter. Assistive technology is told the same by the busy state.
        QCOMPARE(Key(TonosKey)->FontColor(), QColor(Qt::red));
        QVERIFY(Key(TonosKey)->IsWaiting());
        QAccessibleInterface *tonos = QAccessible::queryAccessibleInterface(Key(TonosKey));
        QVERIFY(tonos != nullptr && tonos->state().busy);
        // Leaving the line drops the wait for good: when the focus comes back, the next letter is
        // a plain α and not ά.
        form->Out_Memo->setFocus();
        QCOMPARE(Key(TonosKey)->FontColor(), QColor(Qt::blue));
        QVERIFY(!Key(TonosKey)->IsWaiting());
        form->Type_Edit->setFocus();
        Strike(form->Type_Edit, 38);
        QCOMPARE(form->Type_Edit->text(), QStringLiteral("ααα"));
    }

    // Ctrl+A and Ctrl+C go by their places too, in the typing line and in the output box, so
    // they copy under a layout without Latin letters.
    void ctrlAAndCCopyByPlace() {
        Strike(form->Type_Edit, 38);
        Strike(form->Type_Edit, 56);
        // Empties the clipboard, which outlives the window, so that text copied by an earlier test
        // cannot pass for a copy made here.
        QGuiApplication::clipboard()->clear();
        Strike(form->Type_Edit, 38, Qt::ControlModifier);
        QCOMPARE(form->Type_Edit->selectedText(), QStringLiteral("αβ"));
        Strike(form->Type_Edit, 54, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("αβ"));
        // Ctrl+C stands on the place of ψ, so the line must be unchanged: the shortcut copies and
        // types nothing.
        QCOMPARE(form->Type_Edit->text(), QStringLiteral("αβ"));
        form->Out_Memo->setFocus();
        // The output box has to know the places by itself, since the keys go to the widget with
        // the focus. It copies the references, not the letters they stand for.
        Strike(form->Out_Memo, 38, Qt::ControlModifier);
        Strike(form->Out_Memo, 54, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("&#945;&#946;"));
    }

    // The main window is a frame named by its title for assistive technology.
    void windowIsANamedFrame() {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form.get());
        QVERIFY(window != nullptr);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), ToQString(WindowCaption));
    }

    // Closing must free the keys at once, while the window object still exists, and not leave them
    // to its destructor.
    void closingFreesEveryKey() {
        // A QPointer turns null when its object is destroyed, so the keys can be checked after
        // close() without touching freed memory.
        QList<QPointer<KeyPanel>> keys;
        for (KeyPanel *key : form->findChildren<KeyPanel *>())
            keys.append(key);
        QCOMPARE(keys.size(), 29);
        QVERIFY(form->close());
        for (const QPointer<KeyPanel> &key : keys)
            QVERIFY(key.isNull());
        QVERIFY(form->findChildren<KeyPanel *>().isEmpty());
        // Only the keys go; the typing line and the output box stay as long as the window does.
        QVERIFY(form->Type_Edit != nullptr && form->Out_Memo != nullptr);
        // With no keys left, another call must find nothing to do, so FreeKeys may be called again
        // after a close.
        form->Form().FreeKeys();
        QVERIFY(form->findChildren<KeyPanel *>().isEmpty());
    }

private:
    // Finds a panel by its object name, "Key0" to "Key28", and gives null when there is none, as
    // before typing is chosen or after the window is closed. It is asked anew each time, so no
    // test holds on to a freed key.
    KeyPanel *Key(int index) const {
        return form->findChild<KeyPanel *>(QStringLiteral("Key%1").arg(index));
    }

    // Owns the window, and is null between cleanup() and the next init(). The keys are its
    // children and go with it at the latest.
    std::unique_ptr<QtWindow> form;
};

// Supplies main(), which creates the application and runs the private slots. The class is declared
// in a .cpp file, so the moc output must be included after it.
QTEST_MAIN(TypingModeTest)
#include "typing_mode_test.moc"
