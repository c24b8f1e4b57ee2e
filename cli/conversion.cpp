#include "cli/conversion.h"

#include "cli/block_sizes.h"
#include "cli/failures.h"
#include "cli/output.h"
#include "cli/read_input.h"
#include "cli/shown_text.h"
#include "cli/streaming.h"
#include "cli/threads.h"
#include "convert/entities.h"
#include "utf/utf.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// One conversion, top-down. Every command, in either form, goes through the same four stages:
//
//   Read     the input into memory of the converter's own (ReadInput, read_input.cpp): a
//            private copy, so that what is converted is exactly what was checked, whatever
//            happens to the file meanwhile;
//   Check    that it is text in its form, valid UTF-8 or whole UTF-16LE code units (Utf8Check,
//            Utf16Check): beside the read, on a thread of its own, each piece soon after it
//            was read, so that the check costs next to nothing; a failure ends the read;
//   Convert  what has passed (Encoding, Decoding): decoding makes a head start beside the
//            read, step by step over the input's own memory, and takes the rest once the whole
//            has passed; encoding, whose result is larger than its input, waits for the whole;
//   Write    the result to the destination, once the whole input has passed its check, so
//            that a failure at any point leaves the destination empty.
//
// That holds an input of up to kInMemoryInputBytes. A larger one goes on as a stream
// (streaming.h), in bounded memory: a file known to be larger from the start at once, and an
// input that fills the room (a pipe, a device, a file that grows) from where the room left
// off, taking over what was checked and decoded there (HandOver).
//
// Each form is a Check, each command a Conversion of the Check's code units:
//
//   Check:       static std::span<Unit> Units(std::span<char> bytes);
//                std::span<Unit> SoFar(std::span<char> readSoFar);  what has passed so far
//                bool Failed() const;                               a sequence failed so far
//                std::size_t Passed() const;                        bytes known to pass
//                void Whole(std::span<char> whole);                 throws Failure "bad-data"
//   Conversion:  bool HeadStart(std::span<Unit> checkedSoFar);      true: more to do with it
//                void RestAndWrite(std::span<Unit> text, Destination &out);
//                void HandOver(InputBytes &, std::size_t passed, Stream &);
//                static ByteStep *WhileReading, *WhileWriting       its streaming steps
//
// Every thread and every hand-off between two is in threads.h; the system's calls are behind
// stream_io.h, the messages of their failures in read_input.cpp and output.cpp.

namespace {

template <class Check, template <class> class Conversion>
void ReadCheckConvertWrite(ByteSource &source, const std::string &name, Destination &out,
                           const ConversionLimits &limits) {
    Conversion<typename Check::Unit> conversion;
    // A file known to be larger than the room goes on as a stream from its first byte.
    if (source.BytesAhead() > limits.inMemory) {
        conversion.Streamed(source, name, out, limits, nullptr, 0);
        return;
    }
    Check check(name);
    // The input's room, made before the thread beside the read and so going after it: on
    // every way out, that thread has ended before the room goes.
    InputBytes input(limits.inMemory);
    ReadEnd end = ReadEnd::Whole;
    std::exception_ptr readFailure;
    {
        // A check that failed ends the read at once, even of an endless input.
        std::atomic<bool> failed = false;
        // Check, and Convert's head start on what has passed, beside the read.
        BesideRead beside(input,
                          [&check, &conversion, &failed](std::span<char> readSoFar, bool whole) {
                              if (whole) {
                                  check.Whole(readSoFar);
                                  return false;
                              }
                              const auto checked = check.SoFar(readSoFar);
                              if (check.Failed()) failed = true;
                              return !checked.empty() && conversion.HeadStart(checked);
                          });
        ReadFollower follower = beside.Follower();
        follower.stop = [&failed] { return failed.load(); };
        // Read. A read that fails leaves the thread beside it to stop where it stands.
        try {
            end = ReadInput(source, name, input, follower);
        } catch (const Failure &failure) {
            if (&failure.Status() != &ExitNamed("no-input").Status()) throw;
            readFailure = std::current_exception();
        }
        // Check the end of the input; a failure beside the read is thrown here. A room that
        // filled up leaves the thread beside the read to stop where it stands.
        if (end != ReadEnd::RoomFull && !readFailure) beside.Finish();
    }
    // A failed read still tells a check that failed before it: the input is not what it
    // should be, whether or not the rest could have been read.
    if (readFailure) {
        check.SoFar(input.Bytes());
        if (check.Failed()) check.Whole(input.Bytes());
        std::rethrow_exception(readFailure);
    }
    if (end != ReadEnd::RoomFull) {
        // Convert the rest, and Write.
        conversion.RestAndWrite(Check::Units(input.Bytes()), out);
        return;
    }
    if (check.Failed()) check.Whole(input.Bytes());
    conversion.Streamed(source, name, out, limits, &input, check.Passed());
}

// The stream's check of a form (Unit).
template <class Unit>
using StreamCheckOf =
    std::conditional_t<std::is_same_v<Unit, char>, Utf8StreamCheck, Utf16StreamCheck>;

// Check, for UTF-8: valid UTF-8, checked while it is read, each piece right after its read, as
// FindInvalidUtf8 checks the whole: a check stops before the last character that has begun, which
// the next read may complete. Example: after "a\xCE" it has checked "a"; after "a\xCE\xA9" all
// three bytes.
class Utf8Check {
public:
    using Unit = char;

