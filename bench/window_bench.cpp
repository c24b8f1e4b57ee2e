// The real window, offscreen, with a large text in In_Memo: how long one more typed
// character and one paste of the whole text take until Out_Memo is up to date and both boxes
// are painted, beside the toolkit's own whole-text replace of the same result and beside a
// bare input box, with no handler, given the same text and the same keystroke (the least that
// any window built on the toolkit's box can cost). Then the same at 16 MiB, and a paste of
// 50 MB without a line break, each in a process of its own, for its time and its peak memory.
//
//     window-bench [BYTES]   (only the table at BYTES, 1 MiB of text as a UTF-8 file holds it
//                             unless told)
//     window-bench BYTES typing          one keystroke's work in the first scenario, to profile
//     window-bench --paste BYTES MODE BOX   one paste of BYTES of one paragraph into a fresh
//                             window (BOX quorvel) or bare box (BOX bare), MODE encode or decode:
//                             prints milliseconds, the memory the paste took and whether the
//                             busy cursor was up while Out_Memo was written
#include "convert/entities.h"
#include "greek_corpus.h"
#include "qt/application.h"
#include "qt/output_view.h"
#include "qt/qt_window.h"
#include "qt/text_io.h"
#include "utf/utf.h"
#include "window_timings.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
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

// A plain box as In_Memo is made, in a plain window of the same size, with nothing connected:
// the toolkit's own cost.
struct BareBox {
    explicit BareBox(const QtWindow &form) {
        window.setFont(form.font());
        window.resize(form.size());
        box = new QPlainTextEdit(&window);
        box->setGeometry(form.In_Memo->geometry());
        box->setFrameStyle(form.In_Memo->frameStyle());
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) std::exit(70);
    }
    QWidget window;
    QPlainTextEdit *box = nullptr;
};

// Somewhere near the middle to type into: inside a word, or right after "&#9" of a reference,
// so that each keystroke changes one character of the result.
int TypingPosition(const std::u16string &input, bool decode, int round) {
    // Within the second half of the text however short it is: past its end, HTML -> Greek
    // would type into the first reference until its number is no longer valid.
    const std::size_t half = std::max<std::size_t>(1, input.size() / 2);
    const std::size_t middle = half + static_cast<std::size_t>(round) * 997 % half;
    if (!decode) return static_cast<int>(middle);
    std::size_t at = input.find(u"&#9", middle);
    if (at == input.npos) at = input.find(u"&#9");
    return static_cast<int>(at + 3);
}

std::u16string Convert(const std::u16string &input, bool decode) {
    return decode ? DecodeEntities(input).value() : EncodeEntities(input);
}

struct Row {
    const char *what;
    const char *reference;
    Timings ours;
    std::optional<Timings> theirs;
};

// Set for profiling one keystroke's work alone.
bool typingOnly = false;

// Median of `rounds` keystrokes typed into `box` at the scenario's places.
Timings TypeInto(QPlainTextEdit *box, bool decode, const QString &keystroke, int rounds) {
    std::vector<double> typing;
    for (int round = 0; round < rounds; ++round) {
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(TypingPosition(ReadText(box), decode, round));
        box->setTextCursor(cursor);
        Settle();
        QElapsedTimer timer;
        timer.start();
        Type(box, keystroke);
        Settle();
        typing.push_back(Milliseconds(timer));
    }
    return Summarise(typing);
}

