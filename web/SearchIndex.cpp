// The search's files. Every file is a script that hands its data to the page (KWO.texts,
// KWO.words, KWO.summaries, KWO.dictionary, KWO.manifest, KWO.folds): browsers load scripts from
// the disk, where they refuse to fetch files, so the same files serve a folder opened from the disk
// and one on a web server. A reader's first letters are answered by a summary of a few kilobytes;
// the words a query needs come in parts of some tens of kilobytes, and the texts of the matches
// shown in parts of a few hundred articles, deflated against a dictionary of their commonest
// pieces that the first texts a reader needs bring along.
#include "web/SearchIndex.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>

#include "catalogue/machine/Parallel.h"
#include "catalogue/text/Folding.h"
#include "catalogue/text/Windows1252.h"
#include "web/HtmlText.h"
#include "web/PublishFolder.h"
#include "web/ScriptData.h"
#include "web/TextDictionary.h"

namespace kwo::web {
namespace {

namespace fs = std::filesystem;

// A file name for a beginning of words: its UTF-8 bytes in hexadecimal.
std::string PartName(const char* kind, std::string_view key) {
    return Concat(kind, "-", HexOf(key), ".js");
}

struct Word {
    std::string folded;                   // UTF-8
    std::vector<std::uint32_t> articles;  // ascending: those its line in the words' parts lists
    // Ascending: the others that hold it, each in its year or issue alone, where its issue speaks
    // for them (IssueSpeaksFor). The page finds those by the issues' lists, as a narrowed search
    // does: a sixth of the parts' room.
    std::vector<std::uint32_t> byIssue;
};

// The words in order and, for each, the articles that hold it.
// Finds words by their folded bytes without making a string of each word met.
struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view word) const {
        return std::hash<std::string_view>{}(word);
    }
};

std::vector<Word> Vocabulary(const ArticleTables& tables, const std::vector<std::int32_t>& order,
                             const WordIndex::MoreWords& more,
                             const std::function<bool(std::size_t n)>& issueSpeaksFor) {
    std::unordered_map<std::string, std::uint32_t, WordHash, std::equal_to<>> numbers;
    std::vector<Word> words;
    std::vector<std::uint32_t> ofArticle;
    std::vector<std::uint32_t> ofIssue;
    for (std::uint32_t id = 0; id < order.size(); ++id) {
        const auto n = static_cast<std::size_t>(order[id]);
        ofArticle.clear();
        ofIssue.clear();
        std::vector<std::uint32_t>* into = &ofArticle;
        const auto add = [&](std::string_view folded) {
            auto entry = numbers.find(folded);
            if (entry == numbers.end()) {
                entry =
                    numbers.emplace(std::string(folded), static_cast<std::uint32_t>(words.size()))
                        .first;
                words.push_back({Utf8FromCatalogue(folded), {}, {}});
            }
            into->push_back(entry->second);
        };
        for (const std::string_view field :
             {tables.Titles(n), tables.Forenames(n), tables.Surnames(n), tables.Pages(n)}) {
            ForEachFoldedWord(field, add);
        }
        if (more) {
            more(static_cast<std::int32_t>(n), add);
        }
        into = issueSpeaksFor(n) ? &ofIssue : &ofArticle;
        ForEachFoldedWord(tables.Years(n), add);
        ForEachFoldedWord(tables.Issues(n), add);
        std::sort(ofArticle.begin(), ofArticle.end());
        ofArticle.erase(std::unique(ofArticle.begin(), ofArticle.end()), ofArticle.end());
        for (const std::uint32_t word : ofArticle) {
            words[word].articles.push_back(id);
        }
        std::sort(ofIssue.begin(), ofIssue.end());
        ofIssue.erase(std::unique(ofIssue.begin(), ofIssue.end()), ofIssue.end());
        for (const std::uint32_t word : ofIssue) {
            if (!std::binary_search(ofArticle.begin(), ofArticle.end(), word)) {
                words[word].byIssue.push_back(id);
            }
        }
    }
    std::sort(words.begin(), words.end(),
              [](const Word& a, const Word& b) { return a.folded < b.folded; });
    return words;
}

