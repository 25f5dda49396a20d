#include "catalogue/search/WordIndex.h"

#include <algorithm>
#include <numeric>

#include "catalogue/text/Folding.h"
#include "catalogue/text/TextHash.h"

namespace kwo {
namespace {

// The distinct words met so far, numbered in the order they were first met: an open-addressing
// hash table over the words kept back to back. A slot holds a word's number and the upper half
// of its hash, so that a probe reads the text of a word only when the hashes agree.
class Vocabulary {
  public:
    // Asks for the slot where a word of this hash is looked up first, ahead of the lookup: the
    // table is larger than the caches, and the lookups of an entry's words then wait together.
    void Prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) {
            __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
        }
    }
    std::uint32_t Number(std::string_view word, std::uint64_t hash) {
        if ((std::size_t{words_} + 1) * 2 > slots_.size()) {
            Grow();
        }
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const Slot held = slots_[slot];
            if (held.number == Empty) {
                slots_[slot] = {words_, tag};
                starts_.push_back(static_cast<std::uint32_t>(text_.size()));
                text_ += word;
                return words_++;
            }
            if (held.tag == tag && Word(held.number) == word) {
                return held.number;
            }
        }
    }
    std::uint32_t Count() const { return words_; }
    std::string_view Word(std::uint32_t number) const {
        const std::uint32_t end =
            number + 1 < words_ ? starts_[number + 1] : static_cast<std::uint32_t>(text_.size());
        return std::string_view(text_).substr(starts_[number], end - starts_[number]);
    }

  private:
    static constexpr std::uint32_t Empty = ~std::uint32_t{0};
    struct Slot {
        std::uint32_t number;
        std::uint32_t tag;
    };
    void Grow() {
        std::vector<Slot> slots(std::max<std::size_t>(1024, slots_.size() * 2), Slot{Empty, 0});
        const std::size_t mask = slots.size() - 1;
        for (std::uint32_t number = 0; number < words_; ++number) {
            const std::uint64_t hash = TextHash(Word(number));
            std::size_t slot = hash & mask;
            while (slots[slot].number != Empty) {
                slot = (slot + 1) & mask;
            }
            slots[slot] = {number, static_cast<std::uint32_t>(hash >> 32)};
        }
        slots_ = std::move(slots);
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> starts_;
    std::string text_;
    std::uint32_t words_ = 0;
};

}  // namespace

WordIndex::WordIndex(const ArticleTables& tables, const MoreWords& more)
    : count_(tables.ArticleCount) {
    // First every entry's words as numbers in the order they were first met, entry after entry.
    Vocabulary vocabulary;
    std::vector<std::uint32_t> entryWords;  // per entry: its word count, then its words
    struct FoldedWord {
        std::size_t start;
        std::size_t size;
        std::uint64_t hash;
    };
    std::string folded;  // an entry's folded words, back to back
    std::vector<FoldedWord> words;
    entryWords.reserve(static_cast<std::size_t>(count_) * 11);
    for (std::int32_t r = 1; r <= count_; ++r) {
        const auto n = static_cast<std::size_t>(r);
        // The entry's words are folded and hashed first, their slots asked for, then looked up.
        folded.clear();
        words.clear();
        const auto add = [&](std::string_view word) {
            words.push_back({folded.size(), word.size(), TextHash(word)});
            folded += word;
            vocabulary.Prefetch(words.back().hash);
        };
        for (const std::string_view field :
             {tables.Titles(n), tables.Forenames(n), tables.Surnames(n), tables.Pages(n),
              tables.Years(n), tables.Issues(n)}) {
            ForEachFoldedWord(field, add);
        }
        if (more) {
            more(r, add);
        }
        entryWords.push_back(static_cast<std::uint32_t>(words.size()));
        for (const FoldedWord& word : words) {
            entryWords.push_back(vocabulary.Number(
                std::string_view(folded).substr(word.start, word.size), word.hash));
        }
    }

    // Number the words in byte order, so that the words sharing a beginning are consecutive.
    const std::uint32_t distinct = vocabulary.Count();
    std::vector<std::uint32_t> byOrder(distinct);
    std::iota(byOrder.begin(), byOrder.end(), 0U);
    std::sort(byOrder.begin(), byOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
        return vocabulary.Word(a) < vocabulary.Word(b);
    });
    std::vector<std::uint32_t> sortedNumber(distinct);
    wordStarts_.reserve(static_cast<std::size_t>(distinct) + 1);
    for (std::uint32_t rank = 0; rank < distinct; ++rank) {
        sortedNumber[byOrder[rank]] = rank;
        wordStarts_.push_back(static_cast<std::uint32_t>(vocabulary_.size()));
        vocabulary_ += vocabulary.Word(byOrder[rank]);
    }
    wordStarts_.push_back(static_cast<std::uint32_t>(vocabulary_.size()));

    // Then each word's entries, counted first so that every list has its place: a counting sort.
    postingStarts_.assign(static_cast<std::size_t>(distinct) + 1, 0);
    for (std::size_t at = 0; at < entryWords.size();) {
        const std::uint32_t words = entryWords[at++];
        for (std::uint32_t w = 0; w < words; ++w) {
            entryWords[at + w] = sortedNumber[entryWords[at + w]];
            ++postingStarts_[entryWords[at + w] + 1];
        }
        at += words;
    }
    std::partial_sum(postingStarts_.begin(), postingStarts_.end(), postingStarts_.begin());
    postings_.resize(postingStarts_.back());
    std::vector<std::uint32_t> next(postingStarts_.begin(), postingStarts_.end() - 1);
    std::int32_t record = 0;
    for (std::size_t at = 0; at < entryWords.size();) {
        const std::uint32_t words = entryWords[at++];
        ++record;
        for (std::uint32_t w = 0; w < words; ++w) {
            postings_[next[entryWords[at + w]]++] = record;
        }
        at += words;
    }
}

