#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/file/ArticleRecord.h"
#include "catalogue/file/ArticleTables.h"
#include "catalogue/file/EditStep.h"
#include "catalogue/file/FileIo.h"
#include "catalogue/machine/TableAllocator.h"

namespace kwo {

// Sort modes of the article list.
enum class SortMode { ByTitle = 1, BySurname, ByAuthorName, ByIssueAndPage };

// Which table the list was last sorted by. The keys are read from the tables themselves rather
// than from a copy: the tables change only at a load, and every load is followed by a new sort.
struct SortKeyTable {
    SortMode Mode = SortMode::ByTitle;
};

// The program-wide state of the catalogue. The program owns one; tests make their own.
struct Catalogue {
    std::string WorkingDir;
    std::string CataloguePath;

    ArticleTables Articles;
    TableOf<std::int32_t> Order;  // display position -> record number, from 1
    // Counts every change of Order (a sort, a load), so that a view of the order can tell that
    // it no longer shows it.
    std::uint64_t OrderVersion = 0;
    // Counts every load of the tables, so that what is made from them (a word index) can tell
    // that it is of an older load.
    std::uint64_t TablesVersion = 0;
    SortKeyTable SortKeys;
    bool SortDescending = false;
    // What Order was last sorted by, and on which tables: the same sort asked for again before
    // anything has changed gives the same order, and is not done twice.
    struct SortedAs {
        SortMode mode;
        bool descending;
        std::uint64_t orderVersion;
        std::uint64_t tablesVersion;
        bool operator==(const SortedAs&) const = default;
    };
    std::optional<SortedAs> LastSort;
    // The order of the sort before that, kept while the tables stay as they are: going back to
    // it (from the surnames to the titles the pick list needs) takes no second sort.
    std::optional<SortedAs> PreviousSort;
    TableOf<std::int32_t> PreviousOrder;
    std::array<bool, 4> HeaderToggles{};  // title, surname, forename, issue: descending next

    // Why this copy may only read the catalogue (it could not take the catalogue's lock), in
    // the user's words; empty while it may write. Every change refuses with it.
    std::string WritesRefused;

    std::vector<EditStep> EditHistory;  // this session's adds, changes and deletes, in order
    std::string SearchText;
    std::int32_t HighestIssue = 1;

    FileIo* Io = &SystemFileIo();
};

}  // namespace kwo
