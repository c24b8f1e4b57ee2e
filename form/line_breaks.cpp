#include "form/line_breaks.h"

#include <algorithm>

namespace {

bool IsQtBlockBreak(char16_t unit) {
    return unit == u'\r' || unit == u'\u2029' || unit == u'\uFDD0' || unit == u'\uFDD1';
}

// The first unit that a Qt document holds otherwise, or the end. Whole blocks are checked
// without a branch per unit, which the compiler turns into vector instructions: results are
// checked on every change, and nearly all of them hold no such unit.
std::u16string_view::const_iterator FindQtBlockBreak(std::u16string_view text) {
    constexpr std::size_t kBlock = 64;
    std::size_t at = 0;
    for (; at + kBlock <= text.size(); at += kBlock) {
        unsigned found = 0;
        for (std::size_t i = 0; i < kBlock; ++i) {
            const char16_t unit = text[at + i];
            found |= static_cast<unsigned>(unit == u'\r') |
                     static_cast<unsigned>(unit == u'\u2029') |
                     static_cast<unsigned>((unit | 1) == u'\uFDD1');
        }
        if (found != 0) break;
    }
    return std::find_if(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), IsQtBlockBreak);
}

// Holds `text` as a box that keeps every line break as one LF: from `first` on, each unit for
// which `isBreak` holds becomes LF, and a CR right before an LF goes with it.
template <class IsBreak>
void HoldBreaksAsLineFeeds(std::u16string_view text, std::u16string_view::const_iterator first,
                           IsBreak isBreak, std::u16string &held) {
    held.clear();
    held.reserve(text.size());
    held.append(text.begin(), first);
    for (std::size_t i = static_cast<std::size_t>(first - text.begin()); i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        held.push_back(isBreak(unit) ? u'\n' : unit);
    }
}

} // namespace

bool HeldAsQtDocument(std::u16string_view text, std::u16string &held) {
    // LF is what the box reads back for every block separator, so only the other forms change.
    const auto first = FindQtBlockBreak(text);
    if (first == text.end()) return false;
    HoldBreaksAsLineFeeds(text, first, IsQtBlockBreak, held);
    return true;
}

bool HeldAsWin32Edit(std::u16string_view text, std::u16string &held) {
    // The control keeps its text zero-terminated and takes every text it is given up to the
    // first U+0000, so that unit would cut off everything after it: U+2400 stands in for it,
    // one unit for one, so that every later unit keeps its place.
    constexpr char16_t kNulStandIn = u'\u2400';
    bool changed = false;
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            result.append(u"\r\n");
            ++i;
        } else if (unit == u'\r' || unit == u'\n' || unit == u'\u2028' || unit == u'\u2029') {
            result.append(u"\r\n");
            changed = true;
        } else if (unit == u'\0') {
            result.push_back(kNulStandIn);
            changed = true;
        } else {
            result.push_back(unit);
        }
    }
    if (!changed) return false;
    held = std::move(result);
    return true;
}

bool HeldAsTextArea(std::u16string_view text, std::u16string &held) {
    const auto first = std::find(text.begin(), text.end(), u'\r');
    if (first == text.end()) return false;
    const auto isCr = [](char16_t unit) { return unit == u'\r'; };
    HoldBreaksAsLineFeeds(text, first, isCr, held);
    return true;
}

bool HeldAs(BoxKind box, std::u16string_view text, std::u16string &held) {
    switch (box) {
    case BoxKind::QtDocument:
        return HeldAsQtDocument(text, held);
    case BoxKind::Win32Edit:
        return HeldAsWin32Edit(text, held);
    case BoxKind::TextArea:
        return HeldAsTextArea(text, held);
    }
    return false;
}
