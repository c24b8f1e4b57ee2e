/*
 * Checks that SetTextIfChanged writes a memo or a line edit only when the new text differs,
 * counting textChanged signals with a spy, and that ReadText gives back the very units written. A
 * last test takes a string through ToQString and ToU16 without any widget.
 */
#include "qt/text_io.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

#include <string>

using namespace std::string_literals;

class TextIoTest : public QObject {
    Q_OBJECT

private slots:
    void memoWriteRaisesOneChangeOnlyWhenTheTextDiffers_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("changeCount");
        QTest::newRow("same text raises nothing")
            << ToQString(u"Η ζωή") << ToQString(u"Η ζωή") << 0;
        QTest::newRow("empty to empty raises nothing") << ToQString(u"") << ToQString(u"") << 0;
        QTest::newRow("fill an empty box") << ToQString(u"") << ToQString(u"&#919;") << 1;
        QTest::newRow("empty a full box") << ToQString(u"&#919;\n&#950;") << ToQString(u"") << 1;
        QTest::newRow("change in the middle")
            << ToQString(u"a&#945;b") << ToQString(u"a&#946;b") << 1;
        QTest::newRow("grow at the end") << ToQString(u"&#945;") << ToQString(u"&#945;&#946;") << 1;
        QTest::newRow("line breaks kept") << ToQString(u"α\nβ") << ToQString(u"α\n\nβ\n") << 1;
        QTest::newRow("no-break space kept") << ToQString(u"a b") << ToQString(u"a\u00A0b") << 1;
        // The two texts share the high half of a surrogate pair and differ in the low half.
        QTest::newRow("astral neighbours")
            << ToQString(u"x\U0001F600") << ToQString(u"x\U0001F601") << 1;
        QTest::newRow("byte-order mark kept") << ToQString(u"a") << ToQString(u"\uFEFFa") << 1;
    }
    // The first write only sets the scene and is read back at once, so a failure there is not
    // taken for one of the second write.
    void memoWriteRaisesOneChangeOnlyWhenTheTextDiffers() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, changeCount);
        QPlainTextEdit memo;
        SetTextIfChanged(&memo, before.toStdU16String());
        QCOMPARE(ReadText(&memo), before.toStdU16String());
        // The spy is attached after the first write; attached earlier, it would also count the
        // change from the empty box to `before`.
        QSignalSpy changes(&memo, &QPlainTextEdit::textChanged);
        SetTextIfChanged(&memo, after.toStdU16String());
        QCOMPARE(ReadText(&memo), after.toStdU16String());
        QCOMPARE(changes.count(), changeCount);
    }

    void lineEditWriteRaisesOnlyOnChange() {
        QLineEdit edit;
        QSignalSpy changes(&edit, &QLineEdit::textChanged);
        SetTextIfChanged(&edit, u"αβ");
        SetTextIfChanged(&edit, u"αβ");
        QCOMPARE(changes.count(), 1);
        QCOMPARE(ReadText(&edit), u"αβ"s);
    }

    void boundaryKeepsEveryCodeUnit() {
        // The `s` suffix keeps the embedded null, at which a plain pointer to the literal would
        // end. The emoji takes two units, so the size is 1 + 1 + 1 + 1 + 2 = 6.
        const std::u16string units = u"\uFEFF\uFFFE\xD800\0\U0001F600"s;
        QCOMPARE(ToU16(ToQString(units)), units);
        QCOMPARE(ToQString(units).size(), qsizetype(6));
    }
};

QTEST_MAIN(TextIoTest)
#include "text_io_test.moc"
