/*
 * Checks the main window from start-up to exit: its placement, menus and shortcuts, sorting by key
 * and by heading, and its messages when the catalogue file cannot be loaded or is absent. Apart
 * from the placement arithmetic, the tests open the fixture's window, send it keys, mouse presses
 * or events, and compare the sort order, the listed record numbers and the recorded dialogs with
 * what is expected. Sort mode and direction persist from one press to the next, so the order of
 * the steps within a test matters.
 */
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/AboutBox.h"
#include "ui/EditorPanel.h"
#include "ui/PickList.h"
#include "ui/ScreenPlacement.h"

namespace kwo::test {
namespace {

using Rows = std::vector<std::int32_t>;

TEST(ScreenPlacement, CentresByTruncatingHalves) {
    EXPECT_EQ(CentredPosition({1024, 768}, {820, 740}), QPoint(102, 14));
    EXPECT_EQ(CentredPosition({800, 600}, {820, 740}), QPoint(-10, -70));
    // The difference is halved and cut towards zero: (799 - 820) / 2 is -21 / 2, giving -10 where
    // rounding down would give -11. Halving each size first would also differ: for the About box
    // below, 512 - 149 is 363, while (1024 - 299) / 2 is 362.
    EXPECT_EQ(CentredPosition({799, 600}, {820, 740}).x(), -10);
    EXPECT_EQ(CentredPosition({1024, 768}, {299, 240}), QPoint(362, 264));  // the About box
    // The outer rectangle's corner is added to the centred offset: 102 + (820 - 640) / 2 is 192,
    // and 14 + (740 - 560) / 2 is 104.
    EXPECT_EQ(CentredOver({102, 14, 820, 740}, {640, 560}), QPoint(192, 104));
}

TEST_F(MainWindowTest, StartsWithTheCatalogueInTitleOrder) {
    Open();
    EXPECT_EQ(form->windowTitle(), "KWO Quarterly Article Index - version 2.38");
    EXPECT_EQ(form->frameGeometry().size(), QSize(820, 740));
    EXPECT_EQ(form->WorkingFolder(), folder.str());
    EXPECT_EQ(catalogue.File().Path(), folder.str() + "/catalog.kwc");
    // Record numbers in listed order: apple, ICE, Ice, Zebra. In plain byte order apple would come
    // last, after the capitals, so this also shows that titles sort without regard to case.
    EXPECT_EQ(Shown(), (Rows{2, 3, 1, 4}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindowTest, MenuBarCaptionsAndShortcuts) {
    Open();
    // One row of the expected menu: the action found by its object name, its exact caption with
    // the & that marks the mnemonic, and its key. An empty QKeySequence stands for an action
    // without a shortcut.
    struct Item {
        QAction* action;
        const char* caption;
        QKeySequence key;
    };
    const Item items[] = {
        {Control<QAction>(form.get(), "exitAction"), "E&xit Program",
         QKeySequence(Qt::CTRL | Qt::Key_X)},
        {Control<QAction>(form.get(), "sortByTitleAction"), "Article &Title",
         QKeySequence(Qt::Key_F5)},
        {Control<QAction>(form.get(), "sortBySurnameAction"), "Author (by surname)",
         QKeySequence(Qt::Key_F6)},
        {Control<QAction>(form.get(), "sortByForenameAction"), "&Author (by forename)",
         QKeySequence(Qt::Key_F7)},
        {Control<QAction>(form.get(), "sortByIssueAction"), "Quarterly", QKeySequence(Qt::Key_F8)},
        {Control<QAction>(form.get(), "titleSearchAction"), "&Title", QKeySequence(Qt::Key_F9)},
        {Control<QAction>(form.get(), "authorSearchAction"), "&Author", QKeySequence(Qt::Key_F10)},
        {Control<QAction>(form.get(), "yearSearchAction"), "&Year", QKeySequence()},
        {Control<QAction>(form.get(), "issueSearchAction"), "&Issue No", QKeySequence()},
        {Control<QAction>(form.get(), "findEverywhereAction"), "&Everywhere...",
         QKeySequence(Qt::CTRL | Qt::Key_F)},
        {Control<QAction>(form.get(), "addEntryAction"), "&Add a New Entry",
         QKeySequence(Qt::CTRL | Qt::Key_A)},
        {Control<QAction>(form.get(), "changeEntryAction"), "&Change an Entry",
         QKeySequence(Qt::CTRL | Qt::Key_C)},
        {Control<QAction>(form.get(), "deleteEntryAction"), "&Delete an Entry",
         QKeySequence(Qt::CTRL | Qt::Key_D)},
        {Control<QAction>(form.get(), "exportMenuItem"), "", QKeySequence()},
        {Control<QAction>(form.get(), "helpContentsAction"), "&Contents", QKeySequence(Qt::Key_F1)},
        {Control<QAction>(form.get(), "shortcutsAction"), "&Shortcuts", QKeySequence()},
        {Control<QAction>(form.get(), "aboutAction"), "&About", QKeySequence()},
        {Control<QAction>(form.get(), "backupAction"), "Backup data", QKeySequence()},
    };
    for (const Item& item : items) {
        EXPECT_EQ(item.action->text(), QString::fromLatin1(item.caption));
        EXPECT_EQ(item.action->shortcut(), item.key) << item.caption;
    }
    EXPECT_TRUE(Control<QAction>(form.get(), "helpSeparator")->isSeparator());

    QStringList bar;
    for (QAction* entry : Control<QMenuBar>(form.get(), "mainMenu")->actions()) {
        bar << entry->text();
    }
    // The trailing spaces belong to the captions and are compared too. The last entry has no text
    // and, as the next check shows, no menu either.
    EXPECT_EQ(bar, (QStringList{"File      ", "&Sort      ", "&Keyword Search      ",
                                "&Edit Database      ", "Print to File      ", "&Help", ""}));
    EXPECT_EQ(Control<QAction>(form.get(), "blankBarEntry")->menu(), nullptr);
}

TEST_F(MainWindowTest, SortKeysListInEachOrderInTheLastHeadingDirection) {
    Open();
    struct Press {
        Qt::Key key;
        SortMode mode;
    };
    // F5 comes last because the window starts in title order: pressed first, it would pass even if
    // it did nothing. Only the first element has to name Press, as the type of the list is deduced
    // from it.
    for (const Press& press : {Press{Qt::Key_F6, SortMode::BySurname},
                               {Qt::Key_F7, SortMode::ByAuthorName},
                               {Qt::Key_F8, SortMode::ByIssueAndPage},
                               {Qt::Key_F5, SortMode::ByTitle}}) {
        QTest::keyClick(PanelOf<ArticleGrid>(form.get()), press.key);
        EXPECT_EQ(form->Order().SortedBy(), press.mode);
        EXPECT_EQ(form->Order().SortedDescending(), 0);
    }
    // The list is already in title order after F5, so a press on the title heading turns the
    // direction round instead of choosing a new column.
    QTest::mousePress(PanelOf<ArticleGrid>(form.get())->viewport(), Qt::LeftButton, {},
                      QPoint(100, 5));
    EXPECT_EQ(Shown(), (Rows{4, 3, 1, 2}));  // title, descending
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F6);
    EXPECT_EQ(form->Order().SortedBy(), SortMode::BySurname);
    // F6 changes the column and keeps the descending direction set by the heading. Ascending by
    // surname would be 1, 3, 4, 2.
    EXPECT_EQ(Shown(), (Rows{2, 4, 3, 1}));  // Zola, Moss, ESA, Adams
}

TEST_F(MainWindowTest, HeadingPressesWithAnyButton) {
    Open();
    struct Press {
        Qt::MouseButton button;
        QPoint at;
        SortMode mode;
        int descending;
    };
    // The presses build on each other, so a row's expected state depends on the rows before it.
    // The first reverses the starting title order. The second, at y 16, changes nothing, while the
    // third, at y 15, still sorts, and starts its new column ascending. The press at x 763 leaves
    // everything as it was. The two at x 657 choose the issue column and then reverse it.
    const Press presses[] = {
        {Qt::RightButton, {100, 5}, SortMode::ByTitle, 1},
        {Qt::LeftButton, {100, 16}, SortMode::ByTitle, 1},
        {Qt::MiddleButton, {450, 15}, SortMode::BySurname, 0},
        {Qt::LeftButton, {763, 2}, SortMode::BySurname, 0},
        {Qt::LeftButton, {657, 2}, SortMode::ByIssueAndPage, 0},
        {Qt::LeftButton, {657, 2}, SortMode::ByIssueAndPage, 1},
        {Qt::LeftButton, {300, 40}, SortMode::ByIssueAndPage, 1},  // a data row: nothing
    };
    for (const Press& press : presses) {
        QTest::mousePress(PanelOf<ArticleGrid>(form.get())->viewport(), press.button, {}, press.at);
        EXPECT_EQ(form->Order().SortedBy(), press.mode) << press.at.x() << "," << press.at.y();
        EXPECT_EQ(form->Order().SortedDescending(), press.descending)
            << press.at.x() << "," << press.at.y();
    }
}

TEST_F(MainWindowTest, DoubleClickOnTheTitleHeadingFromStartEndsAscending) {
    Open();
    // A double click arrives as a press, a release, a double-click press and a release.
    QTest::mouseClick(PanelOf<ArticleGrid>(form.get())->viewport(), Qt::LeftButton, {},
                      QPoint(100, 5));
    // The first click turned the order to descending, and the double-click press counts as one
    // more press and turns it back, so the direction goes 0, 1, 0. A grid that ignored
    // double-click events would end descending.
    QTest::mouseDClick(PanelOf<ArticleGrid>(form.get())->viewport(), Qt::LeftButton, {},
                       QPoint(100, 5));
    QTest::mouseRelease(PanelOf<ArticleGrid>(form.get())->viewport(), Qt::LeftButton, {},
                        QPoint(100, 5));
    EXPECT_EQ(form->Order().SortedDescending(), 0);
    EXPECT_EQ(Shown(), (Rows{2, 3, 1, 4}));
}

TEST_F(MainWindowTest, ShortcutsWinOverAnEditBox) {
    Open();
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    QLineEdit* box = Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit");
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, "typed");
    // Selected text gives the box something to copy or cut; without a selection, the checks below
    // would pass even if the box took the keys.
    box->selectAll();
    // The spy records signals from the moment it is made, so it has to exist before the key is
    // pressed.
    QSignalSpy change(Control<QAction>(form.get(), "changeEntryAction"), &QAction::triggered);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(change.count(), 1);  // the change chooser, not a copy
    EXPECT_TRUE(PanelOf<PickList>(form.get())->isVisible());
    // Answers Yes to the question about unsaved typing that Ctrl+X brings up; with No the window
    // would stay open.
    dialogs.answers = {true};
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QString("typed"));  // not cut
    EXPECT_FALSE(form->isVisible());           // the program ends, once the typing may go
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "Discard the entry you have not saved?");
}

