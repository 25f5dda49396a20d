/*
 * Drives the entry editor and the pick list through their real widgets and checks the result in
 * the window and in the catalogue file. Adding goes straight to the editor; changing goes through
 * the pick list, where a double-click fills the editor; deleting goes from the pick list to a
 * question. Saved adds reach the file at once but the list only on Exit, while a change or a
 * delete reloads the list straight away in author order. Rows of the list and positions in the
 * file therefore differ, and many tests check that a pick still finds the right article.
 */
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "catalogue/editing/EditEntry.h"
#include "catalogue/file/LoadCatalogue.h"
#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/EditorPanel.h"
#include "ui/PickList.h"
#include "ui/SearchBox.h"

namespace kwo::test {
namespace {

using Rows = std::vector<std::int32_t>;
using Bytes = std::vector<unsigned char>;

// Gives the tests short ways to reach the two panels, fill the editor and read the file back. The
// tests call Open() themselves, so that one can write another catalogue first.
class EditorTest : public MainWindowTest {
  protected:
    // Looked up on every call and valid only after Open(); PanelOf throws if the window has no
    // such panel.
    EditorPanel& editor() { return *PanelOf<EditorPanel>(form.get()); }
    PickList& Picker() { return *PanelOf<PickList>(form.get()); }
    std::filesystem::path File() const { return folder.path() / "catalog.kwc"; }

