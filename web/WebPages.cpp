#include "web/WebPages.h"

#include <algorithm>
#include <map>
#include <optional>

#include "catalogue/output/IssueExport.h"
#include "web/HtmlText.h"
#include "web/PublishFolder.h"
#include "web/PublishedIssues.h"
#include "web/ReferenceFiles.h"
#include "web/ScriptData.h"

namespace kwo::web {
namespace {

namespace fs = std::filesystem;

const char* const StyleSheet =
    "body{font-family:system-ui,sans-serif;margin:0 auto;max-width:60rem;padding:0 1rem;"
    "line-height:1.4;color:#1a1a1a;background:#fff}\n"
    "nav{padding:.75rem 0;border-bottom:1px solid #ccc}\n"
    "nav a{margin-right:1.25rem}\n"
    "nav.issue-walk{border:0;padding:.5rem 0 0}\n"
    "a{color:#0645ad}\n"
    "table{border-collapse:collapse;width:100%}\n"
    "th,td{text-align:left;vertical-align:top;padding:.3rem .5rem;border-bottom:1px solid "
    "#e2e2e2}\n"
    "td:last-child,th:last-child{text-align:right;white-space:nowrap}\n"
    "form.search{margin:1rem 0}\n"
    "form.search input{font-size:1rem;padding:.3rem;width:min(24rem,100%);box-sizing:border-box}\n"
    "#kwo-narrow{margin-top:.5rem}\n"
    "#kwo-narrow label{display:inline-block;margin:.3rem 1rem .3rem 0;white-space:nowrap}\n"
    "#kwo-narrow input{width:6rem}\n"
    "#kwo-narrow select{font-size:1rem;padding:.25rem}\n"
    "#kwo-results li{padding:.2rem 0}\n"
    "tr:target{background:#fff3c4}\n"
    "ul.issues,ul.letters,ul.browse{list-style:none;padding:0}\n"
    "ul.issues li,ul.letters li,ul.browse li{padding:.2rem 0}\n"
    "nav.letters a,nav.sections a{display:inline-block;min-width:1.5rem;margin:.1rem .2rem}\n"
    "nav.letters a[aria-current]{font-weight:bold;color:inherit}\n"
    "#kwo-browse h2{font-size:1.05rem;margin:1rem 0 .25rem}\n"
    "#kwo-browse ul{margin:0;padding-left:1.25rem}\n"
    "#kwo-browse:focus{outline:none}\n";

// "KWO Quarterly No " and the issue as a reader knows it, in UTF-8.
std::string IssueHeadingOf(const PublishedIssue& issue) {
    return Concat("KWO Quarterly No ", IssueShownAs(issue));
}

std::string HomePage(const Site& site, std::size_t articles, std::size_t issues,
                     bool withSubjects) {
    std::string page = PageStart(site.magazine, "", CanonicalLink(site, "index.html"));
    page += "<h1>";
    AppendHtml(page, site.magazine);
    page += "</h1>\n<p>";
    page += Concat(Counted(articles, "article", "articles"), " in ",
                   Counted(issues, "issue", "issues"));
    page +=
        ".</p>\n<ul class=\"browse\">\n<li><a href=\"issues.html\">Browse the issues</a></li>\n"
        "<li><a href=\"authors.html\">Browse the authors</a></li>\n"
        "<li><a href=\"titles.html\">Browse the titles</a></li>\n";
    if (withSubjects) {
        page += "<li><a href=\"subjects.html\">Browse the subjects</a></li>\n";
    }
    page +=
        "</ul>\n"
        "<p>References of the whole index for reference managers: <a href=\"references.ris\" "
        "download type=\"application/x-research-info-systems\">RIS</a>, <a "
        "href=\"references.bib\" download type=\"application/x-bibtex\">BibTeX</a>, <a "
        "href=\"references.json\" download type=\"application/vnd.citationstyles.csl+json\">"
        "CSL-JSON</a>.</p>\n";
    page += PageEnd();
    return page;
}

std::string IssueListPage(const Site& site, const std::vector<PublishedIssue>& issues) {
    std::string page =
        PageStart(Concat("Issues: ", site.magazine), "", CanonicalLink(site, "issues.html"));
    page += "<h1>Issues</h1>\n<ul class=\"issues\">\n";
    for (const PublishedIssue& issue : issues) {
        page += Concat("<li><a href=\"", IssuePageName(issue), "\">");
        AppendHtml(page, IssueHeadingOf(issue));
        page += "</a> (";
        AppendCatalogueText(page, issue.year);
        page += Concat(", ", Counted(issue.records.size(), "article", "articles"), ")</li>\n");
    }
    page += "</ul>\n";
    page += PageEnd();
    return page;
}

// Whether the author cell's text alone parts the name as stored: at its last blank into
// forename and surname, or, without a blank, as an organisation's name.
bool ShownNamePartsAsStored(const ArticleTables& tables, std::size_t n) {
    const std::string_view forename = tables.Forenames(n);
    const std::string_view surname = tables.Surnames(n);
    return !surname.empty() && surname.find(' ') == std::string_view::npos &&
           forename.size() + 1 + surname.size() <= ShownNameWidth;
}

// A DOI as the path of its address at doi.org: the characters an address reads otherwise
// ("#", "?", "%", a blank) percent-encoded, as the DOI handbook asks.
std::string DoiLink(std::string_view doi) {
    std::string link = "https://doi.org/";
    for (const char c : doi) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F ||
            std::string_view("\"#%<>?[\\]^`{|}").find(c) != std::string_view::npos) {
            static const char* const Hex = "0123456789ABCDEF";
            link += '%';
            link += Hex[byte >> 4];
            link += Hex[byte & 15];
        } else {
            link += c;
        }
    }
    return link;
}

