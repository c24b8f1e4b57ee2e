#include "cli/block_sizes.h"
#include "cli/conversions.h"
#include "cli/failures.h"
#include "cli/output.h"
#include "cli/relay.h"
#include "cli/stream_io.h"
#include "convert/entities.h"
#include "convert/exceptions.h"
#include "convert/utf.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace {

bool IsSurrogate(char16_t unit) {
    return (unit & 0xF800) == 0xD800;
}

// Follows a result piece by piece for the first surrogate that is not half of a pair, which
// UTF-8 cannot hold; a pair may be parted between two pieces.
// Example: pieces u"a\xD83D", u"\xDE00\xDC00" -> U+DC00 at code unit offset 3.
class LoneSurrogateSearch {
public:
    void Take(std::u16string_view piece) {
        if (found_) return;
        std::size_t i = 0;
        if (pendingHigh_) {
            pendingHigh_ = false;
            if (!IsLowSurrogate(piece[0])) return Found(seen_ - 1, high_);
            i = 1;
        }
        // Most results hold no surrogate at all: a count over the piece, which vectorises,
        // passes it at once.
        std::size_t surrogates = 0;
        for (const char16_t unit : piece)
            surrogates += IsSurrogate(unit);
        for (; surrogates != 0 && i < piece.size(); ++i) {
            const char16_t unit = piece[i];
            if (!IsSurrogate(unit)) continue;
            if (IsHighSurrogate(unit) && i + 1 == piece.size()) {
                pendingHigh_ = true;
                high_ = unit;
            } else if (IsHighSurrogate(unit) && IsLowSurrogate(piece[i + 1])) {
                ++i;
            } else {
                return Found(seen_ + i, unit);
            }
        }
        seen_ += piece.size();
    }

    // The first lone surrogate's offset in the whole result and its value, if there is one.
    std::optional<std::pair<std::size_t, char16_t>> Finish() {
        if (pendingHigh_ && !found_) Found(seen_ - 1, high_);
        return found_;
    }

private:
    void Found(std::size_t offset, char16_t unit) { found_.emplace(offset, unit); }

    std::size_t seen_ = 0;
    bool pendingHigh_ = false;
    char16_t high_ = 0;
    std::optional<std::pair<std::size_t, char16_t>> found_;
};

[[noreturn]] void ThrowNoResult() {
    throw Failure("no-result", "no result: a \";\" stands before the next \"&#\", or a "
                               "reference is empty (\"&#;\")");
}

bool HoldsReference(std::string_view text) {
    return text.find("&#") != text.npos;
}

