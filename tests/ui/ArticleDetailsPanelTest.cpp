// The Article Details panel through its real widgets: opened on the list's current article with
// Ctrl+E, its details changed and saved, Ctrl+Z taking them back; and the editor's Save keeping
// whole what the record cannot hold.
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "catalogue/editing/ArticleDetailsEdit.h"
#include "catalogue/editing/RevertChange.h"
#include "catalogue/file/LoadCatalogue.h"
#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/ArticleDetailsPanel.h"
#include "ui/DetailsAsidePanel.h"
#include "ui/EditorPanel.h"
#include "ui/FindPanel.h"

namespace kwo::test {
namespace {

class ArticleDetailsPanelTest : public MainWindowTest {
  protected:
    ArticleDetailsPanel* Panel() const { return PanelOf<ArticleDetailsPanel>(form.get()); }
    // The record of the list's first row, which is current when the window opens.
    std::int32_t FirstRecord() const { return PanelOf<ArticleGrid>(form.get())->RecordAt(1); }
    EditHistory history_;
};

TEST_F(ArticleDetailsPanelTest, CtrlEShowsTheCurrentArticleAndSaveIsAStepCtrlZTakesBack) {
    Open();
    // Find's index is made before the details are saved.
    Control<QAction>(form.get(), "findEverywhereAction")->trigger();
    PanelOf<FindPanel>(form.get())->hide();
    QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(Panel()->isVisible());
    const std::int32_t record = FirstRecord();
    EXPECT_EQ(Panel()->Record(), record);
    EXPECT_EQ(Control<QLineEdit>(Panel(), "wholeTitleEdit")->text(), "apple");
    EXPECT_EQ(Control<QPlainTextEdit>(Panel(), "authorsEdit")->toPlainText(), "Zola, Adam");
    EXPECT_TRUE(Control<QLineEdit>(Panel(), "wholeTitleEdit")->hasFocus());

    Control<QPlainTextEdit>(Panel(), "authorsEdit")
        ->setPlainText(QString::fromUtf8("Zola, Adam\nDvo\u0159\u00e1k, Anton\u00edn\nEuropean "
                                         "Space Agency"));
    QTest::keyClicks(Control<QLineEdit>(Panel(), "lastPageEdit"), "14");
    QTest::keyClicks(Control<QLineEdit>(Panel(), "subjectsEdit"), "Fruit; Orchards");
    QTest::keyClicks(Control<QLineEdit>(Panel(), "doiEdit"), "10.1000/a1");
    QTest::keyClicks(Control<QPlainTextEdit>(Panel(), "abstractEdit"), "About apples.");
    dialogs.answers = {true, true};  // both terms are new to the vocabulary, and meant
    Control<QPushButton>(Panel(), "saveButton")->click();
    ASSERT_EQ(dialogs.shown.size(), 2U);
    EXPECT_EQ(dialogs.shown[0].text,
              "\"Fruit\" is not a subject of any article yet. Add it to the subjects?");
    dialogs.shown.clear();
    const std::optional<ArticleDetails> saved = DetailsOfRecord(catalogue, record);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, "");  // the record holds it whole
    EXPECT_EQ(saved->authors,
              (std::vector<DetailsAuthor>{{"Adam", "Zola", false},
                                          {"Anton\u00edn", "Dvo\u0159\u00e1k", false},
                                          {"", "European Space Agency", true}}));
    EXPECT_EQ(saved->lastPage, "14");
    EXPECT_EQ(saved->subjects, (std::vector<std::string>{"Fruit", "Orchards"}));
    EXPECT_EQ(saved->doi, "10.1000/a1");
    EXPECT_EQ(saved->abstract, "About apples.");
    // Find looks in the details as saved, without a load in between.
    Control<QAction>(form.get(), "findEverywhereAction")->trigger();
    QTest::keyClicks(Control<QLineEdit>(PanelOf<FindPanel>(form.get()), "words"), "orchards");
    EXPECT_EQ(Control<QLabel>(PanelOf<FindPanel>(form.get()), "matchCount")->text(), "1 match");
    // With details the index, which reads them once, is waited for: no keystroke reads them all.
    EXPECT_TRUE(PanelOf<FindPanel>(form.get())->FindsByIndex());
    PanelOf<FindPanel>(form.get())->hide();

