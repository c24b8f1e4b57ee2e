/*
 * Keeps a growing run of bytes in memory until a limit is reached, then moves it to a temporary
 * file made at that moment. Write gathers bytes in `memory_` and SpillMemory appends them to the
 * spill, so the text is the first `spilled_` bytes in the file followed by what `memory_` holds.
 * ReadAt serves both parts by offset, while CopyTo and ForEachBlock flush the tail first and then
 * read the file alone. Failures of the spill become a Failure with the status "no-room".
 */
#include "cli/kept_bytes.h"

#include "cli/failures.h"
#include "cli/stream_io.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Once spilling, what is kept goes to the spill in writes of this many bytes.
constexpr std::size_t kSpillWriteBytes = std::size_t{1} << 20;

class SystemSpill final : public Spill {
public:
    void Append(const char *bytes, std::size_t count) override { file_.Append(bytes, count); }
    void CopyTo(Destination &out, std::uint64_t size) override { out.WriteFrom(file_, size); }
    std::size_t ReadAt(std::uint64_t offset, char *into, std::size_t most) override {
        return file_.ReadAt(offset, into, most);
    }
    std::uint64_t FreeBytes() const override { return file_.FreeBytes(); }
    std::uint64_t TotalBytes() const override { return file_.TotalBytes(); }
    std::string Folder() const override { return file_.Folder(); }

private:
    TemporaryFile file_;
};

} // namespace

std::unique_ptr<Spill> MakeSystemSpill() {
    return std::make_unique<SystemSpill>();
}

// A twentieth of the file system, at most 1 GiB: 10 GiB in total gives 512 MiB, and from 20 GiB up
// the cap holds.
std::uint64_t SpillReserve(std::uint64_t totalBytes) {
    return std::min(totalBytes / 20, std::uint64_t{1} << 30);
}

KeptBytes::KeptBytes(const std::string &name, std::size_t inMemory, SpillMaker makeSpill,
                     const std::uint64_t &bytesRead)
    : name_(name)
    , inMemory_(inMemory)
    , makeSpill_(std::move(makeSpill))
    , bytesRead_(bytesRead) {}

void KeptBytes::ThrowFull(const std::string &reason) const {
    throw Failure("no-room",
                  name_ + ": the temporary file system is full: " + std::to_string(bytesRead_) +
                      " bytes of the input read, " + std::to_string(Size()) + " bytes kept" +
                      (spill_ ? " in " + spill_->Folder() : "") + " (" + reason + ")");
}

void KeptBytes::Write(std::string_view bytes) {
    // At least 1, because with a room of 0 every part would be empty and the loop below would
    // never end.
    const std::size_t room = spill_ ? kSpillWriteBytes : std::max<std::size_t>(inMemory_, 1);
    if (memory_.capacity() < room) memory_.reserve(room);
    while (!bytes.empty()) {
        const std::size_t part = std::min(bytes.size(), room - memory_.size());
        memory_.append(bytes.substr(0, part));
        bytes.remove_prefix(part);
        if (memory_.size() == room) SpillMemory();
    }
}

void KeptBytes::SpillMemory() {
    if (memory_.empty()) return;
    if (!spill_) {
        try {
            spill_ = makeSpill_();
        } catch (const SystemError &error) {
            throw Failure("no-room", name_ + ": cannot make a temporary file for the " +
                                         std::to_string(Size()) + " bytes kept beyond memory (" +
                                         error.what() + ")");
        }
    }
    // The file system is asked only when the allowance runs out, not at each spill. With 100 GiB
    // in total and 10 GiB free, the reserve is 1 GiB and the next 9 GiB go out without another
    // question.
    if (allowance_ < memory_.size()) {
        const std::uint64_t total = spill_->TotalBytes();
        const std::uint64_t free = spill_->FreeBytes();
        const std::uint64_t reserve = SpillReserve(total);
        // A file system that tells nothing is written until it fails.
        allowance_ = total == 0 ? ~std::uint64_t{0} : free > reserve ? free - reserve : 0;
        if (allowance_ < memory_.size())
            ThrowFull("it keeps the last " + std::to_string(reserve) + " bytes free");
    }
    try {
        spill_->Append(memory_.data(), memory_.size());
    } catch (const SystemError &error) {
        ThrowFull(error.what());
    }
    // Counted and cleared only after the append succeeded, so `spilled_` never covers bytes that
    // the file did not take.
    allowance_ -= memory_.size();
    spilled_ += memory_.size();
    memory_.clear();
}

void KeptBytes::Finish(bool) {
    // A text that never spilled stays in memory and makes no file. Otherwise the tail joins the
    // rest, so that a later ReadAt of a fixed-size record, as the diff's hunks do, is not cut
    // where file and memory meet.
    if (spill_) SpillMemory();
}

void KeptBytes::CopyTo(Destination &out) {
    if (spill_) {
        SpillMemory();
        spill_->CopyTo(out, spilled_);
        return;
    }
    if (!memory_.empty()) out.Write(memory_);
}

std::size_t KeptBytes::ReadAt(std::uint64_t offset, char *into, std::size_t most) {
    // A read stops at the end of the spilled part, even if memory holds more: with 1000 bytes
    // spilled, 100 asked at 990 gives at most 10, and the caller goes on at 1000.
    if (offset < spilled_) {
        try {
            return spill_->ReadAt(
                offset, into,
                static_cast<std::size_t>(std::min<std::uint64_t>(most, spilled_ - offset)));
        } catch (const SystemError &error) {
            throw Failure("no-room",
                          name_ + ": cannot read back the temporary file (" + error.what() + ")");
        }
    }
    const std::uint64_t at = offset - spilled_;
    if (at >= memory_.size()) return 0;
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(most, memory_.size() - at));
    std::memcpy(into, memory_.data() + at, count);
    return count;
}

// A view is good only during its call of `take`, since the spilled case reuses one buffer; an
// empty text gives no call.
void KeptBytes::ForEachBlock(const std::function<void(std::string_view)> &take) {
    if (!spill_) {
        for (std::size_t at = 0; at < memory_.size(); at += kSpillWriteBytes)
            take(std::string_view(memory_).substr(at, kSpillWriteBytes));
        return;
    }
    SpillMemory();
    std::vector<char> block(kSpillWriteBytes);
    for (std::uint64_t at = 0; at < spilled_;) {
        const std::size_t most =
            static_cast<std::size_t>(std::min<std::uint64_t>(spilled_ - at, block.size()));
        std::size_t count = 0;
        try {
            count = spill_->ReadAt(at, block.data(), most);
        } catch (const SystemError &error) {
            throw Failure("no-room",
                          name_ + ": cannot read back the temporary file (" + error.what() + ")");
        }
        // Without this, a file shorter than `spilled_` would keep the loop at the same offset for
        // ever.
        if (count == 0) throw Failure("no-room", name_ + ": the temporary file ended early");
        take({block.data(), count});
        at += count;
    }
}
