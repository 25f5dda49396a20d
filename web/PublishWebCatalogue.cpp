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

// The steps of a publish whose work goes on two threads at once. The progress is told on the
// calling thread alone, as a window's dialog needs; the other thread counts its steps and
// learns of a stop at its next one.
class StepsOnTwoThreads {
  public:
    StepsOnTwoThreads(const PublishProgress& progress, std::size_t total)
        : progress_(progress), total_(total) {}

    // On the calling thread: a step done, told; false once stopped.
    bool Step() {
        ++done_;
        return Tell();
    }
    bool Tell() {
        if (!stopped_ && !progress_(done_, total_)) {
            stopped_ = true;
        }
        return !stopped_;
    }
    // Tells the steps of the other thread until `ended`, so that a stop is heard meanwhile.
    void TellUntil(const std::atomic<bool>& ended) {
        while (!ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Tell();
        }
        Tell();
    }
    // On the other thread: a step done, counted; false once stopped.
    bool Counted() {
        ++done_;
        return !stopped_;
    }
    void Stop() { stopped_ = true; }
    bool Stopped() const { return stopped_; }

  private:
    const PublishProgress& progress_;
    std::size_t total_;
    std::atomic<std::size_t> done_ = 0;
    std::atomic<bool> stopped_ = false;
};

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
    // The pages and the references on this thread, the search beside them on another. The
    // details are read by one thread at a time: where there are any, all goes here in turn.
    StepsOnTwoThreads steps(progress, total);
    const auto pages = [&] {
        const auto pageWritten = [&](std::size_t, std::size_t) { return steps.Step(); };
        // The browse pages first: the issues' pages link to the authors' entries.
        const AuthorEntries authors = WriteBrowsePages(tables, articles, site, folder.Building());
        WriteSubjectPages(subjects, site, folder.Building());
        if (steps.Step() && WritePages(tables, issues, site, folder.Building(), pageWritten,
                                       authors, details, subjects)) {
            WriteCiteScript(folder.Building() / "cite.js");
            WriteReferenceFiles(tables, issues, site.magazine, details, folder.Building());
            steps.Step();
        }
    };
    const auto search = [&](const std::function<bool()>& stepDone) {
        if (WriteSearchIndex(tables, articles, folds, details, detailsWords,
                             folder.Building() / "search", stepDone)) {
            WriteSearchScript(folder.Building() / "search" / "search.js");
        }
    };
    if (HoldsAnyDetails(details)) {
        pages();
        if (!steps.Stopped()) {
            search([&] { return steps.Step(); });
        }
    } else {
        std::atomic<bool> searched = false;
        RunSideBySide(
            [&] {
                try {
                    search([&] { return steps.Counted(); });
                } catch (...) {
                    searched = true;
                    throw;
                }
                searched = true;
            },
            [&] {
                try {
                    pages();
                } catch (...) {
                    steps.Stop();
                    throw;
                }
                steps.TellUntil(searched);
            });
    }
    if (steps.Stopped()) {
        return std::nullopt;
    }
    WriteSiteMap(site, folder.Building());
    const std::size_t pageCount = PagesIn(folder.Building());
    folder.Commit();
    return pageCount;
}

}  // namespace kwo::web