// A word's line in a part: the word, a TAB, its articles as differences (AppendNumber).
void AppendWordLine(std::string& out, const Word& word) {
    out += word.folded;
    out += '\t';
    std::uint32_t previous = 0;
    for (const std::uint32_t article : word.articles) {
        AppendNumber(out, article - previous);
        previous = article;
    }
    out += '\n';
}

// The bytes of a word's line in its part, roughly; none for a word no article's line lists.
std::size_t LineBytes(const Word& word) {
    return word.articles.empty() ? 0 : word.folded.size() + 4 + word.articles.size() * 2;
}

// The first `length` characters of a word (UTF-8), or the whole word when it is shorter.
std::string_view Beginning(std::string_view word, std::size_t length) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < word.size() && count < length; ++count) {
        ++at;
        while (at < word.size() && (static_cast<unsigned char>(word[at]) & 0xC0) == 0x80) {
            ++at;
        }
    }
    return word.substr(0, at);
}

std::size_t CharacterCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// How many characters two folded words begin with alike.
std::size_t CommonCharacters(std::string_view a, std::string_view b) {
    std::size_t bytes = 0;
    while (bytes < a.size() && bytes < b.size() && a[bytes] == b[bytes]) {
        ++bytes;
    }
    // Back to the start of the character the words part in.
    while (bytes > 0 && bytes < a.size() && (static_cast<unsigned char>(a[bytes]) & 0xC0) == 0x80) {
        --bytes;
    }
    return CharacterCount(a.substr(0, bytes));
}

// A place among a text part's blocks in TextPlaceDigits characters of base 64, most
// significant first.
void AppendPlace(std::string& out, std::size_t place) {
    static const char* const Digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t digit = TextPlaceDigits; digit-- > 0;) {
        out += Digits[(place >> (6 * digit)) & 63];
    }
}

// Parts of the texts written between two steps of the progress.
constexpr std::size_t TextPartsPerStep = 64;

// The beginnings of words, up to this many characters, that are answered by summaries.
constexpr std::size_t SummarisedLength = 3;

// A beginning of words: how many articles match it and the first of them.
struct Summary {
    std::string beginning;  // folded, UTF-8
    std::size_t count = 0;
    std::vector<std::uint32_t> first;
};

class SearchWriter {
  public:
    SearchWriter(const ArticleTables& tables, const PublishedArticles& articles,
                 const CatalogueDetails* details, fs::path folder)
        : tables_(tables),
          details_(details),
          order_(articles.records),
          issueOf_(articles.issueOf),
          issueShownAs_(articles.issueShownAs),
          issueYear_(articles.issueYear),
          placeOf_(articles.placeOf),
          folder_(std::move(folder)) {}

    bool Write(const QueryFolds& folds, const WordIndex::MoreWords& more,
               const std::function<bool()>& stepDone) {
        fs::create_directory(folder_);
        FindWhereIssuesSpeakFor();
        WriteDictionary();
        // The texts beside the words, and the words' parts beside the summaries, where no
        // details are read, which one thread reads at a time.
        const bool readsDetails = HoldsAnyDetails(details_);
        const auto sideBySide = [readsDetails](const std::function<void()>& first,
                                               const std::function<void()>& second) {
            if (readsDetails) {
                first();
                second();
            } else {
                RunSideBySide(first, second);
            }
        };
        bool written = false;
        std::vector<Word> words;
        sideBySide([&] { written = WriteTexts(stepDone); },
                   [&] {
                       words = Vocabulary(tables_, order_, more,
                                          [this](std::size_t n) { return IssueSpeaksFor(n); });
                   });
        if (!written) {
            return false;
        }
        std::vector<std::string> parts;
        std::vector<std::string> summaries;
        sideBySide([&] { WriteWordParts(words, parts); },
                   [&] { WriteSummaries(words, summaries); });
        if (!stepDone()) {
            return false;
        }
        WriteIssueLists();
        WriteFolds(folds);
        WriteManifest(parts, summaries);
        return stepDone();
    }

  private:
    // Whether record n's year and issue are those its issue is shown with: then the page finds
    // the words of both in the issue's number and year, and the words' parts leave them out.
    // Found once for every record: the words and the issues' lists both ask.
    bool IssueSpeaksFor(std::size_t n) const { return issueSpeaksFor_[n]; }
    void FindWhereIssuesSpeakFor() {
        issueSpeaksFor_.assign(issueOf_.size(), false);
        for (const std::int32_t record : order_) {
            const auto n = static_cast<std::size_t>(record);
            const auto issue = static_cast<std::size_t>(issueOf_[n]);
            issueSpeaksFor_[n] = tables_.Years(n) == issueYear_[issue] &&
                                 FieldText(tables_.Issues(n)) == issueShownAs_[issue];
        }
    }

