/*
 * Drives the export panel, web publishing and backup of the main window through its own widgets
 * and menu actions, then checks the files written and the messages shown. A test first puts its
 * catalogue and answers in place, calls Open(), triggers a command and compares the results with
 * what the disk holds. The fixture's dialogs and saveDialog take the place of the user: they give
 * the answers set beforehand and record what was asked. An answer left unset in saveDialog acts as
 * a cancelled dialog. The order matters, since the controls are reached through the open form and
 * the answers must be there before the action runs.
 */
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/EditorPanel.h"
#include "ui/ExportPanel.h"

namespace kwo::test {
namespace {

using Bytes = std::vector<unsigned char>;

// The helpers look the panel up through the form at each call, so they work only after Open().
class ExportPanelTest : public MainWindowTest {
  protected:
    ExportPanel& Panel() { return *PanelOf<ExportPanel>(form.get()); }
    // The panel opens in response to the menu's aboutToShow signal, so emitting it is enough and
    // no menu has to be popped up.
    void OpenPrintMenu() { emit Control<QMenu>(form.get(), "exportMenu")->aboutToShow(); }
    void DoubleClickIn(QPoint at) {
        // The single click comes first to select the entry under the point. A double-click sent
        // without it exports issue 0, as the test with no entry selected shows.
        QTest::mouseClick(Control<QListWidget>(Panel(), "issueList")->viewport(), Qt::LeftButton,
                          {}, at);
        QTest::mouseDClick(Control<QListWidget>(Panel(), "issueList")->viewport(), Qt::LeftButton,
                           {}, at);
    }
    void DoubleClickEntry(int row) {
        // The scroll must come before the rectangle is read: visualItemRect gives viewport
        // coordinates, and those of a row out of view lie where no click can reach it. Rows count
        // from 0, so row 7 is issue 8.
        Control<QListWidget>(Panel(), "issueList")
            ->scrollToItem(Control<QListWidget>(Panel(), "issueList")->item(row));
        DoubleClickIn(Control<QListWidget>(Panel(), "issueList")
                          ->visualItemRect(Control<QListWidget>(Panel(), "issueList")->item(row))
                          .center());
    }
};

TEST_F(ExportPanelTest, OpeningListsEveryIssueUpToTheHighest) {
    // The highest issue stands in the middle record, so taking the issue of the first (3) or of
    // the last (12) would fail.
    WriteCatalogueFile(folder.path() / "catalog.kwc", {{"A", "F", "S", "1", "2000", "3"},
                                                       {"B", "F", "S", "1", "2000", "87"},
                                                       {"C", "F", "S", "1", "2000", "12"}});
    Open();
    OpenPrintMenu();
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_EQ(Panel().geometry(), QRect(285, 144, 232, 337));
    EXPECT_EQ(Control<QLabel>(Panel(), "selector")->text(), "Select issue (1 - 87)");
    // Three records give 87 rows: the list runs through every number from 1 to the highest, with
    // or without entries. Row n therefore holds issue n + 1.
    ASSERT_EQ(Control<QListWidget>(Panel(), "issueList")->count(), 87);
    EXPECT_EQ(Control<QListWidget>(Panel(), "issueList")->item(0)->text(), "KWO Quarterly No 1");
    EXPECT_EQ(Control<QListWidget>(Panel(), "issueList")->item(86)->text(), "KWO Quarterly No 87");
    EXPECT_TRUE(Control<QListWidget>(Panel(), "issueList")->selectedItems().isEmpty());
    EXPECT_TRUE(Control<QRadioButton>(Panel(), "textFormat")->isChecked());
}

TEST_F(ExportPanelTest, DoubleClickExportsTheIssueInTheChosenFormatAndCloses) {
    Open();
    OpenPrintMenu();
    // A radio button answers only to clicks on its indicator or label. The point near the left
    // edge hits the indicator, where the default centre of a wide button could miss both.
    QTest::mouseClick(Control<QRadioButton>(Panel(), "htmlFormat"), Qt::LeftButton, {},
                      QPoint(5, 8));
    DoubleClickEntry(7);  // issue 8
    EXPECT_FALSE(Panel().isVisible());
    // Read as raw bytes, so that the line ends are compared as written.
    const Bytes html = ReadFileBytes(folder.path() / "KWOQ8.htm");
    const std::string text(html.begin(), html.end());
    // Both rows are looked for as one string, which also fixes their order and that nothing stands
    // between them.
    EXPECT_NE(text.find("<tr><td>Ice</td><td>Zoe Adams</td></tr>\r\n<tr><td>Zebra</td><td>Bea "
                        "Moss</td></tr>\r\n"),
              std::string::npos);

    OpenPrintMenu();  // the format stays as chosen
    EXPECT_TRUE(Control<QRadioButton>(Panel(), "htmlFormat")->isChecked());
    // The panel was closed by an export before and is closed by its button now; the chosen format
    // has to outlast both ways.
    QTest::mouseClick(Control<QPushButton>(Panel(), "closeButton"), Qt::LeftButton);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_TRUE(Control<QRadioButton>(Panel(), "htmlFormat")->isChecked());
}

TEST_F(ExportPanelTest, AFailedExportLeavesThePanelOpen) {
    Open();
    // A folder with the name of the export file makes the writing fail. The name ends in .txt
    // because the text format is the one checked when the panel first opens.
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
    ASSERT_EQ(Control<QListWidget>(Panel(), "issueList")->count(), 12);
    // With nothing selected there is no row to take a number from, and the export runs with issue
    // 0.
    Control<QListWidget>(Panel(), "issueList")->clearSelection();
    // Sent directly and not through DoubleClickIn, whose first click would select an entry.
    QTest::mouseDClick(Control<QListWidget>(Panel(), "issueList")->viewport(), Qt::LeftButton, {},
                       QPoint(20, 8));
    const Bytes text = ReadFileBytes(folder.path() / "KWOQ0.txt");
    // No entry belongs to issue 0, so the file holds the heading and a blank line only. It counts
    // as a successful export, and the panel closes.
    EXPECT_EQ(std::string(text.begin(), text.end()), "KWO Quarterly No 0\r\n\r\n");
    EXPECT_FALSE(Panel().isVisible());
}

// An older file's issue that is no number ("8a") belongs to no numbered issue: the panel opens
// with the others.
TEST_F(ExportPanelTest, AnIssueThatIsNoNumberDoesNotStopTheOpening) {
    WriteCatalogueFile(folder.path() / "catalog.kwc",
                       {{"A", "F", "S", "1", "2000", "8a"}, {"B", "F", "S", "1", "2000", "3"}});
    Open();
    OpenPrintMenu();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(Panel().isVisible());
    // Reading the leading digits of "8a" as 8 would give 8 rows; 3 shows that the record is left
    // out altogether.
    EXPECT_EQ(Control<QListWidget>(Panel(), "issueList")->count(), 3);
    EXPECT_EQ(Control<QLabel>(Panel(), "selector")->text(), "Select issue (1 - 3)");
}

// Publish to Web asks for the title and the site's address, writes the web catalogue into the
// folder chosen and says what it wrote; a republish proposes what the last one was given. A
// folder of other files is refused with the reason, and a cancelled dialog writes nothing.
TEST_F(MainWindowTest, PublishToWebWritesTheWebCatalogueIntoTheChosenFolder) {
    Open();
    Control<QAction>(form.get(), "publishAction")->trigger();  // the folder dialog cancelled
    EXPECT_EQ(saveDialog.folderCaption, "Publish to Web");
    EXPECT_TRUE(dialogs.shown.empty());
    // The title and address are asked for even though the folder dialog is then cancelled. On a
    // first publish the title is filled in and the address is empty.
    ASSERT_EQ(dialogs.publishingProposed.size(), 1U);
    EXPECT_EQ(dialogs.publishingProposed[0], (PublishingChoice{"KWO Quarterly", ""}));

    // The test does not create this folder, so publishing has to make it.
    const std::filesystem::path web = folder.path() / "web";
    saveDialog.folderAnswer = QString::fromStdString(web.string());
    // The ampersand must come out escaped in the page. The address has no closing slash, and the
    // links must still get one before index.html.
    dialogs.publishing = {PublishingChoice{"Star & Planet", "https://example.org/kwo"}};
    Control<QAction>(form.get(), "publishAction")->trigger();
    const Bytes homeBytes = ReadFileBytes(web / "index.html");
    const std::string home(homeBytes.begin(), homeBytes.end());
    EXPECT_NE(home.find("<h1>Star &amp; Planet</h1>"), std::string::npos) << home;
    EXPECT_NE(home.find("href=\"https://example.org/kwo/index.html\""), std::string::npos);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "information");
    EXPECT_EQ(dialogs.shown[0].text, "The web catalogue, 14 pages and the search, is in " +
                                         web.string() + ": open index.html there.");
    // The next publish of this catalogue proposes what this one was given.
    saveDialog.folderAnswer.reset();
    // The folder dialog is cancelled again, so this run only shows what is proposed. The proposals
    // pile up from run to run, hence back().
    Control<QAction>(form.get(), "publishAction")->trigger();
    EXPECT_EQ(dialogs.publishingProposed.back(),
              (PublishingChoice{"Star & Planet", "https://example.org/kwo"}));
    EXPECT_EQ(saveDialog.folderInitial, QString::fromStdString(web.string()));
    // The folder answer is still unset, and a cancelled folder dialog shows no message. The error
    // can therefore only come from the check of the address.
    dialogs.publishing.push_back(PublishingChoice{"Star", "ftp://example.org/"});
    Control<QAction>(form.get(), "publishAction")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 2U);
    EXPECT_EQ(dialogs.shown[1].text,
              "The site's address is the http:// or https:// address of the folder the catalogue "
              "will be read at: nothing was published.");
    // Emptied so that the refusal below is the first and only message recorded.
    dialogs.shown.clear();
    dialogs.publishing.clear();
    saveDialog.folderAnswer = QString::fromStdString(web.string());

