#include "printing/IndexPdf.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <stdexcept>

#include "catalogue/output/IssueExport.h"
#include "printing/CheckedFile.h"
#include "printing/PdfOutline.h"

namespace kwo::printing {

void SetUpPages(QPagedPaintDevice& device, const QPageSize& paper) {
    device.setPageSize(paper);
    device.setPageMargins(QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter);
}

int WriteIndexPdfInto(int fd, const ArticleTables& tables, const PrintedIndex& index,
                      const IndexPdfSettings& settings, const PrintProgress& progress) {
    // Qt's pages go to a file of their own first: qpdf reads them from there and writes them,
    // with the outline, into the file asked for (a pipe too).
    QTemporaryFile pages(QDir::tempPath() + QStringLiteral("/kwoindex-pages-XXXXXX.pdf"));
    if (!pages.open()) {
        throw std::runtime_error(pages.errorString().toStdString());
    }
    std::vector<OutlineEntry> outline;
    int count = 0;
    {
        CheckedFile file(static_cast<int>(pages.handle()));
        {
            QPdfWriter pdf(&file);
            pdf.setResolution(600);
            pdf.setTitle(settings.heading);
            pdf.setCreator(settings.creator);
            if (settings.pages) {
                pdf.setPageLayout(*settings.pages);
            } else {
                SetUpPages(pdf, PaperForLocale());
            }
            count = TypesetIndex(tables, index, settings.heading, pdf, progress, &outline);
        }
        if (count == 0) {
            return 0;
        }
        file.Finish();
    }
    WritePdfWithOutline(QFile::encodeName(pages.fileName()).toStdString(), fd, outline);
    return count;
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
