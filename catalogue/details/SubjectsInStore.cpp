// The store's vocabulary: the subjects of the rows and the references between terms.
#include <algorithm>

#include "catalogue/details/DetailsStore.h"
#include "catalogue/details/internal/Sqlite.h"
#include "catalogue/text/AsciiCase.h"

namespace kwo {
namespace {

using sqlite::Statement;

// A term as the "see" references are looked up by: its ASCII letters lower-cased, as SQLite's
// NOCASE compares them.
std::string NoCaseKey(std::string term) {
    std::transform(term.begin(), term.end(), term.begin(), AsciiLower);
    return term;
}

}  // namespace

// Goes through all subjects in one query, ordered by row and then by place, so the terms of a row
// arrive together and in their own order.
void DetailsStore::ForEachSubject(
    const std::function<void(std::int64_t row, std::string term)>& each) const {
    Statement& subjects = Prepared("SELECT article, term FROM subjects ORDER BY article, position");
    while (subjects.Step()) {
        each(subjects.Integer(0), subjects.Text(1));
    }
    subjects.Reset();
}

// A row that holds the term more than once is given once, and the rows come in ascending order.
std::vector<std::int64_t> DetailsStore::RowsWithSubject(const std::string& term) const {
    Statement& rows = Prepared("SELECT DISTINCT article FROM subjects WHERE term = ?1 ORDER BY 1");
    rows.Bind(1, term);
    std::vector<std::int64_t> found;
    while (rows.Step()) {
        found.push_back(rows.Integer(0));
    }
    return found;
}

std::vector<std::string> DetailsStore::SubjectsOf(std::int64_t row) const {
    Statement& subjects =
        Prepared("SELECT term FROM subjects WHERE article = ?1 ORDER BY position");
    subjects.Bind(1, row);
    std::vector<std::string> terms;
    while (subjects.Step()) {
        terms.push_back(subjects.Text(0));
    }
    return terms;
}

// Replaces the row's whole list; an empty list leaves it without subjects. The index of each term
// is stored as its position, which is how SubjectsOf gives the same order back.
void DetailsStore::SetSubjects(std::int64_t row, const std::vector<std::string>& terms) {
    Prepared("DELETE FROM subjects WHERE article = ?1").Bind(1, row).Run();
    Statement& subject =
        Prepared("INSERT INTO subjects(article, position, term) VALUES (?1, ?2, ?3)");
    for (std::size_t k = 0; k < terms.size(); ++k) {
        subject.Bind(1, row).Bind(2, static_cast<std::int64_t>(k)).Bind(3, terms[k]).Run();
    }
}

// The first line is written even without references, so the bytes are never empty. A "see" from
// car to auto gives that line and then see, car and auto with TABs between.
std::string DetailsStore::ReferencesBytes(const SubjectReferences& references) {
    // A line a reference: "see", the term and the other, TAB between (a term holds no control
    // character).
    std::string bytes = "references\n";
    for (const auto& [kind, pairs] :
         {std::pair("see", &references.see), std::pair("also", &references.seeAlso)}) {
        for (const auto& [term, other] : *pairs) {
            bytes.append(kind).append(1, '\t').append(term).append(1, '\t');
            bytes.append(other).append(1, '\n');
        }
    }
    return bytes;
}

SubjectReferences DetailsStore::ReferencesFromBytes(std::string_view bytes) {
    SubjectReferences references;
    // Reading starts behind the first line break, so the heading is passed over without being
    // compared.
    std::size_t at = bytes.find('\n');
    while (at != std::string_view::npos && at + 1 < bytes.size()) {
        const std::size_t end = bytes.find('\n', at + 1);
        // If the last line has no line break, end is npos; substr then cuts at the end of the
        // bytes and the loop stops.
        const std::string_view line = bytes.substr(at + 1, end - at - 1);
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        // A line with fewer than two TABs is passed over. Any kind other than "see" is taken as a
        // "see also".
        if (first != std::string_view::npos && second != std::string_view::npos) {
            auto& pairs = line.substr(0, first) == "see" ? references.see : references.seeAlso;
            pairs.emplace_back(std::string(line.substr(first + 1, second - first - 1)),
                               std::string(line.substr(second + 1)));
        }
        at = end;
    }
    return references;
}

// Keeps the complete references of both sides, not their difference. It reads the stored ones as
// the state before, so it has to be called before SetReferences.
HistoryEdit DetailsStore::ReferencesEdit(const SubjectReferences& after) const {
    HistoryEdit edit;
    edit.kind = HistoryEdit::Kind::References;
    edit.position = -1;
    edit.referencesBefore = ReferencesBytes(References());
    edit.referencesAfter = ReferencesBytes(after);
    return edit;
}

SubjectReferences DetailsStore::References() const {
    SubjectReferences references;
    if (!db_->HasTable("see")) {
        return references;  // a file no writer of the vocabulary has opened yet
    }
    // The fixed order here and below makes equal references give equal bytes in ReferencesBytes.
    Statement& see = Prepared("SELECT term, used FROM see ORDER BY term");
    while (see.Step()) {
        references.see.emplace_back(see.Text(0), see.Text(1));
    }
    Statement& seeAlso = Prepared("SELECT term, other FROM see_also ORDER BY term, other");
    while (seeAlso.Step()) {
        references.seeAlso.emplace_back(seeAlso.Text(0), seeAlso.Text(1));
    }
    return references;
}

// Clears both tables and writes the given references anew, so whatever is missing from them is
// gone. A repeated "see also" pair that the table's constraints refuse is ignored.
void DetailsStore::SetReferences(const SubjectReferences& references) {
    Prepared("DELETE FROM see").Run();
    Prepared("DELETE FROM see_also").Run();
    Statement& see = Prepared("INSERT INTO see(term, used) VALUES (?1, ?2)");
    for (const auto& [term, used] : references.see) {
        see.Bind(1, term).Bind(2, used).Run();
    }
    Statement& seeAlso = Prepared("INSERT OR IGNORE INTO see_also(term, other) VALUES (?1, ?2)");
    for (const auto& [term, other] : references.seeAlso) {
        seeAlso.Bind(1, term).Bind(2, other).Run();
    }
    // StoredSubjects keeps a map made from the old "see" references; dropping it here makes the
    // next call build it again.
    usedInstead_.reset();
}

// Replaces each typed term that has a "see" reference by the term to use, and keeps the first of
// equal results in typed order. With car leading to Automobiles, the terms Car, Automobiles, Boats
// become Automobiles, Boats.
std::vector<std::string> DetailsStore::StoredSubjects(const std::vector<std::string>& typed) const {
    if (!usedInstead_) {
        usedInstead_.emplace();
        for (const auto& [term, used] : References().see) {
            usedInstead_->emplace(NoCaseKey(term), used);
        }
    }
    std::vector<std::string> stored;
    for (const std::string& term : typed) {
        // Looked up once and not followed further: if a leads to b and b to c, a typed a is stored
        // as b.
        const auto instead = usedInstead_->find(NoCaseKey(term));
        std::string kept = instead != usedInstead_->end() ? instead->second : term;
        // Compared exactly, after the replacement: Boats and boats both stay unless a reference
        // joins them.
        if (std::find(stored.begin(), stored.end(), kept) == stored.end()) {
            stored.push_back(std::move(kept));
        }
    }
    return stored;
}

}  // namespace kwo
