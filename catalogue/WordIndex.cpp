/*
 * Turns the articles into a stream of word numbers and answers queries from it. The constructor
 * first writes provisional numbers, handed out by Vocabulary as words are met, then sorts the
 * distinct words and rewrites the stream with their ranks. Matching turns each query word into a
 * range of ranks and has MarkPart test the entries part by part, each part finding its place
 * through checkpoints_. Queries only read the members, so parts share nothing writable but the
 * result.
 */
#include "catalogue/WordIndex.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "catalogue/Folding.h"
#include "catalogue/Parallel.h"

namespace kwo {
namespace {

constexpr std::size_t EntriesPerCheckpoint = 1024;
constexpr std::size_t EntriesPerPart = 65536;
// The highest number is therefore 16777215, the largest that PutNumber can store whole.
constexpr std::uint32_t MostWords = 1U << 24;  // numbers are three bytes

// The distinct words met so far, numbered in the order they were first met: an open-addressing
// hash table of word numbers over the words kept back to back.
class Vocabulary {
  public:
    // Returns the number the word already has, or appends it and gives it the next one. Probing
    // goes slot by slot and stops at the word or at an empty slot.
    std::uint32_t Number(std::string_view word) {
        // Keeps at least half the slots empty, so that a probe for a new word ends. With 1024
        // slots, 512 words still fit; the next call finds 1026 > 1024 and doubles the table. The
        // empty first table grows here too.
        if ((words_ + 1) * 2 > slots_.size()) {
            Grow();
        }
        const std::uint64_t hash = Hash(word);
        for (std::size_t slot = hash & (slots_.size() - 1);;
             slot = (slot + 1) & (slots_.size() - 1)) {
            const std::uint32_t held = slots_[slot];
            if (held == Empty) {
                if (words_ == MostWords) {
                    throw std::length_error("too many distinct words to index");
                }
                slots_[slot] = words_;
                hashes_.push_back(hash);
                // The start is taken before the text is appended, and words_ is raised last, so
                // the new word's number equals its index in hashes_ and starts_.
                starts_.push_back(static_cast<std::uint32_t>(text_.size()));
                text_ += word;
                return words_++;
            }
            // Comparing hashes first spares most text comparisons; the text still decides, since
            // different words can share a hash.
            if (hashes_[held] == hash && Word(held) == word) {
                return held;
            }
        }
    }
    std::uint32_t Count() const { return words_; }
    std::string_view Word(std::uint32_t number) const {
        // The last word has no following start and ends where the text ends.
        const std::uint32_t end =
            number + 1 < words_ ? starts_[number + 1] : static_cast<std::uint32_t>(text_.size());
        return std::string_view(text_).substr(starts_[number], end - starts_[number]);
    }

  private:
    static constexpr std::uint32_t Empty = ~std::uint32_t{0};
    static std::uint64_t Hash(std::string_view word) {
        std::uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
        for (const char c : word) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        }
        // Only the low bits choose a slot, so higher bits are mixed into them.
        return hash ^ (hash >> 29);
    }
    // Places the numbers anew from the kept hashes. The words are known to be distinct, so no text
    // is compared. The size stays a power of two, which the masks in the probing rely on.
    void Grow() {
        std::vector<std::uint32_t> slots(std::max<std::size_t>(1024, slots_.size() * 2), Empty);
        for (std::uint32_t number = 0; number < words_; ++number) {
            std::size_t slot = hashes_[number] & (slots.size() - 1);
            while (slots[slot] != Empty) {
                slot = (slot + 1) & (slots.size() - 1);
            }
            slots[slot] = number;
        }
        slots_ = std::move(slots);
    }

    std::vector<std::uint32_t> slots_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint32_t> starts_;
    std::string text_;
    std::uint32_t words_ = 0;
};

// Lowest byte first, as NumberAt reads it: 0x012345 is stored as 45 23 01.
void PutNumber(std::vector<std::uint8_t>& stream, std::size_t at, std::uint32_t number) {
    stream[at] = static_cast<std::uint8_t>(number);
    stream[at + 1] = static_cast<std::uint8_t>(number >> 8);
    stream[at + 2] = static_cast<std::uint8_t>(number >> 16);
}

std::uint32_t NumberAt(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16);
}

}  // namespace

