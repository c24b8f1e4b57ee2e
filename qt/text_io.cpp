#include "qt/text_io.h"

#include "form/line_breaks.h"
#include "qt/output_view.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringView>
#include <QTextDocument>

#include <algorithm>

QString ToQString(std::u16string_view text) {
    return QStringView(text).toString();
}

std::u16string ToU16(const QString &text) {
    return text.toStdU16String();
}

std::u16string_view View(const QString &text) {
    return {reinterpret_cast<const char16_t *>(text.utf16()),
            static_cast<std::size_t>(text.size())};
}

QString MemoText(const QPlainTextEdit *memo) {
    // toPlainText() would turn no-break spaces into plain spaces; the raw text only
    // separates paragraphs with U+2029. It is a fresh string, so the change is in place.
    QString text = memo->document()->toRawText();
    for (QChar &unit : text)
        if (unit == QChar::ParagraphSeparator) unit = QLatin1Char('\n');
    return text;
}

void ReadMemo(const QPlainTextEdit *memo, std::u16string &text) {
    // One pass that copies and turns separators into LF; a reused buffer of about the same
    // size is not cleared first.
    const QString raw = memo->document()->toRawText();
    const std::u16string_view units = View(raw);
    text.resize(units.size());
    std::transform(units.begin(), units.end(), text.begin(),
                   [](char16_t unit) { return unit == u'\u2029' ? u'\n' : unit; });
}

std::u16string ReadText(const QPlainTextEdit *memo) {
    return ToU16(MemoText(memo));
}

std::u16string ReadText(const QLineEdit *edit) {
    return ToU16(edit->text());
}

std::u16string ReadText(const OutputView *view) {
    return view->Text();
}

void SetTextIfChanged(QPlainTextEdit *memo, std::u16string_view text) {
    std::u16string held;
    const std::u16string_view given =
        HeldAsQtDocument(text, held) ? std::u16string_view(held) : text;
    if (ReadText(memo) != given) memo->setPlainText(ToQString(given));
}

void SetTextIfChanged(OutputView *view, std::u16string_view text) {
    std::u16string held;
    const std::u16string_view given =
        HeldAsQtDocument(text, held) ? std::u16string_view(held) : text;
    if (view->Text() != given) view->SetText(given);
}

void SetTextIfChanged(QLineEdit *edit, std::u16string_view text) {
    const QString value = ToQString(text);
    if (edit->text() != value) edit->setText(value);
}
