#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "catalogue/editing/ArticleDetailsEdit.h"
#include "ui/BevelPanel.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kwo {

class Catalogue;
class Dialogs;

// The details no article claims (another program changed or removed their article), each named
// by the entry it was saved with: attached to the article current in the list, or dropped after
// a question. It lies over the list and is not modal.
class DetailsAsidePanel : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;
    // The record of the list's current row, 0 when there is none.
    using CurrentRecord = std::function<std::int32_t()>;

    DetailsAsidePanel(QWidget* parent, Catalogue& catalogue, Dialogs& dialogs, CommandRunner run,
                      CurrentRecord current);

    // Shows the details set aside now; with none, says so and stays hidden.
    void Open();
    void AttachClick();
    void DropClick();

  private:
    // The controls, found by these names (NameControls).
    QLabel* heading;
    QListWidget* asideList;
    QLabel* currentLabel;
    QPushButton* attachButton;
    QPushButton* dropButton;
    QPushButton* closeButton;

    void ReadAside();
    const DetailsSetAside* Selected() const;

    Catalogue& catalogue_;
    Dialogs& dialogs_;
    CommandRunner run_;
    CurrentRecord current_;
    std::vector<DetailsSetAside> aside_;
};

}  // namespace kwo
