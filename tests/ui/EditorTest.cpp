#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "catalogue/EditEntry.h"
#include "catalogue/LoadCatalogue.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/EditorPanel.h"
#include "ui/PickList.h"
#include "ui/SearchBox.h"

namespace kwo::test {
namespace {

using Rows = std::vector<std::int32_t>;
using Bytes = std::vector<unsigned char>;

class EditorTest : public MainWindowTest {
  protected:
    TEditor& Editor() { return *form->Editor; }
    TPickList& Picker() { return *form->picklist; }
    std::filesystem::path File() const { return folder.path() / "catalog.kwc"; }

    void TypeEntry(const Article& a) {
        for (auto [box, text] : {std::pair{Editor().T_Title, a.title},
                                 {Editor().T_Author01, a.forename},
                                 {Editor().T_Author02, a.surname},
                                 {Editor().T_page, a.page},
                                 {Editor().T_year, a.year},
                                 {Editor().T_issue, a.issue}}) {
            box->setText(QString::fromLatin1(text.c_str()));
        }
    }
    std::vector<std::string> FileTitles() {
        Catalogue reread;
        reread.WorkingDir = folder.str();
        ScriptedPrompts quiet;
        LoadCatalogue(reread, quiet);
        std::vector<std::string> titles;
        for (std::int32_t n = 1; n <= reread.Articles.ArticleCount; ++n) {
            titles.emplace_back(reread.Articles.Titles(static_cast<std::size_t>(n)));
        }
        return titles;
    }
    void DoubleClickItem(int row) {
        const QRect item = Picker().listbox1->visualRect(Picker().listbox1->model()->index(row, 0));
        QTest::mouseClick(Picker().listbox1->viewport(), Qt::LeftButton, {}, item.center());
        QTest::mouseDClick(Picker().listbox1->viewport(), Qt::LeftButton, {}, item.center());
    }
    void ClickItem(int row) {
        const QRect item = Picker().listbox1->visualRect(Picker().listbox1->model()->index(row, 0));
        QTest::mouseClick(Picker().listbox1->viewport(), Qt::LeftButton, {}, item.center());
    }
};

TEST_F(EditorTest, PanelsOpenAtTheirPlaces) {
    Open();
    form->m_add->trigger();
    EXPECT_EQ(Editor().geometry(), QRect(100, 120, 577, 299));
    EXPECT_TRUE(Editor().T_Title->hasFocus());
    EXPECT_EQ(Editor().T_Title->geometry(), QRect(8, 24, 521, 24));
    EXPECT_EQ(Editor().T_year->parentWidget()->geometry(), QRect(10, 234, 175, 51));
    EXPECT_EQ(Editor().SaveNew->geometry(), QRect(196, 196, 85, 37));
    EXPECT_EQ(Editor().T_issue->palette().color(QPalette::Text), QColor(128, 0, 0));
    EXPECT_EQ(Editor().T_Author01->palette().color(QPalette::Text), QColor(0, 0, 128));
    EXPECT_TRUE(Editor().T_Author02->font().bold());
    form->m_delt->trigger();
    EXPECT_EQ(Picker().geometry(), QRect(261, 100, 287, 393));
    EXPECT_EQ(Picker().listbox1->geometry(), QRect(10, 110, 261, 191));
    EXPECT_TRUE(Editor().T_Title->hasFocus());  // deleting leaves the focus where it was
    EXPECT_EQ(catalogue.EditMode, 2);

    // Opened last, the search box still lies under the editor and the pick list.
    form->m_find001->trigger();
    const QObjectList stack = Editor().parentWidget()->children();
    EXPECT_LT(stack.indexOf(form->ibox), stack.indexOf(&Picker()));
    EXPECT_LT(stack.indexOf(&Picker()), stack.indexOf(&Editor()));
}

TEST_F(EditorTest, PresetsActWhenTheyBecomeChecked) {
    Open();
    form->m_add->trigger();
    Editor().T_Title->setText("kept");
    QTest::mouseClick(Editor().NASAbutton, Qt::LeftButton);
    EXPECT_EQ(Editor().T_Author01->text(), "NASA");
    EXPECT_EQ(Editor().T_Author02->text(), "Earth Observatory");
    Editor().T_Author02->setText("by hand");
    QTest::mouseClick(Editor().NASAbutton, Qt::LeftButton);
    EXPECT_EQ(Editor().T_Author02->text(), "by hand");  // already checked: nothing
    struct Case {
        QRadioButton* button;
        const char* forename;
        const char* surname;
    };
    for (const Case& c : {Case{Editor().ESAbutton, "European", "Space Agency"},
                          {Editor().MODISButton, "MODIS Web", "Image of the Day"},
                          {Editor().CopernicusButton, "Copernicus", "Image of the Day"},
                          {Editor().NASAbutton, "NASA", "Earth Observatory"},
                          {Editor().Clearbutton, "", ""}}) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(Editor().T_Author01->text(), c.forename);
        EXPECT_EQ(Editor().T_Author02->text(), c.surname);
    }
    EXPECT_EQ(Editor().T_Title->text(), "kept");
}

TEST_F(EditorTest, AddingThreeArticlesOfOneIssue) {
    Open();
    const Bytes before = ReadFileBytes(File());
    form->m_add->trigger();
    QTest::mouseClick(Editor().ESAbutton, Qt::LeftButton);
    for (const char* title : {"Aurora", "Basalt", "Comet"}) {
        TypeEntry({title, "Kim", "Park", "9", "2024", "87"});
        QTest::keyClick(Editor().T_year, Qt::Key_Return);  // Enter in an edit box saves
        EXPECT_EQ(Editor().T_Title->text(), "");
        EXPECT_EQ(Editor().T_page->text(), "");
        EXPECT_EQ(Editor().T_Author01->text(), "");
        EXPECT_EQ(Editor().T_year->text(), "2024");
        EXPECT_EQ(Editor().T_issue->text(), "87");
        EXPECT_TRUE(Editor().T_Title->hasFocus());
        EXPECT_TRUE(Editor().isVisible());
    }
    EXPECT_FALSE(Editor().ESAbutton->isChecked());
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Ice", "apple", "ICE", "Zebra", "Aurora",
                                                      "Basalt", "Comet"}));
    const Bytes after = ReadFileBytes(File());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(form->BookList->RowCount(), 5);  // the list waits for Exit

    QTest::mouseClick(Editor().QuitEdit, Qt::LeftButton);
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_EQ(form->BookList->RowCount(), 8);
    EXPECT_EQ(catalogue.SortKeys.Mode, ByAuthorName);
}

