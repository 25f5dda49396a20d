// import: lines of TAB text added to the catalogue, all or none, as the editor's Save checks them.
#include "app/kwoindex/Commands.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/kwoindex/CommandSupport.h"
#include "app/kwoindex/ProgressLine.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/editing/ImportDuplicates.h"
#include "catalogue/editing/ImportEntries.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/CatalogueLock.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/file/ReplaceFile.h"
#include "catalogue/text/GroupedNumber.h"
#include "formats/ReferenceFiles.h"
#include "unicode/Nfc.h"

namespace kwo::cli {
namespace {

// An import reads at most this much, a good many times a million articles: an endless input (a
// pipe, /dev/zero) is refused here instead of filling the memory.
constexpr std::size_t MostImportBytes = std::size_t{256} << 20;
constexpr std::string_view MostImportSize = "256 MiB";

// The whole file, read with the system's own errors (a folder is "Is a directory", not a stream
// library's complaint); nothing when it is longer than `most` bytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t most) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ThrowForErrno(errno);
    }
    std::string text;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            ThrowForErrno(error);
        }
        if (got == 0) {
            break;
        }
        if (text.size() + static_cast<std::size_t>(got) > most) {
            ::close(fd);
            return std::nullopt;
        }
        text.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// "line 3 is" or "lines 3, 7 and 9 are", the first few of many named.
std::string DescribeLines(const std::vector<std::size_t>& lines) {
    constexpr std::size_t MostNamed = 10;
    if (lines.size() == 1) {
        return "line " + std::to_string(lines.front()) + " is";
    }
    std::string text = "lines ";
    const std::size_t named = std::min(lines.size(), MostNamed);
    for (std::size_t n = 0; n < named; ++n) {
        if (n > 0) {
            text += n + 1 == named && named == lines.size() ? " and " : ", ";
        }
        text += std::to_string(lines[n]);
    }
    if (named < lines.size()) {
        text += " and " + std::to_string(lines.size() - named) + " more";
    }
    return text + " are";
}

}  // namespace

