// The real window, offscreen, with a large text in In_Memo: how long one more typed
// character and one paste of the whole text take until Out_Memo is up to date and both boxes
// are painted, beside the toolkit's own whole-text replace of the same result.
//
//     window-bench [CHARACTERS]   (default 524288: 1 MiB of UTF-16 text)
#include "convert/entities.h"
#include "greek_corpus.h"
#include "ui/application.h"
#include "ui/form1.h"
#include "ui/text_io.h"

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

constexpr int kKeystrokes = 21;
constexpr int kPastes = 5;

struct Timings {
    double median = 0;
    double worst = 0;
};

Timings Summarise(std::vector<double> milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    return {milliseconds[milliseconds.size() / 2], milliseconds.back()};
}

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

std::unique_ptr<TForm1> NewForm(bool decode) {
    auto form = std::make_unique<TForm1>();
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

std::vector<Row> Measure(const std::u16string &input, bool decode) {
    const QString inputText = ToQString(input);
    const QString keystroke = decode ? QStringLiteral("4") : QString(QChar(0x03B1));

    // Paste of the whole text into an emptied In_Memo, against showing its result in a fresh box.
    std::vector<double> paste;
    std::vector<double> freshBox;
    std::vector<double> plainPaste;
    for (int round = 0; round < kPastes; ++round) {
        const std::unique_ptr<TForm1> form = NewForm(decode);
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
    const std::unique_ptr<TForm1> form = NewForm(decode);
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

    std::vector<double> replacing;
    QPlainTextEdit in;
    QPlainTextEdit out;
    in.setGeometry(form->In_Memo->geometry());
    out.setGeometry(form->Out_Memo->geometry());
    out.setReadOnly(true);
    out.setUndoRedoEnabled(false);
    QObject::connect(&in, &QPlainTextEdit::textChanged, &out, [&] {
        out.setPlainText(ToQString(Convert(ReadText(&in), decode)));
    });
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

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitializeApplication();
    const std::size_t characters =
        argc > 1 ? std::strtoull(argv[1], nullptr, 10) : std::size_t{1} << 19;

    std::printf("In_Memo holds %zu characters. Milliseconds, median and worst of %d keystrokes or "
                "%d pastes; the reference is the toolkit's whole-text replace of the same result "
                "(for a paste: setting it into a fresh box).\n\n",
                characters, kKeystrokes, kPastes);
    std::printf("| Mode | Text | Change | Quorvel median | Quorvel worst | Reference median | "
                "Reference worst | Reference / Quorvel |\n|---|---|---|---|---|---|---|---|\n");
    const bool only = argc > 2; // window-bench N only: Copy -> Paste prose alone, for profiling
    for (const bool decode : {false, true}) {
        for (const bool lineBreaks : {true, false}) {
            if (only && (decode || !lineBreaks)) continue;
            const std::u16string prose = GreekProse(characters, lineBreaks);
            // In HTML -> Greek the input is the prose encoded, cut to the same length after a
            // whole reference.
            std::u16string input = decode ? EncodeEntities(prose) : prose;
            if (decode) input.resize(input.rfind(u';', characters - 1) + 1);
            for (const Row &row : Measure(input, decode))
                std::printf("| %s | %s | %s | %.2f | %.2f | %.2f | %.2f | %.1f |\n",
                            decode ? "HTML -> Greek" : "Copy -> Paste",
                            lineBreaks ? "prose, a line break every few hundred characters"
                                       : "one long paragraph",
                            row.what, row.ours.median, row.ours.worst, row.reference.median,
                            row.reference.worst, row.reference.median / row.ours.median);
            std::fflush(stdout);
        }
    }
    return 0;
}