std::vector<Row> Measure(const std::u16string &input, bool decode, int keystrokes, int pastes,
                         bool withReference) {
    const QString inputText = ToQString(input);
    const QString keystroke = decode ? QStringLiteral("4") : QString(QChar(0x03B1));

    // Paste of the whole text into an emptied In_Memo, against a bare box's paste and against
    // showing its result in a fresh box.
    std::vector<double> paste;
    std::vector<double> freshBox;
    std::vector<double> plainPaste;
    for (int round = 0; round < (typingOnly ? 0 : pastes); ++round) {
        const std::unique_ptr<QtWindow> form = NewForm(decode);
        QGuiApplication::clipboard()->setText(inputText);
        Settle();
        QElapsedTimer timer;
        timer.start();
        QTest::keySequence(form->In_Memo, QKeySequence::Paste);
        Settle();
        paste.push_back(Milliseconds(timer));
        if (ReadText(form->Out_Memo) != Convert(input, decode)) std::exit(70);

        const BareBox plain(*form);
        timer.start();
        QTest::keySequence(plain.box, QKeySequence::Paste);
        Settle();
        plainPaste.push_back(Milliseconds(timer));

        if (!withReference) continue;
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

    // One more character typed, against a bare box and against the same engine with a
    // whole-text replace of the toolkit's own box.
    const std::unique_ptr<QtWindow> form = NewForm(decode);
    form->In_Memo->setPlainText(inputText);
    Settle();
    const Timings typing = TypeInto(form->In_Memo, decode, keystroke, keystrokes);
    if (ReadText(form->Out_Memo) != Convert(ReadText(form->In_Memo), decode)) std::exit(70);
    if (typingOnly) return {{"one more character", "", typing, {}}};

    const BareBox bare(*form);
    bare.box->setPlainText(inputText);
    Settle();
    const Timings bareTyping = TypeInto(bare.box, decode, keystroke, keystrokes);

    std::optional<Timings> replacing;
    if (withReference) {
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
        replacing = TypeInto(&in, decode, keystroke, keystrokes);
    }
    return {
        {"one more character", "whole-text replace", typing, replacing},
        {"one more character", "bare input box", typing, bareTyping},
        {"paste of the whole text", "into a fresh box", Summarise(paste),
         withReference ? std::optional<Timings>(Summarise(freshBox)) : std::nullopt},
        {"paste of the whole text", "bare input box", Summarise(paste), Summarise(plainPaste)},
    };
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

// The five texts of `bytes`: Greek prose for Copy -> Paste, references for HTML -> Greek,
// with line breaks and as one long paragraph.
std::vector<Scenario> Scenarios(std::size_t bytes) {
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
    return {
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
}

void PrintTable(std::size_t bytes, int keystrokes, int pastes, bool withReference) {
    std::printf("In_Memo holds %zu bytes of text as UTF-8. Milliseconds, median and worst of %d "
                "keystrokes or %d pastes, against the toolkit's whole-text replace of the same "
                "result (for a paste: setting it into a fresh box) and against a bare input box "
                "with no handler given the same text and keystroke.\n\n",
                bytes, keystrokes, pastes);
    std::printf("| Mode | Text (characters) | Change | Against | Quorvel median | Quorvel worst | "
                "Against median | Against worst | Quorvel / against |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
    for (const Scenario &scenario : Scenarios(bytes)) {
        for (const Row &row :
             Measure(scenario.input, scenario.decode, keystrokes, pastes, withReference)) {
            if (!row.theirs) {
                std::printf("| %s | %s (%zu) | %s | %s | %.2f | %.2f | – | – | – |\n",
                            scenario.mode, scenario.text, scenario.input.size(), row.what,
                            row.reference, row.ours.median, row.ours.worst);
                continue;
            }
            std::printf("| %s | %s (%zu) | %s | %s | %.2f | %.2f | %.2f | %.2f | %.2f |\n",
                        scenario.mode, scenario.text, scenario.input.size(), row.what,
                        row.reference, row.ours.median, row.ours.worst, row.theirs->median,
                        row.theirs->worst, row.ours.median / row.theirs->median);
        }
        std::fflush(stdout);
        if (typingOnly) return;
    }
    std::printf("\n");
}

// The process's resident memory now and at its highest, in MiB (Linux).
std::pair<double, double> MemoryMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return {0, 0};
    double now = 0;
    double peak = 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2) continue;
        if (fields[0] == "VmRSS:") now = fields[1].toDouble() / 1024;
        if (fields[0] == "VmHWM:") peak = fields[1].toDouble() / 1024;
    }
    return {now, peak};
}

// One paste of `bytes` of one paragraph into a fresh window or a bare box, in this process:
// prints "milliseconds memory-before memory-peak busy units result-units".
int PasteOnce(std::size_t bytes, bool decode, bool bare) {
    const std::u16string paragraph = GreekProse(bytes, false);
    std::u16string input = decode ? FirstBytes(EncodeEntities(paragraph), bytes, true)
                                  : FirstBytes(paragraph, bytes, false);
    QGuiApplication::clipboard()->setText(ToQString(input));
    const std::size_t units = input.size();
    input = std::u16string();
    const std::unique_ptr<QtWindow> form = NewForm(decode);
    std::unique_ptr<BareBox> box;
    QPlainTextEdit *target = form->In_Memo;
    if (bare) {
        box = std::make_unique<BareBox>(*form);
        target = box->box;
        form->hide();
    }
    bool busy = bare;
    QObject::connect(form->Out_Memo, &OutputView::textChanged, form.get(), [&busy] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        busy = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    });
    Settle();
    // The peak from here on: what making the text took before is not the paste's.
    if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly))
        clear.write("5");
    const double before = MemoryMiB().first;
    QElapsedTimer timer;
    timer.start();
    QTest::keySequence(target, QKeySequence::Paste);
    Settle();
    const double milliseconds = Milliseconds(timer);
    const double peak = MemoryMiB().second;
    if (static_cast<std::size_t>(target->document()->characterCount() - 1) != units) return 70;
    const std::size_t result = bare ? 0 : form->Out_Memo->Text().size();
    std::printf("%.0f %.0f %.0f %d %zu %zu\n", milliseconds, before, peak, busy ? 1 : 0, units,
                result);
    return 0;
}

