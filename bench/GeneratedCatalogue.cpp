/*
 * Writes made-up articles to two files at once, a binary catalogue and a text twin, through two
 * streams that stay open as long as the object lives.
 */
#include "bench/GeneratedCatalogue.h"

#include "catalogue/file/ArticleRecord.h"

namespace kwo::bench {

// Files left from an earlier run are emptied; a stream that cannot open stays failed, which
// Written reports.
GeneratedCatalogue::GeneratedCatalogue(const std::string& folder)
    : catalogue_(folder + "/catalog.kwc", std::ios::binary | std::ios::trunc),
      tsv_(folder + "/catalog.tsv", std::ios::binary | std::ios::trunc) {}

void GeneratedCatalogue::Add(std::string_view title, std::string_view forename,
                             std::string_view surname, int page, int year, int issue) {
    ArticleRecord record{};
    BlankRecord(record);
    record.title.assign(title);
    record.forename.assign(forename);
    record.surname.assign(surname);
    record.page.assign(std::to_string(page));
    record.year.assign(std::to_string(year));
    record.issue.assign(std::to_string(issue));
    catalogue_.write(reinterpret_cast<const char*>(&record), sizeof record);
    // Read back from the record, not from the arguments, so the twin shows what the fields really
    // hold.
    tsv_ << record.title.view() << '\t' << record.forename.view() << '\t' << record.surname.view()
         << '\t' << record.page.view() << '\t' << record.year.view() << '\t' << record.issue.view()
         << '\n';
}

bool GeneratedCatalogue::Written() const {
    return catalogue_.good() && tsv_.good();
}

}  // namespace kwo::bench
