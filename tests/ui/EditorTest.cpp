#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "catalogue/editing/EditEntry.h"
#include "catalogue/file/LoadCatalogue.h"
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
    EditorPanel& editor() { return *form->Parts().editor; }
    PickList& Picker() { return *form->Parts().pickList; }
    std::filesystem::path File() const { return folder.path() / "catalog.kwc"; }

    void TypeEntry(const Article& a) {
        for (auto [box, text] : {std::pair{editor().titleEdit, a.title},
                                 {editor().forenameEdit, a.forename},
                                 {editor().surnameEdit, a.surname},
                                 {editor().pageEdit, a.page},
                                 {editor().yearEdit, a.year},
                                 {editor().issueEdit, a.issue}}) {
            box->setText(QString::fromLatin1(text.c_str()));
        }
    }
    std::vector<std::string> FileTitles() {
        Catalogue reread;
        reread.SetFile(CatalogueFile::InFolder(folder.str()));
        ScriptedPrompts quiet;
        LoadCatalogue(reread, quiet);
        std::vector<std::string> titles;
        for (std::int32_t n = 1; n <= reread.Articles().ArticleCount; ++n) {
            titles.emplace_back(reread.Articles().Titles(static_cast<std::size_t>(n)));
        }
        return titles;
    }
    void DoubleClickItem(int row) {
        const QRect item =
            Picker().titleList->visualRect(Picker().titleList->model()->index(row, 0));
        QTest::mouseClick(Picker().titleList->viewport(), Qt::LeftButton, {}, item.center());
        QTest::mouseDClick(Picker().titleList->viewport(), Qt::LeftButton, {}, item.center());
    }
    void ClickItem(int row) {
        const QRect item =
            Picker().titleList->visualRect(Picker().titleList->model()->index(row, 0));
        QTest::mouseClick(Picker().titleList->viewport(), Qt::LeftButton, {}, item.center());
    }
};

TEST_F(EditorTest, PanelsOpenAtTheirPlaces) {
    Open();
    form->Parts().addEntryAction->trigger();
    EXPECT_EQ(editor().geometry(), QRect(100, 120, 577, 299));
    EXPECT_TRUE(editor().titleEdit->hasFocus());
    EXPECT_EQ(editor().titleEdit->geometry(), QRect(8, 24, 521, 24));
    EXPECT_EQ(editor().yearEdit->parentWidget()->geometry(), QRect(10, 234, 175, 51));
    EXPECT_EQ(editor().saveButton->geometry(), QRect(196, 196, 85, 37));
    EXPECT_EQ(editor().issueEdit->palette().color(QPalette::Text), QColor(128, 0, 0));
    EXPECT_EQ(editor().forenameEdit->palette().color(QPalette::Text), QColor(0, 0, 128));
    EXPECT_TRUE(editor().surnameEdit->font().bold());
    form->Parts().deleteEntryAction->trigger();
    EXPECT_EQ(Picker().geometry(), QRect(261, 100, 287, 393));
    EXPECT_EQ(Picker().titleList->geometry(), QRect(10, 110, 261, 191));
    EXPECT_TRUE(editor().titleEdit->hasFocus());  // deleting leaves the focus where it was
    EXPECT_EQ(editor().Target().mode, EditMode::Delete);

    // Opened last, the search box still lies under the editor and the pick list.
    form->Parts().titleSearchAction->trigger();
    const QObjectList stack = editor().parentWidget()->children();
    EXPECT_LT(stack.indexOf(form->Parts().searchBox), stack.indexOf(&Picker()));
    EXPECT_LT(stack.indexOf(&Picker()), stack.indexOf(&editor()));
}

