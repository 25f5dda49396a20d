// The Authors panel through its real widgets: every author, the filter, the likely variants, a
// merge that Ctrl+Z takes back whole, and names kept apart.
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "catalogue/editing/AuthorsApart.h"
#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/AuthorsPanel.h"

namespace kwo::test {
namespace {

// Runs each test on a catalogue of five articles by four spellings of author. Three of the
// spellings are Anne Müller with or without the umlaut and in capitals, so they count as likely
// variants of one another; Bo Lee is the odd one out.
class AuthorsPanelTest : public MainWindowTest {
  protected:
    void SetUp() override {
        // The file must be there before Open() loads the window's catalogue. Its text is Latin-1,
        // so \xFC is the single byte for ü; the rows read back from the widgets are Unicode, which
        // is why the expectations below use fromUtf8.
        WriteCatalogueFile(File(), {
                                       {"Ice", "Anne", "M\xFCller", "3", "2016", "8"},
                                       {"Fire", "Anne", "Muller", "4", "2016", "9"},
                                       {"Rock", "Anne", "M\xFCller", "5", "2017", "12"},
                                       {"Sea", "Bo", "Lee", "6", "2017", "10"},
                                       {"Sky", "ANNE", "MULLER", "7", "2018", "11"},
                                   });
        Open();
        Control<QAction>(form.get(), "authorsAction")->trigger();
        panel = PanelOf<AuthorsPanel>(form.get());
    }
    std::filesystem::path File() const { return folder.path() / "catalog.kwc"; }

