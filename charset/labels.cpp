/*
 * Resolves a page's label to an encoding and answers for an encoding's name and kind, all from the
 * constant tables of charset/index_tables.h. GetEncoding trims and folds the label, finds it by
 * binary search, then searches a second, smaller table for a limit on the bytes that may be
 * written. The name and kind are read by using the enumeration's value as a row number. Both
 * methods of access depend on table order, which the static assertions check at compile time.
 */
#include "charset/encoding.h"
#include "charset/index_tables.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr std::size_t Position(Encoding encoding) {
    return static_cast<std::size_t>(encoding);
}

// EncodingName and KindOf index kEncodings without comparing the row's encoding, so row i must
// hold the encoding whose value is i. The size check also catches rows missing from the end, which
// the loop alone would pass.
static_assert(
    [] {
        for (std::size_t i = 0; i < charset_data::kEncodings.size(); ++i)
            if (Position(charset_data::kEncodings[i].encoding) != i) return false;
        return charset_data::kEncodings.size() == Position(Encoding::XUserDefined) + 1;
    }(),
    "charset/index_tables.h lists the encodings in another order than the enumeration");
// std::lower_bound in GetEncoding needs this order; a misplaced row could make a known label come
// back as std::nullopt.
static_assert(std::is_sorted(charset_data::kLabels.begin(), charset_data::kLabels.end(),
                             [](const auto &a, const auto &b) { return a.label < b.label; }));

struct NarrowerLabel {
    std::string_view label;
    WritableBytes writable;
};

// The labels whose everyday meaning (IANA's, iconv's, a mail client's) is an encoding that has
// less than the one the standard reads them as: US-ASCII, and the ISO-8859 parts whose C1
// controls windows-1252, -1254 and -874 replace with printable characters. In byte order.
constexpr std::array<NarrowerLabel, 27> kNarrowerLabels{{
    {"ansi_x3.4-1968", WritableBytes::AsciiOnly},
    {"ascii", WritableBytes::AsciiOnly},
    {"cp819", WritableBytes::NoC1Range},
    {"csisolatin1", WritableBytes::NoC1Range},
    {"csisolatin5", WritableBytes::NoC1Range},
    {"ibm819", WritableBytes::NoC1Range},
    {"iso-8859-1", WritableBytes::NoC1Range},
    {"iso-8859-11", WritableBytes::NoC1Range},
    {"iso-8859-9", WritableBytes::NoC1Range},
    {"iso-ir-100", WritableBytes::NoC1Range},
    {"iso-ir-148", WritableBytes::NoC1Range},
    {"iso8859-1", WritableBytes::NoC1Range},
    {"iso8859-11", WritableBytes::NoC1Range},
    {"iso8859-9", WritableBytes::NoC1Range},
    {"iso88591", WritableBytes::NoC1Range},
    {"iso885911", WritableBytes::NoC1Range},
    {"iso88599", WritableBytes::NoC1Range},
    {"iso_8859-1", WritableBytes::NoC1Range},
    {"iso_8859-1:1987", WritableBytes::NoC1Range},
    {"iso_8859-9", WritableBytes::NoC1Range},
    {"iso_8859-9:1989", WritableBytes::NoC1Range},
    {"l1", WritableBytes::NoC1Range},
    {"l5", WritableBytes::NoC1Range},
    {"latin1", WritableBytes::NoC1Range},
    {"latin5", WritableBytes::NoC1Range},
    {"tis-620", WritableBytes::NoC1Range},
    {"us-ascii", WritableBytes::AsciiOnly},
}};
static_assert(std::is_sorted(kNarrowerLabels.begin(), kNarrowerLabels.end(),
                             [](const auto &a, const auto &b) { return a.label < b.label; }));

// The longest label has 19 bytes; anything longer names nothing.
constexpr std::size_t kLongestLabel = 19;
// This bound also sizes the buffer that GetEncoding folds into, so a longer label in the table has
// to raise kLongestLabel with it.
static_assert(std::all_of(charset_data::kLabels.begin(), charset_data::kLabels.end(),
                          [](const auto &row) { return row.label.size() <= kLongestLabel; }));

} // namespace

std::string_view EncodingName(Encoding encoding) {
    return charset_data::kEncodings[Position(encoding)].name;
}

EncodingKind KindOf(Encoding encoding) {
    return charset_data::kEncodings[Position(encoding)].kind;
}

std::optional<LabelledEncoding> GetEncoding(std::string_view label) {
    while (!label.empty() && IsAsciiWhitespace(label.front()))
        label.remove_prefix(1);
    while (!label.empty() && IsAsciiWhitespace(label.back()))
        label.remove_suffix(1);
    // Comes after the trimming, so padding does not count towards the length, and before the copy,
    // which would otherwise run past the 19 bytes of `folded`.
    if (label.size() > kLongestLabel) return std::nullopt;
    // Lower-case ASCII only: a byte above 0x7F never matches, as no label has one.
    std::array<char, kLongestLabel> folded{};
    std::transform(label.begin(), label.end(), folded.begin(), [](char byte) {
        return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
    });
    // A view into the local buffer: it serves the two searches below and must not be returned.
    const std::string_view key(folded.data(), label.size());

    const auto row =
        std::lower_bound(charset_data::kLabels.begin(), charset_data::kLabels.end(), key,
                         [](const auto &a, std::string_view b) { return a.label < b; });
    // The search gives the first row not below the key, which may be another label or the end, so
    // equality is still to be tested.
    if (row == charset_data::kLabels.end() || row->label != key) return std::nullopt;
    LabelledEncoding found{.encoding = row->encoding};
    // A label without a row here keeps the default, Every. Example: "latin1" gets Windows1252 from
    // the first table and NoC1Range from this one, while "windows-1252" stays at Every.
    const auto narrower =
        std::lower_bound(kNarrowerLabels.begin(), kNarrowerLabels.end(), key,
                         [](const NarrowerLabel &a, std::string_view b) { return a.label < b; });
    if (narrower != kNarrowerLabels.end() && narrower->label == key)
        found.writable = narrower->writable;
    return found;
}