TEST_F(MainWindowTest, ShortcutsRestWhileAMessageBoxIsOpen) {
    Open();
    QMessageBox box(QMessageBox::Information, "Information", "open", QMessageBox::Ok, form.get());
    box.setWindowModality(Qt::ApplicationModal);
    // show returns at once, whereas exec would wait in its own event loop and the test could not
    // go on to press keys. The application-wide modality is what blocks the main window's
    // shortcuts meanwhile.
    box.show();
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F6);
    EXPECT_EQ(form->Order().SortedBy(), SortMode::ByTitle);
    box.close();
    // The same key on the same widget now sorts, so it was the open box that held it back before,
    // not a key that failed to arrive.
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F6);
    EXPECT_EQ(form->Order().SortedBy(), SortMode::BySurname);
}

TEST_F(MainWindowTest, ShortcutListText) {
    Open();
    Control<QAction>(form.get(), "shortcutsAction")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "shortcuts");
    EXPECT_EQ(dialogs.shown[0].text,
              "F1        - Display HELP file\n"
              "F5        - Sort display by Article Title\n"
              "F6        - Sort display by Author surnames\n"
              "F7        - Sort display by Author forenames\n"
              "F8        - Sort display by Quarterly issue\n"
              "F9        - Keyword search (title)\n"
              "F10       - Keyword search (author)\n"
              "Ctrl-F    - Find words everywhere\n"
              "Ctrl-A    - Add a new entry to database\n"
              "Ctrl-C    - Change an entry\n"
              "Ctrl-D    - Delete an entry\n"
              "Ctrl-Z    - Undo the last add, change or delete\n"
              "Ctrl-E    - Article details\n"
              "Ctrl-X    - Exit program\n");
    // Each key the box names is the key of a command of the window, and every command's key is
    // in the box.
    QStringList named;
    for (const QString& line : MainWindow::ShortcutListText().split('\n', Qt::SkipEmptyParts)) {
        // Takes the text up to the first space and puts it in Qt's spelling: the line for "Ctrl-F"
        // gives "Ctrl+F". Passing it through QKeySequence makes both lists use the same form, and
        // F10 stays as it is.
        named << QKeySequence(line.section(' ', 0, 0).replace("Ctrl-", "Ctrl+")).toString();
    }
    QStringList bound;
    for (const QAction* action : form->findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty()) {
            bound << action->shortcut().toString();
        }
    }
    // The box lists its keys in reading order and findChildren in object order, so both are sorted
    // before comparing. Since they are lists and not sets, a key bound to two commands would fail
    // the test as well.
    named.sort();
    bound.sort();
    EXPECT_EQ(named, bound);
}

