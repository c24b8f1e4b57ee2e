/*
 * Drives the program's window with simulated clicks, keystrokes, drags and pastes, then reads back
 * its geometry, colours and texts. A new window is opened before a test runs and destroyed after
 * it, so the mode chosen and the text typed in one test don't reach the next. Tests of the
 * conversion first click RadioButton1, then put Greek text into In_Memo and expect its numeric
 * entities in Out_Memo without waiting. Language and palette belong to the whole process: the
 * tests that change them destroy the window, make the change, open another window and put the
 * setting back through a scope guard.
 */
#include "convert/entities.h"
#include "exceptions/exceptions.h"
#include "form/form1.h"
#include "form/languages.h"
#include "form/window_description.h"
#include "qt/application.h"
#include "qt/focus_frame.h"
#include "qt/guarded.h"
#include "qt/key_panel.h"
#include "qt/qt_window.h"
#include "qt/splitter.h"
#include "qt/text_io.h"
#include "window_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace std::string_literals;

namespace {

// The contrast ratio of two colours as the web's accessibility guidelines define it, from 1
// (the same) to 21 (black on white).
double Contrast(const QColor &a, const QColor &b) {
    // Each channel is turned from its stored sRGB value into linear light before weighting. The
    // weights add up to 1, so white has luminance 1 and black 0, which gives (1 + 0.05) / (0 +
    // 0.05) = 21.
    const auto luminance = [](const QColor &color) {
        const auto channel = [](double value) {
            return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
               0.0722 * channel(color.blueF());
    };
    // Sorting the two luminances makes the order of the arguments irrelevant and keeps the result
    // at 1 or more.
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

QPalette DarkPalette() {
    QPalette palette;
    const QColor face(0x35, 0x35, 0x35);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Mid})
        palette.setColor(role, face);
    palette.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        palette.setColor(role, QColor(0xF0, 0xF0, 0xF0));
    return palette;
}

QRect ToQRect(const Place &place) {
    return {place.left, place.top, place.width, place.height};
}

// Needs a window that has been shown: windowHandle() is null until the native window exists. Where
// the platform draws no frame the margins are zero, and the size checks below hold in that case
// too.
QMargins FrameOf(const QWidget *window) {
    return window->windowHandle()->frameMargins();
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each data row of those
// that have a _data function, so one row can't see the window of another.
class QtWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitializeApplication(); }

    // A failed QVERIFY here makes Qt Test skip the test function, so the tests can use `form`
    // without checking it again.
    void init() {
        form = ShowNewForm();
        QVERIFY(form != nullptr);
    }

    // Destroys the window now and not when init() assigns the next one, since by then the new
    // window would already have been built beside the old.
    void cleanup() { form.reset(); }

