// The window with texts longer than a piece of Out_Memo's view: both boxes give back the text
// they hold after typing, pasting, moving by keyboard and selecting across the view's pieces,
// and a paste shows the busy cursor until the output is up to date.
#include "convert/entities.h"
#include "form/text_pieces.h"
#include "qt/application.h"
#include "qt/output_view.h"
#include "qt/qt_window.h"
#include "qt/text_io.h"
#include "window_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include <memory>
#include <string>

using namespace std::string_literals;

namespace {

// One paragraph of Greek words, with the units a box must keep as they are among them.
std::u16string Paragraph() {
    std::u16string text;
    while (text.size() < 12000)
        text += u"λόγος\u00A0και άλλος\u2028λέξη ";
    return text;
}

} // namespace

class BigTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitializeApplication(); }

    void init() {
        form = ShowNewForm();
        QVERIFY(form != nullptr);
        QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
        ClickInto(form->In_Memo);
    }
    void cleanup() { form.reset(); }

    void pasteShowsTheBusyCursorUntilTheOutputIsUpToDate() {
        QList<Qt::CursorShape> duringOutput;
        connect(form->Out_Memo, &OutputView::textChanged, form.get(), [&duringOutput] {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            duringOutput.append(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
        });
        QGuiApplication::clipboard()->setText(ToQString(Paragraph()));
        QTest::keySequence(form->In_Memo, QKeySequence::Paste);
        QCOMPARE(duringOutput, QList<Qt::CursorShape>{Qt::WaitCursor});
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(ReadText(form->Out_Memo), EncodeEntities(Paragraph()));
        // Typing is no paste: no busy cursor.
        TypeText(form->In_Memo, QStringLiteral("α"));
        QCOMPARE(duringOutput.size(), 2);
        QCOMPARE(duringOutput.back(), Qt::ArrowCursor);
    }

    void bothBoxesGiveBackTheirText() {
        std::u16string typed = Paragraph();
        QGuiApplication::clipboard()->setText(ToQString(typed));
        QTest::keySequence(form->In_Memo, QKeySequence::Paste);
        // Typed into the middle, after moving there by keyboard.
        QTest::keyClick(form->In_Memo, Qt::Key_Home, Qt::ControlModifier);
        for (int step = 0; step < 5; ++step)
            QTest::keyClick(form->In_Memo, Qt::Key_Down);
        const std::size_t at = static_cast<std::size_t>(form->In_Memo->textCursor().position());
        TypeText(form->In_Memo, QStringLiteral("ζ"));
        typed.insert(at, u"ζ");
        QCOMPARE(ReadText(form->In_Memo), typed);
        QCOMPARE(ReadText(form->Out_Memo), EncodeEntities(typed));

        // In_Memo's copy of all of it is the text it holds, each unit as it is.
        QTest::keySequence(form->In_Memo, QKeySequence::SelectAll);
        QTest::keySequence(form->In_Memo, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), ToQString(typed));

        // In Out_Memo, Shift+Down line after line selects past the end of its first piece; the
        // selection and its copy are the text from the start.
        const std::u16string output = EncodeEntities(typed);
        form->Out_Memo->setFocus();
        QTest::keyClick(form->Out_Memo, Qt::Key_Home, Qt::ControlModifier);
        while (form->Out_Memo->Position() <= TextPieces::AimedPieceUnits + 200)
            QTest::keyClick(form->Out_Memo, Qt::Key_Down, Qt::ShiftModifier);
        const std::size_t end = form->Out_Memo->Position();
        QCOMPARE(form->Out_Memo->Anchor(), 0u);
        QCOMPARE(form->Out_Memo->SelectedText(), ToQString(output.substr(0, end)));
        QTest::keyClick(form->Out_Memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), ToQString(output.substr(0, end)));
        QTest::keyClick(form->Out_Memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->Out_Memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), ToQString(output));
    }

private:
    std::unique_ptr<QtWindow> form;
};

QTEST_MAIN(BigTextTest)
#include "big_text_test.moc"