    // One article's line of the texts: title, author, issue, its place on the issue's page,
    // page and year, parted by DEL, which no field holds (FieldText) and a script's string
    // takes as it is. The year is left empty where it is the issue's (the manifest names each
    // issue's year): nearly always, and a tenth of the texts' room.
    void AppendTextLine(std::string& out, std::uint32_t id) const {
        const auto n = static_cast<std::size_t>(order_[id]);
        const bool whole = details_ != nullptr && details_->Has(order_[id]);
        const WholeArticle article =
            whole ? WholeArticleOf(tables_, order_[id], details_) : WholeArticle{};
        out += whole ? ShownUtf8Text(article.title) : FieldText(tables_.Titles(n));
        out += FieldSeparator;
        out += whole ? ShownUtf8Text(SpokenAuthors(article.authors))
                     : FieldText(tables_.AuthorNames(n).view());
        out += FieldSeparator;
        const auto issue = static_cast<std::size_t>(issueOf_[n]);
        out += issueShownAs_[issue];
        out += FieldSeparator;
        out += std::to_string(placeOf_[n]);
        out += FieldSeparator;
        out += FieldText(tables_.Pages(n));
        if (!article.lastPage.empty()) {
            out += "\u2013" + ShownUtf8Text(article.lastPage);
        }
        out += FieldSeparator;
        if (tables_.Years(n) != issueYear_[issue]) {
            out += FieldText(Trimmed(tables_.Years(n)));
        }
    }

    // KWO.texts(PART,"PLACES","BLOCKS"): the part's articles in blocks of
    // ArticlesPerTextBlock, each deflated on its own against the dictionary (a deflated block
    // takes less than half the room and the transfer), and the byte where each block begins
    // among the blocks and where the last ends, TextPlaceDigits characters a place
    // (AppendPlace). A page on a web server reads the places and the blocks it needs by their
    // bytes; one opened from the disk loads the part as a script.
    bool WriteTexts(const std::function<bool()>& stepDone) const {
        static_assert(ArticlesPerTextPart % ArticlesPerTextBlock == 0);
        constexpr std::size_t BlocksPerPart = ArticlesPerTextPart / ArticlesPerTextBlock;
        constexpr std::size_t ArticlesPerStep = ArticlesPerTextPart * TextPartsPerStep;
        fs::create_directory(folder_ / "t");
        std::vector<std::string> blocks;  // a step's blocks: their lines, then deflated
        for (std::size_t first = 0; first < order_.size(); first += ArticlesPerStep) {
            if (first > 0 && !stepDone()) {
                return false;
            }
            const std::size_t end = std::min(order_.size(), first + ArticlesPerStep);
            blocks.assign((end - first + ArticlesPerTextBlock - 1) / ArticlesPerTextBlock, {});
            for (std::size_t id = first; id < end; ++id) {
                std::string& lines = blocks[(id - first) / ArticlesPerTextBlock];
                AppendTextLine(lines, static_cast<std::uint32_t>(id));
                lines += '\n';
            }
            // Deflating against the dictionary takes the longest: on every processor.
            RunInPartsOnEveryProcessor(blocks.size(), 16,
                                       [&](std::size_t, std::size_t begin, std::size_t stop) {
                                           ScriptTextDeflater deflater(dictionary_);
                                           for (std::size_t b = begin; b < stop; ++b) {
                                               blocks[b] = deflater.Deflated(blocks[b]);
                                           }
                                       });
            for (std::size_t b = 0; b < blocks.size(); b += BlocksPerPart) {
                std::string places;
                std::string packed;
                for (std::size_t k = b; k < std::min(blocks.size(), b + BlocksPerPart); ++k) {
                    AppendPlace(places, packed.size());
                    packed += blocks[k];
                }
                AppendPlace(places, packed.size());
                const std::string part =
                    std::to_string(first / ArticlesPerTextPart + b / BlocksPerPart);
                WriteWholeFile(
                    folder_ / "t" / Concat(part, ".js"),
                    Concat("KWO.texts(", part, ",\"", places, "\",\"", packed, "\");\n"));
            }
        }
        return stepDone();
    }

