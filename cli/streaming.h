#pragma once

#include "cli/kept_bytes.h"
#include "cli/output.h"
#include "cli/read_input.h"
#include "convert/entities.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The conversion as a stream, for inputs of any size in bounded memory:
//
//   Read   the input piece by piece (Stream below);
//   Check  each piece as it comes (a StreamCheck): a failure ends the read at once;
//   Step   while reading, a ByteStep whose outcome is known only at the end (decoding): its
//          result is kept (KeptBytes: memory, then a file without a name);
//   Keep   what must wait for the end: that result, or else the checked input itself;
//   Step   while writing, a ByteStep that cannot fail (encoding), from what was kept to the
//          destination once the whole input has passed;
//
// so that the destination is given nothing unless the whole input converted. A step is any
// conversion of bytes to bytes that gives the same output for any split of its input.

// A check of the input as it streams by, UTF-8 or UTF-16LE.
class StreamCheck {
public:
    virtual ~StreamCheck() = default;
    // Checks `bytes`, which follow all that it was given before: how many of them, from their
    // start, are whole and passed. The rest (a character or code unit begun, a few bytes) must
    // come again at the start of the next piece. Throws Failure "bad-data" at the first bad
    // byte, naming its offset in the whole input.
    virtual std::size_t Take(std::string_view bytes) = 0;
    // The input ended with `rest`, what the last Take left: how many of its bytes passed (all,
    // or a failure).
    virtual std::size_t End(std::string_view rest) = 0;
};

// The checks of the two forms. `name` is how messages show the input; `offset` is where the
// first byte a check is given stands in the input, for a check that goes on from another's.
class FormCheck : public StreamCheck {
public:
    explicit FormCheck(const std::string &name, std::uint64_t offset = 0)
        : name_(name)
        , offset_(offset) {}

protected:
    const std::string &name_;
    std::uint64_t offset_;
};

// Valid UTF-8.
class Utf8StreamCheck final : public FormCheck {
public:
    using FormCheck::FormCheck;
    std::size_t Take(std::string_view bytes) override;
    std::size_t End(std::string_view rest) override;
};

// Whole UTF-16LE code units: an even count of bytes.
class Utf16StreamCheck final : public FormCheck {
public:
    using FormCheck::FormCheck;
    std::size_t Take(std::string_view bytes) override;
    std::size_t End(std::string_view rest) override;
};

// The length of the start of `bytes` that ends before the last character begun, which may be
// incomplete: a check stops there, and the next piece completes it. A character is at most four
// bytes: the last one begun starts at the last byte that is no continuation, if one stands among
// the last four. Example: "a\xCE" -> 1; "a\xCE\xA9" -> 1; "ab" -> 2.
std::size_t WholeUtf8(std::string_view bytes);

// The failures of the checks and of decoding, as every path of the converter tells them.
[[noreturn]] void ThrowNotUtf8(const std::string &name, std::uint64_t offset);
[[noreturn]] void ThrowOddByteCount(const std::string &name, std::uint64_t count);
[[noreturn]] void ThrowNoResult();
[[noreturn]] void ThrowBadNumber(const BadNumber &bad);
[[noreturn]] void ThrowLoneSurrogate(std::uint64_t offset, char16_t unit);

// Decoding's results in UTF-8, as DecodeEntitiesUtf8ToUtf8 writes them: every code unit as the
// bytes that UTF-8 gives its value alone, a surrogate too (ED A0 80 to ED BF BF).
// Where the next surrogate stands from `from` on, or npos; the unit of the one at `bytes`; and
// how many UTF-16 code units valid UTF-8 stands for.
// Example: FindSurrogate("a\xED\xA0\xBD", 0) -> 1; Utf16Units("a\xF0\x9F\x98\x80") -> 3.
std::size_t FindSurrogate(std::string_view bytes, std::size_t from);
char16_t SurrogateAt(const char *bytes);
std::uint64_t Utf16Units(std::string_view bytes);

// A conversion of bytes to bytes that streams: Take is given the input in pieces, split
// anywhere, and writes what it can to `out` at once; End writes what it still holds and
// throws a failure that the whole input has. The page rewriter of `--html` is one, beside the
// encoding and decoding below.
//
//     EncodeStep encode;                       // UTF-8
//     encode.Take("\xCE", out);                // writes nothing yet
//     encode.Take("\xA9!", out);               // writes "&#937;!"
//     encode.End(out);
class ByteStep {
public:
    virtual ~ByteStep() = default;
    virtual void Take(std::string_view piece, Destination &out) = 0;
    virtual void End(Destination &out) = 0;
};