    // The rows as "name (articles)".
    QStringList Rows() const {
        // Reads the view's own model, so the result holds what the list shows now, in its order,
        // after the filter and the check box have acted.
        QStringList rows;
        const QAbstractItemModel* model = Control<QTableView>(panel, "authorList")->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            rows << model->index(row, 0).data().toString() + " (" +
                        model->index(row, 1).data().toString() + ")";
        }
        return rows;
    }
    void SelectRows(std::initializer_list<int> rows) {
        QItemSelectionModel* selection = Control<QTableView>(panel, "authorList")->selectionModel();
        // Select only adds to a selection, so rows left from an earlier call would join the new
        // ones without this. The numbers are places in the list as now shown: row 0 is ANNE MULLER
        // in the full list, but Anne Müller when only the variants are listed.
        selection->clearSelection();
        for (const int row : rows) {
            selection->select(Control<QTableView>(panel, "authorList")->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Belongs to the window and is found anew by SetUp after Open(); it must not be used once the
    // form is gone.
    AuthorsPanel* panel = nullptr;
};

TEST_F(AuthorsPanelTest, ListsEveryAuthorFiltersAsOneTypesAndShowsTheVariants) {
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(Control<QLineEdit>(panel, "filter")->hasFocus());
    EXPECT_EQ(Rows(), (QStringList{"ANNE MULLER (1)", "Anne Muller (1)",
                                   QString::fromUtf8("Anne Müller (2)"), "Bo Lee (1)"}));
    EXPECT_EQ(Control<QLabel>(panel, "shownCount")->text(), "4 of 4 authors");
    // The filter ignores case and the umlaut: "mul" finds ANNE MULLER, Anne Muller and Anne
    // Müller.
    QTest::keyClicks(Control<QLineEdit>(panel, "filter"), "mul");
    EXPECT_EQ(Rows().size(), 3);
    Control<QLineEdit>(panel, "filter")->clear();
    // A match has to begin a word. "le" stands inside Muller too, yet only Bo Lee is left, because
    // Lee starts with it.
    QTest::keyClicks(Control<QLineEdit>(panel, "filter"), "le");
    EXPECT_EQ(Rows(), (QStringList{"Bo Lee (1)"}));
    Control<QLineEdit>(panel, "filter")->clear();
    // The variants come as a group with the most used spelling first, so Anne Müller with two
    // articles moves ahead of the two spellings that have one each. Bo Lee has no variant and
    // drops out.
    Control<QCheckBox>(panel, "onlyVariants")->click();
    EXPECT_EQ(Rows(), (QStringList{QString::fromUtf8("Anne Müller (2)"), "ANNE MULLER (1)",
                                   "Anne Muller (1)"}));
    EXPECT_FALSE(Control<QTableView>(panel, "authorList")->isColumnHidden(2));
    QTest::keyClick(Control<QLineEdit>(panel, "filter"), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
}

// Merge asks which spelling to keep, the one with most articles first, renames every article of
// the others in one change the list shows at once, and Ctrl+Z takes the whole merge back.
TEST_F(AuthorsPanelTest, AMergeIsOneChangeThatCtrlZTakesBack) {
    const std::vector<unsigned char> before = ReadFileBytes(File());
    SelectRows({0, 1, 2});
    // The scripted answer is an index into the spellings offered, not into the panel's rows.
    // Choice 0 is Anne Müller, which is row 2 of the list.
    dialogs.chosen = {0};
    QTest::mouseClick(Control<QPushButton>(panel, "mergeButton"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "choose");
    EXPECT_EQ(dialogs.shown[0].text,
              "Keep which spelling? Every article of the other names selected is given it.\n"
              "Anne M\xFCller (2 articles)\nANNE MULLER (1 article)\nAnne Muller (1 article)");
    // The two articles of the other spellings join the two there were, giving four, and the
    // emptied names vanish from the list without the panel being reopened.
    EXPECT_EQ(Rows(), (QStringList{QString::fromUtf8("Anne Müller (4)"), "Bo Lee (1)"}));
    EXPECT_EQ(form->Order().SortedBy(), SortMode::ByAuthorName);
    // Row 0 is the heading. The list is now in author order, so the four Anne Müller articles fill
    // rows 1 to 4 and Bo Lee comes after them.
    for (std::int32_t row = 1; row <= 4; ++row) {
        EXPECT_EQ(PanelOf<ArticleGrid>(form.get())->CellText(2, row),
                  QString::fromUtf8("Anne Müller"))
            << row;
    }
    const std::vector<unsigned char> merged = ReadFileBytes(File());
    // Renaming rewrites the records in place: the bytes differ but the file keeps its length.
    ASSERT_EQ(merged.size(), before.size());
    EXPECT_NE(merged, before);

    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ReadFileBytes(File()), before);
    EXPECT_EQ(Rows().size(), 4);
    // One Ctrl+Z restored both renamed articles, and nothing is left to undo. Had each rename been
    // a change of its own, the action would still be enabled here.
    EXPECT_FALSE(Control<QAction>(form.get(), "undoAction")->isEnabled());

    // Emptied so that the count below covers just the next click. A single selected name, here Bo
    // Lee, brings a message instead of a choice.
    dialogs.shown.clear();
    SelectRows({3});
    QTest::mouseClick(Control<QPushButton>(panel, "mergeButton"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "Select two or more names of one author to merge them.");
    SelectRows({0, 1});
    // An empty optional stands for closing the question without choosing; the file must then stay
    // as it was, byte for byte.
    dialogs.chosen = {std::nullopt};  // cancelled
    QTest::mouseClick(Control<QPushButton>(panel, "mergeButton"), Qt::LeftButton);
    EXPECT_EQ(ReadFileBytes(File()), before);
}

TEST_F(AuthorsPanelTest, NamesMarkedNotTheSameAreNotProposedAgain) {
    Control<QCheckBox>(panel, "onlyVariants")->click();
    ASSERT_EQ(Rows().size(), 3);
    SelectRows({1, 2});  // ANNE MULLER, Anne Muller
    QTest::mouseClick(Control<QPushButton>(panel, "notTheSameButton"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown.empty());
    // The mark is kept in a file whose path is derived from the catalogue's, and one pair of names
    // makes one entry there.
    EXPECT_EQ(ReadAuthorsApart(AuthorsApartPathFor(File().string())).size(), 1U);
    // Each still goes with Anne Müller, but not both.
    EXPECT_EQ(Rows().size(), 2);
}

TEST_F(AuthorsPanelTest, EveryControlIsNamedForAScreenReader) {
    EXPECT_EQ(panel->accessibleName(), "Authors");
    EXPECT_EQ(Control<QLineEdit>(panel, "filter")->accessibleName(), "Filter the authors");
    EXPECT_EQ(Control<QCheckBox>(panel, "onlyVariants")->accessibleName(), "Only likely variants");
    EXPECT_EQ(Control<QTableView>(panel, "authorList")->accessibleName(),
              "Authors and their articles");
    EXPECT_EQ(Control<QPushButton>(panel, "mergeButton")->text(), "&Merge...");
    EXPECT_EQ(Control<QPushButton>(panel, "notTheSameButton")->text(), "&Not the Same Author");
    EXPECT_EQ(Control<QAction>(form.get(), "authorsAction")->text(), "A&uthors...");
}

}  // namespace
}  // namespace kwo::test
