// What the user sees when the file is not what the window last read, and the real boxes and
// save dialog the program shows.
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimer>
#include <cstring>

#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/EditorPanel.h"
#include "ui/PickList.h"
#include "ui/QtDialogs.h"
#include "ui/SaveDialog.h"
#include "ui/TextCodec.h"

namespace kwo::test {
namespace {

using Bytes = std::vector<unsigned char>;

// The tests rewrite or remove the catalogue behind the open window, then act in the window and
// check that the disk still holds what the other writer left.
class FaultsInTheWindowTest : public MainWindowTest {
  protected:
    std::filesystem::path File() const { return folder.path() / "catalog.kwc"; }
    // A whole new entry, typed into the editor.
    void TypeNewEntry() {
        // Fills the fields and no more: the caller opens the editor with addEntryAction first and
        // clicks saveButton afterwards.
        EditorPanel& editor = *PanelOf<EditorPanel>(form.get());
        Control<QLineEdit>(editor, "titleEdit")->setText("Basalt");
        Control<QLineEdit>(editor, "forenameEdit")->setText("Kim");
        Control<QLineEdit>(editor, "surnameEdit")->setText("Park");
        Control<QLineEdit>(editor, "pageEdit")->setText("9");
        Control<QLineEdit>(editor, "yearEdit")->setText("2024");
        Control<QLineEdit>(editor, "issueEdit")->setText("87");
    }
    // The row counts from 0 in the list as it is shown, and is not a record number: row 3 is
    // Zebra, which is record 4. The row is not scrolled to, so it has to be in view already.
    void DoubleClickPick(int row) {
        QListView* list = Control<QListView>(PanelOf<PickList>(form.get()), "titleList");
        const QRect item = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    }
};

TEST_F(FaultsInTheWindowTest, APickFromAListOlderThanTheFileWritesNothing) {
    for (const char* command : {"deleteEntryAction", "changeEntryAction"}) {
        // Called again for each command, because the round before leaves the rewritten file on
        // disk and the next one needs the starting entries.
        SetUp();
        Open();
        // Another program rewrites the file: "Zebra" is no longer where the list says.
        WriteCatalogueFile(File(), {{"Ice", "Zoe", "Adams", "3", "2016", "8"},
                                    {"Quartz", "Ann", "Lee", "4", "2017", "9"}});
        // Taken after the other program's write, so that any write by the window shows as a
        // difference.
        const Bytes changed = ReadFileBytes(File());
        dialogs.shown.clear();
        // Yes is ready for a confirmation. If the deletion got as far as asking, it would go
        // through and the file would change.
        dialogs.answers = {true};
        Control<QAction>(form.get(), command)->trigger();
        DoubleClickPick(3);  // Zebra, record 4 of the old tables
        // Exactly one message means that the change was noticed before any question was asked.
        ASSERT_EQ(dialogs.shown.size(), 1U);
        EXPECT_EQ(dialogs.shown[0].kind, "plain");
        EXPECT_EQ(dialogs.shown[0].text,
                  "The catalogue has changed on disk; the list has been reloaded.");
        EXPECT_EQ(ReadFileBytes(File()), changed);
        EXPECT_FALSE(PanelOf<EditorPanel>(form.get())->isVisible());
        // The grid has one row more than there are entries: two entries give 3 rows.
        EXPECT_EQ(PanelOf<ArticleGrid>(form.get())->RowCount(), 3);  // the file as it is now
    }
}

TEST_F(FaultsInTheWindowTest, AChangePickedThenChangedElsewhereIsNotSaved) {
    Open();
    Control<QAction>(form.get(), "changeEntryAction")->trigger();
    DoubleClickPick(3);  // Zebra
    ASSERT_TRUE(PanelOf<EditorPanel>(form.get())->isVisible());
    // There are still four records and Zebra is still the fourth; only its title has become
    // "Zebra!". A check of the record's number or of the file's length would miss this, so the
    // content has to be compared before saving.
    WriteCatalogueFile(File(), {{"Ice", "Zoe", "Adams", "3", "2016", "8"},
                                {"apple", "Adam", "Zola", "12", "2020", "12"},
                                {"ICE", "", "ESA", "1", "2001", "5"},
                                {"Zebra!", "Bea", "Moss", "7", "2016", "8"}});
    const Bytes changed = ReadFileBytes(File());
    Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit")->setText("Zebras");
    QTest::mouseClick(Control<QPushButton>(PanelOf<EditorPanel>(form.get()), "saveButton"),
                      Qt::LeftButton);
    EXPECT_EQ(ReadFileBytes(File()), changed);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text,
              "The catalogue has changed on disk; the list has been reloaded.");
    // The editor closes, and the typed "Zebras" is dropped rather than written over the other
    // program's entry.
    EXPECT_FALSE(PanelOf<EditorPanel>(form.get())->isVisible());
}

TEST_F(FaultsInTheWindowTest, TypedTextKeepsEveryCharacterItCanAndNoControlCharacter) {
    Open();
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    EditorPanel& editor = *PanelOf<EditorPanel>(form.get());
    // Four cases in one title: the o with double acute has no Windows-1252 byte and becomes "?",
    // the a with acute becomes E1, the tab becomes a space and the euro sign becomes 80.
    Control<QLineEdit>(editor, "titleEdit")
        ->setText(QString::fromUtf8("Erd\u0151s P\u00e1l\tin\u20ac"));
    Control<QLineEdit>(editor, "forenameEdit")->setText(QString::fromUtf8("\u0141ukasz"));
    Control<QLineEdit>(editor, "surnameEdit")->setText(QStringLiteral("Nowak\r\n"));
    Control<QLineEdit>(editor, "pageEdit")->setText(QStringLiteral("7"));
    Control<QLineEdit>(editor, "yearEdit")->setText(QStringLiteral("2025"));
    Control<QLineEdit>(editor, "issueEdit")->setText(QStringLiteral("9"));
    QTest::mouseClick(Control<QPushButton>(editor, "saveButton"), Qt::LeftButton);
    const Bytes bytes = ReadFileBytes(File());
    // Four entries were there and the new one is added at the end, so it starts at byte 4 *
    // RecordSize.
    ASSERT_EQ(bytes.size(), 5 * RecordSize);
    ArticleRecord saved{};
    // Copied into a record of its own, as the byte buffer gives no promise of the alignment a
    // record may need.
    std::memcpy(&saved, bytes.data() + 4 * RecordSize, RecordSize);
    EXPECT_EQ(saved.title.view(), "Erd?s P\xe1l in\x80");
    EXPECT_EQ(saved.forename.view(), "?ukasz");
    // The carriage return and the line feed become one space each, and they are kept at the end of
    // the name.
    EXPECT_EQ(saved.surname.view(), "Nowak  ");
}

TEST_F(FaultsInTheWindowTest, CatalogueBytesShowAsQtReadsWindows1252) {
    QStringDecoder decoder("windows-1252");
    // Qt may be built without this codec. The test stops here then, as there is nothing to compare
    // with.
    ASSERT_TRUE(decoder.isValid());
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        // The text is passed with its length, so byte 0 is tested like the others and does not end
        // the string.
        EXPECT_EQ(ToDisplayText({&c, 1}), decoder.decode(QByteArrayView(&c, 1))) << byte;
        // Every byte must survive the way to the screen and back, or saving an entry would alter
        // characters nobody touched. Tab and line ends survive here as well, so turning typed ones
        // into spaces is not the work of these two functions alone.
        EXPECT_EQ(ToCatalogueBytes(ToDisplayText({&c, 1})), std::string(1, c)) << byte;
    }
}

