// Typing in the editor is never lost without a question: not when the editor is hidden, and not
// when the system ends the program, which keeps it for the next start.
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <csignal>
#include <cstdlib>

#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/EditorPanel.h"
#include "ui/EntryDraft.h"
#include "ui/PickList.h"
#include "ui/SystemEndSignals.h"

namespace kwo::test {
namespace {

using Bytes = std::vector<unsigned char>;

class KeptTypingTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ::setenv("XDG_STATE_HOME", (folder.path() / "state").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("XDG_STATE_HOME"); }

    std::filesystem::path File() const { return folder.path() / "catalog.kwc"; }
    QString Draft() const { return DraftPathFor(File().string()); }

    // Types the text a character at a time, as a keyboard with those letters would.
    static void Type(QLineEdit* box, const QString& text) {
        for (const QChar letter : text) {
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(letter),
                                Qt::NoModifier);
        }
    }

    // Picks "Zebra", the fourth title, in the open pick list, as a user's click and double-click.
    void PickZebra() {
        QListView* list = Control<QListView>(PanelOf<PickList>(form.get()), "titleList");
        const QRect zebra = list->visualRect(list->model()->index(3, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, zebra.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, zebra.center());
    }

    // The system sends `signal` to the program, as a logout or a shutdown does.
    void EndBySignal(int signal) {
        const SystemEndSignals ending([this] { form->EndForTheSystem(); });
        std::raise(signal);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 5000));
    }
};

TEST_F(KeptTypingTest, TypingInAHiddenEditorIsAskedForBeforeTheProgramEnds) {
    Open();
    Control<QAction>(form.get(), "addEntryAction")->trigger();
    QTest::keyClicks(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit"),
                     "Half typed");
    QTest::keyClick(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit"),
                    Qt::Key_Escape);  // hides the editor, typing kept
    ASSERT_FALSE(PanelOf<EditorPanel>(form.get())->isVisible());
    dialogs.answers = {false};
    form->close();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "Discard the entry you have not saved?");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit")->text(),
              "Half typed");
}

// SIGTERM, SIGHUP and SIGINT close the window as Exit does, asking nothing; the typing not saved,
// every character of it, is back in the editor at the next start, with a word.
TEST_F(KeptTypingTest, TheSystemsEndKeepsTheTypingForTheNextStart) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        Open();
        Control<QAction>(form.get(), "addEntryAction")->trigger();
        Type(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit"),
             QString::fromUtf8("Ωmega Ferns"));
        Type(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "surnameEdit"),
             QString::fromUtf8("Åström"));
        QTest::keyClicks(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "issueEdit"), "88");
        dialogs.shown.clear();
        EndBySignal(signal);
        EXPECT_TRUE(dialogs.shown.empty()) << signal;
        EXPECT_TRUE(QFile::exists(Draft())) << signal;
        EXPECT_EQ(std::filesystem::status(Draft().toStdString()).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        form.reset();

        Open();
        EditorPanel& editor = *PanelOf<EditorPanel>(form.get());
        EXPECT_TRUE(editor.isVisible()) << signal;
        EXPECT_EQ(Control<QLineEdit>(editor, "titleEdit")->text(), QString::fromUtf8("Ωmega Ferns"))
            << signal;
        EXPECT_EQ(Control<QLineEdit>(editor, "surnameEdit")->text(), QString::fromUtf8("Åström"))
            << signal;
        EXPECT_EQ(Control<QLineEdit>(editor, "issueEdit")->text(), "88") << signal;
        QTest::qWait(10);
        ASSERT_EQ(dialogs.shown.size(), 1U) << signal;
        EXPECT_EQ(dialogs.shown[0].kind, "information");
        EXPECT_EQ(dialogs.shown[0].text,
                  "The entry you had not saved when the program was last ended is back in the "
                  "editor.");
        EXPECT_FALSE(QFile::exists(Draft())) << "given back once";
        EXPECT_TRUE(editor.HoldsUnsavedTyping());
        editor.Fill({});  // the next round starts from an empty editor
        form.reset();
    }
    dialogs.shown.clear();
    Open();  // nothing typed: nothing kept, nothing said
    EndBySignal(SIGTERM);
    EXPECT_FALSE(QFile::exists(Draft()));
    form.reset();
    Open();
    QTest::qWait(10);
    EXPECT_FALSE(PanelOf<EditorPanel>(form.get())->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
}

// A change kept as a draft still writes over the entry it was picked for, and only that one.
TEST_F(KeptTypingTest, AKeptChangeSavesOverTheEntryPicked) {
    Open();
    Control<QAction>(form.get(), "changeEntryAction")->trigger();
    PickZebra();
    ASSERT_EQ(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit")->text(), "Zebra");
    QTest::keyClicks(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit"),
                     " Crossing");
    EndBySignal(SIGTERM);
    form.reset();

    const Bytes before = ReadFileBytes(File());
    Open();
    QTest::qWait(10);
    ASSERT_EQ(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit")->text(),
              "Zebra Crossing");
    QTest::mouseClick(Control<QPushButton>(PanelOf<EditorPanel>(form.get()), "saveButton"),
                      Qt::LeftButton);
    const Bytes after = ReadFileBytes(File());
    ASSERT_EQ(after.size(), before.size());
    constexpr auto Record = static_cast<std::ptrdiff_t>(RecordSize);
    const std::string fourth(after.begin() + 3 * Record, after.begin() + 4 * Record);
    EXPECT_EQ(fourth.substr(0, 15), std::string("\x0EZebra Crossing", 15));
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 3 * Record),
              Bytes(before.begin(), before.begin() + 3 * Record));
}

