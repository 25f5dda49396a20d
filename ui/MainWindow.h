#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "catalogue/editing/EditEntry.h"
#include "catalogue/editing/EditHistory.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/order/HeadingClick.h"
#include "catalogue/order/ListOrder.h"
#include "ui/HelpViewer.h"
#include "ui/MenuShortcuts.h"

class QMenu;
class QMenuBar;
class QAction;

namespace kwo {

class ArticleGrid;
class Dialogs;
class SearchBox;
class PickList;
class EditorPanel;
class ExportPanel;
class SaveDialog;
class AboutBox;
class FindPanel;
class AuthorsPanel;

// The main window: the menu bar, the article list and the panels over it. It is a
// switchboard: each handler hands its command to the catalogue, and a failed command is
// reported once, here.
// The window's menus and items, its list and its panels (MainWindow.cpp).
struct MainWindowParts;

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr int OuterWidth = 820;
    static constexpr int OuterHeight = 740;

    MainWindow(Catalogue& catalogue, Dialogs& dialogs, SaveDialog& saveDlg,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    void SetAboutBox(AboutBox* aboutBox);
    // The current folder as the window last saw it (at its start and each activation): where
    // its save dialogs open.
    const std::string& WorkingFolder() const { return workingDir_; }
    // The list's order of the catalogue, as the window shows it.
    const ListOrder& Order() const { return order_; }
    static QString ShortcutListText();
    // The system ends the program (a logout, a shutdown): it closes as Exit does, but no one is
    // there to answer a question, so typing not saved is kept as a draft for the next start.
    void EndForTheSystem();

    HtmlHelp& Help() { return help_; }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate();
    void FormActivate();
    void BuildMenu();
    void AddShortcut(QAction* item, const QKeySequence& key,
                     MenuShortcuts::InTextBoxes inTextBoxes = MenuShortcuts::InTextBoxes::MenuWins);
    void ShowListBy(SortMode mode);
    // Runs a command; a failure ends it with the error box and the program goes on.
    void Run(const std::function<void()>& command);
    void RecordWorkingDir();
    void FitOuterSize();

    void ExitProgram();
    void SortByTitle();
    void SortBySurname();
    void SortByForename();
    void SortByIssue();
    void SearchTitles();
    void SearchAuthors();
    void SearchYears();
    void SearchIssues();
    void FindEverywhere();
    void AddEntry();
    void ChangeEntry();
    void DeleteEntry();
    void OpenAuthors();
    void OpenSubjects();
    void OpenArticleDetails();
    void OpenDetailsAside();
    void OpenHistory();
    void UndoLastChange();
    void OpenExportPanel();
    void MakeBackup();
    void PublishToWeb();
    void PrintIndex();
    void ShowHelpContents();
    void ShowShortcuts();
    void ShowAboutBox();
    void ListMouseDown(Qt::MouseButton button, int x, int y);
    void TitleDoubleClicked(std::int32_t record);
    void AnswerStaleTyping(const ArticleRecord& original);
    void OpenPickList(EditMode mode);
    void ReloadByAuthorName();
    // Gives back the typing kept when the system last ended the program on this catalogue.
    void RestoreKeptTyping();

    Catalogue& catalogue_;
    EditHistory history_;  // this session's changes, which Undo takes back
    ListOrder order_;      // the list's order of the catalogue
    Dialogs& dialogs_;
    SaveDialog& saveDialog_;
    QWidget* clientArea_;
    MenuShortcuts* shortcuts_;
    QPointer<AboutBox> aboutBox_;
    HtmlHelp help_;
    std::unique_ptr<MainWindowParts> widgets_;  // its menus, items, list and panels
    bool endingForTheSystem_ = false;
    HeadingToggles headingToggles_{};
    std::string workingDir_;  // the current folder as last seen: where the dialogs open  // the
                              // heading row's: which zone sorts descending next
};

}  // namespace kwo