    // What the details cannot hold is refused in the user's words, and nothing is written.
    Control<QLineEdit>(Panel(), "doiEdit")->setText("not a doi");
    Control<QPushButton>(Panel(), "saveButton")->click();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "'not a doi' is not a DOI (10.NNNN/suffix).");
    EXPECT_EQ(DetailsOfRecord(catalogue, record)->doi, "10.1000/a1");

    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(DetailsOfRecord(catalogue, record).has_value());
}

// Typing the record cannot hold is no longer lost: the record gets what it always got, the
// details the text as typed.
// Subjects come from the vocabulary as they are typed, the terms whose words stand in the title
// are offered and added with one key, and a new term is asked about once: No saves nothing.
TEST_F(ArticleDetailsPanelTest, SubjectsAreCompletedSuggestedAndANewTermIsAskedAboutOnce) {
    Open();
    {
        ArticleDetails given;
        given.subjects = {"Glaciers", "Ice ages", "Moss"};
        SaveDetails(catalogue, history_, PanelOf<ArticleGrid>(form.get())->RecordAt(2), given);
    }
    QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
    QLineEdit* subjects = Control<QLineEdit>(Panel(), "subjectsEdit");
    QLineEdit* title = Control<QLineEdit>(Panel(), "wholeTitleEdit");
    const QString entryTitle = title->text();
    title->setText(QStringLiteral("Glaciers of the ice ages"));
    EXPECT_EQ(Control<QLabel>(Panel(), "suggestedLabel")->text(), "Suggested: Glaciers; Ice ages");
    QPushButton* addSuggested = Control<QPushButton>(Panel(), "addSuggestedButton");
    EXPECT_EQ(addSuggested->shortcut(), QKeySequence(QStringLiteral("Alt+G")));  // one key
    addSuggested->click();
    EXPECT_EQ(subjects->text(), "Glaciers; Ice ages");
    EXPECT_EQ(Control<QLabel>(Panel(), "suggestedLabel")->text(), "");
    EXPECT_FALSE(addSuggested->isEnabled());

    subjects->setFocus(Qt::OtherFocusReason);
    subjects->end(false);
    QTest::keyClicks(subjects, "; mo");
    auto* offered = Panel()->findChild<QCompleter*>();
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->completionCount(), 1);
    EXPECT_EQ(offered->currentCompletion(), "Moss");
    emit offered->activated(QStringLiteral("Moss"));
    EXPECT_EQ(subjects->text(), "Glaciers; Ice ages; Moss; ");

    QTest::keyClicks(subjects, "Tundra");
    title->setText(entryTitle);       // a whole title is changed with its entry, in the editor
    dialogs.answers = {false, true};  // not meant the first time, meant the second
    Control<QPushButton>(Panel(), "saveButton")->click();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text,
              "\"Tundra\" is not a subject of any article yet. Add it to the subjects?");
    const std::int32_t record = Panel()->Record();
    EXPECT_FALSE(DetailsOfRecord(catalogue, record).has_value());
    Control<QPushButton>(Panel(), "saveButton")->click();
    ASSERT_TRUE(DetailsOfRecord(catalogue, record).has_value());
    EXPECT_EQ(DetailsOfRecord(catalogue, record)->subjects,
              (std::vector<std::string>{"Glaciers", "Ice ages", "Moss", "Tundra"}));
    dialogs.shown.clear();
    Control<QPushButton>(Panel(), "saveButton")->click();
    EXPECT_TRUE(dialogs.shown.empty()) << "asked once";
}

