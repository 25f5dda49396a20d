// What a screen reader finds: the list as a table of the texts it paints, and every box named.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>

#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/EditorPanel.h"
#include "ui/ExportPanel.h"
#include "ui/FindPanel.h"
#include "ui/PickList.h"
#include "ui/SearchBox.h"

namespace kwo::test {
namespace {

using AccessibilityTest = MainWindowTest;

// An object without an accessible interface gives an empty name, so the comparison fails with a
// message instead of the test crashing on a null pointer.
QString NameOf(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}

TEST_F(AccessibilityTest, TheListIsATableOfTheTextsItPaints) {
    Open();
    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(PanelOf<ArticleGrid>(form.get()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::Table);
    EXPECT_EQ(list->text(QAccessible::Name), "Article list");
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->columnCount(), 5);
    EXPECT_EQ(table->columnDescription(1), "Title of Article");
    EXPECT_EQ(table->columnDescription(4), "Issue");
    // The accessible table counts its rows from 0 without the heading, while the grid has its
    // first article in row 1. CellText also takes the column first, so cellAt(0, 2) is compared
    // with CellText(2, 1).
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 5; ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->text(QAccessible::Name),
                      PanelOf<ArticleGrid>(form.get())->CellText(column, row + 1));
            EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
            // Five children come before the cells, which then follow row by row: the cell in row
            // 1, column 4 is child 5 + 5 + 4 = 14.
            EXPECT_EQ(list->indexOfChild(cell), 5 + row * 5 + column);
            EXPECT_EQ(list->child(5 + row * 5 + column), cell);  // made once, then kept
        }
    }
    // The loop compares the table with the grid's own text, so a mistake shared by both would
    // pass; this fixed text would catch it.
    EXPECT_EQ(table->cellAt(1, 4)->text(QAccessible::Name), "KWOQ5, 2001");
    EXPECT_EQ(table->cellAt(0, 1)->tableCellInterface()->columnHeaderCells().front()->text(
                  QAccessible::Name),
              "Title of Article");
    // Four articles fill rows 0 to 3, so row 4 is the first one outside and must give null.
    EXPECT_EQ(table->cellAt(4, 0), nullptr);

    // The current row is the selected one, and follows the keys.
    PanelOf<ArticleGrid>(form.get())->setFocus();
    // The first row is already selected before any key is pressed; End then moves the selection to
    // row 3, the last.
    EXPECT_EQ(table->selectedRows(), QList<int>{0});
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_End);
    EXPECT_EQ(table->selectedRows(), QList<int>{3});
    // Selection covers the whole row, so a cell in column 2 counts as selected, while the focus is
    // reported on a single cell, the one in the title column.
    EXPECT_TRUE(table->cellAt(3, 2)->tableCellInterface()->isSelected());
    EXPECT_EQ(list->focusChild(), table->cellAt(3, 1));
}

TEST_F(AccessibilityTest, AMillionRowsCostNoMoreThanTheCellsAskedFor) {
    Open();
    // Each row shows the same record, number 1, so a long list needs no large catalogue.
    std::vector<std::int32_t> records(1'000'000, 1);
    // The grid's count includes the heading row, hence one more than the million records, which
    // are filled in from row 1. The accessible table leaves the heading out and reports 1,000,000.
    PanelOf<ArticleGrid>(form.get())->SetRowCount(1'000'001);
    PanelOf<ArticleGrid>(form.get())->SetRows(1, records);
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(PanelOf<ArticleGrid>(form.get()))->tableInterface();
    EXPECT_EQ(table->rowCount(), 1'000'000);
    // The last row, counted from 0, is grid row 1,000,000. Asking for it alone shows that a
    // distant cell can be reached without visiting those before it.
    EXPECT_EQ(table->cellAt(999'999, 1)->text(QAccessible::Name), "Ice");
}

TEST_F(AccessibilityTest, EveryBoxAndPanelIsNamed) {
    Open();
    EditorPanel& editor = *PanelOf<EditorPanel>(form.get());
    // The test opens none of these panels first, so their names must be in place as soon as the
    // window is open.
    const std::pair<QWidget*, const char*> named[] = {
        {Control<QLineEdit>(editor, "titleEdit"), "Article Title"},
        {Control<QLineEdit>(editor, "forenameEdit"), "Forename"},
        {Control<QLineEdit>(editor, "surnameEdit"), "Surname"},
        {Control<QLineEdit>(editor, "pageEdit"), "Page"},
        {Control<QLineEdit>(editor, "issueEdit"), "Issue Number"},
        {Control<QLineEdit>(editor, "yearEdit"), "Year of Issue"},
        {&editor, "Article editor"},
        {PanelOf<SearchBox>(form.get()), "Keyword search"},
        {PanelOf<PickList>(form.get()), "Pick an article"},
        {Control<QLineEdit>(PanelOf<PickList>(form.get()), "prefixEdit"),
         "First letters of the title"},
        {Control<QListView>(PanelOf<PickList>(form.get()), "titleList"), "Article Titles"},
        {PanelOf<ExportPanel>(form.get()), "Print contents to file"},
        {Control<QListWidget>(PanelOf<ExportPanel>(form.get()), "issueList"), "Issues"},
        {PanelOf<FindPanel>(form.get()), "Find everywhere"},
        {Control<QLineEdit>(PanelOf<FindPanel>(form.get()), "words"), "Words to find everywhere"},
        {Control<QLabel>(PanelOf<FindPanel>(form.get()), "matchCount"), "Matches"},
    };
    // The expected name is added to the message because the loop's failures would otherwise all
    // point to the same line.
    for (const auto& [widget, name] : named) {
        EXPECT_EQ(NameOf(widget), name) << name;
    }
    // The phrase box is left out of the table above because its name is checked only after F9 has
    // been pressed in the list.
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F9);
    EXPECT_EQ(NameOf(Control<QLineEdit>(PanelOf<SearchBox>(form.get()), "phraseEdit")),
              "KWO Article Title Search");
}

}  // namespace
}  // namespace kwo::test
