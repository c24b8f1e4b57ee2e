#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Texts are UTF-16 code units; characters outside the Basic Multilingual Plane are two units
// and every operation here treats them unit by unit.

// The 64 code units that the encoder turns into references: every letter of the modern Greek
// alphabet, capital and small (final sigma included), the vowels with tonos, and the tonos
// sign itself, letter by letter. Letters with dialytika, polytonic letters and combining
// accents are not members and pass through unchanged.
inline constexpr std::u16string_view GreekLetters =
    u"ΑΆαάΒβΓγΔδΕΈεέΖζΗΉηήΘθΙΊιίΚκΛλΜμΝνΞξΟΌοόΠπΡρΣσςΤτΥΎυύΦφΧχΨψΩΏωώ΄";

// A numeric character reference is EntityPrefix, a number, EntitySuffix: "&#919;".
inline constexpr std::u16string_view EntityPrefix = u"&#";
inline constexpr std::u16string_view EntitySuffix = u";";

// Replaces every member of GreekLetters by its decimal reference and copies every other code
// unit unchanged; linear in the input, never fails. Example: u"Η ζωή!" -> u"&#919;
// &#950;&#969;&#942;!".
std::u16string EncodeEntities(std::u16string_view text);

// The length of EncodeEntities(text), found without building it. Each code unit is replaced
// on its own, so the result of a text's first n units is the start of the text's result: an
// editor can tell from an edit of the text which part of the result stays the same.
std::size_t EncodedLength(std::u16string_view text);

// The same into `out`, whose text is replaced and whose storage is kept: a caller that
// converts again and again allocates only when a result outgrows the earlier ones. `text`
// must not view `out`.
void EncodeEntities(std::u16string_view text, std::u16string &out);

// The same for a text in UTF-8, giving UTF-8: for valid UTF-8 (see FindInvalidUtf8), the
// UTF-8 form of what EncodeEntities gives for the text's UTF-16 form. Any other bytes are
// safe too: each two-byte form of a member becomes its reference and every other byte is
// copied, so "\xCE\xA9\xCE" -> "&#937;\xCE". `out` is replaced.
void EncodeEntitiesUtf8(std::string_view text, std::string &out);

// The most bytes that EncodeEntitiesUtf8 writes for a text of `bytes` bytes, with the few that
// its word-wide stores may reach past the result. Example: 2 -> 14.
constexpr std::size_t EncodedUtf8Room(std::size_t bytes) {
    return bytes * 3 + 8;
}

// The same into room of the caller's own, at least EncodedUtf8Room(text.size()) bytes from
// `out`: returns the end of the result. A caller that writes the result on block by block
// reuses one room for all blocks. Example: "Ωa" -> out holds "&#937;a", the return is out + 7.
char *EncodeEntitiesUtf8(std::string_view text, char *out);

// The characters named by the references of a text, and nothing else: text before, between
// and after references is dropped, except that a reference whose preceding text (since the
// previous reference) ends in its only space gets that space in front. A number is decimal
// or hexadecimal ("$", "x", "X", "0x", "0X"), may carry leading spaces and one sign, and
// yields its value modulo 65536 as one code unit.
// Outcomes: the decoded text; std::nullopt ("no result") when a ";" comes before the next
// "&#" or a reference is "&#;"; EConvertError "''93a7'' is not a valid integer value" when
// a number text is not valid. A "&#" with no ";" after it ends decoding.
// Example: u"<p>&#919; &#950;&#x3C9;&#942;</p>" -> u"Η ζωή".
std::optional<std::u16string> DecodeEntities(std::u16string_view text);

// The same into `out`, whose storage is kept (see EncodeEntities): returns false for no
// result. Without a result, or when it throws, `out` holds an unspecified text. `text` must
// not view `out`.
bool DecodeEntities(std::u16string_view text, std::u16string &out);

// The same for a text in valid UTF-8 (validate first; see ToUtf16Strict): the outcome, the
// result and any error message are those of the text's UTF-16 form. Other bytes are safe
// too: the outcome and result are those of the bytes taken one code unit each, and a number
// text that is no UTF-8 is quoted as one U+FFFD. Example: "&#9\xFF;" throws EConvertError
// "''\uFFFD'' is not a valid integer value".
bool DecodeEntitiesUtf8(std::string_view text, std::u16string &out);