    const std::filesystem::path theirs = folder.path() / "theirs";
    std::filesystem::create_directory(theirs);
    // One file that publishing did not write is enough for the folder to be refused.
    WriteFileBytes(theirs / "page.html", Bytes{'x'});
    saveDialog.folderAnswer = QString::fromStdString(theirs.string());
    Control<QAction>(form.get(), "publishAction")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].text,
              theirs.string() +
                  " holds other files: a web catalogue is written only into an empty folder or "
                  "over one written before.");
    EXPECT_FALSE(std::filesystem::exists(theirs / "index.html"));
    // A folder refused is not proposed again: the last publish done's is.
    saveDialog.folderAnswer.reset();
    Control<QAction>(form.get(), "publishAction")->trigger();
    EXPECT_EQ(saveDialog.folderInitial, QString::fromStdString(web.string()));
}

class BackupCommandTest : public MainWindowTest {
  protected:
    // The file the window opens by default, against which the backups are compared byte by byte.
    std::filesystem::path Catalogue() const { return folder.path() / "catalog.kwc"; }
};

TEST_F(BackupCommandTest, CopiesToTheChosenFileProposedInTheWorkingFolder) {
    Open();
    // The name has no extension, and the backup is written under exactly that name with none
    // added.
    saveDialog.answer = QString::fromStdString((folder.path() / "backup1").string());
    Control<QAction>(form.get(), "backupAction")->trigger();
    EXPECT_EQ(saveDialog.folder, QString::fromStdString(folder.str()));
    EXPECT_EQ(saveDialog.name, "catalog.kwc");
    EXPECT_EQ(ReadFileBytes(folder.path() / "backup1"), ReadFileBytes(Catalogue()));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(BackupCommandTest, AnExistingFileIsReplacedOnlyAfterYes) {
    Open();
    // The content differs from any catalogue, so a file left alone and a file replaced can be told
    // apart.
    const Bytes previous(200, 'p');
    WriteFileBytes(folder.path() / "old.kwc", previous);
    saveDialog.answer = QString::fromStdString((folder.path() / "old.kwc").string());
    // The answers are used in order: the first backup gets No and the second Yes.
    dialogs.answers = {false, true};
    Control<QAction>(form.get(), "backupAction")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "warning");
    EXPECT_EQ(dialogs.shown[0].text, "File exists - Overwrite (Y/N)");
    EXPECT_EQ(ReadFileBytes(folder.path() / "old.kwc"), previous);
    Control<QAction>(form.get(), "backupAction")->trigger();
    // Equality of the whole file also shows that none of the 200 old bytes is left behind.
    EXPECT_EQ(ReadFileBytes(folder.path() / "old.kwc"), ReadFileBytes(Catalogue()));
}

