#pragma once

#include "form/window_description.h"

#include <string>
#include <string_view>

// A text as a JSON string, every code unit outside printable ASCII (lone surrogates too) as
// \uXXXX. Example: u"α" -> "\"\\u03b1\"".
std::string JsonString(std::u16string_view text);

// The window's description as one line of JSON, for the tests that drive a real window from
// outside (Python scripts) and must hold it to the description rather than to numbers of
// their own: what it says for a client area of `client` pixels at `dpi` with Out_Memo
// `outputHeight` high, its texts in the language chosen (see form/languages.h): the window's
// language tag and the sample of HTML -> Greek; each control has its name, identifier
// (firstControlId plus its place in the Control enum), caption and hint as shown, accessible
// name and description, whether it shows at start and its place in the client area (radio
// buttons included, though they stand in the group); each key its place, caption (where the
// form gives it) and accessible name; the window's and the keys' faces.
std::string DescribeWindowJson(Size client, int outputHeight, int dpi, int firstControlId,
                               int firstKeyId);

// What the window's description says below the least width (see ArrangeNarrow), as one line
// of JSON, for a browser's client area of `client` CSS pixels with Out_Memo `outputHeight`
// high: whether that width is below the least, the client area the page then takes, the
// window's face, the least size of a target, each control's place in the client area (radio
// buttons included) and each key's.
std::string DescribeNarrowJson(Size client, int outputHeight);