bool HoldsReference(std::u16string_view text) {
    return text.find(EntityPrefix) != text.npos;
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

// Turns the decoder's pieces into the bytes of the output form, UTF-8 or UTF-16LE, written
// into room of the caller's own: each time the room is nearly full, its bytes go to `take`,
// and the room is used again from its start if `take` says so; if not, the form takes no more
// pieces. A pair of surrogates parted between two pieces is written whole; a lone surrogate
// must have been ruled out before.
class OutputForm {
public:
    // What one of the decoder's pieces can become at most, three bytes a unit.
    static constexpr std::size_t kMostOfAPiece = 3 * kMostDecodedPieceUnits + 4;

    OutputForm(bool utf16, Pages &room, std::function<bool(std::string_view)> take)
        : utf16_(utf16)
        , room_(room)
        , take_(std::move(take)) {}

    void Take(std::u16string_view piece) {
        if (full_) return;
        if (room_.Capacity() - used_ < kMostOfAPiece) {
            full_ = !take_(Made());
            used_ = 0;
            if (full_) return;
        }
        char *write = room_.Data() + used_;
        if (utf16_) {
            for (const char16_t unit : piece) {
                *write++ = static_cast<char>(unit & 0xFF);
                *write++ = static_cast<char>(unit >> 8);
            }
        } else {
            if (pendingHigh_ && !piece.empty()) {
                const char16_t pair[] = {*pendingHigh_, piece[0]};
                ToUtf8Strict(std::u16string_view(pair, 2), write, write);
                piece.remove_prefix(1);
                pendingHigh_.reset();
            }
            if (!piece.empty() && IsHighSurrogate(piece.back())) {
                pendingHigh_ = piece.back();
                piece.remove_suffix(1);
            }
            ToUtf8Strict(piece, write, write);
        }
        used_ = static_cast<std::size_t>(write - room_.Data());
    }

    // Hands on what the room holds.
    void Flush() {
        if (used_ != 0 && !full_) take_(Made());
        used_ = 0;
    }

    // What the room holds since it was last handed on.
    std::string_view Made() const { return {room_.Data(), used_}; }

private:
    const bool utf16_;
    Pages &room_;
    const std::function<bool(std::string_view)> take_;
    std::size_t used_ = 0;
    bool full_ = false;
    std::optional<char16_t> pendingHigh_;
};

// Room of the converter's own for `bytes` bytes; throws "too-large" when there is none.
Pages Room(std::size_t bytes) {
    Pages room(bytes);
    if (!room.Reserve(bytes, false))
        throw Failure("too-large",
                      "not enough memory to convert the input (" + SystemReason() + ")");
    return room;
}

DecodeEnd Decode(std::string_view text, const DecodedPieceTaker &take) {
    return DecodeEntitiesUtf8(text, take);
}

DecodeEnd Decode(std::u16string_view text, const DecodedPieceTaker &take) {
    return DecodeEntities(text, take);
}

// A decode's outcome (a result, no result, a number that is not valid, a result that UTF-8
// cannot hold) is known only at the end of the input, and standard output stays empty unless
// the whole input converted. So the first pass keeps the result, in the output form, up to
// kHeldResultBytes, and writes it once the outcome is known: a result that small costs one
// pass, in which a helper thread turns the decoded units into the output form while this one
// decodes. Past that, the first pass goes on only to decide the outcome, and a second pass
// decodes again and writes the rest as it is made. Either way memory holds the input and at
// most kHeldResultBytes of the result.
template <class Text> void DecodeWholeAndWrite(Text text, bool utf16) {
    // Filled as its pages are first met: as large pages, few and far between.
    Pages held = Room(kHeldResultBytes);
    std::size_t heldBytes = 0;
    bool heldWhole = true;
    std::optional<std::pair<std::size_t, char16_t>> lone;
    constexpr std::size_t kSlotUnits = 8 * kMostDecodedPieceUnits;
    Relay<char16_t> relay(kRelaySlots, kSlotUnits);
    Helper former([&] {
        const AtExit stop([&relay] { relay.Stop(); });
        LoneSurrogateSearch search;
        OutputForm first(utf16, held, [&](std::string_view whole) {
            heldWhole = false;
            heldBytes = whole.size();
            return false;
        });
        while (const auto units = relay.Next()) {
            if (!utf16) search.Take(*units);
            first.Take(*units);
            relay.Used();
        }
        if (heldWhole) heldBytes = first.Made().size();
        lone = search.Finish();
    });
    bool decoded = false;
    {
        const AtExit stop([&relay] { relay.Stop(); });
        char16_t *room = relay.Room();
        std::size_t used = 0;
        decoded = DecodeEnd::NoResult != Decode(text, [&](std::u16string_view piece) {
                      if (used + piece.size() > kSlotUnits) {
                          relay.Made(used);
                          room = relay.Room();
                          used = 0;
                      }
                      if (room == nullptr) return;
                      std::copy(piece.begin(), piece.end(), room + used);
                      used += piece.size();
                  });
        relay.Made(used);
        relay.Close();
        former.Rethrow();
    }
    if (!decoded) ThrowNoResult();
    if (lone) ThrowLoneSurrogate(lone->first, lone->second);

    Write(std::string_view(held.Data(), heldBytes));
    if (!heldWhole) {
        Pages block = Room(kOutputBlockBytes + OutputForm::kMostOfAPiece);
        std::size_t skip = heldBytes;
        OutputForm second(utf16, block, [&skip](std::string_view made) {
            const std::size_t skipped = std::min(skip, made.size());
            skip -= skipped;
            Write(made.substr(skipped));
            return true;
        });
        Decode(text, [&second](std::u16string_view piece) { second.Take(piece); });
        second.Flush();
    }
    Finish(heldBytes != 0);
}

// One part of the input, decoded on its own into room of its own, in the output form.
struct HeldPart {
    DecodeEnd end = DecodeEnd::NoResult;
    // A number that is not valid.
    std::exception_ptr error;
    std::size_t bytes = 0;
    // The whole result of the part is in its room.
    bool fits = true;
    // The part's UTF-8 result holds a surrogate, which is either half of a pair, perhaps
    // shared with the other part, or alone.
    bool surrogates = false;
};

// Whether UTF-8 bytes written by DecodeEntitiesUtf8ToUtf8 hold a surrogate: the lead ED and a
// second byte from A0 on, which valid UTF-8 never holds.
bool HoldsSurrogate(std::string_view bytes) {
    for (std::size_t at = bytes.find('\xED'); at != bytes.npos; at = bytes.find('\xED', at + 1))
        if (at + 1 < bytes.size() && static_cast<unsigned char>(bytes[at + 1]) >= 0xA0) return true;
    return false;
}

// UTF-8 goes straight to UTF-8; UTF-16 code units go to their bytes.
template <class Text> HeldPart DecodePart(Text part, Pages &room) {
    HeldPart held;
    const auto keep = [&held, &room](std::string_view bytes) {
        if (!held.fits || held.bytes + bytes.size() > room.Capacity()) {
            held.fits = false;
            return;
        }
        std::memcpy(room.Data() + held.bytes, bytes.data(), bytes.size());
        held.bytes += bytes.size();
    };
    try {
        if constexpr (std::is_same_v<Text, std::string_view>) {
            held.end = DecodeEntitiesUtf8ToUtf8(part, keep);
            held.surrogates = held.fits && HoldsSurrogate({room.Data(), held.bytes});
        } else {
            held.end = DecodeEntities(part, [&keep](std::u16string_view piece) {
                char bytes[2 * kMostDecodedPieceUnits];
                for (std::size_t i = 0; i < piece.size(); ++i) {
                    bytes[2 * i] = static_cast<char>(piece[i] & 0xFF);
                    bytes[2 * i + 1] = static_cast<char>(piece[i] >> 8);
                }
                keep({bytes, 2 * piece.size()});
            });
        }
    } catch (const EConvertError &) {
        held.error = std::current_exception();
    }
    return held;
}

// A large input is cut right after a ";" near its middle, and its two parts are decoded at
// once, this thread taking the first and a helper the second, each keeping its result; the
// outcome of the whole follows from theirs (see DecodeEntitiesUtf8). Returns false, having
// written nothing, when the result cannot simply be joined: a part's result did not fit its
// half of the room, or holds half of a pair of surrogates, which the two parts might share.
template <class Text> bool DecodeInTwoPartsAndWrite(Text text, std::size_t cut) {
    const Text first = text.substr(0, cut + 1);
    const Text second = text.substr(cut + 1);
    Pages firstRoom = Room(kHeldResultBytes / 2);
    Pages secondRoom = Room(kHeldResultBytes / 2);
    HeldPart secondPart;
    Helper helper([&] { secondPart = DecodePart(second, secondRoom); });
    const HeldPart firstPart = DecodePart(first, firstRoom);
    helper.Rethrow();

    if (firstPart.error) std::rethrow_exception(firstPart.error);
    const bool secondCounts = firstPart.end == DecodeEnd::ResultAtEnd;
    if (secondCounts && secondPart.error) std::rethrow_exception(secondPart.error);
    if (firstPart.end == DecodeEnd::NoResult ||
        (firstPart.end == DecodeEnd::ResultBeforeEnd && HoldsReference(second)) ||
        (secondCounts && secondPart.end == DecodeEnd::NoResult))
        ThrowNoResult();
    if (!firstPart.fits || firstPart.surrogates ||
        (secondCounts && (!secondPart.fits || secondPart.surrogates)))
        return false;
    Write(std::string_view(firstRoom.Data(), firstPart.bytes));
    const std::size_t secondBytes = secondCounts ? secondPart.bytes : 0;
    Write(std::string_view(secondRoom.Data(), secondBytes));
    Finish(firstPart.bytes + secondBytes != 0);
    return true;
}

// A decode's outcome is known only at the end of the input; see DecodeWholeAndWrite and
// DecodeInTwoPartsAndWrite for the two ways to it.
template <class Text> void DecodeAndWrite(Text text, bool utf16) {
    using Unit = typename Text::value_type;
    if (text.size() >= kDecodeInPartsUnits) {
        const std::size_t cut = text.find(Unit{';'}, text.size() / 2);
        if (cut != Text::npos && DecodeInTwoPartsAndWrite(text, cut)) return;
    }
    DecodeWholeAndWrite(text, utf16);
}

} // namespace

void DecodeToOutput(std::string_view bytes, bool utf16) {
    if (utf16)
        DecodeAndWrite(std::u16string_view(FromUtf16LeBytes(bytes)), true);
    else
        DecodeAndWrite(bytes, false);
}
