#include "form/live_output.h"

#include "convert/entities.h"
#include "utf/utf.h"

#include <algorithm>
#include <cstring>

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
    std::size_t prefix = CommonPrefix(old, text, std::min(samePrefix, shorter));
    const std::size_t limit = shorter - prefix;
    std::size_t suffix = CommonSuffix(old, text, std::min(sameSuffix, limit), limit);
    // Never cut between the halves of a surrogate pair.
    if (prefix > 0 && IsHighSurrogate(old[prefix - 1])) --prefix;
    if (suffix > 0 && IsLowSurrogate(old[old.size() - suffix])) --suffix;
    return {prefix, old.size() - suffix, text.size() - suffix};
}

void LiveOutput::Show(std::u16string &result, std::size_t samePrefix, std::size_t sameSuffix,
                      bool knownAsGiven) {
    encodedInputShown_ = false;
    if (!shownKnown_) {
        controls_.ReadText(TextBox::Out_Memo, shown_);
        shownAsGiven_ = false;
        shownKnown_ = true;
    }
    const std::size_t size = result.size();
    if (!shownAsGiven_ || samePrefix + sameSuffix > std::min(size, shown_.size())) {
        samePrefix = 0;
        sameSuffix = 0;
    }
    // The box holds a unit as given or not by the unit and its neighbours, so when it held the
    // last result unit for unit, only the part that changed, with one unit of context on each
    // side, can make it hold this one otherwise.
    const std::size_t from = samePrefix > 0 ? samePrefix - 1 : 0;
    const std::size_t to = std::min(size, size - sameSuffix + 1);
    const std::u16string_view changed = std::u16string_view(result).substr(from, to - from);
    bool asGiven = knownAsGiven || (shownAsGiven_ && !HeldAs(box_, changed, held_));
    if (!asGiven) {
        samePrefix = 0;
        sameSuffix = 0;
        asGiven = !HeldAs(box_, result, held_);
    }
    const std::u16string &held = asGiven ? result : held_;

    const DifferingSpan span = FindDifferingSpan(shown_, held, samePrefix, sameSuffix);
    const std::size_t kept = shown_.size() - (span.oldEnd - span.start);
    shownKnown_ = false;
    // When little of the old text stays, the toolkit's own whole replace is the faster way
    // to the same text.
    if (kept < held.size() / 2)
        controls_.ReplaceOutput(0, shown_.size(), held);
    else
        controls_.ReplaceOutput(
            span.start, span.oldEnd,
            std::u16string_view(held).substr(span.start, span.newEnd - span.start));

    if (asGiven)
        shown_.swap(result);
    else
        shown_.swap(held_);
    shownAsGiven_ = asGiven;
    shownKnown_ = true;
}

void LiveOutput::ShowEncoding(std::u16string &input, std::u16string &result) {
    std::size_t samePrefix = 0;
    std::size_t sameSuffix = 0;
    const std::u16string_view text = input;
    if (encodedInputShown_) {
        // Only the shorter unedited side is measured; the other follows from the lengths.
        const DifferingSpan edit = FindDifferingSpan(encodedInput_, text);
        const std::size_t edited = EncodedLength(text.substr(edit.start, edit.newEnd - edit.start));
        if (edit.start <= text.size() - edit.newEnd) {
            samePrefix = EncodedLength(text.substr(0, edit.start));
            sameSuffix = result.size() - samePrefix - edited;
        } else {
            sameSuffix = EncodedLength(text.substr(edit.newEnd));
            samePrefix = result.size() - sameSuffix - edited;
        }
    }
    // The encoder changes nothing but Greek letters, so Out_Memo holds the result unit for
    // unit exactly when it would hold the input so; without counts to narrow the check, the
    // input is the shorter text to check.
    const bool asGiven = !encodedInputShown_ && !HeldAs(box_, text, inputHeld_);
    Show(result, samePrefix, sameSuffix, asGiven);
    encodedInput_.swap(input);
    encodedInputShown_ = true;
}
