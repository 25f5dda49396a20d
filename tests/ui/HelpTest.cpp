#include <filesystem>

#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/HelpViewer.h"

namespace kwo::test {
namespace {

TEST_F(MainWindowTest, F1ShowsTheDefaultTopicAndFollowsLinks) {
    std::filesystem::copy_file(VORODUVE_HELP_FILE, folder.path() / "voroduve.chm");
    Open();
    QTest::keyClick(PanelOf<ArticleGrid>(form.get()), Qt::Key_F1);
    HelpBrowser* help = form->Help().Window();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->frameGeometry().center(), form->frameGeometry().center());  // over the program
    EXPECT_EQ(help->source().path(), "/index.htm");
    EXPECT_TRUE(help->toPlainText().contains("catalog.kwc"));
    // The first link of the contents page, followed from the keyboard.
    QApplication::setActiveWindow(help);
    help->setFocus();
    QTest::keyClick(help, Qt::Key_Tab);
    QTest::keyClick(help, Qt::Key_Return);
    EXPECT_EQ(help->source().path(), "/list.htm");
    EXPECT_TRUE(help->toPlainText().contains("Title of Article"));
}

TEST_F(MainWindowTest, MissingHelpFileIsReportedInTheHelpWindow) {
    Open();
    // A name that no folder holds, wherever help files are installed on this machine.
    const char* missing = "voroduve-missing-help.chm";
    ASSERT_TRUE(HtmlHelp::FindHelpFile(QString::fromLatin1(missing)).isEmpty());
    form->Help().OpenHelp(form.get(), missing);
    HelpBrowser* help = form->Help().Window();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->toPlainText().contains("could not be found"));
    EXPECT_TRUE(help->toPlainText().contains(QString::fromLatin1(missing)));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace kwo::test
