/*
 * Writes the articles' references beside the issue pages and for the whole index.
 * WriteReferenceFiles walks the issues once, writing each one's RIS file and gathering its
 * records, then writes the gathered list in three formats. One set of keys serves all the files,
 * and each file goes out in pieces through WriteReferencesFile.
 */
#include "web/ReferenceFiles.h"

#include <span>

#include "catalogue/output/References.h"
#include "web/PublishFolder.h"

namespace kwo::web {
namespace {

namespace fs = std::filesystem;

void WriteReferencesFile(const ArticleTables& tables, std::span<const std::int32_t> records,
                         const ReferenceKeys& keys, ReferenceFormat format,
                         const std::string& magazine, const CatalogueDetails* details,
                         const fs::path& path) {
    WriteFileInPieces(path, [&](const PieceWriter& put) {
        std::string out;
        WriteReferences(
            tables, records, keys, format, magazine, out,
            [&put](std::string& text) {
                // The text is cleared once put, so that the next piece can start empty.
                put(text);
                text.clear();
            },
            details);
    });
}

}  // namespace

std::string IssueReferencesName(const PublishedIssue& issue) {
    std::string name = IssuePageName(issue);
    // Rests on the page's name ending in these five characters, as both kinds from IssuePageName
    // do.
    name.replace(name.size() - 5, 5, ".ris");  // in place of ".html"
    return name;
}

void WriteReferenceFiles(const ArticleTables& tables, const std::vector<PublishedIssue>& issues,
                         const std::string& magazine, const CatalogueDetails* details,
                         const fs::path& folder) {
    // Made over the whole catalogue, so an article bears the same key in its issue's file and in
    // the whole index.
    const ReferenceKeys keys(tables);
    std::vector<std::int32_t> all;
    for (const PublishedIssue& issue : issues) {
        // Beside the issue's page, whose folder may not be made yet: the pages are written at
        // the same time.
        const fs::path path = folder / IssueReferencesName(issue);
        fs::create_directories(path.parent_path());
        WriteReferencesFile(tables, issue.records, keys, ReferenceFormat::Ris, magazine, details,
                            path);
        all.insert(all.end(), issue.records.begin(), issue.records.end());
    }
    // With no issues the list is empty, and the three calls are still made.
    WriteReferencesFile(tables, all, keys, ReferenceFormat::Ris, magazine, details,
                        folder / "references.ris");
    WriteReferencesFile(tables, all, keys, ReferenceFormat::BibTex, magazine, details,
                        folder / "references.bib");
    WriteReferencesFile(tables, all, keys, ReferenceFormat::CslJson, magazine, details,
                        folder / "references.json");
}

}  // namespace kwo::web
