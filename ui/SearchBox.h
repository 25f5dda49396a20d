#pragma once

#include <functional>

#include "catalogue/search/SearchArticles.h"
#include "ui/BevelPanel.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kwo {

class Catalogue;
class ListOrder;
class ArticleListView;
class Dialogs;

// The search box: asks for a word or phrase and searches one field of the catalogue with it.
// It lies over the list and is not modal.
class SearchBox : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;

    SearchBox(QWidget* parent, Catalogue& catalogue, ListOrder& order, ArticleListView& list,
              Dialogs& dialogs, CommandRunner run);

    // The field the box was last opened for, which its OK searches.
    SearchField Field() const { return field_; }
    // The four search commands: the box opened for the field, with its texts.
    void SearchTitles();
    void SearchAuthors();
    void SearchYears();
    void SearchIssues();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The controls, found by these names (NameControls).
    QLabel* imageLabel;
    QLabel* headingLabel;
    QLabel* hintLabel;
    QLineEdit* phraseEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;
    void OpenSearchBox();
    void Open(SearchField field, const char* heading, const char* hint);
    void OkClick();
    void CancelClick();

    Catalogue& catalogue_;
    ListOrder& order_;
    ArticleListView& list_;
    Dialogs& dialogs_;
    CommandRunner run_;
    SearchField field_ = SearchField::Title;  // the field the box was opened for
};

}  // namespace kwo
