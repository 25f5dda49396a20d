/*
 * Numbers the co-authors named in the details after the records' own authors, in the form a record
 * would hold, so that both are read alike by one number. The co-authors' names are copied, but the
 * tables are kept by pointer and must outlive this object.
 */
#include "catalogue/editing/AuthorNames.h"

#include <algorithm>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

std::string AsRecordHolds(const std::string& utf8) {
    std::string bytes = CatalogueFromUtf8(utf8);
    for (char& c : bytes) {
        c = static_cast<unsigned char>(c) < 32 ? ' ' : c;
    }
    // Trimmed first, so that leading blanks take up no width, and again after the cut, which may
    // end on a blank.
    return std::string(Trimmed(Trimmed(bytes).substr(0, NameWidth)));
}

}  // namespace

AuthorName RecordFormOf(const DetailsAuthor& author) {
    return {AsRecordHolds(author.given), AsRecordHolds(author.family)};
}

AuthorNames::AuthorNames(const ArticleTables& tables, const CatalogueDetails* details)
    : AuthorNames(tables) {
    if (details == nullptr) {
        return;
    }
    details->ForEachCoAuthor([this](std::int32_t record, const DetailsAuthor& author) {
        const AuthorName name = RecordFormOf(author);
        NamedCoAuthor& added = coAuthors_.emplace_back(NamedCoAuthor{record, {}, {}});
        added.forename.assign(name.forename);
        added.surname.assign(name.surname);
    });
    coAuthors_.shrink_to_fit();
    // Stable, so that co-authors of one article keep the order they were given in. Names are
    // numbered by this order, so it must not change afterwards.
    std::stable_sort(
        coAuthors_.begin(), coAuthors_.end(),
        [](const NamedCoAuthor& a, const NamedCoAuthor& b) { return a.article < b.article; });
}

ShortText<ShownNameWidth> AuthorNames::Shown(std::int32_t name) const {
    if (name <= records_) {
        return tables_->AuthorNames(static_cast<std::size_t>(name));
    }
    const std::string_view forename = Forename(name);
    const std::string_view surname = Surname(name);
    ShortText<ShownNameWidth> shown{};
    std::string joined(forename);
    // Without a forename, as for an organisation, no blank leads the surname.
    joined += forename.empty() ? "" : " ";
    joined += surname;
    shown.assign(joined);
    return shown;
}

}  // namespace kwo