TEST_F(MainWindowTest, AboutTwiceLeavesOneBoxAndItsShortcutsStillWork) {
    Open();
    // A local child of the window: it is destroyed when the test body ends, before the fixture's
    // form, and takes itself off its parent's list of children, so the window does not delete it a
    // second time.
    AboutBox about(form.get());
    form->SetAboutBox(&about);
    Control<QAction>(form.get(), "aboutAction")->trigger();
    Control<QAction>(form.get(), "aboutAction")->trigger();
    int boxes = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Adds 1 for a widget that is an AboutBox and is visible. topLevelWidgets also returns
        // hidden windows, so the type alone would not tell how many boxes the user sees.
        boxes += qobject_cast<AboutBox*>(window) != nullptr && window->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(boxes, 1);

    QTest::mousePress(PanelOf<ArticleGrid>(form.get())->viewport(), Qt::LeftButton, {},
                      QPoint(100, 5));
    ASSERT_EQ(form->Order().SortedDescending(), 1);
    QTest::keyClick(Control<QPushButton>(about, "closeButton"),
                    Qt::Key_F6);  // F6 with the focus in the About box
    EXPECT_EQ(form->Order().SortedBy(), SortMode::BySurname);
    EXPECT_TRUE(about.isVisible());
}

TEST_F(MainWindowTest, FailedFirstLoadShowsTheErrorAndTheWindowStillOpens) {
    std::filesystem::remove(folder.path() / "catalog.kwc");
    // A folder under the file's name makes the load fail with EISDIR. Just removing the file would
    // not do, because an absent catalogue leads to the starter record, as the next test shows.
    std::filesystem::create_directory(folder.path() / "catalog.kwc");
    Open();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].text, std::strerror(EISDIR));
    EXPECT_TRUE(form->isVisible());
    // With the four fixture records loaded, the count would be 5: the heading and one row for each
    // record.
    EXPECT_EQ(PanelOf<ArticleGrid>(form.get())->RowCount(), 2);  // the list was never filled
}