// Encoding of checked UTF-8 (EncodeEntitiesUtf8), or of UTF-16LE code units.
class EncodeStep final : public ByteStep {
public:
    explicit EncodeStep(bool utf16 = false)
        : utf16_(utf16) {}
    void Take(std::string_view piece, Destination &out) override;
    void End(Destination &out) override;

private:
    void EncodeWhole(std::string_view bytes, Destination &out);

    const bool utf16_;
    // The start of a character or code unit that the next piece completes.
    std::string held_;
    std::string room_;
};

// How decoding stands after the parts decoded so far, each cut right after a ";"
// (DecodeEntities in convert/entities.h): the first part that did not end ResultAtEnd decides
// the whole; after one that ended ResultBeforeEnd, any later "&#" means no result.
struct DecodeState {
    bool decided = false;
    bool noResult = false;
    bool endedBefore = false;
    std::optional<BadNumber> badNumber;
};

// Decoding of checked UTF-8 or of UTF-16LE code units (Unit char16_t), in bounded memory: the
// text since the last ";" is all it holds, and a long one is kept short by what decides its
// outcome (see Compact in streaming.cpp). Its result is written as each part is decoded, to
// a destination that keeps it until End has told the outcome.
template <class Unit> class DecodeStep final : public ByteStep {
public:
    // Goes on from decoding done elsewhere (the converter's in-memory start): its state, then
    // its result so far by TakeResult.
    void Resume(const DecodeState &state) { state_ = state; }
    void TakeResult(std::span<const Unit> result, Destination &out);

    void Take(std::string_view piece, Destination &out) override;
    void End(Destination &out) override;

private:
    using Text = std::basic_string<Unit>;
    using View = std::basic_string_view<Unit>;

    void TakeUnits(View units, Destination &out);
    void AddPart(View part, Destination &out);
    void Carry(View text);
    void Compact();
    void AfterDecided(View text);
    void WriteResult(View result, Destination &out);

    DecodeState state_;
    Text carry_;
    Text result_;
    Unit last_ = 0;
    // UTF-8 results: a high surrogate waiting for its low half, the UTF-16 units written, and
    // the first lone surrogate (its offset and unit), after which nothing more is written.
    std::string pendingHigh_;
    std::uint64_t units_ = 0;
    std::optional<std::pair<std::uint64_t, char16_t>> lone_;
    // UTF-16: a piece's units, in machine order.
    std::u16string ordered_;
};

// Limits of a Stream: what KeptBytes holds in memory before it spills, and how it spills.
struct StreamLimits {
    std::size_t keptInMemory;
    SpillMaker makeSpill;
};

// One streaming conversion:
//
//     Stream stream(name, check, whileReading, limits);
//     stream.ReadRest(source);
//     stream.Finish(destination, whileWriting);
//
// `whileReading` (none: the checked input is kept as it is) writes into what is kept;
// `whileWriting` (none: what is kept goes out as it is) writes to the destination.
class Stream {
public:
    Stream(const std::string &name, StreamCheck &check, ByteStep *whileReading,
           const StreamLimits &limits);

    // Bytes that another check has passed already, handed on as they are.
    void TakeChecked(std::string_view bytes);
    // Bytes read and dealt with elsewhere (the room's decoded parts), for messages.
    void CountRead(std::uint64_t bytes) { read_ += bytes; }
    // The next bytes of the input, checked first.
    void Take(std::string_view bytes);
    // Reads the rest of `source`, checking and handing on each piece as it comes.
    void ReadRest(ByteSource &source);
    // The input has ended: the check's end, then the step's, then everything to `out`,
    // through `whileWriting` if given, and `out` finished.
    void Finish(Destination &out, ByteStep *whileWriting);

    KeptBytes &Kept() { return kept_; }

private:
    void HandOn(std::string_view bytes);
    void Pass(std::string_view bytes);

    const std::string &name_;
    StreamCheck &check_;
    ByteStep *const whileReading_;
    std::uint64_t read_ = 0;
    KeptBytes kept_;
    std::string tail_;
};
