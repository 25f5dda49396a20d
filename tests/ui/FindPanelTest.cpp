// The search that looks everywhere, through the real widgets and keys.
#include <QLabel>
#include <QLineEdit>

#include "catalogue/file/LoadCatalogue.h"
#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/FindPanel.h"

namespace kwo::test {
namespace {

using Rows = std::vector<std::int32_t>;

class FindPanelTest : public MainWindowTest {
  protected:
    void SetUp() override {
        WriteCatalogueFile(folder.path() / "catalog.kwc",
                           {
                               {"Les Mis\xE9rables", "Victor", "Hugo", "3", "2015", "7"},
                               {"George on Ferns", "Ann", "Smith", "12", "2016", "8"},
                               {"The S\xE9"
                                "ance",
                                "Hans", "M\xFCller", "40", "2016", "8"},
                               {"Glacier Walks", "Jo", "Muller", "7", "2016", "9"},
                           });
    }
    FindPanel& Panel() { return *PanelOf<FindPanel>(form.get()); }
};

TEST_F(FindPanelTest, TheListShowsTheMatchesAsTheUserTypes) {
    Open();
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Panel().isVisible());
    EXPECT_TRUE(Control<QLineEdit>(Panel(), "words")->hasFocus());
    EXPECT_EQ(Control<QLineEdit>(Panel(), "words")->accessibleName(), "Words to find everywhere");
    EXPECT_EQ(Shown(), (Rows{2, 4, 1, 3}));  // opening changes nothing

    QTest::keyClicks(Control<QLineEdit>(Panel(), "words"), "m");
    EXPECT_EQ(Shown(), (Rows{4, 1, 3}));  // Muller, Mis\xE9rables, M\xFCller
    EXPECT_EQ(Control<QLabel>(Panel(), "matchCount")->text(), "3 matches");
    QTest::keyClicks(Control<QLineEdit>(Panel(), "words"), "u");
    EXPECT_EQ(Shown(), (Rows{4, 3}));
    EXPECT_EQ(Control<QLabel>(Panel(), "matchCount")->text(), "2 matches");
    QTest::keyClicks(Control<QLineEdit>(Panel(), "words"), "ller glacier");
    EXPECT_EQ(Shown(), (Rows{4}));
    EXPECT_EQ(Control<QLabel>(Panel(), "matchCount")->text(), "1 match");
    QTest::keyClicks(Control<QLineEdit>(Panel(), "words"), "x");
    EXPECT_EQ(Shown(), Rows{});
    EXPECT_EQ(Control<QLabel>(Panel(), "matchCount")->text(), "No matches found");
    EXPECT_TRUE(dialogs.shown.empty());  // said in the panel, without a message box

    Control<QLineEdit>(Panel(), "words")->setText(QString::fromUtf8("S\u00c9ANC"));
    EXPECT_EQ(Shown(), (Rows{3}));
    QTest::keyClick(Control<QLineEdit>(Panel(), "words"), Qt::Key_Return);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(Shown(), (Rows{3}));  // Enter leaves the list as it is

    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Control<QLineEdit>(Panel(), "words"), "2016");
    EXPECT_EQ(Shown(), (Rows{2, 4, 3}));
    QTest::keyClick(Control<QLineEdit>(Panel(), "words"), Qt::Key_Escape);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(Shown(), (Rows{2, 4, 3}));  // so does Esc

    QTest::keyClick(PanelOf<ArticleGrid>(form.get()),
                    Qt::Key_F5);  // the sort keys bring the whole list back
    EXPECT_EQ(Shown(), (Rows{2, 4, 1, 3}));
}

// After a change the catalogue is loaded anew: the words found are those of the new load.
TEST_F(FindPanelTest, AReloadedCatalogueIsSearchedAsItIsNow) {
    Open();
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Control<QLineEdit>(Panel(), "words"), "glacier");
    EXPECT_EQ(Shown(), (Rows{4}));
    QTest::keyClick(Control<QLineEdit>(Panel(), "words"), Qt::Key_Escape);
    WriteCatalogueFile(folder.path() / "catalog.kwc",
                       {{"Glacier Melt", "", "ESA", "9", "2017", "10"},
                        {"Glacier Walks", "Jo", "Muller", "7", "2016", "9"}});
    LoadCatalogue(catalogue, dialogs);                             // as every change reloads it
    Control<QAction>(form.get(), "sortByTitleAction")->trigger();  // the list by title again
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Control<QLineEdit>(Panel(), "words"), "glacier");
    EXPECT_EQ(Shown(), (Rows{1, 2}));
}

// The first keystrokes are answered by a scan of every entry while the index is made aside, and
// later ones by the index once it is there, alike; an index made of a load that a change has
// replaced meanwhile is not used, and one of the new load is made.
TEST_F(FindPanelTest, WordsAreFoundAlikeBeforeAndAfterTheIndexIsThere) {
    Open();
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Control<QLineEdit>(Panel(), "words"), "mu");
    EXPECT_FALSE(Panel().FindsByIndex());
    EXPECT_EQ(Shown(), (Rows{4, 3}));
    EXPECT_EQ(Control<QLabel>(Panel(), "matchCount")->text(), "2 matches");
    QTRY_VERIFY(Panel().FindsByIndex());
    QTest::keyClick(Control<QLineEdit>(Panel(), "words"), Qt::Key_Backspace);
    EXPECT_EQ(Shown(), (Rows{4, 1, 3}));

    QTest::keyClick(Control<QLineEdit>(Panel(), "words"), Qt::Key_Escape);
    WriteCatalogueFile(folder.path() / "catalog.kwc",
                       {{"Glacier Melt", "", "ESA", "9", "2017", "10"},
                        {"Mud Flats", "Jo", "Muller", "7", "2016", "9"}});
    LoadCatalogue(catalogue, dialogs);
    Control<QAction>(form.get(), "sortByTitleAction")->trigger();
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F, Qt::ControlModifier);
    // A change while the index of this load is being made: it is of an older load when done.
    WriteCatalogueFile(folder.path() / "catalog.kwc",
                       {{"Mud Flats", "Jo", "Muller", "7", "2016", "9"},
                        {"Glacier Melt", "", "ESA", "9", "2017", "10"},
                        {"Mumbling", "", "Ode", "1", "2018", "11"}});
    LoadCatalogue(catalogue, dialogs);
    Control<QAction>(form.get(), "sortByTitleAction")->trigger();
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Control<QLineEdit>(Panel(), "words"), "mu");
    EXPECT_EQ(Shown(), (Rows{1, 3}));
    QTRY_VERIFY(Panel().FindsByIndex());
    QTest::keyClick(Control<QLineEdit>(Panel(), "words"), Qt::Key_Backspace);
    QTest::keyClicks(Control<QLineEdit>(Panel(), "words"), "u");
    EXPECT_EQ(Shown(), (Rows{1, 3}));
    EXPECT_EQ(Control<QLabel>(Panel(), "matchCount")->text(), "2 matches");
}

}  // namespace
}  // namespace kwo::test
