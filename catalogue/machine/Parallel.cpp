#include "catalogue/machine/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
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

void RunParts(std::size_t count, std::size_t parts,
              const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
    if (parts == 1) {
        work(0, 0, count);
        return;
    }
    std::vector<std::exception_ptr> failures(parts);
    std::vector<std::thread> helpers;
    std::vector<std::size_t> leftToThisThread{0};
    auto runPart = [&](std::size_t part) {
        try {
            work(part, count * part / parts, count * (part + 1) / parts);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    for (std::size_t part = 1; part < parts; ++part) {
        if (std::optional<std::thread> helper = StartHelper([&runPart, part] { runPart(part); })) {
            helpers.push_back(std::move(*helper));
        } else {
            leftToThisThread.push_back(part);
        }
    }
    for (std::size_t part : leftToThisThread) {
        runPart(part);
    }
    for (std::thread& helper : helpers) {
        helper.join();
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