    // `name` is how messages show the input.
    explicit Utf8Check(const std::string &name)
        : name_(name) {}

    static std::span<char> Units(std::span<char> bytes) { return bytes; }

    // The start of what was read so far that has passed the check; none once a sequence has
    // failed it.
    std::span<char> SoFar(std::span<char> readSoFar) {
        const std::size_t end = WholeUtf8({readSoFar.data(), readSoFar.size()});
        CheckUpTo(readSoFar, end);
        return readSoFar.first(badOffset_ == kAllConverted ? checked_ : 0);
    }

    bool Failed() const { return badOffset_ != kAllConverted; }
    std::size_t Passed() const { return checked_; }

    // Throws Failure "bad-data" with the offset of the first ill-formed sequence.
    void Whole(std::span<char> whole) {
        CheckUpTo(whole, whole.size());
        if (badOffset_ != kAllConverted) ThrowNotUtf8(name_, badOffset_);
    }

private:
    void CheckUpTo(std::span<const char> bytes, std::size_t end) {
        if (badOffset_ != kAllConverted || end <= checked_) return;
        const std::size_t bad = FindInvalidUtf8({bytes.data() + checked_, end - checked_});
        if (bad != kAllConverted)
            badOffset_ = checked_ + bad;
        else
            checked_ = end;
    }

    const std::string &name_;
    std::size_t checked_ = 0;
    std::size_t badOffset_ = kAllConverted;
};

// Check, for UTF-16LE: whole code units, an even count of bytes; every code unit is text, a lone
// surrogate too. The units are taken where they were read: the input's memory is aligned
// for them.
class Utf16Check {
public:
    using Unit = char16_t;

    explicit Utf16Check(const std::string &name)
        : name_(name) {}

    static std::span<char16_t> Units(std::span<char> bytes) {
        return {reinterpret_cast<char16_t *>(bytes.data()), bytes.size() / 2};
    }

    // The whole units read so far.
    std::span<char16_t> SoFar(std::span<char> readSoFar) {
        InMachineOrder(readSoFar, readSoFar.size() / 2 * 2);
        return Units(readSoFar);
    }

    // Every code unit is text; only the end may fail.
    bool Failed() const { return false; }
    std::size_t Passed() const { return ordered_; }

    // Throws Failure "bad-data" for an odd count of bytes.
    void Whole(std::span<char> whole) {
        if (whole.size() % 2 != 0) ThrowOddByteCount(name_, whole.size());
        InMachineOrder(whole, whole.size());
    }

private:
    // The bytes up to `end` as this machine holds code units: on a big-endian one, each
    // unit's two bytes swapped in place, once.
    void InMachineOrder(std::span<char> bytes, std::size_t end) {
        if constexpr (std::endian::native == std::endian::big) {
            for (; ordered_ < end; ordered_ += 2)
                std::swap(bytes[ordered_], bytes[ordered_ + 1]);
        } else {
            static_cast<void>(bytes);
            ordered_ = end;
        }
    }