// The file is removed while the program runs: the reload writes the starter file and tells so
// before the list is filled again. A paint at that moment must not read the old rows' records.
TEST_F(FaultsInTheWindowTest, PaintingWhileTheStarterMessageIsShownReadsNoOldRow) {
    Open();
    // The editor is opened only for its exit button, which makes the window reload the catalogue.
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    std::filesystem::remove(File());
    bool painted = false;
    // Runs while the starter message is up, that is, in the middle of the reload: the catalogue
    // already holds the new load, but the list has not been filled again.
    dialogs.whileShown = [&] {
        // Grabbing the viewport paints it at once, without waiting for the event loop.
        PanelOf<ArticleGrid>(form.get())->viewport()->grab();
        for (std::int32_t row = 1; row < PanelOf<ArticleGrid>(form.get())->RowCount(); ++row) {
            // A row kept from the old load of four entries could name record 4, which is past the
            // end of the starter's tables.
            EXPECT_LE(PanelOf<ArticleGrid>(form.get())->RecordAt(row),
                      catalogue.Articles().ArticleCount);
        }
        painted = true;
    };
    QTest::mouseClick(Control<QPushButton>(PanelOf<EditorPanel>(form.get()), "exitButton"),
                      Qt::LeftButton);
    // Without this flag the test would pass even if no message was shown and the checks above
    // never ran.
    EXPECT_TRUE(painted);
    // The starter file has one entry, and the grid one row more.
    EXPECT_EQ(PanelOf<ArticleGrid>(form.get())->RowCount(), 2);
}

