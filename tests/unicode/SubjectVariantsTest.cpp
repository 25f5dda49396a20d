#include <gtest/gtest.h>

#include "unicode/SubjectVariants.h"

namespace kwo {
namespace {

// The rule on pairs: case, accents and a plural ending of the last word aside, nothing else.
TEST(SubjectVariants, PairsOfTermsGroupedOrApart) {
    const struct {
        const char* a;
        const char* b;
        bool one;
    } pairs[] = {
        {"Glacier", "glaciers", true},
        {"GLACIERS", "Glacier", true},
        {"Ice age", "Ice ages", true},
        {"Glass", "Glasses", true},
        {"Café society", "cafe societies", false},  // "ies" is no plural this rule knows
        {"Café", "CAFE", true},
        {"Dvořák", "Dvorak", true},
        {"Ice-sheets", "ice sheet", true},
        {"Ices age", "Ice age", false},  // only the last word's ending
        {"Gas", "Ga", false},            // a word left shorter than three letters
        {"Glacier", "Glaciology", false},
        {"Moon", "Moons!", true},
        {"Rivers", "River's", false},  // the apostrophe parts "river" and "s"
        {"?", "!", false},             // no letter: like no other term
    };
    for (const auto& pair : pairs) {
        EXPECT_EQ(LikelyOneSubject(pair.a, pair.b), pair.one) << pair.a << " / " << pair.b;
        EXPECT_EQ(LikelyOneSubject(pair.b, pair.a), pair.one) << pair.b << " / " << pair.a;
    }
}

// Groups list the most given term first, in the order of the terms' places; a plural joins
// the singular through the table, and terms of one group join through any of its members.
TEST(SubjectVariants, GroupsComeInTheTermsOrderWithTheMostGivenFirst) {
    const std::vector<SubjectCount> terms = {
        {"Comets", 2}, {"Glacier", 1}, {"glaciers", 5}, {"Ice", 9},
        {"Moon", 1},   {"Comet", 3},   {"GLACIER", 2},
    };
    EXPECT_EQ(FindSubjectVariants(terms),
              (std::vector<std::vector<std::size_t>>{{5, 0}, {2, 6, 1}}));
    EXPECT_TRUE(FindSubjectVariants({}).empty());
}

}  // namespace
}  // namespace kwo
