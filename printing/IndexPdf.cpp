#include "printing/IndexPdf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <stdexcept>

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
    std::vector<std::string> paths;
    const RunTarget target = [&](std::size_t run) -> RunPainting {
        paths.push_back(
            QFile::encodeName(runs.filePath(QString::number(run) + ".pdf")).toStdString());
        return [&setUp, path = paths.back()](const std::function<void(QPagedPaintDevice&)>& paint) {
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
        };
    };
    QBuffer nowhere;
    QPdfWriter model(&nowhere);
    setUp(model);
    std::vector<OutlineEntry> outline;
    const IndexRuns typeset =
        TypesetIndexInRuns(tables, index, settings.heading, model, target, progress, &outline);
    if (typeset.pages == 0) {
        return 0;
    }
    paths.resize(typeset.runs);
    WritePdfWithOutline(paths, fd, outline);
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
