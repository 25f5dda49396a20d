#pragma once

#include <functional>
#include <vector>

#include "catalogue/details/History.h"
#include "ui/BevelPanel.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace kwo {

class Catalogue;
class Dialogs;

// The history of every change of the catalogue, newest first, with when, who and what; the
// articles of the change chosen; and Revert, which takes it back after a question (refused, and
// told why, where a later change stands in the way), then shows the list as the program's own
// commands do. It lies over the list and is not modal.
class HistoryPanel : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;
    using Reload = std::function<void()>;

    HistoryPanel(QWidget* parent, Catalogue& catalogue, Dialogs& dialogs, CommandRunner run,
                 Reload reload);

    // Shows the changes now; with none, says so and stays hidden.
    void Open();
    void RevertClick();

  private:
    // The controls, found by these names (NameControls).
    QLabel* heading;
    QTreeWidget* changesList;
    QLabel* articlesLabel;
    QListWidget* articlesList;
    QPushButton* revertButton;
    QPushButton* closeButton;

    void ReadChanges();
    void ShowArticles();
    const HistoryEntry* Selected() const;

    Catalogue& catalogue_;
    Dialogs& dialogs_;
    CommandRunner run_;
    Reload reload_;
    std::vector<HistoryEntry> changes_;
};

}  // namespace kwo
