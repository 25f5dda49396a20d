/*
 * Recognises the format of a reference file from its first bytes and reads the text into import
 * candidates. CSL-JSON is parsed here item by item; the other formats go through bibutils, piece
 * by piece, the candidates of a later piece following those of the earlier ones. Both ways gather
 * a reference into ArticleDetails and finish in CandidateOf, which fills the record's six texts.
 * No state is kept between calls. Text that cannot be read ends the whole reading with an
 * exception, so the caller gets no partial list.
 */
#include "formats/ReferenceFiles.h"

#include <bibutils.h>
#include <stdio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "catalogue/file/CatalogueError.h"

namespace kwo {
namespace {

// The text past a UTF-8 byte order mark and any blanks and line breaks, so that a format's mark
// can be tested at the very front. The mark is looked for once, before the blanks. The result is a
// view into the caller's text.
std::string_view WithoutLeadingSpace(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
                             text.front() == '\n')) {
        text.remove_prefix(1);
    }
    return text;
}

// Whether a line of the text begins with `mark`.
bool SomeLineBegins(std::string_view text, std::string_view mark) {
    // A mark counts at the front of a line, not within one. Each round skips past the next line
    // break, and a last line without one ends the search.
    for (std::size_t start = 0; start < text.size();) {
        if (text.substr(start).starts_with(mark)) {
            return true;
        }
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return false;
}

std::string Trimmed(std::string text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone must stop here, as substr would throw for a start of npos. Otherwise "
    // ab " has first 2 and last 3, hence a length of 3 - 2 + 1 = 2.
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "10" of "10-12", "e123" of "e123": the digits a page number begins with.
std::string LeadingDigits(const std::string& text) {
    const std::string trimmed = Trimmed(text);
    std::size_t end = 0;
    while (end < trimmed.size() && trimmed[end] >= '0' && trimmed[end] <= '9') {
        ++end;
    }
    // A page that begins with no digit, such as "iv", is kept whole rather than lost.
    return end > 0 ? trimmed.substr(0, end) : trimmed;
}

// Splits a keyword text at semicolons, and at commas too where asked, and adds the terms to those
// already there. "law, history; trade" gives three terms with commas and two without. Empty terms,
// as between two separators, are dropped.
void AddSubjects(ArticleDetails& details, const std::string& value, bool commasToo) {
    std::size_t start = 0;
    // With the end set to the text's size for the last term, the next start is size + 1, which
    // ends the loop. A start equal to the size, after a closing separator, is still valid for
    // substr and gives an empty term.
    while (start <= value.size()) {
        std::size_t end = value.find_first_of(commasToo ? ";," : ";", start);
        if (end == std::string::npos) {
            end = value.size();
        }
        if (std::string term = Trimmed(value.substr(start, end - start)); !term.empty()) {
            details.subjects.push_back(std::move(term));
        }
        start = end + 1;
    }
}

// bibutils' name: "Family|Given|Given", a suffix after "||".
DetailsAuthor PersonOf(const std::string& name) {
    DetailsAuthor author;
    std::string rest = name;
    // The suffix has to go before the bars become blanks, or it would end up among the given
    // names: "Smith|John|A||Jr" gives the family name "Smith" and the given names "John A". A name
    // without a bar is all family name.
    if (const std::size_t suffix = rest.find("||"); suffix != std::string::npos) {
        rest.resize(suffix);
    }
    const std::size_t bar = rest.find('|');
    author.family = rest.substr(0, bar);
    if (bar != std::string::npos) {
        std::string given = rest.substr(bar + 1);
        std::replace(given.begin(), given.end(), '|', ' ');
        author.given = given;
    }
    return author;
}

// The record's six texts are filled from the details' first author and whole title.
ImportCandidate CandidateOf(ArticleDetails details, std::string page, std::string year,
                            std::string issue) {
    ImportCandidate candidate;
    candidate.fields[0] = details.title;
    if (!details.authors.empty()) {
        candidate.fields[1] = details.authors.front().given;
        candidate.fields[2] = details.authors.front().family;
    }
    candidate.fields[3] = std::move(page);
    candidate.fields[4] = std::move(year);
    candidate.fields[5] = std::move(issue);
    details.title.clear();  // the record's title, unless it cannot hold it
    // Moved last, since the title and the first author are read from the details above.
    candidate.details = std::move(details);
    return candidate;
}

// Tsv and CslJson have no bibutils reader and fall to 0. ReadReferences sends CslJson elsewhere,
// and its callers must not pass Tsv.
int BibutilsMode(ImportFormat format) {
    switch (format) {
        case ImportFormat::Ris:
            return BIBL_RISIN;
        case ImportFormat::BibTex:
            return BIBL_BIBTEXIN;
        case ImportFormat::EndNote:
            return BIBL_ENDNOTEIN;
        case ImportFormat::Mods:
            return BIBL_MODSIN;
        case ImportFormat::PubMedXml:
            return BIBL_MEDLINEIN;
        case ImportFormat::PubMedText:
            return BIBL_NBIBIN;
        default:
            return 0;
    }
}

// bibutils' parameters and references, given back however the reading ends.
struct Bibliography {
    param parameters{};
    bibl references{};
    Bibliography(int mode) {
        // Sets bibutils' defaults for the mode, so the changes below must follow it. An output
        // mode has to be named although nothing is written through bibutils here: the fields are
        // taken straight from the references read.
        bibl_initparams(&parameters, mode, BIBL_MODSOUT, const_cast<char*>("kwoindex"));
        // Together these settings make the field values plain UTF-8, without LaTeX or XML escapes,
        // as the candidates' texts need.
        parameters.charsetout = BIBL_CHARSET_UNICODE;
        parameters.utf8out = 1;
        parameters.latexout = 0;
        parameters.xmlout = BIBL_XMLOUT_FALSE;
        parameters.verbose = 0;
        bibl_init(&references);
    }
    ~Bibliography() {
        bibl_free(&references);
        bibl_freeparams(&parameters);
    }
    // A copy would free the same bibutils memory a second time.
    Bibliography(const Bibliography&) = delete;
    Bibliography& operator=(const Bibliography&) = delete;
};

// RIS and refer write a person "Family, Given": a name without a comma is an organisation's,
// which bibutils would otherwise take apart as "Given Given Family".
void AddOrganisations(std::string_view text, ImportFormat format, param& parameters) {
    const std::vector<std::string_view> tags =
        format == ImportFormat::Ris ? std::vector<std::string_view>{"AU  - ", "A1  - ", "A2  - "}
        : format == ImportFormat::EndNote ? std::vector<std::string_view>{"%A ", "%E "}
                                          : std::vector<std::string_view>{};
    for (std::size_t start = 0; start < text.size() && !tags.empty();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        for (const std::string_view tag : tags) {
            if (line.starts_with(tag)) {
                const std::string name = Trimmed(std::string(line.substr(tag.size())));
                // "World Health Organization" is registered as an organisation; "Smith, John" is
                // left as a person, and a single word has nothing to take apart. Trimmed has
                // already removed the carriage return of a CRLF line, and with it any blank at the
                // end that would count as a space.
                if (name.find(',') == std::string::npos && name.find(' ') != std::string::npos) {
                    bibl_addtocorps(&parameters, const_cast<char*>(name.c_str()));
                }
            }
        }
        start = end + 1;
    }
}

// The text in pieces of about `references` references each, cut where one ends: bibutils compares
// every reference's key with every other's, and a library of a hundred thousand would take it a
// minute whole. Only formats whose references stand alone are cut (RIS at "ER  -", PubMed's
// text and refer at a blank line); BibTeX may define strings once for all its entries, and XML is
// one document.
std::vector<std::string_view> Pieces(std::string_view text, ImportFormat format,
                                     std::size_t references) {
    const auto endsReference = [format](std::string_view line) {
        if (format == ImportFormat::Ris) {
            return line.starts_with("ER  -");
        }
        if (format == ImportFormat::PubMedText || format == ImportFormat::EndNote) {
            return line.find_first_not_of(" \t\r") == std::string_view::npos;
        }
        return false;
    };
    // The pieces are views that follow one another without gap or overlap, so together they are
    // the text again. With 1000 references to a piece, a RIS file of 2500 gives pieces of 1000,
    // 1000 and 500. A format that is not cut comes out as one piece, and an empty text as none.
    std::vector<std::string_view> pieces;
    std::size_t pieceStart = 0;
    std::size_t ended = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        // The count rises only on a line that ends a reference, and the cut falls after that line,
        // so its mark stays with the reference it closes.
        if (endsReference(text.substr(start, end - start)) && ++ended == references) {
            pieces.push_back(text.substr(pieceStart, end - pieceStart));
            pieceStart = end;
            ended = 0;
        }
        start = end;
    }
    if (pieceStart < text.size()) {
        pieces.push_back(text.substr(pieceStart));
    }
    return pieces;
}

// Reads one piece with parameters and references of its own and appends its candidates. Pieces
// gives no empty piece, so the stream below has at least one byte.
void ReadPieceWithBibutils(std::string_view text, ImportFormat format,
                           std::vector<ImportCandidate>& candidates) {
    Bibliography bibliography(BibutilsMode(format));
    // Must come before bibl_read, which consults the list of organisations while it takes names
    // apart.
    AddOrganisations(text, format, bibliography.parameters);
    // fmemopen wants a writable buffer, which the view cannot give. The stream reads from this
    // copy, so the copy must outlive it.
    std::string bytes(text);
    FILE* stream = fmemopen(bytes.data(), bytes.size(), "r");
    if (stream == nullptr) {
        ThrowForErrno(errno);
    }
    const int status = bibl_read(&bibliography.references, stream, const_cast<char*>("import"),
                                 &bibliography.parameters);
    // Closed before the status is looked at, so that the throw below does not leave the stream
    // open.
    fclose(stream);
    if (status != BIBL_OK) {
        throw CatalogueError("not readable as " + std::string(FormatName(format)));
    }
    for (long r = 0; r < bibliography.references.n; ++r) {
        fields* reference = bibliography.references.ref[r];
        ArticleDetails details;
        std::string subtitle, page, year, issue;
        for (int k = 0; k < fields_num(reference); ++k) {
            const std::string tag = static_cast<const char*>(fields_tag(reference, k, FIELDS_CHRP));
            const std::string value =
                Trimmed(static_cast<const char*>(fields_value(reference, k, FIELDS_CHRP)));
            // Level 0 is the reference itself; higher levels are what contains it, such as the
            // journal. Title, subtitle and authors are taken from level 0 alone, so that a
            // journal's title or editor does not pass for the article's. Year, issue, pages and
            // the rest are taken from any level.
            const int level = fields_level(reference, k);
            // Skipped before the choice below, or an empty author field would add an author
            // without a name.
            if (value.empty()) {
                continue;
            }
            // For texts that stand once, the first value found is kept and later ones are ignored;
            // authors and keywords add up in their order.
            if (level == 0 && tag == "TITLE" && details.title.empty()) {
                details.title = value;
            } else if (level == 0 && tag == "SUBTITLE" && subtitle.empty()) {
                subtitle = value;
            } else if (level == 0 && tag == "AUTHOR") {
                details.authors.push_back(PersonOf(value));
            } else if (level == 0 && (tag == "AUTHOR:CORP" || tag == "AUTHOR:ASIS")) {
                // An organisation's whole name stands in the family place, marked by the flag, so
                // CandidateOf finds it where it looks for a family name.
                details.authors.push_back({"", value, true});
            } else if ((tag == "PARTDATE:YEAR" || tag == "DATE:YEAR") && year.empty()) {
                year = value;
            } else if ((tag == "ISSUE" || tag == "NUMBER") && issue.empty()) {
                issue = value;
            } else if (tag == "PAGES:START" && page.empty()) {
                page = LeadingDigits(value);
            } else if (tag == "PAGES:STOP" && details.lastPage.empty()) {
                details.lastPage = LeadingDigits(value);
            } else if (tag == "KEYWORD") {
                // Commas part keywords in BibTeX; in the other formats a comma stays within its
                // term.
                AddSubjects(details, value, format == ImportFormat::BibTex);
            } else if (tag == "DOI" && details.doi.empty()) {
                details.doi = value;
            } else if (tag == "URL" && details.url.empty()) {
                details.url = value;
            } else if (tag == "ABSTRACT" && details.abstract.empty()) {
                details.abstract = value;
            }
        }
        if (!subtitle.empty()) {
            details.title += ": " + subtitle;
        }
        if (details.lastPage == page) {
            details.lastPage.clear();  // a range of one page is that page
        }
        candidates.push_back(CandidateOf(std::move(details), page, year, issue));
    }
}

// When a piece fails, its exception also discards the candidates of the pieces before it.
std::vector<ImportCandidate> ReadWithBibutils(std::string_view text, ImportFormat format) {
    constexpr std::size_t ReferencesPerPiece = 1000;
    std::vector<ImportCandidate> candidates;
    for (const std::string_view piece : Pieces(text, format, ReferencesPerPiece)) {
        ReadPieceWithBibutils(piece, format, candidates);
    }
    return candidates;
}

// The value under a key as text: a string trimmed, an integer in decimal, so that "issue": 4 and
// "issue": "4" read alike. A missing key, null, a fraction, a list or an object gives an empty
// text.
std::string JsonText(const nlohmann::json& item, const char* key) {
    const auto found = item.find(key);
    if (found == item.end()) {
        return {};
    }
    if (found->is_string()) {
        return Trimmed(found->get<std::string>());
    }
    if (found->is_number_integer()) {
        return std::to_string(found->get<long long>());
    }
    return {};
}

// CSL-JSON, as citeproc processors and Zotero write it: an array of items.
std::vector<ImportCandidate> ReadCslJson(std::string_view text) {
    nlohmann::json items;
    try {
        items = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw CatalogueError(std::string("not readable as CSL-JSON (") + error.what() + ")");
    }
    // A single reference written without its list is read as a list of one.
    if (items.is_object()) {
        items = nlohmann::json::array({items});
    }
    if (!items.is_array()) {
        throw CatalogueError("no list of CSL-JSON references");
    }
    std::vector<ImportCandidate> candidates;
    for (const nlohmann::json& item : items) {
        // An entry that is no object is passed over, while the rest of the list is still read.
        if (!item.is_object()) {
            continue;
        }
        ArticleDetails details;
        details.title = JsonText(item, "title");
        if (const auto authors = item.find("author");
            authors != item.end() && authors->is_array()) {
            for (const nlohmann::json& author : *authors) {
                if (!author.is_object()) {
                    continue;
                }
                if (const std::string literal = JsonText(author, "literal"); !literal.empty()) {
                    details.authors.push_back({"", literal, true});
                } else {
                    details.authors.push_back(
                        {JsonText(author, "given"), JsonText(author, "family"), false});
                }
            }
        }
        const std::string pages = JsonText(item, "page");
        std::string page = LeadingDigits(pages);
        // The en dash is three bytes in UTF-8, the first of them 0xE2, so the search finds that
        // byte. Its other two bytes are no digits, so the next search passes over them: "40–44"
        // gives page "40" and last page "44".
        if (const std::size_t dash = pages.find_first_of("-\xE2"); dash != std::string::npos) {
            // "40-44" or "40–44" (an en dash): the last page follows the dash.
            const std::size_t last = pages.find_first_of("0123456789", dash);
            if (last != std::string::npos) {
                details.lastPage = LeadingDigits(pages.substr(last));
            }
        }
        std::string year;
        if (const auto issued = item.find("issued"); issued != item.end() && issued->is_object()) {
            const auto parts = issued->find("date-parts");
            // The year is the first number of the first date: [[2019, 5, 1]] gives "2019". Each
            // level is checked for being a list with an entry, because indexing a constant JSON
            // array past its end is undefined.
            if (parts != issued->end() && parts->is_array() && !parts->empty() &&
                (*parts)[0].is_array() && !(*parts)[0].empty()) {
                const nlohmann::json& first = (*parts)[0][0];
                year = first.is_string()           ? first.get<std::string>()
                       : first.is_number_integer() ? std::to_string(first.get<long long>())
                                                   : std::string();
            }
        }
        if (const std::string keywords = JsonText(item, "keyword"); !keywords.empty()) {
            AddSubjects(details, keywords, true);
        }
        details.doi = JsonText(item, "DOI");
        details.url = JsonText(item, "URL");
        details.abstract = JsonText(item, "abstract");
        // "40-40" is one page, not a range, so the last page is dropped as in the bibutils reader.
        if (details.lastPage == page) {
            details.lastPage.clear();
        }
        candidates.push_back(CandidateOf(std::move(details), page, year, JsonText(item, "issue")));
    }
    return candidates;
}

}  // namespace

