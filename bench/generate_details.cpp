// Gives every article of the catalogue of PLAIN details, as an office that keeps them would
// have them, and writes the result to DETAILED (catalog.kwc, the same records, and catalog.kwd):
// one to four authors (the first the record's, the others persons, now and then with letters
// beyond Windows-1252, or an organisation), three subjects from a vocabulary of 20,000 terms
// drawn from WORDS, a DOI, and an abstract of 40 to 120 words for two articles in five. The
// references of the first 100,000 articles go to DETAILED/refs.ris for the import's figure.
//   generate_details PLAIN DETAILED WORDS
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/output/References.h"
#include "catalogue/text/Windows1252.h"

namespace {

// Keeps the lines of one to twelve letters, all a to z, so a capital, an apostrophe or an accented
// letter drops the whole line. The capitalising of subjects in main relies on this.
std::vector<std::string> ReadWords(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> words;
    for (std::string word; std::getline(in, word);) {
        if (!word.empty() && word.size() <= 12 &&
            std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            words.push_back(word);
        }
    }
    return words;
}

// Both name lists are UTF-8, as the details take their texts, unlike the Windows-1252 fields of
// the records.
const std::vector<std::string> Given = {"Anna",   "Ji\xC5\x99\xC3\xAD",  "Bo",   "\xC5\x81ukasz",
                                        "Maria",  "Zo\xC3\xAB",          "Omar", "Chen",
                                        "Ingrid", "Tom\xC3\xA1\xC5\xA1", "Ravi", "Eva"};
// One name is split into two literals because a hex escape takes in every hex digit that follows:
// the closing "a" would become part of \xAD. Adjacent literals are joined after their escapes are
// read.
const std::vector<std::string> Family = {"Dvo\xC5\x99\xC3\xA1k",
                                         "Lee",
                                         "Nowak",
                                         "Garc\xC3\xAD"
                                         "a",
                                         "M\xC3\xBCller",
                                         "Kowalski",
                                         "Smith",
                                         "Ng",
                                         "Andersson",
                                         "\xC5\xA0imek",
                                         "Rossi",
                                         "Okafor"};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: generate_details PLAIN DETAILED WORDS\n");
        return 2;
    }
    const std::filesystem::path plain = argv[1];
    const std::filesystem::path detailed = argv[2];
    std::vector<std::string> words = ReadWords(argv[3]);
    // The fixed seed makes a repeated run draw the same details, as long as the order of the draws
    // below and the standard library stay the same.
    std::mt19937 random(43);
    std::shuffle(words.begin(), words.end(), random);
    // The head of the shuffled list is a random choice without drawing any entry twice; a shorter
    // list is taken whole. Abstracts draw from all the words, not just from these.
    const std::vector<std::string> vocabulary(
        words.begin(), words.begin() + std::min<std::size_t>(20000, words.size()));

    kwo::Catalogue source;
    source.SetFile(kwo::CatalogueFile((plain / "catalog.kwc").string()));
    kwo::ReadCatalogue(source);
    const kwo::ArticleTables& tables = source.Articles();
    std::vector<kwo::ArticleRecord> records;
    std::vector<kwo::ArticleDetails> details;
    records.reserve(static_cast<std::size_t>(tables.ArticleCount));
    details.reserve(records.capacity());
    // Returns a copy, so a caller may change what it gets without touching the list. The list must
    // not be empty, as size() - 1 would wrap around.
    const auto pick = [&random](const auto& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    // Articles count from 1 in the tables, while the two vectors count from 0: article 1 goes to
    // records[0] and details[0]. Both get one element per turn, which keeps each article's details
    // beside its record.
    for (std::int32_t n = 1; n <= tables.ArticleCount; ++n) {
        const auto i = static_cast<std::size_t>(n);
        records.push_back(tables.Records[i]);
        kwo::ArticleDetails more;
        const std::string forename = kwo::Utf8FromCatalogue(tables.Forenames(i));
        // The third value marks an organisation; here a record without a forename is taken for
        // one.
        more.authors.push_back(
            {forename, kwo::Utf8FromCatalogue(tables.Surnames(i)), forename.empty()});
        const int others = std::uniform_int_distribution<int>(0, 3)(random);
        for (int k = 0; k < others; ++k) {
            if (random() % 10 == 0) {
                more.authors.push_back({"", "European Space Agency", true});
            } else {
                // Values in braces are evaluated from left to right, so the given name is drawn
                // before the family name in every build.
                more.authors.push_back({pick(Given), pick(Family), false});
            }
        }
        for (int k = 0; k < 3; ++k) {
            // The three draws are independent, so a term can come up twice for one article.
            std::string term = pick(vocabulary);
            // Moves a lowercase ASCII letter to its capital, "storm" to "Storm"; the filter in
            // ReadWords guarantees such a letter.
            term[0] = static_cast<char>(term[0] - 'a' + 'A');
            more.subjects.push_back(term);
        }
        // The article's number keeps the DOIs distinct.
        more.doi = "10.5555/kwo." + std::to_string(n);
        if (random() % 5 < 2) {
            const int length = std::uniform_int_distribution<int>(40, 120)(random);
            for (int k = 0; k < length; ++k) {
                if (k > 0) {
                    more.abstract += ' ';
                }
                more.abstract += pick(words);
            }
            more.abstract += ".";
        }
        // Puts the last page 1 to 9 after the first: page "12" and a draw of 3 give 12 + 1 + 3 =
        // 16. A page that doesn't start with a number reads as 0 and counts as 1. The copy into a
        // string gives atoi the closing null it needs.
        more.lastPage =
            std::to_string(std::max(1, std::atoi(std::string(tables.Pages(i)).c_str())) + 1 +
                           static_cast<int>(random() % 9));
        details.push_back(std::move(more));
    }
    std::filesystem::create_directories(detailed);
    // Both files of an earlier run go together, so that the records are not added to old ones and
    // no old details stay beside a new catalogue. Removing a file that does not exist is no error.
    std::filesystem::remove(detailed / "catalog.kwc");
    std::filesystem::remove(detailed / "catalog.kwd");
    kwo::Catalogue target;
    target.SetFile(kwo::CatalogueFile((detailed / "catalog.kwc").string()));
    kwo::AppendRecords(target, records, details);

    // Reads the new catalogue back, since the details are bound to its tables and the references
    // are written from them.
    kwo::ReadCatalogue(target);
    const std::unique_ptr<kwo::CatalogueDetails> bound =
        kwo::CatalogueDetails::Of(target.File().Path(), target.Articles());
    std::vector<std::int32_t> first;
    // Article numbers from 1; a catalogue of fewer than 100,000 articles gives all of its own.
    for (std::int32_t n = 1; n <= std::min(target.Articles().ArticleCount, 100000); ++n) {
        first.push_back(n);
    }
    std::ofstream ris(detailed / "refs.ris", std::ios::binary);
    std::string out;
    kwo::WriteReferences(
        target.Articles(), first, kwo::ReferenceKeys(target.Articles()), kwo::ReferenceFormat::Ris,
        kwo::DefaultMagazineName, out,
        [&ris](std::string& text) {
            // Clearing the string after writing keeps its text from going out again if the same
            // buffer is handed over once more.
            ris << text;
            text.clear();
        },
        bound.get());
    std::printf("details for %d articles; catalog.kwd %.1f MB\n", target.Articles().ArticleCount,
                static_cast<double>(std::filesystem::file_size(detailed / "catalog.kwd")) / 1e6);
    return 0;
}