WordIndex::WordIndex(const ArticleTables& tables) : count_(tables.ArticleCount) {
    Vocabulary vocabulary;
    stream_.reserve(static_cast<std::size_t>(count_) * 24);
    checkpoints_.reserve(static_cast<std::size_t>(count_) / EntriesPerCheckpoint + 1);
    for (std::int32_t r = 1; r <= count_; ++r) {
        const auto n = static_cast<std::size_t>(r);
        // Records 1, 1025, 2049 and so on get a checkpoint, the offset of their count byte.
        if ((n - 1) % EntriesPerCheckpoint == 0) {
            checkpoints_.push_back(stream_.size());
        }
        const std::size_t countAt = stream_.size();
        // Holds the place of the count, which is known only after the fields are read. It is found
        // again by offset, because growing the stream may move it.
        stream_.push_back(0);
        std::size_t words = 0;
        const auto add = [&](std::string_view word) {
            if (words == 255) {
                return;  // no entry has so many: its fields hold 118 characters in all
            }
            ++words;
            const std::size_t at = stream_.size();
            stream_.resize(at + 3);
            PutNumber(stream_, at, vocabulary.Number(word));
        };
        for (const std::string_view field :
             {tables.Titles(n), tables.Forenames(n), tables.Surnames(n), tables.Pages(n),
              tables.Years(n), tables.Issues(n)}) {
            ForEachFoldedWord(field, add);
        }
        stream_[countAt] = static_cast<std::uint8_t>(words);
    }
    stream_.shrink_to_fit();

    // Number the words in byte order, so that the words sharing a beginning are consecutive.
    const std::uint32_t distinct = vocabulary.Count();
    // byOrder leads from rank to provisional number, and sortedNumber is its inverse. If "smith",
    // "adams" and "jones" were met as 0, 1 and 2, byOrder is {1, 2, 0} and sortedNumber {2, 0, 1}.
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
    // One closing start, so that Word can read number + 1 for the last word too.
    wordStarts_.push_back(static_cast<std::uint32_t>(vocabulary_.size()));
    // Ranks take three bytes just as provisional numbers do, so the stream is rewritten in place
    // and the checkpoints stay valid.
    for (std::size_t at = 0; at < stream_.size();) {
        const std::size_t words = stream_[at++];
        for (std::size_t w = 0; w < words; ++w, at += 3) {
            PutNumber(stream_, at, sortedNumber[NumberAt(&stream_[at])]);
        }
    }
}

std::string_view WordIndex::Word(std::uint32_t number) const {
    return std::string_view(vocabulary_)
        .substr(wordStarts_[number], wordStarts_[number + 1] - wordStarts_[number]);
}

WordIndex::WordRange WordIndex::WordsBeginningWith(std::string_view prefix) const {
    // A default-constructed index lacks even the closing start and has no words.
    const auto distinct =
        static_cast<std::uint32_t>(wordStarts_.empty() ? 0 : wordStarts_.size() - 1);
    // Over "bus", "car", "card", "care", "cat" the prefix "car" gives {1, 4}: the first search
    // stops at "car", the second at "cat". A prefix that no word begins with gives an empty range.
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

void WordIndex::MarkPart(std::span<const WordRange> ranges, std::size_t begin, std::size_t end,
                         TableOf<std::uint8_t>& marked) const {
    // From the checkpoint before the part's first entry, over the entries before it.
    std::size_t entry = begin - begin % EntriesPerCheckpoint;
    // begin and end count entries from 0. For begin 1500 the walk starts at checkpoint 1, entry
    // 1024, and steps over 476 entries by their count bytes.
    const std::uint8_t* at = stream_.data() + checkpoints_[entry / EntriesPerCheckpoint];
    for (; entry < begin; ++entry) {
        at += 1 + std::size_t{*at} * 3;
    }
    const auto holds = [](const WordRange& range, const std::uint8_t* numbers, std::size_t words) {
        for (std::size_t w = 0; w < words; ++w) {
            // One comparison: numbers below the range wrap round to large ones.
            if (NumberAt(numbers + w * 3) - range.first < range.end - range.first) {
                return true;
            }
        }
        return false;
    };
    for (; entry < end; ++entry) {
        const std::size_t words = *at;
        const std::uint8_t* numbers = at + 1;
        // Stays true when there are no ranges, which is how an empty query marks every entry.
        bool all = true;
        for (const WordRange& range : ranges) {
            if (!holds(range, numbers, words)) {
                all = false;
                break;
            }
        }
        marked[entry + 1] = all ? 1 : 0;
        at = numbers + words * 3;
    }
}

TableOf<std::uint8_t> WordIndex::Matching(std::span<const std::string> queryWords) const {
    // The allocator leaves the elements unwritten, so each one must be set: entry 0 here, the
    // others by MarkPart or by the fill below.
    TableOf<std::uint8_t> marked(static_cast<std::size_t>(count_) + 1);
    marked[0] = 0;
    std::vector<WordRange> ranges;
    for (const std::string& word : queryWords) {
        ranges.push_back(WordsBeginningWith(word));
    }
    // The narrowest range first: most entries fail it, and the rest are not looked at.
    std::sort(ranges.begin(), ranges.end(), [](const WordRange& a, const WordRange& b) {
        return a.end - a.first < b.end - b.first;
    });
    // After the sort an empty range, if there is one, stands in front. Some query word then begins
    // no indexed word, so no entry can match.
    if (!ranges.empty() && ranges.front().first == ranges.front().end) {
        std::fill(marked.begin(), marked.end(), std::uint8_t{0});
        return marked;
    }
    RunInParts(static_cast<std::size_t>(count_), EntriesPerPart,
               [&](std::size_t, std::size_t begin, std::size_t end) {
                   MarkPart(ranges, begin, end, marked);
               });
    return marked;
}

std::size_t WordIndex::MemoryBytes() const {
    // Counts capacity rather than size, so reserved but unused room is included.
    return vocabulary_.capacity() + wordStarts_.capacity() * sizeof(std::uint32_t) +
           stream_.capacity() + checkpoints_.capacity() * sizeof(std::size_t);
}

}  // namespace kwo
