#pragma once

#include <string>
#include <string_view>

// How the toolkits' multi-line boxes hold line breaks and the units they cannot hold. Each
// rule returns true and fills `held` when the box holds `text` otherwise than unit for unit,
// and returns false, leaving `held` alone, when it holds it as given. Each unit is judged with
// its neighbours inside `text` only, so a piece of a text checked with one unit of context on
// either side is judged as it is inside the whole text.

// The kind of box a window shows Out_Memo in, which the window names once, when it makes the
// form.
enum class BoxKind { QtDocument, Win32Edit, TextArea };

// The rule of that kind of box. Example: HeldAs(BoxKind::Win32Edit, u"a\nb", held) -> true,
// held u"a\r\nb".
bool HeldAs(BoxKind box, std::u16string_view text, std::u16string &held);

// A Qt text document: CR LF, a lone CR, a lone LF, U+2029 and the frame marks U+FDD0 and
// U+FDD1 each become one block separator, which the box reads back as LF. U+2028, U+0000 and
// lone surrogates stay as they are.
// Example: u"a\r\nb\rc\u2029d" -> true, held u"a\nb\nc\nd"; u"a\nb" -> false.
bool HeldAsQtDocument(std::u16string_view text, std::u16string &held);

// A Win32 multi-line edit control, given its text with every line break as CR LF: CR LF
// stays, a lone CR, a lone LF, U+2028 and U+2029 each become CR LF. The control cannot hold
// U+0000 (it ends every text it is given), so it shows U+2400 SYMBOL FOR NULL in its place.
// Example: u"a\nb\r\nc" -> true, held u"a\r\nb\r\nc"; u"a\0b" -> true, held u"a\u2400b";
// u"a\r\nb" -> false.
bool HeldAsWin32Edit(std::u16string_view text, std::u16string &held);

// An HTML textarea, whose value holds every line break as LF: CR LF and a lone CR each become
// LF, as its value setter and setRangeText normalise them. Every other unit stays as it is,
// U+0000, U+2028, U+2029, U+FEFF and lone surrogates included: of the 65,536 units, CR alone
// is held otherwise, as the web page's tests find in the browser.
// Example: u"a\r\nb\rc\u2029d" -> true, held u"a\nb\nc\u2029d"; u"a\nb" -> false.
bool HeldAsTextArea(std::u16string_view text, std::u16string &held);
