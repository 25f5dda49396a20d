// Draws the program's windows, panels and messages on the screen one after another and saves
// each as a PNG, for a person to compare with the intended layout. Run under Xvfb by
// scripts/screenshot.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "catalogue/editing/ArticleDetailsEdit.h"
#include "catalogue/editing/SubjectEdits.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/output/PrintedIndex.h"
#include "printing/IndexPdf.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"
#include "tests/ui/Controls.h"
#include "ui/AboutBox.h"
#include "ui/ArticleDetailsPanel.h"
#include "ui/ArticleGrid.h"
#include "ui/AuthorsPanel.h"
#include "ui/EditorPanel.h"
#include "ui/ExportPanel.h"
#include "ui/FindPanel.h"
#include "ui/Fonts.h"
#include "ui/HistoryPanel.h"
#include "ui/MainWindow.h"
#include "ui/PickList.h"
#include "ui/PrintIndexDialog.h"
#include "ui/QtDialogs.h"
#include "ui/SaveDialog.h"
#include "ui/SearchBox.h"
#include "ui/SubjectsPanel.h"

namespace {

// Walks one main window through a fixed script of clicks, keys and menu actions over a sample
// catalogue in a temporary folder, and saves the screen at each stop. Tour() sets this folder
// before the first shot, and Shoot() reads it for every picture. Steps that open a modal box block
// until it closes, so ShootMessage() and a few hand-made timers are armed beforehand to take the
// picture and dismiss the box from inside its event loop. The steps share one window and one
// catalogue, so each starts from the state the earlier ones left, and moving one can change later
// pictures.
QString outputFolder;

// Five rounds of pending events and a 60 ms wait, at least 300 ms in all, let repaints and any
// events they cause in turn finish before the screen is grabbed.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(60);
    }
}

