// Writes a deterministic catalogue of N records to FOLDER/catalog.kwc and the same data as
// FOLDER/catalog.tsv (title, forename, surname, page, year, issue; one line per record).
// Titles repeat, some fields carry blanks at either end, and names hold Windows-1252 letters.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalogue/ArticleRecord.h"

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

    std::ofstream catalogue(folder + "/catalog.kwc", std::ios::binary | std::ios::trunc);
    std::ofstream tsv(folder + "/catalog.tsv", std::ios::binary | std::ios::trunc);
    for (long n = 0; n < count; ++n) {
        std::string title = titles[pickTitle(random)];
        if (chance(random) == 0) {
            title = "  " + title;
        }
        if (chance(random) == 0) {
            title += " ";
        }
        const int issueNumber = issue(random);
        kwo::ArticleRecord record{};
        kwo::BlankRecord(record);
        record.title.assign(title);
        record.forename.assign(Forenames[pickForename(random)]);
        record.surname.assign(Surnames[pickSurname(random)]);
        record.page.assign(std::to_string(page(random)));
        record.year.assign(std::to_string(2004 + (issueNumber - 1) / 4));
        record.issue.assign(std::to_string(issueNumber));
        catalogue.write(reinterpret_cast<const char*>(&record), sizeof record);
        tsv << record.title.view() << '\t' << record.forename.view() << '\t'
            << record.surname.view() << '\t' << record.page.view() << '\t' << record.year.view()
            << '\t' << record.issue.view() << '\n';
    }
    return catalogue && tsv ? 0 : 1;
}
