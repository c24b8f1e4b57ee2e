#include "ui/text_io.h"

#include "convert/utf.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringView>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

QString ToQString(std::u16string_view text) {
    return QStringView(text).toString();
}

std::u16string ToU16(const QString &text) {
    return text.toStdU16String();
}

std::u16string_view View(const QString &text) {
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString MemoText(const QPlainTextEdit *memo) {
    // toPlainText() would turn no-break spaces into plain spaces; the raw text only
    // separates paragraphs with U+2029. It is a fresh string, so the change is in place.
    QString text = memo->document()->toRawText();
    for (QChar &unit : text)
        if (unit == QChar::ParagraphSeparator) unit = QLatin1Char('\n');
    return text;
}

std::u16string ReadText(const QPlainTextEdit *memo) {
    return ToU16(MemoText(memo));
}

std::u16string ReadText(const QLineEdit *edit) {
    return ToU16(edit->text());
}

namespace {

// Runs this long are compared with memcmp, which goes at the speed of memory.
constexpr std::size_t kRun = 256;

std::size_t CommonPrefix(std::u16string_view a, std::u16string_view b, std::size_t same) {
    const std::size_t limit = std::min(a.size(), b.size());
    while (limit - same >= kRun &&
           std::memcmp(a.data() + same, b.data() + same, kRun * sizeof(char16_t)) == 0)
        same += kRun;
    while (same < limit && a[same] == b[same])
        ++same;
    return same;
}

std::size_t CommonSuffix(std::u16string_view a, std::u16string_view b, std::size_t same,
                         std::size_t limit) {
    while (limit - same >= kRun &&
           std::memcmp(a.data() + a.size() - same - kRun, b.data() + b.size() - same - kRun,
                       kRun * sizeof(char16_t)) == 0)
        same += kRun;
    while (same < limit && a[a.size() - 1 - same] == b[b.size() - 1 - same])
        ++same;
    return same;
}

} // namespace

DifferingSpan FindDifferingSpan(std::u16string_view old, std::u16string_view text,
                                std::size_t samePrefix, std::size_t sameSuffix) {
    const std::size_t shorter = std::min(old.size(), text.size());
    samePrefix = std::min(samePrefix, shorter);
    std::size_t prefix = CommonPrefix(old, text, samePrefix);
    const std::size_t limit = shorter - prefix;
    std::size_t suffix = CommonSuffix(old, text, std::min(sameSuffix, limit), limit);
    // Never cut between the halves of a surrogate pair.
    if (prefix > 0 && IsHighSurrogate(old[prefix - 1])) --prefix;
    if (suffix > 0 && IsLowSurrogate(old[old.size() - suffix])) --suffix;
    return {prefix, old.size() - suffix, text.size() - suffix};
}

void ReplaceDifferingSpan(QPlainTextEdit *memo, std::u16string_view old, std::u16string_view text,
                          std::size_t samePrefix, std::size_t sameSuffix) {
    const DifferingSpan span = FindDifferingSpan(old, text, samePrefix, sameSuffix);
    if (span.oldEnd == span.start && span.newEnd == span.start) return;
    // When little of the old text stays, the toolkit's own whole-text replace is the faster
    // way to the same text.
    if (old.size() - (span.oldEnd - span.start) < text.size() / 2) {
        memo->setPlainText(ToQString(text));
        return;
    }
    QTextCursor cursor(memo->document());
    // Inside an edit block a cursor does not lay out the paragraph it moves to (to find its
    // x position), which costs more than the edit itself in a large document.
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(span.start));
    cursor.setPosition(static_cast<int>(span.oldEnd), QTextCursor::KeepAnchor);
    cursor.insertText(ToQString(text.substr(span.start, span.newEnd - span.start)));
    cursor.endEditBlock();
}

void SetTextIfChanged(QPlainTextEdit *memo, std::u16string_view text) {
    const std::u16string old = ReadText(memo);
    if (old != text) ReplaceDifferingSpan(memo, old, text);
}

void SetTextIfChanged(QLineEdit *edit, std::u16string_view text) {
    const QString value = ToQString(text);
    if (edit->text() != value) edit->setText(value);
}
