#include "unicode/SubjectVariants.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "unicode/QueryFolding.h"

namespace kwo {
namespace {

// The term folded: its words folded as a query's, one blank between them.
std::string FoldedTerm(const std::string& term) {
    std::string folded;
    for (const std::string& word : FoldedQueryWords(term)) {
        folded += folded.empty() ? "" : " ";
        folded += word;
    }
    return folded;
}

// The folded term with a plural ending of its last word set aside, as many ways as it has one
// ("glasses": "glasse", "glass"); a last word left shorter than three letters is no plural.
std::vector<std::string> Singulars(const std::string& folded) {
    const std::size_t wordStart =
        folded.rfind(' ') == std::string::npos ? 0 : folded.rfind(' ') + 1;
    const std::size_t word = folded.size() - wordStart;
    std::vector<std::string> singulars;
    for (const std::string_view ending : {"s", "es"}) {
        if (folded.ends_with(ending) && word >= ending.size() + 3) {
            singulars.push_back(folded.substr(0, folded.size() - ending.size()));
        }
    }
    return singulars;
}

class TermSets {
  public:
    explicit TermSets(std::size_t count) : parent_(count) {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }
    std::size_t Find(std::size_t n) {
        while (parent_[n] != n) {
            parent_[n] = parent_[parent_[n]];
            n = parent_[n];
        }
        return n;
    }
    void Join(std::size_t a, std::size_t b) {
        const std::size_t rootA = Find(a);
        const std::size_t rootB = Find(b);
        parent_[std::max(rootA, rootB)] = std::min(rootA, rootB);
    }

  private:
    std::vector<std::size_t> parent_;
};

}  // namespace

std::vector<std::vector<std::size_t>> FindSubjectVariants(const std::vector<SubjectCount>& terms) {
    std::vector<std::string> folded(terms.size());
    std::unordered_map<std::string, std::size_t> firstOf;  // a folded term: its first term
    TermSets sets(terms.size());
    for (std::size_t n = 0; n < terms.size(); ++n) {
        folded[n] = FoldedTerm(terms[n].first);
        if (folded[n].empty()) {
            continue;  // no letter or digit: like no other term
        }
        const auto [first, added] = firstOf.emplace(folded[n], n);
        if (!added) {
            sets.Join(first->second, n);
        }
    }
    for (std::size_t n = 0; n < terms.size(); ++n) {
        for (const std::string& singular : Singulars(folded[n])) {
            if (const auto found = firstOf.find(singular); found != firstOf.end()) {
                sets.Join(found->second, n);
            }
        }
    }
    std::vector<std::vector<std::size_t>> bySet(terms.size());
    for (std::size_t n = 0; n < terms.size(); ++n) {
        bySet[sets.Find(n)].push_back(n);
    }
    std::vector<std::vector<std::size_t>> groups;
    for (std::vector<std::size_t>& members : bySet) {
        if (members.size() < 2) {
            continue;
        }
        std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
            return terms[a].second > terms[b].second;
        });
        groups.push_back(std::move(members));
    }
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        return *std::min_element(a.begin(), a.end()) < *std::min_element(b.begin(), b.end());
    });
    return groups;
}

bool LikelyOneSubject(const std::string& a, const std::string& b) {
    return !FindSubjectVariants({{a, 0}, {b, 0}}).empty();
}

}  // namespace kwo
