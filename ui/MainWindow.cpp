#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/details/ChangesElsewhere.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/editing/Undo.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/file/ReplaceFile.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/order/HeadingClick.h"
#include "catalogue/output/Backup.h"
#include "catalogue/output/PrintedIndex.h"
#include "catalogue/text/GroupedNumber.h"
#include "catalogue/text/Windows1252.h"
#include "printing/IndexPdf.h"
#include "ui/AboutBox.h"
#include "ui/ArticleDetailsPanel.h"
#include "ui/ArticleGrid.h"
#include "ui/ArticleGridAccessible.h"
#include "ui/AuthorsPanel.h"
#include "ui/DetailsAsidePanel.h"
#include "ui/Dialogs.h"
#include "ui/EditorPanel.h"
#include "ui/EntryDraft.h"
#include "ui/ExportPanel.h"
#include "ui/FindPanel.h"
#include "ui/Fonts.h"
#include "ui/HistoryPanel.h"
#include "ui/MenuShortcuts.h"
#include "ui/PickList.h"
#include "ui/PrintIndexDialog.h"
#include "ui/PublishingMemory.h"
#include "ui/Resources.h"
#include "ui/SaveDialog.h"
#include "ui/ScreenPlacement.h"
#include "ui/SearchBox.h"
#include "ui/SubjectsPanel.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"
#include "unicode/DetailsWords.h"
#include "unicode/QueryFolding.h"
#include "web/PublishFolder.h"
#include "web/PublishWebCatalogue.h"

namespace kwo {
// The window's menus and items, its list and its panels: made and kept by the window, found
// from outside by their object names (menus and items) or their classes (the panels).
struct MainWindowParts {
    // Menu bar, left to right, and the items of each drop-down.
    QMenuBar* mainMenu = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* publishAction = nullptr;
    QAction* printIndexAction = nullptr;
    QAction* exitAction = nullptr;
    QMenu* sortMenu = nullptr;
    QAction* sortByTitleAction = nullptr;
    QAction* sortBySurnameAction = nullptr;
    QAction* sortByForenameAction = nullptr;
    QAction* sortByIssueAction = nullptr;
    QMenu* searchMenu = nullptr;
    QAction* titleSearchAction = nullptr;
    QAction* authorSearchAction = nullptr;
    QAction* yearSearchAction = nullptr;
    QAction* issueSearchAction = nullptr;
    QAction* findEverywhereAction = nullptr;
    QMenu* editMenu = nullptr;
    QAction* addEntryAction = nullptr;
    QAction* changeEntryAction = nullptr;
    QAction* deleteEntryAction = nullptr;
    QAction* authorsAction = nullptr;
    QAction* subjectsAction = nullptr;
    QAction* articleDetailsAction = nullptr;
    QAction* detailsAsideAction = nullptr;
    QAction* historyAction = nullptr;
    QAction* undoAction = nullptr;
    QMenu* exportMenu = nullptr;
    QAction* exportMenuItem = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* helpContentsAction = nullptr;
    QAction* shortcutsAction = nullptr;
    QAction* aboutAction = nullptr;
    QAction* helpSeparator = nullptr;
    QAction* backupAction = nullptr;
    QAction* blankBarEntry = nullptr;