TEST_F(FaultsInTheWindowTest, CtrlZTakesBackTheSessionsEditsOneByOne) {
    Open();
    const Bytes original = ReadFileBytes(File());
    EXPECT_FALSE(Control<QAction>(form.get(), "undoAction")->isEnabled());
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    EditorPanel& editor = *PanelOf<EditorPanel>(form.get());
    TypeNewEntry();
    QTest::mouseClick(Control<QPushButton>(editor, "saveButton"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(editor, "exitButton"), Qt::LeftButton);
    // The state between the two edits, which the first undo must bring back exactly.
    const Bytes added = ReadFileBytes(File());
    EXPECT_TRUE(Control<QAction>(form.get(), "undoAction")->isEnabled());
    Control<QAction>(form.get(), "deleteEntryAction")->trigger();
    dialogs.answers = {true};
    DoubleClickPick(3);  // Zebra
    // Makes sure the deletion took place; otherwise the first undo would be taking back the wrong
    // edit.
    ASSERT_NE(ReadFileBytes(File()), added);

    // The newest edit goes first: this takes back the deletion, and the second Ctrl+Z takes back
    // the added entry.
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ReadFileBytes(File()), added);
    EXPECT_EQ(form->Order().SortedBy(), SortMode::ByAuthorName);
    // Four starting entries and Basalt make five, shown in 6 rows.
    EXPECT_EQ(PanelOf<ArticleGrid>(form.get())->RowCount(), 6);
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ReadFileBytes(File()), original);
    // Both edits are taken back, so nothing is left to undo.
    EXPECT_FALSE(Control<QAction>(form.get(), "undoAction")->isEnabled());
}

