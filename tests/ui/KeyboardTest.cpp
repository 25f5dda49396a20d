// Everything the mouse does in the panels, done from the keyboard.
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <functional>
#include <set>

#include "tests/ui/MainWindowFixture.h"
#include "ui/EditorPanel.h"
#include "ui/ExportPanel.h"
#include "ui/PickList.h"
#include "ui/SearchBox.h"

namespace kwo::test {
namespace {

class KeyboardTest : public MainWindowTest {
  protected:
    // Puts the focus on the panel's first control when opening it left it elsewhere.
    static void FocusInto(QWidget* panel) {
        if (panel->isAncestorOf(QApplication::focusWidget())) {
            return;
        }
        for (QWidget* child : panel->findChildren<QWidget*>()) {
            if (child->isVisible() && (child->focusPolicy() & Qt::TabFocus) != 0) {
                child->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    // Each panel with the command that opens it.
    std::vector<std::pair<std::function<void()>, QWidget*>> Panels() {
        return {
            {[this] { QTest::keyClick(form->Parts().articleGrid, Qt::Key_F9); },
             form->Parts().searchBox},
            {[this] { form->Parts().changeEntryAction->trigger(); }, form->Parts().pickList},
            {[this] { form->Parts().addEntryAction->trigger(); }, form->Parts().editor},
            {[this] { emit form->Parts().exportMenu->aboutToShow(); }, form->Parts().exportPanel},
        };
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
};

TEST_F(KeyboardTest, EnterOnAHighlightedTitleChoosesIt) {
    Open();
    QTest::keyClick(form->Parts().articleGrid, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClicks(form->Parts().pickList->prefixEdit, "zeb");
    form->Parts().pickList->titleList->setFocus();
    dialogs.answers = {false};
    Key(Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "You are CERTAIN that you wish to DELETE\nthe article Zebra");

    QTest::keyClick(form->Parts().articleGrid, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClicks(form->Parts().pickList->prefixEdit, "app");
    Key(Qt::Key_Tab);  // from the prefix box to the titles
    EXPECT_EQ(QApplication::focusWidget(), form->Parts().pickList->titleList);
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(form->Parts().editor->isVisible());
    EXPECT_EQ(form->Parts().editor->titleEdit->text(), "apple");
}

TEST_F(KeyboardTest, EnterOnAHighlightedIssueExportsIt) {
    Open();
    emit form->Parts().exportMenu->aboutToShow();
    ASSERT_TRUE(form->Parts().exportPanel->isVisible());
    form->Parts().exportPanel->issueList->setFocus();
    for (int i = 0; i < 20 && form->Parts().exportPanel->issueList->currentRow() < 7; ++i) {
        Key(Qt::Key_Down);
    }
    ASSERT_EQ(form->Parts().exportPanel->issueList->currentRow(), 7);
    Key(Qt::Key_Return);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "KWOQ8.txt"));
    EXPECT_FALSE(form->Parts().exportPanel->isVisible());
}

TEST_F(KeyboardTest, EscClosesEveryPanelAsItsClosingButtonWould) {
    Open();
    const auto panels = Panels();
    for (const auto& [open, panel] : panels) {
        open();
        ASSERT_TRUE(panel->isVisible()) << panel->objectName().toStdString();
        FocusInto(panel);
        Key(Qt::Key_Escape);
        EXPECT_FALSE(panel->isVisible()) << panel->objectName().toStdString();
    }
    EXPECT_EQ(catalogue.SortedBy(), SortMode::ByAuthorName);  // the editor's Exit reloads
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(KeyboardTest, EscInTheListClosesThePanelOverIt) {
    Open();
    emit form->Parts().exportMenu->aboutToShow();
    form->Parts().articleGrid->setFocus();
    QTest::keyClick(form->Parts().articleGrid, Qt::Key_Escape);
    EXPECT_FALSE(form->Parts().exportPanel->isVisible());
    QTest::keyClick(form->Parts().articleGrid, Qt::Key_Escape);  // nothing open: nothing happens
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
            Key(i % 7 == 6 ? Qt::Key_Backtab : Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(panel->isAncestorOf(focus))
                << panel->objectName().toStdString() << " lost the focus to "
                << (focus != nullptr ? focus->metaObject()->className() : "nothing");
            visited.insert(focus);
        }
        EXPECT_GE(visited.size(), 2U) << panel->objectName().toStdString();
        panel->hide();
    }
}

// Ctrl+Z in a text box takes back the typing there; the catalogue's Undo is the list's and the
// menu's.
TEST_F(KeyboardTest, CtrlZInATextBoxUndoesTheTypingNotTheLastSave) {
    Open();
    form->Parts().addEntryAction->trigger();
    EditorPanel& editor = *form->Parts().editor;
    QTest::keyClicks(editor.titleEdit, "Saved");
    QTest::keyClicks(editor.forenameEdit, "Kim");
    QTest::keyClicks(editor.surnameEdit, "Park");
    QTest::keyClicks(editor.pageEdit, "9");
    QTest::keyClicks(editor.yearEdit, "2024");
    QTest::keyClicks(editor.issueEdit, "87");
    QTest::mouseClick(editor.saveButton, Qt::LeftButton);
    ASSERT_EQ(ReadFileBytes(folder.path() / "catalog.kwc").size(), 5U * 124);

    QTest::mouseClick(editor.titleEdit, Qt::LeftButton);
    QTest::keyClicks(editor.titleEdit, "Typed");
    QTest::keyClick(editor.titleEdit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ReadFileBytes(folder.path() / "catalog.kwc").size(), 5U * 124);
    EXPECT_EQ(editor.titleEdit->text(), "");
    EXPECT_TRUE(dialogs.shown.empty());

    QTest::keyClick(form->Parts().articleGrid, Qt::Key_Z, Qt::ControlModifier);  // the list's Undo
    EXPECT_EQ(ReadFileBytes(folder.path() / "catalog.kwc").size(), 4U * 124);
}

// Exit with an entry typed and not saved asks first, by the key, the menu and the close button.
TEST_F(KeyboardTest, ExitAsksBeforeAnEntryTypedAndNotSavedIsLost) {
    const std::vector<std::pair<const char*, std::function<void()>>> exits = {
        {"Ctrl+X",
         [this] {
             QTest::keyClick(form->Parts().editor->titleEdit, Qt::Key_X, Qt::ControlModifier);
         }},
        {"menu", [this] { form->Parts().exitAction->trigger(); }},
        {"close button", [this] { form->close(); }},
    };
    dialogs.answers = {false, true, false, true, false, true};  // No, then Yes, for each way out
    for (const auto& [name, exit] : exits) {
        Open();
        form->Parts().addEntryAction->trigger();
        QTest::keyClicks(form->Parts().editor->titleEdit, "Half typed");
        dialogs.shown.clear();
        exit();
        ASSERT_EQ(dialogs.shown.size(), 1U) << name;
        EXPECT_EQ(dialogs.shown[0].kind, "confirm") << name;
        EXPECT_EQ(dialogs.shown[0].text, "Discard the entry you have not saved?") << name;
        EXPECT_TRUE(form->isVisible()) << name;  // No: back to the editor
        EXPECT_EQ(form->Parts().editor->titleEdit->text(), "Half typed") << name;
        exit();
        EXPECT_FALSE(form->isVisible()) << name;  // Yes: the program ends
        form.reset();
    }

    Open();  // nothing typed, or everything saved: no question
    form->Parts().addEntryAction->trigger();
    dialogs.shown.clear();
    QTest::keyClick(form->Parts().editor->titleEdit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace kwo::test
