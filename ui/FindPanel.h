#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "catalogue/search/FindArticles.h"
#include "catalogue/search/WordIndex.h"
#include "ui/BevelPanel.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kwo {

class Catalogue;
class ListOrder;
class ArticleListView;

// The search that looks everywhere: a box of words, and the list shows the entries in which
// every word begins a word of some field, accents and case folded, as the user types. Enter or
// Esc closes it and leaves the list as it is; the sort keys bring the whole list back. It lies
// over the list and is not modal.
class FindPanel : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;

    FindPanel(QWidget* parent, const Catalogue& catalogue, const ListOrder& order,
              ArticleListView& list, CommandRunner run);

    // Shows the panel at its place with an empty box and the keyboard in it.
    void Open();

  private:
    // The controls, found by these names (NameControls).
    QLabel* heading;
    QLabel* hint;
    QLineEdit* words;
    QLabel* matchCount;
    QPushButton* closeButton;
    void ShowMatches();
    const WordIndex& CurrentIndex();

    const Catalogue& catalogue_;
    const ListOrder& order_;
    ArticleListView& list_;
    CommandRunner run_;
    std::optional<WordIndex> index_;
    ListPositions positions_;
    std::uint64_t indexedTables_ = 0;  // the load the index was made from
    std::string indexedDetails_;       // and the state of the details file
};

}  // namespace kwo