// Where the author's entry is, in an author cell's start tag, for the page's script to link the
// name to (an attribute, not a link: a million rows are twenty megabytes smaller, and the author
// pages are drawn by the script anyway). Unquoted: it holds letters, digits and "_" alone.
void AppendAuthorEntry(std::string& page, const std::string& entry) {
    if (!entry.empty()) {
        page += " data-a=";
        page += entry;
    }
}

// The links of an issue's page to the issues before and after it in the list of issues (older
// and newer) and to that list, as links of the page's head for browsers and search engines too.
struct IssueNeighbours {
    const PublishedIssue* older = nullptr;
    const PublishedIssue* newer = nullptr;
};

std::string NeighbourLinks(const IssueNeighbours& neighbours) {
    std::string links;
    if (neighbours.older != nullptr) {
        links += Concat("<link rel=\"prev\" href=\"", IssuePageName(*neighbours.older).substr(2),
                        "\">\n");
    }
    if (neighbours.newer != nullptr) {
        links += Concat("<link rel=\"next\" href=\"", IssuePageName(*neighbours.newer).substr(2),
                        "\">\n");
    }
    return links;
}

std::string NeighbourBar(const IssueNeighbours& neighbours) {
    std::string bar = "<nav class=\"issue-walk\" aria-label=\"Other issues\">";
    if (neighbours.older != nullptr) {
        bar += Concat("<a rel=\"prev\" href=\"", IssuePageName(*neighbours.older).substr(2),
                      "\">\u2190 ");
        AppendHtml(bar, Concat("No ", IssueShownAs(*neighbours.older)));
        bar += "</a> ";
    }
    bar += "<a href=\"../issues.html\">All issues</a>";
    if (neighbours.newer != nullptr) {
        bar +=
            Concat(" <a rel=\"next\" href=\"", IssuePageName(*neighbours.newer).substr(2), "\">");
        AppendHtml(bar, Concat("No ", IssueShownAs(*neighbours.newer)));
        bar += " \u2192</a>";
    }
    bar += "</nav>\n";
    return bar;
}

// The row of an article with details: its whole title (a link to its DOI, else to its web
// address), its subjects under it, every author, its page range. The author cell names the
// authors for reference managers (cite.js) where its text alone would not part them: each as
// [given, family], an organisation as [name].
void AppendWholeArticleRow(std::string& page, const WholeArticle& article,
                           const PublishedSubjects& subjects, const std::string& firstAuthor) {
    page += "><td>";
    const std::string link = !article.doi.empty() ? DoiLink(article.doi) : article.url;
    if (!link.empty()) {
        page += "<a href=\"";
        AppendHtml(page, link);
        page += "\">";
    }
    AppendHtml(page, article.title);
    if (!link.empty()) {
        page += "</a>";
    }
    if (!article.subjects.empty()) {
        page += "<br><small>";
        for (std::size_t k = 0; k < article.subjects.size(); ++k) {
            page += k == 0 ? "" : "; ";
            const auto address = subjects.addressOf.find(article.subjects[k]);
            if (address != subjects.addressOf.end()) {
                page += "<a href=\"../";
                AppendHtml(page, address->second);
                page += "\">";
                AppendHtml(page, article.subjects[k]);
                page += "</a>";
            } else {
                page += "<span>";
                AppendHtml(page, article.subjects[k]);
                page += "</span>";
            }
        }
        page += "</small>";
    }
    page += "<td";
    if (!article.authors.empty()) {
        std::string named = "[";
        for (const DetailsAuthor& author : article.authors) {
            named += named.size() == 1 ? "[" : ",[";
            if (!author.organisation) {
                AppendJsString(named, author.given);
                named += ',';
            }
            AppendJsString(named, author.family);
            named += ']';
        }
        named += ']';
        page += " data-authors='";
        AppendSingleQuotedValue(page, named);
        page += '\'';
    }
    // The record's author, the first, has an entry on the author pages.
    AppendAuthorEntry(page, firstAuthor);
    page += '>';
    AppendHtml(page, SpokenAuthors(article.authors));
    page += "<td>";
    AppendHtml(page, article.firstPage);
    if (!article.lastPage.empty()) {
        page += "\u2013";
        AppendHtml(page, article.lastPage);
    }
    page += '\n';
}

