#pragma once

#include "charset/encoding.h"

#include <cstddef>
#include <optional>
#include <string_view>

// How a browser finds a page's encoding from its own bytes, before it has read any of it as
// text: a byte-order mark, then the HTML standard's prescan of the first 1,024 bytes for a
// <meta> that names a charset (or, failing that, an XML declaration that does).

// A byte-order mark at the start of a page: its encoding and how many bytes it takes.
struct ByteOrderMark {
    Encoding encoding;
    std::size_t length;

    friend bool operator==(const ByteOrderMark &, const ByteOrderMark &) = default;
};

// The mark that a page starts with, if any: EF BB BF (UTF-8), FE FF (UTF-16BE) or FF FE
// (UTF-16LE). A mark wins over every label. Example: "\xFF\xFEa\0" -> {Utf16Le, 2}.
std::optional<ByteOrderMark> SniffByteOrderMark(std::string_view page);

// How many bytes of a page the prescan reads, as browsers do.
inline constexpr std::size_t kPrescanBytes = 1024;

// Where a label stands in a page, as byte offsets: [begin, end).
struct ByteSpan {
    std::size_t begin = 0;
    std::size_t end = 0;

    friend bool operator==(const ByteSpan &, const ByteSpan &) = default;
};

// What named the encoding that the prescan found.
enum class Declaration : std::uint8_t {
    // <meta charset="...">
    MetaCharset,
    // <meta http-equiv="content-type" content="...; charset=...">, in either order
    MetaContent,
    // <?xml ... encoding="..."?> at the very start, where no <meta> names one
    XmlDeclaration,
    // "<?x" written in UTF-16 at the very start, which names UTF-16LE or UTF-16BE by itself
    Utf16XmlDeclaration,
};

// The encoding that a page declares.
struct DeclaredEncoding {
    // What the page is read as: the label's encoding, except that a <meta> that names UTF-16
    // means UTF-8 (it was read as ASCII, so the page is not UTF-16), and x-user-defined there
    // means windows-1252; an XML declaration of UTF-16 means UTF-8 too.
    Encoding encoding = Encoding::Utf8;
    // What the label as written lets a converter write (see WritableBytes).
    WritableBytes writable = WritableBytes::Every;
    Declaration declaration = Declaration::MetaCharset;
    // The label's own bytes, as written (its case and any spaces inside the quotes kept):
    // the attribute's value, the part of a content attribute after "charset=", or the XML
    // declaration's encoding. Empty for Utf16XmlDeclaration.
    ByteSpan label;
    // How many bytes of the page a prescan must read to find this declaration: up to and
    // including the ">" that ends it. A page whose first `end` bytes stay the same, or change
    // only outside the declaration's tag while it stays within kPrescanBytes, still declares
    // the same encoding.
    std::size_t end = 0;

    friend bool operator==(const DeclaredEncoding &, const DeclaredEncoding &) = default;
};

struct PrescanResult {
    // What the first kPrescanBytes bytes declare, or nothing: the page then has no label.
    std::optional<DeclaredEncoding> declared;
    // The first label within those bytes that would have decided the encoding had the
    // standard known it (<meta charset="utf-7">), which browsers pass over: for a message
    // that names it.
    std::optional<ByteSpan> unknownLabel;
};

// The HTML standard's prescan of a page's first kPrescanBytes bytes for its encoding:
// comments, other tags and their attributes, "</", "<!" and "<?" constructs are skipped as
// the standard's algorithm skips them, a <meta> counts only once read to its ">", its first
// attribute of each name counts, and a content attribute counts only beside
// http-equiv="content-type". Call it after SniffByteOrderMark found no mark.
// Example: "<title>x</title><meta charset=\"ISO-8859-7\">" -> declared = {Iso8859_7, Every,
// MetaCharset, label {31, 41}, end 43}.
PrescanResult PrescanForEncoding(std::string_view page);
