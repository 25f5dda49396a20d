#include "printing/IndexPdf.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace kwo::printing {

void SetUpPages(QPagedPaintDevice& device, const QPageSize& paper) {
    device.setPageSize(paper);
    device.setPageMargins(QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter);
}

int WriteIndexPdf(const ArticleTables& tables, const PrintedIndex& index, const QString& heading,
                  const QString& path, const PrintProgress& progress) {
    // Written beside the target and renamed over it once whole, outline and all.
    const QFileInfo target(path);
    QTemporaryFile file(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() +
                                                      QStringLiteral(".XXXXXX")));
    if (!file.open()) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    int pages = 0;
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
        return 0;
    }
    // A file of another layout than Qt's keeps its pages without the outline.
    AppendOutline(file, outline);
    // Readable as any file the user makes; the temporary file is the user's own alone.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (!file.flush() || ::fchmod(file.handle(), 0666 & ~mask) != 0 ||
        ::fsync(file.handle()) != 0 ||
        std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0) {
        throw std::runtime_error(std::strerror(errno));
    }
    file.setAutoRemove(false);
    return pages;
}

}  // namespace kwo::printing