    void opensWithModeChoiceOnly() {
        // The global Form1 must point at the very form object inside this window, so addresses are
        // compared.
        QCOMPARE(Form1, &form->Form());
        QCOMPARE(form->windowTitle(), ToQString(WindowCaption));
        QVERIFY(form->GroupBox1->isVisible());
        QCOMPARE(form->GroupBox1->title(), ToQString(DescriptionOf(Control::GroupBox1).caption));
        QVERIFY(form->Splitter1->isVisible());
        QVERIFY(form->Out_Memo->isVisible());
        QVERIFY(form->Out_Memo->isReadOnly());
        QCOMPARE(ReadText(form->Out_Memo), u""s);
        // isHidden() asks whether the widget itself was hidden. !isVisible() would also hold for a
        // widget whose parent is merely not shown.
        QVERIFY(form->In_Memo->isHidden());
        QVERIFY(form->Type_Edit->isHidden());
        QVERIFY(!form->Form().DecodeMode);
        QVERIFY(!form->Form().PlaceholderCleared);
        // The window's background is fixed to white, while the read-only output box takes the
        // desktop's button colour. The palette test below depends on this mix of fixed and
        // inherited colours.
        QCOMPARE(form->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(form->Out_Memo->palette().color(QPalette::Base),
                 QGuiApplication::palette().color(QPalette::Button));
    }

    void radioButtonsCarryCaptionsAndTheOnlyHints() {
        for (const Control control :
             {Control::RadioButton1, Control::RadioButton2, Control::RadioButton3}) {
            const ControlDescription &description = DescriptionOf(control);
            // Controls are found by object name, so the names in the description table and the
            // object names set on the widgets have to stay equal.
            const auto *button = form->findChild<QRadioButton *>(QLatin1String(description.name));
            QVERIFY(button != nullptr);
            QCOMPARE(button->text(), ToQString(description.caption));
            QCOMPARE(button->toolTip(), ToQString(description.hint));
            QVERIFY(!button->isChecked());
        }
        // findChildren() searches recursively, so widgets that Qt creates inside the text boxes
        // must be without a tooltip as well.
        for (const QWidget *widget : form->findChildren<QWidget *>())
            if (qobject_cast<const QRadioButton *>(widget) == nullptr)
                QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
    }

    void fontDrawsEveryGreekLetter() {
        // families() holds the names asked for, not the font the system found. That is why the
        // letters are checked separately, through the metrics of the font in use.
        QCOMPARE(form->font().families().value(0), QStringLiteral("Tahoma"));
        QCOMPARE(form->font().pixelSize(), 11);
        const QFontMetrics metrics(form->Out_Memo->font());
        for (const char16_t letter : GreekLetters)
            QVERIFY2(metrics.inFont(QChar(letter)), qPrintable(QString(QChar(letter))));
    }

    // Each control where the description puts it, as the window opens and when it is resized;
    // the radio buttons stand in the group.
    void layoutFollowsTheDescription_data() {
        QTest::addColumn<QSize>("client");
        QTest::newRow("designed size")
            << QSize(DesignedClientSize.width, DesignedClientSize.height);
        QTest::newRow("wider and higher") << QSize(600, 400);
    }
    void layoutFollowsTheDescription() {
        QFETCH(QSize, client);
        // Without a window frame the outer minimum is larger than the designed client area.
        form->setMinimumSize(0, 0);
        // The geometries are read straight after this call, so the window has to rearrange its
        // controls while it handles the resize and not at some later turn of the event loop.
        form->resize(client);
        const Arrangement arrangement = Arrange({client.width(), client.height()},
                                                DescriptionOf(Control::Out_Memo).place.height, 96);
        for (const ControlDescription &control : WindowControls) {
            const QWidget *widget = form->findChild<QWidget *>(QLatin1String(control.name));
            QVERIFY2(widget != nullptr, control.name.data());
            // geometry() is relative to the parent, so the parent is checked first: the same
            // numbers under another parent would be another place in the window.
            QCOMPARE(widget->parentWidget(),
                     control.inGroup ? static_cast<QWidget *>(form->GroupBox1) : form.get());
            const Place &place = arrangement[control.control];
            QCOMPARE(widget->geometry(), QRect(place.left, place.top, place.width, place.height));
        }
    }

    // The title and the frame's top line stay above the radio buttons, which stand 15 pixels
    // down: the line is found as the first pixel from the top, at the box's right end, that
    // stands out from the window's background.
    void groupBoxFrameRunsAboveTheButtons() {
        const QImage image = form->GroupBox1->grab().toImage();
        const QColor background = form->palette().color(QPalette::Window);
        // Adds up the differences of the three channels. On white, a pixel of 235,235,235 differs
        // by 60 and still counts as background, while 234,234,234 differs by 63 and stands out.
        const auto stands = [&](int x, int y) {
            const QColor pixel = image.pixelColor(x, y);
            return std::abs(pixel.red() - background.red()) +
                       std::abs(pixel.green() - background.green()) +
                       std::abs(pixel.blue() - background.blue()) >
                   60;
        };
        const int x = image.width() - 4;
        int line = 0;
        // The bound is tested before the pixel is read. If no pixel stands out, `line` ends at the
        // image's height, which lies below the first button, and the check that follows fails.
        while (line < image.height() && !stands(x, line))
            ++line;
        QVERIFY2(line < form->RadioButton1->y(),
                 qPrintable(QStringLiteral("frame line at %1").arg(line)));
        const QFontMetrics metrics(form->GroupBox1->font());
        // The title is drawn in the strip above the first button, so a font higher than that strip
        // would run into the button.
        QVERIFY(metrics.height() <= form->RadioButton1->y());
        QVERIFY(metrics.horizontalAdvance(form->GroupBox1->title()) <
                form->GroupBox1->width() - 16);
    }

    // In every language the window has, the group's caption is the language's own and fits
    // in the group box beside the frame's line.
    void groupCaptionFitsInEveryLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("own texts") << QStringLiteral("C");
        // One row for each compiled catalogue, so a newly added language is tested without a
        // change here.
        for (const Catalogue &catalogue : CompiledCatalogues()) {
            const QString language = QString::fromLatin1(catalogue.language);
            QTest::newRow(qPrintable(language)) << language;
        }
    }
    void groupCaptionFitsInEveryLanguage() {
        QFETCH(QString, language);
        const std::string preferred[] = {language.toStdString()};
        ChooseLanguage(preferred);
        // QVERIFY and QCOMPARE return from the function when they fail, so only a guard is sure to
        // reset the language. Without it, later tests would run in the language of the last row.
        const auto ownTexts = qScopeGuard([] { ChooseLanguage({}); });
        // The window from init() was built before the language was chosen, so it is replaced by
        // one built afterwards.
        form.reset();
        form = ShowNewForm();
        QVERIFY(form != nullptr);
        // CaptionOf() is called while the row's language is still chosen; the guard resets it only
        // when the function ends.
        QCOMPARE(form->GroupBox1->title(), ToQString(CaptionOf(Control::GroupBox1)));
        // The window opens wider than designed when its frame is thin; the group is held to
        // its designed width.
        const QFontMetrics metrics(form->GroupBox1->font());
        QVERIFY(metrics.horizontalAdvance(form->GroupBox1->title()) <
                DescriptionOf(Control::GroupBox1).place.width - 16);
    }

