/*
 * Encodes code points to bytes for the single-byte encodings, with tables built from the
 * standard's indexes. The constructor picks the shared tables of its encoding, and Encode searches
 * them, then applies the label's limit on writable bytes.
 */
#include "charset/single_byte.h"

#include "charset/index_tables.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace {

using Tables = SingleByteCharset::Tables;

Tables MakeTables(const std::array<char16_t, 128> &index) {
    Tables tables{};
    for (std::size_t byte = 0; byte < 0x80; ++byte)
        tables.decode[byte] = static_cast<char16_t>(byte);
    std::size_t mapped = 0;
    for (std::size_t i = 0; i < index.size(); ++i) {
        tables.decode[0x80 + i] = index[i];
        if (index[i] != SingleByteCharset::kUnmapped)
            tables.encodeFrom[mapped++] = {index[i], static_cast<unsigned char>(0x80 + i)};
    }
    // Filler of 0xFFFF, the highest char16_t, keeps the whole array in order, so Encode can search
    // it without knowing `mapped`. Rows left at zero would break that order.
    for (std::size_t i = mapped; i < tables.encodeFrom.size(); ++i)
        tables.encodeFrom[i] = {SingleByteCharset::kUnmapped, 0};
    std::sort(tables.encodeFrom.begin(),
              tables.encodeFrom.begin() + static_cast<std::ptrdiff_t>(mapped),
              [](const Tables::Mapping &a, const Tables::Mapping &b) {
                  return a.codePoint < b.codePoint;
              });
    return tables;
}

// Made once, on first use: sorting every index at compile time takes more steps than some
// compilers allow a constant expression.
const Tables &TablesOf(Encoding encoding) {
    static const std::array<Tables, kSingleByteEncodings> kTables = [] {
        std::array<Tables, kSingleByteEncodings> all{};
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = MakeTables(charset_data::kSingleByteIndexes[i]);
        return all;
    }();
    // Ibm866 gives 0, Iso8859_2 gives 1. Only valid for a single-byte encoding; a lower one such
    // as Utf8 would wrap round to a huge index.
    return kTables[static_cast<std::size_t>(encoding) - static_cast<std::size_t>(kFirstSingleByte)];
}

} // namespace

SingleByteCharset::SingleByteCharset(LabelledEncoding labelled)
    : encoding_(labelled.encoding)
    , writable_(labelled.writable) {
    // Must precede TablesOf, which does not check its argument.
    if (!IsSingleByte(labelled.encoding))
        throw std::invalid_argument("SingleByteCharset: not a single-byte encoding");
    // Points into a static array, so objects of one encoding share the tables and none frees them.
    tables_ = &TablesOf(labelled.encoding);
}

// ASCII skips both the table and MayWrite, as every WritableBytes value allows bytes below 0x80.
std::optional<unsigned char> SingleByteCharset::Encode(char32_t codePoint) const {
    if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
    // The unmapped rows hold 0xFFFF and sort last, so no code point finds one of them.
    if (codePoint >= kUnmapped) return std::nullopt;
    const auto &rows = tables_->encodeFrom;
    const auto row = std::lower_bound(
        rows.begin(), rows.end(), codePoint,
        [](const Tables::Mapping &mapping, char32_t point) { return mapping.codePoint < point; });
    // Example: U+20AC has byte 0x80 in windows-1252, so it is written under "windows-1252" but
    // gives std::nullopt under "iso-8859-1", whose NoC1Range excludes that byte.
    if (row == rows.end() || row->codePoint != codePoint || !MayWrite(writable_, row->byte))
        return std::nullopt;
    return row->byte;
}
