/*
 * Forwards the calls of namespace page to C functions that the page's script supplies, changing
 * only what the crossing needs: a string view becomes a pointer and a length, a bool becomes 0 or
 * 1. A text of unknown length comes back in two steps: one call returns its count of units, the
 * caller makes room for that many, and PageCopyRead fills the room. No text is held here between
 * the two steps, so they must follow each other directly. The key code instead comes in one call,
 * into a buffer of fixed size.
 */
#include "web/page.h"

// The functions of web/page.js, as the module imports them. Sizes cross as 32-bit numbers:
// WebAssembly's pointers and std::size_t are 32 bits wide.
extern "C" {
// A string view has no terminating zero and may hold U+0000 inside, so the length must travel with
// the pointer; an empty view may even carry a null pointer with length 0.
void PageSetDocumentTitle(const char16_t *units, std::size_t length);
void PageSetDocumentLanguage(const char16_t *units, std::size_t length);
std::size_t PageReadLanguages();
void PageCreateElement(int element, int parent, const char *tag);
void PageRemoveElement(int element);
void PageMoveToEnd(int element);
void PageSetAttribute(int element, const char *name, const char16_t *units, std::size_t length);
void PageSetStyle(int element, const char *property, const char16_t *units, std::size_t length);
void PagePlace(int element, int left, int top, int width, int height);
void PageSetTextContent(int element, const char16_t *units, std::size_t length);
void PageSetHidden(int element, int hidden);
void PageSetChecked(int element);
void PageMakeTextView(int element);
std::size_t PageReadValue(int element);
// Takes neither an element nor a size: it delivers what the last read call measured, and the
// buffer must have room for that whole count.
void PageCopyRead(char16_t *units);
void PageSetValue(int element, const char16_t *units, std::size_t length);
void PageReplaceRange(int element, std::size_t start, std::size_t end, const char16_t *units,
                      std::size_t length);
void PageFollowScrolling(int element);
void PageSetSelection(int element, std::size_t start, std::size_t end);
void PageLimitInput(int element, std::size_t most, int code);
void PageFocus(int element);
void PageCopy(int element);
void PageShowModal(int dialog);
int PageViewportWidth();
int PageViewportHeight();
int PageWindowWidth();
void PageListen(int element, const char *event, int code, int flags);
void PageListenKeys(int element, int code, int modifiedOnly);
void PageKeyCode(char *buffer, int size);
}

namespace page {

void SetDocumentTitle(std::u16string_view title) {
    PageSetDocumentTitle(title.data(), title.size());
}

void SetDocumentLanguage(std::u16string_view language) {
    PageSetDocumentLanguage(language.data(), language.size());
}

// The tags arrive as one text with a newline between them: u"el-GR\nen" gives {"el-GR", "en"}. The
// list starts with one empty entry, so an empty text gives one empty tag, not an empty list.
std::vector<std::string> PreferredLanguages() {
    std::u16string read(PageReadLanguages(), u'\0');
    PageCopyRead(read.data());
    // Language tags are ASCII; a unit beyond it makes the tag one that no catalogue names.
    std::vector<std::string> languages(1);
    // Works by code unit, so a surrogate pair would turn into two question marks.
    for (const char16_t unit : read) {
        if (unit == u'\n')
            languages.emplace_back();
        else
            languages.back() += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return languages;
}

void CreateElement(int element, int parent, const char *tag) {
    PageCreateElement(element, parent, tag);
}

void RemoveElement(int element) {
    PageRemoveElement(element);
}

void MoveToEnd(int element) {
    PageMoveToEnd(element);
}

void SetAttribute(int element, const char *name, std::u16string_view value) {
    PageSetAttribute(element, name, value.data(), value.size());
}

void SetStyle(int element, const char *property, std::u16string_view value) {
    PageSetStyle(element, property, value.data(), value.size());
}

void Place(int element, int left, int top, int width, int height) {
    PagePlace(element, left, top, width, height);
}

void SetTextContent(int element, std::u16string_view text) {
    PageSetTextContent(element, text.data(), text.size());
}

void SetHidden(int element, bool hidden) {
    PageSetHidden(element, hidden ? 1 : 0);
}

void SetChecked(int element) {
    PageSetChecked(element);
}

void MakeTextView(int element) {
    PageMakeTextView(element);
}

// The resize must come before the copy, since it both runs the measuring call and makes the room;
// data() is taken only afterwards because growing may move the storage.
void ReadValue(int element, std::u16string &text) {
    // Every unit is written by the copy, so a reused buffer is not cleared first.
    text.resize(PageReadValue(element));
    PageCopyRead(text.data());
}

void SetValue(int element, std::u16string_view text) {
    PageSetValue(element, text.data(), text.size());
}

// Both offsets count UTF-16 units, not characters or bytes; equal offsets make an empty range,
// which is a plain insertion.
void ReplaceRange(int element, std::size_t start, std::size_t end, std::u16string_view text) {
    PageReplaceRange(element, start, end, text.data(), text.size());
}

void FollowScrolling(int element) {
    PageFollowScrolling(element);
}

void SetSelection(int element, std::size_t start, std::size_t end) {
    PageSetSelection(element, start, end);
}

void Copy(int element) {
    PageCopy(element);
}

void LimitInput(int element, std::size_t most, int code) {
    PageLimitInput(element, most, code);
}

void Focus(int element) {
    PageFocus(element);
}

void ShowModal(int dialog) {
    PageShowModal(dialog);
}

int ViewportWidth() {
    return PageViewportWidth();
}

int ViewportHeight() {
    return PageViewportHeight();
}

int WindowWidth() {
    return PageWindowWidth();
}

// The flags cross as one number of combined bits: kPreventDefault | kCapturePointer arrives as 3.
void Listen(int element, const char *event, int code, int flags) {
    PageListen(element, event, code, flags);
}

void ListenKeys(int element, int code, bool modifiedOnly) {
    PageListenKeys(element, code, modifiedOnly ? 1 : 0);
}

std::string KeyCode() {
    // Every KeyboardEvent.code is a short ASCII name.
    char buffer[64] = {};
    PageKeyCode(buffer, static_cast<int>(sizeof buffer));
    // The string is built up to the first zero, so a buffer left untouched gives an empty string.
    return buffer;
}

} // namespace page