    // Replaces the text of all six boxes, whatever a preset or an earlier article left there. The
    // first pair names its type so that the braces after it can be read as the same pair.
    void TypeEntry(const Article& a) {
        for (auto [box, text] : {std::pair{Control<QLineEdit>(editor(), "titleEdit"), a.title},
                                 {Control<QLineEdit>(editor(), "forenameEdit"), a.forename},
                                 {Control<QLineEdit>(editor(), "surnameEdit"), a.surname},
                                 {Control<QLineEdit>(editor(), "pageEdit"), a.page},
                                 {Control<QLineEdit>(editor(), "yearEdit"), a.year},
                                 {Control<QLineEdit>(editor(), "issueEdit"), a.issue}}) {
            box->setText(QString::fromLatin1(text.c_str()));
        }
    }
    // Loads the file into a catalogue of its own, so the titles come from the disk in file order
    // and not from what the window holds in memory. The separate prompts keep the load out of the
    // fixture's dialogs, whose count the tests check. Articles are numbered from 1 here.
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
    // Sends a single click before the double-click, as a user's mouse does, so the pick list has
    // already put the title into its box and moved its selection when the double-click arrives.
    // Both go to the point worked out beforehand. visualRect is in the viewport's coordinates, so
    // the events go to the viewport.
    void DoubleClickItem(int row) {
        const QRect item =
            Control<QListView>(Picker(), "titleList")
                ->visualRect(Control<QListView>(Picker(), "titleList")->model()->index(row, 0));
        QTest::mouseClick(Control<QListView>(Picker(), "titleList")->viewport(), Qt::LeftButton, {},
                          item.center());
        QTest::mouseDClick(Control<QListView>(Picker(), "titleList")->viewport(), Qt::LeftButton,
                           {}, item.center());
    }
    void ClickItem(int row) {
        const QRect item =
            Control<QListView>(Picker(), "titleList")
                ->visualRect(Control<QListView>(Picker(), "titleList")->model()->index(row, 0));
        QTest::mouseClick(Control<QListView>(Picker(), "titleList")->viewport(), Qt::LeftButton, {},
                          item.center());
    }
};

TEST_F(EditorTest, PanelsOpenAtTheirPlaces) {
    Open();
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    EXPECT_EQ(editor().geometry(), QRect(100, 120, 577, 299));
    EXPECT_TRUE(Control<QLineEdit>(editor(), "titleEdit")->hasFocus());
    EXPECT_EQ(Control<QLineEdit>(editor(), "titleEdit")->geometry(), QRect(8, 24, 521, 24));
    // The year box sits inside a frame, and it is the frame's place in the panel that is checked.
    EXPECT_EQ(Control<QLineEdit>(editor(), "yearEdit")->parentWidget()->geometry(),
              QRect(10, 234, 175, 51));
    EXPECT_EQ(Control<QPushButton>(editor(), "saveButton")->geometry(), QRect(196, 196, 85, 37));
    EXPECT_EQ(Control<QLineEdit>(editor(), "issueEdit")->palette().color(QPalette::Text),
              QColor(128, 0, 0));
    EXPECT_EQ(Control<QLineEdit>(editor(), "forenameEdit")->palette().color(QPalette::Text),
              QColor(0, 0, 128));
    EXPECT_TRUE(Control<QLineEdit>(editor(), "surnameEdit")->font().bold());
    Control<QAction>(form.get(), "deleteEntryAction")->trigger();
    EXPECT_EQ(Picker().geometry(), QRect(261, 100, 287, 393));
    EXPECT_EQ(Control<QListView>(Picker(), "titleList")->geometry(), QRect(10, 110, 261, 191));
    EXPECT_TRUE(Control<QLineEdit>(editor(), "titleEdit")
                    ->hasFocus());  // deleting leaves the focus where it was
    // Opening the pick list for a delete already sets the editor's target mode, though no article
    // is picked yet.
    EXPECT_EQ(editor().Target().mode, EditMode::Delete);

    // Opened last, the search box still lies under the editor and the pick list.
    Control<QAction>(form.get(), "titleSearchAction")->trigger();
    // Qt keeps sibling widgets in stacking order, the lowest first, so a smaller index means lying
    // further below.
    const QObjectList stack = editor().parentWidget()->children();
    EXPECT_LT(stack.indexOf(PanelOf<SearchBox>(form.get())), stack.indexOf(&Picker()));
    EXPECT_LT(stack.indexOf(&Picker()), stack.indexOf(&editor()));
}

TEST_F(EditorTest, PresetsActWhenTheyBecomeChecked) {
    Open();
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    Control<QLineEdit>(editor(), "titleEdit")->setText("kept");
    QTest::mouseClick(Control<QRadioButton>(editor(), "nasaPreset"), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(editor(), "forenameEdit")->text(), "NASA");
    EXPECT_EQ(Control<QLineEdit>(editor(), "surnameEdit")->text(), "Earth Observatory");
    Control<QLineEdit>(editor(), "surnameEdit")->setText("by hand");
    // The button is checked already, so this click does not change its state and must not
    // overwrite a name typed since.
    QTest::mouseClick(Control<QRadioButton>(editor(), "nasaPreset"), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(editor(), "surnameEdit")->text(),
              "by hand");  // already checked: nothing
    struct Case {
        QRadioButton* button;
        const char* forename;
        const char* surname;
    };
    // The order matters: NASA is still checked from above, so the round starts with another
    // button, and by the time NASA is clicked again it has been unchecked and acts anew. The last
    // preset empties both names.
    for (const Case& c :
         {Case{Control<QRadioButton>(editor(), "esaPreset"), "European", "Space Agency"},
          {Control<QRadioButton>(editor(), "modisPreset"), "MODIS Web", "Image of the Day"},
          {Control<QRadioButton>(editor(), "copernicusPreset"), "Copernicus", "Image of the Day"},
          {Control<QRadioButton>(editor(), "nasaPreset"), "NASA", "Earth Observatory"},
          {Control<QRadioButton>(editor(), "clearPreset"), "", ""}}) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(Control<QLineEdit>(editor(), "forenameEdit")->text(), c.forename);
        EXPECT_EQ(Control<QLineEdit>(editor(), "surnameEdit")->text(), c.surname);
    }
    EXPECT_EQ(Control<QLineEdit>(editor(), "titleEdit")->text(), "kept");
}

TEST_F(EditorTest, AddingThreeArticlesOfOneIssue) {
    Open();
    const Bytes before = ReadFileBytes(File());
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    QTest::mouseClick(Control<QRadioButton>(editor(), "esaPreset"), Qt::LeftButton);
    for (const char* title : {"Aurora", "Basalt", "Comet"}) {
        // Overwrites the names the ESA preset filled in, so the articles are saved under Kim Park.
        TypeEntry({title, "Kim", "Park", "9", "2024", "87"});
        QTest::keyClick(Control<QLineEdit>(editor(), "yearEdit"),
                        Qt::Key_Return);  // Enter in an edit box saves
        EXPECT_EQ(Control<QLineEdit>(editor(), "titleEdit")->text(), "");
        EXPECT_EQ(Control<QLineEdit>(editor(), "pageEdit")->text(), "");
        EXPECT_EQ(Control<QLineEdit>(editor(), "forenameEdit")->text(), "");
        // Year and issue stay for the next article of the same issue, while title, page and
        // forename are emptied and the focus returns to the title, ready to type on.
        EXPECT_EQ(Control<QLineEdit>(editor(), "yearEdit")->text(), "2024");
        EXPECT_EQ(Control<QLineEdit>(editor(), "issueEdit")->text(), "87");
        EXPECT_TRUE(Control<QLineEdit>(editor(), "titleEdit")->hasFocus());
        EXPECT_TRUE(editor().isVisible());
    }
    EXPECT_FALSE(Control<QRadioButton>(editor(), "esaPreset")->isChecked());
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Ice", "apple", "ICE", "Zebra", "Aurora",
                                                      "Basalt", "Comet"}));
    const Bytes after = ReadFileBytes(File());
    ASSERT_GE(after.size(), before.size());
    // The old file must be an unchanged beginning of the new one: adding appends and rewrites
    // nothing before it. The size check above keeps the iterator within the new bytes.
    EXPECT_EQ(Bytes(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size())),
              before);
    EXPECT_EQ(PanelOf<ArticleGrid>(form.get())->RowCount(), 5);  // the list waits for Exit

    QTest::mouseClick(Control<QPushButton>(editor(), "exitButton"), Qt::LeftButton);
    EXPECT_FALSE(editor().isVisible());
    // The heading and seven articles. Before Exit it was the heading and the four articles loaded
    // at the start.
    EXPECT_EQ(PanelOf<ArticleGrid>(form.get())->RowCount(), 8);
    EXPECT_EQ(form->Order().SortedBy(), SortMode::ByAuthorName);
}