// A window that could not take the catalogue's lock reads it and says so, and writes nothing:
// no add, change or delete, and no starter file where there is no catalogue.
TEST_F(FaultsInTheWindowTest, AWindowWithoutTheLockOnlyReads) {
    CatalogueFile readOnly = CatalogueFile::InFolder(folder.str());
    // The reason given here is the text the user gets for each refused write, which is why the
    // checks below compare with WritesRefused().
    readOnly.RefuseWrites("The catalogue is open read-only, as its lock cannot be taken.");
    // Put in place before Open(), so that the first load already goes through the file that
    // refuses writes.
    catalogue.SetFile(readOnly);
    Open();
    EXPECT_TRUE(form->windowTitle().endsWith(" - read-only: its lock cannot be taken"));
    EXPECT_EQ(PanelOf<ArticleGrid>(form.get())->RowCount(), 5);
    const Bytes original = ReadFileBytes(File());
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    EditorPanel& editor = *PanelOf<EditorPanel>(form.get());
    TypeNewEntry();
    QTest::mouseClick(Control<QPushButton>(editor, "saveButton"), Qt::LeftButton);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().kind, "error");
    EXPECT_EQ(dialogs.shown.back().text, catalogue.File().WritesRefused());
    EXPECT_EQ(Control<QLineEdit>(editor, "titleEdit")->text(), "Basalt");  // the typing stays
    QTest::mouseClick(Control<QPushButton>(editor, "exitButton"), Qt::LeftButton);
    dialogs.shown.clear();
    // Yes is given, so it is the refusal and not the user's answer that keeps the entry.
    dialogs.answers = {true};
    Control<QAction>(form.get(), "deleteEntryAction")->trigger();
    DoubleClickPick(3);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, catalogue.File().WritesRefused());
    EXPECT_EQ(ReadFileBytes(File()), original);
    // A refused edit must not be recorded, or undo would offer to take back something that never
    // happened.
    EXPECT_FALSE(Control<QAction>(form.get(), "undoAction")->isEnabled());

    // The window goes before the file does. The catalogue object stays and still refuses writes
    // when the next window opens on it.
    form.reset();
    std::filesystem::remove(File());
    Open();
    // Where there is no catalogue a starter file is normally written; here the refusal is shown in
    // its place.
    EXPECT_FALSE(std::filesystem::exists(File()));
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, catalogue.File().WritesRefused());
}

// The window holds the lock of the catalogue it was opened on: a working folder that moves on
// later (the export's, say) never makes it read or write another one, nor a new one there.
TEST_F(FaultsInTheWindowTest, TheCatalogueStaysTheOneTheWindowWasOpenedOn) {
    Open();
    const std::filesystem::path elsewhere = folder.path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    std::filesystem::current_path(elsewhere);
    // Sent by hand, as a test cannot count on the system to activate the window.
    QEvent activated(QEvent::WindowActivate);  // the window reads the working folder again
    QApplication::sendEvent(form.get(), &activated);
    // Proves that the window has taken note of the new folder; without that the checks below would
    // show nothing.
    ASSERT_EQ(form->WorkingFolder(), elsewhere.string());
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    TypeNewEntry();
    QTest::mouseClick(Control<QPushButton>(PanelOf<EditorPanel>(form.get()), "saveButton"),
                      Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(PanelOf<EditorPanel>(form.get()), "exitButton"),
                      Qt::LeftButton);  // reloads
    // The working folder is shared by the whole process, so it is set back before the checks.
    std::filesystem::current_path(folder.path());
    // The fifth record went into the file the window was opened on, and no catalogue appeared in
    // the other folder.
    EXPECT_EQ(ReadFileBytes(File()).size(), 5U * RecordSize);
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "catalog.kwc"));
    EXPECT_EQ(PanelOf<ArticleGrid>(form.get())->RowCount(), 6);
}

