#pragma once

#include <functional>

#include "ui/BevelPanel.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kwo {

struct Catalogue;

// The export panel: the issues from 1 to the highest, the format, and a double-click that
// writes the chosen issue's contents to a file in the current folder.
class TExportPanel : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;

    TExportPanel(QWidget* parent, Catalogue& catalogue, CommandRunner run);

    void PrinttoFileClick();
    void ListBox2DblClick();
    void Button1Click();

    QLabel* Label10;
    QLabel* selector;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QListWidget* ListBox2;
    QLabel* Label11;
    QPushButton* Button1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Catalogue& catalogue_;
    CommandRunner run_;
};

}  // namespace kwo
