/*
 * Drives the search box in the main window with key and mouse events, then checks the box, the
 * rows left in the list and the messages recorded. A command opens the box, emptied, for one
 * field; OK or Enter with a phrase runs the search and closes it, and Shown() gives the list's
 * rows in order. When nothing matches, a message says so and the whole list comes back. The
 * expected row numbers depend on the fixture's catalogue, so a change there has to be carried
 * through here.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/search/SearchArticles.h"
#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/SearchBox.h"

namespace kwo::test {
namespace {

using Rows = std::vector<std::int32_t>;

// The helpers look the box up in the window at each call, so a test calls Open() first. Type()
// sends single key presses and does not clear what the field already holds.
class SearchBoxTest : public MainWindowTest {
  protected:
    SearchBox& Box() { return *PanelOf<SearchBox>(form.get()); }
    void Type(const QString& phrase) {
        QTest::keyClicks(Control<QLineEdit>(Box(), "phraseEdit"), phrase);
    }
};

TEST_F(SearchBoxTest, EachCommandOpensTheBoxForItsField) {
    Open();
    struct Case {
        QAction* command;
        const char* heading;
        const char* hint;
        SearchField field;
    };
    // The title search comes a second time at the end, after the issue search, so that its heading
    // and hint must be put back and not just be there from the start.
    const Case cases[] = {
        {Control<QAction>(form.get(), "titleSearchAction"), "KWO Article Title Search",
         "Enter Word or Phrase for Search", SearchField::Title},
        {Control<QAction>(form.get(), "authorSearchAction"), "Author Search",
         "Enter Word or Phrase for Search", SearchField::Author},
        {Control<QAction>(form.get(), "yearSearchAction"), "Year Search",
         "Enter full year - eg 2006", SearchField::Year},
        {Control<QAction>(form.get(), "issueSearchAction"), "Issue Search",
         "Enter Issue Number only - eg 8", SearchField::Issue},
        {Control<QAction>(form.get(), "titleSearchAction"), "KWO Article Title Search",
         "Enter Word or Phrase for Search", SearchField::Title},
    };
    for (const Case& c : cases) {
        // Leaves old text in the field and moves the box away, so the checks below pass only if
        // the command resets both.
        Control<QLineEdit>(Box(), "phraseEdit")->setText("typed before");
        Box().move(0, 0);
        c.command->trigger();
        EXPECT_TRUE(Box().isVisible());
        EXPECT_EQ(Box().geometry(), QRect(250, 120, 257, 291));
        EXPECT_EQ(Control<QLabel>(Box(), "headingLabel")->text(), c.heading);
        EXPECT_EQ(Control<QLabel>(Box(), "hintLabel")->text(), c.hint);
        EXPECT_EQ(Control<QLineEdit>(Box(), "phraseEdit")->text(), "");
        EXPECT_TRUE(Control<QLineEdit>(Box(), "phraseEdit")->hasFocus());
        EXPECT_EQ(Box().Field(), c.field);
    }
}

TEST_F(SearchBoxTest, OkOnAnEmptyPhraseDoesNothing) {
    Open();
    Control<QAction>(form.get(), "titleSearchAction")->trigger();
    QTest::mouseClick(Control<QPushButton>(Box(), "okButton"), Qt::LeftButton);
    EXPECT_TRUE(Box().isVisible());
    EXPECT_EQ(Shown(), (Rows{2, 3, 1, 4}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SearchBoxTest, EnterSearchesOnceAndCloses) {
    Open();
    Control<QAction>(form.get(), "titleSearchAction")->trigger();
    Type("ice");
    QTest::keyClick(Control<QLineEdit>(Box(), "phraseEdit"), Qt::Key_Return);
    EXPECT_FALSE(Box().isVisible());
    EXPECT_EQ(Shown(), (Rows{3, 1}));

    Control<QAction>(form.get(), "titleSearchAction")->trigger();
    Type("nothing like it");
    QTest::keyClick(Control<QLineEdit>(Box(), "phraseEdit"), Qt::Key_Enter);
    // A search without a match gives one message, so a key press that ran the search twice,
    // through the field and again through the button, would leave two here. The first search found
    // rows and added none.
    EXPECT_EQ(dialogs.shown.size(), 1U);  // one search, one message
}

TEST_F(SearchBoxTest, NoMatchIsToldWhileTheBoxIsOpenThenTheWholeListComesBack) {
    Open();
    Control<QAction>(form.get(), "issueSearchAction")->trigger();
    Type("99");
    bool boxOpen = false;
    std::int32_t rowsWhileShown = -1;
    // Called while the message is being recorded, which is the one moment to see the box and the
    // list as the user would behind the message.
    dialogs.whileShown = [&] {
        boxOpen = Box().isVisible();
        rowsWhileShown = PanelOf<ArticleGrid>(form.get())->RowCount();
    };
    QTest::mouseClick(Control<QPushButton>(Box(), "okButton"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "plain");
    EXPECT_EQ(dialogs.shown[0].text, "No matches found");
    EXPECT_TRUE(boxOpen);
    // The grid counts one row at this moment, not none, although nothing matched; the four
    // articles are back once the message is gone.
    EXPECT_EQ(rowsWhileShown, 1);
    EXPECT_FALSE(Box().isVisible());
    EXPECT_EQ(Shown(), (Rows{2, 3, 1, 4}));
}

TEST_F(SearchBoxTest, TheWholeListComesBackInTheDirectionItWasSortedIn) {
    Open();
    QTest::mousePress(PanelOf<ArticleGrid>(form.get())->viewport(), Qt::LeftButton, {},
                      QPoint(100, 5));
    // This is not simply 2, 3, 1, 4 turned round: 3 stays ahead of 1 in both directions. A list
    // restored by reversing the rows would fail the last check.
    ASSERT_EQ(Shown(), (Rows{4, 3, 1, 2}));  // title, descending
    Control<QAction>(form.get(), "issueSearchAction")->trigger();
    Type("99");
    QTest::mouseClick(Control<QPushButton>(Box(), "okButton"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(Shown(), (Rows{4, 3, 1, 2}));
}

TEST_F(SearchBoxTest, CancelAfterASearchKeepsTheMatches) {
    Open();
    Control<QAction>(form.get(), "yearSearchAction")->trigger();
    Type("2016");
    QTest::mouseClick(Control<QPushButton>(Box(), "okButton"), Qt::LeftButton);
    EXPECT_EQ(Shown(), (Rows{1, 4}));
    // Opening another search and cancelling it may change the box but not the list: the field is
    // now Author, while rows 1 and 4 of the 2016 search stay.
    Control<QAction>(form.get(), "authorSearchAction")->trigger();
    Type("zzz");
    QTest::mouseClick(Control<QPushButton>(Box(), "cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(Box().isVisible());
    EXPECT_EQ(Shown(), (Rows{1, 4}));
    EXPECT_EQ(Box().Field(), SearchField::Author);
}

TEST_F(SearchBoxTest, F9WhileTheYearSearchIsOpenStartsATitleSearchAfresh) {
    Open();
    Control<QAction>(form.get(), "yearSearchAction")->trigger();
    Type("2016");
    // Sent to the phrase field itself, so the shortcut has to work while the box has the keyboard.
    QTest::keyClick(Control<QLineEdit>(Box(), "phraseEdit"), Qt::Key_F9);
    EXPECT_EQ(Control<QLabel>(Box(), "headingLabel")->text(), "KWO Article Title Search");
    EXPECT_EQ(Control<QLabel>(Box(), "hintLabel")->text(), "Enter Word or Phrase for Search");
    EXPECT_EQ(Control<QLineEdit>(Box(), "phraseEdit")->text(), "");
    EXPECT_EQ(Box().Field(), SearchField::Title);
}

TEST_F(SearchBoxTest, ActivationGreysTheBoxAndPhrasesKeepWindows1252Letters) {
    Open();
    // Sent straight to the window, so the test does not depend on the desktop activating it.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form.get(), &activate);
    EXPECT_EQ(Box().palette().color(QPalette::Button), QColor(200, 200, 200));
    // In Windows-1252 the bytes E9 and 80 are é and €. The second article has plain letters in
    // their place and must not match.
    WriteCatalogueFile(folder.path() / "catalog.kwc",
                       {{"Caf\xE9 \x80 ? Society", "", "ESA", "1", "2001", "5"},
                        {"Cafe EUR x", "", "ESA", "2", "2001", "5"}});
    LoadCatalogue(catalogue, dialogs);
    Control<QAction>(form.get(), "sortByTitleAction")->trigger();  // the list by title again
    // é and € are held; a letter the code page lacks is searched for as "?".
    Control<QAction>(form.get(), "titleSearchAction")->trigger();
    // Goes through the code page as "caf", E9, a space, 80, a space and "?", which is how the
    // first title begins apart from the capital letter.
    Control<QLineEdit>(Box(), "phraseEdit")->setText(QString::fromUtf8("caf\u00e9 \u20ac \u4e2d"));
    QTest::mouseClick(Control<QPushButton>(Box(), "okButton"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Shown(), (Rows{1}));
}

}  // namespace
}  // namespace kwo::test