    // The list and, above it in this order, the panels that lie over it.
    ArticleGrid* articleGrid = nullptr;
    SearchBox* searchBox = nullptr;
    PickList* pickList = nullptr;
    EditorPanel* editor = nullptr;
    ExportPanel* exportPanel = nullptr;
    FindPanel* findPanel = nullptr;
    AuthorsPanel* authorsPanel = nullptr;
    SubjectsPanel* subjectsPanel = nullptr;
    ArticleDetailsPanel* articleDetailsPanel = nullptr;
    DetailsAsidePanel* detailsAsidePanel = nullptr;
    HistoryPanel* historyPanel = nullptr;
};

namespace {

constexpr const char* Caption = "KWO Quarterly Article Index - version 2.38";
constexpr const char* HelpFileName = "voroduve.chm";

// A key of the window's commands: the item it runs, the line of the Shortcuts box that tells
// it, and whether a text box keeps the key for its typing.
struct WindowKey {
    QAction* MainWindowParts::*action;
    QKeySequence key;
    const char* shown;
    MenuShortcuts::InTextBoxes inTextBoxes = MenuShortcuts::InTextBoxes::MenuWins;
};

// Every key, in the order of the Shortcuts box: the box is made from this list and the keys
// are bound from it, so the two cannot part.
const std::vector<WindowKey>& WindowKeys() {
    using Key = QKeySequence;
    static const std::vector<WindowKey> keys = {
        {&MainWindowParts::helpContentsAction, Key(Qt::Key_F1), "F1        - Display HELP file"},
        {&MainWindowParts::sortByTitleAction, Key(Qt::Key_F5),
         "F5        - Sort display by Article Title"},
        {&MainWindowParts::sortBySurnameAction, Key(Qt::Key_F6),
         "F6        - Sort display by Author surnames"},
        {&MainWindowParts::sortByForenameAction, Key(Qt::Key_F7),
         "F7        - Sort display by Author forenames"},
        {&MainWindowParts::sortByIssueAction, Key(Qt::Key_F8),
         "F8        - Sort display by Quarterly issue"},
        {&MainWindowParts::titleSearchAction, Key(Qt::Key_F9),
         "F9        - Keyword search (title)"},
        {&MainWindowParts::authorSearchAction, Key(Qt::Key_F10),
         "F10       - Keyword search (author)"},
        {&MainWindowParts::findEverywhereAction, Key(Qt::CTRL | Qt::Key_F),
         "Ctrl-F    - Find words everywhere"},
        {&MainWindowParts::addEntryAction, Key(Qt::CTRL | Qt::Key_A),
         "Ctrl-A    - Add a new entry to database"},
        {&MainWindowParts::changeEntryAction, Key(Qt::CTRL | Qt::Key_C),
         "Ctrl-C    - Change an entry"},
        {&MainWindowParts::deleteEntryAction, Key(Qt::CTRL | Qt::Key_D),
         "Ctrl-D    - Delete an entry"},
        // A text box keeps its own Ctrl+Z for its typing.
        {&MainWindowParts::undoAction, Key(Qt::CTRL | Qt::Key_Z),
         "Ctrl-Z    - Undo the last add, change or delete",
         MenuShortcuts::InTextBoxes::TextBoxKeepsKey},
        {&MainWindowParts::articleDetailsAction, Key(Qt::CTRL | Qt::Key_E),
         "Ctrl-E    - Article details"},
        {&MainWindowParts::exitAction, Key(Qt::CTRL | Qt::Key_X), "Ctrl-X    - Exit program"},
    };
    return keys;
}

// A folder's name as the file dialogs show it. A name that is not UTF-8 was most likely written
// by an older system in Windows-1252 or Latin-1 ("B\xFCcher"), and is shown so.
QString FolderShownAs(const std::string& folder) {
    return IsWellFormedUtf8(folder) ? QString::fromStdString(folder) : ToDisplayText(folder);
}

// The file system's bytes of a path chosen in a dialog that was opened on `folder`. A dialog
// gives back a folder whose name is not UTF-8 in a form that names no file; a path in the folder
// as it was shown is put back into that folder.
std::string ChosenPath(const QString& chosen, const std::string& folder) {
    if (!IsWellFormedUtf8(folder)) {
        const QString shown = FolderShownAs(folder);
        if (chosen == shown) {
            return folder;
        }
        if (chosen.startsWith(shown + QLatin1Char('/'))) {
            return folder + "/" + QFile::encodeName(chosen.mid(shown.size() + 1)).toStdString();
        }
    }
    return QFile::encodeName(chosen).toStdString();
}

// A failure of the file the user chose, named: it may lie far from the catalogue.
std::string FailureOfChosenFile(const QString& chosen, const FileError& failure) {
    return ToCatalogueBytes(QDir::toNativeSeparators(chosen)) + ": " + failure.what();
}

// The printed index as a PDF file chosen in the print dialog; a failure is told with the file's
// name, and the file there is left as it was.
void SaveIndexPdf(const Catalogue& catalogue, const std::string& workingDir, Dialogs& dialogs,
                  const PrintedIndex& index, const printing::IndexPdfSettings& settings,
                  const QString& file, const printing::PrintProgress& progress) {
    try {
        printing::WriteIndexPdfFile(catalogue, index, settings, ChosenPath(file, workingDir),
                                    progress);
    } catch (const FileError& failure) {
        dialogs.ErrorBox(FailureOfChosenFile(file, failure));
    } catch (const CatalogueError& failure) {
        dialogs.ErrorBox(failure.what());
    }
}

}  // namespace

MainWindow::MainWindow(Catalogue& catalogue, Dialogs& dialogs, SaveDialog& saveDlg, QWidget* parent)
    : QMainWindow(parent),
      catalogue_(catalogue),
      dialogs_(dialogs),
      saveDialog_(saveDlg),
      widgets_(std::make_unique<MainWindowParts>()) {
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
    widgets_->articleGrid = new ArticleGrid(catalogue_.Articles(), clientArea_);
    widgets_->articleGrid->setAccessibleName(QStringLiteral("Article list"));
    layout->addWidget(widgets_->articleGrid);
    setCentralWidget(clientArea_);
    connect(widgets_->articleGrid, &ArticleGrid::MouseDown, this, &MainWindow::ListMouseDown);
    const auto run = [this](const std::function<void()>& command) { Run(command); };
    // Made in this order, so that each panel lies over the list and the panels made before it.
    widgets_->searchBox =
        new SearchBox(clientArea_, catalogue_, order_, *widgets_->articleGrid, dialogs_, run);
    widgets_->pickList = new PickList(clientArea_, catalogue_, order_, [this](std::int32_t record) {
        Run([this, record] { TitleDoubleClicked(record); });
    });
    widgets_->editor = new EditorPanel(clientArea_, catalogue_, history_, dialogs_, run,
                                       [this] { ReloadByAuthorName(); });
    widgets_->exportPanel = new ExportPanel(clientArea_, catalogue_, run);
    widgets_->findPanel =
        new FindPanel(clientArea_, catalogue_, order_, *widgets_->articleGrid, run);
    widgets_->authorsPanel = new AuthorsPanel(clientArea_, catalogue_, history_, dialogs_, run,
                                              [this] { ReloadByAuthorName(); });
    widgets_->subjectsPanel = new SubjectsPanel(clientArea_, catalogue_, history_, dialogs_, run);
    widgets_->articleDetailsPanel =
        new ArticleDetailsPanel(clientArea_, catalogue_, history_, dialogs_, run, [] {});
    widgets_->detailsAsidePanel =
        new DetailsAsidePanel(clientArea_, catalogue_, dialogs_, run, [this] {
            const ArticleGrid& grid = *widgets_->articleGrid;
            return grid.RowCount() > 1 ? grid.RecordAt(grid.CurrentRow()) : 0;
        });
    widgets_->historyPanel =
        new HistoryPanel(clientArea_, catalogue_, dialogs_, run, [this] { ReloadByAuthorName(); });

    shortcuts_ = new MenuShortcuts(this);
    shortcuts_->Serve(this);
    qApp->installEventFilter(shortcuts_);
    BuildMenu();
    // Each menu and item is found by the name of its member (the tests, the screenshot tour);
    // a panel by its class.
    NameControls({{widgets_->mainMenu, "mainMenu"},
                  {widgets_->fileMenu, "fileMenu"},
                  {widgets_->publishAction, "publishAction"},
                  {widgets_->printIndexAction, "printIndexAction"},
                  {widgets_->exitAction, "exitAction"},
                  {widgets_->sortMenu, "sortMenu"},
                  {widgets_->sortByTitleAction, "sortByTitleAction"},
                  {widgets_->sortBySurnameAction, "sortBySurnameAction"},
                  {widgets_->sortByForenameAction, "sortByForenameAction"},
                  {widgets_->sortByIssueAction, "sortByIssueAction"},
                  {widgets_->searchMenu, "searchMenu"},
                  {widgets_->titleSearchAction, "titleSearchAction"},
                  {widgets_->authorSearchAction, "authorSearchAction"},
                  {widgets_->yearSearchAction, "yearSearchAction"},
                  {widgets_->issueSearchAction, "issueSearchAction"},
                  {widgets_->findEverywhereAction, "findEverywhereAction"},
                  {widgets_->editMenu, "editMenu"},
                  {widgets_->addEntryAction, "addEntryAction"},
                  {widgets_->changeEntryAction, "changeEntryAction"},
                  {widgets_->deleteEntryAction, "deleteEntryAction"},
                  {widgets_->authorsAction, "authorsAction"},
                  {widgets_->subjectsAction, "subjectsAction"},
                  {widgets_->articleDetailsAction, "articleDetailsAction"},
                  {widgets_->detailsAsideAction, "detailsAsideAction"},
                  {widgets_->historyAction, "historyAction"},
                  {widgets_->undoAction, "undoAction"},
                  {widgets_->exportMenu, "exportMenu"},
                  {widgets_->exportMenuItem, "exportMenuItem"},
                  {widgets_->helpMenu, "helpMenu"},
                  {widgets_->helpContentsAction, "helpContentsAction"},
                  {widgets_->shortcutsAction, "shortcutsAction"},
                  {widgets_->aboutAction, "aboutAction"},
                  {widgets_->helpSeparator, "helpSeparator"},
                  {widgets_->backupAction, "backupAction"},
                  {widgets_->blankBarEntry, "blankBarEntry"}});

    FormCreate();
}

MainWindow::~MainWindow() {
    // shortcuts_ is a child of the window and is deleted later, in the base class. Taken off here,
    // it gets no events while the window is being torn down.
    qApp->removeEventFilter(shortcuts_);
}

void MainWindow::SetAboutBox(AboutBox* aboutBox) {
    aboutBox_ = aboutBox;
    shortcuts_->Serve(aboutBox);
}

void MainWindow::BuildMenu() {
    widgets_->mainMenu = menuBar();
    // The bar belongs to the window, blank entries included, also where the desktop offers a
    // global menu.
    widgets_->mainMenu->setNativeMenuBar(false);
    auto item = [this](QMenu* menu, const QString& caption, void (MainWindow::*handler)()) {
        QAction* action = menu->addAction(caption);
        connect(action, &QAction::triggered, this,
                [this, handler] { Run([this, handler] { (this->*handler)(); }); });
        return action;
    };

    widgets_->fileMenu = widgets_->mainMenu->addMenu(QStringLiteral("File      "));
    widgets_->publishAction =
        item(widgets_->fileMenu, QStringLiteral("Publish to &Web..."), &MainWindow::PublishToWeb);
    widgets_->printIndexAction =
        item(widgets_->fileMenu, QStringLiteral("&Print Index..."), &MainWindow::PrintIndex);
    widgets_->fileMenu->addSeparator();
    widgets_->exitAction =
        item(widgets_->fileMenu, QStringLiteral("E&xit Program"), &MainWindow::ExitProgram);

    widgets_->sortMenu = widgets_->mainMenu->addMenu(QStringLiteral("&Sort      "));
    widgets_->sortByTitleAction =
        item(widgets_->sortMenu, QStringLiteral("Article &Title"), &MainWindow::SortByTitle);
    widgets_->sortBySurnameAction =
        item(widgets_->sortMenu, QStringLiteral("Author (by surname)"), &MainWindow::SortBySurname);
    widgets_->sortByForenameAction = item(
        widgets_->sortMenu, QStringLiteral("&Author (by forename)"), &MainWindow::SortByForename);
    widgets_->sortByIssueAction =
        item(widgets_->sortMenu, QStringLiteral("Quarterly"), &MainWindow::SortByIssue);

    widgets_->searchMenu = widgets_->mainMenu->addMenu(QStringLiteral("&Keyword Search      "));
    widgets_->titleSearchAction =
        item(widgets_->searchMenu, QStringLiteral("&Title"), &MainWindow::SearchTitles);
    widgets_->authorSearchAction =
        item(widgets_->searchMenu, QStringLiteral("&Author"), &MainWindow::SearchAuthors);
    widgets_->yearSearchAction =
        item(widgets_->searchMenu, QStringLiteral("&Year"), &MainWindow::SearchYears);
    widgets_->issueSearchAction =
        item(widgets_->searchMenu, QStringLiteral("&Issue No"), &MainWindow::SearchIssues);
    widgets_->findEverywhereAction =
        item(widgets_->searchMenu, QStringLiteral("&Everywhere..."), &MainWindow::FindEverywhere);

    widgets_->editMenu = widgets_->mainMenu->addMenu(QStringLiteral("&Edit Database      "));
    widgets_->addEntryAction =
        item(widgets_->editMenu, QStringLiteral("&Add a New Entry"), &MainWindow::AddEntry);
    widgets_->changeEntryAction =
        item(widgets_->editMenu, QStringLiteral("&Change an Entry"), &MainWindow::ChangeEntry);
    widgets_->deleteEntryAction =
        item(widgets_->editMenu, QStringLiteral("&Delete an Entry"), &MainWindow::DeleteEntry);
    widgets_->authorsAction =
        item(widgets_->editMenu, QStringLiteral("A&uthors..."), &MainWindow::OpenAuthors);
    widgets_->subjectsAction =
        item(widgets_->editMenu, QStringLiteral("Su&bjects..."), &MainWindow::OpenSubjects);
    widgets_->articleDetailsAction = item(widgets_->editMenu, QStringLiteral("Article D&etails..."),
                                          &MainWindow::OpenArticleDetails);
    widgets_->detailsAsideAction = item(widgets_->editMenu, QStringLiteral("Details Set A&side..."),
                                        &MainWindow::OpenDetailsAside);
    widgets_->historyAction =
        item(widgets_->editMenu, QStringLiteral("&History..."), &MainWindow::OpenHistory);
    widgets_->editMenu->addSeparator();
    widgets_->undoAction =
        item(widgets_->editMenu, QStringLiteral("&Undo"), &MainWindow::UndoLastChange);
    widgets_->undoAction->setEnabled(false);

    widgets_->exportMenu = widgets_->mainMenu->addMenu(QStringLiteral("Print to File      "));
    connect(widgets_->exportMenu, &QMenu::aboutToShow, this,
            [this] { Run([this] { OpenExportPanel(); }); });
    widgets_->exportMenuItem = widgets_->exportMenu->addAction(QString());

    widgets_->helpMenu = widgets_->mainMenu->addMenu(QStringLiteral("&Help"));
    widgets_->helpContentsAction =
        item(widgets_->helpMenu, QStringLiteral("&Contents"), &MainWindow::ShowHelpContents);
    widgets_->shortcutsAction =
        item(widgets_->helpMenu, QStringLiteral("&Shortcuts"), &MainWindow::ShowShortcuts);
    widgets_->aboutAction =
        item(widgets_->helpMenu, QStringLiteral("&About"), &MainWindow::ShowAboutBox);
    widgets_->helpSeparator = widgets_->helpMenu->addSeparator();
    widgets_->backupAction =
        item(widgets_->helpMenu, QStringLiteral("Backup data"), &MainWindow::MakeBackup);

    widgets_->blankBarEntry = widgets_->mainMenu->addAction(QString());

    for (const WindowKey& key : WindowKeys()) {
        AddShortcut((*widgets_).*key.action, key.key, key.inTextBoxes);
    }
}

// The menu shows the key beside its item; the key itself is served by MenuShortcuts, which runs
// the bar entry's own command first, as opening its drop-down would.
void MainWindow::AddShortcut(QAction* item, const QKeySequence& key,
                             MenuShortcuts::InTextBoxes inTextBoxes) {
    item->setShortcut(key);
    item->setShortcutContext(Qt::WidgetShortcut);
    shortcuts_->Add(
        key, [item] { item->trigger(); }, inTextBoxes);
}

// The list sorted by the mode, in the direction it was last sorted in: only a press on a heading
// turns it.
void MainWindow::ShowListBy(SortMode mode) {
    ShowArticleList(catalogue_, order_, *widgets_->articleGrid, mode, order_.SortedDescending());
}

void MainWindow::Run(const std::function<void()>& command) {
    // Whatever the command did, Undo offers itself exactly while there is something to take back,
    // and an open pick list shows the list's order as the command left it.
    struct AfterCommand {
        MainWindow& form;
        ~AfterCommand() {
            if (form.widgets_->undoAction != nullptr) {
                form.widgets_->undoAction->setEnabled(!form.history_.Empty());
            }
            if (form.widgets_->pickList != nullptr) {
                form.widgets_->pickList->FollowOrder();
            }
            if (form.widgets_->authorsPanel != nullptr) {
                form.widgets_->authorsPanel->FollowTables();
            }
            if (form.widgets_->subjectsPanel != nullptr) {
                form.widgets_->subjectsPanel->FollowTables();
            }
        }
    } afterCommand{*this};
    try {
        command();
    } catch (const CatalogueChanged& changed) {
        // The list no longer shows the file: show the file as it is now, then say so.
        widgets_->editor->hide();
        widgets_->pickList->hide();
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

void MainWindow::RecordWorkingDir() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) {
        throw CatalogueError(MessageForErrno(error.value()));
    }
    workingDir_ = current.string();
}

void MainWindow::FormCreate() {
    Run([this] {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(CentredPosition(screen->size(), QSize(OuterWidth, OuterHeight)));
        }
        // A window that may only read says so where it is always seen.
        setWindowTitle(catalogue_.File().WritesRefused().empty()
                           ? QString::fromLatin1(Caption)
                           : QString::fromLatin1(Caption) +
                                 QStringLiteral(" - read-only: its lock cannot be taken"));
        headingToggles_ = HeadingToggles{};
        setFont(DesktopFont());
        RecordWorkingDir();
        // A window started without a catalogue named takes the one of its working folder, and
        // keeps it whatever the working folder becomes: its lock is that file's.
        if (!catalogue_.File().IsNamed()) {
            catalogue_.SetFile(CatalogueFile::InFolder(workingDir_));
        }
        // Only this copy of the program writes here: a new version of the catalogue that a
        // copy ended before it was put in place is of no use. A copy without the lock does not
        // know that, and leaves them.
        if (catalogue_.File().WritesRefused().empty()) {
            RemoveLeftTemporaries(catalogue_.File().Path());
            // What another program did since the last change of ours goes into the history now,
            // before any change of the window's.
            NoticeChangesElsewhere(catalogue_.File().Path());
        }
        LoadCatalogue(catalogue_, dialogs_);
        ShowListBy(SortMode::ByTitle);
        RestoreKeptTyping();
    });
}

