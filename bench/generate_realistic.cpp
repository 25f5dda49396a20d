// Writes a deterministic catalogue of N records shaped like a real magazine index to
// FOLDER/catalog.kwc, and the same data as FOLDER/catalog.tsv (title, forename, surname, page,
// year, issue; one line per record). Nearly every title is distinct: 2 to 8 words drawn with a
// Zipf-like weight from a large word list (WORDS, one word a line, such as Debian's
// wamerican-huge), a few percent recurring column titles; tens of thousands of surnames, some
// with Windows-1252 accents; organisations with an empty forename; issues 1 to 999, four a year.
// Options vary it, for figures that must hold on any such catalogue:
//   --seed S        another draw (the word list's Zipf ranks fall on other words)
//   --surnames K    K surnames (54,000)
//   --forenames K   K forenames drawn from the word list, in place of the forty usual ones
//   --per-issue K   the articles in issue order, K an issue, pages rising, in place of issues
//                   drawn at random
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

// The list's words of plain letters; those with accented Latin letters (UTF-8, as Debian's
// other word lists) in Windows-1252, as the catalogue holds them.
std::vector<std::string> ReadWords(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);) {
        std::string word;
        bool plain = !line.empty();
        for (std::size_t at = 0; plain && at < line.size(); ++at) {
            const auto c = static_cast<unsigned char>(line[at]);
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                word += static_cast<char>(c);
            } else if (c == 0xC3 && at + 1 < line.size() &&
                       static_cast<unsigned char>(line[at + 1]) >= 0x80 &&
                       static_cast<unsigned char>(line[at + 1]) <= 0xBF) {
                word += static_cast<char>(static_cast<unsigned char>(line[++at]) + 0x40);
            } else {
                plain = false;
            }
        }
        if (plain && word.size() <= 14) {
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

struct Variation {
    unsigned seed = 2026;
    std::size_t surnames = 54000;
    std::size_t forenames = 0;  // 0: the usual ones
    long perIssue = 0;          // 0: issues at random
};

bool ReadVariation(int argc, char* argv[], Variation& variation) {
    for (int a = 4; a + 1 < argc; a += 2) {
        const std::string option = argv[a];
        const unsigned long value = std::strtoul(argv[a + 1], nullptr, 10);
        if (option == "--seed") {
            variation.seed = static_cast<unsigned>(value);
        } else if (option == "--surnames" && value > 0) {
            variation.surnames = value;
        } else if (option == "--forenames" && value > 0) {
            variation.forenames = value;
        } else if (option == "--per-issue" && value > 0) {
            variation.perIssue = static_cast<long>(value);
        } else {
            return false;
        }
    }
    return argc >= 4 && argc % 2 == 0;
}

int main(int argc, char* argv[]) {
    Variation variation;
    if (!ReadVariation(argc, argv, variation)) {
        std::fprintf(stderr,
                     "usage: generate_realistic N WORDS FOLDER [--seed S] [--surnames K] "
                     "[--forenames K] [--per-issue K]\n");
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    std::vector<std::string> words = ReadWords(argv[2]);
    const std::string folder = argv[3];
    if (words.size() < 1000) {
        std::fprintf(stderr, "generate_realistic: too few words in %s\n", argv[2]);
        return 1;
    }
    std::mt19937 random(variation.seed);
    std::shuffle(words.begin(), words.end(), random);  // the Zipf ranks fall on any word

    // Word of rank r weighs 1 / (r + 10): a few words are common, most are rare.
    std::vector<double> weights(words.size());
    for (std::size_t r = 0; r < weights.size(); ++r) {
        weights[r] = 1.0 / (static_cast<double>(r) + 10.0);
    }
    std::discrete_distribution<std::size_t> pickWord(weights.begin(), weights.end());

    std::vector<std::string> forenames = Forenames;
    if (variation.forenames > 0) {
        forenames.resize(variation.forenames);
        for (std::string& forename : forenames) {
            forename = Capitalised(words[random() % words.size()]);
            if (random() % 6 == 0) {
                forename = WithAccent(forename, random);
            }
            forename.resize(std::min<std::size_t>(forename.size(), 14));
        }
    }
    std::vector<std::string> surnames(variation.surnames);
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
            forename = forenames[random() % forenames.size()];
            surname = surnames[random() % surnames.size()];
        }
        int issueNumber = issue(random);
        int pageNumber = page(random);
        if (variation.perIssue > 0) {
            const long place = n % variation.perIssue;
            issueNumber = static_cast<int>(n / variation.perIssue) + 1;
            pageNumber = static_cast<int>(1 + place * 200 / variation.perIssue);
        }
        catalogue.Add(title, forename, surname, pageNumber, 1776 + (issueNumber - 1) / 4,
                      issueNumber);
    }
    return catalogue.Written() ? 0 : 1;
}