TEST_F(MainWindowTest, StarterMessageComesBeforeTheWindowShows) {
    std::filesystem::remove(folder.path() / "catalog.kwc");
    Open();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "information");
    // Open constructs the window before it calls show, so a message raised while the window is not
    // on screen belongs to the construction.
    EXPECT_FALSE(dialogs.shown[0].windowOnScreen);
    // The column comes first and the row second: both cells are in row 1, the first below the
    // heading, and hold the title and the issue of the starter record.
    EXPECT_EQ(PanelOf<ArticleGrid>(form.get())->CellText(1, 1), "Dummy Title");
    EXPECT_EQ(PanelOf<ArticleGrid>(form.get())->CellText(4, 1), "KWOQ1, 2016");
}

TEST_F(MainWindowTest, ActivationRecordsTheWorkingFolder) {
    Open();
    // The relative path lands in the fixture's folder, which is the current folder during the
    // test, as the path expected at the end confirms.
    std::filesystem::create_directory("elsewhere");
    std::filesystem::current_path("elsewhere");
    QEvent activate(QEvent::WindowActivate);
    // The event is sent directly, so the test does not depend on a window system switching
    // windows. sendEvent handles it before returning and leaves ownership with the caller, which
    // is why an event on the stack will do here; postEvent would need one from the heap.
    QApplication::sendEvent(form.get(), &activate);
    EXPECT_EQ(form->WorkingFolder(), folder.str() + "/elsewhere");
}

}  // namespace
}  // namespace kwo::test