TEST_F(EditorTest, ChangingAPickedArticleInPlace) {
    Open();
    QTest::keyClick(form->BookList, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Picker().isVisible());
    EXPECT_TRUE(Picker().Compare->hasFocus());
    QTest::keyClicks(Picker().Compare, "zeb");
    EXPECT_EQ(Picker().SelectedIndex(), 3);
    DoubleClickItem(3);
    EXPECT_FALSE(Picker().isVisible());
    ASSERT_TRUE(Editor().isVisible());
    EXPECT_EQ(Editor().T_Title->text(), "Zebra");
    EXPECT_EQ(Editor().T_Author02->text(), "Moss");
    EXPECT_EQ(Editor().T_issue->text(), "8");
    EXPECT_EQ(catalogue.EditPosition, 3);

    const auto size = std::filesystem::file_size(File());
    Editor().T_Title->setText("Zebras");
    QTest::mouseClick(Editor().SaveNew, Qt::LeftButton);
    EXPECT_EQ(std::filesystem::file_size(File()), size);
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Ice", "apple", "ICE", "Zebras"}));
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_EQ(catalogue.SortKeys.Mode, ByAuthorName);
}

// The list is sorted anew while the pick list is open: the highlighted title, a click and a
// double-click still name the article the pick list shows.
TEST_F(EditorTest, APickAfterTheListIsSortedAnewNamesTheTitleShown) {
    Open();
    const std::vector<std::pair<const char*, std::function<void()>>> reorders = {
        {"F6", [this] { QTest::keyClick(form->BookList, Qt::Key_F6); }},
        {"F7", [this] { QTest::keyClick(form->BookList, Qt::Key_F7); }},
        {"F8", [this] { QTest::keyClick(form->BookList, Qt::Key_F8); }},
        {"heading",
         [this] {
             QTest::mousePress(form->BookList->viewport(), Qt::LeftButton, {}, QPoint(100, 5));
         }},
    };
    for (const auto& [name, reorder] : reorders) {
        form->m_change->trigger();
        Picker().Compare->clear();
        QTest::keyClicks(Picker().Compare, "apple");
        reorder();
        const int highlighted = Picker().SelectedIndex();
        ASSERT_GE(highlighted, 0) << name;
        EXPECT_EQ(Picker().listbox1->model()->index(highlighted, 0).data().toString(), "apple")
            << name;
        ClickItem(highlighted);
        EXPECT_EQ(Picker().Compare->text(), "apple") << name;
        DoubleClickItem(Picker().SelectedIndex());
        ASSERT_TRUE(Editor().isVisible()) << name;
        EXPECT_EQ(Editor().T_Title->text(), "apple") << name;
        EXPECT_EQ(catalogue.EditPosition, 1) << name;
        Editor().hide();
    }

    form->m_delt->trigger();
    QTest::keyClicks(Picker().Compare, "zeb");
    QTest::keyClick(form->BookList, Qt::Key_F6);
    dialogs.answers = {false};
    DoubleClickItem(Picker().SelectedIndex());
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "You are CERTAIN that you wish to DELETE\nthe article Zebra");
}

