#include "printing/IndexPdf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "catalogue/output/IssueExport.h"
#include "printing/CheckedFile.h"
#include "printing/CompactText.h"
#include "printing/PdfOutline.h"

namespace kwo::printing {

void SetUpPages(QPagedPaintDevice& device, const QPageSize& paper) {
    device.setPageSize(paper);
    device.setPageMargins(QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter);
}

namespace {

// The runs' files joined by qpdf in the order of the pages, on a thread of its own, each as soon
// as it is painted: the pool paints them in any order.
class JoinAsPainted {
  public:
    JoinAsPainted() : joiner_([this] { Join(); }) {}
    ~JoinAsPainted() { Stop(0); }
    JoinAsPainted(const JoinAsPainted&) = delete;
    JoinAsPainted& operator=(const JoinAsPainted&) = delete;

    // The next run's file, before it is painted.
    void Expect(std::string path) {
        const std::lock_guard lock(mutex_);
        files_.push_back({std::move(path), false});
    }
    void Painted(std::size_t run) {
        {
            const std::lock_guard lock(mutex_);
            files_[run].painted = true;
        }
        changed_.notify_all();
    }
    // Waits until the first `runs` are joined (none: the joining stops), and throws what the
    // joining threw.
    void Finish(std::size_t runs) {
        Stop(runs);
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }
    PdfJoin& Whole() { return whole_; }

  private:
    struct RunFile {
        std::string path;
        bool painted;
    };

    void Stop(std::size_t runs) {
        {
            const std::lock_guard lock(mutex_);
            if (!total_) {
                total_ = runs;
            }
        }
        changed_.notify_all();
        if (joiner_.joinable()) {
            joiner_.join();
        }
    }

    void Join() {
        try {
            for (std::size_t next = 0;; ++next) {
                std::string path;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] {
                        return (total_ && next >= *total_) ||
                               (next < files_.size() && files_[next].painted);
                    });
                    if (total_ && next >= *total_) {
                        return;
                    }
                    path = files_[next].path;
                }
                whole_.Add(path);
            }
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    PdfJoin whole_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<RunFile> files_;
    std::optional<std::size_t> total_;  // the runs to join, once the last is painted
    std::exception_ptr failure_;
    std::thread joiner_;  // last: it starts once the rest is there
};

}  // namespace

int WriteIndexPdfInto(int fd, const ArticleTables& tables, const PrintedIndex& index,
                      const IndexPdfSettings& settings, const PrintProgress& progress) {
    const auto setUp = [&settings](QPdfWriter& pdf) {
        pdf.setResolution(600);
        pdf.setTitle(settings.heading);
        pdf.setCreator(settings.creator);
        if (settings.pages) {
            pdf.setPageLayout(*settings.pages);
        } else {
            SetUpPages(pdf, PaperForLocale());
        }
    };
    // Qt's pages go to files of their own first, a run of pages each, painted at once on the
    // machine's cores: qpdf reads them from there and writes them as one, with the outline, into
    // the file asked for (a pipe too).
    const QTemporaryDir runs(QDir::tempPath() + QStringLiteral("/kwoindex-pages-XXXXXX"));
    if (!runs.isValid()) {
        throw std::runtime_error(runs.errorString().toStdString());
    }
    JoinAsPainted join;
    const RunTarget target = [&](std::size_t run) -> RunPainting {
        std::string path =
            QFile::encodeName(runs.filePath(QString::number(run) + ".pdf")).toStdString();
        join.Expect(path);
        return [&setUp, &join, run, path](const std::function<void(QPagedPaintDevice&)>& paint) {
            QFile file(QFile::decodeName(path.c_str()));
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                throw std::runtime_error(file.errorString().toStdString());
            }
            CheckedFile checked(file.handle());
            {
                QPdfWriter pdf(&checked);
                setUp(pdf);
                paint(pdf);
            }
            checked.Finish();
            file.close();
            // Each run's text made compact on its own core, before qpdf joins the runs.
            CompactQtText(path);
            join.Painted(run);
        };
    };
    QBuffer nowhere;
    QPdfWriter model(&nowhere);
    setUp(model);
    std::vector<OutlineEntry> outline;
    const IndexRuns typeset =
        TypesetIndexInRuns(tables, index, settings.heading, model, target, progress, &outline);
    join.Finish(typeset.pages == 0 ? 0 : typeset.runs);
    if (typeset.pages == 0) {
        return 0;
    }
    join.Whole().Write(fd, outline);
    return typeset.pages;
}

int WriteIndexPdfFile(const Catalogue& catalogue, const PrintedIndex& index,
                      const IndexPdfSettings& settings, const std::string& path,
                      const PrintProgress& progress) {
    // A stop asked for leaves what was there: the new file goes, as on a failure.
    struct Stopped {};
    int pages = 0;
    try {
        WriteOutputFile(
            catalogue, path, "This is the catalogue itself: the index must go to another file.",
            [&](int fd) {
                pages = WriteIndexPdfInto(fd, catalogue.Articles(), index, settings, progress);
                if (pages == 0) {
                    throw Stopped{};
                }
            });
    } catch (const Stopped&) {
        return 0;
    }
    return pages;
}

}  // namespace kwo::printing