    // KWO.dictionary("DICTIONARY"): the texts' dictionary (TextDictionary), deflated, made of
    // the lines of at most 200,000 articles spread over the catalogue.
    void WriteDictionary() {
        constexpr std::size_t Sampled = 200000;
        const std::size_t every = std::max<std::size_t>(1, order_.size() / Sampled);
        TextDictionary counted;
        std::string line;
        for (std::size_t id = 0; id < order_.size(); id += every) {
            line.clear();
            AppendTextLine(line, static_cast<std::uint32_t>(id));
            counted.Count(line);
        }
        dictionary_ = counted.Made();
        WriteWholeFile(folder_ / "dictionary.js",
                       Concat("KWO.dictionary(\"", DeflatedScriptText(dictionary_), "\");\n"));
    }

    // Writes the words in parts of consecutive words, each part as large as WordPartBytes
    // allows (a word with more articles makes a part of its own), named by its first word: the
    // words a query word begins lie in the parts from the last one named at or before it. A
    // part ends, where its last quarter allows, between two words that part within their first
    // SummarisedLength characters: a query word longer than those, which the summaries do not
    // answer, then finds its words in one part, not two.
    void WriteWordParts(const std::vector<Word>& vocabulary,
                        std::vector<std::string>& parts) const {
        std::vector<const Word*> words;  // those with a line
        for (const Word& word : vocabulary) {
            if (!word.articles.empty()) {
                words.push_back(&word);
            }
        }
        for (std::size_t first = 0; first < words.size();) {
            std::size_t last = first;
            std::size_t bytes = 0;
            std::vector<std::size_t> ends;  // the bytes of the part if it ends before each word
            do {
                bytes += LineBytes(*words[last]);
                ++last;
                ends.push_back(bytes);
            } while (last < words.size() && bytes + LineBytes(*words[last]) <= WordPartBytes);
            if (last < words.size()) {
                for (std::size_t cut = last;
                     cut > first + 1 && ends[cut - first - 1] * 4 >= bytes * 3; --cut) {
                    if (CommonCharacters(words[cut - 1]->folded, words[cut]->folded) <=
                        SummarisedLength) {
                        last = cut;
                        break;
                    }
                }
            }
            WriteWordPart(words, first, last, words[first]->folded);
            parts.push_back(words[first]->folded);
            first = last;
        }
    }

    // KWO.words(KEY,"LINES"): the lines deflated, a fifth of the room.
    void WriteWordPart(const std::vector<const Word*>& words, std::size_t first, std::size_t last,
                       const std::string& key) const {
        std::string lines;
        for (std::size_t w = first; w < last; ++w) {
            AppendWordLine(lines, *words[w]);
        }
        std::string script = "KWO.words(";
        AppendJsString(script, key);
        script += Concat(",\"", DeflatedScriptText(lines), "\");\n");
        WriteWholeFile(folder_ / "w" / PartName("w", key), script);
    }

    // For every beginning of one to three characters, and every longer one whose words' lines
    // would fill more than a part: how many articles match it and the first of them with their
    // texts, so that a reader's first letters, and a word of very many articles, are answered
    // without the words' parts. A beginning of one character has a file of its own; the longer
    // ones share the file of their first two characters, so that the letters a reader types
    // after the second are answered by the file the second one loaded.
    void WriteSummaries(const std::vector<Word>& words, std::vector<std::string>& summaries) const {
        std::vector<std::uint32_t> stamp(order_.size(), 0);
        std::uint32_t round = 0;
        std::map<std::string, std::vector<Summary>> files;  // by the beginning naming the file
        for (std::size_t length = 1;; ++length) {
            bool large = false;  // whether a beginning of this length has lines over a part
            for (std::size_t run = 0; run < words.size();) {
                const std::string_view key = Beginning(words[run].folded, length);
                if (key.size() == words[run].folded.size() &&
                    CharacterCount(key) < length) {  // summed up with the shorter beginnings
                    ++run;
                    continue;
                }
                std::size_t end = run + 1;
                std::size_t bytes = LineBytes(words[run]);
                while (end < words.size() && words[end].folded.starts_with(key)) {
                    bytes += LineBytes(words[end]);
                    ++end;
                }
                large = large || bytes > WordPartBytes;
                if (length > SummarisedLength && bytes <= WordPartBytes) {
                    run = end;
                    continue;
                }
                ++round;
                std::vector<std::uint32_t> matches;
                for (std::size_t w = run; w < end; ++w) {
                    for (const auto* list : {&words[w].articles, &words[w].byIssue}) {
                        for (const std::uint32_t id : *list) {
                            if (stamp[id] != round) {
                                stamp[id] = round;
                                matches.push_back(id);
                            }
                        }
                    }
                }
                const std::size_t count = matches.size();
                const std::size_t shown = std::min(count, MatchesShown);
                std::partial_sort(matches.begin(), matches.begin() + static_cast<long>(shown),
                                  matches.end());
                matches.resize(shown);
                const std::string file(Beginning(key, std::min<std::size_t>(length, 2)));
                files[file].push_back({std::string(key), count, std::move(matches)});
                run = end;
            }
            if (length >= SummarisedLength && !large) {
                break;
            }
        }
        for (const auto& [file, inFile] : files) {
            WriteSummaryFile(file, inFile);
            summaries.push_back(file);
        }
    }

