/*
 * Groups the catalogue's records into issues and names their pages. IssuesOf sorts the records
 * into two maps, by number and by text, then moves each issue out into one list, ordering its
 * records by page and settling its year on the way. The naming functions tell the two kinds apart
 * by whether the text is set.
 */
#include "web/PublishedIssues.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "catalogue/file/WholeNumbers.h"
#include "web/HtmlText.h"
#include "web/ScriptData.h"

namespace kwo::web {
namespace {

// The year most of the issue's articles give; of equally many, the earliest.
std::string MostCommonYear(const ArticleTables& tables, const std::vector<std::int32_t>& records) {
    std::map<std::string_view, std::size_t> counts;
    for (std::int32_t record : records) {
        ++counts[tables.Years(static_cast<std::size_t>(record))];
    }
    // max_element keeps the first of equals and the map runs in byte order, so 1987 and 1988 with
    // two articles each give 1987.
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? std::string() : std::string(most->first);
}

}  // namespace

std::vector<PublishedIssue> IssuesOf(const ArticleTables& tables) {
    std::map<std::int32_t, PublishedIssue> byNumber;
    std::map<std::string_view, PublishedIssue> byText;
    for (std::int32_t r = 1; r <= tables.ArticleCount; ++r) {
        const std::string_view text = tables.Issues(static_cast<std::size_t>(r));
        const std::optional<std::int32_t> number = WholeNumberOf(text);
        // Texts that read as the same number share one issue.
        PublishedIssue& issue = number ? byNumber[*number] : byText[text];
        if (number) {
            issue.number = *number;
        } else {
            issue.text = std::string(text);
        }
        issue.records.push_back(r);
    }
    std::vector<PublishedIssue> issues;
    issues.reserve(byNumber.size() + byText.size());
    const auto inPageOrder = [&tables](PublishedIssue& issue) {
        const auto pageOf = [&tables](std::int32_t record) {
            const std::optional<std::int32_t> page =
                WholeNumberOf(tables.Pages(static_cast<std::size_t>(record)));
            // Pages 9, 10 and one that is no number give (false, 9), (false, 10) and (true, 0);
            // false sorts before true, so the last kind follows.
            return std::pair(!page.has_value(), page.value_or(0));
        };
        // Records were added in ascending order, so a stable sort leaves ties in file order.
        std::stable_sort(issue.records.begin(), issue.records.end(),
                         [&](std::int32_t a, std::int32_t b) { return pageOf(a) < pageOf(b); });
        issue.year = MostCommonYear(tables, issue.records);
        return std::move(issue);
    };
    for (auto entry = byNumber.rbegin(); entry != byNumber.rend(); ++entry) {
        issues.push_back(inPageOrder(entry->second));
    }
    for (auto& entry : byText) {
        issues.push_back(inPageOrder(entry.second));
    }
    return issues;
}

std::string IssueShownAs(const PublishedIssue& issue) {
    return issue.text ? FieldText(*issue.text) : std::to_string(issue.number);
}

std::string IssuePageName(const PublishedIssue& issue) {
    // The x keeps a text's hexadecimal from meeting a number: S1 gives i/x5331.html, issue 5331
    // gives i/5331.html.
    if (!issue.text) {
        return Concat("i/", std::to_string(issue.number), ".html");
    }
    // The page's name in letters any file system and address take.
    return Concat("i/x", HexOf(IssueShownAs(issue)), ".html");
}

std::string ArticleAnchor(std::size_t place) {
    return std::to_string(place);
}

}  // namespace kwo::web
