#include "web/PublishWebCatalogue.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "catalogue/machine/Parallel.h"

#include "web/BrowsePages.h"
#include "web/PageScripts.h"
#include "web/PublishFolder.h"
#include "web/PublishedArticles.h"
#include "web/PublishedIssues.h"
#include "web/ReferenceFiles.h"
#include "web/WebPages.h"

namespace kwo::web {

namespace {

// The pages of the catalogue being built: its HTML files, in every folder.
std::size_t PagesIn(const std::filesystem::path& folder) {
    std::size_t pages = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        pages += entry.is_regular_file() && entry.path().extension() == ".html" ? 1 : 0;
    }
    return pages;
}

}  // namespace

std::optional<std::size_t> PublishWebCatalogue(const ArticleTables& tables,
                                               const std::filesystem::path& target,
                                               const Site& site, const QueryFolds& folds,
                                               const PublishProgress& progress,
                                               const CatalogueDetails* details,
                                               const WordIndex::MoreWords& detailsWords) {
    const CatalogueDetails::BatchedReads batched(details);
    PublishFolder folder(target);
    const std::vector<PublishedIssue> issues = IssuesOf(tables);
    const PublishedArticles articles = NumberArticles(tables, issues);
    const PublishedSubjects subjects = SubjectsOf(articles, details);
    // Every issue's page is a step, the browse pages one, the references one, and so is each
    // step of the search's index.
    const std::size_t total = issues.size() + 2 + SearchIndexSteps(articles.records.size());
    // The pages and the references on this thread, which alone tells the progress; the search
    // beside them on another, which counts its steps and stops when the pages are cancelled.
    // The details are read by one thread at a time: where there are any, all goes here in turn.
    std::atomic<std::size_t> done = 0;
    std::atomic<bool> cancelled = false;
    std::atomic<bool> besideEnded = false;
    const auto tell = [&] {
        if (!cancelled && !progress(done, total)) {
            cancelled = true;
        }
        return !cancelled;
    };
    const auto pages = [&] {
        const auto pageWritten = [&](std::size_t, std::size_t) {
            ++done;
            return tell();
        };
        // The browse pages first: the issues' pages link to the authors' entries.
        const AuthorEntries authors = WriteBrowsePages(tables, articles, site, folder.Building());
        WriteSubjectPages(subjects, site, folder.Building());
        ++done;
        if (tell() && WritePages(tables, issues, site, folder.Building(), pageWritten, authors,
                                 details, subjects)) {
            WriteCiteScript(folder.Building() / "cite.js");
            WriteReferenceFiles(tables, issues, site.magazine, details, folder.Building());
            ++done;
            tell();
        }
    };
    const auto search = [&](const std::function<bool()>& stepDone) {
        if (WriteSearchIndex(tables, articles, folds, details, detailsWords,
                             folder.Building() / "search", stepDone)) {
            WriteSearchScript(folder.Building() / "search" / "search.js");
        }
    };
    if (details != nullptr && details->HoldsAny()) {
        pages();
        if (!cancelled) {
            search([&] {
                ++done;
                return tell();
            });
        }
    } else {
        RunSideBySide(
            [&] {
                try {
                    search([&] {
                        ++done;
                        return !cancelled;
                    });
                } catch (...) {
                    besideEnded = true;
                    throw;
                }
                besideEnded = true;
            },
            [&] {
                try {
                    pages();
                } catch (...) {
                    cancelled = true;
                    throw;
                }
                // Told as the search goes on, and kept answering (a window's Cancel).
                while (!besideEnded) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    tell();
                }
                tell();
            });
    }
    if (cancelled) {
        return std::nullopt;
    }
    WriteSiteMap(site, folder.Building());
    const std::size_t pageCount = PagesIn(folder.Building());
    folder.Commit();
    return pageCount;
}

}  // namespace kwo::web