TEST_F(EditorTest, ChangingAPickedArticleInPlace) {
    Open();
    // Ctrl+C in the list opens the pick list for a change, as the menu action does.
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Picker().isVisible());
    EXPECT_TRUE(Control<QLineEdit>(Picker(), "prefixEdit")->hasFocus());
    QTest::keyClicks(Control<QLineEdit>(Picker(), "prefixEdit"), "zeb");
    EXPECT_EQ(Picker().SelectedIndex(), 3);
    DoubleClickItem(3);
    EXPECT_FALSE(Picker().isVisible());
    ASSERT_TRUE(editor().isVisible());
    EXPECT_EQ(Control<QLineEdit>(editor(), "titleEdit")->text(), "Zebra");
    EXPECT_EQ(Control<QLineEdit>(editor(), "surnameEdit")->text(), "Moss");
    EXPECT_EQ(Control<QLineEdit>(editor(), "issueEdit")->text(), "8");
    // Positions count from 0 in file order: Ice, apple, ICE, Zebra. That Zebra is also item 3 of
    // the pick list is a coincidence of this catalogue.
    EXPECT_EQ(editor().Target().position, 3);

    const auto size = std::filesystem::file_size(File());
    Control<QLineEdit>(editor(), "titleEdit")->setText("Zebras");
    QTest::mouseClick(Control<QPushButton>(editor(), "saveButton"), Qt::LeftButton);
    // The longer title fits into the same record, so the file keeps its size and the other
    // articles keep their positions.
    EXPECT_EQ(std::filesystem::file_size(File()), size);
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Ice", "apple", "ICE", "Zebras"}));
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(form->Order().SortedBy(), SortMode::ByAuthorName);
}

