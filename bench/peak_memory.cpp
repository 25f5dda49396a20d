// Loads and sorts the catalogue of FOLDER once by title and prints the time of each step and
// the process's peak resident memory beside the catalogue file's size.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "catalogue/ArticleOrder.h"
#include "catalogue/LoadCatalogue.h"
#include "tests/support/QuietViews.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: peak_memory FOLDER\n");
        return 2;
    }
    kwo::Catalogue catalogue;
    catalogue.WorkingDir = argv[1];
    kwo::test::SilentPrompts prompts;
    kwo::test::RowKeepingList list;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    kwo::LoadCatalogue(catalogue, prompts);
    const auto loaded = Clock::now();
    kwo::ShowArticleList(catalogue, list, kwo::SortMode::ByTitle);
    const auto sorted = Clock::now();
    auto ms = [](auto span) { return std::chrono::duration<double, std::milli>(span).count(); };
    std::printf("one run: load %.0f ms, sort and rows by title %.0f ms\n", ms(loaded - start),
                ms(sorted - loaded));

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
    const double file = static_cast<double>(std::filesystem::file_size(catalogue.CataloguePath));
    std::printf("peak memory load-sort: %.1f MB for a file of %.1f MB (%.2f x the file)\n",
                peak / 1e6, file / 1e6, peak / file);
    return 0;
}
