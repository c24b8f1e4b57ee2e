#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

class QLineEdit;
class QPlainTextEdit;

// The one crossing between the core's UTF-16 texts and QString. Both keep every code unit
// as it is; in particular a leading U+FEFF or U+FFFE stays a character.
QString ToQString(std::u16string_view text);
std::u16string ToU16(const QString &text);
// The code units of a QString, without copying them; valid while the string is unchanged.
std::u16string_view View(const QString &text);

// The whole text of a box as the user sees it, line breaks as "\n", every other code unit
// (no-break spaces included) exactly as stored. MemoText reads the document once and
// changes nothing else, so it is the cheapest way to the text of a large memo.
QString MemoText(const QPlainTextEdit *memo);
std::u16string ReadText(const QPlainTextEdit *memo);
std::u16string ReadText(const QLineEdit *edit);

// The one span in which two texts differ: the units before `start` and from `oldEnd` in the
// old text (`newEnd` in the new one) on are the same in both. It is found by comparing whole
// runs of memory from both ends and never cuts a surrogate pair.
struct DifferingSpan {
    std::size_t start = 0;
    std::size_t oldEnd = 0;
    std::size_t newEnd = 0;
};
// A caller that already knows how many units at the start and at the end are the same in
// both (`samePrefix`, `sameSuffix`, together no more than the shorter text) spares comparing
// them.
DifferingSpan FindDifferingSpan(std::u16string_view old, std::u16string_view text,
                                std::size_t samePrefix = 0, std::size_t sameSuffix = 0);

// Replaces the span of a memo's document, whose text is `old`, so that it reads `text`: one
// edit, one change signal, and layout work only for the paragraphs the span touches. When
// most of the text is new it is set whole instead, which the toolkit does faster.
void ReplaceDifferingSpan(QPlainTextEdit *memo, std::u16string_view old, std::u16string_view text,
                          std::size_t samePrefix = 0, std::size_t sameSuffix = 0);

// Writes a box's whole text, raising its change signal only when the text differs.
// A memo is changed in place over the span that differs, as one edit, so that its scroll
// position and the selection outside that span survive the write (unless most of the text
// is new, see ReplaceDifferingSpan).
void SetTextIfChanged(QPlainTextEdit *memo, std::u16string_view text);
void SetTextIfChanged(QLineEdit *edit, std::u16string_view text);
