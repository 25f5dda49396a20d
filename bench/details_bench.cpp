// The cost of the details beside a catalogue: the same catalogue without details (PLAIN) and with
// details for every article (DETAILED), each folder's catalog.kwc the same records. Prints the
// medians of REPETITIONS paired runs of load and title sort, of a Save that adds an article and
// of a delete of the middle article (each put back untimed), for both, "ratio NAME: X" (the
// median of the pairs' detailed / plain) for each, and the details file's size.
//   details_bench PLAIN DETAILED [REPETITIONS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/editing/EditEntry.h"
#include "catalogue/editing/Undo.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/order/ListOrder.h"
#include "tests/support/QuietViews.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A catalogue as the window holds it, loaded from one folder.
struct Side {
    explicit Side(const std::string& folder) {
        catalogue.SetFile(kwo::CatalogueFile::InFolder(folder));
        kwo::LoadCatalogue(catalogue, prompts);
    }
    kwo::test::SilentPrompts prompts;
    kwo::test::RowKeepingList list;
    kwo::Catalogue catalogue;
    kwo::ListOrder order;
    kwo::EditHistory history;
};

// One figure measured in pairs: each run times `timed` on both sides one after the other, the
// side that goes first taking turns, each run put back by `after` untimed. The medians of each
// side's times and of the runs' ratios (detailed / plain): a Save takes a fraction of a
// millisecond, and the disk's moods between one side's runs and the other's would outweigh it.
struct Paired {
    double plain;
    double detailed;
    double ratio;
};

Paired TimePaired(int repetitions, Side& plain, Side& detailed,
                  const std::function<void(Side&)>& timed,
                  const std::function<void(Side&)>& after) {
    std::vector<double> plainTimes;
    std::vector<double> detailedTimes;
    std::vector<double> ratios;
    const auto time = [&](Side& side) {
        const auto start = Clock::now();
        timed(side);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        after(side);
        return ms;
    };
    for (int run = 0; run < repetitions; ++run) {
        double a = 0;
        double b = 0;
        if (run % 2 == 0) {
            a = time(plain);
            b = time(detailed);
        } else {
            b = time(detailed);
            a = time(plain);
        }
        plainTimes.push_back(a);
        detailedTimes.push_back(b);
        ratios.push_back(b / a);
    }
    return {Median(plainTimes), Median(detailedTimes), Median(ratios)};
}

const kwo::EntryTexts NewEntry{"A new article", "Ann", "Lee", "3", "2026", "999"};

void LoadAndSort(Side& side) {
    kwo::LoadCatalogue(side.catalogue, side.prompts);
    kwo::ShowArticleList(side.catalogue, side.order, side.list, kwo::SortMode::ByTitle, false);
}

void Save(Side& side, const std::optional<kwo::ArticleDetails>& details) {
    kwo::EditTarget target;
    kwo::SaveEntry(side.catalogue, side.history, side.prompts, NewEntry, target, details);
}

void Delete(Side& side) {
    const std::int32_t middle = side.catalogue.Articles().ArticleCount / 2;
    kwo::DeleteRecord(side.catalogue, side.history, middle - 1,
                      kwo::PickRecord(side.catalogue, middle));
}

void Undo(Side& side) {
    kwo::UndoLastEdit(side.catalogue, side.history);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: details_bench PLAIN DETAILED [REPETITIONS]\n");
        return 2;
    }
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 5;
    Side plain(argv[1]);
    Side detailed(argv[2]);
    const auto line = [](const char* name, const Paired& figure) {
        std::printf("%-28s without details: median %.1f ms, with: %.1f ms (paired ratio %.2f x)\n",
                    name, figure.plain, figure.detailed, figure.ratio);
    };
    const Paired loadSort = TimePaired(repetitions, plain, detailed, LoadAndSort, [](Side&) {});
    line("load and title sort", loadSort);
    const Paired save = TimePaired(
        repetitions, plain, detailed, [](Side& side) { Save(side, std::nullopt); }, Undo);
    line("Save of a new article", save);
    const Paired remove = TimePaired(repetitions, plain, detailed, Delete, Undo);
    line("delete of the middle one", remove);
    // A Save whose title the record cannot hold whole, beside the plain Save without details.
    kwo::ArticleDetails whole;
    whole.title =
        "A new article whose title runs on beyond the fifty-eight characters a record holds";
    const Paired bringing = TimePaired(
        repetitions, plain, detailed,
        [&](Side& side) { Save(side, &side == &plain ? std::nullopt : std::optional(whole)); },
        Undo);
    std::printf("%-28s with details: median %.1f ms (paired ratio %.2f x the plain Save)\n",
                "Save that brings details", bringing.detailed, bringing.ratio);
    std::printf("catalog.kwd: %.1f MB for %.1f MB of catalogue\n",
                static_cast<double>(
                    std::filesystem::file_size(std::filesystem::path(argv[2]) / "catalog.kwd")) /
                    1e6,
                static_cast<double>(
                    std::filesystem::file_size(std::filesystem::path(argv[2]) / "catalog.kwc")) /
                    1e6);
    std::printf("ratio details-load-sort: %.3f\n", loadSort.ratio);
    std::printf("ratio details-save: %.3f\n", save.ratio);
    std::printf("ratio details-delete: %.3f\n", remove.ratio);
    std::printf("ratio details-save-bringing: %.3f\n", bringing.ratio);
    return 0;
}
