#include "catalogue/output/IssueExport.h"

#include <cerrno>

#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/CatalogueLock.h"
#include "catalogue/file/ReplaceFile.h"
#include "catalogue/file/WholeNumbers.h"
#include "catalogue/output/Backup.h"

namespace kwo {
namespace {

constexpr std::string_view LineEnd = "\r\n";

// Lines of text, each ended by CR LF.
class TextLines {
  public:
    void Line(std::string_view text) {
        text_ += text;
        text_ += LineEnd;
    }
    std::string Take() { return std::move(text_); }

  private:
    std::string text_;
};

// Titles and names in the HTML fragment: the three characters that HTML would read as markup
// are written as entities, so that a page shows them as typed. Not the web catalogue's AppendHtml:
// the export panel's file is the record's Windows-1252 bytes with these three escapes only, byte
// for byte, where a page of the web catalogue is UTF-8 that also quotes attributes.
void AppendHtmlText(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
}

}  // namespace

std::int32_t HighestIssue(const ArticleTables& tables) {
    std::int32_t highest = 1;
    for (std::int32_t r = 1; r <= tables.ArticleCount; ++r) {
        // An issue that is no number (an older file's "S1") belongs to no numbered issue.
        const std::optional<std::int32_t> issue =
            WholeNumberOf(tables.Issues(static_cast<std::size_t>(r)));
        if (issue && *issue > highest) {
            highest = *issue;
        }
    }
    return highest;
}

std::string IssueHeading(std::int32_t issue) {
    return "KWO Quarterly No " + std::to_string(issue);
}

std::string ExportFileName(std::int32_t issue, bool asText) {
    return "KWOQ" + std::to_string(issue) + (asText ? ".txt" : ".htm");
}

namespace {

void WriteIssueContents(const ArticleTables& t, std::int32_t n, bool asText, TextLines& file) {
    if (asText) {
        file.Line(IssueHeading(n));
        file.Line("");
    } else {
        file.Line("<table width=370 bgcolor=#EEEEEE cellpadding=1 cellspacing=0 border=0>");
        file.Line("<tr><td><b>Contents: KWO Quarterly No " + std::to_string(n) +
                  "</b></td><td>&nbsp</td></tr>");
    }
    std::string line;
    for (std::int32_t r = 1; r <= t.ArticleCount; ++r) {
        const auto i = static_cast<std::size_t>(r);
        if (WholeNumberOf(t.Issues(i)) != n) {  // an issue that is no number is none
            continue;
        }
        line.clear();
        if (asText) {
            line.append(t.Titles(i)).append("\t");
            line.append(t.Forenames(i)).append(" ").append(t.Surnames(i));
            line.append("\t").append(t.Pages(i));
        } else {
            line = "<tr><td>";
            AppendHtmlText(line, t.Titles(i));
            line += "</td><td>";
            AppendHtmlText(line, t.Forenames(i));
            line += ' ';
            AppendHtmlText(line, t.Surnames(i));
            line += "</td></tr>";
        }
        file.Line(line);
    }
    if (!asText) {
        file.Line("</table>");
    }
}

}  // namespace

std::string IssueContents(const Catalogue& catalogue, std::int32_t n, bool asText) {
    TextLines lines;
    WriteIssueContents(catalogue.Articles(), n, asText, lines);
    return lines.Take();
}

void WriteOutputFile(const Catalogue& catalogue, const std::string& path, std::string_view itself,
                     const std::function<void(int fd)>& write) {
    if (IsCatalogueFile(catalogue, path)) {
        throw CatalogueError(std::string(itself));
    }
    if (CatalogueIsHeld(path)) {
        throw CatalogueError(std::string(OpenCatalogueTarget));
    }
    // Written beside the previous file and put in its place once whole: a failure keeps it.
    ReplaceFile(catalogue.File().Io(), path, [&](RecordFile& out) { write(out.Descriptor()); });
}

void ExportIssueTo(const Catalogue& catalogue, std::int32_t n, bool asText,
                   const std::string& path) {
    const std::string contents = IssueContents(catalogue, n, asText);
    WriteOutputFile(
        catalogue, path, "This is the catalogue itself: an export must go to another file.",
        [&](int fd) { WriteFully(catalogue.File().Io(), fd, contents.data(), contents.size()); });
}

void ExportIssue(const Catalogue& catalogue, std::int32_t n, bool asText) {
    ExportIssueTo(catalogue, n, asText, ExportFileName(n, asText));
}

}  // namespace kwo