// A kept change of an entry that someone else changed meanwhile (a rename of its author) says so
// and goes where the user says: added as a new entry, or put on the entry picked again, where
// only what the user changed is changed. The old draft never comes back.
TEST_F(KeptTypingTest, AKeptChangeOfAnEntryChangedSinceGoesWhereTheUserSays) {
    for (const bool asNew : {true, false}) {
        WriteCatalogueFile(File(), {
                                       {"Ice", "Zoe", "Adams", "3", "2016", "8"},
                                       {"apple", "Adam", "Zola", "12", "2020", "12"},
                                       {"ICE", "", "ESA", "1", "2001", "5"},
                                       {"Zebra", "Bea", "Moss", "7", "2016", "8"},
                                   });
        Open();
        Control<QAction>(form.get(), "changeEntryAction")->trigger();
        PickZebra();
        ASSERT_EQ(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit")->text(),
                  "Zebra");
        QTest::keyClicks(Control<QLineEdit>(PanelOf<EditorPanel>(form.get()), "titleEdit"),
                         " Crossing");
        EndBySignal(SIGTERM);
        form.reset();
        // Meanwhile, as kwoindex rename-author does.
        WriteCatalogueFile(File(), {
                                       {"Ice", "Zoe", "Adams", "3", "2016", "8"},
                                       {"apple", "Adam", "Zola", "12", "2020", "12"},
                                       {"ICE", "", "ESA", "1", "2001", "5"},
                                       {"Zebra", "Bea", "Moss-Hall", "7", "2016", "8"},
                                   });
        dialogs.shown.clear();
        dialogs.answers = {asNew};
        Open();
        QTest::qWait(10);
        ASSERT_EQ(dialogs.shown.size(), 1U) << asNew;
        EXPECT_EQ(dialogs.shown[0].kind, "confirm");
        EXPECT_TRUE(dialogs.shown[0].text.starts_with(
            "The entry you had not saved when the program was last ended changed \"Zebra\", "
            "which has been changed in the catalogue since"))
            << dialogs.shown[0].text;
        EditorPanel& editor = *PanelOf<EditorPanel>(form.get());
        if (asNew) {
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(Control<QLineEdit>(editor, "titleEdit")->text(), "Zebra Crossing");
            // Ended again before a Save: kept as the new entry it now is, not as the old change.
            EndBySignal(SIGTERM);
            form.reset();
            dialogs.shown.clear();
            Open();
            QTest::qWait(10);
            ASSERT_EQ(dialogs.shown.size(), 1U);
            EXPECT_EQ(dialogs.shown[0].kind, "information");
        } else {
            EXPECT_FALSE(editor.isVisible());
            ASSERT_TRUE(PanelOf<PickList>(form.get())->isVisible());
            PickZebra();
            EXPECT_EQ(Control<QLineEdit>(editor, "titleEdit")->text(), "Zebra Crossing");
            EXPECT_EQ(Control<QLineEdit>(editor, "surnameEdit")->text(),
                      "Moss-Hall");  // the rename stays
        }
        QTest::mouseClick(Control<QPushButton>(PanelOf<EditorPanel>(form.get()), "saveButton"),
                          Qt::LeftButton);
        // The file's records: each title and surname is its length byte, then its bytes.
        const std::vector<std::string> rows = [&] {
            const Bytes file = ReadFileBytes(File());
            std::vector<std::string> stored;
            for (std::size_t at = 0; at + RecordSize <= file.size(); at += RecordSize) {
                const auto text = [&](std::size_t offset) {
                    return std::string(file.begin() + static_cast<std::ptrdiff_t>(at + offset + 1),
                                       file.begin() + static_cast<std::ptrdiff_t>(
                                                          at + offset + 1 + file[at + offset]));
                };
                stored.push_back(text(0) + " / " + text(85));
            }
            return stored;
        }();
        if (asNew) {
            EXPECT_EQ(rows,
                      (std::vector<std::string>{"Ice / Adams", "apple / Zola", "ICE / ESA",
                                                "Zebra / Moss-Hall", "Zebra Crossing / Moss"}));
        } else {
            EXPECT_EQ(rows, (std::vector<std::string>{"Ice / Adams", "apple / Zola", "ICE / ESA",
                                                      "Zebra Crossing / Moss-Hall"}));
        }
        EXPECT_FALSE(QFile::exists(Draft()));
        form.reset();
    }
}

}  // namespace
}  // namespace kwo::test