std::string IssuePage(const ArticleTables& tables, const Site& site, const PublishedIssue& issue,
                      const IssueNeighbours& neighbours, const AuthorEntries& authors,
                      const CatalogueDetails* details, const PublishedSubjects& subjects) {
    const std::string heading = IssueHeadingOf(issue);
    const std::string name = IssuePageName(issue);
    std::string page = PageStart(Concat(heading, ": ", site.magazine), "../",
                                 Concat(CanonicalLink(site, name), NeighbourLinks(neighbours),
                                        "<script src=\"../cite.js\" defer></script>\n"));
    page += NeighbourBar(neighbours);
    page += "<h1>";
    AppendHtml(page, heading);
    page += "</h1>\n<p>";
    AppendCatalogueText(page, issue.year);
    page += Concat("</p>\n<p><a href=\"", IssueReferencesName(issue).substr(2),
                   "\" download type=\"application/x-research-info-systems\">Download references "
                   "(RIS)</a></p>\n<table id=\"kwo-articles\" data-issue=\"");
    AppendHtml(page, IssueShownAs(issue));
    page += "\" data-year=\"";
    AppendCatalogueText(page, issue.year);
    page += "\" data-magazine=\"";
    AppendHtml(page, site.magazine);
    // Rows without the end tags HTML lets go: an issue of a thousand articles is a tenth
    // smaller. A row names its article's year only where it is not the issue's, and an author
    // cell its forename and surname only where its text would part them wrongly.
    page +=
        "\">\n<thead><tr><th scope=\"col\">Title<th scope=\"col\">Author"
        "<th scope=\"col\">Page</thead>\n<tbody>\n";
    for (std::size_t place = 1; place <= issue.records.size(); ++place) {
        const auto n = static_cast<std::size_t>(issue.records[place - 1]);
        page += Concat("<tr id=", ArticleAnchor(place));
        if (tables.Years(n) != issue.year) {
            page += " data-year=\"";
            AppendCatalogueText(page, tables.Years(n));
            page += '"';
        }
        const std::string& author = authors.Of(tables.Surnames(n), tables.Forenames(n));
        if (details != nullptr && details->Has(static_cast<std::int32_t>(n))) {
            AppendWholeArticleRow(page,
                                  WholeArticleOf(tables, static_cast<std::int32_t>(n), details),
                                  subjects, author);
            continue;
        }
        page += "><td>";
        AppendCatalogueText(page, tables.Titles(n));
        page += "<td";
        if (!ShownNamePartsAsStored(tables, n)) {
            page += " data-given=\"";
            AppendCatalogueText(page, tables.Forenames(n));
            page += "\" data-family=\"";
            AppendCatalogueText(page, tables.Surnames(n));
            page += '"';
        }
        AppendAuthorEntry(page, author);
        page += '>';
        AppendCatalogueText(page, tables.AuthorNames(n).view());
        page += "<td>";
        AppendCatalogueText(page, tables.Pages(n));
        page += '\n';
    }
    page += "</tbody>\n</table>\n";
    page += PageEnd();
    return page;
}

}  // namespace

bool WritePages(const ArticleTables& tables, const std::vector<PublishedIssue>& issues,
                const Site& site, const fs::path& folder,
                const std::function<bool(std::size_t done, std::size_t total)>& written,
                const AuthorEntries& authors, const CatalogueDetails* details,
                const PublishedSubjects& subjects) {
    fs::create_directory(folder / "i");
    WriteWholeFile(folder / "style.css", StyleSheet);
    std::size_t articles = 0;
    for (const PublishedIssue& issue : issues) {
        articles += issue.records.size();
    }
    WriteWholeFile(folder / "index.html",
                   HomePage(site, articles, issues.size(), !subjects.Empty()));
    WriteWholeFile(folder / "issues.html", IssueListPage(site, issues));
    for (std::size_t done = 0; done < issues.size(); ++done) {
        const IssueNeighbours neighbours{done + 1 < issues.size() ? &issues[done + 1] : nullptr,
                                         done > 0 ? &issues[done - 1] : nullptr};
        WriteWholeFile(
            folder / IssuePageName(issues[done]),
            IssuePage(tables, site, issues[done], neighbours, authors, details, subjects));
        if (!written(done + 1, issues.size())) {
            return false;
        }
    }
    return true;
}

}  // namespace kwo::web