TEST_F(EditorTest, PresetsActWhenTheyBecomeChecked) {
    Open();
    form->Parts().addEntryAction->trigger();
    editor().titleEdit->setText("kept");
    QTest::mouseClick(editor().nasaPreset, Qt::LeftButton);
    EXPECT_EQ(editor().forenameEdit->text(), "NASA");
    EXPECT_EQ(editor().surnameEdit->text(), "Earth Observatory");
    editor().surnameEdit->setText("by hand");
    QTest::mouseClick(editor().nasaPreset, Qt::LeftButton);
    EXPECT_EQ(editor().surnameEdit->text(), "by hand");  // already checked: nothing
    struct Case {
        QRadioButton* button;
        const char* forename;
        const char* surname;
    };
    for (const Case& c : {Case{editor().esaPreset, "European", "Space Agency"},
                          {editor().modisPreset, "MODIS Web", "Image of the Day"},
                          {editor().copernicusPreset, "Copernicus", "Image of the Day"},
                          {editor().nasaPreset, "NASA", "Earth Observatory"},
                          {editor().clearPreset, "", ""}}) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(editor().forenameEdit->text(), c.forename);
        EXPECT_EQ(editor().surnameEdit->text(), c.surname);
    }
    EXPECT_EQ(editor().titleEdit->text(), "kept");
}

TEST_F(EditorTest, AddingThreeArticlesOfOneIssue) {
    Open();
    const Bytes before = ReadFileBytes(File());
    form->Parts().addEntryAction->trigger();
    QTest::mouseClick(editor().esaPreset, Qt::LeftButton);
    for (const char* title : {"Aurora", "Basalt", "Comet"}) {
        TypeEntry({title, "Kim", "Park", "9", "2024", "87"});
        QTest::keyClick(editor().yearEdit, Qt::Key_Return);  // Enter in an edit box saves
        EXPECT_EQ(editor().titleEdit->text(), "");
        EXPECT_EQ(editor().pageEdit->text(), "");
        EXPECT_EQ(editor().forenameEdit->text(), "");
        EXPECT_EQ(editor().yearEdit->text(), "2024");
        EXPECT_EQ(editor().issueEdit->text(), "87");
        EXPECT_TRUE(editor().titleEdit->hasFocus());
        EXPECT_TRUE(editor().isVisible());
    }
    EXPECT_FALSE(editor().esaPreset->isChecked());
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Ice", "apple", "ICE", "Zebra", "Aurora",
                                                      "Basalt", "Comet"}));
    const Bytes after = ReadFileBytes(File());
    ASSERT_GE(after.size(), before.size());
    EXPECT_EQ(Bytes(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size())),
              before);
    EXPECT_EQ(form->Parts().articleGrid->RowCount(), 5);  // the list waits for Exit

    QTest::mouseClick(editor().exitButton, Qt::LeftButton);
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(form->Parts().articleGrid->RowCount(), 8);
    EXPECT_EQ(catalogue.SortedBy(), SortMode::ByAuthorName);
}

TEST_F(EditorTest, ChangingAPickedArticleInPlace) {
    Open();
    QTest::keyClick(form->Parts().articleGrid, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Picker().isVisible());
    EXPECT_TRUE(Picker().prefixEdit->hasFocus());
    QTest::keyClicks(Picker().prefixEdit, "zeb");
    EXPECT_EQ(Picker().SelectedIndex(), 3);
    DoubleClickItem(3);
    EXPECT_FALSE(Picker().isVisible());
    ASSERT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().titleEdit->text(), "Zebra");
    EXPECT_EQ(editor().surnameEdit->text(), "Moss");
    EXPECT_EQ(editor().issueEdit->text(), "8");
    EXPECT_EQ(editor().Target().position, 3);

    const auto size = std::filesystem::file_size(File());
    editor().titleEdit->setText("Zebras");
    QTest::mouseClick(editor().saveButton, Qt::LeftButton);
    EXPECT_EQ(std::filesystem::file_size(File()), size);
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Ice", "apple", "ICE", "Zebras"}));
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(catalogue.SortedBy(), SortMode::ByAuthorName);
}

