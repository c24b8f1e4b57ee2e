#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The few things the web window asks of the page's document, each one call into the page's
// script (web/page.js). An element is known by the number the window gives it when it makes
// it; kWindow stands for the browser window. Texts cross as UTF-16 code units, so every unit
// crosses as it is: a JavaScript string holds lone surrogates and U+0000, which a crossing
// through UTF-8 would lose. Names of tags, attributes, style properties and events are ASCII.
namespace page {

inline constexpr int kWindow = -1;

void SetDocumentTitle(std::u16string_view title);
// The language of the document as a whole: the lang of its <html> element.
void SetDocumentLanguage(std::u16string_view language);
// The languages the browser's user wants, most wanted first, as language tags
// (navigator.languages). Example: {"el-GR", "el", "en"}.
std::vector<std::string> PreferredLanguages();
// Makes a `tag` element at the end of `parent` (kWindow: the document's body).
void CreateElement(int element, int parent, const char *tag);
void RemoveElement(int element);
// Moves an element after the others of its parent: tab order follows the document's order.
void MoveToEnd(int element);
void SetAttribute(int element, const char *name, std::u16string_view value);
void SetStyle(int element, const char *property, std::u16string_view value);
// Places an absolutely positioned element in its parent, in CSS pixels (96 to the inch).
void Place(int element, int left, int top, int width, int height);
void SetTextContent(int element, std::u16string_view text);
void SetHidden(int element, bool hidden);
// Checks a radio button, the others of its group unchecked, and raises nothing.
void SetChecked(int element);

// Makes an element a read-only text view, which the calls below read and write as a box: its
// text in Text nodes that an edit changes only where it falls, and a copy taking the selected
// units as they are held.
void MakeTextView(int element);

// A box's value (a text view's text) into `text`, whose storage is reused.
void ReadValue(int element, std::u16string &text);
// Sets a box's value, which raises nothing.
void SetValue(int element, std::u16string_view text);
// Replaces units [start, end) of a box's value with `text` and leaves the box as a whole
// replace does: caret at the start, nothing selected, view at the top.
void ReplaceRange(int element, std::size_t start, std::size_t end, std::u16string_view text);
// Keeps track of whether the user scrolls a box, so that ReplaceRange sets the view back
// only then.
void FollowScrolling(int element);
void SetSelection(int element, std::size_t start, std::size_t end);
// Puts what is selected in a box on the clipboard, as the browser's own copy would, with each
// unit as the box holds it (see MakeTextView).
void Copy(int element);
// A paste or a drop into a box that would make its value longer than `most` units is not let
// in: the box keeps its value, and the window hears `code` with that length as the Pointer's
// detail.
void LimitInput(int element, std::size_t most, int code);
void Focus(int element);
void ShowModal(int dialog);

// The size of the browser window's client area, scroll bars excluded.
int ViewportWidth();
int ViewportHeight();
// The width of the browser's window, its scroll bar included: what decides whether the page is
// below the window's least width, whether or not it scrolls up and down.
int WindowWidth();

// What an event of the page tells the window besides its element and kind.
struct Pointer {
    int button = 0;
    // The click count: 1 for a click, 2 for the second click of a double-click, 0 for a click
    // that no mouse made (a key, or assistive technology's press).
    int detail = 0;
    // The pointer is over the element's client area, not its border or scroll bars.
    bool inside = false;
    int pageY = 0;
};

// Each `event` of an element is reported to the window's PageEvent with `code`. Flags:
inline constexpr int kPreventDefault = 1; // the browser's own response is not wanted
inline constexpr int kCapturePointer = 2; // a press keeps the pointer until its release
void Listen(int element, const char *event, int code, int flags = 0);

// What a key event of the page tells the window: the key's KeyboardEvent.code, and these
// bits of its state.
inline constexpr int kKeyShift = 1;
inline constexpr int kKeyCapsLock = 2;
inline constexpr int kKeyControl = 4;
inline constexpr int kKeyAlt = 8;
inline constexpr int kKeyMeta = 16;
inline constexpr int kKeyAltGraph = 32;
// The keydown is one of a held key's repeats (KeyboardEvent.repeat).
inline constexpr int kKeyRepeat = 64;
// Reports each keydown and keyup of an element to the window's PageKey with `code`; the
// browser's own response to the key is kept from it when PageKey answers so. With
// `modifiedOnly`, only the keydowns held with Control, Alt, Meta or AltGraph.
void ListenKeys(int element, int code, bool modifiedOnly = false);
// The KeyboardEvent.code of the key event being reported: "KeyA", "Semicolon".
std::string KeyCode();

} // namespace page