// The list is sorted anew while the pick list is open: the highlighted title, a click and a
// double-click still name the article the pick list shows.
TEST_F(EditorTest, APickAfterTheListIsSortedAnewNamesTheTitleShown) {
    Open();
    // Each way of sorting anew is paired with a name that shows up in a failure message, since all
    // four run through the same loop.
    const std::vector<std::pair<const char*, std::function<void()>>> reorders = {
        {"F6", [this] { QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F6); }},
        {"F7", [this] { QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F7); }},
        {"F8", [this] { QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F8); }},
        {"heading",
         [this] {
             // A press without a release is enough to sort by a heading. The point lies in the
             // heading row, 17 pixels high, and in the title column.
             QTest::mousePress(PanelOf<ArticleGrid>(form.get())->viewport(), Qt::LeftButton, {},
                               QPoint(100, 5));
         }},
    };
    for (const auto& [name, reorder] : reorders) {
        Control<QAction>(form.get(), "changeEntryAction")->trigger();
        // The box keeps its text from one opening to the next, so it is emptied to start every
        // round alike.
        Control<QLineEdit>(Picker(), "prefixEdit")->clear();
        QTest::keyClicks(Control<QLineEdit>(Picker(), "prefixEdit"), "apple");
        reorder();
        // Asked for after the sorting, as apple may now stand at another index than when it was
        // typed.
        const int highlighted = Picker().SelectedIndex();
        ASSERT_GE(highlighted, 0) << name;
        EXPECT_EQ(Control<QListView>(Picker(), "titleList")
                      ->model()
                      ->index(highlighted, 0)
                      .data()
                      .toString(),
                  "apple")
            << name;
        ClickItem(highlighted);
        EXPECT_EQ(Control<QLineEdit>(Picker(), "prefixEdit")->text(), "apple") << name;
        DoubleClickItem(Picker().SelectedIndex());
        ASSERT_TRUE(editor().isVisible()) << name;
        EXPECT_EQ(Control<QLineEdit>(editor(), "titleEdit")->text(), "apple") << name;
        // However the list is sorted, apple is the second article of the file, which is position
        // 1. An index of the pick list used as a position would change another article.
        EXPECT_EQ(editor().Target().position, 1) << name;
        // Hidden so that the visibility check of the next round tells whether that round's
        // double-click opened it.
        editor().hide();
    }

    Control<QAction>(form.get(), "deleteEntryAction")->trigger();
    QTest::keyClicks(Control<QLineEdit>(Picker(), "prefixEdit"), "zeb");
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F6);
    // Answers no: the question's text is enough to show which article would go, and the catalogue
    // stays whole.
    dialogs.answers = {false};
    DoubleClickItem(Picker().SelectedIndex());
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "You are CERTAIN that you wish to DELETE\nthe article Zebra");
}

TEST_F(EditorTest, APickAfterAnUndoReloadedTheListNamesTheTitleShown) {
    Open();
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    TypeEntry({"Aardvark", "Kim", "Park", "9", "2024", "87"});
    QTest::mouseClick(Control<QPushButton>(editor(), "saveButton"), Qt::LeftButton);
    // Exit brings Aardvark into the list. Without it the undo below would take away an article the
    // list never showed, and nothing would shift.
    QTest::mouseClick(Control<QPushButton>(editor(), "exitButton"), Qt::LeftButton);
    Control<QAction>(form.get(), "changeEntryAction")->trigger();
    QTest::keyClicks(Control<QLineEdit>(Picker(), "prefixEdit"), "zebra");
    Control<QAction>(form.get(), "undoAction")
        ->trigger();  // the list is reloaded in author order, without Aardvark
    ASSERT_EQ(FileTitles().size(), 4U);
    // The pick list was opened on five articles and now stands for four, so an index or position
    // remembered from before could name a different title or none.
    DoubleClickItem(Picker().SelectedIndex());
    ASSERT_TRUE(editor().isVisible());
    EXPECT_EQ(Control<QLineEdit>(editor(), "titleEdit")->text(), "Zebra");
    EXPECT_EQ(editor().Target().position, 3);
}

