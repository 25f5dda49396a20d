// Figures of the catalogue core against anchors run on the same data in the same run. The data
// folder (from generate_catalogue) is given in KWO_BENCH_DATA.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchCommon.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/search/SearchArticles.h"
#include "tests/data/HostileOrder.h"
#include "tests/support/QuietViews.h"

namespace {

using kwo::bench::DataFolder;
using kwo::bench::MeasureLoadAndList;
using kwo::bench::RunAnchor;
using kwo::test::RowKeepingList;
using kwo::test::SilentPrompts;

void LoadSort(benchmark::State& state) {
    MeasureLoadAndList(state, static_cast<kwo::SortMode>(state.range(0)));
}
BENCHMARK(LoadSort)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void AnchorSort(benchmark::State& state) {
    RunAnchor(state, "LC_ALL=C sort -f -t'\t' -k1,1 '" + DataFolder() + "/catalog.tsv' >/dev/null");
}
BENCHMARK(AnchorSort)->Unit(benchmark::kMillisecond)->UseRealTime();

// A common word of the generated titles.
constexpr const char* SearchWord = "Ice";

// A title search over the loaded catalogue in title order, every matching row written.
void Search(benchmark::State& state) {
    SilentPrompts prompts;
    kwo::Catalogue catalogue;
    kwo::ListOrder order;
    catalogue.SetFile(kwo::CatalogueFile::InFolder(DataFolder()));
    RowKeepingList list;
    kwo::LoadCatalogue(catalogue, prompts);
    kwo::ShowArticleList(catalogue, order, list, kwo::SortMode::ByTitle, false);
    for (auto _ : state) {
        kwo::ShowMatches(
            list, catalogue.Articles().ArticleCount,
            kwo::SearchArticles(catalogue, order.Seen(), kwo::SearchField::Title, SearchWord));
        benchmark::DoNotOptimize(list.rows.data());
    }
    state.counters["matches"] = static_cast<double>(list.rows.size() - 1);
}
BENCHMARK(Search)->Unit(benchmark::kMillisecond)->UseRealTime();

// The count goes to a file: GNU grep writing to /dev/null stops at the first match.
void AnchorGrep(benchmark::State& state) {
    RunAnchor(state, std::string("LC_ALL=C grep -ciF ") + SearchWord + " '" + DataFolder() +
                         "/catalog.tsv' >'" + DataFolder() + "/grep.out'");
}
BENCHMARK(AnchorGrep)->Unit(benchmark::kMillisecond)->UseRealTime();

// Deleting the middle record of the catalogue, then the reload and the list by author name
// that follow it in the program. Each run works on a fresh copy of the catalogue.
void DeleteAndReload(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::path(DataFolder()) / "delete";
    std::filesystem::create_directories(folder);
    SilentPrompts prompts;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(std::filesystem::path(DataFolder()) / "catalog.kwc",
                                   folder / "catalog.kwc",
                                   std::filesystem::copy_options::overwrite_existing);
        kwo::Catalogue catalogue;
        kwo::ListOrder order;
        kwo::EditHistory history;
        catalogue.SetFile(kwo::CatalogueFile::InFolder(folder.string()));
        RowKeepingList list;
        kwo::LoadCatalogue(catalogue, prompts);
        state.ResumeTiming();

        const std::int32_t picked = catalogue.Articles().ArticleCount / 2 + 1;
        kwo::DeleteRecord(catalogue, history, picked - 1, kwo::PickRecord(catalogue, picked));
        kwo::LoadCatalogue(catalogue, prompts);
        kwo::ShowArticleList(catalogue, order, list, kwo::SortMode::ByAuthorName, false);

        state.PauseTiming();
        catalogue = kwo::Catalogue{};
        list = RowKeepingList{};
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(DeleteAndReload)->Unit(benchmark::kMillisecond)->UseRealTime();

void AnchorCopySync(benchmark::State& state) {
    const std::string folder = DataFolder();
    RunAnchor(state, "cp '" + folder + "/catalog.kwc' '" + folder + "/copy.kwc' && sync '" +
                         folder + "/copy.kwc' && rm '" + folder + "/copy.kwc'");
}
BENCHMARK(AnchorCopySync)->Unit(benchmark::kMillisecond)->UseRealTime();

// Catalogues of as many records as the generated one, whose titles are ordered against the
// list's middle pivot (all distinct, or every title twice), or the same distinct titles
// shuffled. Made once, in the data folder.
enum class TitleOrder { Shuffled, Hostile, HostilePairs };

std::string TitleOrderCatalogue(TitleOrder titleOrder) {
    const char* names[] = {"shuffled", "hostile", "hostile-pairs"};
    const std::filesystem::path folder =
        std::filesystem::path(DataFolder()) / names[static_cast<int>(titleOrder)];
    if (!std::filesystem::exists(folder / "catalog.kwc")) {
        const auto count = static_cast<std::size_t>(
            std::filesystem::file_size(std::filesystem::path(DataFolder()) / "catalog.kwc") /
            kwo::RecordSize);
        std::vector<std::uint32_t> ranks = kwo::test::HostileRanks(count);
        if (titleOrder == TitleOrder::Shuffled) {
            std::shuffle(ranks.begin(), ranks.end(), std::mt19937(1));
        }
        std::filesystem::create_directories(folder);
        std::vector<kwo::ArticleRecord> records(count);
        for (std::size_t n = 0; n < count; ++n) {
            kwo::BlankRecord(records[n]);
            const std::uint32_t rank =
                titleOrder == TitleOrder::HostilePairs ? ranks[n] - ranks[n] % 2 : ranks[n];
            char title[32];
            std::snprintf(title, sizeof title, "Article %09u", rank);
            records[n].title.assign(title);
            records[n].surname.assign("Author");
            records[n].page.assign("1");
            records[n].year.assign("2024");
            records[n].issue.assign("1");
        }
        std::ofstream out(folder / "catalog.kwc", std::ios::binary);
        out.write(reinterpret_cast<const char*>(records.data()),
                  static_cast<std::streamsize>(records.size() * kwo::RecordSize));
    }
    return folder.string();
}

// The title sort alone, of the loaded catalogue, in title order.
void TitleSort(benchmark::State& state, TitleOrder titleOrder) {
    SilentPrompts prompts;
    kwo::Catalogue catalogue;
    kwo::ListOrder order;
    catalogue.SetFile(kwo::CatalogueFile::InFolder(TitleOrderCatalogue(titleOrder)));
    kwo::LoadCatalogue(catalogue, prompts);
    for (auto _ : state) {
        kwo::SortArticles(catalogue, order, kwo::SortMode::ByTitle,
                          catalogue.Articles().ArticleCount, false);
        benchmark::DoNotOptimize(order.Records().data());
    }
}
void HostileTitleSort(benchmark::State& state) {
    TitleSort(state, TitleOrder::Hostile);
}
void HostilePairsTitleSort(benchmark::State& state) {
    TitleSort(state, TitleOrder::HostilePairs);
}
void ShuffledTitleSort(benchmark::State& state) {
    TitleSort(state, TitleOrder::Shuffled);
}
BENCHMARK(HostileTitleSort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HostilePairsTitleSort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShuffledTitleSort)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
