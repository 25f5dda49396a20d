/*
 * Builds search queries out of a catalogue's own folded words. One pass counts the title words in
 * a sorted map, a second picks the commonest and a rare one, and the middle record supplies the
 * query of three words.
 */
#include "bench/FindQueries.h"

#include <map>

#include "catalogue/text/Folding.h"

namespace kwo::bench {

std::vector<std::string> FindQueries(const ArticleTables& t) {
    std::map<std::string, int> titleWords;
    for (std::int32_t r = 1; r <= t.ArticleCount; ++r) {
        for (const std::string& word : FoldedWords(t.Titles(static_cast<std::size_t>(r)))) {
            ++titleWords[word];
        }
    }
    std::string common;
    std::string rare;
    int most = 0;
    int fewest = 0;
    for (const auto& [word, count] : titleWords) {
        if (count > most) {
            most = count;
            common = word;
        }
        // A word of three articles, or else the rarest there is.
        const bool better = rare.empty() || (fewest != 3 && (count == 3 || count < fewest));
        // Counts of 5, 2, 3 and 1, met in that order, take the first three in turn and then stay
        // at 3.
        if (word.size() >= 4 && better) {
            rare = word;
            fewest = count;
        }
    }
    // Records count from 1, so ten articles give record 6; "a" stands in for words it lacks.
    const auto middle = static_cast<std::size_t>(t.ArticleCount / 2 + 1);
    const std::vector<std::string> title = FoldedWords(t.Titles(middle));
    const std::vector<std::string> author = FoldedWords(t.Surnames(middle));
    std::string three = title.empty() ? "a" : title[0];
    three += " " + (title.size() > 1 ? title[1] : std::string("a"));
    three += " " + (author.empty() ? std::string("a") : author[0]);
    return {rare, common, common.substr(0, 2), three};
}

}  // namespace kwo::bench
