// The History panel through its real widgets: the changes newest first with when, who and what,
// the articles of the one chosen, and Revert after a question, refused where a later change
// stands in the way, the list shown again after it.
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "catalogue/details/History.h"
#include "catalogue/editing/EditEntry.h"
#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/HistoryPanel.h"

namespace kwo::test {
namespace {

class HistoryPanelTest : public MainWindowTest {
  protected:
    QStringList Changes() const {
        QStringList shown;
        const QTreeWidget* list = Control<QTreeWidget>(panel, "changesList");
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            shown << list->topLevelItem(row)->text(1) + " | " + list->topLevelItem(row)->text(2);
        }
        return shown;
    }
    QStringList Articles() const {
        QStringList shown;
        const QListWidget* list = Control<QListWidget>(panel, "articlesList");
        for (int row = 0; row < list->count(); ++row) {
            shown << list->item(row)->text();
        }
        return shown;
    }
    void Choose(int row) {
        QTreeWidget* list = Control<QTreeWidget>(panel, "changesList");
        list->setCurrentItem(list->topLevelItem(row));
    }

    HistoryPanel* panel = nullptr;
};

TEST_F(HistoryPanelTest, TheChangesTheirArticlesAndARevertTheListShows) {
    Open();
    Control<QAction>(form.get(), "historyAction")->trigger();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "The history holds no change yet.");

    const ArticleRecord added[] = {MakeRecord({"Ferns", "Anne", "Lee", "4", "2021", "13"}),
                                   MakeRecord({"Mosses", "Bo", "Kim", "6", "2021", "13"})};
    AppendRecords(catalogue, added, {}, "import of 2 articles from spring.tsv");
    EditHistory elsewhere;
    DeleteRecord(catalogue, elsewhere, 3, PickRecord(catalogue, 4));
    Control<QAction>(form.get(), "historyAction")->trigger();
    panel = PanelOf<HistoryPanel>(form.get());
    ASSERT_TRUE(panel->isVisible());
    const QString who = QString::fromStdString(LoginName());
    EXPECT_EQ(Changes(), (QStringList{who + " | delete of 'Zebra'",
                                      who + " | import of 2 articles from spring.tsv"}));
    EXPECT_EQ(Articles(), QStringList{"Deleted: Zebra - Bea Moss, KWOQ8, 2016, page 7"});
    Choose(1);
    EXPECT_EQ(Articles(), (QStringList{"Added: Ferns - Anne Lee, KWOQ13, 2021, page 4",
                                       "Added: Mosses - Bo Kim, KWOQ13, 2021, page 6"}));

    // The import is reverted after its question; the list shows it gone.
    dialogs.answers = {true, true, false};
    Control<QPushButton>(panel, "revertButton")->click();
    EXPECT_EQ(dialogs.shown.back().kind, "warning");
    EXPECT_EQ(catalogue.Articles().ArticleCount, 3);
    EXPECT_EQ(Shown().size(), 3U);
    EXPECT_EQ(Changes().front(), who + " | revert of 1: import of 2 articles from spring.tsv");

    // Not twice; and No leaves it.
    Choose(2);
    Control<QPushButton>(panel, "revertButton")->click();
    EXPECT_EQ(dialogs.shown.back().kind, "error");
    EXPECT_EQ(dialogs.shown.back().text,
              "Nothing was reverted: change 1 (import of 2 articles from spring.tsv) was "
              "reverted already, by change 3.");
    Choose(1);
    Control<QPushButton>(panel, "revertButton")->click();
    EXPECT_EQ(catalogue.Articles().ArticleCount, 3);

    // Of a large import, the first articles are shown and the others counted.
    const std::vector<ArticleRecord> many(502,
                                          MakeRecord({"Lichens", "Cy", "Oh", "2", "2022", "14"}));
    AppendRecords(catalogue, many);
    Control<QAction>(form.get(), "historyAction")->trigger();
    const QStringList shown = Articles();
    ASSERT_EQ(shown.size(), 501);
    EXPECT_EQ(shown.back(), "... and 2 more");
}

}  // namespace
}  // namespace kwo::test
