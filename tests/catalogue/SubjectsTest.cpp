#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/editing/ArticleDetailsEdit.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/editing/SubjectEdits.h"
#include "catalogue/editing/Undo.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/LoadCatalogue.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

namespace fs = std::filesystem;
using test::Article;
using Terms = std::vector<std::string>;

class SubjectsTest : public ::testing::Test {
  protected:
    fs::path File() const { return folder.path() / "catalog.kwc"; }

    void Load() {
        catalogue.SetFile(CatalogueFile::InFolder(folder.str()));
        LoadCatalogue(catalogue, prompts);
    }
    // A catalogue of one article for each list of subjects, "T1", "T2"...
    void Write(const std::vector<Terms>& subjects) {
        std::vector<ArticleRecord> records;
        std::vector<ArticleDetails> details;
        for (std::size_t n = 0; n < subjects.size(); ++n) {
            records.push_back(
                test::MakeRecord({"T" + std::to_string(n + 1), "Ann", "Lee", "1", "2020", "1"}));
            details.emplace_back().subjects = subjects[n];
        }
        test::WriteCatalogueFile(File(), {});
        Load();
        AppendRecords(catalogue, records, details);
        Load();
    }
    std::vector<Terms> Subjects() {
        Load();
        std::vector<Terms> all;
        for (std::int32_t n = 1; n <= catalogue.Articles().ArticleCount; ++n) {
            all.push_back(DetailsOfRecord(catalogue, n).value_or(ArticleDetails{}).subjects);
        }
        return all;
    }
    std::vector<std::pair<std::string, std::int64_t>> Counts() {
        Load();
        return CatalogueDetails::Of(File().string(), catalogue.Articles())->SubjectCounts();
    }

    test::TestFolder folder;
    Catalogue catalogue;
    EditHistory history;
    test::ScriptedPrompts prompts;
};

// A merge gives every article the term once, the references follow it, the catalogue stays as
// it was, and one undo puts every article's subjects and the references back.
TEST_F(SubjectsTest, AMergeChangesEveryArticleAndOneUndoTakesItBack) {
    Write({{"Glacier", "Ice"}, {"Glaciers"}, {"Glaciers", "Moss", "Glacier"}, {"Moss"}});
    AddSee(catalogue, "Ice sheets", "Glacier");
    AddSeeAlso(catalogue, "Glacier", "Ice");
    AddSeeAlso(catalogue, "Glaciers", "Glacier");
    const std::vector<Terms> before = Subjects();
    const SubjectReferences referencesBefore = ReferencesOf(catalogue);
    const auto file = test::ReadFileBytes(File());

    EXPECT_EQ(RenameSubjects(catalogue, history, {"Glacier"}, "Glaciers"), 2);
    EXPECT_EQ(Subjects(), (std::vector<Terms>{
                              {"Glaciers", "Ice"}, {"Glaciers"}, {"Glaciers", "Moss"}, {"Moss"}}));
    EXPECT_EQ(ReferencesOf(catalogue),
              (SubjectReferences{{{"Ice sheets", "Glaciers"}}, {{"Glaciers", "Ice"}}}));
    EXPECT_EQ(Counts(), (std::vector<std::pair<std::string, std::int64_t>>{
                            {"Glaciers", 3}, {"Ice", 1}, {"Moss", 2}}));
    EXPECT_EQ(test::ReadFileBytes(File()), file);
    EXPECT_EQ(RenameSubjects(catalogue, history, {"Nothing"}, "Glaciers"), 0);
    EXPECT_EQ(history.Size(), 1U);

    UndoLastEdit(catalogue, history);
    EXPECT_EQ(Subjects(), before);
    EXPECT_EQ(ReferencesOf(catalogue), referencesBefore);
    EXPECT_EQ(test::ReadFileBytes(File()), file);
}

// A term that leads to another is stored as that one wherever details are written: Save, a
// details edit, an import; each term once.
TEST_F(SubjectsTest, ATermThatLeadsElsewhereIsStoredAsTheOneItLeadsTo) {
    Write({{"Moss"}});
    AddSee(catalogue, "Ice sheets", "Glaciers");
    ArticleDetails typed;
    typed.subjects = {"ICE SHEETS", "Moss", "Glaciers"};
    EditTarget target;
    ASSERT_EQ(SaveEntry(catalogue, history, prompts, {"New", "Bo", "Ek", "2", "2020", "1"}, target,
                        typed),
              EntryCheck::Passed);
    Load();
    SaveDetails(catalogue, history, 1, typed);
    EXPECT_EQ(Subjects(), (std::vector<Terms>{{"Glaciers", "Moss"}, {"Glaciers", "Moss"}}));
    // A term that others lead to, made to lead on itself, takes them with it.
    AddSee(catalogue, "Floes", "Sea ice");
    AddSee(catalogue, "Sea ice", "Glaciers");
    EXPECT_EQ(ReferencesOf(catalogue).see,
              (std::vector<std::pair<std::string, std::string>>{
                  {"Floes", "Glaciers"}, {"Ice sheets", "Glaciers"}, {"Sea ice", "Glaciers"}}));
}