TEST_F(BackupCommandTest, CancelAndTheCatalogueItselfWriteNothing) {
    Open();
    const Bytes before = ReadFileBytes(Catalogue());
    Control<QAction>(form.get(), "backupAction")->trigger();  // cancelled
    EXPECT_EQ(saveDialog.calls, 1);
    // The folder has to exist for the path through "sub/.." to resolve.
    std::filesystem::create_directory(folder.path() / "sub");
    // The same file under another spelling: comparing the path texts would not notice it, and a
    // copy that opened its target for writing first would empty its own source.
    saveDialog.answer =
        QString::fromStdString((folder.path() / "sub" / ".." / "catalog.kwc").string());
    Control<QAction>(form.get(), "backupAction")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "plain");
    EXPECT_EQ(ReadFileBytes(Catalogue()), before);
    // The two entries are the catalogue and "sub", so neither a backup nor a temporary file was
    // left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

// A backup that fails says which file it could not write: the one chosen may lie far away.
TEST_F(BackupCommandTest, AFailedBackupNamesTheFileChosen) {
    Open();
    // The folder "gone" is never created, and the backup does not create it either.
    const std::string target = (folder.path() / "gone" / "backup.kwc").string();
    saveDialog.answer = QString::fromStdString(target);
    Control<QAction>(form.get(), "backupAction")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].text, target + ": File not found");
}