// The list is sorted anew while the pick list is open: the highlighted title, a click and a
// double-click still name the article the pick list shows.
TEST_F(EditorTest, APickAfterTheListIsSortedAnewNamesTheTitleShown) {
    Open();
    const std::vector<std::pair<const char*, std::function<void()>>> reorders = {
        {"F6", [this] { QTest::keyClick(form->Parts().articleGrid, Qt::Key_F6); }},
        {"F7", [this] { QTest::keyClick(form->Parts().articleGrid, Qt::Key_F7); }},
        {"F8", [this] { QTest::keyClick(form->Parts().articleGrid, Qt::Key_F8); }},
        {"heading",
         [this] {
             QTest::mousePress(form->Parts().articleGrid->viewport(), Qt::LeftButton, {},
                               QPoint(100, 5));
         }},
    };
    for (const auto& [name, reorder] : reorders) {
        form->Parts().changeEntryAction->trigger();
        Picker().prefixEdit->clear();
        QTest::keyClicks(Picker().prefixEdit, "apple");
        reorder();
        const int highlighted = Picker().SelectedIndex();
        ASSERT_GE(highlighted, 0) << name;
        EXPECT_EQ(Picker().titleList->model()->index(highlighted, 0).data().toString(), "apple")
            << name;
        ClickItem(highlighted);
        EXPECT_EQ(Picker().prefixEdit->text(), "apple") << name;
        DoubleClickItem(Picker().SelectedIndex());
        ASSERT_TRUE(editor().isVisible()) << name;
        EXPECT_EQ(editor().titleEdit->text(), "apple") << name;
        EXPECT_EQ(editor().Target().position, 1) << name;
        editor().hide();
    }

    form->Parts().deleteEntryAction->trigger();
    QTest::keyClicks(Picker().prefixEdit, "zeb");
    QTest::keyClick(form->Parts().articleGrid, Qt::Key_F6);
    dialogs.answers = {false};
    DoubleClickItem(Picker().SelectedIndex());
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "You are CERTAIN that you wish to DELETE\nthe article Zebra");
}

TEST_F(EditorTest, APickAfterAnUndoReloadedTheListNamesTheTitleShown) {
    Open();
    form->Parts().addEntryAction->trigger();
    TypeEntry({"Aardvark", "Kim", "Park", "9", "2024", "87"});
    QTest::mouseClick(editor().saveButton, Qt::LeftButton);
    QTest::mouseClick(editor().exitButton, Qt::LeftButton);
    form->Parts().changeEntryAction->trigger();
    QTest::keyClicks(Picker().prefixEdit, "zebra");
    form->Parts().undoAction->trigger();  // the list is reloaded in author order, without Aardvark
    ASSERT_EQ(FileTitles().size(), 4U);
    DoubleClickItem(Picker().SelectedIndex());
    ASSERT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().titleEdit->text(), "Zebra");
    EXPECT_EQ(editor().Target().position, 3);
}

TEST_F(EditorTest, FailedChangeWritesNothingButClosesAndReloads) {
    Open();
    form->Parts().changeEntryAction->trigger();
    DoubleClickItem(0);  // apple
    const Bytes before = ReadFileBytes(File());
    editor().titleEdit->clear();
    QTest::mouseClick(editor().saveButton, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "Article Title is missing");
    EXPECT_EQ(ReadFileBytes(File()), before);
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(catalogue.SortedBy(), SortMode::ByAuthorName);

    form->Parts().addEntryAction->trigger();  // the failed change's texts are still there
    EXPECT_EQ(editor().surnameEdit->text(), "Zola");
}

TEST_F(EditorTest, CtrlAInAnEditorFilledForChangeMakesSaveAppend) {
    Open();
    form->Parts().changeEntryAction->trigger();
    DoubleClickItem(0);  // apple
    QTest::keyClick(editor().titleEdit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor().Target().mode, EditMode::Add);
    editor().titleEdit->setText("apple pie");
    QTest::mouseClick(editor().saveButton, Qt::LeftButton);
    EXPECT_EQ(FileTitles(),
              (std::vector<std::string>{"Ice", "apple", "ICE", "Zebra", "apple pie"}));
    EXPECT_TRUE(editor().isVisible());
}

