#include "ui/kwomain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <filesystem>
#include <new>
#include <system_error>

#include "catalogue/ArticleOrder.h"
#include "catalogue/Backup.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/EditEntry.h"
#include "catalogue/HeadingClick.h"
#include "catalogue/LoadCatalogue.h"
#include "catalogue/ReplaceFile.h"
#include "ui/ArticleGrid.h"
#include "ui/ArticleGridAccessible.h"
#include "ui/Details.h"
#include "ui/Dialogs.h"
#include "ui/EditorPanel.h"
#include "ui/ExportPanel.h"
#include "ui/FindPanel.h"
#include "ui/Fonts.h"
#include "ui/MenuShortcuts.h"
#include "ui/PickList.h"
#include "ui/Resources.h"
#include "ui/SaveDialog.h"
#include "ui/ScreenPlacement.h"
#include "ui/SearchBox.h"

namespace kwo {
namespace {

constexpr const char* Caption = "KWO Quarterly Article Index - version 2.38";
constexpr const char* HelpFileName = "voroduve.chm";

}  // namespace

TMainForm::TMainForm(Catalogue& catalogue, Dialogs& dialogs, SaveDialog& saveDlg, QWidget* parent)
    : QMainWindow(parent), catalogue_(catalogue), dialogs_(dialogs), SaveDlg(saveDlg) {
    RegisterInterfaceResources();
    InstallArticleGridAccessibility();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/images/voroduve.png")));
    setFont(PixelFont(13));
    setBackgroundRole(QPalette::Button);
    setFixedSize(OuterWidth, OuterHeight);

    clientArea_ = new QWidget(this);
    auto* layout = new QVBoxLayout(clientArea_);
    layout->setContentsMargins(0, 0, 0, 0);
    BookList = new ArticleGrid(catalogue_.Articles, clientArea_);
    BookList->setAccessibleName(QStringLiteral("Article list"));
    layout->addWidget(BookList);
    setCentralWidget(clientArea_);
    connect(BookList, &ArticleGrid::MouseDown, this, &TMainForm::BookListMouseDown);
    const auto run = [this](const std::function<void()>& command) { Run(command); };
    // Made in this order, so that each panel lies over the list and the panels made before it.
    ibox = new TSearchBox(clientArea_, catalogue_, *BookList, dialogs_, run);
    picklist = new TPickList(clientArea_, catalogue_, [this](std::int32_t record) {
        Run([this, record] { listbox1DblClick(record); });
    });
    Editor = new TEditor(clientArea_, catalogue_, dialogs_, run, [this] { ReloadByAuthorName(); });
    Panel2 = new TExportPanel(clientArea_, catalogue_, run);
    findPanel = new FindPanel(clientArea_, catalogue_, *BookList, run);

    shortcuts_ = new MenuShortcuts(this);
    shortcuts_->Serve(this);
    qApp->installEventFilter(shortcuts_);
    BuildMenu();

    FormCreate();
}

TMainForm::~TMainForm() {
    qApp->removeEventFilter(shortcuts_);
}

void TMainForm::SetAboutBox(TProgDetails* aboutBox) {
    aboutBox_ = aboutBox;
    shortcuts_->Serve(aboutBox);
}

void TMainForm::BuildMenu() {
    MainMenu1 = menuBar();
    // The bar belongs to the window, blank entries included, also where the desktop offers a
    // global menu.
    MainMenu1->setNativeMenuBar(false);
    auto item = [this](QMenu* menu, const QString& caption, void (TMainForm::*handler)()) {
        QAction* action = menu->addAction(caption);
        connect(action, &QAction::triggered, this,
                [this, handler] { Run([this, handler] { (this->*handler)(); }); });
        return action;
    };

    m_file = MainMenu1->addMenu(QStringLiteral("File      "));
    m_exit = item(m_file, QStringLiteral("E&xit Program"), &TMainForm::m_exitClick);

    m_sort = MainMenu1->addMenu(QStringLiteral("&Sort      "));
    m_title = item(m_sort, QStringLiteral("Article &Title"), &TMainForm::m_titleClick);
    m_author = item(m_sort, QStringLiteral("Author (by surname)"), &TMainForm::m_authorClick);
    m_author2 = item(m_sort, QStringLiteral("&Author (by forename)"), &TMainForm::m_author2Click);
    m_issue = item(m_sort, QStringLiteral("Quarterly"), &TMainForm::m_issueClick);

    m_search = MainMenu1->addMenu(QStringLiteral("&Keyword Search      "));
    connect(m_search, &QMenu::aboutToShow, this, [this] { Run([this] { m_searchClick(); }); });
    m_find001 = item(m_search, QStringLiteral("&Title"), &TMainForm::m_find001Click);
    m_find002 = item(m_search, QStringLiteral("&Author"), &TMainForm::m_find002Click);
    m_find003 = item(m_search, QStringLiteral("&Year"), &TMainForm::m_find003Click);
    m_find004 = item(m_search, QStringLiteral("&Issue No"), &TMainForm::m_find004Click);
    findEverywhereAction =
        item(m_search, QStringLiteral("&Everywhere..."), &TMainForm::FindEverywhereClick);

    m_edit001 = MainMenu1->addMenu(QStringLiteral("&Edit Database      "));
    m_add = item(m_edit001, QStringLiteral("&Add a New Entry"), &TMainForm::m_addClick);
    m_change = item(m_edit001, QStringLiteral("&Change an Entry"), &TMainForm::m_changeClick);
    m_delt = item(m_edit001, QStringLiteral("&Delete an Entry"), &TMainForm::m_deltClick);
    m_edit001->addSeparator();
    m_undo = item(m_edit001, QStringLiteral("&Undo"), &TMainForm::m_undoClick);
    m_undo->setEnabled(false);

    PrinttoFile = MainMenu1->addMenu(QStringLiteral("Print to File      "));
    connect(PrinttoFile, &QMenu::aboutToShow, this,
            [this] { Run([this] { PrinttoFileClick(); }); });
    SaveBackup1 = PrinttoFile->addAction(QString());

    m_help = MainMenu1->addMenu(QStringLiteral("&Help"));
    m_contents = item(m_help, QStringLiteral("&Contents"), &TMainForm::m_contentsClick);
    m_keys = item(m_help, QStringLiteral("&Shortcuts"), &TMainForm::m_keysClick);
    m_about = item(m_help, QStringLiteral("&About"), &TMainForm::m_aboutClick);
    N1 = m_help->addSeparator();
    Savebackup = item(m_help, QStringLiteral("Backup data"), &TMainForm::SavebackupClick);

    Savebackup2 = MainMenu1->addAction(QString());

    AddShortcut(m_exit, Qt::CTRL | Qt::Key_X);
    AddShortcut(m_title, Qt::Key_F5);
    AddShortcut(m_author, Qt::Key_F6);
    AddShortcut(m_author2, Qt::Key_F7);
    AddShortcut(m_issue, Qt::Key_F8);
    AddShortcut(m_find001, Qt::Key_F9, [this] { m_searchClick(); });
    AddShortcut(m_find002, Qt::Key_F10, [this] { m_searchClick(); });
    AddShortcut(findEverywhereAction, Qt::CTRL | Qt::Key_F, [this] { m_searchClick(); });
    AddShortcut(m_add, Qt::CTRL | Qt::Key_A);
    AddShortcut(m_change, Qt::CTRL | Qt::Key_C);
    AddShortcut(m_delt, Qt::CTRL | Qt::Key_D);
    // Undo came after the window's other keys: a text box keeps its own Ctrl+Z for its typing.
    AddShortcut(m_undo, Qt::CTRL | Qt::Key_Z, {}, MenuShortcuts::InTextBoxes::TextBoxKeepsKey);
    AddShortcut(m_contents, Qt::Key_F1);
}

// The menu shows the key beside its item; the key itself is served by MenuShortcuts, which runs
// the bar entry's own command first, as opening its drop-down would.
void TMainForm::AddShortcut(QAction* item, const QKeySequence& key,
                            std::function<void()> barCommand,
                            MenuShortcuts::InTextBoxes inTextBoxes) {
    item->setShortcut(key);
    item->setShortcutContext(Qt::WidgetShortcut);
    shortcuts_->Add(
        key,
        [this, item, barCommand] {
            if (barCommand) {
                Run(barCommand);
            }
            item->trigger();
        },
        inTextBoxes);
}

void TMainForm::Run(const std::function<void()>& command) {
    // Whatever the command did, Undo offers itself exactly while there is something to take back,
    // and an open pick list shows the list's order as the command left it.
    struct AfterCommand {
        TMainForm& form;
        ~AfterCommand() {
            if (form.m_undo != nullptr) {
                form.m_undo->setEnabled(!form.catalogue_.EditHistory.empty());
            }
            if (form.picklist != nullptr) {
                form.picklist->FollowOrder();
            }
        }
    } afterCommand{*this};
    try {
        command();
    } catch (const CatalogueChanged& changed) {
        // The list no longer shows the file: show the file as it is now, then say so.
        Editor->hide();
        picklist->hide();
        Run([this] { ReloadByAuthorName(); });
        dialogs_.PlainMessage(changed.what());
    } catch (const CatalogueError& failure) {
        dialogs_.ErrorBox(failure.what());
    } catch (const std::bad_alloc&) {
        dialogs_.ErrorBox("Out of memory");
    } catch (const std::system_error& failure) {
        dialogs_.ErrorBox(MessageForErrno(failure.code().value()));
    } catch (const std::exception& failure) {
        dialogs_.ErrorBox(failure.what());
    }
}

void TMainForm::RecordWorkingDir() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) {
        throw CatalogueError(MessageForErrno(error.value()));
    }
    catalogue_.WorkingDir = current.string();
}

