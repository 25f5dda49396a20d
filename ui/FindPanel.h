#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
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
class CatalogueDetails;

// The search that looks everywhere: a box of words, and the list shows the entries in which
// every word begins a word of some field, accents and case folded, as the user types. Enter or
// Esc closes it and leaves the list as it is; the sort keys bring the whole list back. It lies
// over the list and is not modal.
class FindPanel : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;

    FindPanel(QWidget* parent, const Catalogue& catalogue, const ListOrder& order,
              ArticleListView& list, CommandRunner run);

    ~FindPanel() override;
    FindPanel(const FindPanel&) = delete;
    FindPanel& operator=(const FindPanel&) = delete;

    // Shows the panel at its place with an empty box and the keyboard in it.
    void Open();

    // Whether the words typed are found by an index of the catalogue as it is now, rather than
    // by a scan of every entry while the index is being made. For tests.
    bool FindsByIndex() const;

  private:
    // The controls, found by these names (NameControls).
    QLabel* heading;
    QLabel* hint;
    QLineEdit* words;
    QLabel* matchCount;
    QPushButton* closeButton;
    void ShowMatches();

    // What an index is made of: a load of the tables and a state of the details file.
    struct Indexed {
        std::uint64_t tables = 0;
        std::string details;
        bool operator==(const Indexed&) const = default;
    };
    Indexed Now() const;
    // Starts making the index of the catalogue as it is now on a thread of its own, unless it
    // is there or being made: the user types on meanwhile, answered by scans.
    void MakeIndexAside();
    // The same once the events waiting now are handled (the matches painted).
    void MakeIndexSoon();
    // Takes the index made aside, once it is made (waiting for it, if need be); none where it
    // could not be made.
    void TakeMade();
    // The details the scans read, opened once for the state they are of.
    const CatalogueDetails* DetailsToScan(const Indexed& now);

    const Catalogue& catalogue_;
    const ListOrder& order_;
    ArticleListView& list_;
    CommandRunner run_;
    std::shared_ptr<WordIndex> index_;
    Indexed indexed_;                 // what index_ is of
    std::optional<Indexed> making_;   // what made_ will be an index of
    std::optional<Indexed> notMade_;  // what an index could not be made of
    std::future<std::shared_ptr<WordIndex>> made_;
    std::unique_ptr<CatalogueDetails> scanned_;
    Indexed scannedOf_;
    ListPositions positions_;
};

}  // namespace kwo
