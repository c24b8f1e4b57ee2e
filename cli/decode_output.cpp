#include "cli/block_sizes.h"
#include "cli/conversions.h"
#include "cli/failures.h"
#include "cli/output.h"
#include "cli/relay.h"
#include "convert/entities.h"
#include "convert/exceptions.h"
#include "convert/utf.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

[[noreturn]] void ThrowNoResult() {
    throw Failure("no-result", "no result: a \";\" stands before the next \"&#\", or a "
                               "reference is empty (\"&#;\")");
}

[[noreturn]] void ThrowLoneSurrogate(std::size_t offset, char16_t unit) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string code = "U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        code += kDigits[(unit >> shift) & 0xF];
    throw Failure("bad-data", "the result holds a lone surrogate " + code +
                                  " at code unit offset " + std::to_string(offset) +
                                  ", which UTF-8 cannot hold; use --utf16 to write UTF-16LE");
}

template <class Unit> bool HoldsReference(std::span<const Unit> text) {
    constexpr Unit kPrefix[] = {Unit{'&'}, Unit{'#'}};
    const std::basic_string_view<Unit> view(text.data(), text.size());
    return view.find(std::basic_string_view<Unit>(kPrefix, 2)) != view.npos;
}

// One part of the input, decoded over its own memory.
struct DecodedPart {
    DecodeEnd end = DecodeEnd::NoResult;
    // A number that is not valid.
    std::exception_ptr error;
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
    try {
        const std::basic_string_view<Unit> text(part.data(), part.size());
        if constexpr (std::is_same_v<Unit, char>)
            decoded.end = DecodeEntitiesUtf8ToUtf8(text, keep);
        else
            decoded.end = DecodeEntities(text, keep);
    } catch (const EConvertError &) {
        decoded.error = std::current_exception();
    }
    return decoded;
}

// Where the next surrogate stands in UTF-8 bytes written by DecodeEntitiesUtf8ToUtf8, from
// `from` on: the lead ED and a second byte from A0 on, which valid UTF-8 never holds.
std::size_t FindSurrogate(std::string_view bytes, std::size_t from) {
    for (std::size_t at = bytes.find('\xED', from); at != bytes.npos;
         at = bytes.find('\xED', at + 1))
        if (at + 2 < bytes.size() && static_cast<unsigned char>(bytes[at + 1]) >= 0xA0) return at;
    return bytes.npos;
}

char16_t SurrogateAt(const char *bytes) {
    return static_cast<char16_t>(0xD000 | ((static_cast<unsigned char>(bytes[1]) & 0x3F) << 6) |
                                 (static_cast<unsigned char>(bytes[2]) & 0x3F));
}

// The UTF-16 code units that valid UTF-8 stands for: one for each character, two for each of
// four bytes.
std::size_t Utf16Units(std::string_view bytes) {
    std::size_t units = 0;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        units += static_cast<std::size_t>((value & 0xC0) != 0x80) + (value >= 0xF0);
    }
    return units;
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
        error_ = part.error;
        decided_ = error_ || part.end != DecodeEnd::ResultAtEnd;
        noResult_ = !error_ && part.end == DecodeEnd::NoResult;
        endedBefore_ = !error_ && part.end == DecodeEnd::ResultBeforeEnd;
        if (!error_ && !noResult_ && part.size != 0) runs_.push_back({offset, part.size});
    }

    // Adds text after the last part that no part decoded, as it was read.
    template <class Unit> void AddUndecoded(std::span<const Unit> text) {
        noResult_ = noResult_ || (endedBefore_ && HoldsReference(text));
    }

    // The runs of the whole's result; throws its failure.
    const std::vector<Run> &Result() const {
        if (error_) std::rethrow_exception(error_);
        if (noResult_) ThrowNoResult();
        return runs_;
    }

private:
    std::vector<Run> runs_;
    std::exception_ptr error_;
    bool decided_ = false;
    bool noResult_ = false;
    bool endedBefore_ = false;
};

// Writes a result of UTF-8 bytes made in runs over the input: surrogates, which a pair may
// have parted between two runs, are first joined over one run, the runs moved together.
void WriteResult(std::span<char> text, const std::vector<Run> &runs) {
    bool surrogates = false;
    for (const Run &run : runs)
        surrogates = surrogates || FindSurrogate({text.data() + run.offset, run.size}, 0) !=
                                       std::string_view::npos;
    if (!surrogates) {
        std::size_t size = 0;
        for (const Run &run : runs) {
            Write({text.data() + run.offset, run.size});
            size += run.size;
        }
        Finish(size != 0);
        return;
    }
    std::size_t size = 0;
    for (const Run &run : runs) {
        std::memmove(text.data() + size, text.data() + run.offset, run.size);
        size += run.size;
    }
    size = JoinSurrogatePairs(text.data(), size);
    Write({text.data(), size});
    Finish(size != 0);
}