void MainWindow::FormActivate() {
    Run([this] {
        RecordWorkingDir();
        const QColor panelGrey(200, 200, 200);
        widgets_->searchBox->SetBackground(panelGrey);
        widgets_->editor->SetBackground(panelGrey);
    });
}

bool MainWindow::event(QEvent* event) {
    // This comes whenever the window becomes active, not just the first time, so both calls must
    // bear repeating.
    if (event->type() == QEvent::WindowActivate) {
        FitOuterSize();
        FormActivate();
    }
    return QMainWindow::event(event);
}

// The window's outer size is fixed at 820 by 740, frame included: the client size is what the
// frame leaves. The window manager may add the frame only after the window is shown, so this
// is done again when the window is first activated.
void MainWindow::FitOuterSize() {
    // The frame is the outer size less the client size. With a frame 8 wide and 34 high in all,
    // the client area becomes 812 by 706; while no frame is known the difference is 0 and the full
    // 820 by 740 is set.
    const QSize frame = frameGeometry().size() - geometry().size();
    setFixedSize(OuterWidth - frame.width(), OuterHeight - frame.height());
}

// Esc with the keyboard in the list behind an open panel closes that panel, the uppermost.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == 0) {
        for (BevelPanel* panel : std::initializer_list<BevelPanel*>{
                 widgets_->subjectsPanel, widgets_->authorsPanel, widgets_->findPanel,
                 widgets_->exportPanel, widgets_->editor, widgets_->pickList,
                 widgets_->searchBox}) {
            if (panel->isVisible() && panel->PressCloseButton()) {
                event->accept();
                return;
            }
        }
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FitOuterSize();
}