TEST_F(EditorTest, APickAfterAnUndoReloadedTheListNamesTheTitleShown) {
    Open();
    form->m_add->trigger();
    TypeEntry({"Aardvark", "Kim", "Park", "9", "2024", "87"});
    QTest::mouseClick(Editor().SaveNew, Qt::LeftButton);
    QTest::mouseClick(Editor().QuitEdit, Qt::LeftButton);
    form->m_change->trigger();
    QTest::keyClicks(Picker().Compare, "zebra");
    form->m_undo->trigger();  // the list is reloaded in author order, without Aardvark
    ASSERT_EQ(FileTitles().size(), 4U);
    DoubleClickItem(Picker().SelectedIndex());
    ASSERT_TRUE(Editor().isVisible());
    EXPECT_EQ(Editor().T_Title->text(), "Zebra");
    EXPECT_EQ(catalogue.EditPosition, 3);
}

TEST_F(EditorTest, FailedChangeWritesNothingButClosesAndReloads) {
    Open();
    form->m_change->trigger();
    DoubleClickItem(0);  // apple
    const Bytes before = ReadFileBytes(File());
    Editor().T_Title->clear();
    QTest::mouseClick(Editor().SaveNew, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "Article Title is missing");
    EXPECT_EQ(ReadFileBytes(File()), before);
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_EQ(catalogue.SortKeys.Mode, ByAuthorName);

    form->m_add->trigger();  // the failed change's texts are still there
    EXPECT_EQ(Editor().T_Author02->text(), "Zola");
}

TEST_F(EditorTest, CtrlAInAnEditorFilledForChangeMakesSaveAppend) {
    Open();
    form->m_change->trigger();
    DoubleClickItem(0);  // apple
    QTest::keyClick(Editor().T_Title, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(catalogue.EditMode, 0);
    Editor().T_Title->setText("apple pie");
    QTest::mouseClick(Editor().SaveNew, Qt::LeftButton);
    EXPECT_EQ(FileTitles(),
              (std::vector<std::string>{"Ice", "apple", "ICE", "Zebra", "apple pie"}));
    EXPECT_TRUE(Editor().isVisible());
}

TEST_F(EditorTest, DeletingOnlyAfterYes) {
    Open();
    form->m_delt->trigger();
    dialogs.answers = {false, true};
    DoubleClickItem(3);  // Zebra
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "confirm");
    EXPECT_EQ(dialogs.shown[0].text, "You are CERTAIN that you wish to DELETE\nthe article Zebra");
    EXPECT_FALSE(Picker().isVisible());
    EXPECT_EQ(FileTitles().size(), 4U);

    form->m_delt->trigger();
    DoubleClickItem(3);
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Ice", "apple", "ICE"}));
    EXPECT_EQ(form->BookList->RowCount(), 4);
    EXPECT_EQ(catalogue.SortKeys.Mode, ByAuthorName);
}

