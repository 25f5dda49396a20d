// Figures of the catalogue core against anchors run on the same data in the same run. The data
// folder (from generate_catalogue) is given in KWO_BENCH_DATA.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchList.h"
#include "catalogue/ArticleOrder.h"
#include "catalogue/LoadCatalogue.h"

namespace {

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

// LoadCatalogue followed by ShowArticleList, every row handed to the list.
void LoadSort(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    kwo::bench::SilentPrompts prompts;
    for (auto _ : state) {
        kwo::Catalogue catalogue;
        catalogue.WorkingDir = DataFolder();
        kwo::bench::BenchList list;
        kwo::LoadCatalogue(catalogue, prompts);
        kwo::ShowArticleList(catalogue, list, mode);
        benchmark::DoNotOptimize(list.rows.data());
        state.PauseTiming();  // the tables are freed outside the figure
        catalogue = {};
        list = {};
        state.ResumeTiming();
    }
}
BENCHMARK(LoadSort)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void AnchorSort(benchmark::State& state) {
    RunAnchor(state, "LC_ALL=C sort -f -t'\t' -k1,1 '" + DataFolder() + "/catalog.tsv' >/dev/null");
}
BENCHMARK(AnchorSort)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