// Takes a result one piece at a time, in order; a piece views memory that is reused as soon
// as the taker returns. The pieces handed on so far never hold more units (bytes, for UTF-8
// pieces of UTF-8 text) than the text they came from, and the decoder does not read that text
// again: a taker may write the result over the start of the text itself.
using DecodedPieceTaker = std::function<void(std::u16string_view piece)>;

// The most code units that one piece holds.
inline constexpr std::size_t kMostDecodedPieceUnits = 4096;

// How decoding a text ended: with a result, read to the end of the text (every ";" in it
// closed a reference) or ended before it (no "&#", or no ";", followed the last reference);
// or with no result; or, in the forms below that tell it as data, at a number that is not
// valid (the others throw EConvertError for it and never give BadNumber).
enum class DecodeEnd { ResultAtEnd, ResultBeforeEnd, NoResult, BadNumber };

// The same, handing the result on in pieces of at most kMostDecodedPieceUnits as it is made,
// so that nothing holds the whole of it: a result that goes on to a file or a pipe, or a
// first pass that only wants the outcome. The pieces of one call, joined, are the result;
// without a result, or when it throws, they are the start of it.
//
// Decoding takes the ";" of a text in order, each closing a reference, so a text cut right
// after one of its ";" can be decoded in its two parts, even at once: when the first part
// ends ResultAtEnd, the whole has the second part's outcome and the two results joined; when
// it ends ResultBeforeEnd, the whole has no result if the second part holds an "&#", and the
// first part's result if not; otherwise the whole has the first part's outcome.
// Examples: u"&#919; &#950;" -> ResultAtEnd, after take(u"Η ζ") (or take(u"Η "), take(u"ζ"));
// u"&#919;" then u"x; &#950;": ResultAtEnd, then NoResult, so the whole has no result.
DecodeEnd DecodeEntities(std::u16string_view text, const DecodedPieceTaker &take);
DecodeEnd DecodeEntitiesUtf8(std::string_view text, const DecodedPieceTaker &take);

// Takes a result in UTF-8 one piece at a time, as DecodedPieceTaker does.
using DecodedBytesTaker = std::function<void(std::string_view piece)>;

// The same with the result in UTF-8, in pieces of at most kMostDecodedPieceUnits bytes,
// made without a UTF-16 form in between: what a result that goes on as UTF-8 costs least.
// Every code unit is written as the bytes that UTF-8 gives its value alone, a surrogate too
// (ED A0 80 to ED BF BF), which valid UTF-8 never holds: a caller finds them there and
// decides what a pair or a lone half becomes. Example: "&#937; &#55357;&#56832;" ->
// ResultAtEnd, after take("\xCE\xA9 \xED\xA0\xBD\xED\xB8\x80").
DecodeEnd DecodeEntitiesUtf8ToUtf8(std::string_view text, const DecodedBytesTaker &take);

// The message of EConvertError for a number text that is not valid.
// Example: u"93a7" -> u"''93a7'' is not a valid integer value".
std::u16string NotAnIntegerMessage(std::u16string_view numberText);

// A number text that is not valid, as data: as much of its start and its end as a message of
// 256 characters shows, and never a copy of the whole, however long it is. A character is a
// code unit, or a pair of surrogates; the text of valid UTF-8 is its UTF-16 form, and bytes that
// are no UTF-8 are one U+FFFD, as in the message of EConvertError.
struct BadNumber {
    // How many characters of each end a longer text keeps.
    static constexpr std::size_t kKeptCharacters = 256;

    // The whole text when it has at most twice kKeptCharacters characters; else its first
    // kKeptCharacters characters.
    std::u16string start;
    // Empty, or the last kKeptCharacters characters of a longer text.
    std::u16string end;
    // The text is longer than `start` and `end`: what stands between them is left out.
    bool cut = false;
};

// The same as DecodeEntities and DecodeEntitiesUtf8ToUtf8 with their takers, but a number that
// is not valid is data instead of an exception: decoding ends there with DecodeEnd::BadNumber
// and `bad` tells the number; the pieces taken are the start of the result, as when the others
// throw. Only what the taker throws, or std::bad_alloc, leaves it. Example: u"&#937;&#9x;" ->
// DecodeEnd::BadNumber, after take(u"Ω"), with bad.start == u"9x", bad.end empty.
DecodeEnd DecodeEntities(std::u16string_view text, const DecodedPieceTaker &take, BadNumber &bad);
DecodeEnd DecodeEntitiesUtf8ToUtf8(std::string_view text, const DecodedBytesTaker &take,
                                   BadNumber &bad);