void TMainForm::FormCreate() {
    Run([this] {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(CentredPosition(screen->size(), QSize(OuterWidth, OuterHeight)));
        }
        setWindowTitle(QString::fromLatin1(Caption));
        catalogue_.HeaderToggles = {0, 0, 0, 0};
        setFont(DesktopFont());
        RecordWorkingDir();
        // Only this copy of the program writes here: a new version of the catalogue that a
        // copy ended before it was put in place is of no use.
        RemoveLeftTemporaries(CataloguePathFor(catalogue_.WorkingDir));
        LoadCatalogue(catalogue_, dialogs_);
        ShowArticleList(catalogue_, *BookList, ByTitle);
    });
}

void TMainForm::FormActivate() {
    Run([this] {
        RecordWorkingDir();
        const QColor panelGrey(200, 200, 200);
        ibox->SetBackground(panelGrey);
        Editor->SetBackground(panelGrey);
    });
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        FitOuterSize();
        FormActivate();
    }
    return QMainWindow::event(event);
}

// The window's outer size is fixed at 820 by 740, frame included: the client size is what the
// frame leaves. The window manager may add the frame only after the window is shown, so this
// is done again when the window is first activated.
void TMainForm::FitOuterSize() {
    const QSize frame = frameGeometry().size() - geometry().size();
    setFixedSize(OuterWidth - frame.width(), OuterHeight - frame.height());
}

