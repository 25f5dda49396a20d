// Loads arbitrary bytes as a catalogue file and lists it in every order and direction,
// checking that every list is a whole, correctly ordered permutation of the records.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/text/AsciiCase.h"
#include "tests/support/QuietViews.h"

namespace {

// The folder is made on the first call and the same path is returned after that. mkdtemp
// overwrites the X characters in place, so the pattern has to be a writable string.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kwo-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        // The block closes the stream before the load, so that the bytes are flushed to the file.
        // Truncating drops what the previous input left there.
        std::ofstream out(Folder() + "/catalog.kwc", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    kwo::Catalogue catalogue;
    kwo::ListOrder order;
    catalogue.SetFile(kwo::CatalogueFile::InFolder(Folder()));
    kwo::test::SilentPrompts prompts;
    kwo::LoadCatalogue(catalogue, prompts);
    const std::int32_t count = catalogue.Articles().ArticleCount;
    // The division drops a partial record at the end, so an input shorter than one record must
    // load as 0 articles.
    if (count != static_cast<std::int32_t>(size / kwo::RecordSize)) {
        std::abort();
    }
    // One catalogue and one order object serve all eight listings, while each listing gets a fresh
    // list.
    for (const bool descending : {false, true}) {
        for (const kwo::SortMode mode :
             {kwo::SortMode::ByTitle, kwo::SortMode::BySurname, kwo::SortMode::ByAuthorName,
              kwo::SortMode::ByIssueAndPage}) {
            kwo::test::RowKeepingList list;
            kwo::ShowArticleList(catalogue, order, list, mode, descending);
            // Rows and records count from 1, so slot 0 stays unused.
            std::vector<bool> seen(static_cast<std::size_t>(count) + 1);
            for (std::int32_t p = 1; p <= count; ++p) {
                const std::int32_t record = list.rows[static_cast<std::size_t>(p)];
                // The range tests come first because they guard the index into seen. With count
                // rows, each in range and none repeated, every record must appear exactly once.
                if (record < 1 || record > count || seen[static_cast<std::size_t>(record)]) {
                    std::abort();
                }
                seen[static_cast<std::size_t>(record)] = true;
                if (p > 1) {
                    const int order = kwo::CompareUpperCased(
                        kwo::SortKey(catalogue.Articles(), mode,
                                     list.rows[static_cast<std::size_t>(p) - 1]),
                        kwo::SortKey(catalogue.Articles(), mode, record));
                    // Only neighbours strictly in the wrong order fail, so equal keys may stand
                    // either way round in both directions.
                    if (descending ? order < 0 : order > 0) {
                        std::abort();
                    }
                }
                (void)kwo::RowText(catalogue.Articles(), record, p);
            }
        }
    }
    return 0;
}
