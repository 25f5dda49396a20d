/*
 * Gives the benchmarks the folder they read from and two timed loops: one runs a shell command,
 * the other loads and lists the catalogue of that folder afresh in each iteration.
 */
#include "bench/BenchCommon.h"

#include <cstdlib>
#include <filesystem>

#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "tests/support/QuietViews.h"

namespace kwo::bench {

std::string DataFolder() {
    const char* folder = std::getenv("KWO_BENCH_DATA");
    return folder != nullptr ? folder : std::filesystem::current_path().string();
}

void RunAnchor(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the anchor command failed");
            return;
        }
    }
}

void MeasureLoadAndList(benchmark::State& state, SortMode mode) {
    test::SilentPrompts prompts;
    for (auto _ : state) {
        Catalogue catalogue;
        ListOrder order;
        catalogue.SetFile(kwo::CatalogueFile::InFolder(DataFolder()));
        test::RowKeepingList list;
        LoadCatalogue(catalogue, prompts);
        ShowArticleList(catalogue, order, list, mode, false);
        benchmark::DoNotOptimize(list.rows.data());
        // The filled objects are swapped for empty ones while the clock stands, because their
        // destructors run at the end of the scope, after ResumeTiming, and would otherwise be
        // timed.
        state.PauseTiming();
        catalogue = kwo::Catalogue{};
        list = test::RowKeepingList{};
        state.ResumeTiming();
    }
}

}  // namespace kwo::bench
