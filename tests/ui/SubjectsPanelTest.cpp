// The Subjects panel through its real widgets: every term with its count, the filter, the likely
// variants, the articles and references of the current term, a merge that Ctrl+Z takes back
// whole, a see from a term typed, and see also between the terms selected.
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "catalogue/details/DetailsStore.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/file/LoadCatalogue.h"
#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/SubjectsPanel.h"

namespace kwo::test {
namespace {

// Every test starts from a window on a catalogue of three articles whose four subject terms are
// chosen to collide: Glaciers and glacier are near variants, and one term carries accents. The
// fixture writes the articles and subjects through a catalogue of its own, then opens the window
// and the panel, and the tests work the real widgets. Rows() and Articles() read back what the
// lists hold, while SelectRows() takes row numbers, so the numbers in the tests depend on the
// order in which the panel lists the terms.
class SubjectsPanelTest : public MainWindowTest {
  protected:
    void SetUp() override {
        // The empty catalogue has to exist first, because the block below loads it and appends the
        // three articles to it.
        WriteCatalogueFile(File(), {});
        const std::vector<std::pair<Article, std::vector<std::string>>> articles = {
            {{"Ice", "Anne", "Lee", "3", "2016", "8"}, {"Glaciers", "Ice ages"}},
            {{"Fire", "Bo", "Kim", "4", "2016", "9"}, {"glacier"}},
            {{"Rock", "Cy", "Oh", "5", "2017", "12"}, {"Glaciers", "Dvo\xC5\x99\xC3\xA1k"}},
        };
        std::vector<ArticleRecord> records;
        std::vector<ArticleDetails> details;
        // The two vectors grow in step, so details[n] holds the subjects of records[n] when both
        // go to AppendRecords.
        for (const auto& [article, subjects] : articles) {
            records.push_back(MakeRecord(article));
            details.emplace_back().subjects = subjects;
        }
        {
            // The writer lives only for this block, so it is gone before Open() brings up the
            // window on the same folder.
            Catalogue writer;
            writer.SetFile(CatalogueFile::InFolder(folder.str()));
            ScriptedPrompts quiet;
            LoadCatalogue(writer, quiet);
            AppendRecords(writer, records, details);
        }
        Open();
        Control<QAction>(form.get(), "subjectsAction")->trigger();
        panel = PanelOf<SubjectsPanel>(form.get());
    }
    std::filesystem::path File() const { return folder.path() / "catalog.kwc"; }