    // Every text stays readable whatever the desktop's palette: where the layout fixes a
    // colour, the colour drawn on it is fixed too. Contrast 3 is the guidelines' least for
    // bold and large text and for the parts of controls.
    void textsReadableUnderEveryPalette_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("the style's own palette") << false;
        QTest::newRow("a dark palette") << true;
    }
    void textsReadableUnderEveryPalette() {
        QFETCH(bool, dark);
        form.reset();
        // A copy, declared before the guard that refers to it, so it still exists when the guard
        // restores the palette.
        const QPalette previous = QApplication::palette();
        // Set while no window exists, so that the new window meets this palette as it is built, as
        // it would on a desktop that is dark from the start.
        if (dark) QApplication::setPalette(DarkPalette());
        const auto restore = qScopeGuard([&previous] { QApplication::setPalette(previous); });
        form = ShowNewForm();
        QVERIFY(form != nullptr);
        // A failing QVERIFY2 returns from this lambda only. The failure is recorded and the test
        // goes on, so one run reports all the unreadable texts it reaches.
        const auto readable = [](const QColor &text, const QColor &background, const char *what) {
            const double contrast = Contrast(text, background);
            QVERIFY2(contrast >= 3, qPrintable(QStringLiteral("%1: %2 on %3, contrast %4")
                                                   .arg(what, text.name(), background.name())
                                                   .arg(contrast)));
        };
        const QColor window = form->palette().color(QPalette::Window);
        // The group's title and the radio buttons are measured against the window's colour, while
        // the text boxes below are measured against their own Base.
        readable(form->GroupBox1->palette().color(QPalette::WindowText), window, "group title");
        for (const QRadioButton *button :
             {form->RadioButton1, form->RadioButton2, form->RadioButton3})
            readable(button->palette().color(QPalette::WindowText), window, "radio button");
        for (const QWidget *box :
             {static_cast<QWidget *>(form->In_Memo), static_cast<QWidget *>(form->Out_Memo),
              static_cast<QWidget *>(form->Type_Edit)})
            readable(box->palette().color(QPalette::Text), box->palette().color(QPalette::Base),
                     qPrintable(box->objectName()));

        // Pictures are written only when the variable names a folder: start-dark.png before a mode
        // is chosen and typing-dark.png with the keys shown, or the same with "light".
        const QString screenshots = qEnvironmentVariable("QUORVEL_SCREENSHOTS");
        const QString palette = dark ? QStringLiteral("dark") : QStringLiteral("light");
        if (!screenshots.isEmpty()) form->grab().save(screenshots + "/start-" + palette + ".png");
        // Calls the form's handler directly instead of clicking the button. The keys are looked up
        // only after it, and Key(0) is checked for null before use.
        form->Form().RadioButton2Click();
        KeyPanel *key = form->Key(0);
        QVERIFY(key != nullptr);
        readable(key->FontColor(), key->Color(), "key at rest");
        // The button is not released, so the next reading sees the key's pressed colours. The
        // colours are read again after each event because a key may change both text and
        // background with its state.
        QTest::mousePress(key, Qt::RightButton);
        readable(key->FontColor(), key->Color(), "key pressed");
        // Without a position, mouseMove() goes to the middle of the widget.
        QTest::mouseMove(key);
        readable(key->FontColor(), key->Color(), "key under the pointer");
        if (!screenshots.isEmpty()) form->grab().save(screenshots + "/typing-" + palette + ".png");
    }

    void outerSizeNeverBelowMinimum() {
        const QSize minimum(MinimumOuterSize.width, MinimumOuterSize.height);
        // The minimum is set on the client area but meant for the outer size, so the frame has to
        // be taken off it. With a frame of 1 pixel left, right and below and 20 above,
        // minimumSize() must be 2 narrower and 21 lower than the outer minimum.
        QCOMPARE(form->minimumSize().grownBy(FrameOf(form.get())), minimum);
        // Qt raises a smaller request to minimumSize(), so the outer size should land exactly on
        // the minimum.
        form->resize(100, 100);
        QCOMPARE(form->frameGeometry().size(), minimum);
    }

    void opensCentredOnWholeDesktop() {
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        const QPoint offset = form->frameGeometry().center() - desktop.center();
        // manhattanLength() adds the horizontal and vertical offsets, so the limit of 2 allows one
        // pixel of rounding in each direction.
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y())));
    }

    void splitterResizesOutMemoOnReleaseWithinLimits() {
        QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
        const int clientHeight = form->height();
        Splitter *splitter = form->Splitter1;
        // Returns the output box's height as it was before the button was released, which shows
        // whether moving the mouse alone already resizes the box.
        const auto drag = [splitter, this](int dy) {
            QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(20, 1));
            QTest::mouseMove(splitter, QPoint(20, 1 + dy));
            const int heightWhileDragging = form->Out_Memo->height();
            QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(20, 1 + dy));
            return heightWhileDragging;
        };
        const int designed = DescriptionOf(Control::Out_Memo).place.height;
        const HeightRange range = OutputHeightRange(clientHeight, 96);
        // Dragging up by 30 leaves the box at its designed height until the release and makes it
        // 30 higher afterwards: Out_Memo lies below the splitter, so a negative `dy` enlarges it.
        QCOMPARE(drag(-30), designed);
        QCOMPARE(form->Out_Memo->height(), designed + 30);
        QCOMPARE(
            form->Splitter1->geometry(),
            ToQRect(Arrange({form->width(), clientHeight}, designed + 30, 96)[Control::Splitter1]));
        // Far more than the window's height in either direction, so the result must stop at the
        // ends of the range instead of following the mouse.
        drag(-1000);
        QCOMPARE(form->Out_Memo->height(), range.most);
        drag(1000);
        QCOMPARE(form->Out_Memo->height(), range.least);
        // The output box keeps its height when the window grows by 80; the added height goes to
        // the rest of the window.
        form->resize(form->width() + 50, clientHeight + 80);
        QCOMPARE(form->Out_Memo->height(), range.least);
    }

    void copyPasteShowsEmptyInputOnly() {
        QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
        QVERIFY(form->RadioButton1->isChecked());
        QVERIFY(form->GroupBox1->isHidden());
        QVERIFY(form->In_Memo->isVisible());
        QVERIFY(form->In_Memo->hasFocus());
        QVERIFY(form->Type_Edit->isHidden());
        QCOMPARE(ReadText(form->In_Memo), u""s);
        QCOMPARE(ReadText(form->Out_Memo), u""s);
        QVERIFY(!form->Form().DecodeMode);
        QVERIFY(!form->Form().PlaceholderCleared);
        // Nothing offers another mode for the rest of the run.
        QVERIFY(!form->RadioButton2->isVisible());
        QVERIFY(!form->RadioButton3->isVisible());
    }

    // The boxes take Tab as a move to the next control in the tab order, not as a character.
    void tabMovesTheFocusBetweenTheBoxes() {
        QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
        TypeText(form->In_Memo, QStringLiteral("α"));
        QTest::keyClick(form->In_Memo, Qt::Key_Tab);
        // The text must still be the single letter: a tab character in it would mean that the box
        // had consumed the key. The output checked at the end is unchanged for the same reason.
        QCOMPARE(ReadText(form->In_Memo), u"α"s);
        QVERIFY(form->Out_Memo->hasFocus());
        QTest::keyClick(form->Out_Memo, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(form->In_Memo->hasFocus());
        QCOMPARE(ReadText(form->Out_Memo), u"&#945;"s);
    }

    void typingConvertsAtOnce_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Greek letters become decimal references to their code points: Η is U+0397, which is 919.
        // Spaces and other characters pass through.
        QTest::newRow("greek words") << ToQString(u"Η ζωή") << "&#919; &#950;&#969;&#942;";
        // Markup characters are not escaped; a user's own tags and ampersands come out as typed.
        QTest::newRow("no greek") << "plain <b>text</b> & 42"
                                  << "plain <b>text</b> & 42";
        QTest::newRow("mixed with accents") << ToQString(u"Ώρα 5!") << "&#911;&#961;&#945; 5!";
        // U+1F600 takes two UTF-16 units. Both must pass through untouched and in order while the
        // ω after them is converted.
        QTest::newRow("astral kept") << ToQString(u"\U0001F600ω") << ToQString(u"\U0001F600&#969;");
    }
    void typingConvertsAtOnce() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
        TypeText(form->In_Memo, typed);
        QCOMPARE(ToQString(ReadText(form->In_Memo)), typed);
        QCOMPARE(ToQString(ReadText(form->Out_Memo)), shown);
    }

    void pasteOverSelectionIsOneChange() {
        QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
        TypeText(form->In_Memo, QStringLiteral("old"));
        QGuiApplication::clipboard()->setText(ToQString(u"Η ζωή\nabc\u00A0ω"));
        QTest::keySequence(form->In_Memo, QKeySequence::SelectAll);
        // Created after the typing and the selecting, so it counts the paste alone. A paste that
        // reported the removal and the insertion separately would give 2.
        QSignalSpy changes(form->In_Memo, &QPlainTextEdit::textChanged);
        QTest::keySequence(form->In_Memo, QKeySequence::Paste);
        QCOMPARE(changes.count(), 1);
        // The line break and the no-break space U+00A0 must arrive as themselves, not as ordinary
        // spaces.
        QCOMPARE(ReadText(form->Out_Memo), u"&#919; &#950;&#969;&#942;\nabc\u00A0&#969;"s);
    }

    // The first left click empties both boxes only while In_Memo holds what the mode put
    // there; text the user typed before clicking is kept.
    void firstClick_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("erased");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("untouched box") << "" << 0 << ""
                                       << "";
        // Typing α shows &#945;, and the Backspace empties the input but leaves that output
        // standing. The first click finds the input empty again and clears the output too.
        QTest::newRow("typed then erased: stale output goes") << ToQString(u"α") << 1 << ""
                                                              << "";
        QTest::newRow("user text kept")
            << ToQString(u"αβ") << 0 << ToQString(u"αβ") << "&#945;&#946;";
    }
    void firstClick() {
        QFETCH(QString, typed);
        QFETCH(int, erased);
        QFETCH(QString, input);
        QFETCH(QString, output);
        QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
        TypeText(form->In_Memo, typed);
        for (int i = 0; i < erased; ++i)
            QTest::keyClick(form->In_Memo, Qt::Key_Backspace);
        ClickInto(form->In_Memo);
        QCOMPARE(ToQString(ReadText(form->In_Memo)), input);
        QCOMPARE(ToQString(ReadText(form->Out_Memo)), output);
        QVERIFY(form->Form().PlaceholderCleared);

        // The first click is used up by now, so a second one must leave the text alone. In the
        // last row the input becomes αβω and the output gains &#969; at its end.
        TypeText(form->In_Memo, QStringLiteral("ω"));
        ClickInto(form->In_Memo);
        QCOMPARE(ToQString(ReadText(form->In_Memo)), input + QStringLiteral("ω"));
        QCOMPARE(ToQString(ReadText(form->Out_Memo)), output + QStringLiteral("&#969;"));
    }

    void emptyingTheInputBeforeAndAfterTheFirstClick() {
        QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
        TypeText(form->In_Memo, QStringLiteral("αβ"));
        QTest::keySequence(form->In_Memo, QKeySequence::SelectAll);
        QTest::keyClick(form->In_Memo, Qt::Key_Delete);
        // Before the first click, emptying the input leaves the last output standing.
        QCOMPARE(ReadText(form->Out_Memo), u"&#945;&#946;"s);

        TypeText(form->In_Memo, QStringLiteral("γ"));
        // The box holds γ, so this first click erases nothing but sets PlaceholderCleared. From
        // then on an emptied input empties the output as well, which the last check shows.
        ClickInto(form->In_Memo);
        QTest::keySequence(form->In_Memo, QKeySequence::SelectAll);
        QTest::keyClick(form->In_Memo, Qt::Key_Delete);
        QCOMPARE(ReadText(form->Out_Memo), u""s);
    }

    void typingLineEncodesOnlyWhenItsTextChanges() {
        // No mode has been chosen, so Type_Edit is still hidden; setting its text must convert all
        // the same.
        QSignalSpy outputChanges(form->Out_Memo, &OutputView::textChanged);
        SetTextIfChanged(form->Type_Edit, u"αβ ");
        QCOMPARE(ReadText(form->Out_Memo), u"&#945;&#946; "s);
        // Setting an equal text must not reach the output a second time, so the count stays at 1.
        SetTextIfChanged(form->Type_Edit, u"αβ ");
        QCOMPARE(outputChanges.count(), 1);
        SetTextIfChanged(form->Type_Edit, u"");
        QCOMPARE(ReadText(form->Out_Memo), u""s);
    }

    void typingLineKeepsTextsBeyondTheLineEditDefaultLimit() {
        // QLineEdit stops at 32767 characters unless told otherwise, so 40000 would be cut short.
        // Each ω becomes the six characters &#969;, so the output box has to take 240000.
        const std::u16string typed(40000, u'ω');
        SetTextIfChanged(form->Type_Edit, typed);
        QCOMPARE(ReadText(form->Type_Edit).size(), typed.size());
        QCOMPARE(ReadText(form->Out_Memo), EncodeEntities(typed));
    }

    void escapedExceptionIsShownAndTheWindowGoesOn() {
        ExceptionRecorder recorder;
        // Adds a second receiver that throws whenever the input changes. Guarded() has to catch
        // the exception inside the slot, because Qt does not support exceptions passing through
        // its signal delivery.
        connect(form->In_Memo, &QPlainTextEdit::textChanged, form.get(),
                Guarded([] { throw EConvertError(u"Broken on purpose"); }));
        QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
        TypeText(form->In_Memo, QStringLiteral("αβ"));
        // Two letters are two changes and so two reports; choosing the mode adds none. The size is
        // compared first, since a failure returns before front() is called on an empty list.
        QCOMPARE(recorder.shown.size(), 2);
        QCOMPARE(recorder.shown.front().first, ToQString(ErrorBoxCaption()));
        // The message was thrown without a full stop and is shown with one.
        QCOMPARE(recorder.shown.front().second, QStringLiteral("Broken on purpose."));
        QCOMPARE(ReadText(form->Out_Memo), u"&#945;&#946;"s);
    }

    // The box with the focus is framed, 2 pixels of the frame's colour all round just outside
    // it; the frame follows the focus and goes with it.
    void focusedBoxIsFramed() {
        // hasFocus() is true only in the active window, so the window is activated before any
        // focus is checked.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->RadioButton1->click();
        for (QWidget *box :
             {static_cast<QWidget *>(form->In_Memo), static_cast<QWidget *>(form->Out_Memo)}) {
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            const QImage shown = form->grab().toImage();
            const QRect around = box->geometry();
            for (int step = 1; step <= FocusFrame::kWidth; ++step) {
                // QRect::bottom() is the last row inside the box, so step 1 is the first pixel
                // outside on each side checked. A box with top 10 and height 20 has bottom 29, and
                // its frame is looked for in rows 9 and 8 and in rows 30 and 31.
                QCOMPARE(shown.pixelColor(around.center().x(), around.top() - step),
                         FocusFrame::Color());
                QCOMPARE(shown.pixelColor(around.left() - step, around.center().y()),
                         FocusFrame::Color());
                QCOMPARE(shown.pixelColor(around.center().x(), around.bottom() + step),
                         FocusFrame::Color());
            }
            // Nothing is drawn over the box itself.
            QVERIFY(shown.pixelColor(around.center()) != FocusFrame::Color());
        }
        // The loop ended with the focus in Out_Memo. Moving it back shows that the frame also
        // leaves the box that lost the focus.
        form->In_Memo->setFocus();
        QTRY_VERIFY(form->In_Memo->hasFocus());
        const QImage shown = form->grab().toImage();
        QVERIFY(shown.pixelColor(form->Out_Memo->geometry().center().x(),
                                 form->Out_Memo->geometry().top() - 1) != FocusFrame::Color());
    }

    void closingBeforeAnyModeEndsCleanly() {
        const qsizetype children = form->findChildren<QWidget *>().size();
        // close() hides the window without destroying it here, so `form` still owns it and its
        // children can be counted.
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        QCOMPARE(form->findChildren<QWidget *>().size(), children);
        // No mode was chosen, so there are no keys yet. Freeing them must then do nothing, and in
        // particular must not remove other widgets.
        form->Form().FreeKeys();
        QCOMPARE(form->findChildren<QWidget *>().size(), children);
    }

private:
    // The only owner of the window, null between cleanup() and the next init(). Pointers to its
    // controls, such as form->In_Memo, end with it and must be fetched again after a test replaces
    // the window.
    std::unique_ptr<QtWindow> form;
};

QTEST_MAIN(QtWindowTest)
#include "window_test.moc"