// A paste of `bytes` into Quorvel and into a bare box, each in a fresh process of its own.
void PrintPasteRows(const QString &program, std::size_t bytes) {
    std::printf("A paste of %zu bytes of text without a line break (as UTF-8), each into a fresh "
                "process: until Out_Memo is up to date and painted, and the memory it took (the "
                "process's peak less what it held before the paste, MiB), against a bare input "
                "box with no handler.\n\n",
                bytes);
    std::printf("| Mode | Characters | Result | Quorvel | Bare box | Quorvel / bare | Quorvel "
                "memory | Bare memory | Busy cursor while Out_Memo was written |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
    for (const bool decode : {false, true}) {
        double figures[2][6] = {};
        for (const bool bare : {false, true}) {
            QProcess paste;
            paste.start(program, {QStringLiteral("--paste"), QString::number(bytes),
                                  decode ? QStringLiteral("decode") : QStringLiteral("encode"),
                                  bare ? QStringLiteral("bare") : QStringLiteral("quorvel")});
            if (!paste.waitForFinished(-1) || paste.exitCode() != 0) std::exit(70);
            const QList<QByteArray> fields = paste.readAllStandardOutput().simplified().split(' ');
            if (fields.size() != 6) std::exit(70);
            for (int i = 0; i < 6; ++i)
                figures[bare ? 1 : 0][i] = fields[i].toDouble();
        }
        const double(&ours)[6] = figures[0];
        const double(&bare)[6] = figures[1];
        std::printf("| %s | %.0f | %.0f | %.0f ms | %.0f ms | %.2f | %.0f | %.0f | %s |\n",
                    decode ? "HTML -> Greek" : "Copy -> Paste", ours[4], ours[5], ours[0], bare[0],
                    ours[0] / bare[0], ours[2] - ours[1], bare[2] - bare[1],
                    ours[3] != 0 ? "yes" : "no");
        std::fflush(stdout);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitializeApplication();
    if (argc == 5 && std::strcmp(argv[1], "--paste") == 0)
        return PasteOnce(std::strtoull(argv[2], nullptr, 10), std::strcmp(argv[3], "decode") == 0,
                         std::strcmp(argv[4], "bare") == 0);

    if (argc > 1) {
        const std::size_t bytes = std::strtoull(argv[1], nullptr, 10);
        typingOnly = argc > 2;
        PrintTable(bytes, kKeystrokes, kPastes, true);
        return 0;
    }
    PrintTable(std::size_t{1} << 20, kKeystrokes, kPastes, true);
    // At 16 MiB the toolkit's whole-text replace of a long paragraph takes seconds a change, and
    // is left out; the bare box stays beside each row.
    PrintTable(std::size_t{16} << 20, 5, 1, false);
    PrintPasteRows(QCoreApplication::applicationFilePath(), 50'000'000);
    return 0;
}
