#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/file/ArticleTables.h"
#include "catalogue/output/PrintedIndex.h"

namespace kwo::printing {

// One thing set in a column: a heading, a name, an entry.
struct Block {
    enum class Kind { Section, Letter, Name, Entry, SubEntry };
    Kind kind;
    QString text;
    QString entry;  // the entry it belongs to, for the running heads
    // The characters set in italics, as an indexer sets "See" and "See also": where they begin
    // and how many.
    int italicFrom = 0;
    int italicLength = 0;
    bool keepWithNext() const { return kind != Kind::Entry && kind != Kind::SubEntry; }
};

// The texts of the index, a block at a time, in the order they are printed: of the sections the
// index chooses, "Authors" (each author with their articles under the name), "Titles" (each
// title with its author), "Subjects" (each term with its articles, its "See also" line, and
// "Ice sheets. See Glaciers" where a term leads to another), letter headings in each.
class IndexBlocks {
  public:
    IndexBlocks(const ArticleTables& tables, const PrintedIndex& index)
        : tables_(tables), index_(index) {}

    // The entries (the articles under each heading, the references) of all the sections chosen.
    std::size_t Total() const;
    // The next block; none at the end. A new section begins on a new page.
    std::optional<Block> Next(bool& newPage);
    // The entries given so far.
    std::size_t EntriesDone() const { return done_; }

  private:
    enum class Section { Authors, Titles, Subjects, Done };

    bool Chosen(Section section) const;
    static QString NameOf(Section section);
    void NextSection();
    std::optional<Block> LetterFor(const std::string& key, const QString& entry);
    std::optional<WholeArticle> WholeOf(std::int32_t record) const;
    QString Article(std::int32_t record) const;
    QString TitledArticle(std::int32_t record, const std::optional<WholeArticle>& whole) const;
    std::optional<Block> NextOfAuthors();
    std::optional<Block> NextOfTitles();
    std::optional<Block> NextOfSubjects();

    const ArticleTables& tables_;
    const PrintedIndex& index_;
    Section section_ = Section::Authors;
    bool started_ = false;
    int sectionsPut_ = 0;
    std::size_t subject_ = 0;
    std::size_t author_ = 0;
    std::size_t article_ = 0;
    bool namePut_ = false;
    std::size_t title_ = 0;
    std::string letter_;
    std::size_t done_ = 0;
};

}  // namespace kwo::printing
