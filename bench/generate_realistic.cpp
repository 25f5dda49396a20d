// Writes a deterministic catalogue of N records shaped like a real magazine index to
// FOLDER/catalog.kwc, and the same data as FOLDER/catalog.tsv (title, forename, surname, page,
// year, issue; one line per record). Nearly every title is distinct: 2 to 8 words drawn with a
// Zipf-like weight from a large word list (WORDS, one word a line, such as Debian's
// wamerican-huge), a few percent recurring column titles; tens of thousands of surnames, some
// with Windows-1252 accents; organisations with an empty forename; issues 1 to 999, four a year.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/GeneratedCatalogue.h"

namespace {

const std::vector<std::string> ColumnTitles = {
    "Editorial",         "Letters",    "News in Brief",          "Book Reviews",
    "From the Archive",  "Obituaries", "Picture of the Quarter", "Events Diary",
    "Readers' Questions"};

const std::vector<std::string> Forenames = {
    "John",     "Anne",     "Jos\xE9",  "Fran\xE7oise", "Bj\xF6rn", "Zo\xEB",   "Maria", "Peter",
    "Ana",      "Ren\xE9",  "Ingrid",   "Kai",          "Mei",      "Olu",      "Sara",  "David",
    "Ji\xF8rn", "Chlo\xE9", "Tom\xE1s", "Helen",        "Ravi",     "Agn\xE8s", "Lars",  "Eva",
    "Paul",     "Marta",    "Nils",     "Ruth",         "Hugo",     "Ines",     "Omar",  "Liv",
    "Carlos",   "Astrid",   "Yusuf",    "Clara",        "Emil",     "Nora",     "Igor",  "Lucia"};

const std::vector<std::string> Organisations = {
    "European Space Agency",      "NASA Earth Observatory", "Copernicus Programme",
    "MODIS Web Image of the Day", "Royal Society",          "National Weather Service",
    "Institute of Oceanography",  "Geological Survey"};

// Accented letters a name may carry in place of a plain vowel.
const std::vector<std::pair<char, std::string>> Accents = {
    {'e', "\xE9"}, {'u', "\xFC"}, {'o', "\xF6"}, {'a', "\xE5"}, {'a', "\xE4"}, {'i', "\xED"},
    {'o', "\xF8"}, {'e', "\xE8"}, {'c', "\xE7"}, {'n', "\xF1"}, {'s', "\x9A"}};

std::vector<std::string> ReadWords(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> words;
    for (std::string word; std::getline(in, word);) {
        const bool plain =
            !word.empty() && word.size() <= 14 && std::all_of(word.begin(), word.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            });
        if (plain) {
            words.push_back(word);
        }
    }
    return words;
}

std::string Capitalised(std::string word) {
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') {
        word[0] = static_cast<char>(word[0] - 'a' + 'A');
    }
    return word;
}

std::string WithAccent(std::string name, std::mt19937& random) {
    const auto& [plain, accented] = Accents[random() % Accents.size()];
    const std::size_t at = name.find(plain, 1);
    if (at != std::string::npos) {
        name.replace(at, 1, accented);
    }
    return name;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: generate_realistic N WORDS FOLDER\n");
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    std::vector<std::string> words = ReadWords(argv[2]);
    const std::string folder = argv[3];
    if (words.size() < 1000) {
        std::fprintf(stderr, "generate_realistic: too few words in %s\n", argv[2]);
        return 1;
    }
    std::mt19937 random(2026);
    std::shuffle(words.begin(), words.end(), random);  // the Zipf ranks fall on any word

    // Word of rank r weighs 1 / (r + 10): a few words are common, most are rare.
    std::vector<double> weights(words.size());
    for (std::size_t r = 0; r < weights.size(); ++r) {
        weights[r] = 1.0 / (static_cast<double>(r) + 10.0);
    }
    std::discrete_distribution<std::size_t> pickWord(weights.begin(), weights.end());

    std::vector<std::string> surnames(54000);
    for (std::string& surname : surnames) {
        surname = Capitalised(words[random() % words.size()]);
        if (random() % 8 == 0) {
            surname = WithAccent(surname, random);
        }
        surname.resize(std::min<std::size_t>(surname.size(), 25));
    }
    std::uniform_int_distribution<std::size_t> titleWords(2, 8);
    std::uniform_int_distribution<int> page(1, 200);
    std::uniform_int_distribution<int> issue(1, 999);
    std::uniform_int_distribution<int> percent(0, 99);

    kwo::bench::GeneratedCatalogue catalogue(folder);
    for (long n = 0; n < count; ++n) {
        std::string title;
        if (percent(random) < 3) {
            title = ColumnTitles[random() % ColumnTitles.size()];
        } else {
            for (std::size_t w = titleWords(random); w > 0; --w) {
                title += title.empty() ? Capitalised(words[pickWord(random)])
                                       : " " + words[pickWord(random)];
            }
        }
        std::string forename;
        std::string surname;
        if (percent(random) < 5) {
            surname = Organisations[random() % Organisations.size()];
        } else {
            forename = Forenames[random() % Forenames.size()];
            surname = surnames[random() % surnames.size()];
        }
        const int issueNumber = issue(random);
        const int pageNumber = page(random);
        catalogue.Add(title, forename, surname, pageNumber, 1776 + (issueNumber - 1) / 4,
                      issueNumber);
    }
    return catalogue.Written() ? 0 : 1;
}
