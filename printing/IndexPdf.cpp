#include "printing/IndexPdf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <condition_variable>
#include <deque>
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
    // The runs' files, and which are painted: the pool paints them in any order, and qpdf takes
    // them in the order of the pages on a thread of its own as soon as each is there.
    struct Runs {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::string> paths;
        std::vector<char> painted;
        std::optional<std::size_t> total;  // once every run is painted
        bool stopped = false;
    } runFiles;
    const RunTarget target = [&](std::size_t run) -> RunPainting {
        std::string path =
            QFile::encodeName(runs.filePath(QString::number(run) + ".pdf")).toStdString();
        {
            const std::lock_guard lock(runFiles.mutex);
            runFiles.paths.push_back(path);
            runFiles.painted.push_back(0);
        }
        return
            [&setUp, &runFiles, run, path](const std::function<void(QPagedPaintDevice&)>& paint) {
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
                const std::lock_guard lock(runFiles.mutex);
                runFiles.painted[run] = 1;
                runFiles.changed.notify_all();
            };
    };
    PdfJoin join;
    std::exception_ptr joinFailure;
    std::thread joiner([&] {
        try {
            for (std::size_t next = 0;; ++next) {
                std::string path;
                {
                    std::unique_lock lock(runFiles.mutex);
                    runFiles.changed.wait(lock, [&] {
                        return runFiles.stopped || (runFiles.total && next >= *runFiles.total) ||
                               (next < runFiles.painted.size() && runFiles.painted[next] != 0);
                    });
                    if (runFiles.stopped || (runFiles.total && next >= *runFiles.total)) {
                        return;
                    }
                    path = runFiles.paths[next];
                }
                join.Add(path);
            }
        } catch (...) {
            joinFailure = std::current_exception();
        }
    });
    // However the typesetting ends, the joiner is told and waited for.
    const auto endJoining = [&](std::optional<std::size_t> total) {
        {
            const std::lock_guard lock(runFiles.mutex);
            runFiles.total = total;
            runFiles.stopped = !total;
        }
        runFiles.changed.notify_all();
        if (joiner.joinable()) {
            joiner.join();
        }
    };
    const auto joining = qScopeGuard([&] { endJoining(std::nullopt); });
    QBuffer nowhere;
    QPdfWriter model(&nowhere);
    setUp(model);
    std::vector<OutlineEntry> outline;
    const IndexRuns typeset =
        TypesetIndexInRuns(tables, index, settings.heading, model, target, progress, &outline);
    endJoining(typeset.pages == 0 ? 0 : typeset.runs);
    if (joinFailure) {
        std::rethrow_exception(joinFailure);
    }
    if (typeset.pages == 0) {
        return 0;
    }
    join.Write(fd, outline);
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