TEST_F(EditorTest, DeleteAfterAddsWithoutLeavingTheEditorKeepsTheAdds) {
    Open();
    form->m_add->trigger();
    for (const char* title : {"New one", "New two", "New three"}) {
        TypeEntry({title, "Kim", "Park", "9", "2024", "87"});
        QTest::mouseClick(Editor().SaveNew, Qt::LeftButton);
    }
    form->m_delt->trigger();
    dialogs.answers = {true};
    DoubleClickItem(0);  // apple
    EXPECT_EQ(FileTitles(),
              (std::vector<std::string>{"Ice", "ICE", "Zebra", "New one", "New two", "New three"}));
}

TEST_F(EditorTest, DoubleClickOnAnEmptyPickListDoesNothing) {
    WriteCatalogueFile(File(), {});
    Open();
    form->m_delt->trigger();
    QTest::mouseDClick(Picker().listbox1->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Picker().SelectedIndex(), -1);
    QTest::keyClicks(Picker().Compare, "m");
    EXPECT_EQ(Picker().SelectedIndex(), -1);
}

class PickListTest : public EditorTest {
  protected:
    void SetUp() override {
        WriteCatalogueFile(File(), {{"Moon", "", "", "1", "2000", "1"},
                                    {"Marsh Birds", "", "", "1", "2000", "1"},
                                    {"Mars", "", "", "1", "2000", "1"},
                                    {"Mars Express", "", "", "1", "2000", "1"}});
    }
    QString Selected() {
        const int index = Picker().SelectedIndex();
        return index < 0 ? QString()
                         : Picker().listbox1->model()->index(index, 0).data().toString();
    }
};

TEST_F(PickListTest, ClicksPutTheTitleIntoTheBoxAndJump) {
    Open();
    form->m_change->trigger();
    EXPECT_EQ(Selected(), "Mars");  // item 0 after opening
    Picker().Compare->setText("moon");
    EXPECT_EQ(Selected(), "Moon");
    ClickItem(0);  // Mars
    EXPECT_EQ(Picker().Compare->text(), "Mars");
    EXPECT_EQ(Selected(), "Marsh Birds");
    ClickItem(0);
    EXPECT_EQ(Picker().Compare->text(), "Mars");
    EXPECT_EQ(Selected(), "Mars");
    ClickItem(3);
    EXPECT_EQ(Picker().Compare->text(), "Moon");
    EXPECT_EQ(Selected(), "Moon");
    QTest::keyClick(Picker().listbox1, Qt::Key_Up);  // the keyboard selects too
    EXPECT_EQ(Picker().Compare->text(), "Marsh Birds");
}

TEST_F(PickListTest, ReopeningKeepsTheTextAndSelectsTheFirstTitle) {
    Open();
    form->m_change->trigger();
    QTest::keyClicks(Picker().Compare, "mars e");
    EXPECT_EQ(Selected(), "Mars Express");
    QTest::mouseClick(Picker().QuitPick, Qt::LeftButton);
    EXPECT_FALSE(Picker().isVisible());
    QTest::mousePress(form->BookList->viewport(), Qt::LeftButton, {},
                      QPoint(100, 5));  // descending
    form->m_delt->trigger();
    EXPECT_EQ(Picker().Compare->text(), "mars e");
    EXPECT_EQ(Selected(), "Moon");
    Picker().Compare->setText("mars");
    EXPECT_EQ(Selected(), "Mars");  // last of Moon, Marsh Birds, Mars Express, Mars
}

}  // namespace
}  // namespace kwo::test
