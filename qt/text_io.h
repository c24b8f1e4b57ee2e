#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

class OutputView;
class QLineEdit;
class QPlainTextEdit;

// The one crossing between the form's and the engine's UTF-16 texts and QString. Both keep every
// code unit as it is; in particular a leading U+FEFF or U+FFFE stays a character.
QString ToQString(std::u16string_view text);
std::u16string ToU16(const QString &text);
// The code units of a QString, without copying them; valid while the string is unchanged.
std::u16string_view View(const QString &text);

// The whole text of a box as the user sees it, line breaks as "\n", every other code unit
// (no-break spaces included) exactly as stored. MemoText reads the document once and
// changes nothing else, so it is the cheapest way to the text of a large memo.
QString MemoText(const QPlainTextEdit *memo);
// The same into `text`, whose storage is reused.
void ReadMemo(const QPlainTextEdit *memo, std::u16string &text);
std::u16string ReadText(const QPlainTextEdit *memo);
std::u16string ReadText(const QLineEdit *edit);
std::u16string ReadText(const OutputView *view);

// Writes a box's whole text, raising its change signal only when the text differs from what
// the box holds; a memo compares the text in the form its document holds it (CR LF, CR, LF
// and U+2029 are one line break there, see HeldAsQtDocument).
void SetTextIfChanged(QPlainTextEdit *memo, std::u16string_view text);
void SetTextIfChanged(QLineEdit *edit, std::u16string_view text);
// The output view holds a text as the memo's document would, for the two boxes to agree.
void SetTextIfChanged(OutputView *view, std::u16string_view text);
