#pragma once

#include "cli/stream_io.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Work shared between the converter's threads: blocks that two threads make at once while one
// takes them on in order, and a helper thread whose failure the thread that started it takes
// over.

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
        if (!rooms_.Reserve(slots * slotBytes, true)) throw std::bad_alloc();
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

// A thread of the converter's own, whose failure is taken over by the thread that started it:
// an exception that would leave it is kept, and Rethrow() throws it there after the join.
class Helper {
public:
    template <class Work>
    explicit Helper(Work work)
        : thread_([this, work] {
            try {
                work();
            } catch (...) {
                failure_ = std::current_exception();
            }
        }) {}

    // Waits for the thread's end and throws what it threw.
    void Rethrow() {
        thread_.join();
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    std::exception_ptr failure_;
    std::jthread thread_;
};

// Blocks of work under way between two threads: enough for one to be made while one is used.
constexpr std::size_t kRelaySlots = 4;