TEST_F(EditorTest, DeletingOnlyAfterYes) {
    Open();
    form->Parts().deleteEntryAction->trigger();
    dialogs.answers = {false, true};
    DoubleClickItem(3);  // Zebra
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "confirm");
    EXPECT_EQ(dialogs.shown[0].text, "You are CERTAIN that you wish to DELETE\nthe article Zebra");
    EXPECT_FALSE(Picker().isVisible());
    EXPECT_EQ(FileTitles().size(), 4U);

    form->Parts().deleteEntryAction->trigger();
    DoubleClickItem(3);
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Ice", "apple", "ICE"}));
    EXPECT_EQ(form->Parts().articleGrid->RowCount(), 4);
    EXPECT_EQ(catalogue.SortedBy(), SortMode::ByAuthorName);
}

TEST_F(EditorTest, DeleteAfterAddsWithoutLeavingTheEditorKeepsTheAdds) {
    Open();
    form->Parts().addEntryAction->trigger();
    for (const char* title : {"New one", "New two", "New three"}) {
        TypeEntry({title, "Kim", "Park", "9", "2024", "87"});
        QTest::mouseClick(editor().saveButton, Qt::LeftButton);
    }
    form->Parts().deleteEntryAction->trigger();
    dialogs.answers = {true};
    DoubleClickItem(0);  // apple
    EXPECT_EQ(FileTitles(),
              (std::vector<std::string>{"Ice", "ICE", "Zebra", "New one", "New two", "New three"}));
}

TEST_F(EditorTest, DoubleClickOnAnEmptyPickListDoesNothing) {
    WriteCatalogueFile(File(), {});
    Open();
    form->Parts().deleteEntryAction->trigger();
    QTest::mouseDClick(Picker().titleList->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Picker().SelectedIndex(), -1);
    QTest::keyClicks(Picker().prefixEdit, "m");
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
                         : Picker().titleList->model()->index(index, 0).data().toString();
    }
};

TEST_F(PickListTest, ClicksPutTheTitleIntoTheBoxAndJump) {
    Open();
    form->Parts().changeEntryAction->trigger();
    EXPECT_EQ(Selected(), "Mars");  // item 0 after opening
    Picker().prefixEdit->setText("moon");
    EXPECT_EQ(Selected(), "Moon");
    ClickItem(0);  // Mars
    EXPECT_EQ(Picker().prefixEdit->text(), "Mars");
    EXPECT_EQ(Selected(), "Marsh Birds");
    ClickItem(0);
    EXPECT_EQ(Picker().prefixEdit->text(), "Mars");
    EXPECT_EQ(Selected(), "Mars");
    ClickItem(3);
    EXPECT_EQ(Picker().prefixEdit->text(), "Moon");
    EXPECT_EQ(Selected(), "Moon");
    QTest::keyClick(Picker().titleList, Qt::Key_Up);  // the keyboard selects too
    EXPECT_EQ(Picker().prefixEdit->text(), "Marsh Birds");
}

TEST_F(PickListTest, ReopeningKeepsTheTextAndSelectsTheFirstTitle) {
    Open();
    form->Parts().changeEntryAction->trigger();
    QTest::keyClicks(Picker().prefixEdit, "mars e");
    EXPECT_EQ(Selected(), "Mars Express");
    QTest::mouseClick(Picker().quitButton, Qt::LeftButton);
    EXPECT_FALSE(Picker().isVisible());
    QTest::mousePress(form->Parts().articleGrid->viewport(), Qt::LeftButton, {},
                      QPoint(100, 5));  // descending
    form->Parts().deleteEntryAction->trigger();
    EXPECT_EQ(Picker().prefixEdit->text(), "mars e");
    EXPECT_EQ(Selected(), "Moon");
    Picker().prefixEdit->setText("mars");
    EXPECT_EQ(Selected(), "Mars");  // last of Moon, Marsh Birds, Mars Express, Mars
}

}  // namespace
}  // namespace kwo::test
