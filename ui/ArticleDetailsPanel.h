#pragma once

#include <cstdint>
#include <functional>

#include "catalogue/editing/EditHistory.h"
#include "ui/BevelPanel.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kwo {

class Catalogue;
struct ArticleDetails;

// What an article holds beyond its record, shown and changed: the whole title and the authors
// in order, one a line ("Family, Given"; an organisation without a comma), the first being the
// entry's; the last page, the subjects (separated by ";"), DOI, web address and abstract. Save
// changes the details alone, as a step Undo takes back. It lies over the list and is not modal.
class ArticleDetailsPanel : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;
    // Told once the details were saved.
    using Saved = std::function<void()>;

    ArticleDetailsPanel(QWidget* parent, Catalogue& catalogue, EditHistory& history,
                        CommandRunner run, Saved saved);

    // Shows the details of record n of the catalogue as loaded.
    void Open(std::int32_t record);
    // The record shown, 0 when none.
    std::int32_t Record() const { return record_; }
    void SaveClick();

  private:
    // The controls, found by these names (NameControls).
    QLabel* heading;
    QLabel* articleLabel;
    QLineEdit* wholeTitleEdit;
    QPlainTextEdit* authorsEdit;
    QLineEdit* lastPageEdit;
    QLineEdit* subjectsEdit;
    QLineEdit* doiEdit;
    QLineEdit* urlEdit;
    QPlainTextEdit* abstractEdit;
    QPushButton* saveButton;
    QPushButton* closeButton;

    void Fill(const ArticleDetails& details);
    ArticleDetails Typed() const;

    Catalogue& catalogue_;
    EditHistory& history_;
    CommandRunner run_;
    Saved saved_;
    std::int32_t record_ = 0;
};

}  // namespace kwo
