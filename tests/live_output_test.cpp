// Out_Memo follows In_Memo through a long series of random edits made with real key events
// and pastes, in both modes: after every change it holds exactly the conversion of the whole
// input (or, when decoding has no result or fails, the last result), and it looks exactly as
// a whole-text replace would leave it.
#include "convert/entities.h"
#include "convert/exceptions.h"
#include "form/form1.h"
#include "ui/application.h"
#include "ui/form1_window.h"
#include "ui/text_io.h"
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
    QString::fromUtf16(u"ζωή"), QString::fromUtf16(u"Καλημέρα κόσμε"), QStringLiteral("text"),
    QStringLiteral(" "),        QStringLiteral("\n"),  QStringLiteral("&#919;"),
    QStringLiteral("&#x3B6;"),  QStringLiteral(" &#969;&#942;"), QStringLiteral(";"),
    QStringLiteral("&#"),       QStringLiteral("&#12a;"), QStringLiteral("&#;"),
    QString::fromUtf16(u"\U0001F600"),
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
        QTest::newRow("Copy -> Paste") << false;
        QTest::newRow("HTML -> Greek") << true;
    }

    void followsRandomEdits() {
        QFETCH(bool, decode);
        const std::unique_ptr<Form1Window> form = ShowNewForm();
        QVERIFY(form != nullptr);
        ExceptionRecorder recorder;
        QTest::mouseClick(decode ? form->RadioButton3 : form->RadioButton1, Qt::LeftButton);
        ClickInto(form->In_Memo);
        QPlainTextEdit *const in = form->In_Memo;
        QPlainTextEdit *const out = form->Out_Memo;

        std::mt19937 draws(20261215);
        auto below = [&draws](qsizetype bound) {
            return static_cast<qsizetype>(draws() % static_cast<std::uint32_t>(bound));
        };
        std::u16string expected;
        for (int step = 0; step < 300; ++step) {
            const qsizetype length = MemoText(in).size();
            QTextCursor cursor = in->textCursor();
            cursor.setPosition(static_cast<int>(below(length + 1)));
            const int kind = static_cast<int>(below(4));
            if (kind >= 2) // a selection that the key or paste replaces
                cursor.setPosition(static_cast<int>(std::min(length, cursor.position() + below(40))),
                                   QTextCursor::KeepAnchor);
            in->setTextCursor(cursor);
            const QString piece = kPieces[below(kPieces.size())];
            switch (kind) {
            case 0: TypeText(in, piece.left(1)); break;
            case 1: QTest::keyClick(in, below(2) == 0 ? Qt::Key_Backspace : Qt::Key_Delete); break;
            default:
                QGuiApplication::clipboard()->setText(piece.repeated(1 + below(30)));
                QTest::keySequence(in, QKeySequence::Paste);
                break;
            }

            const std::u16string input = ReadText(in);
            if (const std::optional<std::u16string> converted = Convert(decode, input);
                converted && (!input.empty() || form->Form().PlaceholderCleared))
                expected = *converted;
            QCOMPARE(ToQString(ReadText(out)), ToQString(expected));
            QCOMPARE(out->textCursor().position(), 0);
            QVERIFY(!out->textCursor().hasSelection());
            QCOMPARE(out->verticalScrollBar()->value(), 0);
        }
        // The series reached the outcomes that matter: an encoded output long enough to scroll,
        // so that the view's reset was seen, and decoding errors.
        if (decode)
            QVERIFY(!recorder.shown.isEmpty());
        else
            QVERIFY(out->verticalScrollBar()->maximum() > 0);
    }
};

QTEST_MAIN(LiveOutputTest)
#include "live_output_test.moc"