    // KWO.summaries(FILE, [[BEGINNING, COUNT, FIRST LINE, END LINE], ...], LINES): the first
    // matches of every beginning in the file, each line an article's number, a TAB and its text;
    // the lines deflated together.
    void WriteSummaryFile(const std::string& file, const std::vector<Summary>& inFile) const {
        std::string script = "KWO.summaries(";
        AppendJsString(script, file);
        script += ",[";
        std::string lines;
        std::size_t line = 0;
        for (const Summary& summary : inFile) {
            script += &summary == inFile.data() ? "[" : ",[";
            AppendJsString(script, summary.beginning);
            script += Concat(",", std::to_string(summary.count), ",", std::to_string(line), ",",
                             std::to_string(line + summary.first.size()), "]");
            for (const std::uint32_t id : summary.first) {
                lines += std::to_string(id);
                lines += '\t';
                AppendTextLine(lines, id);
                lines += '\n';
            }
            line += summary.first.size();
        }
        script += Concat("],\"", DeflatedScriptText(lines, dictionary_), "\");\n");
        WriteWholeFile(folder_ / "s" / PartName("s", file), script);
    }
    void WriteFolds(const QueryFolds& folds) const {
        // The code page's characters first (an empty fold separates words), then those beyond it
        // (an empty fold adds nothing to the word).
        std::string script = "KWO.folds({";
        bool first = true;
        const auto entry = [&](char32_t character, const std::string& folded) {
            if (!first) {
                script += ',';
            }
            first = false;
            script += std::to_string(static_cast<std::uint32_t>(character));
            script += ':';
            AppendJsString(script, folded);
        };
        for (int byte = 0; byte < 256; ++byte) {
            entry(CharacterOf(static_cast<unsigned char>(byte)),
                  Utf8FromCatalogue(FoldedByte(static_cast<unsigned char>(byte))));
        }
        script += "},{";
        first = true;
        for (const auto& [character, folded] : folds) {
            entry(character, folded);
        }
        script += "});\n";
        WriteWholeFile(folder_ / "folds.js", script);
    }

