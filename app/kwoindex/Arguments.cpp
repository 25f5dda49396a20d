#include "app/kwoindex/Arguments.h"

#include <getopt.h>

#include "catalogue/IssueExport.h"
#include "catalogue/Windows1252.h"

#include <map>
#include <set>

namespace kwo::cli {

const char* const UsageText =
    "usage: kwoindex list [--sort title|surname|author|issue] [--descending] [CATALOGUE]\n"
    "       kwoindex search title|author|year|issue PHRASE [CATALOGUE]\n"
    "       kwoindex find [--sort title|surname|author|issue] [--descending]\n"
    "                     [--catalogue CATALOGUE] WORD...\n"
    "       kwoindex export ISSUE (--text|--html) [-o FILE [--force]] [CATALOGUE]\n"
    "       kwoindex import [--cut] FILE [CATALOGUE]\n"
    "       kwoindex backup TARGET [--force] [CATALOGUE]\n"
    "       kwoindex check [CATALOGUE]\n"
    "       kwoindex publish FOLDER [--title TEXT] [CATALOGUE]\n"
    "       kwoindex authors [--variants | --unsure] [CATALOGUE]\n"
    "       kwoindex rename-author FORENAME SURNAME NEW-FORENAME NEW-SURNAME [CATALOGUE]\n"
    "       kwoindex citations (--ris|--bibtex|--csl-json) [--issue N | --year Y]\n"
    "                          [--title TEXT] [-o FILE [--force]] [CATALOGUE]\n"
    "       kwoindex print-index [--year Y | --from-year Y --to-year Y] [--title TEXT]\n"
    "                            -o FILE.pdf [--force] [CATALOGUE]\n"
    "       kwoindex --help | --version\n"
    "CATALOGUE is ./catalog.kwc unless named.\n";

namespace {

// The operands each command needs before the optional catalogue.
const std::map<std::string, std::size_t, std::less<>> OperandsOf = {
    {"list", 0},    {"search", 2},        {"export", 1},    {"import", 1},
    {"backup", 1},  {"check", 0},         {"find", 1},      {"publish", 1},
    {"authors", 0}, {"rename-author", 4}, {"citations", 0}, {"print-index", 0},
};

// The options, each with the commands that take it.
enum Option : int {
    Sort = 256,
    Descending,
    Catalogue,
    Text,
    Html,
    Output,
    Force,
    Cut,
    Title,
    Variants,
    Unsure,
    Ris,
    BibTex,
    CslJson,
    Issue,
    Year,
    FromYear,
    ToYear
};
const option LongOptions[] = {
    {"sort", required_argument, nullptr, Sort},
    {"descending", no_argument, nullptr, Descending},
    {"catalogue", required_argument, nullptr, Catalogue},
    {"text", no_argument, nullptr, Text},
    {"html", no_argument, nullptr, Html},
    {"output", required_argument, nullptr, Output},
    {"force", no_argument, nullptr, Force},
    {"cut", no_argument, nullptr, Cut},
    {"title", required_argument, nullptr, Title},
    {"variants", no_argument, nullptr, Variants},
    {"unsure", no_argument, nullptr, Unsure},
    {"ris", no_argument, nullptr, Ris},
    {"bibtex", no_argument, nullptr, BibTex},
    {"csl-json", no_argument, nullptr, CslJson},
    {"issue", required_argument, nullptr, Issue},
    {"year", required_argument, nullptr, Year},
    {"from-year", required_argument, nullptr, FromYear},
    {"to-year", required_argument, nullptr, ToYear},
    {nullptr, 0, nullptr, 0},
};
const std::map<int, std::set<std::string, std::less<>>> CommandsTaking = {
    {Sort, {"list", "find"}},
    {Descending, {"list", "find"}},
    {Catalogue, {"find"}},
    {Text, {"export"}},
    {Html, {"export"}},
    {Output, {"export", "citations", "print-index"}},
    {Force, {"backup", "export", "citations", "print-index"}},
    {Cut, {"import"}},
    {Title, {"publish", "citations", "print-index"}},
    {Variants, {"authors"}},
    {Unsure, {"authors"}},
    {Ris, {"citations"}},
    {BibTex, {"citations"}},
    {CslJson, {"citations"}},
    {Issue, {"citations"}},
    {Year, {"citations", "print-index"}},
    {FromYear, {"print-index"}},
    {ToYear, {"print-index"}},
};
// "-" first: operands come back in their place among the options, whatever POSIXLY_CORRECT
// says; ":" next: a missing value is ours to tell.
constexpr const char* ShortOptions = "-:o:c:";

void Refuse(const std::string& message) {
    throw UsageError{message};
}

void Take(Invocation& invocation, int option, const char* value) {
    switch (option) {
        case Sort:
            invocation.sort = value;
            if (invocation.sort != "title" && invocation.sort != "surname" &&
                invocation.sort != "author" && invocation.sort != "issue") {
                Refuse("--sort takes title, surname, author or issue");
            }
            break;
        case Descending:
            invocation.descending = true;
            break;
        case Catalogue:
            invocation.catalogue = value;
            break;
        case Text:
        case Html:
            invocation.asText = option == Text;
            break;
        case Output:
            invocation.output = value;
            break;
        case Force:
            invocation.force = true;
            break;
        case Cut:
            invocation.cut = true;
            break;
        case Title:
            invocation.title = value;
            break;
        case Variants:
            invocation.variants = true;
            break;
        case Unsure:
            invocation.unsure = true;
            break;
        case Ris:
        case BibTex:
        case CslJson:
            if (!invocation.references.empty()) {
                Refuse("citations takes one of --ris, --bibtex and --csl-json");
            }
            invocation.references = option == Ris      ? "ris"
                                    : option == BibTex ? "bibtex"
                                                       : "csl-json";
            break;
        case Issue:
            invocation.chosenIssue = value;
            break;
        case Year:
            invocation.chosenYear = value;
            break;
        case FromYear:
            invocation.fromYear = value;
            break;
        case ToYear:
            invocation.toYear = value;
            break;
        default:
            break;
    }
}

// The command's operands and options, read by getopt_long: "--sort issue" and "--sort=issue"
// alike, options before, among or after the operands, and "--" ending the options.
std::vector<std::string> TakeOptions(Invocation& invocation,
                                     const std::vector<std::string>& words) {
    std::vector<std::string> copies(words);
    std::vector<char*> argv;
    argv.reserve(copies.size() + 1);
    for (std::string& word : copies) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());
    std::vector<std::string> operands;
    optind = 0;  // getopt starts afresh
    opterr = 0;
    for (int option;
         (option = getopt_long(argc, argv.data(), ShortOptions, LongOptions, nullptr)) != -1;) {
        // The option's own word: the one before its value when the value is a word of its own.
        auto at = static_cast<std::size_t>(optind) - 1;
        if (option != 1 && optarg != nullptr && optarg == argv[at] && at > 0) {
            --at;
        }
        const std::string& word = words[at];
        if (option == 1) {
            operands.emplace_back(optarg);
            continue;
        }
        if (option == ':') {
            Refuse(word + " needs a value");
        }
        if (option == 'o') {
            option = Output;
        } else if (option == 'c') {
            option = Catalogue;
        }
        const auto taking = CommandsTaking.find(option);
        if (option == '?' || taking == CommandsTaking.end() ||
            !taking->second.contains(invocation.command)) {
            Refuse("unknown option " + word + " for " + invocation.command);
        }
        Take(invocation, option, optarg);
    }
    for (auto at = static_cast<std::size_t>(optind); at < words.size(); ++at) {
        operands.push_back(words[at]);
    }
    return operands;
}

}  // namespace

