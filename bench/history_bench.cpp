// The changes a history records, timed on one catalogue: a Save that adds an article (alone, and
// with the list read and shown again after it, as the window makes it), a delete
// of the middle article (each taken back by the session's undo, untimed) and last an import of
// IMPORTED new articles, left in place. Prints each one's time in ms, one run of each, as
// "NAME MS" lines: bench/compare runs it from this tree and from one without the history, in
// turns, on copies of one folder, and pairs the runs.
//   history_bench FOLDER IMPORTED
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

double MillisecondsOf(const Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: history_bench FOLDER IMPORTED\n");
        return 2;
    }
    const std::string folder = argv[1];
    const auto imported = static_cast<std::size_t>(std::atol(argv[2]));
    kwo::test::SilentPrompts prompts;
    kwo::Catalogue catalogue;
    kwo::EditHistory history;
    catalogue.SetFile(kwo::CatalogueFile::InFolder(folder));
    kwo::LoadCatalogue(catalogue, prompts);

    kwo::EditTarget target;
    auto start = Clock::now();
    kwo::SaveEntry(catalogue, history, prompts, {"A new article", "Ann", "Lee", "3", "2026", "999"},
                   target);
    std::printf("save %.2f\n", MillisecondsOf(start));
    kwo::UndoLastEdit(catalogue, history);
    // The Save as the window makes it: the list read again and shown by title after it.
    kwo::ListOrder order;
    kwo::test::RowKeepingList rows;
    start = Clock::now();
    kwo::SaveEntry(catalogue, history, prompts, {"A new article", "Ann", "Lee", "3", "2026", "999"},
                   target);
    kwo::LoadCatalogue(catalogue, prompts);
    kwo::ShowArticleList(catalogue, order, rows, kwo::SortMode::ByTitle, false);
    std::printf("save-and-list %.2f\n", MillisecondsOf(start));
    kwo::UndoLastEdit(catalogue, history);

    kwo::LoadCatalogue(catalogue, prompts);
    const std::int32_t middle = catalogue.Articles().ArticleCount / 2;
    const kwo::ArticleRecord picked = kwo::PickRecord(catalogue, middle);
    start = Clock::now();
    kwo::DeleteRecord(catalogue, history, middle - 1, picked);
    std::printf("delete %.2f\n", MillisecondsOf(start));
    kwo::UndoLastEdit(catalogue, history);

    std::vector<kwo::ArticleRecord> records;
    for (std::size_t k = 0; k < imported; ++k) {
        records.push_back(kwo::RecordFromEntry({"Imported article " + std::to_string(k), "Bo",
                                                "Kim " + std::to_string(k % 997), "7", "2027",
                                                std::to_string(100 + k % 50)}));
    }
    start = Clock::now();
    kwo::AppendRecords(catalogue, records);
    std::printf("import %.2f\n", MillisecondsOf(start));
    return 0;
}
