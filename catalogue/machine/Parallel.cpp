#include "catalogue/machine/Parallel.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace kwo {
namespace {

std::atomic<bool> helpersRefused{false};
std::atomic<std::size_t> processorsForTests{0};

// A helper thread running work, or none when the system cannot start another thread: the
// caller then does the work itself.
std::optional<std::thread> StartHelper(const std::function<void()>& work) {
    if (helpersRefused) {
        return std::nullopt;
    }
    try {
        return std::thread(work);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

// The processors the work may use: the machine's, or as many as a test says.
std::size_t Processors() {
    const std::size_t given = processorsForTests;
    return given != 0 ? given : std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace

void UseProcessorsForTests(std::size_t processors) {
    processorsForTests = processors;
}

void RefuseHelperThreads(bool refuse) {
    helpersRefused = refuse;
}

namespace {

std::size_t PartsOf(std::size_t count, std::size_t minimumPerPart, std::size_t mostParts) {
    const std::size_t processors = std::clamp<std::size_t>(Processors(), 1, mostParts);
    return std::clamp<std::size_t>(count / std::max<std::size_t>(minimumPerPart, 1), 1, processors);
}

void RunParts(std::size_t count, std::size_t parts,
              const std::function<void(std::size_t, std::size_t, std::size_t)>& work);

}  // namespace

std::size_t PartCount(std::size_t count, std::size_t minimumPerPart) {
    return PartsOf(count, minimumPerPart, 4);
}

std::size_t PartCountOnEveryProcessor(std::size_t count, std::size_t minimumPerPart) {
    return PartsOf(count, minimumPerPart, std::numeric_limits<std::size_t>::max());
}

void RunInParts(std::size_t count, std::size_t minimumPerPart,
                const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
    RunParts(count, PartCount(count, minimumPerPart), work);
}

void RunInPartsOnEveryProcessor(
    std::size_t count, std::size_t minimumPerPart,
    const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
    RunParts(count, PartCountOnEveryProcessor(count, minimumPerPart), work);
}

namespace {

// Helper threads kept for the parts of work, started when first wanted and kept to the end: a
// sort of a million runs a dozen rounds of parts, and starting a thread for each part of each
// round cost more than some rounds' work. A round's parts are taken by whichever threads come
// first, its caller among them: a part may start a round of its own, whose parts its thread
// then takes too, so no round waits for a thread that waits for it.
class HelperPool {
  public:
    // Left to the end of the program, never destroyed: its helpers may still wait for work
    // while the program's other objects are taken down. A process forked from this one has
    // none of its helpers, and may have been forked while one held its lock: it starts a pool
    // of its own.
    static HelperPool& Shared() {
        static std::once_flag made;
        std::call_once(made, [] {
            shared_ = new HelperPool;
            ::pthread_atfork(nullptr, nullptr, [] { shared_ = new HelperPool; });
        });
        return *shared_;
    }

    // Runs runPart(0) to runPart(parts - 1), none of which throws, and returns when all are
    // done: on the calling thread, and on up to `helpers` helper threads.
    void Run(std::size_t parts, std::size_t helpers,
             const std::function<void(std::size_t)>& runPart) {
        Round round(runPart, parts);
        {
            const std::lock_guard lock(mutex_);
            StartHelpers(helpers);
            rounds_.push_back(&round);
        }
        // As many helpers as there are parts for them, not every helper.
        for (std::size_t woken = 1; woken < parts; ++woken) {
            waiting_.notify_one();
        }
        for (std::size_t part = round.next++; part < parts; part = round.next++) {
            runPart(part);
            Done(round);
        }
        std::unique_lock lock(mutex_);
        const auto left = std::find(rounds_.begin(), rounds_.end(), &round);
        if (left != rounds_.end()) {
            rounds_.erase(left);
        }
        round.finished.wait(lock, [&round] { return round.done == round.parts; });
    }

  private:
    struct Round {
        Round(const std::function<void(std::size_t)>& part, std::size_t count)
            : runPart(part), parts(count) {}

        const std::function<void(std::size_t)>& runPart;
        std::size_t parts;
        std::atomic<std::size_t> next{0};  // the first part not yet taken
        std::size_t done = 0;              // under the pool's mutex
        std::condition_variable finished;
    };

    // Starts helpers until there are as many as asked for, or as the system gives.
    void StartHelpers(std::size_t wanted) {
        constexpr std::size_t MostHelpers = 256;
        wanted = std::min(wanted, MostHelpers);
        while (helpers_ < wanted && !startFailed_) {
            try {
                std::thread([this] { Help(); }).detach();
                ++helpers_;
            } catch (const std::system_error&) {
                startFailed_ = true;  // the parts are taken by the threads there are
            }
        }
    }

    void Done(Round& round) {
        const std::lock_guard lock(mutex_);
        if (++round.done == round.parts) {
            round.finished.notify_all();
        }
    }

    // A helper's life: the first part not yet taken of the oldest round, again and again.
    void Help() {
        std::unique_lock lock(mutex_);
        while (true) {
            waiting_.wait(lock, [this] { return !rounds_.empty(); });
            Round& round = *rounds_.front();
            const std::size_t part = round.next++;
            if (part >= round.parts) {
                rounds_.pop_front();  // every part is taken: the round is left to its takers
                continue;
            }
            lock.unlock();
            round.runPart(part);
            Done(round);
            lock.lock();
        }
    }

    static inline std::atomic<HelperPool*> shared_{nullptr};

    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<Round*> rounds_;  // rounds that may have parts not yet taken, oldest first
    std::size_t helpers_ = 0;
    bool startFailed_ = false;
};

void RunParts(std::size_t count, std::size_t parts,
              const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
    if (parts == 1) {
        work(0, 0, count);
        return;
    }
    std::vector<std::exception_ptr> failures(parts);
    const std::function<void(std::size_t)> runPart = [&](std::size_t part) {
        try {
            work(part, count * part / parts, count * (part + 1) / parts);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    if (helpersRefused) {
        for (std::size_t part = 0; part < parts; ++part) {
            runPart(part);
        }
    } else {
        HelperPool::Shared().Run(parts, parts - 1, runPart);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

}  // namespace

void RunSideBySide(const std::function<void()>& first, const std::function<void()>& second) {
    if (Processors() < 2) {
        first();
        second();
        return;
    }
    std::exception_ptr failure;
    const auto runFirst = [&] {
        try {
            first();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    std::optional<std::thread> helper = StartHelper(runFirst);
    if (!helper) {
        runFirst();
    }
    try {
        second();
    } catch (...) {
        if (helper) {
            helper->join();
        }
        throw;
    }
    if (helper) {
        helper->join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace kwo