int Import(const Invocation& invocation) {
    const std::string& file = invocation.operands[0];
    ProgressLine progress("reading " + file);
    const std::optional<std::string> read =
        About(file, [&file] { return ReadWholeFile(file, MostImportBytes); });
    if (!read) {
        progress.Say("kwoindex: ", file, " is longer than ", MostImportSize,
                     ", the most an import reads: nothing was imported\n");
        return 1;
    }
    // A reference manager's file is told by its content; anything else is TAB text.
    const ImportFormat format = RecognisedFormat(*read);
    ImportedEntries imported;
    std::string place = file + ":";  // where a problem is: a line, or a reference
    if (format == ImportFormat::Tsv) {
        const ImportText text = ImportTextFromFile(*read);
        if (!text.windows1252Lines.empty()) {
            // A spreadsheet saves TAB text in the code page of the system, which is the
            // catalogue's.
            progress.Say("kwoindex: ", file, ": ", DescribeLines(text.windows1252Lines),
                         " not UTF-8; read as Windows-1252\n");
        }
        // Accents pasted as a letter and a combining mark are stored as the letter they make.
        imported = ReadImportedEntries(NfcFromUtf8(text.utf8));
    } else {
        std::vector<ImportCandidate> references;
        try {
            references = ReadReferences(*read, format);
        } catch (const CatalogueError& unreadable) {
            progress.Say("kwoindex: ", file, ": ", unreadable.what(), ": nothing was imported\n");
            return 1;
        }
        for (ImportCandidate& reference : references) {
            for (std::string& field : reference.fields) {
                field = NfcFromUtf8(field);
            }
        }
        imported = ReadImportCandidates(references);
        place = file + ": reference ";
        progress.Say("kwoindex: ", file, ": ", references.size(), " ", FormatName(format),
                     (references.size() == 1 ? " reference\n" : " references\n"));
    }
    std::vector<ImportProblem> told = imported.problems;
    told.insert(told.end(), imported.changes.begin(), imported.changes.end());
    std::stable_sort(told.begin(), told.end(), [](const ImportProblem& a, const ImportProblem& b) {
        return a.line < b.line;
    });
    // A file that is not what it was taken for is wrong on every line: the first few are told.
    constexpr std::size_t MostTold = 50;
    for (std::size_t k = 0; k < std::min(told.size(), MostTold); ++k) {
        progress.Say(place, told[k].line, ": ", told[k].reason, "\n");
    }
    if (told.size() > MostTold) {
        progress.Say("kwoindex: ", file, ": ", told.size() - MostTold,
                     " more problems not shown\n");
    }
    if (!imported.problems.empty()) {
        progress.Say("kwoindex: nothing was imported\n");
        return 1;
    }
    if (!imported.changes.empty() && !invocation.cut) {
        progress.Say(
            "kwoindex: nothing was imported; --cut stores such lines as the editor "
            "would\n");
        return 1;
    }
    // One writer at a time, whoever runs it: the window, or another import.
    const CatalogueLock lock(invocation.catalogue, CatalogueLock::Holder::CommandLine);
    if (const std::unique_lock quiet = progress.Quiet(); !TookLock(lock, invocation.catalogue)) {
        return 1;
    }
    // Holding the lock, no other writer can be replacing the catalogue: new versions left by a
    // writer that was killed are of no use.
    RemoveLeftTemporaries(invocation.catalogue);
    Catalogue catalogue = CatalogueAt(invocation.catalogue);
    // An article already in the catalogue is not added again, so that the same import run twice
    // adds nothing; one that is likely the same is named.
    std::vector<ArticleRecord> records;
    std::vector<ArticleDetails> details;
    std::size_t already = 0;
    std::size_t whole = 0;
    About(invocation.catalogue, [&] {
        std::optional<ArticlesAlready> held;
        if (::access(invocation.catalogue.c_str(), F_OK) == 0) {
            RecordFile file =
                RecordFile::OpenForReading(catalogue.File().Io(), invocation.catalogue);
            held.emplace(file, file.SizeInRecords());
            file.Close();
        }
        progress.Stage("looking for the articles already in the catalogue", "articles");
        for (std::size_t k = 0; k < imported.records.size(); ++k) {
            progress(k, imported.records.size());
            const ArticleRecord& record = imported.records[k];
            if (held && !invocation.keepDuplicates) {
                if (held->Holds(record)) {
                    ++already;
                    continue;
                }
                if (const std::int64_t likely = held->LikelyOne(record); likely >= 0) {
                    progress.Say(place, imported.lines[k],
                                 ": likely already in the catalogue as record ", likely + 1,
                                 " (the same title and issue): added\n");
                }
            }
            records.push_back(record);
            details.push_back(imported.details[k]);
            whole += imported.details[k].Empty() ? 0 : 1;
        }
    });
    const bool made = !records.empty() && About(invocation.catalogue, [&] {
        const std::size_t count = records.size();
        progress.Stage("adding " + GroupedNumber(count) +
                       (count == 1 ? " article to the catalogue" : " articles to the catalogue"));
        return AppendRecords(catalogue, records, details,
                             "import of " + std::to_string(count) +
                                 (count == 1 ? " article from " : " articles from ") +
                                 std::filesystem::path(file).filename().string());
    });
    progress.Done();
    if (made) {
        std::cout << "new catalogue " << invocation.catalogue << " made\n";
    }
    const std::size_t added = records.size();
    std::cout << added << (added == 1 ? " entry added\n" : " entries added\n");
    if (whole > 0) {
        std::cout << whole << (whole == 1 ? " of them keeps" : " of them keep")
                  << " in the details file what the record cannot hold\n";
    }
    if (already > 0) {
        std::cout << already
                  << (already == 1 ? " article already in the catalogue was not added\n"
                                   : " articles already in the catalogue were not added\n");
    }
    return 0;
}

}  // namespace kwo::cli
