#pragma once

// The names the list of authors is drawn from: the author of each record and, where the details
// name more authors of an article, each of those as a record would hold them, so that the list,
// the variants, a rename and the window's merge reach co-authors as they reach first authors.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/file/ArticleTables.h"

namespace kwo {

class CatalogueDetails;
struct DetailsAuthor;

// An author as the catalogue names them: the trimmed forename and surname, catalogue bytes. An
// organisation has an empty forename.
struct AuthorName {
    std::string forename;
    std::string surname;
    bool operator==(const AuthorName&) const = default;
};

// The name of an author of the details as a record would hold it, as Save puts it there: the
// catalogue's bytes ("?" for a character it cannot hold), a control character a blank, each part
// cut to its field.
AuthorName RecordFormOf(const DetailsAuthor& author);

class AuthorNames {
  public:
    // Only the records' authors: name n is the author of record n. A catalogue's tables stand
    // for their authors' names wherever these are asked for.
    AuthorNames(const ArticleTables& tables) : tables_(&tables), records_(tables.ArticleCount) {}
    // Those, then every co-author the details name, in record order.
    AuthorNames(const ArticleTables& tables, const CatalogueDetails* details);

    const ArticleTables& Tables() const { return *tables_; }
    // Names are numbered from 1: the records' authors, then the co-authors.
    std::int32_t Count() const { return records_ + static_cast<std::int32_t>(coAuthors_.size()); }
    // The record of the article the name is an author of.
    std::int32_t ArticleOf(std::int32_t name) const {
        return name <= records_ ? name : CoAuthor(name).article;
    }
    std::string_view Forename(std::int32_t name) const {
        return name <= records_ ? tables_->Forenames(static_cast<std::size_t>(name))
                                : Trimmed(CoAuthor(name).forename.view());
    }
    std::string_view Surname(std::int32_t name) const {
        return name <= records_ ? tables_->Surnames(static_cast<std::size_t>(name))
                                : Trimmed(CoAuthor(name).surname.view());
    }
    // Forename, blank, surname, as the list shows an author.
    ShortText<ShownNameWidth> Shown(std::int32_t name) const;

  private:
    struct NamedCoAuthor {
        std::int32_t article;
        ShortText<NameWidth> forename;  // as RecordFormOf gives them
        ShortText<NameWidth> surname;
    };
    const NamedCoAuthor& CoAuthor(std::int32_t name) const {
        return coAuthors_[static_cast<std::size_t>(name - records_ - 1)];
    }

    const ArticleTables* tables_;
    std::int32_t records_;  // as the tables had when the names were drawn
    std::vector<NamedCoAuthor> coAuthors_;
};

}  // namespace kwo