// Grabs window 0, the whole screen, and not one widget, so that open menus, message boxes and
// other top-level windows are in the picture as a person would see them.
void Shoot(const QString& name) {
    Settle();
    const QString path = QDir(outputFolder).filePath(name + QStringLiteral(".png"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("%s\n", qPrintable(path));
}

// Shoots the message box that `show` opens, then closes it with Esc or, failing that, its
// default button.
void ShootMessage(const QString& name, const std::function<void()>& show) {
    // The timer is armed before show(), because show() usually returns only once the box has
    // closed, and the timer then fires inside the box's own event loop. The name is copied, so the
    // callback does not depend on the caller's string.
    QTimer::singleShot(400, [name] {
        Shoot(name);
        // Only a message box with an escape button is answered by a click. Any other modal window,
        // such as the publish dialog, is closed as a whole, and without a modal window just the
        // picture is taken.
        if (QWidget* box = QApplication::activeModalWidget()) {
            if (auto* message = qobject_cast<QMessageBox*>(box)) {
                if (message->escapeButton() != nullptr) {
                    message->escapeButton()->click();
                    return;
                }
            }
            box->close();
        }
    });
    show();
}

// Chooses an existing file, so that the overwrite warning shows.
class ChooseExistingFile : public kwo::SaveDialog {
  public:
    // Gives the same file name whatever name is proposed. The file itself exists only once Tour()
    // has written backup.kwc, shortly before it triggers the backup.
    std::optional<QString> Execute(QWidget*, const QString& folder, const QString&) override {
        return QDir(folder).filePath(QStringLiteral("backup.kwc"));
    }
    // Answers as if no folder had been chosen.
    std::optional<QString> ChooseFolder(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
};

// Later steps rely on this content: two titles begin with "mars", only Delta Dawn begins with
// "delta d", no issue is numbered 99, and the Müller and Muller spellings give the Authors panel
// its variants. Accented letters are single bytes here, not UTF-8. A \x escape takes in every hex
// digit that follows it, so a letter from a to f straight after one would need the literal split
// in two.
const std::vector<kwo::test::Article> SampleArticles = {
    {"Ice Ages Revisited", "John", "Smith", "4", "2016", "49"},
    {"Sea Ice in the Arctic Summer", "Anne", "M\xFCller", "12", "2016", "49"},
    {"Practice Makes Perfect: Cloud Photography", "", "Earth Observatory", "18", "2016", "49"},
    {"Mars Express: Ten Years On", "European", "Space Agency", "22", "2016", "50"},
    {"Marsh Birds of the Delta", "Jos\xE9", "Dupr\xE9", "30", "2016", "50"},
    {"The Moon in Infrared", "NASA", "Earth Observatory", "6", "2017", "51"},
    {"Volcanoes from Orbit", "Bj\xF6rn", "\xC5str\xF6m", "9", "2017", "51"},
    {"Aurora Over Tromso", "Zo\xEB", "Lee", "14", "2017", "52"},
    {"City Lights at Night", "MODIS Web", "Image of the Day", "2", "2018", "55"},
    {"Glacier Retreat in the Alps", "Fran\xE7oise", "Brown", "27", "2018", "55"},
    {"Storm Tracks of the North Atlantic", "Copernicus", "Image of the Day", "33", "2018", "56"},
    {"Desert Blooms", "Anne", "O'Neill", "40", "2019", "58"},
    {"River Deltas Compared", "John", "Smith", "8", "2019", "59"},
    {"Forest Fires and Smoke", "European", "Space Agency", "15", "2020", "62"},
    {"Q&A: Why x<y in Orbit Maths", "Zo\xEB", "Lee", "21", "2020", "63"},
    {"Climate Records in Ice Cores", "Bj\xF6rn", "\xC5str\xF6m", "3", "2021", "66"},
    {"The Night Sky in Winter", "Jos\xE9", "Dupr\xE9", "11", "2022", "70"},
    {"Satellite Images of the Day", "NASA", "Earth Observatory", "19", "2023", "84"},
    {"Ocean Colour", "Anne", "M\xFCller", "24", "2023", "84"},
    {"Delta Dawn", "Fran\xE7oise", "Brown", "105", "2024", "87"},
    {"Snow Lines", "Anne", "Muller", "44", "2024", "87"},
    {"Frozen Lakes", "A.", "Muller", "51", "2024", "87"},
};

}  // namespace

int Tour(int argc, char* argv[]) {
    // The user's own settings (a catalogue's last publish) are neither read nor changed.
    const QTemporaryDir settings;
    // Set before the application object and the windows exist, so that no settings can be looked
    // up in the user's folder first.
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication application(argc, argv);
    kwo::UseProgramFonts();
    // Read after QApplication is built, since its constructor takes the options meant for Qt out
    // of argv. What is left at argv[1] is the output folder.
    outputFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(outputFolder);
    // Made absolute now, because the test folder becomes the current one next and a relative
    // "shots" would then point inside it.
    outputFolder = QDir(outputFolder).absolutePath();

    kwo::test::TestFolder folder;  // the current folder from here on
    kwo::QtDialogs dialogs;
    ChooseExistingFile saveDialog;

    // A first start in a folder without a catalogue: the starter message, then its window.
    {
        // This catalogue and its window end with the block, before the sample file is written and
        // the second pair is made.
        kwo::Catalogue catalogue;
        std::unique_ptr<kwo::MainWindow> first;
        // The window is built inside the callback because its constructor is what opens the
        // starter message. The pointer lives outside, so the window outlasts the callback and can
        // be shown afterwards.
        ShootMessage(QStringLiteral("starter-message"), [&] {
            first = std::make_unique<kwo::MainWindow>(catalogue, dialogs, saveDialog);
        });
        first->show();
        Shoot(QStringLiteral("starter-main"));
    }

    kwo::test::WriteCatalogueFile(folder.path() / "catalog.kwc", SampleArticles);
    kwo::Catalogue catalogue;
    kwo::MainWindow mainForm(catalogue, dialogs, saveDialog);
    // The dialogs get a parent only now, as the first window is already gone. They are declared
    // before mainForm and so outlive it.
    dialogs.SetParent(&mainForm);
    // A child of mainForm that is also a local variable: being declared later it is destroyed
    // first and leaves its parent's list, so the parent does not delete it again.
    kwo::AboutBox about(&mainForm);
    mainForm.SetAboutBox(&about);
    mainForm.show();
    QApplication::setActiveWindow(&mainForm);
    Shoot(QStringLiteral("main"));

    // The headings are drawn in the grid's own viewport, so a press 5 pixels from its top lands on
    // them. The x position picks the column: 100 for the title, 700 for the issue.
    QTest::mousePress(kwo::test::PanelOf<kwo::ArticleGrid>(&mainForm)->viewport(), Qt::LeftButton,
                      {}, QPoint(100, 5));
    Shoot(QStringLiteral("main-title-descending"));
    QTest::mousePress(kwo::test::PanelOf<kwo::ArticleGrid>(&mainForm)->viewport(), Qt::LeftButton,
                      {}, QPoint(700, 5));
    Shoot(QStringLiteral("main-by-issue"));

    QTest::keyClick(kwo::test::PanelOf<kwo::ArticleGrid>(&mainForm), Qt::Key_F9);
    QTest::keyClicks(
        kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::SearchBox>(&mainForm), "phraseEdit"),
        QStringLiteral("ice"));
    Shoot(QStringLiteral("search-box"));
    QTest::keyClick(
        kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::SearchBox>(&mainForm), "phraseEdit"),
        Qt::Key_Return);
    Shoot(QStringLiteral("search-results"));
    kwo::test::Control<QAction>(&mainForm, "issueSearchAction")->trigger();
    QTest::keyClicks(
        kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::SearchBox>(&mainForm), "phraseEdit"),
        QStringLiteral("99"));
    // No sample article is in issue 99, so Return brings up a message. The key press has to happen
    // inside the callback, as it does not return until that message is closed.
    ShootMessage(QStringLiteral("search-no-match"), [&] {
        QTest::keyClick(kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::SearchBox>(&mainForm),
                                                      "phraseEdit"),
                        Qt::Key_Return);
    });

    QTest::keyClick(kwo::test::PanelOf<kwo::ArticleGrid>(&mainForm), Qt::Key_F,
                    Qt::ControlModifier);
    // The accented word is set as a whole and the rest typed after it, so the field reads "müller
    // ic" for the first picture and "müller iczz", which finds nothing, for the second.
    kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::FindPanel>(&mainForm), "words")
        ->setText(QString::fromUtf8("m\u00fcller"));
    QTest::keyClicks(
        kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::FindPanel>(&mainForm), "words"),
        QStringLiteral(" ic"));
    Shoot(QStringLiteral("find-everywhere"));
    QTest::keyClicks(
        kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::FindPanel>(&mainForm), "words"),
        QStringLiteral("zz"));
    Shoot(QStringLiteral("find-everywhere-none"));
    QTest::keyClick(
        kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::FindPanel>(&mainForm), "words"),
        Qt::Key_Escape);
    QTest::keyClick(kwo::test::PanelOf<kwo::ArticleGrid>(&mainForm), Qt::Key_F5);

    kwo::test::Control<QAction>(&mainForm, "addEntryAction")->trigger();
    QTest::mouseClick(kwo::test::Control<QRadioButton>(
                          kwo::test::PanelOf<kwo::EditorPanel>(&mainForm), "esaPreset"),
                      Qt::LeftButton);
    kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::EditorPanel>(&mainForm), "titleEdit")
        ->setText(QStringLiteral("Comet Tails in Ultraviolet"));
    kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::EditorPanel>(&mainForm), "pageEdit")
        ->setText(QStringLiteral("12"));
    kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::EditorPanel>(&mainForm), "issueEdit")
        ->setText(QStringLiteral("88"));
    kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::EditorPanel>(&mainForm), "yearEdit")
        ->setText(QStringLiteral("2025"));
    Shoot(QStringLiteral("editor"));
    QTest::mouseClick(kwo::test::Control<QPushButton>(
                          kwo::test::PanelOf<kwo::EditorPanel>(&mainForm), "exitButton"),
                      Qt::LeftButton);

    kwo::test::Control<QAction>(&mainForm, "changeEntryAction")->trigger();
    QTest::keyClicks(
        kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::PickList>(&mainForm), "prefixEdit"),
        QStringLiteral("mars"));
    Shoot(QStringLiteral("pick-list"));
    // The same pick list serves changing and deleting, so it is hidden before the delete action
    // opens it again.
    kwo::test::PanelOf<kwo::PickList>(&mainForm)->hide();
    kwo::test::Control<QAction>(&mainForm, "deleteEntryAction")->trigger();
    kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::PickList>(&mainForm), "prefixEdit")
        ->setText(QStringLiteral("delta d"));
    // The double click asks whether to delete, and ShootMessage() dismisses the question through
    // its escape button. Delta Dawn therefore stays for the next step, which deletes it for real.
    ShootMessage(QStringLiteral("delete-question"), [&] {
        const QListView* list = kwo::test::Control<QListView>(
            kwo::test::PanelOf<kwo::PickList>(&mainForm), "titleList");
        const int row = kwo::test::PanelOf<kwo::PickList>(&mainForm)->SelectedIndex();
        // visualRect() is in viewport coordinates, which is why the clicks go to the viewport and
        // not to the list itself.
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });

    // Deleting with Yes, then taking it back with Undo.
    kwo::test::Control<QAction>(&mainForm, "deleteEntryAction")->trigger();
    kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::PickList>(&mainForm), "prefixEdit")
        ->setText(QStringLiteral("delta d"));
    // ShootMessage() would turn the question down, so this step has a timer of its own that
    // presses the default button. It must be armed before the double click below, which waits for
    // the answer.
    QTimer::singleShot(400, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->defaultButton()->click();  // Yes
        }
    });
    {
        const QListView* list = kwo::test::Control<QListView>(
            kwo::test::PanelOf<kwo::PickList>(&mainForm), "titleList");
        const QPoint at =
            list->visualRect(list->model()->index(
                                 kwo::test::PanelOf<kwo::PickList>(&mainForm)->SelectedIndex(), 0))
                .center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    Shoot(QStringLiteral("after-delete"));
    // popup() returns at once, unlike exec(), so the picture can be taken by the next statement
    // and the menu hidden by hand. The menu opens at the bottom left of its title; the point is
    // mapped through the main window, which fits as long as the menu bar sits at that window's top
    // left corner.
    kwo::test::Control<QMenu>(&mainForm, "editMenu")
        ->popup(mainForm.mapToGlobal(
            kwo::test::Control<QMenuBar>(&mainForm, "mainMenu")
                ->actionGeometry(kwo::test::Control<QMenu>(&mainForm, "editMenu")->menuAction())
                .bottomLeft()));
    Shoot(QStringLiteral("edit-menu-undo"));
    kwo::test::Control<QMenu>(&mainForm, "editMenu")->hide();
    // Brings Delta Dawn back, so the steps from here on have all 22 articles again.
    QTest::keyClick(kwo::test::PanelOf<kwo::ArticleGrid>(&mainForm), Qt::Key_Z,
                    Qt::ControlModifier);
    Shoot(QStringLiteral("after-undo"));
    kwo::test::Control<QMenu>(&mainForm, "fileMenu")
        ->popup(mainForm.mapToGlobal(
            kwo::test::Control<QMenuBar>(&mainForm, "mainMenu")
                ->actionGeometry(kwo::test::Control<QMenu>(&mainForm, "fileMenu")->menuAction())
                .bottomLeft()));
    Shoot(QStringLiteral("file-menu"));
    kwo::test::Control<QMenu>(&mainForm, "fileMenu")->hide();

    // The printed index: its pages as a PDF (drawn as pictures by the script), and the print
    // preview of the window.
    {
        // Written straight to a file with no dialog involved. The years in the heading are typed
        // in by hand and match the sample articles, which run from 2016 to 2024; they need
        // changing along with the samples.
        const kwo::PrintedIndex index = kwo::BuildPrintedIndex(catalogue.Articles(), {});
        kwo::printing::WriteIndexPdfFile(
            catalogue, index,
            {QStringLiteral("KWO Quarterly: Index 2016\u20132024"),
             QStringLiteral("KWO Quarterly Article Index"),
             {}},
            QFile::encodeName(QDir(outputFolder).filePath(QStringLiteral("print-index.pdf")))
                .toStdString(),
            [](std::size_t, std::size_t) { return true; });
    }
    // Two modal windows open one inside the other here. This timer fires in the loop of the index
    // dialog, photographs it, and arms a second timer before clicking the preview button, since
    // that click in turn waits for the preview to close.
    QTimer::singleShot(300, [&] {
        if (auto* choice =
                dynamic_cast<kwo::PrintIndexDialog*>(QApplication::activeModalWidget())) {
            Shoot(QStringLiteral("print-index-dialog"));
            kwo::test::Control<QRadioButton>(choice, "allYears")->click();
            // The longer wait gives the preview time to lay out its pages. By then the preview is
            // the active modal window, so it is the one closed, not the dialog beneath it.
            QTimer::singleShot(1500, [] {
                Shoot(QStringLiteral("print-preview"));
                if (QWidget* preview = QApplication::activeModalWidget()) {
                    preview->close();
                }
            });
            kwo::test::Control<QPushButton>(choice, "previewButton")->click();
        }
    });
    kwo::test::Control<QAction>(&mainForm, "printIndexAction")->trigger();

    // Publish to Web asks for the title and the site's address before the folder.
    ShootMessage(QStringLiteral("publish-dialog"),
                 [&] { kwo::test::Control<QAction>(&mainForm, "publishAction")->trigger(); });

    kwo::test::Control<QAction>(&mainForm, "authorsAction")->trigger();
    Shoot(QStringLiteral("authors-panel"));
    QTest::keyClicks(
        kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::AuthorsPanel>(&mainForm), "filter"),
        QStringLiteral("mull"));
    Shoot(QStringLiteral("authors-filtered"));
    // The filter is emptied first, so the picture of the variants is not narrowed by "mull" as
    // well.
    kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::AuthorsPanel>(&mainForm), "filter")
        ->clear();
    kwo::test::Control<QCheckBox>(kwo::test::PanelOf<kwo::AuthorsPanel>(&mainForm), "onlyVariants")
        ->click();
    // Merging works on the selected rows, so all the variants are selected before MergeClick()
    // below.
    kwo::test::Control<QTableView>(kwo::test::PanelOf<kwo::AuthorsPanel>(&mainForm), "authorList")
        ->selectAll();
    Shoot(QStringLiteral("authors-variants"));
    ShootMessage(QStringLiteral("authors-merge"),
                 [&] { kwo::test::PanelOf<kwo::AuthorsPanel>(&mainForm)->MergeClick(); });
    kwo::test::PanelOf<kwo::AuthorsPanel>(&mainForm)->hide();

    // Subjects given to the first articles, as an office would give them, variants among them.
    {
        // These edits go into a history of their own, which ends with the block, and not into one
        // taken from the window.
        kwo::EditHistory given;
        const std::vector<std::vector<std::string>> subjects = {
            {"Glaciers", "Ice ages"}, {"glacier", "Climate"},
            {"Climate", "Oceans"},    {"Glaciers"},
            {"Moons", "Comets"},      {"Comet", "Dvo\u0159\u00e1k"},
            {"Oceans", "Climate"},    {"Ice age"}};
        for (std::size_t n = 0; n < subjects.size(); ++n) {
            // Article numbers start at 1, so subjects[0] goes to article 1 and the eight lists
            // cover articles 1 to 8. Glaciers and glacier, Comets and Comet, and Ice ages and Ice
            // age are the variants for the later picture.
            kwo::ArticleDetails details;
            details.subjects = subjects[n];
            kwo::SaveDetails(catalogue, given, static_cast<std::int32_t>(n + 1), details);
        }
        // Ice sheets is in none of the lists above, as suits a term that only leads elsewhere,
        // while Glaciers and Ice ages are both in use.
        kwo::AddSee(catalogue, "Ice sheets", "Glaciers");
        kwo::AddSeeAlso(catalogue, "Glaciers", "Ice ages");
    }
    kwo::test::Control<QAction>(&mainForm, "subjectsAction")->trigger();
    {
        auto* subjects = kwo::test::PanelOf<kwo::SubjectsPanel>(&mainForm);
        auto* list = kwo::test::Control<QTableView>(subjects, "subjectList");
        // The row is found by its text, because its number depends on how the panel orders the
        // terms. Making Glaciers current brings its articles and both references into the picture.
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (list->model()->index(row, 0).data().toString() == QStringLiteral("Glaciers")) {
                list->setCurrentIndex(list->model()->index(row, 0));
            }
        }
    }
    Shoot(QStringLiteral("subjects-panel"));
    kwo::test::Control<QCheckBox>(kwo::test::PanelOf<kwo::SubjectsPanel>(&mainForm), "onlyVariants")
        ->click();
    Shoot(QStringLiteral("subjects-variants"));
    kwo::test::PanelOf<kwo::SubjectsPanel>(&mainForm)->hide();

    // The details of the list's current article, filled as an office would fill them.
    kwo::test::Control<QAction>(&mainForm, "articleDetailsAction")->trigger();
    {
        auto* details = kwo::test::PanelOf<kwo::ArticleDetailsPanel>(&mainForm);
        // Appends to whatever authors the article already shows, whereas the abstract further down
        // is replaced as a whole.
        kwo::test::Control<QPlainTextEdit>(details, "authorsEdit")
            ->appendPlainText(
                QString::fromUtf8("Dvo\u0159\u00e1k, Anton\u00edn\nEuropean Space Agency"));
        kwo::test::Control<QLineEdit>(details, "lastPageEdit")->setText(QStringLiteral("14"));
        kwo::test::Control<QLineEdit>(details, "subjectsEdit")
            ->setText(QStringLiteral("Glaciers; Ice ages; Climate"));
        kwo::test::Control<QLineEdit>(details, "doiEdit")
            ->setText(QStringLiteral("10.1000/kwo.2016.8.3"));
        kwo::test::Control<QLineEdit>(details, "urlEdit")
            ->setText(QStringLiteral("https://example.org/kwo/2016/8/3"));
        kwo::test::Control<QPlainTextEdit>(details, "abstractEdit")
            ->setPlainText(QStringLiteral(
                "How the glaciers of the last ice age shaped the valleys we walk "
                "through today, and what their retreat tells of the climate to come."));
        Shoot(QStringLiteral("article-details"));
        details->hide();
    }

    // The history of what was done above, the subjects' rename chosen.
    kwo::test::Control<QAction>(&mainForm, "historyAction")->trigger();
    {
        auto* history = kwo::test::PanelOf<kwo::HistoryPanel>(&mainForm);
        auto* changes = kwo::test::Control<QTreeWidget>(history, "changesList");
        // Index 2 is the third entry from the top. With fewer than three the picture is still
        // taken, just with no entry chosen here.
        if (changes->topLevelItemCount() > 2) {
            changes->setCurrentItem(changes->topLevelItem(2));
        }
        Shoot(QStringLiteral("history-panel"));
        history->hide();
    }

    // Sending the menu's signal by hand brings up the export panel without opening the menu, which
    // would otherwise cover part of the picture.
    emit kwo::test::Control<QMenu>(&mainForm, "exportMenu")->aboutToShow();
    // Rows count from 0, so 48 is the 49th entry of the list.
    kwo::test::Control<QListWidget>(kwo::test::PanelOf<kwo::ExportPanel>(&mainForm), "issueList")
        ->setCurrentRow(48);
    Shoot(QStringLiteral("export-panel"));
    kwo::test::PanelOf<kwo::ExportPanel>(&mainForm)->hide();

    // This makes the name that ChooseExistingFile returns a file that really exists, without which
    // the backup would have nothing to warn about.
    kwo::test::WriteCatalogueFile(folder.path() / "backup.kwc", {});
    ShootMessage(QStringLiteral("overwrite-warning"),
                 [&] { kwo::test::Control<QAction>(&mainForm, "backupAction")->trigger(); });

    kwo::test::Control<QAction>(&mainForm, "aboutAction")->trigger();
    Shoot(QStringLiteral("about"));
    about.close();

    ShootMessage(QStringLiteral("shortcut-list"),
                 [&] { kwo::test::Control<QAction>(&mainForm, "shortcutsAction")->trigger(); });
    // The box is called directly with a sample text, so no file operation has to fail for the
    // picture.
    ShootMessage(QStringLiteral("error-box"), [&] { dialogs.ErrorBox("File access denied"); });

    kwo::test::Control<QAction>(&mainForm, "helpContentsAction")->trigger();
    Shoot(QStringLiteral("help-missing"));
    // The help file is copied in only after the first help picture, which needs the folder without
    // it. If the copy fails it throws, and main() ends the run.
    std::filesystem::copy_file(VORODUVE_HELP_FILE, folder.path() / "voroduve.chm");
    kwo::test::Control<QAction>(&mainForm, "helpContentsAction")->trigger();
    Shoot(QStringLiteral("help"));
    return 0;
}

// Catching here lets the stack unwind, so the temporary folders and the application are cleaned up
// after a failure too. The caller sees the reason on stderr and exit code 1.
int main(int argc, char* argv[]) {
    try {
        return Tour(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "screenshot_tour: %s\n", failure.what());
        return 1;
    }
}
