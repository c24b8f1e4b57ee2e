#pragma once

#include "cli/failures.h"
#include "cli/read_input.h"
#include "cli/stream_io.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// Every thread of the converter and every hand-off between two of them: the conversion
// (conversion.cpp) asks for three kinds of work at once and starts no thread itself.
//
//   BesideRead     a follower works on what the reading thread has read so far, on a thread of
//                  its own (the check of the input and decoding's head start);
//   BothAtOnce     two pieces of work at once, one on a helper (decoding's two halves);
//   BlocksInOrder  blocks made by two threads at once and taken on in order by one (encoding's
//                  blocks, written as they come).
//
// Beneath them: Helper, a thread whose failure the thread that started it takes over, and
// Changes, the wait of one thread for another.

// A thread of the converter's own, whose failure is taken over by the thread that started it:
// an exception that would leave it is kept, and Rethrow() throws it there after the join.
// Whatever way the starting thread leaves, the helper has ended when the Helper goes, so
// memory that outlives the Helper outlives its work. A thread that the system will not start
// (no memory for its stack, too many threads) is Failure "no-room" with the system's reason.
class Helper {
public:
    template <class Work>
    explicit Helper(Work work)
        : thread_(Start([this, work] {
            try {
                work();
            } catch (...) {
                failure_ = std::current_exception();
            }
        })) {}
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;

    // Waits for the thread's end and throws what it threw.
    void Rethrow() {
        thread_.join();
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    template <class Run> static std::jthread Start(Run run) {
        try {
            return std::jthread(std::move(run));
        } catch (const std::system_error &error) {
            throw Failure("no-room", std::string("not enough memory or threads to convert the "
                                                 "input: cannot start a thread (") +
                                         error.code().message() + ")");
        }
    }

    std::exception_ptr failure_;
    // Joined when it goes (the last member, so the first to go).
    std::jthread thread_;
};

// Runs `first` on this thread and `second` on a helper at once; returns when both are done,
// throwing what the first threw, or else what the second threw.
template <class First, class Second> void BothAtOnce(First first, Second second) {
    Helper helper(std::move(second));
    first();
    helper.Rethrow();
}

// Work that follows a read on a thread of its own, so that it costs the read next to nothing:
// `follow(readSoFar, false)` is called there with all that was read so far each time more has
// come (a few megabytes at a time), and again at once while it returns true (it has more to do
// with what it was given); `follow(whole, true)` last, once the read is done. It may change
// the bytes it is given. The reading thread hands over through Follower(); while the room of
// the input grows, which may move it, the follower is kept away from it.
//
//     InputBytes input(largest);
//     BesideRead beside(input, follow);
//     ReadInput(source, name, input, beside.Follower());
//     beside.Finish();
//
// The input's room is made first and so goes last: on every way out, a read that failed part
// way, a refused size, a failed check or any other exception, the follower has stopped before
// the room goes, and never reads or writes memory that may be gone.
//
// A mutex and condition variable carry the hand-off, which comes every few megabytes only.
class BesideRead {
public:
    using Follow = std::function<bool(std::span<char> readSoFar, bool whole)>;

    // `input` must outlive this.
    BesideRead(InputBytes &input, Follow follow)
        : input_(input)
        , follow_(std::move(follow))
        , helper_([this] { Work(); }) {}
    BesideRead(const BesideRead &) = delete;
    BesideRead &operator=(const BesideRead &) = delete;
    // A read that failed leaves the follower nothing more to do: it is told so, and joined
    // (helper_) once the step it may be in has ended.
    ~BesideRead() {
        Tell([this] { state_ = State::Abandoned; });
    }

    // What the reader calls: after each read, and before the room grows.
    ReadFollower Follower() {
        return {[this](std::span<char> soFar) {
                    // Waking the follower costs a good deal on a virtual machine, whose other
                    // processor sleeps meanwhile: it is told of a few megabytes at a time.
                    if (soFar.size() - told_ < kTellEvery && soFar.data() == toldData_) return;
                    told_ = soFar.size();
                    toldData_ = soFar.data();
                    Tell([this, soFar] {
                        readSoFar_ = soFar;
                        state_ = State::Reading;
                    });
                },
                [this] {
                    std::unique_lock lock(mutex_);
                    state_ = State::Moving;
                    changed_.wait(lock, [this] { return !working_; });
                },
                {}};
    }

    // Gives the follower the whole input and waits for its end; throws what it threw.
    void Finish() {
        const std::span<char> whole = input_.Bytes();
        Tell([this, whole] {
            readSoFar_ = whole;
            state_ = State::Read;
        });
        helper_.Rethrow();
    }

private:
    // Reading: more may come; Moving: the room is growing, keep away; Read: the read is done;
    // Abandoned: the read failed.
    enum class State { Reading, Moving, Read, Abandoned };

    template <class Change> void Tell(Change change) {
        {
            const std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }

    void Work() {
        try {
            FollowTheRead();
        } catch (...) {
            // The reading thread must not wait for a step that never ends.
            Tell([this] { working_ = false; });
            throw;
        }
    }

    void FollowTheRead() {
        std::size_t seen = 0;
        bool moreToDo = false;
        for (;;) {
            std::span<char> view;
            State state = State::Reading;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this, seen, moreToDo] {
                    return state_ == State::Read || state_ == State::Abandoned ||
                           (state_ == State::Reading && (readSoFar_.size() > seen || moreToDo));
                });
                state = state_;
                view = readSoFar_;
                working_ = true;
            }
            if (state != State::Abandoned) moreToDo = follow_(view, state == State::Read);
            Tell([this] { working_ = false; });
            if (state != State::Reading) return;
            seen = view.size();
        }
    }

    static constexpr std::size_t kTellEvery = std::size_t{2} << 20;

    // Read by the reading thread only.
    std::size_t told_ = 0;
    const char *toldData_ = nullptr;

    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Reading;
    std::span<char> readSoFar_;
    bool working_ = false;
    InputBytes &input_;
    const Follow follow_;
    // The last member, so that the follower is joined before anything else goes.
    Helper helper_;
};