    // The articles of each issue, for a search narrowed to years or an issue, or ordered newest
    // first: search/i/index.js names the issues newest first (KWO.issueIndex([SHOWN...],
    // [FIRST...]): the first issue of each file), and each file i/K.js the numbers of its issues'
    // articles (KWO.issueLists(K, "LIST\nLIST..."), each list in the numbers' order, each
    // number as its difference from the one before). Where the issue does not speak for the year
    // or issue of some of its articles (IssueSpeaksFor), a DEL and those follow its list, alike.
    // A file holds whole issues and at least ArticlesPerIssueFile articles; neither is loaded by
    // a search that is not narrowed and holds no word an issue's number or year begins.
    void WriteIssueLists() const {
        fs::create_directory(folder_ / "i");
        std::vector<std::vector<std::uint32_t>> lists(issueShownAs_.size());
        std::vector<std::vector<std::uint32_t>> unspoken(issueShownAs_.size());
        for (std::uint32_t id = 0; id < order_.size(); ++id) {
            const auto n = static_cast<std::size_t>(order_[id]);
            const auto issue = static_cast<std::size_t>(issueOf_[n]);
            lists[issue].push_back(id);
            if (!IssueSpeaksFor(n)) {
                unspoken[issue].push_back(id);
            }
        }
        const auto appendList = [](std::string& text, const std::vector<std::uint32_t>& ids) {
            std::uint32_t before = 0;
            for (const std::uint32_t id : ids) {
                AppendNumber(text, id - before);
                before = id;
            }
        };
        std::string index = "KWO.issueIndex([";
        for (std::size_t issue = 0; issue < issueShownAs_.size(); ++issue) {
            index += issue > 0 ? "," : "";
            AppendJsString(index, issueShownAs_[issue]);
        }
        index += "],[";
        std::size_t file = 0;
        for (std::size_t first = 0; first < lists.size(); ++file) {
            std::string text;
            std::size_t articles = 0;
            std::size_t end = first;
            for (; end < lists.size() && (end == first || articles < ArticlesPerIssueFile); ++end) {
                appendList(text, lists[end]);
                if (!unspoken[end].empty()) {
                    text += FieldSeparator;
                    appendList(text, unspoken[end]);
                }
                text += '\n';
                articles += lists[end].size();
            }
            index += Concat(file > 0 ? "," : "", std::to_string(first));
            std::string script = Concat("KWO.issueLists(", std::to_string(file), ",");
            AppendJsString(script, text);
            script += ");\n";
            WriteWholeFile(folder_ / "i" / Concat(std::to_string(file), ".js"), script);
            first = end;
        }
        index += "]);\n";
        WriteWholeFile(folder_ / "i" / "index.js", index);
    }

    void WriteManifest(const std::vector<std::string>& parts,
                       const std::vector<std::string>& summaries) const {
        std::string script = Concat("KWO.manifest({count:", std::to_string(order_.size()),
                                    ",textPart:", std::to_string(ArticlesPerTextPart),
                                    ",textBlock:", std::to_string(ArticlesPerTextBlock),
                                    ",shown:", std::to_string(MatchesShown),
                                    ",summarised:", std::to_string(SummarisedLength), ",words:[");
        for (std::size_t p = 0; p < parts.size(); ++p) {
            script += p > 0 ? "," : "";
            AppendJsString(script, parts[p]);
        }
        script += "],years:{";
        for (std::size_t issue = 0; issue < issueShownAs_.size(); ++issue) {
            script += issue > 0 ? "," : "";
            AppendJsString(script, issueShownAs_[issue]);
            script += ':';
            AppendJsString(script, FieldText(Trimmed(issueYear_[issue])));
        }
        script += "},summaries:[";
        for (std::size_t s = 0; s < summaries.size(); ++s) {
            script += s > 0 ? "," : "";
            AppendJsString(script, summaries[s]);
        }
        script += "]});\n";
        WriteWholeFile(folder_ / "manifest.js", script);
    }

    const ArticleTables& tables_;
    const CatalogueDetails* details_;
    const std::vector<std::int32_t>& order_;  // article number -> record
    const std::vector<std::int32_t>& issueOf_;
    const std::vector<std::string>& issueShownAs_;
    const std::vector<std::string>& issueYear_;
    const std::vector<std::uint32_t>& placeOf_;
    fs::path folder_;
    std::string dictionary_;            // the texts are deflated against it
    std::vector<bool> issueSpeaksFor_;  // by record (IssueSpeaksFor)
};

}  // namespace

bool WriteSearchIndex(const ArticleTables& tables, const PublishedArticles& articles,
                      const QueryFolds& folds, const CatalogueDetails* details,
                      const WordIndex::MoreWords& more, const fs::path& folder,
                      const std::function<bool()>& stepDone) {
    SearchWriter writer(tables, articles, details, folder);
    fs::create_directories(folder / "w");
    fs::create_directories(folder / "s");
    return writer.Write(folds, more, stepDone);
}

std::size_t SearchIndexSteps(std::size_t articles) {
    const std::size_t textParts = (articles + ArticlesPerTextPart - 1) / ArticlesPerTextPart;
    // The texts' steps (the last one after every part), the words, the summaries.
    return std::max<std::size_t>(1, (textParts + TextPartsPerStep - 1) / TextPartsPerStep) + 2;
}

}  // namespace kwo::web
