// Draws the program's windows, panels and messages on the screen one after another and saves
// each as a PNG, for a person to compare with the intended layout. Run under Xvfb by
// scripts/screenshot.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "catalogue/Catalogue.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"
#include "ui/ArticleGrid.h"
#include "ui/Details.h"
#include "ui/EditorPanel.h"
#include "ui/ExportPanel.h"
#include "ui/FindPanel.h"
#include "ui/Fonts.h"
#include "ui/PickList.h"
#include "ui/QtDialogs.h"
#include "ui/SaveDialog.h"
#include "ui/SearchBox.h"
#include "ui/kwomain.h"

namespace {

QString outputFolder;

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(60);
    }
}

void Shoot(const QString& name) {
    Settle();
    const QString path = QDir(outputFolder).filePath(name + QStringLiteral(".png"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("%s\n", qPrintable(path));
}

// Shoots the message box that `show` opens, then closes it with Esc or, failing that, its
// default button.
void ShootMessage(const QString& name, const std::function<void()>& show) {
    QTimer::singleShot(400, [name] {
        Shoot(name);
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
    std::optional<QString> Execute(QWidget*, const QString& folder, const QString&) override {
        return QDir(folder).filePath(QStringLiteral("backup.kwc"));
    }
};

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
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    kwo::UseProgramFonts();
    outputFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(outputFolder);
    outputFolder = QDir(outputFolder).absolutePath();

    kwo::test::TestFolder folder;  // the current folder from here on
    kwo::QtDialogs dialogs;
    ChooseExistingFile saveDialog;

    // A first start in a folder without a catalogue: the starter message, then its window.
    {
        kwo::Catalogue catalogue;
        std::unique_ptr<kwo::TMainForm> first;
        ShootMessage(QStringLiteral("starter-message"), [&] {
            first = std::make_unique<kwo::TMainForm>(catalogue, dialogs, saveDialog);
        });
        first->show();
        Shoot(QStringLiteral("starter-main"));
    }

    kwo::test::WriteCatalogueFile(folder.path() / "catalog.kwc", SampleArticles);
    kwo::Catalogue catalogue;
    kwo::TMainForm mainForm(catalogue, dialogs, saveDialog);
    dialogs.SetParent(&mainForm);
    kwo::TProgDetails about(&mainForm);
    mainForm.SetAboutBox(&about);
    mainForm.show();
    QApplication::setActiveWindow(&mainForm);
    Shoot(QStringLiteral("main"));

    QTest::mousePress(mainForm.BookList->viewport(), Qt::LeftButton, {}, QPoint(100, 5));
    Shoot(QStringLiteral("main-title-descending"));
    QTest::mousePress(mainForm.BookList->viewport(), Qt::LeftButton, {}, QPoint(700, 5));
    Shoot(QStringLiteral("main-by-issue"));

    QTest::keyClick(mainForm.BookList, Qt::Key_F9);
    QTest::keyClicks(mainForm.ibox->istring, QStringLiteral("ice"));
    Shoot(QStringLiteral("search-box"));
    QTest::keyClick(mainForm.ibox->istring, Qt::Key_Return);
    Shoot(QStringLiteral("search-results"));
    mainForm.m_find004->trigger();
    QTest::keyClicks(mainForm.ibox->istring, QStringLiteral("99"));
    ShootMessage(QStringLiteral("search-no-match"),
                 [&] { QTest::keyClick(mainForm.ibox->istring, Qt::Key_Return); });

    QTest::keyClick(mainForm.BookList, Qt::Key_F, Qt::ControlModifier);
    mainForm.findPanel->words->setText(QString::fromUtf8("m\u00fcller"));
    QTest::keyClicks(mainForm.findPanel->words, QStringLiteral(" ic"));
    Shoot(QStringLiteral("find-everywhere"));
    QTest::keyClicks(mainForm.findPanel->words, QStringLiteral("zz"));
    Shoot(QStringLiteral("find-everywhere-none"));
    QTest::keyClick(mainForm.findPanel->words, Qt::Key_Escape);
    QTest::keyClick(mainForm.BookList, Qt::Key_F5);

    mainForm.m_add->trigger();
    QTest::mouseClick(mainForm.Editor->ESAbutton, Qt::LeftButton);
    mainForm.Editor->T_Title->setText(QStringLiteral("Comet Tails in Ultraviolet"));
    mainForm.Editor->T_page->setText(QStringLiteral("12"));
    mainForm.Editor->T_issue->setText(QStringLiteral("88"));
    mainForm.Editor->T_year->setText(QStringLiteral("2025"));
    Shoot(QStringLiteral("editor"));
    QTest::mouseClick(mainForm.Editor->QuitEdit, Qt::LeftButton);

    mainForm.m_change->trigger();
    QTest::keyClicks(mainForm.picklist->Compare, QStringLiteral("mars"));
    Shoot(QStringLiteral("pick-list"));
    mainForm.picklist->hide();
    mainForm.m_delt->trigger();
    mainForm.picklist->Compare->setText(QStringLiteral("delta d"));
    ShootMessage(QStringLiteral("delete-question"), [&] {
        const QListView* list = mainForm.picklist->listbox1;
        const int row = mainForm.picklist->SelectedIndex();
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });

    // Deleting with Yes, then taking it back with Undo.
    mainForm.m_delt->trigger();
    mainForm.picklist->Compare->setText(QStringLiteral("delta d"));
    QTimer::singleShot(400, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->defaultButton()->click();  // Yes
        }
    });
    {
        const QListView* list = mainForm.picklist->listbox1;
        const QPoint at =
            list->visualRect(list->model()->index(mainForm.picklist->SelectedIndex(), 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    Shoot(QStringLiteral("after-delete"));
    mainForm.m_edit001->popup(mainForm.mapToGlobal(
        mainForm.MainMenu1->actionGeometry(mainForm.m_edit001->menuAction()).bottomLeft()));
    Shoot(QStringLiteral("edit-menu-undo"));
    mainForm.m_edit001->hide();
    QTest::keyClick(mainForm.BookList, Qt::Key_Z, Qt::ControlModifier);
    Shoot(QStringLiteral("after-undo"));

    emit mainForm.PrinttoFile->aboutToShow();
    mainForm.Panel2->ListBox2->setCurrentRow(48);
    Shoot(QStringLiteral("export-panel"));
    mainForm.Panel2->hide();

    kwo::test::WriteCatalogueFile(folder.path() / "backup.kwc", {});
    ShootMessage(QStringLiteral("overwrite-warning"), [&] { mainForm.Savebackup->trigger(); });

    mainForm.m_about->trigger();
    Shoot(QStringLiteral("about"));
    about.close();

    ShootMessage(QStringLiteral("shortcut-list"), [&] { mainForm.m_keys->trigger(); });
    ShootMessage(QStringLiteral("error-box"), [&] { dialogs.ErrorBox("File access denied"); });

    mainForm.m_contents->trigger();
    Shoot(QStringLiteral("help-missing"));
    std::filesystem::copy_file(VORODUVE_HELP_FILE, folder.path() / "voroduve.chm");
    mainForm.m_contents->trigger();
    Shoot(QStringLiteral("help"));
    return 0;
}
