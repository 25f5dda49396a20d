#include "printing/IndexPdf.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QSaveFile>
#include <stdexcept>

namespace kwo::printing {

void SetUpPages(QPagedPaintDevice& device, const QPageSize& paper) {
    device.setPageSize(paper);
    device.setPageMargins(QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter);
}

int WriteIndexPdf(const ArticleTables& tables, const PrintedIndex& index, const QString& heading,
                  const QString& path, const PrintProgress& progress) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    int pages = 0;
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(600);
        pdf.setTitle(heading);
        pdf.setCreator(QStringLiteral("KWO Quarterly Article Index (kwoindex)"));
        SetUpPages(pdf, PaperForLocale());
        pages = TypesetIndex(tables, index, heading, pdf, progress);
    }
    if (pages == 0) {
        file.cancelWriting();
        return 0;
    }
    if (!file.commit()) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    return pages;
}

}  // namespace kwo::printing