void MainWindow::ExitProgram() {
    close();
}

// Every way out (Exit, Ctrl+X, the close button) comes here: typing not yet saved is only
// thrown away when the user says so.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (widgets_->editor->HoldsUnsavedTyping()) {
        if (endingForTheSystem_) {
            if (!KeepDraft(DraftPathFor(catalogue_.File().Path()), widgets_->editor->Draft())) {
                std::fprintf(stderr, "VORoduve: the entry not saved could not be kept\n");
            }
        } else if (!dialogs_.ConfirmQuestion("Discard the entry you have not saved?")) {
            event->ignore();
            widgets_->editor->activateWindow();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::EndForTheSystem() {
    endingForTheSystem_ = true;
    close();
    // Also out of a message box or a question that is open now.
    QCoreApplication::exit(0);
}

void MainWindow::RestoreKeptTyping() {
    std::optional<EntryDraft> draft = TakeDraft(DraftPathFor(catalogue_.File().Path()));
    if (!draft) {
        return;
    }
    // A change of an entry that someone else has changed since cannot be saved over it.
    const ArticleRecord original = draft->target.picked;
    bool stale = true;
    try {
        stale = !PickedStillThere(catalogue_, draft->target);
    } catch (const CatalogueError&) {
        // Not readable now: the typing is kept all the same, as a new entry's.
    }
    if (stale) {
        draft->target = EditTarget{};
    }
    widgets_->editor->RestoreDraft(*draft);
    widgets_->editor->ShowForEntry();
    // Told once the window is there to be seen.
    QTimer::singleShot(0, this, [this, stale, original] {
        if (!stale) {
            dialogs_.InformationMessage(
                "The entry you had not saved when the program was last ended is back in the "
                "editor.");
            return;
        }
        Run([this, &original] { AnswerStaleTyping(original); });
    });
}

// The typing kept was a change of an entry since changed elsewhere: the user chooses where it
// goes, and the draft is never kept in its old form again.
void MainWindow::AnswerStaleTyping(const ArticleRecord& original) {
    const bool asNew = dialogs_.ConfirmQuestion(
        "The entry you had not saved when the program was last ended changed \"" +
        std::string(Trimmed(original.title.view())) +
        "\", which has been changed in the catalogue since, so it cannot be saved over it. Your "
        "typing is back in the editor.\n\nAdd it as a new entry? Yes: Save adds it. No: pick "
        "the entry again from the list, and what you changed is put on the entry you pick.");
    if (asNew) {
        return;
    }
    widgets_->editor->ApplyTypingToNextPick(EntryTextsOf(original));
    widgets_->editor->hide();
    ChangeEntry();
}

void MainWindow::SortByTitle() {
    ShowListBy(SortMode::ByTitle);
}
void MainWindow::SortBySurname() {
    ShowListBy(SortMode::BySurname);
}
void MainWindow::SortByForename() {
    ShowListBy(SortMode::ByAuthorName);
}
void MainWindow::SortByIssue() {
    ShowListBy(SortMode::ByIssueAndPage);
}

void MainWindow::SearchTitles() {
    widgets_->searchBox->SearchTitles();
}
void MainWindow::SearchAuthors() {
    widgets_->searchBox->SearchAuthors();
}
void MainWindow::SearchYears() {
    widgets_->searchBox->SearchYears();
}
void MainWindow::SearchIssues() {
    widgets_->searchBox->SearchIssues();
}
void MainWindow::FindEverywhere() {
    widgets_->findPanel->Open();
}
void MainWindow::AddEntry() {
    widgets_->editor->StartNewEntry();
    widgets_->editor->ShowForEntry();
}

void MainWindow::OpenPickList(EditMode mode) {
    widgets_->editor->SetMode(mode);
    // The list and the pick list show the titles in the same order.
    ShowListBy(SortMode::ByTitle);
    widgets_->pickList->Open();
}

void MainWindow::ChangeEntry() {
    OpenPickList(EditMode::Change);
    widgets_->pickList->FocusPrefix();
}

void MainWindow::DeleteEntry() {
    OpenPickList(EditMode::Delete);
}

void MainWindow::OpenAuthors() {
    widgets_->authorsPanel->Open();
}

void MainWindow::OpenSubjects() {
    widgets_->subjectsPanel->Open();
}

// The details of the article open in the editor for change, else of the list's current row.
void MainWindow::OpenArticleDetails() {
    const EditTarget& target = widgets_->editor->Target();
    std::int32_t record = 0;
    if (widgets_->editor->isVisible() && target.OverwritesPicked()) {
        record = static_cast<std::int32_t>(target.position + 1);
    } else if (widgets_->articleGrid->RowCount() > 1) {
        record = widgets_->articleGrid->RecordAt(widgets_->articleGrid->CurrentRow());
    }
    if (record < 1 || record > catalogue_.Articles().ArticleCount) {
        dialogs_.PlainMessage("Choose an article in the list first.");
        return;
    }
    widgets_->articleDetailsPanel->Open(record);
}

void MainWindow::OpenDetailsAside() {
    widgets_->detailsAsidePanel->Open();
}

void MainWindow::OpenHistory() {
    widgets_->historyPanel->Open();
}

// Takes back the session's last add, change or delete, and shows the list as that command did.
void MainWindow::UndoLastChange() {
    UndoLastEdit(catalogue_, history_);
    ReloadByAuthorName();
}

void MainWindow::TitleDoubleClicked(std::int32_t record) {
    widgets_->pickList->hide();
    if (record < 1 || record > catalogue_.Articles().ArticleCount) {
        return;
    }
    const ArticleRecord picked = PickRecord(catalogue_, record);
    if (widgets_->editor->Target().mode != EditMode::Delete) {
        widgets_->editor->ShowForEntry();
        widgets_->editor->FillPicked(EntryTextsOf(picked), record - 1, picked);
        return;
    }
    if (dialogs_.ConfirmQuestion(
            DeleteQuestion(catalogue_.Articles().Titles(static_cast<std::size_t>(record))))) {
        DeleteRecord(catalogue_, history_, record - 1, picked);
        ReloadByAuthorName();
    }
}

void MainWindow::ReloadByAuthorName() {
    LoadCatalogue(catalogue_, dialogs_);
    ShowListBy(SortMode::ByAuthorName);
}
void MainWindow::OpenExportPanel() {
    widgets_->exportPanel->OpenExportPanel();
}

void MainWindow::MakeBackup() {
    const std::optional<QString> chosen = saveDialog_.Execute(
        this, FolderShownAs(workingDir_), QString::fromLatin1(CatalogueFileName.data()));
    if (!chosen) {
        return;
    }
    try {
        BackupCatalogue(catalogue_, dialogs_, ChosenPath(*chosen, workingDir_));
    } catch (const FileError& failure) {
        throw CatalogueError(FailureOfChosenFile(*chosen, failure));
    }
}

// The printed index of the years the user chooses, in the standard print preview, from which it
// is printed on any printer or saved as a PDF; a progress bar with Cancel while a large catalogue
// is set.
void MainWindow::PrintIndex() {
    const std::optional<std::pair<std::int32_t, std::int32_t>> held =
        YearsOf(catalogue_.Articles());
    // Opened on the latest year that holds articles: the index most often asked for.
    PrintIndexDialog choice(this, held ? held->second : QDate::currentDate().year(), held);
    IndexYears years;
    // Every author is filed, co-authors too, and whole titles and page ranges printed.
    const std::unique_ptr<CatalogueDetails> details =
        CatalogueDetails::Of(catalogue_.File().Path(), catalogue_.Articles());
    PrintedIndex index;
    // Years that hold no article are told, and asked for again: a preview of nothing would pass
    // for an index.
    for (;;) {
        if (choice.exec() != QDialog::Accepted) {
            return;
        }
        years = choice.Years();
        index = BuildPrintedIndex(catalogue_.Articles(), years, details.get());
        if (!IsEmpty(index)) {
            break;
        }
        dialogs_.PlainMessage(NoArticlesIn(years));
    }
    const QString heading =
        choice.Title().isEmpty()
            ? QString::fromStdString(IndexHeading(DefaultMagazineName, years, held))
            : choice.Title();
    QPrinter printer(QPrinter::HighResolution);
    printing::SetUpPages(printer, printing::PaperForLocale());
    printer.setDocName(heading);
    printer.setCreator(QString::fromLatin1(Caption));
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Print Index: ") + heading);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* target) {
        QProgressDialog progress(QStringLiteral("Setting the index..."), QStringLiteral("Cancel"),
                                 0, 1, &preview);
        progress.setWindowTitle(QStringLiteral("Print Index"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        const printing::PrintProgress shown = [&progress](std::size_t done, std::size_t total) {
            progress.setMaximum(static_cast<int>(total));
            progress.setValue(static_cast<int>(done));
            return !progress.wasCanceled();
        };
        // Qt's own PDF file reports no failed write: a PDF file chosen in the print dialog is
        // written as kwoindex writes one, every write checked, whole or not at all.
        if (target->paintEngine()->type() == QPaintEngine::Pdf &&
            !target->outputFileName().isEmpty()) {
            SaveIndexPdf(catalogue_, workingDir_, dialogs_, index,
                         {heading, QString::fromLatin1(Caption), target->pageLayout()},
                         target->outputFileName(), shown);
            return;
        }
        printing::TypesetIndex(catalogue_.Articles(), index, heading, *target, shown);
    });
    preview.exec();
}

// Writes the index as a web catalogue into a folder the user chooses, under the title and
// site address asked for (those of the catalogue's last publish proposed), with a progress bar
// that shows itself when it takes a while; a cancel leaves the folder as it was.
void MainWindow::PublishToWeb() {
    const RememberedPublishing publishing = PublishingOf(catalogue_.File().Path());
    const std::optional<PublishingChoice> asked = dialogs_.AskPublishing(publishing.choice);
    if (!asked) {
        return;
    }
    web::Site site{asked->title.empty() ? std::string(DefaultMagazineName) : asked->title, {}};
    if (!asked->address.empty()) {
        const std::optional<std::string> address = web::SiteAddressOf(asked->address);
        if (!address) {
            dialogs_.ErrorBox(CatalogueFromUtf8(
                "The site's address is the http:// or https:// address of the folder the "
                "catalogue will be read at: nothing was published."));
            return;
        }
        site.address = *address;
    }
    const std::optional<QString> chosen = saveDialog_.ChooseFolder(
        this, QStringLiteral("Publish to Web"),
        publishing.folder.isEmpty() ? FolderShownAs(workingDir_) : publishing.folder);
    if (!chosen) {
        return;
    }
    QProgressDialog progress(QStringLiteral("Writing the web catalogue..."),
                             QStringLiteral("Cancel"), 0, 1, this);
    progress.setWindowTitle(QStringLiteral("Publish to Web"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    std::optional<std::size_t> pages;
    try {
        // The pages show the whole articles, their details too.
        const std::unique_ptr<CatalogueDetails> details =
            CatalogueDetails::Of(catalogue_.File().Path(), catalogue_.Articles());
        pages = web::PublishWebCatalogue(
            catalogue_.Articles(), ChosenPath(*chosen, workingDir_), site,
            HoldableFoldsBeyondTheCodePage(),
            [&progress](std::size_t done, std::size_t total) {
                progress.setMaximum(static_cast<int>(total));
                progress.setValue(static_cast<int>(done));
                return !progress.wasCanceled();
            },
            details.get(), WordsOfDetails(details.get(), Abstracts::Left));
    } catch (const web::PublishError& failure) {
        dialogs_.ErrorBox(CatalogueFromUtf8(failure.what()));
        return;
    }
    progress.reset();
    if (pages) {
        // What a publish done was given, for the next one to propose.
        RememberPublishing(catalogue_.File().Path(), {*asked, *chosen});
        dialogs_.InformationMessage(CatalogueFromUtf8(
            QStringLiteral("The web catalogue, %1 and the search, is in %2: open index.html there.")
                .arg(QString::fromStdString(GroupedNumber(*pages)) +
                         (*pages == 1 ? QStringLiteral(" page") : QStringLiteral(" pages")),
                     *chosen)
                .toStdString()));
    }
}

void MainWindow::ShowHelpContents() {
    help_.OpenHelp(this, HelpFileName);
}

QString MainWindow::ShortcutListText() {
    QString text;
    for (const WindowKey& key : WindowKeys()) {
        text += QString::fromLatin1(key.shown) + QChar('\n');
    }
    return text;
}

void MainWindow::ShowShortcuts() {
    dialogs_.ShortcutList(ShortcutListText().toStdString());
}

void MainWindow::ShowAboutBox() {
    // The box is made elsewhere and handed over through SetAboutBox; until then the command does
    // nothing.
    if (aboutBox_ != nullptr) {
        aboutBox_->show();
        // The box may be open already behind the main window, where showing it again would not
        // bring it forward.
        aboutBox_->raise();
        aboutBox_->activateWindow();
    }
}

void MainWindow::ListMouseDown(Qt::MouseButton, int x, int y) {
    Run([this, x, y] {
        if (const std::optional<HeadingPress> press = PressHeading(headingToggles_, x, y)) {
            ShowArticleList(catalogue_, order_, *widgets_->articleGrid, press->mode,
                            press->descending);
        }
    });
}

}  // namespace kwo
