#include "cli/streaming.h"

#include "cli/block_sizes.h"
#include "cli/failures.h"
#include "cli/shown_text.h"
#include "cli/stream_io.h"
#include "utf/utf.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

void ThrowNotUtf8(const std::string &name, std::uint64_t offset) {
    throw Failure("bad-data",
                  name + ": not valid UTF-8 at byte offset " + std::to_string(offset) +
                      " (try --utf16 for UTF-16LE input)",
                  FailurePlace{offset, "not valid UTF-8"});
}

void ThrowOddByteCount(const std::string &name, std::uint64_t count) {
    throw Failure("bad-data", name + ": an odd number of bytes (" + std::to_string(count) +
                                  ") cannot be UTF-16LE code units");
}

void ThrowNoResult() {
    throw Failure("no-result", "no result: a \";\" stands before the next \"&#\", or a "
                               "reference is empty (\"&#;\")");
}

// A long number's text is kept by its two ends only (BadNumber), and the message is shown cut
// to kMostShown characters, its start and its end: the ends joined give the same line as the
// whole text would, since what is shown of either end lies within them.
void ThrowBadNumber(const BadNumber &bad) {
    throw Failure("not-a-number", ShownText(std::u16string_view(NotAnIntegerMessage(
                                      bad.cut ? bad.start + bad.end : bad.start))));
}

void ThrowLoneSurrogate(std::uint64_t offset, char16_t unit) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string code = "U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        code += kDigits[(unit >> shift) & 0xF];
    throw Failure("bad-data", "the result holds a lone surrogate " + code +
                                  " at code unit offset " + std::to_string(offset) +
                                  ", which UTF-8 cannot hold; use --utf16 to write UTF-16LE");
}

std::size_t WholeUtf8(std::string_view bytes) {
    std::size_t end = bytes.size();
    for (std::size_t back = 1; back <= 4 && back <= end; ++back) {
        const char byte = bytes[end - back];
        if (!IsUtf8Continuation(byte)) {
            if (static_cast<unsigned char>(byte) >= 0xC0) end -= back;
            break;
        }
    }
    return end;
}

std::size_t Utf8StreamCheck::Take(std::string_view bytes) {
    const std::size_t end = WholeUtf8(bytes);
    const std::size_t bad = FindInvalidUtf8(bytes.substr(0, end));
    if (bad != kAllConverted) ThrowNotUtf8(name_, offset_ + bad);
    offset_ += end;
    return end;
}

std::size_t Utf8StreamCheck::End(std::string_view rest) {
    const std::size_t bad = FindInvalidUtf8(rest);
    if (bad != kAllConverted) ThrowNotUtf8(name_, offset_ + bad);
    offset_ += rest.size();
    return rest.size();
}

std::size_t Utf16StreamCheck::Take(std::string_view bytes) {
    const std::size_t whole = bytes.size() / 2 * 2;
    offset_ += whole;
    return whole;
}

std::size_t Utf16StreamCheck::End(std::string_view rest) {
    if (!rest.empty()) ThrowOddByteCount(name_, offset_ + rest.size());
    return 0;
}

// --- Encoding --------------------------------------------------------------------------------

void EncodeStep::EncodeWhole(std::string_view bytes, Destination &out) {
    constexpr std::size_t kBlock = kEncodeBlockBytes;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = std::min(bytes.size(), at + kBlock);
        if (!utf16_) {
            // A block never ends inside a character, so no member's two bytes are parted.
            while (end < bytes.size() && IsUtf8Continuation(bytes[end]))
                --end;
            room_.resize(EncodedUtf8Room(end - at));
            const char *const made = EncodeEntitiesUtf8(bytes.substr(at, end - at), room_.data());
            out.Write({room_.data(), static_cast<std::size_t>(made - room_.data())});
        } else {
            end = at + (end - at) / 2 * 2;
            std::u16string units((end - at) / 2, u'\0');
            for (std::size_t i = 0; i < units.size(); ++i)
                units[i] =
                    static_cast<char16_t>(static_cast<unsigned char>(bytes[at + 2 * i]) |
                                          static_cast<unsigned char>(bytes[at + 2 * i + 1]) << 8);
            out.Write(ToUtf16LeBytes(EncodeEntities(units)));
        }
        at = end;
    }
}