// The same for UTF-16 code units, each turned into its two bytes, low byte first, over its
// own memory (the unit is read before its bytes are written).
void WriteResult(std::span<char16_t> text, const std::vector<Run> &runs) {
    std::size_t size = 0;
    for (const Run &run : runs) {
        const std::span<char16_t> units = text.subspan(run.offset, run.size);
        char *const bytes = reinterpret_cast<char *>(units.data());
        for (std::size_t i = 0; i < units.size(); ++i) {
            const char16_t unit = units[i];
            bytes[2 * i] = static_cast<char>(unit & 0xFF);
            bytes[2 * i + 1] = static_cast<char>(unit >> 8);
        }
        Write({bytes, 2 * units.size()});
        size += units.size();
    }
    Finish(size != 0);
}

// Decodes what is left of `text` from `from` (right after a ";", or its start) while the whole
// is still open, and writes the whole result. A large rest is cut right after a ";" near its
// middle, and its two parts are decoded at once, this thread taking the first and a helper the
// second.
template <class Unit>
void DecodeRestAndWrite(std::span<Unit> text, std::size_t from, WholeOutcome &whole) {
    const std::span<Unit> rest = text.subspan(from);
    if (whole.Open()) {
        std::size_t cut = rest.size();
        if (rest.size() >= kDecodeInPartsUnits) {
            const std::basic_string_view<Unit> view(rest.data(), rest.size());
            if (const std::size_t semicolon = view.find(Unit{';'}, rest.size() / 2);
                semicolon != view.npos)
                cut = semicolon + 1;
        }
        const std::span<Unit> first = rest.first(cut);
        const std::span<Unit> second = rest.subspan(cut);
        DecodedPart secondPart;
        std::optional<Helper> helper;
        if (!second.empty())
            helper.emplace([&secondPart, second] { secondPart = DecodeOver(second); });
        const DecodedPart firstPart = DecodeOver(first);
        if (helper) helper->Rethrow();
        whole.Add(firstPart, from);
        if (!second.empty()) whole.Add(secondPart, from + cut);
    } else {
        whole.AddUndecoded(std::span<const Unit>(rest));
    }
    WriteResult(text, whole.Result());
}

} // namespace

struct DecodeAlongRead::State {
    WholeOutcome whole;
    // Parts end right after a ";": the next starts here.
    std::size_t decodedTo = 0;
    // The checked text from decodedTo up to here holds no ";".
    std::size_t searchedTo = 0;
};

DecodeAlongRead::DecodeAlongRead()
    : state_(std::make_unique<State>()) {}

DecodeAlongRead::~DecodeAlongRead() = default;

// A part ends at the last ";" within kDecodeStepBytes of where it starts, or else at the first
// one after, so that a step takes little time.
bool DecodeAlongRead::Follow(std::span<char> checked) {
    State &state = *state_;
    if (!state.whole.Open()) return false;
    const std::string_view view(checked.data(), checked.size());
    const std::size_t from = std::max(state.decodedTo, state.searchedTo);
    const std::size_t limit =
        std::max(from, std::min(view.size(), state.decodedTo + kDecodeStepBytes));
    std::size_t semicolon = view.substr(from, limit - from).rfind(';');
    semicolon = semicolon != view.npos ? from + semicolon : view.find(';', limit);
    if (semicolon == view.npos) {
        state.searchedTo = view.size();
        return false;
    }
    const std::size_t end = semicolon + 1;
    state.whole.Add(DecodeOver(checked.subspan(state.decodedTo, end - state.decodedTo)),
                    state.decodedTo);
    state.decodedTo = end;
    state.searchedTo = end;
    return state.whole.Open() && end < view.size();
}

void DecodeAlongRead::Finish(std::span<char> whole) {
    DecodeRestAndWrite(whole, state_->decodedTo, state_->whole);
}

void DecodeToOutput(std::span<char> bytes, bool utf16) {
    if (!utf16) return DecodeAlongRead().Finish(bytes);
    std::u16string units = FromUtf16LeBytes({bytes.data(), bytes.size()});
    WholeOutcome whole;
    DecodeRestAndWrite(std::span<char16_t>(units), 0, whole);
}
