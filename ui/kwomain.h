#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "catalogue/Catalogue.h"
#include "ui/HelpViewer.h"
#include "ui/MenuShortcuts.h"

class QMenu;
class QMenuBar;
class QAction;

namespace kwo {

class ArticleGrid;
class Dialogs;
class TSearchBox;
class TPickList;
class TEditor;
class TExportPanel;
class SaveDialog;
class TProgDetails;
class FindPanel;

// The main window: the menu bar, the article list and the panels over it. It is a
// switchboard: each handler hands its command to the catalogue, and a failed command is
// reported once, here.
class TMainForm : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr int OuterWidth = 820;
    static constexpr int OuterHeight = 740;

    TMainForm(Catalogue& catalogue, Dialogs& dialogs, SaveDialog& saveDlg,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    void SetAboutBox(TProgDetails* aboutBox);
    static QString ShortcutListText();

    // Menu bar, left to right, and the items of each drop-down.
    QMenuBar* MainMenu1;
    QMenu* m_file;
    QAction* m_exit;
    QMenu* m_sort;
    QAction* m_title;
    QAction* m_author;
    QAction* m_author2;
    QAction* m_issue;
    QMenu* m_search;
    QAction* m_find001;
    QAction* m_find002;
    QAction* m_find003;
    QAction* m_find004;
    QAction* findEverywhereAction;
    QMenu* m_edit001;
    QAction* m_add;
    QAction* m_change;
    QAction* m_delt;
    QAction* m_undo = nullptr;
    QMenu* PrinttoFile;
    QAction* SaveBackup1;
    QMenu* m_help;
    QAction* m_contents;
    QAction* m_keys;
    QAction* m_about;
    QAction* N1;
    QAction* Savebackup;
    QAction* Savebackup2;

    // The list and, above it in this order, the panels that lie over it.
    ArticleGrid* BookList;
    TSearchBox* ibox;
    TPickList* picklist = nullptr;
    TEditor* Editor;
    TExportPanel* Panel2;
    FindPanel* findPanel;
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
    void AddShortcut(QAction* item, const QKeySequence& key, std::function<void()> barCommand = {},
                     MenuShortcuts::InTextBoxes inTextBoxes = MenuShortcuts::InTextBoxes::MenuWins);
    // Runs a command; a failure ends it with the error box and the program goes on.
    void Run(const std::function<void()>& command);
    void RecordWorkingDir();
    void FitOuterSize();

    void m_exitClick();
    void m_titleClick();
    void m_authorClick();
    void m_author2Click();
    void m_issueClick();
    void m_searchClick();
    void m_find001Click();
    void m_find002Click();
    void m_find003Click();
    void m_find004Click();
    void FindEverywhereClick();
    void m_addClick();
    void m_changeClick();
    void m_deltClick();
    void m_undoClick();
    void PrinttoFileClick();
    void SavebackupClick();
    void m_contentsClick();
    void m_keysClick();
    void m_aboutClick();
    void BookListMouseDown(Qt::MouseButton button, int x, int y);
    void listbox1DblClick(std::int32_t record);
    void OpenPickList(int editMode);
    void ReloadByAuthorName();

    Catalogue& catalogue_;
    Dialogs& dialogs_;
    SaveDialog& SaveDlg;
    QWidget* clientArea_;
    MenuShortcuts* shortcuts_;
    QPointer<TProgDetails> aboutBox_;
    HtmlHelp help_;
};

}  // namespace kwo
