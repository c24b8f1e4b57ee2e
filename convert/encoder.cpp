#include "convert/entities.h"

#include <algorithm>
#include <array>

namespace {

// All members lie in U+0384..U+03CE, so membership is one subtraction and one table read.
constexpr char16_t kFirstMember = u'\u0384';
constexpr char16_t kLastMember = u'\u03CE';
constexpr std::size_t kSpan = kLastMember - kFirstMember + 1;

constexpr std::array<bool, kSpan> kIsMember = [] {
    std::array<bool, kSpan> table{};
    for (char16_t unit : GreekLetters)
        table[unit - kFirstMember] = true;
    return table;
}();

static_assert(GreekLetters.size() == 64);
static_assert(std::ranges::count(kIsMember, true) == 64, "GreekLetters holds a duplicate");

// Every member's value is between 900 and 974, so its reference is always "&#" + 3 digits + ";".
constexpr std::size_t kReferenceLength = 6;
static_assert(kFirstMember >= 100 && kLastMember <= 999);

bool IsMember(char16_t unit) {
    const auto offset = static_cast<std::size_t>(unit - kFirstMember);
    return offset < kSpan && kIsMember[offset];
}

} // namespace

std::u16string EncodeEntities(std::u16string_view text) {
    const auto members = static_cast<std::size_t>(std::ranges::count_if(text, IsMember));
    std::u16string out(text.size() + members * (kReferenceLength - 1), u'\0');
    char16_t *write = out.data();
    for (const char16_t unit : text) {
        if (!IsMember(unit)) {
            *write++ = unit;
            continue;
        }
        *write++ = EntityPrefix[0];
        *write++ = EntityPrefix[1];
        *write++ = static_cast<char16_t>(u'0' + unit / 100);
        *write++ = static_cast<char16_t>(u'0' + unit / 10 % 10);
        *write++ = static_cast<char16_t>(u'0' + unit % 10);
        *write++ = EntitySuffix[0];
    }
    return out;
}
