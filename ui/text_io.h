#pragma once

#include <QString>

#include <string>
#include <string_view>

class QLineEdit;
class QPlainTextEdit;

// The one crossing between the core's UTF-16 texts and QString. Both keep every code unit
// as it is; in particular a leading U+FEFF or U+FFFE stays a character.
QString ToQString(std::u16string_view text);
std::u16string ToU16(const QString &text);

// The whole text of a box as the user sees it, line breaks as "\n", every other code unit
// (no-break spaces included) exactly as stored.
std::u16string ReadText(const QPlainTextEdit *memo);
std::u16string ReadText(const QLineEdit *edit);

// Writes a box's whole text, raising its change signal only when the text differs.
// A memo is changed in place over the span that differs, as one edit, so that its scroll
// position and the selection outside that span survive the write.
void SetTextIfChanged(QPlainTextEdit *memo, std::u16string_view text);
void SetTextIfChanged(QLineEdit *edit, std::u16string_view text);
