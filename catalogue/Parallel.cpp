/*
 * Splits work among at most four threads, the calling one included, and returns once all of it has
 * ended. An exception in a helper thread would end the program, so it is caught there, kept, and
 * thrown again in the caller after the joins.
 */
#include "catalogue/Parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace kwo {

// 200000 items at 65536 per part give 3 parts, or 2 on two processors. A count of 0 still gives
// one part, whose range is empty.
std::size_t PartCount(std::size_t count, std::size_t minimumPerPart) {
    const std::size_t processors =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    return std::clamp<std::size_t>(count / std::max<std::size_t>(minimumPerPart, 1), 1, processors);
}

void RunInParts(std::size_t count, std::size_t minimumPerPart,
                const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
    const std::size_t parts = PartCount(count, minimumPerPart);
    if (parts == 1) {
        work(0, 0, count);
        return;
    }
    std::vector<std::exception_ptr> failures(parts);
    std::vector<std::thread> helpers;
    auto runPart = [&](std::size_t part) {
        try {
            // Neighbouring parts meet without gap or overlap: 10 items in 3 parts give 0-3, 3-6
            // and 6-10.
            work(part, count * part / parts, count * (part + 1) / parts);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    for (std::size_t part = 1; part < parts; ++part) {
        helpers.emplace_back(runPart, part);
    }
    runPart(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

void RunSideBySide(const std::function<void()>& first, const std::function<void()>& second) {
    if (std::thread::hardware_concurrency() < 2) {
        first();
        second();
        return;
    }
    std::exception_ptr failure;
    std::thread helper([&] {
        try {
            first();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    try {
        second();
    } catch (...) {
        // A thread destroyed unjoined ends the program. A failure of `first` is dropped here in
        // favour of this one.
        helper.join();
        throw;
    }
    helper.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace kwo
