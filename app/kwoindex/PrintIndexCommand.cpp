// The printed index on the command line: Qt's painting into a PDF file, on Qt's offscreen
// platform, so that it needs no display.
#include "app/kwoindex/Commands.h"

#include <QGuiApplication>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/kwoindex/Arguments.h"
#include "app/kwoindex/CommandSupport.h"
#include "app/kwoindex/ProgressLine.h"
#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/output/IssueExport.h"
#include "catalogue/output/PrintedIndex.h"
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

// The sections --sections names: "authors,titles,subjects" or some of them; all where not given.
IndexSections SectionsNamed(const std::string& list) {
    if (list.empty()) {
        return {};
    }
    IndexSections sections{false, false, false};
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = list.find(',', start);
        const std::string name = list.substr(start, end == std::string::npos ? end : end - start);
        bool* chosen = name == "authors"    ? &sections.authors
                       : name == "titles"   ? &sections.titles
                       : name == "subjects" ? &sections.subjects
                                            : nullptr;
        if (chosen == nullptr) {
            throw UsageError{"--sections takes authors, titles and subjects, separated by commas"};
        }
        *chosen = true;
        if (end == std::string::npos) {
            return sections;
        }
        start = end + 1;
    }
}

}  // namespace

int PrintIndex(const Invocation& invocation) {
    const IndexSections sections = SectionsNamed(invocation.sections);
    const std::string magazine = MagazineName(invocation);
    IndexYears years;
    if (const std::optional<std::int32_t> year = NumberOption(invocation.chosenYear, "--year")) {
        years = {year, year};
    } else {
        years = {NumberOption(invocation.fromYear, "--from-year"),
                 NumberOption(invocation.toYear, "--to-year")};
        if (years.from && years.to && *years.from > *years.to) {
            throw UsageError{"--from-year " + std::to_string(*years.from) +
                             " comes after --to-year " + std::to_string(*years.to)};
        }
    }
    const Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    if (OutputRefusedAsReadOnly(invocation)) {
        return 1;
    }
    // Every author is filed, co-authors too, and whole titles and page ranges printed.
    const std::unique_ptr<CatalogueDetails> details = About(invocation.catalogue, [&] {
        return CatalogueDetails::Of(catalogue.File().Path(), catalogue.Articles());
    });
    const PrintedIndex index =
        BuildPrintedIndex(catalogue.Articles(), years, details.get(), sections);
    if (IsEmpty(index)) {
        throw std::runtime_error(NoArticlesIn(years) + ": no index was written");
    }
    const QString heading = QString::fromStdString(
        invocation.title.empty() ? IndexHeading(magazine, years, YearsOf(catalogue.Articles()))
                                 : invocation.title);

    // Qt's painting needs an application object; the offscreen platform needs no display.
    std::vector<char*> arguments = {const_cast<char*>("kwoindex"), const_cast<char*>("-platform"),
                                    const_cast<char*>("offscreen")};
    int count = static_cast<int>(arguments.size());
    qInstallMessageHandler(TellOnlyErrors);
    const QGuiApplication application(count, arguments.data());
    const std::string& output = invocation.output;
    int pages = 0;
    try {
        ProgressLine progress("setting the index", "entries");
        pages = printing::WriteIndexPdfFile(
            catalogue, index,
            {heading, QStringLiteral("KWO Quarterly Article Index (kwoindex)"), {}}, output,
            std::ref(progress));
    } catch (const FileError& failure) {
        throw std::runtime_error(output + ": " + Utf8FromCatalogue(failure.what()));
    } catch (const CatalogueError&) {
        throw;
    } catch (const std::runtime_error& failure) {
        throw std::runtime_error(output + ": " + failure.what());
    }
    std::cout << pages << (pages == 1 ? " page" : " pages") << " written to " << output << "\n";
    return 0;
}

}  // namespace kwo::cli
