/*
 * Drives the window's decoding mode with mouse clicks, key events and pastes. A click on
 * RadioButton3 puts a selected sample into In_Memo; the first click into In_Memo takes the
 * untouched sample away and sets PlaceholderCleared. Changes of In_Memo are decoded into Out_Memo,
 * which keeps its last text when decoding has no result or fails, and a failure also reaches the
 * ExceptionRecorder. Most tests therefore choose the mode and click into In_Memo before they enter
 * anything.
 */
#include "exceptions/exceptions.h"
#include "form/form1.h"
#include "form/window_description.h"
#include "qt/application.h"
#include "qt/qt_window.h"
#include "qt/text_io.h"
#include "window_test_support.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTextCursor>
#include <QtTest>

#include <memory>
#include <string>

namespace {

// The references stand for U+0397, U+03B6, U+03C9 and U+03AE. The decoded sample keeps the space
// after the first one and none of the Latin words around them.
const QString kSample = QStringLiteral("Paste HTML code like: &#919; &#950;&#969;&#942;  here...");
const QString kSampleDecoded = QString::fromUtf16(u"Η ζωή");

QString InText(const QtWindow &form) {
    return ToQString(ReadText(form.In_Memo));
}
QString OutText(const QtWindow &form) {
    return ToQString(ReadText(form.Out_Memo));
}

// Replaces In_Memo's whole text the way a user does: select all, then paste, or delete when
// there is nothing to paste. Either is one change of the box.
void ReplaceInput(QPlainTextEdit *memo, const QString &text) {
    // Selecting changes no text, so the whole replacement causes one decoding, and a test can
    // count the errors it shows.
    QTest::keySequence(memo, QKeySequence::SelectAll);
    if (text.isEmpty()) {
        QTest::keyClick(memo, Qt::Key_Delete);
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(memo, QKeySequence::Paste);
}

} // namespace

class HtmlModeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitializeApplication(); }

    // Qt Test calls this before each test function and each data row, so the mode and
    // PlaceholderCleared start afresh every time.
    void init() {
        form = ShowNewForm();
        QVERIFY(form != nullptr);
    }

    void cleanup() { form.reset(); }

    void selectionShowsTheSampleAndAnEmptyOutput() {
        ExceptionRecorder recorder;
        QStringList outputs;
        // Connected before the mode is chosen, so that the output's short-lived first text is
        // recorded as well as its final one.
        connect(form->Out_Memo, &OutputView::textChanged, form.get(),
                [this, &outputs] { outputs.append(OutText(*form)); });

        QTest::mouseClick(form->RadioButton3, Qt::LeftButton);

        QVERIFY(form->RadioButton3->isChecked());
        QVERIFY(form->Form().DecodeMode);
        // Choosing the mode is not yet the first click into In_Memo: the sample still counts as
        // untouched.
        QVERIFY(!form->Form().PlaceholderCleared);
        QVERIFY(form->GroupBox1->isHidden());
        QVERIFY(form->Type_Edit->isHidden());
        QVERIFY(form->In_Memo->isVisible());
        QCOMPARE(InText(*form), kSample);
        // The sample was decoded while being written, then the output was emptied.
        QCOMPARE(outputs, QStringList({kSampleDecoded, QString()}));
        QCOMPARE(OutText(*form), QString());
        QVERIFY(recorder.shown.isEmpty());
        QVERIFY(form->In_Memo->hasFocus());
        QCOMPARE(form->In_Memo->textCursor().selectedText(), kSample);
        // isVisible is also false when a parent is hidden, whereas isHidden, used above, asks
        // about the widget's own state.
        QVERIFY(!form->RadioButton1->isVisible());
        QVERIFY(!form->RadioButton2->isVisible());
    }

    void firstClickEmptiesBothAndThePastedSampleDecodes() {
        QTest::mouseClick(form->RadioButton3, Qt::LeftButton);
        ClickInto(form->In_Memo);
        QVERIFY(form->Form().PlaceholderCleared);
        QCOMPARE(InText(*form), QString());
        QCOMPARE(OutText(*form), QString());

        // The same text that was a sample before is now the user's input, so its decoding stays in
        // Out_Memo.
        QGuiApplication::clipboard()->setText(kSample);
        QTest::keySequence(form->In_Memo, QKeySequence::Paste);
        QCOMPARE(OutText(*form), kSampleDecoded);
        // Comparing code units proves that the first letter is the Greek capital eta and not the
        // Latin H that looks like it.
        QCOMPARE(OutText(*form).toStdU16String(), u"\u0397 \u03B6\u03C9\u03AE");
    }

    // The selected sample gives way to the first paste; the user's text then survives the
    // first click, which only ever takes away the untouched sample.
    void pasteOverTheSelectedSampleKeepsTheUsersText() {
        QTest::mouseClick(form->RadioButton3, Qt::LeftButton);
        QGuiApplication::clipboard()->setText(QStringLiteral("&#945;&#946;"));
        QTest::keySequence(form->In_Memo, QKeySequence::Paste);
        QCOMPARE(InText(*form), QStringLiteral("&#945;&#946;"));
        QCOMPARE(OutText(*form), QStringLiteral("αβ"));

        ClickInto(form->In_Memo);
        QVERIFY(form->Form().PlaceholderCleared);
        QCOMPARE(InText(*form), QStringLiteral("&#945;&#946;"));
        QCOMPARE(OutText(*form), QStringLiteral("αβ"));
    }

    void everyChangeIsDecoded_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("references decoded") << "x &#945; &#x3B2;" << QStringLiteral(" α β");
        // An expected "Ω" in these rows is the output from before the change, left in place; an
        // expected empty text means that decoding succeeded with nothing in it.
        QTest::newRow("semicolon first: no result, output kept") << "Note; &#945;"
                                                                 << "Ω";
        QTest::newRow("empty reference: no result, output kept") << "&#;"
                                                                 << "Ω";
        QTest::newRow("emptied input empties output") << ""
                                                      << "";
        QTest::newRow("text without references empties output") << "plain text"
                                                                << "";
        // 55357 is 0xD83D and 56832 is 0xDE00, the two halves of U+1F600.
        QTest::newRow("surrogate halves make one character")
            << "&#55357;&#56832;" << QString::fromUtf16(u"\U0001F600");
        // The explicit length 2 is needed because a string built from the pointer alone would end
        // at the leading U+0000.
        QTest::newRow("U+0000 and a lone surrogate kept")
            << "&#0;&#xD800;" << ToQString(std::u16string(u"\0\xD800", 2));
        QTest::newRow("line breaks dropped") << "&#945;\n&#946;\r\n&#947;"
                                             << "αβγ";
    }
    void everyChangeIsDecoded() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        ExceptionRecorder recorder;
        QTest::mouseClick(form->RadioButton3, Qt::LeftButton);
        ClickInto(form->In_Memo);
        // Gives Out_Memo a known text first; without it, an output that was kept could not be told
        // from one that was emptied.
        TypeText(form->In_Memo, QStringLiteral("&#937;"));
        QCOMPARE(OutText(*form), QStringLiteral("Ω"));

        ReplaceInput(form->In_Memo, input);
        QCOMPARE(OutText(*form), output);
        QVERIFY(recorder.shown.isEmpty());
    }

    // The document holds CR LF, a lone CR and U+2029 as one line break each: later edits still
    // land in the right place, and CR then LF typed apart stay one line break, as a whole
    // replace of the result would leave them.
    void decodedLineBreaksKeepTheOutputInPlace() {
        QTest::mouseClick(form->RadioButton3, Qt::LeftButton);
        ClickInto(form->In_Memo);
        // The result has four units (alpha, CR, LF, beta) but the document only three positions,
        // so the gamma typed next belongs at 4 in the one and at 3 in the other.
        ReplaceInput(form->In_Memo, QStringLiteral("&#945;&#13;&#10;&#946;"));
        QTest::keyClick(form->In_Memo, Qt::Key_End);
        TypeText(form->In_Memo, QStringLiteral("&#947;"));
        TypeText(form->In_Memo, QStringLiteral("&#948;"));
        QCOMPARE(OutText(*form), QStringLiteral("α\nβγδ"));

        ReplaceInput(form->In_Memo, QStringLiteral("&#945;"));
        QTest::keyClick(form->In_Memo, Qt::Key_End);
        TypeText(form->In_Memo, QStringLiteral("&#13;"));
        // The LF joins the CR that ended the previous result, so the two still make one line
        // break; U+2029 (8233) adds the second.
        TypeText(form->In_Memo, QStringLiteral("&#10;&#8233;&#946;"));
        QCOMPARE(OutText(*form), QStringLiteral("α\n\nβ"));
    }

    void invalidNumberShowsTheErrorOnEveryChangeUntilMended() {
        ExceptionRecorder recorder;
        QTest::mouseClick(form->RadioButton3, Qt::LeftButton);
        ClickInto(form->In_Memo);
        TypeText(form->In_Memo, QStringLiteral("&#937;"));

        ReplaceInput(form->In_Memo, QStringLiteral("&#93a7;"));
        QCOMPARE(recorder.shown.size(), 1);
        QCOMPARE(recorder.shown.back().first, ToQString(ErrorBoxCaption()));
        QCOMPARE(recorder.shown.back().second,
                 QStringLiteral("''93a7'' is not a valid integer value."));
        QCOMPARE(InText(*form), QStringLiteral("&#93a7;"));
        QCOMPARE(OutText(*form), QStringLiteral("Ω"));
        QVERIFY(form->Form().DecodeMode);
        QVERIFY(form->Form().PlaceholderCleared);
        // The handler itself lets the error through; only the connection shows it.
        QVERIFY_THROWS_EXCEPTION(EConvertError, form->Form().In_MemoChange());

        // Mend the number from the keyboard, one change at a time.
        QTest::keyClick(form->In_Memo, Qt::Key_End);
        // The cursor now stands before the semicolon: the first Backspace removes the 7 and leaves
        // the invalid 93a, the second removes the a and leaves 93, the code of "]".
        QTest::keyClick(form->In_Memo, Qt::Key_Left);
        QTest::keyClick(form->In_Memo, Qt::Key_Backspace);
        // The direct call of the handler above added no entry, so this key's error is the second.
        QCOMPARE(recorder.shown.size(), 2);
        QCOMPARE(recorder.shown.back().second,
                 QStringLiteral("''93a'' is not a valid integer value."));
        QCOMPARE(OutText(*form), QStringLiteral("Ω"));

        QTest::keyClick(form->In_Memo, Qt::Key_Backspace);
        QCOMPARE(InText(*form), QStringLiteral("&#93;"));
        QCOMPARE(OutText(*form), QStringLiteral("]"));
        QCOMPARE(recorder.shown.size(), 2);
    }

    // The box quotes a long number by its two ends, whatever its length.
    void longInvalidNumberShowsItsEndsInTheBox() {
        ExceptionRecorder recorder;
        QTest::mouseClick(form->RadioButton3, Qt::LeftButton);
        ClickInto(form->In_Memo);
        // The number is 1, 10000 zeros and x. Of the message's first 127 characters, two quotes
        // and the 1 leave room for 124 zeros; of the last 128, the x and the 31 characters after
        // it leave room for 96.
        QGuiApplication::clipboard()->setText(QStringLiteral("&#1%1x;").arg(QString(10000, '0')));
        QTest::keySequence(form->In_Memo, QKeySequence::Paste);
        QCOMPARE(recorder.shown.size(), 1);
        QCOMPARE(recorder.shown.back().second,
                 QStringLiteral("''1%1%2x'' is not a valid integer value.")
                     .arg(QString(124, '0'), QChar(0x2026) + QString(96, '0')));
    }

private:
    std::unique_ptr<QtWindow> form;
};

QTEST_MAIN(HtmlModeTest)
#include "html_mode_test.moc"