TEST_F(EditorTest, FailedChangeWritesNothingButClosesAndReloads) {
    Open();
    Control<QAction>(form.get(), "changeEntryAction")->trigger();
    // Item 0 of the pick list is apple, though the file begins with Ice.
    DoubleClickItem(0);  // apple
    const Bytes before = ReadFileBytes(File());
    Control<QLineEdit>(editor(), "titleEdit")->clear();
    QTest::mouseClick(Control<QPushButton>(editor(), "saveButton"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "Article Title is missing");
    EXPECT_EQ(ReadFileBytes(File()), before);
    // A refused change ends like a saved one: the editor closes and the list is reloaded in author
    // order. Only the file is left alone.
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(form->Order().SortedBy(), SortMode::ByAuthorName);

    Control<QAction>(form.get(), "addEntryAction")
        ->trigger();  // the failed change's texts are still there
    // Zola is the author of apple, left in the box from the failed change; opening the editor to
    // add does not empty it.
    EXPECT_EQ(Control<QLineEdit>(editor(), "surnameEdit")->text(), "Zola");
}

TEST_F(EditorTest, CtrlAInAnEditorFilledForChangeMakesSaveAppend) {
    Open();
    Control<QAction>(form.get(), "changeEntryAction")->trigger();
    DoubleClickItem(0);  // apple
    // The shortcut reaches the window's add action even with the focus in a text box, where Ctrl+A
    // would usually select the text. The filled-in texts stay, but the target is no longer the
    // picked article.
    QTest::keyClick(Control<QLineEdit>(editor(), "titleEdit"), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor().Target().mode, EditMode::Add);
    Control<QLineEdit>(editor(), "titleEdit")->setText("apple pie");
    QTest::mouseClick(Control<QPushButton>(editor(), "saveButton"), Qt::LeftButton);
    // The picked apple is untouched and the new title comes at the end of the file. The editor
    // stays open, as it does after any add.
    EXPECT_EQ(FileTitles(),
              (std::vector<std::string>{"Ice", "apple", "ICE", "Zebra", "apple pie"}));
    EXPECT_TRUE(editor().isVisible());
}

TEST_F(EditorTest, DeletingOnlyAfterYes) {
    Open();
    Control<QAction>(form.get(), "deleteEntryAction")->trigger();
    // The answers are used up in order, one for each question: no to the first double-click, yes
    // to the second.
    dialogs.answers = {false, true};
    DoubleClickItem(3);  // Zebra
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "confirm");
    EXPECT_EQ(dialogs.shown[0].text, "You are CERTAIN that you wish to DELETE\nthe article Zebra");
    // Saying no still closes the pick list, so the action has to be triggered again for the second
    // try.
    EXPECT_FALSE(Picker().isVisible());
    EXPECT_EQ(FileTitles().size(), 4U);

    Control<QAction>(form.get(), "deleteEntryAction")->trigger();
    DoubleClickItem(3);
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Ice", "apple", "ICE"}));
    // The heading and the three articles left.
    EXPECT_EQ(PanelOf<ArticleGrid>(form.get())->RowCount(), 4);
    EXPECT_EQ(form->Order().SortedBy(), SortMode::ByAuthorName);
}

TEST_F(EditorTest, DeleteAfterAddsWithoutLeavingTheEditorKeepsTheAdds) {
    Open();
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    // Exit is never pressed, so the three adds are in the file but have not been brought into the
    // list by it. A delete that wrote back only the articles the list knew would lose them.
    for (const char* title : {"New one", "New two", "New three"}) {
        TypeEntry({title, "Kim", "Park", "9", "2024", "87"});
        QTest::mouseClick(Control<QPushButton>(editor(), "saveButton"), Qt::LeftButton);
    }
    Control<QAction>(form.get(), "deleteEntryAction")->trigger();
    dialogs.answers = {true};
    DoubleClickItem(0);  // apple
    EXPECT_EQ(FileTitles(),
              (std::vector<std::string>{"Ice", "ICE", "Zebra", "New one", "New two", "New three"}));
}