void EncodeStep::Take(std::string_view piece, Destination &out) {
    if (!held_.empty()) {
        // Complete the held start with as much of the piece as its character needs.
        std::size_t take = 0;
        if (!utf16_)
            while (take < piece.size() && take < 3 && IsUtf8Continuation(piece[take]))
                ++take;
        else
            take = std::min<std::size_t>(1, piece.size());
        held_.append(piece.substr(0, take));
        piece.remove_prefix(take);
        if (piece.empty() && (utf16_ ? held_.size() < 2 : WholeUtf8(held_) < held_.size())) return;
        const std::string whole = std::exchange(held_, {});
        EncodeWhole(whole, out);
    }
    const std::size_t whole = utf16_ ? piece.size() / 2 * 2 : WholeUtf8(piece);
    EncodeWhole(piece.substr(0, whole), out);
    held_ = piece.substr(whole);
}

void EncodeStep::End(Destination &out) {
    // What is held is the end of checked input: copied as encoding copies any other bytes.
    EncodeWhole(std::exchange(held_, {}), out);
}

// --- Decoding --------------------------------------------------------------------------------

namespace {

// Decoding's parts keep their text in memory: past this many units since the last ";", that
// text is made short (Compact).
constexpr std::size_t kCarryCompactUnits = std::size_t{1} << 20;
// A run of spaces or zeros in a number is kept to this many: more of either changes nothing.
constexpr std::size_t kKeptRun = 4096;
// A number text longer than this (after its runs are kept short) is no valid number: it keeps
// this many units of each end.
constexpr std::size_t kKeptNumberEnds = std::size_t{32} << 10;

DecodeEnd DecodePart(std::string_view text, std::string &result, BadNumber &bad) {
    result.clear();
    return DecodeEntitiesUtf8ToUtf8(
        text, [&result](std::string_view piece) { result.append(piece); }, bad);
}

DecodeEnd DecodePart(std::u16string_view text, std::u16string &result, BadNumber &bad) {
    result.clear();
    return DecodeEntities(
        text, [&result](std::u16string_view piece) { result.append(piece); }, bad);
}

template <class Unit> bool IsContinuation(Unit unit) {
    if constexpr (std::is_same_v<Unit, char>)
        return IsUtf8Continuation(unit);
    else
        return IsLowSurrogate(unit);
}

} // namespace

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

std::uint64_t Utf16Units(std::string_view bytes) {
    std::uint64_t units = 0;
    for (const char byte : bytes)
        units += static_cast<std::uint64_t>(!IsUtf8Continuation(byte)) +
                 (static_cast<unsigned char>(byte) >= 0xF0);
    return units;
}

template <class Unit>
void DecodeStep<Unit>::TakeResult(std::span<const Unit> result, Destination &out) {
    WriteResult(View(result.data(), result.size()), out);
}

// A large piece (the room's rest, handed on at once) is taken a slice at a time, so that the
// text carried and the units ordered stay within a slice's size.
template <class Unit> void DecodeStep<Unit>::Take(std::string_view piece, Destination &out) {
    constexpr std::size_t kSlice = kCarryCompactUnits * sizeof(Unit);
    for (std::size_t at = 0; at < piece.size(); at += kSlice) {
        const std::string_view slice = piece.substr(at, kSlice);
        if constexpr (std::is_same_v<Unit, char>) {
            TakeUnits(slice, out);
        } else {
            ordered_.resize(slice.size() / 2);
            for (std::size_t i = 0; i < ordered_.size(); ++i)
                ordered_[i] =
                    static_cast<char16_t>(static_cast<unsigned char>(slice[2 * i]) |
                                          static_cast<unsigned char>(slice[2 * i + 1]) << 8);
            TakeUnits(ordered_, out);
        }
    }
}

template <class Unit> void DecodeStep<Unit>::TakeUnits(View units, Destination &out) {
    if (state_.decided) {
        AfterDecided(units);
        return;
    }
    const std::size_t first = units.find(Unit{';'});
    if (first == units.npos) {
        Carry(units);
        return;
    }
    // The part that the carried text begins, up to the first ";".
    if (carry_.empty()) {
        AddPart(units.substr(0, first + 1), out);
    } else {
        carry_.append(units.substr(0, first + 1));
        AddPart(carry_, out);
        carry_.clear();
    }
    units.remove_prefix(first + 1);
    // Then every whole part of the piece at once, over its own memory.
    const std::size_t last = units.rfind(Unit{';'});
    if (last != units.npos && !state_.decided) {
        AddPart(units.substr(0, last + 1), out);
        units.remove_prefix(last + 1);
    }
    if (state_.decided)
        AfterDecided(units);
    else
        Carry(units);
}

