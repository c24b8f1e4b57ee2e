#pragma once

#include "form/controls.h"
#include "form/line_breaks.h"

#include <cstddef>
#include <string>
#include <string_view>

// The one span in which two texts differ: the units before `start` and from `oldEnd` in the
// old text (`newEnd` in the new one) on are the same in both. It is found by comparing whole
// runs of memory from both ends and never cuts a surrogate pair. A caller that already knows
// how many units at the start and at the end are the same in both (`samePrefix`,
// `sameSuffix`) spares comparing them; counts beyond the shorter text are cut to it.
// Example: u"abc", u"aXc" -> {1, 2, 2}.
struct DifferingSpan {
    std::size_t start = 0;
    std::size_t oldEnd = 0;
    std::size_t newEnd = 0;
    friend bool operator==(const DifferingSpan &, const DifferingSpan &) = default;
};
DifferingSpan FindDifferingSpan(std::u16string_view old, std::u16string_view text,
                                std::size_t samePrefix = 0, std::size_t sameSuffix = 0);

// Keeps Out_Memo showing whole results, recomputed on every change, at the cost of what
// changed: it keeps what the box holds, in the units of the kind of box the window shows it in
// (see form/line_breaks.h), and asks the window to replace only the span that differs. When
// most of the result is new it asks for a whole replace. It is the only writer of Out_Memo.
class LiveOutput {
public:
    LiveOutput(Controls &controls, BoxKind box)
        : controls_(controls)
        , box_(box) {}

    // Shows `result` as a whole replace of Out_Memo's text would: the box then holds exactly
    // what it would hold after being given `result` whole, with the caret at the start and
    // the view at the top. Afterwards `result` holds storage the caller may fill with the
    // next result. A caller that knows how many units at the start and at the end of
    // `result` are the same as in the result it gave last time says so; the counts are
    // trusted, and ignored when the last result was not held unit for unit. A caller that
    // knows the box holds `result` unit for unit (see HeldAs) says so with
    // `knownAsGiven`, and the result is not checked again.
    void Show(std::u16string &result, std::size_t samePrefix = 0, std::size_t sameSuffix = 0,
              bool knownAsGiven = false);

    // Shows `result`, which is EncodeEntities(`input`), as Show does. The encoder replaces
    // each unit on its own, so the part of the result that an edit of the input leaves alone
    // follows from the input and the input it encoded last time, and the results are not
    // compared. Afterwards `input` and `result` hold storage the caller may fill again.
    // Example: after the encoding of u"αβγ", the encoding of u"αXγ" replaces only the
    // reference of β.
    void ShowEncoding(std::u16string &input, std::u16string &result);

private:
    Controls &controls_;
    BoxKind box_;
    // What Out_Memo holds.
    std::u16string shown_;
    // Out_Memo holds the last result unit for unit, so that counts given in the result's
    // units hold in the box's units too.
    bool shownAsGiven_ = true;
    // False while a replace is under way: should the window fail in it, the box is read
    // back before the next one.
    bool shownKnown_ = true;
    std::u16string held_;
    // The input whose encoding Out_Memo shows, when encodedInputShown_ is set.
    std::u16string encodedInput_;
    bool encodedInputShown_ = false;
    // Scratch for checking how Out_Memo would hold an input.
    std::u16string inputHeld_;
};
