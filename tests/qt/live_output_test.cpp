// Out_Memo follows In_Memo through a long series of random edits made with real key events
// and pastes, in both modes: after every change it holds exactly what a second box given the
// conversion of the whole input (or, when decoding has no result or fails, the last result)
// holds, whatever line breaks, U+0000 or lone surrogates the result carries, and it looks
// exactly as a whole-text replace would leave it.
#include "convert/entities.h"
#include "exceptions/exceptions.h"
#include "form/form1.h"
#include "qt/application.h"
#include "qt/qt_window.h"
#include "qt/text_io.h"
#include "window_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QtTest>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

// Pieces the edits are made of: Greek, Latin, line breaks, references good and bad, and the
// characters that decide a decoding's outcome.
const QStringList kPieces = {
    QString::fromUtf16(u"ζωή"),
    QString::fromUtf16(u"Καλημέρα κόσμε"),
    QStringLiteral("text"),
    QStringLiteral(" "),
    QStringLiteral("\n"),
    QStringLiteral("&#919;"),
    QStringLiteral("&#x3B6;"),
    QStringLiteral(" &#969;&#942;"),
    QStringLiteral(";"),
    QStringLiteral("&#"),
    QStringLiteral("&#12a;"),
    QStringLiteral("&#;"),
    QString::fromUtf16(u"\U0001F600"),
    QStringLiteral("\r\n"),
    QString(QChar(0x2028)),
    QString(QChar(0x2029)),
};

// Pieces whose decoding always has a result, among them references to every unit that a text
// document holds otherwise than given or that is easily lost: CR, LF, U+2028, U+2029, the
// document's frame marks, U+0000 and lone surrogate halves.
const QStringList kUnitPieces = {
    QStringLiteral("&#945;"),    QStringLiteral("abc"),      QStringLiteral("\n"),
    QStringLiteral("&#13;"),     QStringLiteral("&#10;"),    QStringLiteral("&#13;&#10;"),
    QStringLiteral("&#8232;"),   QStringLiteral("&#x2029;"), QStringLiteral("&#xFDD0;"),
    QStringLiteral("&#0;"),      QStringLiteral("&#55357;"), QStringLiteral("&#xDE00;"),
    QStringLiteral("&#128512;"),
};

std::optional<std::u16string> Convert(bool decode, const std::u16string &input) {
    if (!decode) return EncodeEntities(input);
    try {
        return DecodeEntities(input);
    } catch (const EConvertError &) {
        return std::nullopt;
    }
}

} // namespace

class LiveOutputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitializeApplication(); }

    void followsRandomEdits_data() {
        QTest::addColumn<bool>("decode");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<bool>("meetsErrors");
        // Edits that keep the references whole: pastes over spans that start and end at the
        // edges of references, so that every input decodes.
        QTest::addColumn<bool>("wholeReferences");
        QTest::newRow("Copy -> Paste") << false << kPieces << false << false;
        QTest::newRow("HTML -> Greek") << true << kPieces << true << false;
        QTest::newRow("HTML -> Greek, line breaks and other units decoded")
            << true << kUnitPieces << false << true;
    }

    void followsRandomEdits() {
        QFETCH(bool, decode);
        QFETCH(QStringList, pieces);
        QFETCH(bool, meetsErrors);
        QFETCH(bool, wholeReferences);
        const std::unique_ptr<QtWindow> form = ShowNewForm();
        QVERIFY(form != nullptr);
        ExceptionRecorder recorder;
        QTest::mouseClick(decode ? form->RadioButton3 : form->RadioButton1, Qt::LeftButton);
        ClickInto(form->In_Memo);
        QPlainTextEdit *const in = form->In_Memo;
        OutputView *const out = form->Out_Memo;

        std::mt19937 draws(20261215);
        auto below = [&draws](qsizetype bound) {
            return static_cast<qsizetype>(draws() % static_cast<std::uint32_t>(bound));
        };
        std::u16string expected;
        for (int step = 0; step < 600; ++step) {
            const QString text = MemoText(in);
            const qsizetype length = text.size();
            QTextCursor cursor = in->textCursor();
            if (wholeReferences) {
                QList<int> edges{0};
                for (qsizetype i = 0; i < length; ++i)
                    if (text.at(i) == QLatin1Char(';')) edges.append(static_cast<int>(i + 1));
                if (edges.back() != length) edges.append(static_cast<int>(length));
                const qsizetype first = below(edges.size());
                cursor.setPosition(edges[first]);
                cursor.setPosition(edges[std::min(edges.size() - 1, first + below(4))],
                                   QTextCursor::KeepAnchor);
            } else {
                cursor.setPosition(static_cast<int>(below(length + 1)));
            }
            const int kind = wholeReferences ? 2 : static_cast<int>(below(4));
            if (kind >= 2 && !wholeReferences) // a selection that the key or paste replaces
                cursor.setPosition(
                    static_cast<int>(std::min(length, cursor.position() + below(40))),
                    QTextCursor::KeepAnchor);
            in->setTextCursor(cursor);
            const QString piece = pieces[below(pieces.size())];
            switch (kind) {
            case 0:
                TypeText(in, piece.left(1));
                break;
            case 1:
                QTest::keyClick(in, below(2) == 0 ? Qt::Key_Backspace : Qt::Key_Delete);
                break;
            default:
                QGuiApplication::clipboard()->setText(
                    piece.repeated(1 + below(wholeReferences ? 3 : 30)));
                QTest::keySequence(in, QKeySequence::Paste);
                break;
            }

            const std::u16string input = ReadText(in);
            if (const std::optional<std::u16string> converted = Convert(decode, input);
                converted && (!input.empty() || form->Form().PlaceholderCleared))
                expected = *converted;
            QPlainTextEdit whole;
            whole.setPlainText(ToQString(expected));
            QCOMPARE(ToQString(ReadText(out)), ToQString(ReadText(&whole)));
            QCOMPARE(out->Position(), 0u);
            QVERIFY(!out->HasSelection());
            QCOMPARE(out->verticalScrollBar()->value(), 0);
        }
        // The series reached the outcomes that matter: an output long enough to scroll, so that
        // the view's reset was seen, and decoding errors where the pieces make them.
        QCOMPARE(!recorder.shown.isEmpty(), meetsErrors);
        if (!meetsErrors) QVERIFY(out->verticalScrollBar()->maximum() > 0);
    }
};

QTEST_MAIN(LiveOutputTest)
#include "live_output_test.moc"