std::optional<std::int32_t> NumberOption(const std::string& text, const char* option) {
    if (text.empty()) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> number = WholeNumberOf(CatalogueFromUtf8(text));
    if (!number) {
        throw UsageError{std::string(option) + " takes a whole number"};
    }
    return number;
}

Invocation ParseArguments(const std::vector<std::string>& words) {
    Invocation invocation;
    if (words.empty()) {
        Refuse("no command");
    }
    if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
        invocation.help = true;
        return invocation;
    }
    if (words.size() == 1 && words[0] == "--version") {
        invocation.version = true;
        return invocation;
    }
    invocation.command = words[0];
    const auto needed = OperandsOf.find(invocation.command);
    if (needed == OperandsOf.end()) {
        Refuse("unknown command " + invocation.command);
    }
    std::vector<std::string> operands = TakeOptions(invocation, words);
    if (invocation.command == "find") {
        // Every operand is a word: the catalogue is named by --catalogue.
        if (operands.empty()) {
            Refuse("find needs at least one word");
        }
        if (invocation.catalogue.empty()) {
            invocation.catalogue = "./catalog.kwc";
        }
        invocation.operands = operands;
        return invocation;
    }
    if (operands.size() < needed->second || operands.size() > needed->second + 1) {
        Refuse("wrong number of operands for " + invocation.command);
    }
    invocation.catalogue =
        operands.size() > needed->second ? operands.back() : std::string("./catalog.kwc");
    operands.resize(needed->second);
    invocation.operands = operands;
    if (invocation.command == "export" && !invocation.asText) {
        Refuse("export needs --text or --html");
    }
    if (invocation.command == "citations" && invocation.references.empty()) {
        Refuse("citations needs --ris, --bibtex or --csl-json");
    }
    if (!invocation.chosenIssue.empty() && !invocation.chosenYear.empty()) {
        Refuse("citations takes --issue or --year, not both");
    }
    if (invocation.command == "print-index") {
        if (invocation.output.empty()) {
            Refuse("print-index needs -o FILE.pdf");
        }
        if (!invocation.chosenYear.empty() &&
            (!invocation.fromYear.empty() || !invocation.toYear.empty())) {
            Refuse("print-index takes --year or --from-year and --to-year, not both");
        }
        if (invocation.fromYear.empty() != invocation.toYear.empty()) {
            Refuse("print-index takes --from-year and --to-year together");
        }
    }
    if (invocation.variants && invocation.unsure) {
        Refuse("authors takes --variants or --unsure, not both");
    }
    return invocation;
}

}  // namespace kwo::cli
