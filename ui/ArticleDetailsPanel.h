#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/editing/EditHistory.h"
#include "ui/BevelPanel.h"

class QCompleter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kwo {

class Catalogue;
class Dialogs;
struct ArticleDetails;

// What an article holds beyond its record, shown and changed: the whole title and the authors
// in order, one a line ("Family, Given"; an organisation without a comma), the first being the
// entry's; the last page, the subjects (separated by ";"), DOI, web address and abstract. Save
// changes the details alone, as a step Undo takes back. It lies over the list and is not modal.
// A subject is completed from the catalogue's vocabulary as it is typed; the terms whose words
// stand in the title are offered, all added with one key; a term new to the vocabulary is asked
// about once before it is saved.
class ArticleDetailsPanel : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;
    // Told once the details were saved.
    using Saved = std::function<void()>;

    ArticleDetailsPanel(QWidget* parent, Catalogue& catalogue, EditHistory& history,
                        Dialogs& dialogs, CommandRunner run, Saved saved);

    // Shows the details of record n of the catalogue as loaded.
    void Open(std::int32_t record);
    // The record shown, 0 when none.
    std::int32_t Record() const { return record_; }
    void SaveClick();
    // Adds the terms suggested for the title to the subjects.
    void AddSuggestedClick();

  private:
    // The controls, found by these names (NameControls).
    QLabel* heading;
    QLabel* articleLabel;
    QLineEdit* wholeTitleEdit;
    QPlainTextEdit* authorsEdit;
    QLineEdit* lastPageEdit;
    QLineEdit* subjectsEdit;
    QLabel* suggestedLabel;
    QPushButton* addSuggestedButton;
    QLineEdit* doiEdit;
    QLineEdit* urlEdit;
    QPlainTextEdit* abstractEdit;
    QPushButton* saveButton;
    QPushButton* closeButton;

    void Fill(const ArticleDetails& details);
    ArticleDetails Typed() const;
    // Reads the vocabulary where the catalogue or its details changed since it was read: at a
    // million articles a read takes a second.
    void ReadVocabulary();
    std::string VocabularyState() const;
    void CompleteSubject();
    void TakeCompletion(const QString& term);
    void ShowSuggestions();
    // Whether each term the user typed that is new to the vocabulary is meant: asked once.
    bool NewTermsMeant(const std::vector<std::string>& subjects);

    Catalogue& catalogue_;
    EditHistory& history_;
    Dialogs& dialogs_;
    QCompleter* completer_;
    std::vector<std::string> vocabulary_;  // every term given to articles
    // Each term's folded words, for the suggestions, beside it.
    std::vector<std::vector<std::string>> vocabularyWords_;
    std::vector<std::string> leadingTerms_;  // terms that lead to another ("see")
    std::set<std::string> newTermsMeant_;    // asked about, and meant
    std::string vocabularyRead_;  // the state of the catalogue and its details it was read from
    std::vector<std::string> suggested_;
    CommandRunner run_;
    Saved saved_;
    std::int32_t record_ = 0;
};

}  // namespace kwo
