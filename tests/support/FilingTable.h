#pragma once

// Titles and authors in the order an index files them, each with the heading it files under:
// one table for the printed index and the web catalogue, which must file alike. Catalogue bytes.

#include <vector>

namespace kwo::test {

struct FiledTitle {
    const char* title;
    const char* letter;  // as FilingLetter names it
};

inline const std::vector<FiledTitle> FiledTitles = {
    {"1984 Revisited", "0-9"},
    {"An Apple a Day", "A"},
    {"\xC9toile Polaire", "E"},
    {"The Ice Ages", "I"},
    {"Ice Cores", "I"},
    {"The Moon Landing", "M"},
    {"A Moon of Saturn", "M"},
    {"New York", "N"},
    {"New York Skyline", "N"},
    {"Newark", "N"},
    {"the", "T"},
    {"A Year of Comets", "Y"},
    {"Zebra", "Z"},
};

struct FiledName {
    const char* forename;
    const char* surname;
    const char* letter;
};

inline const std::vector<FiledName> FiledNames = {
    {"Bj\xF6rn", "\xC5str\xF6m", "A"},
    {"Carl", "Astrom", "A"},
    {"", "European Space Agency", "E"},
    {"Zo\xEB", "Lee", "L"},
    {"Ann", "Lee Smith", "L"},
    {"Anne", "M\xFCller", "M"},
    {"Bea", "Muller", "M"},
    {"Ann", "O'Neill", "O"},
};

}  // namespace kwo::test