// A folder whose name an older system wrote in Windows-1252 is shown with its letters, and a
// backup chosen in it is written there.
TEST_F(BackupCommandTest, AFolderNamedInAnotherCodePageIsShownAndWrittenInto) {
    // The literal is split because a hex escape takes in every hex digit that follows, and the "c"
    // of "cher" is one. The byte FC is the u with two dots in Windows-1252 and is not valid UTF-8
    // on its own.
    const std::filesystem::path older = folder.path() /
                                        "B\xFC"
                                        "cher";
    std::filesystem::create_directory(older);
    std::filesystem::copy_file(Catalogue(), older / "catalog.kwc");
    // Changed before Open(), as the window takes its working folder from the process.
    std::filesystem::current_path(older);
    Open();
    const QString shown = QString::fromStdString(folder.str()) + QString::fromUtf8("/Bücher");
    Control<QAction>(form.get(), "backupAction")->trigger();  // cancelled
    EXPECT_EQ(saveDialog.folder, shown);
    // The answer is display text, so the window must turn the letter back into the byte FC to
    // reach the folder on disk.
    saveDialog.answer = shown + QStringLiteral("/copy.kwc");
    Control<QAction>(form.get(), "backupAction")->trigger();
    // The streamed part is evaluated only when the check fails, so shown[0] is not read from an
    // empty list.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_EQ(ReadFileBytes(older / "copy.kwc"), ReadFileBytes(Catalogue()));
    // The working folder belongs to the whole process and would otherwise carry over into later
    // tests.
    std::filesystem::current_path(folder.path());
}

}  // namespace
}  // namespace kwo::test
