#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/file/ArticleTables.h"

namespace kwo {

// Where a name or a title files in an index, printed or on the web, and how an author is shown
// inverted. Case and accents do not move an entry: keys are folded as find folds ("Åström"
// files with "Astrom"), and compared word by word, a word before any longer one it begins ("New
// York" before "Newark"). Titles file without a leading "The", "A" or "An" ("The Moon Landing"
// files under M). Every text here is catalogue bytes.

// "Surname, Forename"; an organisation (no forename) as it stands.
std::string InvertedName(std::string_view forename, std::string_view surname);

// The filing key of an author: the folded words of the surname, then those of the forename.
std::string NameFilingKey(std::string_view forename, std::string_view surname);

// The filing key of a title: its folded words, a leading The, A or An passed over.
std::string TitleFilingKey(std::string_view title);

// The filing key of a subject: its folded words, every one of them ("The Arctic" under T).
std::string TermFilingKey(std::string_view term);

// Sorts the records (numbers of the tables' records) in the order their titles file, titles that
// file alike by their numbers: the order of an index of titles.
void SortByTitleFiling(const ArticleTables& tables, std::vector<std::int32_t>& records);

// The heading an entry files under, from its key: its first letter, upper-cased; "0-9" for a
// digit; "#" for a key with no letter or digit.
std::string FilingLetter(std::string_view key);

}  // namespace kwo
