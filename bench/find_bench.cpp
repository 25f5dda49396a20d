// The search that looks everywhere at the size of FOLDER/catalog.kwc, beside SQLite's FTS5
// answering the same queries on the same data in the same run.
//   find_bench FOLDER
// Queries are taken from the data: a rare word, the commonest word, a two-letter prefix, and
// three words over title and author. Each query is timed as one keystroke of the window: from
// the query's text to the list's new rows. Prints medians, the 99th percentile, the index's
// making and its memory beside the file's size.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/FindQueries.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/order/RowKeepingList.h"
#include "catalogue/search/FindArticles.h"
#include "catalogue/search/WordScan.h"
#include "catalogue/text/Folding.h"
#include "catalogue/text/Windows1252.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Repetitions = 40;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Percentile(std::vector<double> times, double share) {
    std::sort(times.begin(), times.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(times.size() - 1) + 0.5);
    return times[at];
}

// FTS5 with the tokenizer that folds accents and case, and a prefix index for short prefixes.
class Fts5 {
  public:
    explicit Fts5(const kwo::ArticleTables& t) {
        sqlite3_open(":memory:", &db_);
        Run("CREATE VIRTUAL TABLE articles USING fts5(title, forename, surname, page, year, "
            "issue, tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3')");
        Run("BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db_,
                           "INSERT INTO articles(rowid, title, forename, surname, page, "
                           "year, issue) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        for (std::int32_t r = 1; r <= t.ArticleCount; ++r) {
            const auto n = static_cast<std::size_t>(r);
            sqlite3_bind_int(insert, 1, r);
            int column = 2;
            for (const std::string_view field : {t.Titles(n), t.Forenames(n), t.Surnames(n),
                                                 t.Pages(n), t.Years(n), t.Issues(n)}) {
                const std::string utf8 = kwo::Utf8FromCatalogue(field);
                sqlite3_bind_text(insert, column++, utf8.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Run("COMMIT");
        sqlite3_prepare_v2(db_, "SELECT rowid FROM articles WHERE articles MATCH ?", -1, &query_,
                           nullptr);
    }
    ~Fts5() {
        sqlite3_finalize(query_);
        sqlite3_close(db_);
    }
    // Every word a prefix of some word of some column, as our query.
    std::size_t Count(const std::string& words) {
        std::string match;
        for (const std::string& word : kwo::FoldedWords(words)) {
            match += (match.empty() ? "\"" : " \"") + word + "\"*";
        }
        sqlite3_bind_text(query_, 1, match.c_str(), -1, SQLITE_TRANSIENT);
        std::size_t rows = 0;
        while (sqlite3_step(query_) == SQLITE_ROW) {
            ++rows;
        }
        sqlite3_reset(query_);
        return rows;
    }

  private:
    void Run(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* query_ = nullptr;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: find_bench FOLDER\n");
        return 2;
    }
    kwo::Catalogue catalogue;
    kwo::ListOrder order;
    catalogue.SetFile(kwo::CatalogueFile(std::string(argv[1]) + "/catalog.kwc"));
    kwo::ReadCatalogue(catalogue);
    kwo::RowKeepingList list;
    kwo::ShowArticleList(catalogue, order, list, kwo::SortMode::ByTitle, false);
    const double fileBytes =
        static_cast<double>(std::filesystem::file_size(catalogue.File().Path()));

    auto start = Clock::now();
    const kwo::WordIndex index(catalogue.Articles());
    const double build = Milliseconds(Clock::now() - start);
    const std::vector<std::string> queries = kwo::bench::FindQueries(catalogue.Articles());

    kwo::ListPositions positions;  // made once for the list's order, as in the window
    std::vector<double> ours;
    std::vector<std::size_t> found;
    for (const std::string& query : queries) {
        for (int i = 0; i < Repetitions; ++i) {
            start = Clock::now();
            const std::vector<std::string> words = kwo::FoldedWords(query);
            const std::int32_t count =
                kwo::FindArticles(catalogue, order.Seen(), index, positions, list, words);
            ours.push_back(Milliseconds(Clock::now() - start));
            if (i == 0) {
                found.push_back(static_cast<std::size_t>(count));
            }
        }
    }
    // The same queries answered by a scan of every entry, as a first find is.
    std::vector<double> scanned;
    for (std::size_t q = 0; q < queries.size(); ++q) {
        for (int i = 0; i < Repetitions; ++i) {
            start = Clock::now();
            const std::vector<std::string> words = kwo::FoldedWords(queries[q]);
            const std::int32_t count = kwo::ShowFoundArticles(
                catalogue, order.Seen(), kwo::ScanForWords(catalogue.Articles(), words), positions,
                list);
            scanned.push_back(Milliseconds(Clock::now() - start));
            if (i == 0 && static_cast<std::size_t>(count) != found[q]) {
                std::printf("note    \"%s\": the scan finds %d, the index %zu\n",
                            queries[q].c_str(), count, found[q]);
            }
        }
    }
    Fts5 fts5(catalogue.Articles());
    std::vector<double> anchor;
    for (std::size_t q = 0; q < queries.size(); ++q) {
        for (int i = 0; i < Repetitions; ++i) {
            start = Clock::now();
            const std::size_t count = fts5.Count(queries[q]);
            anchor.push_back(Milliseconds(Clock::now() - start));
            if (i == 0 && count != found[q]) {
                std::printf("note    \"%s\": FTS5 finds %zu, ours %zu\n", queries[q].c_str(), count,
                            found[q]);
            }
        }
    }
    for (std::size_t q = 0; q < queries.size(); ++q) {
        std::printf("query   \"%s\": %zu matches\n", queries[q].c_str(), found[q]);
    }
    std::printf(
        "ours    word index made in %.1f ms, holding %.1f MB (%.3f x the file; limit 0.5)\n", build,
        static_cast<double>(index.MemoryBytes()) / 1e6,
        static_cast<double>(index.MemoryBytes()) / fileBytes);
    const double median = Percentile(ours, 0.5);
    std::printf(
        "ours    keystroke, query to list rows: median %.2f ms (limit 20), p99 %.2f ms "
        "(limit 50)\n",
        median, Percentile(ours, 0.99));
    std::printf(
        "ours    the same by a scan of every entry, without the index: median %.2f ms, p99 "
        "%.2f ms\n",
        Percentile(scanned, 0.5), Percentile(scanned, 0.99));
    const double anchorMedian = Percentile(anchor, 0.5);
    std::printf(
        "anchor  SQLite FTS5 (unicode61 remove_diacritics 2, prefix 2 3), same queries: "
        "median %.2f ms, p99 %.2f ms\n",
        anchorMedian, Percentile(anchor, 0.99));
    std::printf("ratio find: %.3f\n", median / anchorMedian);
    std::printf("ratio find-memory: %.3f\n", static_cast<double>(index.MemoryBytes()) / fileBytes);
    return 0;
}