// What one thread waits on for another: a signal after each change to the state they share
// (kept in atomics of their own). A waiter first looks again for a while, since the other
// side is mostly about to be ready, and only then sleeps; a change wakes a sleeper only when
// there is one, so neither side makes a system call while both are busy.
class Changes {
public:
    void Changed() {
        const std::lock_guard lock(mutex_);
        if (sleepers_ != 0) changed_.notify_all();
    }

    template <class Ready> void WaitUntil(Ready ready) {
        for (int look = 0; look < kLooks; ++look)
            if (ready()) return;
        // A change made before the lock is seen by `ready` below; one made after it waits for
        // the lock until this side sleeps, and then wakes it.
        std::unique_lock lock(mutex_);
        ++sleepers_;
        changed_.wait(lock, ready);
        --sleepers_;
    }

private:
    static constexpr int kLooks = 4000;

    std::mutex mutex_;
    std::condition_variable changed_;
    int sleepers_ = 0;
};

// Blocks of work that two threads make at once, each into a slot of its own, while one of them
// also takes them on in order (writes them): whichever thread is free makes the next block, so
// neither waits while there is work. A block may be made once the block `slots` before it has
// been taken on.
//
//     helper thread: shared.Help(make);
//     owner thread:  shared.TakeInOrder(make, take);
//
// The slots' bytes are pages of the converter's own, made at once: as large pages, one or two
// rather than hundreds of small ones met one by one.
class SharedBlocks {
public:
    SharedBlocks(std::size_t count, std::size_t slots, std::size_t slotBytes)
        : count_(count)
        , slots_(slots)
        , rooms_(slots * slotBytes) {
        if (!rooms_.Reserve(slots * slotBytes, true))
            throw Failure("no-room",
                          "not enough memory to convert the input (" + SystemReason() + ")");
        for (std::size_t i = 0; i < slots_.size(); ++i)
            slots_[i].room = rooms_.Data() + i * slotBytes;
    }

    // Makes blocks while there are any to claim, waiting while all slots are in use; returns
    // when every block is claimed or the work stopped. `make(number, room)` returns how many
    // bytes it wrote.
    // A `make` that throws stops the work, and the owner stops taking.
    template <class Make> void Help(Make make) {
        try {
            for (;;) {
                std::size_t number = kNone;
                WaitUntil([&] { return stopped_ || claimed_ >= count_ || TryClaim(number); });
                if (stopped_ || number == kNone) return;
                MakeBlock(number, make);
            }
        } catch (...) {
            Stop();
            throw;
        }
    }

    // Takes every block on in order with `take(block)`, making blocks itself while the next
    // one is not ready; returns early when the helper stopped the work. Stops the work when
    // `make` or `take` throws.
    template <class Make, class Take> void TakeInOrder(Make make, Take take) {
        try {
            for (std::size_t number = 0; number < count_; ++number) {
                Slot &slot = slots_[number % slots_.size()];
                for (;;) {
                    std::size_t claimed = kNone;
                    WaitUntil(
                        [&] { return stopped_ || slot.made == number + 1 || TryClaim(claimed); });
                    if (stopped_) return;
                    if (claimed == kNone) break;
                    MakeBlock(claimed, make);
                }
                take(std::string_view(slot.room, slot.bytes));
                taken_.fetch_add(1);
                Changed();
            }
        } catch (...) {
            Stop();
            throw;
        }
    }

    void Stop() {
        stopped_ = true;
        Changed();
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Slot {
        char *room = nullptr;
        std::size_t bytes = 0;
        // The number of the block it holds, plus one, once made; 0 before.
        std::atomic<std::size_t> made = 0;
    };

    // Claims the next block when its slot is free: sets `number` and returns true.
    bool TryClaim(std::size_t &number) {
        std::size_t next = claimed_.load();
        while (next < count_ && next < taken_.load() + slots_.size()) {
            if (claimed_.compare_exchange_weak(next, next + 1)) {
                number = next;
                return true;
            }
        }
        number = kNone;
        return false;
    }

    template <class Make> void MakeBlock(std::size_t number, Make &make) {
        Slot &slot = slots_[number % slots_.size()];
        slot.bytes = make(number, slot.room);
        slot.made.store(number + 1);
        Changed();
    }

    void Changed() { changes_.Changed(); }

    template <class Ready> void WaitUntil(Ready ready) { changes_.WaitUntil(ready); }

    const std::size_t count_;
    std::vector<Slot> slots_;
    Pages rooms_;
    std::atomic<std::size_t> claimed_ = 0;
    std::atomic<std::size_t> taken_ = 0;
    std::atomic<bool> stopped_ = false;
    Changes changes_;
};

// Makes `count` blocks on this thread and a helper at once, each with `make(number, room)` into
// a room of `roomBytes` of its own, which returns how many bytes it wrote there; and takes
// each block on in order with `take(block)`, on this thread, as soon as it is made. Throws
// what either threw; nothing is taken after a failure.
template <class Make, class Take>
void BlocksInOrder(std::size_t count, std::size_t roomBytes, Make make, Take take) {
    // Enough for one block to be made while one is taken.
    constexpr std::size_t kSlots = 4;
    SharedBlocks blocks(count, kSlots, roomBytes);
    Helper helper([&blocks, &make] { blocks.Help(make); });
    blocks.TakeInOrder(make, take);
    helper.Rethrow();
}