std::string_view WordIndex::Word(std::uint32_t number) const {
    return std::string_view(vocabulary_)
        .substr(wordStarts_[number], wordStarts_[number + 1] - wordStarts_[number]);
}

WordIndex::WordRange WordIndex::WordsBeginningWith(std::string_view prefix) const {
    const auto distinct =
        static_cast<std::uint32_t>(wordStarts_.empty() ? 0 : wordStarts_.size() - 1);
    std::uint32_t low = 0;
    std::uint32_t high = distinct;
    while (low < high) {  // the first word not before the prefix
        const std::uint32_t middle = low + (high - low) / 2;
        if (Word(middle) < prefix) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const std::uint32_t first = low;
    high = distinct;
    while (low < high) {  // the first word from there on that does not begin with it
        const std::uint32_t middle = low + (high - low) / 2;
        if (Word(middle).starts_with(prefix)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return {first, low};
}

std::size_t WordIndex::Postings(const WordRange& range) const {
    return postingStarts_[range.end] - postingStarts_[range.first];
}

void WordIndex::SetEntries(const WordRange& range, EntryBits& bits) const {
    const std::int32_t* posting = postings_.data() + postingStarts_[range.first];
    const std::int32_t* const end = postings_.data() + postingStarts_[range.end];
    for (; posting != end; ++posting) {
        const auto record = static_cast<std::uint32_t>(*posting);
        bits[record / 64] |= std::uint64_t{1} << (record % 64);
    }
}

WordIndex::EntryBits WordIndex::Matching(std::span<const std::string> queryWords) const {
    const std::size_t wordsOfBits = static_cast<std::size_t>(count_) / 64 + 1;
    std::vector<WordRange> ranges;
    for (const std::string& word : queryWords) {
        ranges.push_back(WordsBeginningWith(word));
    }
    if (ranges.empty()) {
        EntryBits all(wordsOfBits, ~std::uint64_t{0});
        all[0] &= ~std::uint64_t{1};  // no record 0
        const std::size_t beyond = static_cast<std::size_t>(count_) + 1;
        if (beyond % 64 != 0) {
            all.back() &= (std::uint64_t{1} << (beyond % 64)) - 1;
        }
        return all;
    }
    // The word with the fewest postings first; the others only narrow what it found.
    std::sort(ranges.begin(), ranges.end(),
              [this](const WordRange& a, const WordRange& b) { return Postings(a) < Postings(b); });
    EntryBits found(wordsOfBits, 0);
    SetEntries(ranges.front(), found);
    EntryBits also;
    for (std::size_t w = 1; w < ranges.size(); ++w) {
        also.assign(wordsOfBits, 0);
        SetEntries(ranges[w], also);
        for (std::size_t i = 0; i < wordsOfBits; ++i) {
            found[i] &= also[i];
        }
    }
    return found;
}

std::size_t WordIndex::MemoryBytes() const {
    return vocabulary_.capacity() + wordStarts_.capacity() * sizeof(std::uint32_t) +
           postingStarts_.capacity() * sizeof(std::uint32_t) +
           postings_.capacity() * sizeof(std::int32_t);
}

}  // namespace kwo