// Copies of what a box showed, taken while it is up, since they are compared only after the call
// that showed it has returned.
struct BoxSeen {
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

TEST(RealDialogs, BoxesHaveTheirCaptionsIconsAndButtonsAndAnswerEnterAndEsc) {
    QtDialogs dialogs;
    // One box and the key that closes it: show blocks until the box is gone, and expected is what
    // it must then return.
    struct Case {
        std::function<bool(QtDialogs&)> show;
        int key;
        bool expected;
        QString caption;
        QMessageBox::Icon icon;
        QStringList buttons;
    };
    const QString title = QString::fromLatin1(ProgramTitle);
    // Enter on a question must mean Yes and Esc must mean No. The message boxes return nothing, so
    // their lambdas add true with the comma operator and only the look of the box is tested, along
    // with its closing on the key.
    const Case cases[] = {
        {[](QtDialogs& d) { return d.ConfirmQuestion("Sure?"); },
         Qt::Key_Return,
         true,
         "Confirm",
         QMessageBox::Question,
         {"&Yes", "&No"}},
        {[](QtDialogs& d) { return d.ConfirmQuestion("Sure?"); },
         Qt::Key_Escape,
         false,
         "Confirm",
         QMessageBox::Question,
         {"&Yes", "&No"}},
        {[](QtDialogs& d) { return d.WarningQuestion("File exists - Overwrite (Y/N)"); },
         Qt::Key_Return,
         true,
         "Warning",
         QMessageBox::Warning,
         {"&Yes", "&No"}},
        {[](QtDialogs& d) { return d.WarningQuestion("File exists - Overwrite (Y/N)"); },
         Qt::Key_Escape,
         false,
         "Warning",
         QMessageBox::Warning,
         {"&Yes", "&No"}},
        {[](QtDialogs& d) { return d.ErrorBox("Disk full"), true; },
         Qt::Key_Return,
         true,
         title,
         QMessageBox::Critical,
         {"OK"}},
        {[](QtDialogs& d) { return d.PlainMessage("Done"), true; },
         Qt::Key_Escape,
         true,
         title,
         QMessageBox::NoIcon,
         {"OK"}},
        {[](QtDialogs& d) { return d.InformationMessage("New file"), true; },
         Qt::Key_Return,
         true,
         "Information",
         QMessageBox::Information,
         {"OK"}},
    };
    for (const Case& c : cases) {
        BoxSeen seen;
        // Queued before the box is shown, because show does not return while the box is open. The
        // box runs an event loop of its own, and that loop fires the timer.
        QTimer::singleShot(0, [&seen, key = c.key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Leaves only this lambda and not the test, so the checks after the call still run.
            ASSERT_NE(box, nullptr);
            seen.caption = box->windowTitle();
            seen.icon = box->icon();
            for (QAbstractButton* button : box->buttons()) {
                seen.buttons << button->text();
            }
            // The order of the buttons depends on the platform's style, so both lists are sorted
            // before they are compared.
            seen.buttons.sort();
            // Comes last, as the key closes the box and there is nothing to read from it
            // afterwards.
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        });
        EXPECT_EQ(c.show(dialogs), c.expected) << c.caption.toStdString();
        QStringList buttons = c.buttons;
        buttons.sort();
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.icon, c.icon) << c.caption.toStdString();
        EXPECT_EQ(seen.buttons, buttons) << c.caption.toStdString();
    }
}

TEST(RealDialogs, SaveDialogProposesTheCatalogueNameInTheWorkingFolder) {
    TestFolder folder;
    QtSaveDialog dialog;
    QString proposed;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptSave);
        // The backup command asks about an existing file itself; with the dialog asking too, the
        // user would have to answer twice.
        EXPECT_TRUE(shown->testOption(QFileDialog::DontConfirmOverwrite));
        // Canonical paths are compared, as the test folder may be reached through a symbolic link
        // and the dialog may spell it differently.
        EXPECT_EQ(QDir(shown->directory()).canonicalPath(),
                  QDir(QString::fromStdString(folder.str())).canonicalPath());
        proposed = shown->selectedFiles().value(0);
        // QFileDialog declares accept as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(shown, "accept");
    });
    const std::optional<QString> chosen =
        dialog.Execute(nullptr, QString::fromStdString(folder.str()), "catalog.kwc");
    // Has to stop the test on failure, since the next line dereferences the value.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QFileInfo(*chosen).fileName(), "catalog.kwc");
    EXPECT_EQ(QFileInfo(proposed).fileName(), "catalog.kwc");

    // Closing the window counts as cancelling, and Execute then returns an empty optional.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(dialog.Execute(nullptr, QString::fromStdString(folder.str()), "catalog.kwc"));
}

}  // namespace
}  // namespace kwo::test
