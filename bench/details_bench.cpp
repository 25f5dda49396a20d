// The cost of the details beside a catalogue: the same catalogue without details (PLAIN) and with
// details for every article (DETAILED), each folder's catalog.kwc the same records. Prints the
// median of REPETITIONS runs of load and title sort, of a Save that adds an article and of a
// delete of the middle article (each put back untimed), for both, and "ratio NAME: X"
// (detailed / plain) for each, and the details file's size.
//   details_bench PLAIN DETAILED [REPETITIONS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

// The median milliseconds of `timed`, run `repetitions` times, each after `before` and followed
// by `after`, which are not timed.
double Time(int repetitions, const std::function<void()>& before,
            const std::function<void()>& timed, const std::function<void()>& after) {
    std::vector<double> times;
    for (int run = 0; run < repetitions; ++run) {
        before();
        const auto start = Clock::now();
        timed();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        after();
    }
    return Median(times);
}

struct Figures {
    double loadSort;
    double save;
    double saveWithDetails;  // a Save whose title the record cannot hold whole
    double remove;
};

Figures Measure(const std::string& folder, int repetitions) {
    kwo::test::SilentPrompts prompts;
    kwo::test::RowKeepingList list;
    kwo::Catalogue catalogue;
    kwo::ListOrder order;
    kwo::EditHistory history;
    catalogue.SetFile(kwo::CatalogueFile::InFolder(folder));
    Figures figures{};
    figures.loadSort = Time(
        repetitions, [] {},
        [&] {
            kwo::LoadCatalogue(catalogue, prompts);
            kwo::ShowArticleList(catalogue, order, list, kwo::SortMode::ByTitle, false);
        },
        [] {});
    kwo::LoadCatalogue(catalogue, prompts);
    const kwo::EntryTexts entry{"A new article", "Ann", "Lee", "3", "2026", "999"};
    figures.save = Time(
        repetitions, [] {},
        [&] {
            kwo::EditTarget target;
            kwo::SaveEntry(catalogue, history, prompts, entry, target);
        },
        [&] { kwo::UndoLastEdit(catalogue, history); });
    kwo::ArticleDetails whole;
    whole.title =
        "A new article whose title runs on beyond the fifty-eight characters a record holds";
    figures.saveWithDetails = Time(
        repetitions, [] {},
        [&] {
            kwo::EditTarget target;
            kwo::SaveEntry(catalogue, history, prompts, entry, target, whole);
        },
        [&] { kwo::UndoLastEdit(catalogue, history); });
    const std::int32_t middle = catalogue.Articles().ArticleCount / 2;
    figures.remove = Time(
        repetitions, [] {},
        [&] {
            kwo::DeleteRecord(catalogue, history, middle - 1, kwo::PickRecord(catalogue, middle));
        },
        [&] { kwo::UndoLastEdit(catalogue, history); });
    return figures;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: details_bench PLAIN DETAILED [REPETITIONS]\n");
        return 2;
    }
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 5;
    const Figures plain = Measure(argv[1], repetitions);
    const Figures detailed = Measure(argv[2], repetitions);
    const auto line = [](const char* name, double without, double with) {
        std::printf("%-28s without details: median %.1f ms, with: %.1f ms (%.2f x)\n", name,
                    without, with, with / without);
    };
    line("load and title sort", plain.loadSort, detailed.loadSort);
    line("Save of a new article", plain.save, detailed.save);
    line("delete of the middle one", plain.remove, detailed.remove);
    std::printf("%-28s with details: median %.1f ms (%.2f x the plain Save)\n",
                "Save that brings details", detailed.saveWithDetails,
                detailed.saveWithDetails / plain.save);
    std::printf("catalog.kwd: %.1f MB for %.1f MB of catalogue\n",
                static_cast<double>(
                    std::filesystem::file_size(std::filesystem::path(argv[2]) / "catalog.kwd")) /
                    1e6,
                static_cast<double>(
                    std::filesystem::file_size(std::filesystem::path(argv[2]) / "catalog.kwc")) /
                    1e6);
    std::printf("ratio details-load-sort: %.3f\n", detailed.loadSort / plain.loadSort);
    std::printf("ratio details-save: %.3f\n", detailed.save / plain.save);
    std::printf("ratio details-delete: %.3f\n", detailed.remove / plain.remove);
    std::printf("ratio details-save-bringing: %.3f\n", detailed.saveWithDetails / plain.save);
    return 0;
}
