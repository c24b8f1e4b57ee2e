// The real window, offscreen, with a large text in In_Memo: how long one more typed
// character and one paste of the whole text take until Out_Memo is up to date and both boxes
// are painted, beside the toolkit's own whole-text replace of the same result.
//
//     window-bench [BYTES]   (default 1048576: 1 MiB of text as a UTF-8 file holds it)
#include "convert/entities.h"
#include "greek_corpus.h"
#include "qt/application.h"
#include "qt/qt_window.h"
#include "qt/text_io.h"
#include "utf/utf.h"
#include "window_timings.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

double Milliseconds(const QElapsedTimer &timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Type(QWidget *widget, const QString &character) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, character, Qt::NoModifier);
}

std::unique_ptr<QtWindow> NewForm(bool decode) {
    auto form = std::make_unique<QtWindow>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) std::exit(70);
    QTest::mouseClick(decode ? form->RadioButton3 : form->RadioButton1, Qt::LeftButton);
    QTest::mouseClick(form->In_Memo->viewport(), Qt::LeftButton);
    return form;
}

// Somewhere near the middle to type into: inside a word, or right after "&#9" of a reference,
// so that each keystroke changes one character of the result.
int TypingPosition(const std::u16string &input, bool decode, int round) {
    const std::size_t middle = input.size() / 2 + static_cast<std::size_t>(round) * 997;
    if (!decode) return static_cast<int>(middle);
    return static_cast<int>(input.find(u"&#9", middle) + 3);
}

std::u16string Convert(const std::u16string &input, bool decode) {
    return decode ? DecodeEntities(input).value() : EncodeEntities(input);
}

struct Row {
    const char *what;
    Timings ours;
    Timings reference;
};

// Set for profiling one keystroke's work alone.
bool typingOnly = false;

std::vector<Row> Measure(const std::u16string &input, bool decode) {
    const QString inputText = ToQString(input);
    const QString keystroke = decode ? QStringLiteral("4") : QString(QChar(0x03B1));

    // Paste of the whole text into an emptied In_Memo, against showing its result in a fresh box.
    std::vector<double> paste;
    std::vector<double> freshBox;
    std::vector<double> plainPaste;
    for (int round = 0; round < (typingOnly ? 0 : kPastes); ++round) {
        const std::unique_ptr<QtWindow> form = NewForm(decode);
        QGuiApplication::clipboard()->setText(inputText);
        Settle();
        QElapsedTimer timer;
        timer.start();
        QTest::keySequence(form->In_Memo, QKeySequence::Paste);
        Settle();
        paste.push_back(Milliseconds(timer));
        if (ReadText(form->Out_Memo) != Convert(input, decode)) std::exit(70);

        // The toolkit alone: the same paste into a plain box with nothing connected.
        QPlainTextEdit plain;
        plain.setGeometry(form->In_Memo->geometry());
        plain.show();
        Settle();
        timer.start();
        QTest::keySequence(&plain, QKeySequence::Paste);
        Settle();
        plainPaste.push_back(Milliseconds(timer));

        QPlainTextEdit box;
        box.setGeometry(form->Out_Memo->geometry());
        box.show();
        Settle();
        const QString result = ToQString(Convert(input, decode));
        timer.start();
        box.setPlainText(result);
        Settle();
        freshBox.push_back(Milliseconds(timer));
    }

    // One more character typed, against the same engine with a whole-text replace.
    std::vector<double> typing;
    const std::unique_ptr<QtWindow> form = NewForm(decode);
    form->In_Memo->setPlainText(inputText);
    Settle();
    for (int round = 0; round < kKeystrokes; ++round) {
        QTextCursor cursor = form->In_Memo->textCursor();
        cursor.setPosition(TypingPosition(ReadText(form->In_Memo), decode, round));
        form->In_Memo->setTextCursor(cursor);
        Settle();
        QElapsedTimer timer;
        timer.start();
        Type(form->In_Memo, keystroke);
        Settle();
        typing.push_back(Milliseconds(timer));
    }
    if (ReadText(form->Out_Memo) != Convert(ReadText(form->In_Memo), decode)) std::exit(70);

    if (typingOnly) return {{"one more character", Summarise(typing), {}}};
    std::vector<double> replacing;
    QPlainTextEdit in;
    QPlainTextEdit out;
    in.setGeometry(form->In_Memo->geometry());
    out.setGeometry(form->Out_Memo->geometry());
    out.setReadOnly(true);
    out.setUndoRedoEnabled(false);
    QObject::connect(&in, &QPlainTextEdit::textChanged, &out,
                     [&] { out.setPlainText(ToQString(Convert(ReadText(&in), decode))); });
    in.show();
    out.show();
    in.setPlainText(inputText);
    Settle();
    for (int round = 0; round < kKeystrokes; ++round) {
        QTextCursor cursor = in.textCursor();
        cursor.setPosition(TypingPosition(ReadText(&in), decode, round));
        in.setTextCursor(cursor);
        Settle();
        QElapsedTimer timer;
        timer.start();
        Type(&in, keystroke);
        Settle();
        replacing.push_back(Milliseconds(timer));
    }
    return {{"one more character", Summarise(typing), Summarise(replacing)},
            {"paste of the whole text", Summarise(paste), Summarise(freshBox)},
            {"paste into a plain box (no handler; in the reference column)", Summarise(paste),
             Summarise(plainPaste)}};
}