TEST_F(EditorTest, DoubleClickOnAnEmptyPickListDoesNothing) {
    // Written before Open(), so the window starts with no articles at all.
    WriteCatalogueFile(File(), {});
    Open();
    Control<QAction>(form.get(), "deleteEntryAction")->trigger();
    // Sent to a bare point, since DoubleClickItem needs an item to aim at. No question may appear,
    // as there is nothing to delete.
    QTest::mouseDClick(Control<QListView>(Picker(), "titleList")->viewport(), Qt::LeftButton, {},
                       QPoint(20, 8));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Picker().SelectedIndex(), -1);
    QTest::keyClicks(Control<QLineEdit>(Picker(), "prefixEdit"), "m");
    // -1 means that nothing is selected, and typing into the box leaves it so when there is no
    // title to jump to.
    EXPECT_EQ(Picker().SelectedIndex(), -1);
}

// Uses titles that begin alike, to show where the pick list jumps when several match. In title
// order they are Mars, Mars Express, Marsh Birds, Moon, which differs from the order in the file.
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
        // With nothing selected the result is an empty string, which equals none of the titles, so
        // a comparison fails instead of reading an invalid index.
        return index < 0 ? QString()
                         : Control<QListView>(Picker(), "titleList")
                               ->model()
                               ->index(index, 0)
                               .data()
                               .toString();
    }
};

TEST_F(PickListTest, ClicksPutTheTitleIntoTheBoxAndJump) {
    Open();
    Control<QAction>(form.get(), "changeEntryAction")->trigger();
    EXPECT_EQ(Selected(), "Mars");  // item 0 after opening
    Control<QLineEdit>(Picker(), "prefixEdit")->setText("moon");
    EXPECT_EQ(Selected(), "Moon");
    ClickItem(0);  // Mars
    EXPECT_EQ(Control<QLineEdit>(Picker(), "prefixEdit")->text(), "Mars");
    // The click changes the box from "moon" to "Mars", and a changed text jumps to the last title
    // that begins with it. Mars, Mars Express and Marsh Birds all do, so the selection moves on
    // from the clicked item 0 to item 2.
    EXPECT_EQ(Selected(), "Marsh Birds");
    // The same click again leaves the text as it is, so there is no jump and the clicked title
    // stays selected.
    ClickItem(0);
    EXPECT_EQ(Control<QLineEdit>(Picker(), "prefixEdit")->text(), "Mars");
    EXPECT_EQ(Selected(), "Mars");
    ClickItem(3);
    EXPECT_EQ(Control<QLineEdit>(Picker(), "prefixEdit")->text(), "Moon");
    EXPECT_EQ(Selected(), "Moon");
    QTest::keyClick(Control<QListView>(Picker(), "titleList"),
                    Qt::Key_Up);  // the keyboard selects too
    // Up from Moon, item 3, lands on item 2. Its title goes into the box, and as no other title
    // begins with it, the selection stays there.
    EXPECT_EQ(Control<QLineEdit>(Picker(), "prefixEdit")->text(), "Marsh Birds");
}

TEST_F(PickListTest, ReopeningKeepsTheTextAndSelectsTheFirstTitle) {
    Open();
    Control<QAction>(form.get(), "changeEntryAction")->trigger();
    QTest::keyClicks(Control<QLineEdit>(Picker(), "prefixEdit"), "mars e");
    EXPECT_EQ(Selected(), "Mars Express");
    QTest::mouseClick(Control<QPushButton>(Picker(), "quitButton"), Qt::LeftButton);
    EXPECT_FALSE(Picker().isVisible());
    QTest::mousePress(PanelOf<ArticleGrid>(form.get())->viewport(), Qt::LeftButton, {},
                      QPoint(100, 5));  // descending
    Control<QAction>(form.get(), "deleteEntryAction")->trigger();
    EXPECT_EQ(Control<QLineEdit>(Picker(), "prefixEdit")->text(), "mars e");
    // Reopening does not search for the kept text, which would find Mars Express; it selects item
    // 0, and that is Moon now that the titles run downwards.
    EXPECT_EQ(Selected(), "Moon");
    Control<QLineEdit>(Picker(), "prefixEdit")->setText("mars");
    EXPECT_EQ(Selected(), "Mars");  // last of Moon, Marsh Birds, Mars Express, Mars
}

}  // namespace
}  // namespace kwo::test