    const std::string &name_;
    std::size_t ordered_ = 0;
};

// A block of UTF-8 encoded into `room`, EncodedUtf8Room(units) bytes: how many it wrote.
constexpr std::size_t RoomFor(const char *, std::size_t units) {
    return EncodedUtf8Room(units);
}
std::size_t EncodeBlock(std::span<char> block, char *room) {
    return static_cast<std::size_t>(EncodeEntitiesUtf8({block.data(), block.size()}, room) - room);
}

// A block of UTF-16 code units encoded into `room`, each unit of the result as its two bytes,
// low byte first: a unit becomes at most six.
constexpr std::size_t RoomFor(const char16_t *, std::size_t units) {
    return 6 * 2 * units;
}
std::size_t EncodeBlock(std::span<char16_t> block, char *room) {
    const std::u16string encoded = EncodeEntities({block.data(), block.size()});
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        room[2 * i] = static_cast<char>(encoded[i] & 0xFF);
        room[2 * i + 1] = static_cast<char>(encoded[i] >> 8);
    }
    return 2 * encoded.size();
}

// Convert and Write, for encoding. Encoding cannot fail once the input has passed its check, so
// each block's result goes out as soon as it is made: this thread and a helper encode blocks at
// once, each into a reused room of its own, and this one writes them in order, so that encoding and
// the system's copying share the time. A UTF-8 block never starts at a continuation byte, so no
// member's two bytes are parted.
template <class Unit> class Encoding {
public:
    // Nothing: the result may not go out before the whole input has passed its check, and
    // being larger than the input it cannot wait over it.
    bool HeadStart(std::span<Unit>) { return false; }

    void RestAndWrite(std::span<Unit> text, Destination &out) {
        constexpr std::size_t kBlockUnits = kEncodeBlockBytes / sizeof(Unit);
        const auto start = [text](std::size_t number) {
            std::size_t at = std::min(text.size(), number * kBlockUnits);
            if constexpr (std::is_same_v<Unit, char>)
                while (at < text.size() && IsUtf8Continuation(text[at]))
                    --at;
            return at;
        };
        BlocksInOrder((text.size() + kBlockUnits - 1) / kBlockUnits,
                      RoomFor(static_cast<const Unit *>(nullptr), kBlockUnits),
                      [text, &start](std::size_t number, char *room) {
                          return EncodeBlock(
                              text.subspan(start(number), start(number + 1) - start(number)), room);
                      },
                      [&out](std::string_view block) { out.Write(block); });
        out.Finish(!text.empty());
    }

    // Past the room: the checked input is kept (it is the smaller), and encoded as it is
    // written out. What the room holds is checked again from its start, which costs far less
    // than its read.
    void Streamed(ByteSource &source, const std::string &name, Destination &out,
                  const ConversionLimits &limits, InputBytes *room, std::size_t) {
        StreamCheckOf<Unit> check(name);
        Stream stream(name, check, nullptr, limits.stream);
        if (room != nullptr) stream.Take(room->View());
        stream.ReadRest(source);
        EncodeStep encode(std::is_same_v<Unit, char16_t>);
        stream.Finish(out, &encode);
    }
};

// Decoding's parts and how they make the whole: what Decoding below is built from.

template <class Unit> bool HoldsReference(std::span<const Unit> text) {
    constexpr Unit kPrefix[] = {Unit{'&'}, Unit{'#'}};
    const std::basic_string_view<Unit> view(text.data(), text.size());
    return view.find(std::basic_string_view<Unit>(kPrefix, 2)) != view.npos;
}

// One part of the input, decoded over its own memory.
struct DecodedPart {
    DecodeEnd end = DecodeEnd::NoResult;
    // The number that is not valid, when `end` is DecodeEnd::BadNumber.
    BadNumber badNumber;
    // The result takes this many units from the part's start.
    std::size_t size = 0;
    // The part held an "&#" before it was decoded.
    bool heldReference = false;
};

