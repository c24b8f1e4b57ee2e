// Out_Memo's view of a text in pieces: whatever reads it back (its text, a copy of all or of a
// selection, a screen reader's text interface) gets the text as given, with no break where a
// piece ends, and the keyboard and the mouse move and select across a piece's end as within
// a piece.
#include "form/text_pieces.h"
#include "qt/application.h"
#include "qt/output_view.h"
#include "qt/text_io.h"
#include "window_test_support.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Where the view cuts a paragraph that holds no space.
constexpr std::size_t kEdge = TextPieces::AimedPieceUnits;

QAccessibleTextInterface *TextInterfaceOf(OutputView &view) {
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
    return accessible != nullptr ? accessible->textInterface() : nullptr;
}

std::u16string Repeat(std::u16string_view part, std::size_t times) {
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

// The texts the view is read back in: a paragraph without a space, which it cuts anywhere;
// prose, cut after a space; short lines ending with an empty one; the units that a text box
// must keep as they are.
std::vector<std::pair<const char *, std::u16string>> Texts() {
    return {
        {"paragraph without a space", std::u16string(20000, u'x')},
        {"prose of references", Repeat(u"&#945;&#946;&#947; &#948;, ", 1000)},
        {"short lines and an empty last one", Repeat(u"ab\n", 4000)},
        {"units kept as they are",
         Repeat(u"\uFEFF\0\xD800x\u00A0\u2028\xDC00\U0001F600\u0301"s, 1500) + u"\r"},
    };
}

void MovePointer(QWidget *widget, QPoint point, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

QPoint CentreOf(OutputView &view, std::size_t position) {
    return view.CharacterRect(position).center();
}

} // namespace

class OutputViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitializeApplication(); }

    void init() {
        view = std::make_unique<OutputView>();
        view->setGeometry(0, 0, 398, 89);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup() { view.reset(); }

    void readsBackEveryUnitWithNoBreakAdded_data() {
        QTest::addColumn<QString>("text");
        for (const auto &[name, text] : Texts())
            QTest::newRow(name) << ToQString(text);
    }
    void readsBackEveryUnitWithNoBreakAdded() {
        QFETCH(QString, text);
        const std::u16string units = ToU16(text);
        view->SetText(units);
        QCOMPARE(ReadText(view.get()), units);
        QCOMPARE(view->toPlainText(), text);

        view->selectAll();
        view->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);

        QAccessibleTextInterface *accessible = TextInterfaceOf(*view);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->characterCount(), text.size());
        QCOMPARE(accessible->text(0, accessible->characterCount()), text);
        // Line by line as drawn, and paragraph by paragraph, the text comes back whole.
        for (const auto boundary : {QAccessible::LineBoundary, QAccessible::ParagraphBoundary}) {
            QString joined;
            int start = 0;
            int end = 0;
            for (int offset = 0; offset < text.size(); offset = end) {
                joined += accessible->textAtOffset(offset, boundary, &start, &end);
                QCOMPARE(start, offset);
                QVERIFY(end > offset);
            }
            QCOMPARE(joined, text);
        }
    }

    void keyboardCrossesAPieceEdgeInOneStep() {
        const std::u16string text(20000, u'x');
        view->SetText(text);
        view->setFocus();
        view->SetSelection(kEdge - 2, kEdge - 2);
        for (const std::size_t expected : {kEdge - 1, kEdge, kEdge + 1, kEdge + 2}) {
            QTest::keyClick(view.get(), Qt::Key_Right);
            QCOMPARE(view->Position(), expected);
        }
        for (int step = 0; step < 4; ++step)
            QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(view->Anchor(), kEdge + 2);
        QCOMPARE(view->Position(), kEdge - 2);
        QCOMPARE(view->SelectedText(), QStringLiteral("xxxx"));
        int start = 0;
        int end = 0;
        TextInterfaceOf(*view)->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(int(kEdge - 2), int(kEdge + 2)));
        QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("xxxx"));
        // A selection given up by an arrow ends at its end.
        QTest::keyClick(view.get(), Qt::Key_Right);
        QCOMPARE(view->Position(), kEdge + 2);
        QVERIFY(!view->HasSelection());

        // Down from the piece's last line reaches the next piece's first, and Up comes back.
        const std::size_t lastLine = view->LineAround(kEdge - 1).first + 3;
        view->SetSelection(lastLine, lastLine);
        QTest::keyClick(view.get(), Qt::Key_Down);
        QVERIFY(view->Position() > kEdge);
        QVERIFY(view->Position() < kEdge + 200);
        QTest::keyClick(view.get(), Qt::Key_Up);
        QCOMPARE(view->Position(), lastLine);

        // A word that runs on across the pieces is one word; Ctrl+End and Ctrl+Home reach
        // the ends; PageDown moves on and PageUp back.
        QTest::keyClick(view.get(), Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(view->Position(), text.size());
        QTest::keyClick(view.get(), Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(view->Position(), 0u);
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->Position(), text.size());
        QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(view->Position(), 0u);
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        QTest::keyClick(view.get(), Qt::Key_PageDown);
        QVERIFY(view->Position() > 0);
        QVERIFY(view->verticalScrollBar()->value() > 0);
        QTest::keyClick(view.get(), Qt::Key_PageUp);
        QCOMPARE(view->Position(), 0u);
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(view->SelectedText(), ToQString(text));
    }

    void wordsAndLinesOfProseAcrossAPieceEdge() {
        const std::u16string text = Repeat(u"λόγος και άλλος ", 2000);
        view->SetText(text);
        view->setFocus();
        // The piece ends after a space: Ctrl+Right steps over it to the next word's start,
        // Ctrl+Left back to the word before it.
        const std::size_t edge = text.rfind(u' ', kEdge - 1) + 1;
        const std::size_t wordBefore = text.rfind(u' ', edge - 2) + 1;
        view->SetSelection(wordBefore, wordBefore);
        QTest::keyClick(view.get(), Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(view->Position(), edge);
        QTest::keyClick(view.get(), Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(view->Position(), wordBefore);
        // End on the piece's last line stops before the space it ends with; Home on the next
        // line goes to the piece's start.
        QTest::keyClick(view.get(), Qt::Key_End);
        QCOMPARE(view->Position(), edge - 1);
        view->SetSelection(edge + 3, edge + 3);
        QTest::keyClick(view.get(), Qt::Key_Home);
        QCOMPARE(view->Position(), edge);
    }

    void mouseSelectsAcrossAPieceEdge() {
        const std::u16string text = Repeat(u"λόγος και άλλος ", 2000);
        view->SetText(text);
        const std::size_t edge = text.rfind(u' ', kEdge - 1) + 1;
        view->ShowPosition(edge);
        const QPoint from = view->CharacterRect(edge - 5).topLeft() + QPoint(0, 2);
        const QPoint to = view->CharacterRect(edge + 5).topLeft() + QPoint(0, 2);
        QWidget *viewport = view->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        MovePointer(viewport, to, Qt::LeftButton);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
        QCOMPARE(view->SelectedText(), ToQString(text.substr(edge - 5, 10)));
        QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), ToQString(text.substr(edge - 5, 10)));

        // A double click selects the word under the pointer; a run without a space is one word
        // however many pieces it takes.
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, CentreOf(*view, edge + 1));
        const std::size_t wordEnd = text.find(u' ', edge);
        QCOMPARE(view->SelectedText(), ToQString(text.substr(edge, wordEnd - edge)));
        view->SetText(std::u16string(20000, u'x'));
        view->ShowPosition(kEdge);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, CentreOf(*view, kEdge));
        QCOMPARE(view->SelectedText().size(), 20000);
    }

    // A click right after a double click selects the paragraph, line break and all.
    void tripleClickSelectsTheParagraph() {
        const std::u16string paragraph = Repeat(u"λόγος και ", 1000) + u"\n";
        view->SetText(u"πρώτη\n" + paragraph + u"τρίτη");
        const std::size_t inside = 6 + TextPieces::AimedPieceUnits + 3;
        view->ShowPosition(inside);
        const QPoint point = CentreOf(*view, inside);
        QWidget *viewport = view->viewport();
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(view->SelectedText(), ToQString(paragraph));
    }

    // The context menu copies the selection and selects all.
    void contextMenuCopiesAndSelectsAll() {
        const std::u16string text(20000, u'x');
        view->SetText(text);
        view->SetSelection(kEdge - 3, kEdge + 3);
        const auto choose = [this](int action) {
            QTimer::singleShot(0, [action] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu != nullptr);
                QList<QAction *> actions;
                for (QAction *item : menu->actions())
                    if (!item->isSeparator()) actions.append(item);
                QCOMPARE(actions.size(), 2);
                actions[action]->trigger();
                menu->close();
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                    view->viewport()->mapToGlobal(QPoint(10, 10)));
            QCoreApplication::sendEvent(view->viewport(), &event);
        };
        choose(0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("xxxxxx"));
        choose(1);
        QCOMPARE(view->SelectedText().size(), 20000);
    }

private:
    std::unique_ptr<OutputView> view;
};

QTEST_MAIN(OutputViewTest)
#include "output_view_test.moc"
