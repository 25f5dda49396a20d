/*
 * Turns an entry's details into folded words, handed one at a time to the caller's callback for a
 * word index or a scan. Both functions return an empty result when there are no details.
 */
#include "unicode/DetailsWords.h"

#include "unicode/QueryFolding.h"

namespace kwo {

WordIndex::MoreWords WordsOfDetails(const CatalogueDetails* details, Abstracts abstracts) {
    if (details == nullptr) {
        return {};
    }
    // The returned function keeps the bare pointer, so the details must outlive it.
    return [details, abstracts](std::int32_t record,
                                const std::function<void(std::string_view)>& word) {
        // The result of Of is dereferenced unchecked below, so entries without details must leave
        // here.
        if (!details->Has(record)) {
            return;
        }
        const std::optional<ArticleDetails> more = details->Of(record);
        const auto fold = [&word](const std::string& text) {
            for (const std::string& folded : FoldedQueryWords(text)) {
                word(folded);
            }
        };
        fold(more->title);
        for (const DetailsAuthor& author : more->authors) {
            fold(author.given);
            fold(author.family);
        }
        for (const std::string& subject : more->subjects) {
            fold(subject);
        }
        if (abstracts == Abstracts::Searched) {
            fold(more->abstract);
        }
    };
}

MoreWordsOf DetailsWordsToScan(const CatalogueDetails* details) {
    if (details == nullptr) {
        return {};
    }
    return {.held = [details](std::int32_t record) { return details->Has(record); },
            .words = WordsOfDetails(details)};
}

}  // namespace kwo