// Decodes `part` over its own memory: the decoder never hands on more result than the text it
// has read, nor reads that text again (see DecodedPieceTaker), so each piece goes right behind
// the last. UTF-8 goes straight to UTF-8, UTF-16 code units to code units.
template <class Unit> DecodedPart DecodeOver(std::span<Unit> part) {
    DecodedPart decoded;
    decoded.heldReference = HoldsReference<Unit>(part);
    Unit *const start = part.data();
    const auto keep = [start, &decoded](std::basic_string_view<Unit> piece) {
        std::memcpy(start + decoded.size, piece.data(), piece.size() * sizeof(Unit));
        decoded.size += piece.size();
    };
    const std::basic_string_view<Unit> text(part.data(), part.size());
    if constexpr (std::is_same_v<Unit, char>)
        decoded.end = DecodeEntitiesUtf8ToUtf8(text, keep, decoded.badNumber);
    else
        decoded.end = DecodeEntities(text, keep, decoded.badNumber);
    return decoded;
}

// Turns each pair of surrogates in a result (three bytes each, as DecodeEntitiesUtf8ToUtf8
// writes them) into the four bytes of its character, in place, and returns the new size.
// Throws for a surrogate that is no half of a pair, which UTF-8 cannot hold, naming its offset
// in UTF-16 code units. Example: "a\xED\xA0\xBD\xED\xB8\x80" -> "a\xF0\x9F\x98\x80", 5.
std::size_t JoinSurrogatePairs(char *bytes, std::size_t size) {
    const std::string_view all(bytes, size);
    std::size_t read = FindSurrogate(all, 0);
    if (read == all.npos) return size;
    std::size_t write = read;
    while (read != size) {
        const char16_t unit = SurrogateAt(bytes + read);
        const std::size_t next = read + 3;
        if (!IsHighSurrogate(unit) || FindSurrogate(all, next) != next ||
            !IsLowSurrogate(SurrogateAt(bytes + next)))
            ThrowLoneSurrogate(Utf16Units({bytes, write}), unit);
        const char32_t code =
            0x10000 + ((unit - 0xD800U) << 10) + (SurrogateAt(bytes + next) - 0xDC00U);
        bytes[write] = static_cast<char>(0xF0 | (code >> 18));
        bytes[write + 1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes[write + 2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes[write + 3] = static_cast<char>(0x80 | (code & 0x3F));
        write += 4;
        read = next + 3;
        const std::size_t surrogate = FindSurrogate(all, read);
        const std::size_t plain = (surrogate == all.npos ? size : surrogate) - read;
        std::memmove(bytes + write, bytes + read, plain);
        write += plain;
        read += plain;
    }
    return write;
}

// A run of the result: `size` units from `offset` of the input's memory.
struct Run {
    std::size_t offset = 0;
    std::size_t size = 0;
};

// What the parts of a text make of the whole, each part cut right after a ";" and decoded over
// its own memory, taken in order: the first part that does not end ResultAtEnd decides the
// whole (see DecodeEntitiesUtf8), and the result is the runs of the parts up to it.
class WholeOutcome {
public:
    // Whether a later part still adds to the result.
    bool Open() const { return !decided_; }

    // Adds the next part, whose result starts at `offset`.
    void Add(const DecodedPart &part, std::size_t offset) {
        if (decided_) {
            // Text after a part that ended before its end must hold no reference.
            noResult_ = noResult_ || (endedBefore_ && part.heldReference);
            return;
        }
        if (part.end == DecodeEnd::BadNumber) badNumber_ = part.badNumber;
        decided_ = part.end != DecodeEnd::ResultAtEnd;
        noResult_ = part.end == DecodeEnd::NoResult;
        endedBefore_ = part.end == DecodeEnd::ResultBeforeEnd;
        if (!badNumber_ && !noResult_ && part.size != 0) runs_.push_back({offset, part.size});
    }

    // Adds text after the last part that no part decoded, as it was read.
    template <class Unit> void AddUndecoded(std::span<const Unit> text) {
        noResult_ = noResult_ || (endedBefore_ && HoldsReference(text));
    }

    // How it stands, and the runs so far, for decoding that goes on as a stream.
    DecodeState State() const { return {decided_, noResult_, endedBefore_, badNumber_}; }
    const std::vector<Run> &Runs() const { return runs_; }

    // The runs of the whole's result; throws its failure.
    const std::vector<Run> &Result() const {
        if (badNumber_) ThrowBadNumber(*badNumber_);
        if (noResult_) ThrowNoResult();
        return runs_;
    }

private:
    std::vector<Run> runs_;
    std::optional<BadNumber> badNumber_;
    bool decided_ = false;
    bool noResult_ = false;
    bool endedBefore_ = false;
};

// Writes a result of UTF-8 bytes made in runs over the input: surrogates, which a pair may
// have parted between two runs, are first joined over one run, the runs moved together.
void WriteResult(std::span<char> text, const std::vector<Run> &runs, Destination &out) {
    bool surrogates = false;
    for (const Run &run : runs)
        surrogates = surrogates || FindSurrogate({text.data() + run.offset, run.size}, 0) !=
                                       std::string_view::npos;
    if (!surrogates) {
        std::size_t size = 0;
        for (const Run &run : runs) {
            out.Write({text.data() + run.offset, run.size});
            size += run.size;
        }
        out.Finish(size != 0);
        return;
    }
    std::size_t size = 0;
    for (const Run &run : runs) {
        std::memmove(text.data() + size, text.data() + run.offset, run.size);
        size += run.size;
    }
    size = JoinSurrogatePairs(text.data(), size);
    out.Write({text.data(), size});
    out.Finish(size != 0);
}

// The same for UTF-16 code units, each turned into its two bytes, low byte first, over its
// own memory (the unit is read before its bytes are written).
void WriteResult(std::span<char16_t> text, const std::vector<Run> &runs, Destination &out) {
    std::size_t size = 0;
    for (const Run &run : runs) {
        const std::span<char16_t> units = text.subspan(run.offset, run.size);
        char *const bytes = reinterpret_cast<char *>(units.data());
        for (std::size_t i = 0; i < units.size(); ++i) {
            const char16_t unit = units[i];
            bytes[2 * i] = static_cast<char>(unit & 0xFF);
            bytes[2 * i + 1] = static_cast<char>(unit >> 8);
        }
        out.Write({bytes, 2 * units.size()});
        size += units.size();
    }
    out.Finish(size != 0);
}

// Convert and Write, for decoding. Decoding makes its result over the input's own memory, part
// by part, each part cut right after a ";" (see DecodeEntities): the first parts beside the
// read, each as soon as it has passed the check, and the rest once the whole has; then the
// result goes out, the parts' runs in order.
template <class Unit> class Decoding {
public:
    // Decodes the next part of the text checked so far: it ends at the last ";" within
    // kDecodeStepBytes of where it starts, or else at the first one after, so that a step takes
    // little time. Returns whether more of `checked` is left to decode.
    bool HeadStart(std::span<Unit> checked) {
        if (!whole_.Open()) return false;
        const std::basic_string_view<Unit> view(checked.data(), checked.size());
        const std::size_t from = std::max(decodedTo_, searchedTo_);
        const std::size_t limit = std::max(from, std::min(view.size(), decodedTo_ + kStepUnits));
        std::size_t semicolon = view.substr(from, limit - from).rfind(Unit{';'});
        semicolon = semicolon != view.npos ? from + semicolon : view.find(Unit{';'}, limit);
        if (semicolon == view.npos) {
            searchedTo_ = view.size();
            return false;
        }
        const std::size_t end = semicolon + 1;
        whole_.Add(DecodeOver(checked.subspan(decodedTo_, end - decodedTo_)), decodedTo_);
        decodedTo_ = end;
        searchedTo_ = end;
        return whole_.Open() && end < view.size();
    }

    // Decodes what is left of the text while the whole is still open, and writes the whole
    // result. A large rest is cut right after a ";" near its middle, and its two parts are
    // decoded at once.
    void RestAndWrite(std::span<Unit> text, Destination &out) {
        const std::span<Unit> rest = text.subspan(decodedTo_);
        if (!whole_.Open()) {
            whole_.AddUndecoded(std::span<const Unit>(rest));
            WriteResult(text, whole_.Result(), out);
            return;
        }
        std::size_t cut = rest.size();
        if (rest.size() >= kDecodeInPartsUnits) {
            const std::basic_string_view<Unit> view(rest.data(), rest.size());
            if (const std::size_t semicolon = view.find(Unit{';'}, rest.size() / 2);
                semicolon != view.npos)
                cut = semicolon + 1;
        }
        const std::span<Unit> first = rest.first(cut);
        const std::span<Unit> second = rest.subspan(cut);
        DecodedPart firstPart;
        DecodedPart secondPart;
        if (second.empty())
            firstPart = DecodeOver(first);
        else
            BothAtOnce([&firstPart, first] { firstPart = DecodeOver(first); },
                       [&secondPart, second] { secondPart = DecodeOver(second); });
        whole_.Add(firstPart, decodedTo_);
        if (!second.empty()) whole_.Add(secondPart, decodedTo_ + cut);
        WriteResult(text, whole_.Result(), out);
    }

    // Past the room, decoding goes on as a stream, and its result is kept (it is never larger
    // than the input) until the outcome is known. It takes over how the room's decoding
    // stands: its outcome so far, its result, and the text after the last part, of which what
    // passed the check beside the read is not checked again.
    void Streamed(ByteSource &source, const std::string &name, Destination &out,
                  const ConversionLimits &limits, InputBytes *room, std::size_t passed) {
        StreamCheckOf<Unit> check(name, passed);
        DecodeStep<Unit> decode;
        Stream stream(name, check, &decode, limits.stream);
        if (room != nullptr) {
            static_assert(std::endian::native == std::endian::little || sizeof(Unit) == 1,
                          "the room's code units are taken as the bytes of UTF-16LE");
            const std::span<char> bytes = room->Bytes();
            const std::span<const Unit> units(reinterpret_cast<const Unit *>(bytes.data()),
                                              bytes.size() / sizeof(Unit));
            decode.Resume(whole_.State());
            for (const Run &run : whole_.Runs())
                decode.TakeResult(units.subspan(run.offset, run.size), stream.Kept());
            const std::size_t from = decodedTo_ * sizeof(Unit);
            stream.CountRead(from);
            stream.TakeChecked({bytes.data() + from, passed - from});
            stream.Take({bytes.data() + passed, bytes.size() - passed});
        }
        stream.ReadRest(source);
        stream.Finish(out, nullptr);
    }

private:
    static constexpr std::size_t kStepUnits = kDecodeStepBytes / sizeof(Unit);

    WholeOutcome whole_;
    // Parts end right after a ";": the next starts here.
    std::size_t decodedTo_ = 0;
    // The checked text from decodedTo_ up to here holds no ";".
    std::size_t searchedTo_ = 0;
};

// A file name may hold any byte; messages show it escaped and shortened.
std::string InputName(const Arguments &arguments) {
    return arguments.file ? "'" + ShownText(*arguments.file) + "'" : "standard input";
}

} // namespace

void Encode(const Arguments &arguments) {
    const std::string name = InputName(arguments);
    SystemInput source(arguments.file, name);
    StandardOutput out;
    Encode(arguments, source, name, out);
}

void Decode(const Arguments &arguments) {
    const std::string name = InputName(arguments);
    SystemInput source(arguments.file, name);
    StandardOutput out;
    Decode(arguments, source, name, out);
}

void Encode(const Arguments &arguments, ByteSource &source, const std::string &name,
            Destination &out, const ConversionLimits &limits) {
    if (arguments.utf16)
        ReadCheckConvertWrite<Utf16Check, Encoding>(source, name, out, limits);
    else
        ReadCheckConvertWrite<Utf8Check, Encoding>(source, name, out, limits);
}

void Decode(const Arguments &arguments, ByteSource &source, const std::string &name,
            Destination &out, const ConversionLimits &limits) {
    if (arguments.utf16)
        ReadCheckConvertWrite<Utf16Check, Decoding>(source, name, out, limits);
    else
        ReadCheckConvertWrite<Utf8Check, Decoding>(source, name, out, limits);
}
