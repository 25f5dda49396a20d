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

int WriteIndexPdfInto(int fd, const ArticleTables& tables, const PrintedIndex& index,
                      const QString& heading, const PrintProgress& progress) {
    QFile file;
    if (!file.open(fd, QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    std::vector<OutlineEntry> outline;
    int pages = 0;
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(600);
        pdf.setTitle(heading);
        pdf.setCreator(QStringLiteral("KWO Quarterly Article Index (kwoindex)"));
        SetUpPages(pdf, PaperForLocale());
        pages = TypesetIndex(tables, index, heading, pdf, progress, &outline);
    }
    if (pages == 0) {
        return 0;
    }
    // A file that cannot be read back (a pipe) keeps its pages without the outline.
    AppendOutline(file, outline);
    if (!file.flush()) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    return pages;
}

int WriteIndexPdf(const ArticleTables& tables, const PrintedIndex& index, const QString& heading,
                  const QString& path, const PrintProgress& progress) {
    // A stop asked for leaves what was there: the new file goes, through the safe replace.
    struct Stopped {};
    int pages = 0;
    try {
        ReplaceFile(SystemFileIo(), QFile::encodeName(path).toStdString(), [&](RecordFile& out) {
            pages = WriteIndexPdfInto(out.Descriptor(), tables, index, heading, progress);
            if (pages == 0) {
                throw Stopped{};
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
