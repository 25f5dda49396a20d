// Everything the mouse does in the panels, done from the keyboard.
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <functional>
#include <set>

#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/EditorPanel.h"
#include "ui/ExportPanel.h"
#include "ui/PickList.h"
#include "ui/SearchBox.h"

namespace kwo::test {
namespace {

// Key sends to whatever widget holds the focus at that moment, as a real keyboard does, so a panel
// that lets the focus slip makes its test fail. The helpers work on the window that Open builds
// and activates, so Open has to come first in each test.
class KeyboardTest : public MainWindowTest {
  protected:
    // Puts the focus on the panel's first control when opening it left it elsewhere.
    static void FocusInto(QWidget* panel) {
        // Focus that opening the panel already placed inside stays where it is, so the tests start
        // from the panel's own choice. With nothing focused, isAncestorOf gets null and answers
        // false, and the search below runs.
        if (panel->isAncestorOf(QApplication::focusWidget())) {
            return;
        }
        for (QWidget* child : panel->findChildren<QWidget*>()) {
            // The focus policy is a set of bits: testing the TabFocus bit accepts both TabFocus
            // and StrongFocus widgets and passes over labels and frames, which take no focus.
            // Hidden children are skipped because they could not receive the keys.
            if (child->isVisible() && (child->focusPolicy() & Qt::TabFocus) != 0) {
                child->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    // Each panel with the command that opens it.
    std::vector<std::pair<std::function<void()>, QWidget*>> Panels() {
        // The panel pointers are taken now, from the current window, while the lambdas look the
        // window up when they run. The list is therefore good only until form is replaced or
        // reset. Emitting aboutToShow opens the export panel without popping up a menu, which
        // would take the keys itself.
        return {
            {[this] { QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F9); },
             PanelOf<SearchBox>(form.get())},
            {[this] { Control<QAction>(form.get(), "changeEntryAction")->trigger(); },
             PanelOf<PickList>(form.get())},
            {[this] { Control<QAction>(form.get(), "addEntryAction")->trigger(); },
             PanelOf<EditorPanel>(form.get())},
            {[this] { emit Control<QMenu>(form.get(), "exportMenu")->aboutToShow(); },
             PanelOf<ExportPanel>(form.get())},
        };
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        // The focus widget is looked up afresh on each call, so a run of Tab keys walks from
        // control to control. Some widget must have the focus, since a key click needs a target.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
};

TEST_F(KeyboardTest, EnterOnAHighlightedTitleChoosesIt) {
    Open();
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_D, Qt::ControlModifier);
    // Typing the prefix is what leaves Zebra highlighted: the test selects no row itself before it
    // presses Return in the list.
    QTest::keyClicks(Control<QLineEdit>(PanelOf<PickList>(form.get()), "prefixEdit"), "zeb");
    Control<QListView>(PanelOf<PickList>(form.get()), "titleList")->setFocus();
    // No is answered, so Zebra stays in the catalogue and the second half starts from the same
    // four records.
    dialogs.answers = {false};
    Key(Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "You are CERTAIN that you wish to DELETE\nthe article Zebra");

    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClicks(Control<QLineEdit>(PanelOf<PickList>(form.get()), "prefixEdit"), "app");
    Key(Qt::Key_Tab);  // from the prefix box to the titles
    EXPECT_EQ(QApplication::focusWidget(),
              Control<QListView>(PanelOf<PickList>(form.get()), "titleList"));
    // The keypad's Enter is a key code of its own, Key_Enter and not Key_Return, so a handler that
    // knows just one of them would pass one half of this test and fail the other.
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(PanelOf<EditorPanel>(form.get())->isVisible());
    EXPECT_EQ(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit")->text(), "apple");
}

TEST_F(KeyboardTest, EnterOnAHighlightedIssueExportsIt) {
    Open();
    emit Control<QMenu>(form.get(), "exportMenu")->aboutToShow();
    ASSERT_TRUE(PanelOf<ExportPanel>(form.get())->isVisible());
    Control<QListWidget>(PanelOf<ExportPanel>(form.get()), "issueList")->setFocus();
    // The step limit of 20 turns a list that ignores the Down key into a failed assertion below
    // instead of an endless loop. Rows count from 0, so row 7 is the eighth line, and Return on it
    // writes KWOQ8.txt.
    for (int i = 0;
         i < 20 &&
         Control<QListWidget>(PanelOf<ExportPanel>(form.get()), "issueList")->currentRow() < 7;
         ++i) {
        Key(Qt::Key_Down);
    }
    ASSERT_EQ(Control<QListWidget>(PanelOf<ExportPanel>(form.get()), "issueList")->currentRow(), 7);
    Key(Qt::Key_Return);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "KWOQ8.txt"));
    EXPECT_FALSE(PanelOf<ExportPanel>(form.get())->isVisible());
}

TEST_F(KeyboardTest, EscClosesEveryPanelAsItsClosingButtonWould) {
    Open();
    const auto panels = Panels();
    for (const auto& [open, panel] : panels) {
        open();
        ASSERT_TRUE(panel->isVisible()) << panel->objectName().toStdString();
        // Esc goes to the focused widget, so the focus has to be inside the panel, or the test
        // would show how the list handles Esc instead.
        FocusInto(panel);
        Key(Qt::Key_Escape);
        EXPECT_FALSE(panel->isVisible()) << panel->objectName().toStdString();
    }
    EXPECT_EQ(form->Order().SortedBy(), SortMode::ByAuthorName);  // the editor's Exit reloads
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(KeyboardTest, EscInTheListClosesThePanelOverIt) {
    Open();
    emit Control<QMenu>(form.get(), "exportMenu")->aboutToShow();
    // Moves the focus out of the export panel, so that Esc arrives at the list and the list has to
    // close a panel it does not contain.
    PanelOf<ArticleGrid>(form.get())->setFocus();
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_Escape);
    EXPECT_FALSE(PanelOf<ExportPanel>(form.get())->isVisible());
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()),
                    Qt::Key_Escape);  // nothing open: nothing happens
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(KeyboardTest, TabGoesRoundTheOpenPanelOnly) {
    Open();
    const auto panels = Panels();
    for (const auto& [open, panel] : panels) {
        open();
        FocusInto(panel);
        std::set<QWidget*> visited;
        for (int i = 0; i < 30; ++i) {
            // Steps 6, 13, 20 and 27 go backwards and the other 26 forwards, so leaving the panel
            // at either end of its tab order would be noticed.
            Key(i % 7 == 6 ? Qt::Key_Backtab : Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(panel->isAncestorOf(focus))
                << panel->objectName().toStdString() << " lost the focus to "
                << (focus != nullptr ? focus->metaObject()->className() : "nothing");
            visited.insert(focus);
        }
        // A focus stuck on one control would pass the ancestor check all 30 times; asking for two
        // different stops rules that out.
        EXPECT_GE(visited.size(), 2U) << panel->objectName().toStdString();
        // Hides the panel directly, so the next one opens without this test depending on how Esc
        // or a closing button behaves.
        panel->hide();
    }
}

// Ctrl+Z in a text box takes back the typing there; the catalogue's Undo is the list's and the
// menu's.
TEST_F(KeyboardTest, CtrlZInATextBoxUndoesTheTypingNotTheLastSave) {
    Open();
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    EditorPanel& editor = *PanelOf<EditorPanel>(form.get());
    QTest::keyClicks(Control<QLineEdit>(editor, "titleEdit"), "Saved");
    QTest::keyClicks(Control<QLineEdit>(editor, "forenameEdit"), "Kim");
    QTest::keyClicks(Control<QLineEdit>(editor, "surnameEdit"), "Park");
    QTest::keyClicks(Control<QLineEdit>(editor, "pageEdit"), "9");
    QTest::keyClicks(Control<QLineEdit>(editor, "yearEdit"), "2024");
    QTest::keyClicks(Control<QLineEdit>(editor, "issueEdit"), "87");
    QTest::mouseClick(Control<QPushButton>(editor, "saveButton"), Qt::LeftButton);
    // A record takes 124 bytes: the fixture's four and the one just saved make 620.
    ASSERT_EQ(ReadFileBytes(folder.path() / "catalog.kwc").size(), 5U * 124);

    QTest::mouseClick(Control<QLineEdit>(editor, "titleEdit"), Qt::LeftButton);
    QTest::keyClicks(Control<QLineEdit>(editor, "titleEdit"), "Typed");
    QTest::keyClick(Control<QLineEdit>(editor, "titleEdit"), Qt::Key_Z, Qt::ControlModifier);
    // An unchanged size shows that Ctrl+Z did not reach the catalogue, where undoing the save
    // would have left 496 bytes. The empty title below also tells that Save had cleared the box
    // before "Typed" went in.
    EXPECT_EQ(ReadFileBytes(folder.path() / "catalog.kwc").size(), 5U * 124);
    EXPECT_EQ(Control<QLineEdit>(editor, "titleEdit")->text(), "");
    EXPECT_TRUE(dialogs.shown.empty());

    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_Z,
                    Qt::ControlModifier);  // the list's Undo
    EXPECT_EQ(ReadFileBytes(folder.path() / "catalog.kwc").size(), 4U * 124);
}

// Exit with an entry typed and not saved asks first, by the key, the menu and the close button.
TEST_F(KeyboardTest, ExitAsksBeforeAnEntryTypedAndNotSavedIsLost) {
    // The lambdas fetch form when called, not here, because the loop below makes a new window for
    // each way out.
    const std::vector<std::pair<const char*, std::function<void()>>> exits = {
        {"Ctrl+X",
         [this] {
             QTest::keyClick(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit"),
                             Qt::Key_X, Qt::ControlModifier);
         }},
        {"menu", [this] { Control<QAction>(form.get(), "exitAction")->trigger(); }},
        {"close button", [this] { form->close(); }},
    };
    dialogs.answers = {false, true, false, true, false, true};  // No, then Yes, for each way out
    for (const auto& [name, exit] : exits) {
        Open();
        Control<QAction>(form.get(), "addEntryAction")->trigger();
        QTest::keyClicks(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit"),
                         "Half typed");
        // Cleared so that the count of 1 below covers just the question asked by this exit.
        dialogs.shown.clear();
        exit();
        ASSERT_EQ(dialogs.shown.size(), 1U) << name;
        EXPECT_EQ(dialogs.shown[0].kind, "confirm") << name;
        EXPECT_EQ(dialogs.shown[0].text, "Discard the entry you have not saved?") << name;
        EXPECT_TRUE(form->isVisible()) << name;  // No: back to the editor
        EXPECT_EQ(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit")->text(),
                  "Half typed")
            << name;
        exit();
        EXPECT_FALSE(form->isVisible()) << name;  // Yes: the program ends
        // Open constructs the new window before the assignment to form destroys the old one.
        // Resetting first keeps two windows from sharing the catalogue and the dialogs.
        form.reset();
    }

    Open();  // nothing typed, or everything saved: no question
    // The editor is open but empty, so an open editor alone must not bring up the question.
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    dialogs.shown.clear();
    QTest::keyClick(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit"), Qt::Key_X,
                    Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace kwo::test
