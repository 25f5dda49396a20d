// The printed index on the command line: Qt's painting into a PDF file, on Qt's offscreen
// platform, so that it needs no display.
#include "app/kwoindex/PrintIndexCommand.h"

#include <QFile>
#include <QGuiApplication>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/CatalogueLock.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/file/WholeNumbers.h"
#include "catalogue/output/Backup.h"
#include "catalogue/output/PrintedIndex.h"
#include "catalogue/output/References.h"
#include "catalogue/text/Windows1252.h"
#include "printing/IndexPdf.h"

namespace kwo::cli {
namespace {

// Qt's notes to a developer (a runtime folder not set, say) are no business of a script's; its
// errors are told.
void TellOnlyErrors(QtMsgType type, const QMessageLogContext& /*where*/, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << "kwoindex: " << message.toStdString() << "\n";
    }
}

}  // namespace

int PrintIndex(const Invocation& invocation) {
    if (!IsWellFormedUtf8(invocation.title)) {
        throw UsageError{"--title must be UTF-8 text"};
    }
    IndexYears years;
    if (const std::optional<std::int32_t> year = NumberOption(invocation.chosenYear, "--year")) {
        years = {year, year};
    } else {
        years = {NumberOption(invocation.fromYear, "--from-year"),
                 NumberOption(invocation.toYear, "--to-year")};
    }
    Catalogue catalogue;
    catalogue.CataloguePath = invocation.catalogue;
    try {
        ReadCatalogue(catalogue);
    } catch (const FileError& failure) {
        throw std::runtime_error(invocation.catalogue + ": " + Utf8FromCatalogue(failure.what()));
    }
    const std::string& output = invocation.output;
    if (IsCatalogueFile(catalogue, output)) {
        throw CatalogueError("This is the catalogue itself: the index must go to another file.");
    }
    if (CatalogueIsHeld(output)) {
        throw CatalogueError(std::string(OpenCatalogueTarget));
    }
    const QString target = QString::fromStdString(output);
    if (!invocation.force && QFile::exists(target) &&
        !QFile::permissions(target).testFlag(QFile::WriteUser)) {
        std::cerr << "kwoindex: " << output << " is read-only; --force replaces it.\n";
        return 1;
    }
    const PrintedIndex index = BuildPrintedIndex(catalogue.Articles, years);
    const QString heading = invocation.title.empty()
                                ? QString::fromStdString(IndexHeading(DefaultMagazineName, years,
                                                                      YearsOf(catalogue.Articles)))
                                : QString::fromStdString(invocation.title);

    // Qt's painting needs an application object; the offscreen platform needs no display.
    std::vector<char*> arguments = {const_cast<char*>("kwoindex"), const_cast<char*>("-platform"),
                                    const_cast<char*>("offscreen")};
    int count = static_cast<int>(arguments.size());
    qInstallMessageHandler(TellOnlyErrors);
    const QGuiApplication application(count, arguments.data());
    int pages = 0;
    try {
        pages = printing::WriteIndexPdf(catalogue.Articles, index, heading, target,
                                        [](std::size_t, std::size_t) { return true; });
    } catch (const std::runtime_error& failure) {
        throw std::runtime_error(output + ": " + failure.what());
    }
    std::cout << pages << (pages == 1 ? " page" : " pages") << " written to " << output << "\n";
    return 0;
}

}  // namespace kwo::cli
