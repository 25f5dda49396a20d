#pragma once

#include <cstddef>
#include <functional>

namespace kwo {

// How many parts RunInParts makes of `count` items: one per processor (at most four), but none
// under `minimumPerPart` items, which would not be worth a thread.
std::size_t PartCount(std::size_t count, std::size_t minimumPerPart);

// Runs work(part, begin, end) over consecutive parts of [0, count) at once and returns when all
// are done; the first failure of any part is rethrown here. The same count and minimum always
// give the same parts. The parts must touch disjoint data, and none may wait for another that
// has not started: they are taken by the calling thread and by helper threads kept from one
// call to the next, as many as are free.
void RunInParts(
    std::size_t count, std::size_t minimumPerPart,
    const std::function<void(std::size_t part, std::size_t begin, std::size_t end)>& work);

// The same on as many processors as the machine has: for work whose parts add nothing to do
// (the references, the passes of the list's quicksort, the keys' radix sort), where every
// processor shortens the wait. Work whose parts each keep a table of their own (the distinct
// keys of each part) keeps to four: more parts would make more to add up.
std::size_t PartCountOnEveryProcessor(std::size_t count, std::size_t minimumPerPart);
void RunInPartsOnEveryProcessor(
    std::size_t count, std::size_t minimumPerPart,
    const std::function<void(std::size_t part, std::size_t begin, std::size_t end)>& work);

// Runs two pieces of work that touch disjoint data, the first on a thread of its own when
// there is more than one processor, and returns when both are done; a failure of either is
// rethrown here.
void RunSideBySide(const std::function<void()>& first, const std::function<void()>& second);

// Makes the work go into parts as if the machine had that many processors (at most four), or,
// with 0, as many as it has. For tests: every count of parts must give the same results.
void UseProcessorsForTests(std::size_t processors);

// Makes every later start of a helper thread fail, as when the system has no thread left to
// give, or lets them start again. The work is then done on the calling thread. For tests.
void RefuseHelperThreads(bool refuse);

}  // namespace kwo
