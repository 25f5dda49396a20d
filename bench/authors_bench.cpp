// The likely variants of every author's name in the catalogue of FOLDER, found by keys, beside
// a comparison of every pair of 10,000 of its names by the same rule: the times, the groups
// found and the memory the finding adds to the loaded catalogue.
//   authors_bench FOLDER [REPETITIONS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "catalogue/editing/AuthorVariants.h"
#include "catalogue/file/LoadCatalogue.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// The system counts ru_maxrss in kilobytes on Linux, hence the factor 1024. It is the highest
// resident size so far and does not fall when memory is freed, so the difference of two calls
// shows how far the peak rose between them.
double PeakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: authors_bench FOLDER [REPETITIONS]\n");
        return 2;
    }
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    kwo::Catalogue catalogue;
    catalogue.SetFile(
        kwo::CatalogueFile((std::filesystem::path(argv[1]) / "catalog.kwc").string()));
    kwo::ReadCatalogue(catalogue);
    const kwo::ArticleTables& tables = catalogue.Articles();
    // Read after the load and before the first run, so that memory the load itself needed is
    // already in the peak.
    const double loaded = PeakBytes();

    std::vector<double> times;
    std::size_t names = 0;
    std::size_t groups = 0;
    std::size_t grouped = 0;
    std::size_t unsure = 0;
    for (int run = 0; run < repetitions; ++run) {
        const auto start = Clock::now();
        const std::vector<kwo::AuthorEntry> authors = kwo::ListAuthors(tables);
        const kwo::AuthorVariants variants = kwo::FindAuthorVariants(tables, authors);
        // The clock stops before the counting below and before both results are freed at the end
        // of the run.
        times.push_back(Milliseconds(Clock::now() - start));
        names = authors.size();
        groups = variants.groups.size();
        // Reset in each run, so the figure printed is the last run's sum and not the total over
        // the repetitions.
        grouped = 0;
        for (const auto& group : variants.groups) {
            grouped += group.size();
        }
        unsure = variants.unsure.size();
    }
    // Taken before the sample for the pairs is built, which would otherwise count as ours. It is 0
    // when the runs stay below the peak of the load.
    const double extra = PeakBytes() - loaded;
    std::sort(times.begin(), times.end());
    // The middle of the sorted times: index 2 of 5, or the upper of the two middle ones, index 2
    // of 4.
    const double ours = times[times.size() / 2];
    const double file = static_cast<double>(std::filesystem::file_size(catalogue.File().Path()));

    // The plain way: every pair of the first 10,000 distinct names, in the author order.
    const std::vector<kwo::AuthorEntry> authors = kwo::ListAuthors(tables);
    std::vector<kwo::AuthorName> sample;
    for (std::size_t n = 0; n < authors.size() && sample.size() < 10000; ++n) {
        sample.push_back(kwo::NameOf(tables, authors[n]));
    }
    const auto start = Clock::now();
    std::size_t pairs = 0;
    for (std::size_t a = 0; a < sample.size(); ++a) {
        // Starting after a takes each pair once and no name with itself: 10,000 names make 10,000
        // * 9,999 / 2 = 49,995,000 comparisons.
        for (std::size_t b = a + 1; b < sample.size(); ++b) {
            pairs += kwo::LikelyOneAuthor(sample[a], sample[b]) ? 1 : 0;
        }
    }
    const double anchor = Milliseconds(Clock::now() - start);

    std::printf(
        "anchor  every pair of %zu names compared by the rule (LikelyOneAuthor): %.0f ms, "
        "%zu pairs likely one author\n",
        sample.size(), anchor, pairs);
    std::printf(
        "ours    ListAuthors + FindAuthorVariants of %d articles: median %.0f ms of %d "
        "(limit 1000 ms); %zu names, %zu groups of %zu names, %zu unsure\n",
        tables.ArticleCount, ours, repetitions, names, groups, grouped, unsure);
    std::printf(
        "ours    memory added to the loaded catalogue: %.1f MB (%.2f x the file; limit "
        "0.5)\n",
        extra / 1e6, extra / file);
    // Ours covers every author name of the catalogue, the anchor at most 10,000, so the sizes
    // differ in a larger catalogue. Below 1 the finding is the faster.
    std::printf("ratio authors: %.3f\n", ours / anchor);
    return 0;
}
