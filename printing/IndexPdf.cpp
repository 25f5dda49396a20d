#include "printing/IndexPdf.h"

#include <QPageLayout>
#include <QPdfWriter>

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
    CheckedFile file(fd);
    std::vector<OutlineEntry> outline;
    int pages = 0;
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
        pages = TypesetIndex(tables, index, settings.heading, pdf, progress, &outline);
    }
    if (pages == 0) {
        return 0;
    }
    // A file that cannot be read back (a pipe) keeps its pages without the outline; one whose
    // pages could not all be written is not read back at all.
    file.Finish();
    AppendOutline(file, outline);
    file.Finish();
    return pages;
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
