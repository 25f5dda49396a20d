#include "catalogue/order/RowLines.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "catalogue/machine/FetchBytes.h"
#include "catalogue/machine/Parallel.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

// The longest line a row makes: the running number, then every catalogue byte of the texts
// as up to three bytes of UTF-8, "KWOQ", ", ", four TABs and the line feed.
constexpr std::size_t LongestRowLine =
    20 + 3 * (TitleWidth + ShownNameWidth + PageWidth + IssueWidth + YearWidth) + 4 + 2 + 4 + 1;

// Writes the row's texts as the list shows them (running number, title, author, page, issue)
// from `at` on, in UTF-8, separated by TABs and ended by a line feed; returns the line's end.
char* PutRowLine(char* at, const ArticleTables& tables, std::int32_t record, std::size_t row) {
    const auto n = static_cast<std::size_t>(record);
    at = std::to_chars(at, at + 20, row).ptr;
    *at++ = '\t';
    at = PutShownUtf8FromCatalogue(at, tables.Titles(n));
    *at++ = '\t';
    at = PutShownUtf8FromCatalogue(at, tables.AuthorNames(n).view());
    *at++ = '\t';
    at = PutShownUtf8FromCatalogue(at, tables.Pages(n));
    *at++ = '\t';
    at = PutShownUtf8FromCatalogue(at, IssueLabel(tables, record));
    *at++ = '\n';
    return at;
}

// Puts the lines of rows[first..last) into `out`. Rows in a sorted order read records all over
// the catalogue: each is fetched a few rows before it is needed, every cache line of it (a
// record of 124 bytes mostly spans three, and a row reads from all of them).
void PutRowLines(std::string& out, const ArticleTables& tables, std::span<const std::int32_t> rows,
                 std::size_t first, std::size_t last) {
    constexpr std::size_t FetchAhead = 32;
    std::size_t used = 0;
    for (std::size_t row = first; row < last; ++row) {
        if (row + FetchAhead < last) {
            FetchBytes({reinterpret_cast<const char*>(
                            &tables.Records[static_cast<std::size_t>(rows[row + FetchAhead])]),
                        sizeof(ArticleRecord)});
        }
        if (out.size() - used < LongestRowLine) {
            out.resize(2 * out.size() + LongestRowLine);
        }
        used = static_cast<std::size_t>(PutRowLine(out.data() + used, tables, rows[row], row) -
                                        out.data());
    }
    out.resize(used);
}

// Rows are put into lines a block of rows at a time, a block on each processor at once, and
// the blocks are printed in order.
constexpr std::size_t RowsPerBlock = 8192;

}  // namespace

void WriteRowLines(const ArticleTables& tables, std::span<const std::int32_t> rows,
                   const std::function<void(std::string&)>& print) {
    const std::size_t end = rows.size();
    if (end <= 1) {
        return;
    }
    const std::size_t blocks = (end - 1 + RowsPerBlock - 1) / RowsPerBlock;
    // Each round's blocks keep their memory for the next round.
    std::vector<std::string> lines(PartCountOnEveryProcessor(blocks, 1));
    for (std::size_t firstBlock = 0; firstBlock < blocks; firstBlock += lines.size()) {
        const std::size_t some = std::min(lines.size(), blocks - firstBlock);
        RunInPartsOnEveryProcessor(some, 1, [&](std::size_t, std::size_t begin, std::size_t last) {
            for (std::size_t b = begin; b < last; ++b) {
                const std::size_t first = 1 + (firstBlock + b) * RowsPerBlock;
                PutRowLines(lines[b], tables, rows, first, std::min(end, first + RowsPerBlock));
            }
        });
        for (std::size_t b = 0; b < some; ++b) {
            print(lines[b]);
        }
    }
}

}  // namespace kwo
