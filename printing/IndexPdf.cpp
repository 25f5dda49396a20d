#include "printing/IndexPdf.h"

#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <stdexcept>

#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/ReplaceFile.h"
#include "catalogue/text/Windows1252.h"

namespace kwo::printing {

void SetUpPages(QPagedPaintDevice& device, const QPageSize& paper) {
    device.setPageSize(paper);
    device.setPageMargins(QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter);
}

int WriteIndexPdf(const ArticleTables& tables, const PrintedIndex& index, const QString& heading,
                  const QString& path, const PrintProgress& progress) {
    // A stop asked for leaves what was there: the new file goes, through the safe replace.
    struct Stopped {};
    int pages = 0;
    try {
        // Written beside the target and renamed over it once whole, outline and all, as every
        // file the program writes.
        ReplaceFile(SystemFileIo(), QFile::encodeName(path).toStdString(), [&](RecordFile& out) {
            QFile file;
            if (!file.open(out.Descriptor(), QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
                throw std::runtime_error(file.errorString().toStdString());
            }
            std::vector<OutlineEntry> outline;
            {
                QPdfWriter pdf(&file);
                pdf.setResolution(600);
                pdf.setTitle(heading);
                pdf.setCreator(QStringLiteral("KWO Quarterly Article Index (kwoindex)"));
                SetUpPages(pdf, PaperForLocale());
                pages = TypesetIndex(tables, index, heading, pdf, progress, &outline);
            }
            if (pages == 0) {
                throw Stopped{};
            }
            // A file that cannot be read back (a pipe) keeps its pages without the outline.
            AppendOutline(file, outline);
            if (!file.flush()) {
                throw std::runtime_error(file.errorString().toStdString());
            }
        });
    } catch (const Stopped&) {
        return 0;
    } catch (const CatalogueError& failure) {
        throw std::runtime_error(Utf8FromCatalogue(failure.what()));
    }
    return pages;
}

}  // namespace kwo::printing
