#pragma once

#include <functional>

#include "ui/BevelPanel.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kwo {

class Catalogue;

// The export panel: the issues from 1 to the highest, the format, and a double-click that
// writes the chosen issue's contents to a file in the current folder.
class ExportPanel : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;

    ExportPanel(QWidget* parent, Catalogue& catalogue, CommandRunner run);

    void OpenExportPanel();
    void IssueDoubleClicked();
    void CloseClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The controls, found by these names (NameControls).
    QLabel* exportHeading;
    QLabel* selector;
    QRadioButton* textFormat;
    QRadioButton* htmlFormat;
    QListWidget* issueList;
    QLabel* exportHint;
    QPushButton* closeButton;
    Catalogue& catalogue_;
    CommandRunner run_;
};

}  // namespace kwo
