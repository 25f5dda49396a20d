#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/editing/EditHistory.h"
#include "catalogue/output/SubjectList.h"
#include "ui/BevelPanel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace kwo {

class Catalogue;
class Dialogs;
class CountedListModel;

// Every subject the articles are given with the number of articles, a box that filters them as
// one types (folded as find folds), the likely variants of a term alone on request, the articles
// of the current term and its references; and the changes of the vocabulary on the terms
// selected: Merge gives every article of the others the term the user keeps, in one change Undo
// takes back; See From makes a term the user types lead to the current one; See Also links the
// terms selected to one another. It lies over the list and is not modal.
class SubjectsPanel : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;

    SubjectsPanel(QWidget* parent, Catalogue& catalogue, EditHistory& history, Dialogs& dialogs,
                  CommandRunner run);
    ~SubjectsPanel() override;

    // Shows the panel at its place with the subjects as the catalogue has them now.
    void Open();
    // Reads the subjects again where the catalogue or its details changed since they were read.
    void FollowTables();

    void MergeClick();
    void SeeFromClick();
    void SeeAlsoClick();

  private:
    // The controls, found by these names (NameControls).
    QLabel* heading;
    QLineEdit* filter;
    QCheckBox* onlyVariants;
    QTableView* subjectList;
    QLabel* shownCount;
    QListWidget* articleList;
    QLabel* references;
    QPushButton* mergeButton;
    QPushButton* seeFromButton;
    QPushButton* seeAlsoButton;
    QPushButton* closeButton;
    void ReadSubjects();
    void ShowSubjects();
    void ShowCurrentTerm();
    // The terms selected, the most given first.
    std::vector<std::size_t> SelectedTerms() const;

    Catalogue& catalogue_;
    EditHistory& history_;
    Dialogs& dialogs_;
    CommandRunner run_;
    CountedListModel* model_;
    std::unique_ptr<CatalogueDetails> details_;
    std::vector<SubjectCount> terms_;
    std::vector<std::vector<std::size_t>> variants_;
    std::vector<std::string> foldedTerms_;  // each term's folded words, each behind a blank
    std::uint64_t readTables_ = 0;
    std::string readDetails_;
};

}  // namespace kwo