// The longest start of `text` whose UTF-8 form fits `bytes`, ending after a whole reference
// when `references` is set.
std::u16string FirstBytes(const std::u16string &text, std::size_t bytes, bool references) {
    std::string utf8;
    if (ToUtf8Strict(text, utf8) != kAllConverted) std::exit(70);
    if (utf8.size() < bytes) std::exit(70);
    std::size_t end = bytes;
    while ((static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    if (references) end = utf8.rfind(';', end - 1) + 1;
    std::u16string cut;
    if (ToUtf16Strict(std::string_view(utf8).substr(0, end), cut) != kAllConverted) std::exit(70);
    return cut;
}

struct Scenario {
    const char *mode;
    const char *text;
    bool decode;
    std::u16string input;
};

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitializeApplication();
    const std::size_t bytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : std::size_t{1} << 20;
    // window-bench BYTES typing: one more character in the first scenario alone, for profiling.
    const bool only = argc > 2;
    typingOnly = only;

    // Each input is `bytes` of text as a UTF-8 file would hold it: Greek prose for Copy ->
    // Paste, references for HTML -> Greek.
    const std::u16string prose = GreekProse(bytes);
    const std::u16string paragraph = GreekProse(bytes, false);
    const std::u16string encoded = EncodeEntities(prose);
    std::u16string allReferences;
    for (const char16_t unit : encoded) {
        if (unit == u'\n')
            allReferences += u"&#10;\n";
        else
            allReferences += unit;
    }
    std::vector<Scenario> scenarios = {
        {"Copy -> Paste", "prose, a line break every few hundred characters", false,
         FirstBytes(prose, bytes, false)},
        {"Copy -> Paste", "one long paragraph", false, FirstBytes(paragraph, bytes, false)},
        {"HTML -> Greek", "the prose encoded (its line breaks are dropped: one paragraph out)",
         true, FirstBytes(encoded, bytes, true)},
        {"HTML -> Greek", "the prose encoded, each line break also as &#10; (paragraphs out)", true,
         FirstBytes(allReferences, bytes, true)},
        {"HTML -> Greek", "one long paragraph encoded", true,
         FirstBytes(EncodeEntities(paragraph), bytes, true)},
    };
    if (only) scenarios.resize(1);

    std::printf("In_Memo holds %zu bytes of text as UTF-8. Milliseconds, median and worst of %d "
                "keystrokes or %d pastes; the reference is the toolkit's whole-text replace of "
                "the same result (for a paste: setting it into a fresh box).\n\n",
                bytes, kKeystrokes, kPastes);
    std::printf(
        "| Mode | Text (characters) | Change | Quorvel median | Quorvel worst | Reference "
        "median | Reference worst | Reference / Quorvel |\n|---|---|---|---|---|---|---|---|\n");
    for (const Scenario &scenario : scenarios) {
        for (const Row &row : Measure(scenario.input, scenario.decode))
            std::printf("| %s | %s (%zu) | %s | %.2f | %.2f | %.2f | %.2f | %.1f |\n",
                        scenario.mode, scenario.text, scenario.input.size(), row.what,
                        row.ours.median, row.ours.worst, row.reference.median, row.reference.worst,
                        row.reference.median / row.ours.median);
        std::fflush(stdout);
    }
    return 0;
}