template <class Unit> void DecodeStep<Unit>::AddPart(View part, Destination &out) {
    BadNumber bad;
    const DecodeEnd end = DecodePart(part, result_, bad);
    if (end == DecodeEnd::BadNumber) state_.badNumber = bad;
    state_.decided = end != DecodeEnd::ResultAtEnd;
    state_.noResult = end == DecodeEnd::NoResult;
    state_.endedBefore = end == DecodeEnd::ResultBeforeEnd;
    last_ = 0;
    if (!state_.badNumber && !state_.noResult) WriteResult(result_, out);
}

// Once decided by a part that ended before its end, any later "&#" means no result.
template <class Unit> void DecodeStep<Unit>::AfterDecided(View text) {
    if (text.empty() || !state_.endedBefore || state_.noResult) return;
    constexpr Unit kPrefix[] = {Unit{'&'}, Unit{'#'}};
    state_.noResult =
        (last_ == Unit{'&'} && text[0] == Unit{'#'}) || text.find(View(kPrefix, 2)) != text.npos;
    last_ = text.back();
}

template <class Unit> void DecodeStep<Unit>::Carry(View text) {
    carry_.append(text);
    if (carry_.size() > kCarryCompactUnits) Compact();
}

// The text since the last ";" made short, without changing what decoding makes of it with
// whatever follows. Decoding reads such a text (see ReadOneReference in convert/decoder.cpp)
// as what stands before its first "&#", of which only whether it holds a space before its last
// unit and that last unit count (a space in front of a reference is kept when it is the only
// one), and, after the "&#", the number text up to the ";" to come. In a number, any run of
// spaces or zeros longer than a few is worth a few (leading spaces and zeros are dropped, and
// anywhere else one is as bad as many or overflows the number); what is longer still is no
// number at all, and its message shows only its two ends, which are kept, with a "z" between
// them that keeps it no number.
template <class Unit> void DecodeStep<Unit>::Compact() {
    constexpr Unit kPrefix[] = {Unit{'&'}, Unit{'#'}};
    const std::size_t prefix = carry_.find(View(kPrefix, 2));
    const View before = View(carry_).substr(0, prefix == carry_.npos ? carry_.size() : prefix);
    Text compact;
    if (before.size() >= 2) {
        if (before.substr(0, before.size() - 1).find(Unit{' '}) != View::npos) compact += Unit{' '};
        compact += before.back();
    } else {
        compact = before;
    }
    if (prefix != carry_.npos) {
        compact.append(kPrefix, 2);
        Text number;
        const View text = View(carry_).substr(prefix + 2);
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = at + 1;
            if (text[at] == Unit{' '} || text[at] == Unit{'0'})
                while (end < text.size() && text[end] == text[at])
                    ++end;
            number.append(text.substr(at, std::min(end - at, kKeptRun)));
            at = end;
        }
        if (number.size() > 2 * kKeptNumberEnds + 1) {
            std::size_t head = kKeptNumberEnds;
            while (head > 0 && IsContinuation(number[head]))
                --head;
            std::size_t tail = number.size() - kKeptNumberEnds;
            while (tail < number.size() && IsContinuation(number[tail]))
                ++tail;
            number = number.substr(0, head) + Unit{'z'} + number.substr(tail);
        }
        compact += number;
    }
    carry_ = std::move(compact);
}

template <class Unit> void DecodeStep<Unit>::WriteResult(View result, Destination &out) {
    if (lone_) return;
    if constexpr (std::is_same_v<Unit, char16_t>) {
        out.Write(ToUtf16LeBytes(result));
    } else {
        // Surrogates, as DecodeEntitiesUtf8ToUtf8 writes them, joined in pairs into the four
        // bytes of their character; a lone one ends the result.
        std::size_t at = 0;
        while (at < result.size()) {
            if (!pendingHigh_.empty()) {
                if (FindSurrogate(result, at) != at || !IsLowSurrogate(SurrogateAt(&result[at]))) {
                    lone_ = {units_, SurrogateAt(pendingHigh_.data())};
                    return;
                }
                const char32_t code = 0x10000 +
                                      ((SurrogateAt(pendingHigh_.data()) - 0xD800U) << 10) +
                                      (SurrogateAt(&result[at]) - 0xDC00U);
                const char bytes[] = {static_cast<char>(0xF0 | (code >> 18)),
                                      static_cast<char>(0x80 | ((code >> 12) & 0x3F)),
                                      static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                                      static_cast<char>(0x80 | (code & 0x3F))};
                out.Write({bytes, 4});
                units_ += 2;
                pendingHigh_.clear();
                at += 3;
                continue;
            }
            const std::size_t surrogate = FindSurrogate(result, at);
            const std::string_view plain =
                result.substr(at, (surrogate == result.npos ? result.size() : surrogate) - at);
            if (!plain.empty()) out.Write(plain);
            units_ += Utf16Units(plain);
            if (surrogate == result.npos) return;
            const char16_t unit = SurrogateAt(&result[surrogate]);
            if (!IsHighSurrogate(unit)) {
                lone_ = {units_, unit};
                return;
            }
            pendingHigh_.assign(result.substr(surrogate, 3));
            at = surrogate + 3;
        }
    }
}