ImportFormat RecognisedFormat(std::string_view text) {
    const std::string_view start = WithoutLeadingSpace(text);
    // Searches within the text are held to its first 4096 bytes, so a large file is not scanned
    // just to name its format.
    const std::string_view head = start.substr(0, 4096);
    if (start.starts_with("TY  -")) {
        return ImportFormat::Ris;
    }
    if (start.starts_with("[") || start.starts_with("{")) {
        return ImportFormat::CslJson;
    }
    if (start.starts_with("@")) {
        return ImportFormat::BibTex;
    }
    if (start.starts_with("<")) {
        // Found anywhere in the head, because an XML declaration or a document type may stand
        // before the root. "<PubmedArticle" also matches the set element "<PubmedArticleSet". XML
        // with none of these marks falls through to Tsv.
        if (head.find("<PubmedArticle") != std::string_view::npos ||
            head.find("<MedlineCitation") != std::string_view::npos) {
            return ImportFormat::PubMedXml;
        }
        if (head.find("<mods") != std::string_view::npos) {
            return ImportFormat::Mods;
        }
    }
    if (start.starts_with("PMID-")) {
        return ImportFormat::PubMedText;
    }
    // A percent sign alone is too weak a mark, so a line with a title, author or type field is
    // asked for as well. It need not be the first line, as refer's fields come in any order.
    if (start.starts_with("%") && (SomeLineBegins(head, "%T ") || SomeLineBegins(head, "%A ") ||
                                   SomeLineBegins(head, "%0 "))) {
        return ImportFormat::EndNote;
    }
    return ImportFormat::Tsv;
}

// The names are literals, so the views stay valid for the whole run. A value outside the
// enumeration gives an empty name.
std::string_view FormatName(ImportFormat format) {
    switch (format) {
        case ImportFormat::Tsv:
            return "TAB text";
        case ImportFormat::Ris:
            return "RIS";
        case ImportFormat::BibTex:
            return "BibTeX";
        case ImportFormat::EndNote:
            return "EndNote";
        case ImportFormat::Mods:
            return "MODS";
        case ImportFormat::PubMedXml:
            return "PubMed XML";
        case ImportFormat::PubMedText:
            return "PubMed";
        case ImportFormat::CslJson:
            return "CSL-JSON";
    }
    return {};
}

std::vector<ImportCandidate> ReadReferences(std::string_view text, ImportFormat format) {
    if (format == ImportFormat::CslJson) {
        return ReadCslJson(text);
    }
    return ReadWithBibutils(text, format);
}

}  // namespace kwo
