#include "ui/text_io.h"

#include "convert/utf.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringView>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

QString ToQString(std::u16string_view text) {
    return QStringView(text).toString();
}

std::u16string ToU16(const QString &text) {
    return text.toStdU16String();
}

std::u16string ReadText(const QPlainTextEdit *memo) {
    // toPlainText() would turn no-break spaces into plain spaces; the raw text only
    // separates paragraphs with U+2029.
    std::u16string text = ToU16(memo->document()->toRawText());
    std::ranges::replace(text, char16_t{0x2029}, u'\n');
    return text;
}

std::u16string ReadText(const QLineEdit *edit) {
    return ToU16(edit->text());
}

void SetTextIfChanged(QPlainTextEdit *memo, std::u16string_view text) {
    const std::u16string old = ReadText(memo);
    if (old == text) return;

    std::size_t prefix =
        static_cast<std::size_t>(std::ranges::mismatch(old, text).in1 - old.begin());
    const std::size_t limit = std::min(old.size(), text.size()) - prefix;
    std::size_t suffix = 0;
    while (suffix < limit && old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    // Never cut between the halves of a surrogate pair.
    if (prefix > 0 && IsHighSurrogate(old[prefix - 1])) --prefix;
    if (suffix > 0 && IsLowSurrogate(old[old.size() - suffix])) --suffix;

    QTextCursor cursor(memo->document());
    cursor.setPosition(static_cast<int>(prefix));
    cursor.setPosition(static_cast<int>(old.size() - suffix), QTextCursor::KeepAnchor);
    cursor.insertText(ToQString(text.substr(prefix, text.size() - prefix - suffix)));
}

void SetTextIfChanged(QLineEdit *edit, std::u16string_view text) {
    const QString value = ToQString(text);
    if (edit->text() != value) edit->setText(value);
}