    // Joins columns 0 and 1 of the view's model, so the term glacier with count 1 reads "glacier
    // (1)". Comparing the whole list checks its order and filter too.
    QStringList Rows() const {
        QStringList rows;
        const QAbstractItemModel* model = Control<QTableView>(panel, "subjectList")->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            rows << model->index(row, 0).data().toString() + " (" +
                        model->index(row, 1).data().toString() + ")";
        }
        return rows;
    }
    QStringList Articles() const {
        QStringList shown;
        const QListWidget* list = Control<QListWidget>(panel, "articleList");
        for (int row = 0; row < list->count(); ++row) {
            shown << list->item(row)->text();
        }
        return shown;
    }
    // The first row given becomes current and all of them become the selection: {2, 3} makes
    // Glaciers current with Ice ages selected beside it. NoUpdate moves the current row without
    // selecting it, and clearSelection() leaves it where it is. At least one row must be given,
    // since the first is read at once.
    void SelectRows(std::initializer_list<int> rows) {
        QTableView* list = Control<QTableView>(panel, "subjectList");
        list->selectionModel()->setCurrentIndex(list->model()->index(*rows.begin(), 0),
                                                QItemSelectionModel::NoUpdate);
        list->selectionModel()->clearSelection();
        for (const int row : rows) {
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    SubjectsPanel* panel = nullptr;
};

TEST_F(SubjectsPanelTest, ListsEveryTermFiltersAndShowsTheArticlesOfTheCurrentOne) {
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(Control<QLineEdit>(panel, "filter")->hasFocus());
    EXPECT_EQ(Rows(), (QStringList{QString::fromUtf8("Dvořák (1)"), "glacier (1)", "Glaciers (2)",
                                   "Ice ages (1)"}));
    EXPECT_EQ(Control<QLabel>(panel, "shownCount")->text(), "4 of 4 subjects");
    QTest::keyClicks(Control<QLineEdit>(panel, "filter"), "dvorak");
    EXPECT_EQ(Rows(), (QStringList{QString::fromUtf8("Dvořák (1)")}));
    EXPECT_EQ(Articles(), (QStringList{QString::fromUtf8("Rock \u2014 Cy Oh, KWOQ12, 2017")}));
    // The typed filter goes first, so that the check box alone decides which terms remain.
    Control<QLineEdit>(panel, "filter")->clear();
    Control<QCheckBox>(panel, "onlyVariants")->click();
    EXPECT_EQ(Rows(), (QStringList{"Glaciers (2)", "glacier (1)"}));
    // The test selects no row here: the articles are those of Glaciers, now the first row.
    EXPECT_EQ(Articles(), (QStringList{QString::fromUtf8("Ice \u2014 Anne Lee, KWOQ8, 2016"),
                                       QString::fromUtf8("Rock \u2014 Cy Oh, KWOQ12, 2017")}));
    QTest::keyClick(Control<QLineEdit>(panel, "filter"), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
}

// Merge asks which term to keep, gives it to every article of the others, and Ctrl+Z takes the
// whole merge back; the catalogue file stays as it is.
TEST_F(SubjectsPanelTest, AMergeIsOneChangeThatCtrlZTakesBack) {
    const std::vector<unsigned char> file = ReadFileBytes(File());
    SelectRows({1, 2});
    // The 0 picks the first term the question offers, Glaciers, and not row 0 of the list. It must
    // be set before the click, which runs the question to its end.
    dialogs.chosen = {0};
    QTest::mouseClick(Control<QPushButton>(panel, "mergeButton"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text,
              "Keep which term? Every article of the other subjects selected is given it.\n"
              "Glaciers (2 articles)\nglacier (1 article)");
    // No article had both terms, so the counts simply add up: 2 + 1 = 3.
    EXPECT_EQ(Rows(),
              (QStringList{QString::fromUtf8("Dvořák (1)"), "Glaciers (3)", "Ice ages (1)"}));
    EXPECT_TRUE(Control<QAction>(form.get(), "undoAction")->isEnabled());
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(), (QStringList{QString::fromUtf8("Dvořák (1)"), "glacier (1)", "Glaciers (2)",
                                   "Ice ages (1)"}));
    // A single Ctrl+Z leaves nothing to undo, which shows that the merge was recorded as one step.
    EXPECT_FALSE(Control<QAction>(form.get(), "undoAction")->isEnabled());
    EXPECT_EQ(ReadFileBytes(File()), file);
}

// See From makes a typed term lead to the current one, See Also links the selected terms both
// ways, and the current term shows them.
TEST_F(SubjectsPanelTest, ReferencesAreMadeFromThePanelAndShownThere) {
    SelectRows({2});
    dialogs.typed = {std::string("Ice sheets")};
    QTest::mouseClick(Control<QPushButton>(panel, "seeFromButton"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "ask");
    EXPECT_EQ(dialogs.shown[0].text,
              "Which term, given to no article, is to lead to \"Glaciers\"?");
    SelectRows({2, 3});
    QTest::mouseClick(Control<QPushButton>(panel, "seeAlsoButton"), Qt::LeftButton);
    SelectRows({2});
    EXPECT_EQ(Control<QLabel>(panel, "references")->text(),
              "See also: Ice ages. Led to from: Ice sheets");
    SelectRows({3});
    EXPECT_EQ(Control<QLabel>(panel, "references")->text(), "See also: Glaciers");
    // Reading the store checks what was kept, beyond what the label says. The see is one pair, Ice
    // sheets to Glaciers, while the see also is two, one for each direction.
    const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Read);
    EXPECT_EQ(store->References(),
              (SubjectReferences{{{"Ice sheets", "Glaciers"}},
                                 {{"Glaciers", "Ice ages"}, {"Ice ages", "Glaciers"}}}));
}

}  // namespace
}  // namespace kwo::test
