/*
 * Follows an exception from throw to box. ExceptionDisplayText turns a message into the shown
 * text, ShowException hands a caption and that text to the current presenter, and Guarded wraps a
 * slot so that what it throws ends there and not in Qt's signal code. Several tests record the
 * caption and text pairs with an ExceptionRecorder; the last two set a failing presenter and use
 * the default one, which opens a real modal box.
 */
#include "exceptions/exceptions.h"
#include "form/exception_text.h"
#include "qt/application.h"
#include "qt/exception_display.h"
#include "qt/guarded.h"
#include "qt/text_io.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <stdexcept>
#include <string>

using namespace std::string_literals;

class ExceptionDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitializeApplication(); }

    // The last code unit decides, measured against the full stop's code 46: '2' is 50 and gains a
    // stop, '!' is 33 and does not. The question mark is 63, so it gains one too.
    void appendsFullStopAfterCodesAboveIt_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("latin letter") << "Bad number"
                                      << "Bad number.";
        QTest::newRow("greek letter") << "λάθος"
                                      << "λάθος.";
        QTest::newRow("cyrillic letter") << "ошибка"
                                         << "ошибка.";
        QTest::newRow("digit") << "error 42"
                               << "error 42.";
        QTest::newRow("question mark") << "Why?"
                                       << "Why?.";
        QTest::newRow("quote after number") << "''93a7'' is not a valid integer value"
                                            << "''93a7'' is not a valid integer value.";
        // "." itself and the codes below it are left alone.
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("exclamation mark") << "Stop!"
                                          << "Stop!";
        QTest::newRow("closing parenthesis") << "(see above)"
                                             << "(see above)";
        QTest::newRow("trailing space") << "Gap "
                                        << "Gap ";
        QTest::newRow("empty") << ""
                               << "";
    }
    void appendsFullStopAfterCodesAboveIt() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ToQString(ExceptionDisplayText(message.toStdU16String())), shown);
    }

    // A message longer than a box shows keeps its two ends around an ellipsis, the end whole
    // however long the start.
    void cutsALongMessageAroundAnEllipsis_data() {
        // The column names must match those that appendsFullStopAfterCodesAboveIt fetches, because
        // that function checks these rows as well.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString digits = QStringLiteral("0123456789");
        // 250 digits and six letters are 256 characters, the longest message left whole; the added
        // stop is not counted in that limit.
        QTest::newRow("most characters shown whole")
            << digits.repeated(25) + QStringLiteral("abcdef") << digits.repeated(25) + "abcdef.";
        // At 257 characters the cut sets in: the first 127 ("<" and 126 digits), the ellipsis and
        // the last 128 (122 digits and "abcde>") make 256 again, and the stop follows.
        QTest::newRow("one character more keeps both ends")
            << QStringLiteral("<") + digits.repeated(25) + QStringLiteral("abcde>")
            << QStringLiteral("<") + digits.repeated(12) + QStringLiteral("012345") +
                   QChar(0x2026) + QStringLiteral("89") + digits.repeated(12) +
                   QStringLiteral("abcde>.");
        const QString face = QString::fromUtf16(u"\U0001F600");
        // 300 faces are 600 code units but 300 characters. Keeping 127 units, an odd number, would
        // split a pair; keeping 127 characters does not.
        QTest::newRow("surrogate pairs count as one character and stay whole")
            << face.repeated(300) << face.repeated(127) + QChar(0x2026) + face.repeated(128) + ".";
        // The front 127 are two quotes and 125 nines. The text from the closing quotes on takes 31
        // of the last 128, which leaves 97 nines.
        QTest::newRow("a number text of a million digits")
            << QStringLiteral("''%1'' is not a valid integer value").arg(QString(1000000, '9'))
            << QStringLiteral("''%1%2%3'' is not a valid integer value.")
                   .arg(QString(125, '9'), QChar(0x2026), QString(97, '9'));
    }
    void cutsALongMessageAroundAnEllipsis() { appendsFullStopAfterCodesAboveIt(); }

    void showsEachKindOfException() {
        ExceptionRecorder recorder;
        const QString title = QStringLiteral("\"Quorvel\"");
        ShowException(
            std::make_exception_ptr(EConvertError(u"''x'' is not a valid integer value")));
        ShowException(std::make_exception_ptr(ERangeError(u"Range check error")));
        // EAbort leaves no entry in the list, so five exceptions give four pairs.
        ShowException(std::make_exception_ptr(EAbort(u"Operation aborted")));
        ShowException(std::make_exception_ptr(std::runtime_error("disk on fire")));
        // An int carries no message: the presenter is still called, but with an empty text that
        // gains no full stop.
        ShowException(std::make_exception_ptr(42));
        const QList<QPair<QString, QString>> expected = {
            {title, QStringLiteral("''x'' is not a valid integer value.")},
            {title, QStringLiteral("Range check error.")},
            {title, QStringLiteral("disk on fire.")},
            {title, QString()},
        };
        QCOMPARE(recorder.shown, expected);
    }

    void keepsEveryCodeUnitOfTheMessage() {
        ExceptionRecorder recorder;
        // The s suffix keeps the literal's full length; read through a plain pointer, the text
        // would end at the U+0000 in its middle.
        const std::u16string message = u"''\xD800\0'' is not a valid integer value"s;
        ShowException(std::make_exception_ptr(EConvertError(message)));
        QCOMPARE(recorder.shown.size(), 1);
        QCOMPARE(recorder.shown.front().second.toStdU16String(), message + u".");
    }

    void guardEndsTheHandlerAndShowsWhatEscaped() {
        ExceptionRecorder recorder;
        QObject sender;
        bool afterThrow = false;
        int later = 0;
        // Receivers run in the order they were connected, so the one that throws must come first
        // for the count in later to prove that the next was still reached.
        connect(&sender, &QObject::objectNameChanged, &sender,
                Guarded([&afterThrow](const QString &name) {
                    if (name == QStringLiteral("bad")) throw EConvertError(u"Bad value");
                    afterThrow = true;
                }));
        connect(&sender, &QObject::objectNameChanged, &sender, Guarded([&later] { ++later; }));
        sender.setObjectName(QStringLiteral("bad"));
        QVERIFY(!afterThrow);
        QCOMPARE(later, 1);
        QCOMPARE(recorder.shown.size(), 1);
        QCOMPARE(recorder.shown.front().second, QStringLiteral("Bad value."));
    }

    // A display that fails itself (no memory for the box) stops in the guard too, never in
    // Qt's signal code: the signal's other receivers still run.
    void guardStopsWhatTheDisplayThrows() {
        const ExceptionPresenter previous = SetExceptionPresenter(
            [](const QString &, const QString &) { throw std::runtime_error("no box"); });
        QObject sender;
        int later = 0;
        connect(&sender, &QObject::objectNameChanged, &sender,
                Guarded([] { throw ERangeError(u"Range check error"); }));
        connect(&sender, &QObject::objectNameChanged, &sender, Guarded([&later] { ++later; }));
        sender.setObjectName(QStringLiteral("changed"));
        QCOMPARE(later, 1);
        // The next test needs the default presenter, so the one found at the start goes back.
        SetExceptionPresenter(previous);
    }

    // The real box, shown modally by the default presenter and answered with its OK button.
    void defaultPresenterShowsModalStopBox() {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        Qt::WindowModality modality = Qt::NonModal;
        // ShowException does not return while the modal box is open, so the answer is queued
        // first: the zero timer fires in the box's own event loop, copies what it finds into the
        // locals and clicks OK, which lets the call return.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            modality = box->windowModality();
            box->button(QMessageBox::Ok)->click();
        });
        ShowException(std::make_exception_ptr(EConvertError(u"Bad number")));
        QCOMPARE(caption, QStringLiteral("\"Quorvel\""));
        QCOMPARE(text, QStringLiteral("Bad number."));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(modality, Qt::ApplicationModal);
    }
};

QTEST_MAIN(ExceptionDisplayTest)
#include "exception_display_test.moc"
