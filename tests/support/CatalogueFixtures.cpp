#include "tests/support/CatalogueFixtures.h"

#include <fstream>
#include <stdexcept>

#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/LoadCatalogue.h"

namespace kwo::test {

// Only a CatalogueError is turned into text; any other exception passes through to the caller.
std::string FailureOf(const std::function<void()>& command) {
    try {
        command();
    } catch (const CatalogueError& failure) {
        return failure.what();
    }
    return "";
}

Catalogue MakeCatalogue(const std::vector<Article>& articles) {
    ArticleTables tables;
    tables.SizeFor(static_cast<std::int32_t>(articles.size()));
    for (std::size_t i = 0; i < articles.size(); ++i) {
        // Records are numbered from 1, so article 0 goes to slot 1.
        tables.Records[i + 1] = MakeRecord(articles[i]);
    }
    Catalogue catalogue;
    catalogue.TakeTables(std::move(tables));
    return catalogue;
}

ArticleRecord MakeRecord(const Article& article) {
    ArticleRecord record{};
    BlankRecord(record);
    record.title.assign(article.title);
    record.forename.assign(article.forename);
    record.surname.assign(article.surname);
    record.page.assign(article.page);
    record.year.assign(article.year);
    record.issue.assign(article.issue);
    return record;
}

void WriteCatalogueFile(const std::filesystem::path& path, const std::vector<Article>& articles) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const Article& article : articles) {
        const ArticleRecord record = MakeRecord(article);
        // The file is the records' raw bytes back to back, with no header or separator.
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void ScriptedPrompts::PlainMessage(std::string_view text) {
    shown.push_back({"plain", std::string(text)});
}

void ScriptedPrompts::InformationMessage(std::string_view text) {
    shown.push_back({"information", std::string(text)});
}

bool ScriptedPrompts::ConfirmQuestion(std::string_view text) {
    shown.push_back({"confirm", std::string(text)});
    return NextAnswer();
}

bool ScriptedPrompts::WarningQuestion(std::string_view text) {
    shown.push_back({"warning", std::string(text)});
    return NextAnswer();
}

bool ScriptedPrompts::NextAnswer() {
    // The index stops at the end of the script: with one answer, true, the first question gets
    // true and each later one false.
    return nextAnswer_ < answers.size() ? answers[nextAnswer_++] : false;
}

void RecordingList::BeginFill(std::int32_t rowCount) {
    ++fills;
    // A fill counts as a scroll too, so scrolls is the fills plus the ScrollToTop calls.
    ++scrolls;
    busy = true;
    SetRowCount(rowCount);
}

void RecordingList::EndFill() {
    busy = false;
}

void RecordingList::SetRowCount(std::int32_t rowCount) {
    // Rows that remain keep their records; only added rows start at 0.
    records.resize(static_cast<std::size_t>(rowCount), 0);
}

void RecordingList::SetRows(std::int32_t firstRow, std::span<const std::int32_t> rows) {
    // The copy never grows records, so SetRowCount must already have made room for firstRow plus
    // the number of rows.
    std::copy(rows.begin(), rows.end(), records.begin() + firstRow);
}

}  // namespace kwo::test
