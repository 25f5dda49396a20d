#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/editing/AuthorVariants.h"
#include "catalogue/editing/EditHistory.h"
#include "ui/BevelPanel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kwo {

class Catalogue;
class Dialogs;
class CountedListModel;

// Every author of the catalogue with the number of articles, a box that filters them as one
// types (folded as find folds), the likely variants of a name alone on request, and the two
// decisions on the names selected: Merge gives every article of the others the spelling the
// user keeps, in one change that Undo takes back; Not the Same Author keeps them apart from
// then on. It lies over the list and is not modal.
class AuthorsPanel : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;
    // Reloads the catalogue and lists it by author name.
    using Reload = std::function<void()>;

    AuthorsPanel(QWidget* parent, Catalogue& catalogue, EditHistory& history, Dialogs& dialogs,
                 CommandRunner run, Reload reload);
    ~AuthorsPanel() override;

    // Shows the panel at its place with the authors as the catalogue has them now.
    void Open();
    // Reads the authors again where the catalogue was loaded again since they were read.
    void FollowTables();

    void MergeClick();
    void NotTheSameClick();

  private:
    // The controls, found by these names (NameControls).
    QLabel* heading;
    QLineEdit* filter;
    QCheckBox* onlyVariants;
    QTableView* authorList;
    QLabel* shownCount;
    QPushButton* mergeButton;
    QPushButton* notTheSameButton;
    QPushButton* closeButton;
    void ReadAuthors();
    void ShowAuthors();
    // The names selected, those with the most articles first.
    std::vector<std::size_t> SelectedAuthors() const;

    Catalogue& catalogue_;
    EditHistory& history_;
    Dialogs& dialogs_;
    CommandRunner run_;
    Reload reload_;
    CountedListModel* model_;
    // Every author's names, co-authors too, and the distinct authors among them.
    std::optional<AuthorNames> names_;
    std::vector<AuthorEntry> authors_;
    AuthorVariants variants_;
    std::string foldedNames_;  // each name's folded words, " word word" one after another
    std::vector<std::uint32_t> foldedAt_;  // where each name's words begin; one more at the end
    std::uint64_t readTables_ = 0;
};

}  // namespace kwo