TEST_F(ArticleDetailsPanelTest, TheEditorsSaveKeepsWholeWhatTheRecordCannotHold) {
    Open();
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    EditorPanel* editor = PanelOf<EditorPanel>(form.get());
    const QString title = QString::fromUtf8(
        "Dvo\u0159\u00e1k and the New World Symphony, a study "
        "of its themes and players");
    for (auto [box, text] : {std::pair{"titleEdit", title},
                             {"forenameEdit", QString::fromUtf8("Anton\u00edn")},
                             {"surnameEdit", QString::fromUtf8("Dvo\u0159\u00e1k")},
                             {"pageEdit", QStringLiteral("9")},
                             {"issueEdit", QStringLiteral("8")},
                             {"yearEdit", QStringLiteral("2016")}}) {
        Control<QLineEdit>(editor, box)->setText(text);
    }
    Control<QPushButton>(editor, "saveButton")->click();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    // A new entry is not listed until the next load: the file is read as it is now.
    Catalogue reread;
    reread.SetFile(CatalogueFile::InFolder(folder.str()));
    ScriptedPrompts quiet;
    LoadCatalogue(reread, quiet);
    const std::int32_t added = reread.Articles().ArticleCount;
    EXPECT_EQ(reread.Articles().Titles(static_cast<std::size_t>(added)),
              "Dvo?\xe1k and the New World Symphony, a study of its themes a");
    const std::optional<ArticleDetails> details = DetailsOfRecord(reread, added);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->title, title.toStdString());
    EXPECT_EQ(details->authors,
              (std::vector<DetailsAuthor>{{"Anton\u00edn", "Dvo\u0159\u00e1k", false}}));
}

// Details whose article another program changed are offered: attached to the article chosen in
// the list, they are its own; dropped after a Yes, they are gone.
TEST_F(ArticleDetailsPanelTest, DetailsSetAsideAreAttachedToTheChosenArticleOrDropped) {
    Open();
    const std::int32_t record = FirstRecord();  // "apple"
    SaveDetails(catalogue, history_, record, [] {
        ArticleDetails details;
        details.abstract = "About apples.";
        return details;
    }());
    // Another program writes the article's title otherwise.
    WriteCatalogueFile(folder.path() / "catalog.kwc",
                       {
                           {"Ice", "Zoe", "Adams", "3", "2016", "8"},
                           {"Apples", "Adam", "Zola", "12", "2020", "12"},
                           {"ICE", "", "ESA", "1", "2001", "5"},
                           {"Zebra", "Bea", "Moss", "7", "2016", "8"},
                       });
    form.reset();
    Open();
    Control<QAction>(form.get(), "detailsAsideAction")->trigger();
    DetailsAsidePanel* aside = PanelOf<DetailsAsidePanel>(form.get());
    ASSERT_TRUE(aside->isVisible());
    QListWidget* list = Control<QListWidget>(aside, "asideList");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "apple - Adam Zola, KWOQ12, 2020, page 12");
    EXPECT_EQ(Control<QLabel>(aside, "currentLabel")->text(), "Chosen in the list: Apples");
    Control<QPushButton>(aside, "attachButton")->click();
    EXPECT_FALSE(aside->isVisible());
    EXPECT_EQ(DetailsOfRecord(catalogue, FirstRecord())->abstract, "About apples.");
    EXPECT_EQ(ChangesOf(catalogue).front().what, "attach of details set aside to 'Apples'");

    // Changed again, and dropped.
    WriteCatalogueFile(folder.path() / "catalog.kwc",
                       {{"Pears", "Adam", "Zola", "12", "2020", "12"}});
    form.reset();
    Open();
    dialogs.answers = {true};
    Control<QAction>(form.get(), "detailsAsideAction")->trigger();
    aside = PanelOf<DetailsAsidePanel>(form.get());
    Control<QPushButton>(aside, "dropButton")->click();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().kind, "warning");
    EXPECT_TRUE(DetailsSetAsideOf(catalogue).empty());
    Control<QAction>(form.get(), "detailsAsideAction")->trigger();
    EXPECT_EQ(dialogs.shown.back().text, "No details are set aside: every article has its own.");
}

}  // namespace
}  // namespace kwo::test