template <class Unit> void DecodeStep<Unit>::End(Destination &) {
    if (state_.badNumber) ThrowBadNumber(*state_.badNumber);
    if (state_.noResult) ThrowNoResult();
    if (!lone_ && !pendingHigh_.empty()) lone_ = {units_, SurrogateAt(pendingHigh_.data())};
    if (lone_) ThrowLoneSurrogate(lone_->first, lone_->second);
}

template class DecodeStep<char>;
template class DecodeStep<char16_t>;

// --- The stream ------------------------------------------------------------------------------

Stream::Stream(const std::string &name, StreamCheck &check, ByteStep *whileReading,
               const StreamLimits &limits)
    : name_(name)
    , check_(check)
    , whileReading_(whileReading)
    , kept_(name, limits.keptInMemory, limits.makeSpill, read_) {}

void Stream::HandOn(std::string_view bytes) {
    if (whileReading_ != nullptr)
        whileReading_->Take(bytes, kept_);
    else
        kept_.Write(bytes);
}

void Stream::TakeChecked(std::string_view bytes) {
    read_ += bytes.size();
    HandOn(bytes);
}

void Stream::Pass(std::string_view bytes) {
    const std::size_t passed = check_.Take(bytes);
    HandOn(bytes.substr(0, passed));
    tail_.assign(bytes.substr(passed));
}

void Stream::Take(std::string_view bytes) {
    read_ += bytes.size();
    if (tail_.empty())
        Pass(bytes);
    else
        Pass(std::exchange(tail_, {}) + std::string(bytes));
}

void Stream::ReadRest(ByteSource &source) {
    // Room for a piece and the tail before it, aligned for UTF-16 code units.
    const auto memory = std::make_unique<char16_t[]>(kReadPieceBytes / 2 + 8);
    char *const buffer = reinterpret_cast<char *>(memory.get());
    for (;;) {
        const std::size_t held = tail_.size();
        std::memcpy(buffer, tail_.data(), held);
        std::size_t count = 0;
        try {
            count = source.Read(buffer + held, kReadPieceBytes);
        } catch (const SystemError &error) {
            throw Failure("no-input", "cannot read " + name_ + ": " + error.what());
        }
        if (count == 0) return;
        read_ += count;
        tail_.clear();
        Pass({buffer, held + count});
    }
}

void Stream::Finish(Destination &out, ByteStep *whileWriting) {
    const std::size_t passed = check_.End(tail_);
    HandOn(std::string_view(tail_).substr(0, passed));
    tail_.clear();
    if (whileReading_ != nullptr) whileReading_->End(kept_);
    kept_.Finish(true);
    // Counts what goes out, for Finish.
    class Counted final : public Destination {
    public:
        explicit Counted(Destination &out)
            : out_(out) {}
        void Write(std::string_view bytes) override {
            wrote_ = wrote_ || !bytes.empty();
            out_.Write(bytes);
        }
        void WriteFrom(TemporaryFile &file, std::uint64_t size) override {
            wrote_ = wrote_ || size != 0;
            out_.WriteFrom(file, size);
        }
        void Finish(bool) override { out_.Finish(wrote_); }

    private:
        Destination &out_;
        bool wrote_ = false;
    } counted(out);
    if (whileWriting != nullptr) {
        kept_.ForEachBlock([&](std::string_view block) { whileWriting->Take(block, counted); });
        whileWriting->End(counted);
    } else {
        kept_.CopyTo(counted);
    }
    counted.Finish(true);
}
