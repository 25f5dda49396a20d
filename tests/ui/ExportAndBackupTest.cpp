#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "tests/ui/MainWindowFixture.h"
#include "ui/EditorPanel.h"
#include "ui/ExportPanel.h"

namespace kwo::test {
namespace {

using Bytes = std::vector<unsigned char>;

class ExportPanelTest : public MainWindowTest {
  protected:
    TExportPanel& Panel() { return *form->Panel2; }
    void OpenPrintMenu() { emit form->PrinttoFile->aboutToShow(); }
    void DoubleClickIn(QPoint at) {
        QTest::mouseClick(Panel().ListBox2->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Panel().ListBox2->viewport(), Qt::LeftButton, {}, at);
    }
    void DoubleClickEntry(int row) {
        Panel().ListBox2->scrollToItem(Panel().ListBox2->item(row));
        DoubleClickIn(Panel().ListBox2->visualItemRect(Panel().ListBox2->item(row)).center());
    }
};

TEST_F(ExportPanelTest, OpeningListsEveryIssueUpToTheHighest) {
    WriteCatalogueFile(folder.path() / "catalog.kwc", {{"A", "F", "S", "1", "2000", "3"},
                                                       {"B", "F", "S", "1", "2000", "87"},
                                                       {"C", "F", "S", "1", "2000", "12"}});
    Open();
    OpenPrintMenu();
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_EQ(Panel().geometry(), QRect(285, 144, 232, 337));
    EXPECT_EQ(Panel().selector->text(), "Select issue (1 - 87)");
    ASSERT_EQ(Panel().ListBox2->count(), 87);
    EXPECT_EQ(Panel().ListBox2->item(0)->text(), "KWO Quarterly No 1");
    EXPECT_EQ(Panel().ListBox2->item(86)->text(), "KWO Quarterly No 87");
    EXPECT_TRUE(Panel().ListBox2->selectedItems().isEmpty());
    EXPECT_TRUE(Panel().RadioButton1->isChecked());
}

TEST_F(ExportPanelTest, DoubleClickExportsTheIssueInTheChosenFormatAndCloses) {
    Open();
    OpenPrintMenu();
    QTest::mouseClick(Panel().RadioButton2, Qt::LeftButton, {}, QPoint(5, 8));
    DoubleClickEntry(7);  // issue 8
    EXPECT_FALSE(Panel().isVisible());
    const Bytes html = ReadFileBytes(folder.path() / "KWOQ8.htm");
    const std::string text(html.begin(), html.end());
    EXPECT_NE(text.find("<tr><td>Ice</td><td>Zoe Adams</td></tr>\r\n<tr><td>Zebra</td><td>Bea "
                        "Moss</td></tr>\r\n"),
              std::string::npos);

    OpenPrintMenu();  // the format stays as chosen
    EXPECT_TRUE(Panel().RadioButton2->isChecked());
    QTest::mouseClick(Panel().Button1, Qt::LeftButton);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_TRUE(Panel().RadioButton2->isChecked());
}

TEST_F(ExportPanelTest, AFailedExportLeavesThePanelOpen) {
    Open();
    std::filesystem::create_directory(folder.path() / "KWOQ8.txt");
    OpenPrintMenu();
    DoubleClickEntry(7);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_TRUE(Panel().isVisible());
}

TEST_F(ExportPanelTest, DoubleClickWithNoEntrySelectedExportsIssueZero) {
    Open();
    OpenPrintMenu();
    ASSERT_EQ(Panel().ListBox2->count(), 12);
    Panel().ListBox2->clearSelection();
    QTest::mouseDClick(Panel().ListBox2->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    const Bytes text = ReadFileBytes(folder.path() / "KWOQ0.txt");
    EXPECT_EQ(std::string(text.begin(), text.end()), "KWO Quarterly No 0\r\n\r\n");
    EXPECT_FALSE(Panel().isVisible());
}

TEST_F(ExportPanelTest, AnIssueThatIsNoNumberStopsTheOpening) {
    Open();
    OpenPrintMenu();
    QTest::mouseClick(Panel().Button1, Qt::LeftButton);
    WriteCatalogueFile(folder.path() / "catalog.kwc", {{"A", "F", "S", "1", "2000", "8a"}});
    form->m_add->trigger();  // the editor's Exit reloads the catalogue
    QTest::mouseClick(form->Editor->QuitEdit, Qt::LeftButton);
    OpenPrintMenu();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].text, "'8a' is not a valid integer value.");
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_EQ(Panel().ListBox2->count(), 0);
    EXPECT_EQ(Panel().selector->text(), "Select issue (1 - 12)");  // from the opening before
}

class BackupCommandTest : public MainWindowTest {
  protected:
    std::filesystem::path Catalogue() const { return folder.path() / "catalog.kwc"; }
};

TEST_F(BackupCommandTest, CopiesToTheChosenFileProposedInTheWorkingFolder) {
    Open();
    saveDialog.answer = QString::fromStdString((folder.path() / "backup1").string());
    form->Savebackup->trigger();
    EXPECT_EQ(saveDialog.folder, QString::fromStdString(folder.str()));
    EXPECT_EQ(saveDialog.name, "catalog.kwc");
    EXPECT_EQ(ReadFileBytes(folder.path() / "backup1"), ReadFileBytes(Catalogue()));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(BackupCommandTest, AnExistingFileIsReplacedOnlyAfterYes) {
    Open();
    const Bytes previous(200, 'p');
    WriteFileBytes(folder.path() / "old.kwc", previous);
    saveDialog.answer = QString::fromStdString((folder.path() / "old.kwc").string());
    dialogs.answers = {false, true};
    form->Savebackup->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "warning");
    EXPECT_EQ(dialogs.shown[0].text, "File exists - Overwrite (Y/N)");
    EXPECT_EQ(ReadFileBytes(folder.path() / "old.kwc"), previous);
    form->Savebackup->trigger();
    EXPECT_EQ(ReadFileBytes(folder.path() / "old.kwc"), ReadFileBytes(Catalogue()));
}

TEST_F(BackupCommandTest, CancelAndTheCatalogueItselfWriteNothing) {
    Open();
    const Bytes before = ReadFileBytes(Catalogue());
    form->Savebackup->trigger();  // cancelled
    EXPECT_EQ(saveDialog.calls, 1);
    std::filesystem::create_directory(folder.path() / "sub");
    saveDialog.answer =
        QString::fromStdString((folder.path() / "sub" / ".." / "catalog.kwc").string());
    form->Savebackup->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "plain");
    EXPECT_EQ(ReadFileBytes(Catalogue()), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

}  // namespace
}  // namespace kwo::test
