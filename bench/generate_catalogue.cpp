// Writes a deterministic catalogue of N records to FOLDER/catalog.kwc and the same data as
// FOLDER/catalog.tsv (title, forename, surname, page, year, issue; one line per record).
// Titles repeat, some fields carry blanks at either end, and names hold Windows-1252 letters.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/GeneratedCatalogue.h"

namespace {

const std::vector<std::string> Words = {
    "Ice",      "Ages",     "Sea",      "Ocean",     "Mars",      "Express",   "Moon",
    "Earth",    "Climate",  "Storm",    "Desert",    "Forest",    "River",     "Delta",
    "Volcano",  "Glacier",  "Aurora",   "Satellite", "Orbit",     "Image",     "Day",
    "Night",    "City",     "Light",    "Caf\xE9",   "M\xFCller", "\xC9t\xE9", "Fj\xF6rd",
    "Se\xF1or", "Cr\xE8me", "Na\xEFve", "\xC5land"};

const std::vector<std::string> Forenames = {"John",     "Anne",  "Jos\xE9",  "Fran\xE7oise",
                                            "Bj\xF6rn", "NASA",  "European", "Copernicus",
                                            "",         "Zo\xEB"};
const std::vector<std::string> Surnames = {
    "Smith", "Earth Observatory", "Space Agency", "M\xFCller", "\xC5str\xF6m", "Image of the Day",
    "Brown", "O'Neill",           "Dupr\xE9",     "Lee"};

std::string MakeTitle(std::mt19937& random) {
    std::uniform_int_distribution<std::size_t> wordCount(1, 7);
    std::uniform_int_distribution<std::size_t> word(0, Words.size() - 1);
    std::string title;
    for (std::size_t i = wordCount(random); i > 0; --i) {
        if (!title.empty()) {
            title += ' ';
        }
        title += Words[word(random)];
    }
    return title.substr(0, 58);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: generate_catalogue N FOLDER\n");
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const std::string folder = argv[2];
    std::mt19937 random(124);

    // A pool of titles, so that many records share one.
    std::vector<std::string> titles(std::max(1L, count / 20));
    for (std::string& title : titles) {
        title = MakeTitle(random);
    }
    std::uniform_int_distribution<std::size_t> pickTitle(0, titles.size() - 1);
    std::uniform_int_distribution<std::size_t> pickForename(0, Forenames.size() - 1);
    std::uniform_int_distribution<std::size_t> pickSurname(0, Surnames.size() - 1);
    std::uniform_int_distribution<int> page(1, 120);
    std::uniform_int_distribution<int> issue(1, 87);
    std::uniform_int_distribution<int> chance(0, 9);

    kwo::bench::GeneratedCatalogue catalogue(folder);
    for (long n = 0; n < count; ++n) {
        std::string title = titles[pickTitle(random)];
        if (chance(random) == 0) {
            title = "  " + title;
        }
        if (chance(random) == 0) {
            title += " ";
        }
        // One draw after the other, in this order, so that a seed gives the same catalogue.
        const int issueNumber = issue(random);
        const std::string& forename = Forenames[pickForename(random)];
        const std::string& surname = Surnames[pickSurname(random)];
        const int pageNumber = page(random);
        catalogue.Add(title, forename, surname, pageNumber, 2004 + (issueNumber - 1) / 4,
                      issueNumber);
    }
    return catalogue.Written() ? 0 : 1;
}