// Esc with the keyboard in the list behind an open panel closes that panel, the uppermost.
void TMainForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == 0) {
        for (BevelPanel* panel :
             std::initializer_list<BevelPanel*>{findPanel, Panel2, Editor, picklist, ibox}) {
            if (panel->isVisible() && panel->PressCloseButton()) {
                event->accept();
                return;
            }
        }
    }
    QMainWindow::keyPressEvent(event);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FitOuterSize();
}

void TMainForm::m_exitClick() {
    close();
}

// Every way out (Exit, Ctrl+X, the close button) comes here: typing not yet saved is only
// thrown away when the user says so.
void TMainForm::closeEvent(QCloseEvent* event) {
    if (Editor->HoldsUnsavedTyping() &&
        !dialogs_.ConfirmQuestion("Discard the entry you have not saved?")) {
        event->ignore();
        Editor->activateWindow();
        return;
    }
    QMainWindow::closeEvent(event);
}
void TMainForm::m_titleClick() {
    ShowArticleList(catalogue_, *BookList, ByTitle);
}
void TMainForm::m_authorClick() {
    ShowArticleList(catalogue_, *BookList, BySurname);
}
void TMainForm::m_author2Click() {
    ShowArticleList(catalogue_, *BookList, ByAuthorName);
}
void TMainForm::m_issueClick() {
    ShowArticleList(catalogue_, *BookList, ByIssueAndPage);
}

// Opening the search menu, by mouse, keyboard or a search key, starts from an empty phrase.
void TMainForm::m_searchClick() {
    catalogue_.SearchText.clear();
}
void TMainForm::m_find001Click() {
    ibox->m_find001Click();
}
void TMainForm::m_find002Click() {
    ibox->m_find002Click();
}
void TMainForm::m_find003Click() {
    ibox->m_find003Click();
}
void TMainForm::m_find004Click() {
    ibox->m_find004Click();
}
void TMainForm::FindEverywhereClick() {
    findPanel->Open();
}
void TMainForm::m_addClick() {
    catalogue_.EditMode = 0;
    catalogue_.EditorFilledForChange = false;
    Editor->ShowForEntry();
}