// What the vocabulary refuses, and that a refusal changes nothing.
TEST_F(SubjectsTest, ReferencesThatWouldBreakTheVocabularyAreRefused) {
    Write({{"Glaciers"}, {"Ice"}});
    AddSee(catalogue, "Ice sheets", "Glaciers");
    const SubjectReferences kept = ReferencesOf(catalogue);
    const std::pair<std::function<void()>, std::string> refused[] = {
        {[&] { AddSee(catalogue, "Ice", "Glaciers"); },
         "\"Ice\" is a subject of 1 article: rename it to \"Glaciers\" first. Nothing was "
         "changed."},
        {[&] { AddSee(catalogue, "Floes", "Ice sheets"); },
         "\"Ice sheets\" leads on to \"Glaciers\": make the reference to that one. Nothing was "
         "changed."},
        {[&] { AddSee(catalogue, "Ice", "Ice"); },
         "A term cannot lead to itself. Nothing was changed."},
        {[&] { AddSeeAlso(catalogue, "Ice sheets", "Ice"); },
         "\"Ice sheets\" is not given to articles: it leads to \"Glaciers\". Nothing was changed."},
        {[&] { RenameSubjects(catalogue, history, {"Ice"}, "Ice sheets"); },
         "\"Ice sheets\" is not given to articles: it leads to \"Glaciers\". Nothing was changed."},
        {[&] { RenameSubjects(catalogue, history, {"Ice"}, std::string(101, 'x')); },
         "A subject is longer than 100 characters."},
    };
    for (const auto& [attempt, message] : refused) {
        try {
            attempt();
            ADD_FAILURE() << "not refused: " << message;
        } catch (const CatalogueError& refusal) {
            EXPECT_EQ(refusal.what(), message);
        }
    }
    EXPECT_EQ(ReferencesOf(catalogue), kept);
    EXPECT_EQ(Subjects(), (std::vector<Terms>{{"Glaciers"}, {"Ice"}}));
    EXPECT_TRUE(history.Empty());
    EXPECT_FALSE(RemoveSee(catalogue, "Ice sheets", "Ice"));
    EXPECT_TRUE(RemoveSee(catalogue, "Ice sheets", "Glaciers"));
    EXPECT_FALSE(RemoveSee(catalogue, "Ice sheets", "Glaciers"));
    EXPECT_FALSE(RemoveSeeAlso(catalogue, "Glaciers", "Ice"));
}

// A merge killed at any moment leaves every article all its old subjects or all its new ones,
// the references with them.
TEST_F(SubjectsTest, AMergeKilledAtAnyMomentIsWholeOrNotAtAll) {
    constexpr int Articles = 1000;
    const auto freshCatalogue = [&] {
        fs::remove(folder.path() / "catalog.kwd");
        Write(std::vector<Terms>(Articles, Terms{"Glacier", "Moss"}));
        AddSeeAlso(catalogue, "Glacier", "Moss");
    };
    // The merge in a process of its own, as a command runs it.
    const auto startMerge = [&] {
        const pid_t child = fork();
        if (child == 0) {
            try {
                EditHistory steps;
                RenameSubjects(catalogue, steps, {"Glacier"}, "Glaciers");
                _exit(0);
            } catch (...) {
                _exit(1);
            }
        }
        return child;
    };
    // How long a whole one takes here: the kills fall anywhere in it, and after it.
    freshCatalogue();
    const auto start = std::chrono::steady_clock::now();
    const pid_t whole = startMerge();
    ASSERT_GE(whole, 0);
    int status = 0;
    waitpid(whole, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);

    std::mt19937 random(11);
    int renamed = 0;
    int rounds = 0;
    // The kills fall within one and a half whole merges; where a busy machine made every merge
    // of the first rounds end alike, the span is moved until some were cut short and some not.
    double span = 1.5;
    constexpr int LeastRounds = 16;
    constexpr int MostRounds = 64;
    while (rounds < LeastRounds || ((renamed == 0 || renamed == rounds) && rounds < MostRounds)) {
        if (rounds >= LeastRounds) {
            span = renamed == 0 ? span * 1.5 : span / 1.5;
        }
        ++rounds;
        const int round = rounds;
        freshCatalogue();
        const pid_t child = startMerge();
        ASSERT_GE(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(
            0, static_cast<int>(static_cast<double>(took.count()) * span))(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::vector<Terms> after = Subjects();
        const std::string term = after.front().front();
        renamed += term == "Glaciers" ? 1 : 0;
        EXPECT_EQ(after, std::vector<Terms>(Articles, Terms{term, "Moss"})) << round;
        EXPECT_EQ(ReferencesOf(catalogue).seeAlso,
                  (std::vector<std::pair<std::string, std::string>>{{term, "Moss"}}))
            << round;
    }
    // Some merges were cut short and some were not: the kills fell inside them.
    EXPECT_GT(renamed, 0);
    EXPECT_LT(renamed, rounds);
}

}  // namespace
}  // namespace kwo