void TMainForm::OpenPickList(int editMode) {
    catalogue_.EditMode = editMode;
    // The list and the pick list show the titles in the same order.
    ShowArticleList(catalogue_, *BookList, ByTitle);
    picklist->Open();
}

void TMainForm::m_changeClick() {
    OpenPickList(1);
    picklist->Compare->setFocus(Qt::OtherFocusReason);
}

void TMainForm::m_deltClick() {
    OpenPickList(2);
}

// Takes back the session's last add, change or delete, and shows the list as that command did.
void TMainForm::m_undoClick() {
    UndoLastEdit(catalogue_);
    ReloadByAuthorName();
}

void TMainForm::listbox1DblClick(std::int32_t record) {
    picklist->hide();
    if (record < 1 || record > catalogue_.Articles.ArticleCount) {
        return;
    }
    const ArticleTables& t = catalogue_.Articles;
    const auto n = static_cast<std::size_t>(record);
    const ArticleRecord picked = PickRecord(catalogue_, record);
    if (catalogue_.EditMode != 2) {
        Editor->ShowForEntry();
        Editor->Fill({std::string(t.Titles(n)), std::string(t.Forenames(n)),
                      std::string(t.Surnames(n)), std::string(t.Pages(n)), std::string(t.Years(n)),
                      std::string(t.Issues(n))});
        catalogue_.EditPosition = record - 1;
        catalogue_.EditorFilledForChange = catalogue_.EditMode == 1;
        catalogue_.PickedRecord = picked;
        return;
    }
    if (dialogs_.ConfirmQuestion(DeleteQuestion(t.Titles(n)))) {
        DeleteRecord(catalogue_, record - 1, picked);
        ReloadByAuthorName();
    }
}

void TMainForm::ReloadByAuthorName() {
    LoadCatalogue(catalogue_, dialogs_);
    ShowArticleList(catalogue_, *BookList, ByAuthorName);
}
void TMainForm::PrinttoFileClick() {
    Panel2->PrinttoFileClick();
}

void TMainForm::SavebackupClick() {
    const std::optional<QString> chosen =
        SaveDlg.Execute(this, QString::fromStdString(catalogue_.WorkingDir),
                        QString::fromLatin1(CatalogueFileName.data()));
    if (!chosen) {
        return;
    }
    BackupCatalogue(catalogue_, dialogs_, QFile::encodeName(*chosen).toStdString());
}

void TMainForm::m_contentsClick() {
    help_.HtmlHelpA(this, HelpFileName, HtmlHelp::DisplayTopic, 0);
}

QString TMainForm::ShortcutListText() {
    // The keys as AddShortcut binds them.
    const char* lines[] = {
        "F1        - Display HELP file",
        "F5        - Sort display by Article Title",
        "F6        - Sort display by Author surnames",
        "F7        - Sort display by Author forenames",
        "F8        - Sort display by Quarterly issue",
        "F9        - Keyword search (title)",
        "F10       - Keyword search (author)",
        "Ctrl-F    - Find words everywhere",
        "Ctrl-A    - Add a new entry to database",
        "Ctrl-C    - Change an entry",
        "Ctrl-D    - Delete an entry",
        "Ctrl-Z    - Undo the last add, change or delete",
        "Ctrl-X    - Exit program",
    };
    QString text;
    for (const char* line : lines) {
        text += QString::fromLatin1(line) + QChar('\n');
    }
    return text;
}

void TMainForm::m_keysClick() {
    dialogs_.ShortcutList(ShortcutListText().toStdString());
}

void TMainForm::m_aboutClick() {
    if (aboutBox_ != nullptr) {
        aboutBox_->show();
        aboutBox_->raise();
        aboutBox_->activateWindow();
    }
}

void TMainForm::BookListMouseDown(Qt::MouseButton, int x, int y) {
    Run([this, x, y] {
        if (const int mode = PressHeading(catalogue_, x, y)) {
            ShowArticleList(catalogue_, *BookList, mode);
        }
    });
}

}  // namespace kwo
