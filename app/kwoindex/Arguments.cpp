/*
 * Turns the words of a command line into an Invocation, or throws UsageError with a message for
 * the user. ParseArguments finds the command's CommandSpec first, because TakeOptions needs its
 * list of options to tell which are allowed. TakeOptions walks the words with getopt_long, hands
 * each option to Take, which stores it in the Invocation, and returns the operands in their order.
 * ParseArguments then splits the operands into a change number, the command's own operands and the
 * catalogue, and last refuses options that do not go together. Years and issues stay text here;
 * NumberOption turns such text into a number when a command asks for it.
 */
#include "app/kwoindex/Arguments.h"

#include <getopt.h>

#include <algorithm>
#include <cstring>

#include "app/kwoindex/CommandTable.h"
#include "catalogue/file/WholeNumbers.h"
#include "catalogue/text/Windows1252.h"

namespace kwo::cli {
namespace {

// With a null flag, getopt_long returns the last field, so each entry yields its Option as an int.
// Those values must differ from 1, ':', '?', 'o' and 'c', which TakeOptions reads as codes of
// their own. The entry of zeros ends the table. getopt_long also accepts an unambiguous beginning
// of a name, such as --desc, so a new name can make a shorter form ambiguous.
const option LongOptions[] = {
    {"sort", required_argument, nullptr, static_cast<int>(Option::Sort)},
    {"descending", no_argument, nullptr, static_cast<int>(Option::Descending)},
    {"catalogue", required_argument, nullptr, static_cast<int>(Option::Catalogue)},
    {"text", no_argument, nullptr, static_cast<int>(Option::Text)},
    {"html", no_argument, nullptr, static_cast<int>(Option::Html)},
    {"output", required_argument, nullptr, static_cast<int>(Option::Output)},
    {"force", no_argument, nullptr, static_cast<int>(Option::Force)},
    {"cut", no_argument, nullptr, static_cast<int>(Option::Cut)},
    {"keep-duplicates", no_argument, nullptr, static_cast<int>(Option::KeepDuplicates)},
    {"title", required_argument, nullptr, static_cast<int>(Option::Title)},
    {"variants", no_argument, nullptr, static_cast<int>(Option::Variants)},
    {"unsure", no_argument, nullptr, static_cast<int>(Option::Unsure)},
    {"remove", no_argument, nullptr, static_cast<int>(Option::Remove)},
    {"sections", required_argument, nullptr, static_cast<int>(Option::Sections)},
    {"ris", no_argument, nullptr, static_cast<int>(Option::Ris)},
    {"bibtex", no_argument, nullptr, static_cast<int>(Option::BibTex)},
    {"csl-json", no_argument, nullptr, static_cast<int>(Option::CslJson)},
    {"issue", required_argument, nullptr, static_cast<int>(Option::Issue)},
    {"year", required_argument, nullptr, static_cast<int>(Option::Year)},
    {"from-year", required_argument, nullptr, static_cast<int>(Option::FromYear)},
    {"to-year", required_argument, nullptr, static_cast<int>(Option::ToYear)},
    {"base-url", required_argument, nullptr, static_cast<int>(Option::BaseUrl)},
    {"since", required_argument, nullptr, static_cast<int>(Option::Since)},
    {"article", required_argument, nullptr, static_cast<int>(Option::Article)},
    {"limit", required_argument, nullptr, static_cast<int>(Option::Limit)},
    {nullptr, 0, nullptr, 0},
};
// "-" first: operands come back in their place among the options, whatever POSIXLY_CORRECT
// says; ":" next: a missing value is ours to tell.
constexpr const char* ShortOptions = "-:o:c:";

// Plain ASCII digits only: an empty text, a sign or a space gives false, so "12" passes and "-12"
// or "12.kwc" does not.
bool IsAllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// It never returns, and callers count on that: ParseArguments uses the command pointer straight
// after refusing a null one.
void Refuse(const std::string& message) {
    throw UsageError{message};
}

// The value is null for an option that the table marks no_argument, so only the cases of
// required_argument options may read it. A repeated option overwrites the earlier one, except for
// the reference formats.
void Take(Invocation& invocation, Option option, const char* value) {
    switch (option) {
        case Option::Sort: {
            // Parsed here once, into the order the list knows.
            const std::string_view name(value);
            if (name == "title") {
                invocation.sort = SortMode::ByTitle;
            } else if (name == "surname") {
                invocation.sort = SortMode::BySurname;
            } else if (name == "author") {
                invocation.sort = SortMode::ByAuthorName;
            } else if (name == "issue") {
                invocation.sort = SortMode::ByIssueAndPage;
            } else {
                Refuse("--sort takes title, surname, author or issue");
            }
            break;
        }
        case Option::Descending:
            invocation.descending = true;
            break;
        case Option::Catalogue:
            invocation.catalogue = value;
            break;
        case Option::Text:
        case Option::Html:
            // Both options write one field, so the later of --text and --html wins.
            invocation.asText = option == Option::Text;
            break;
        case Option::Output:
            invocation.output = value;
            break;
        case Option::Force:
            invocation.force = true;
            break;
        case Option::Cut:
            invocation.cut = true;
            break;
        case Option::KeepDuplicates:
            invocation.keepDuplicates = true;
            break;
        case Option::Title:
            // A heading or a magazine's name is one line: a line break would break the records
            // and pages it stands in, and a control character reach every reader's screen.
            if (std::any_of(value, value + std::strlen(value), [](char c) {
                    // Where char is signed, the bytes of UTF-8 letters from 0x80 up are negative
                    // and would count as below 0x20; the cast keeps "é" allowed. A tab, 0x09, is
                    // refused too.
                    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
                })) {
                Refuse("--title takes one line of text, without control characters");
            }
            invocation.title = value;
            break;
        case Option::BaseUrl:
            invocation.baseUrl = value;
            break;
        case Option::Variants:
            invocation.variants = true;
            break;
        case Option::Unsure:
            invocation.unsure = true;
            break;
        case Option::Remove:
            invocation.remove = true;
            break;
        case Option::Sections:
            invocation.sections = value;
            break;
        case Option::Ris:
        case Option::BibTex:
        case Option::CslJson:
            // Any second format is refused, even the same one twice, since the test is only
            // whether one is already set.
            if (invocation.references) {
                Refuse("citations takes one of --ris, --bibtex and --csl-json");
            }
            invocation.references = option == Option::Ris      ? ReferenceFormat::Ris
                                    : option == Option::BibTex ? ReferenceFormat::BibTex
                                                               : ReferenceFormat::CslJson;
            break;
        case Option::Issue:
            invocation.chosenIssue = value;
            break;
        case Option::Year:
            invocation.chosenYear = value;
            break;
        case Option::FromYear:
            invocation.fromYear = value;
            break;
        case Option::ToYear:
            invocation.toYear = value;
            break;
        case Option::Since:
            invocation.since = value;
            break;
        case Option::Article:
            invocation.article = value;
            break;
        case Option::Limit:
            invocation.limit = value;
            break;
        // An option added to the table and to a command's list but given no case above would end
        // here, accepted and without effect.
        default:
            break;
    }
}

// The command's operands and options, read by getopt_long: "--sort issue" and "--sort=issue"
// alike, options before, among or after the operands, and "--" ending the options.
std::vector<std::string> TakeOptions(Invocation& invocation, const CommandSpec& command,
                                     const std::vector<std::string>& words) {
    // getopt_long wants pointers to writable characters, and the words are const. The copies must
    // stay unchanged in number and length while argv and optarg point into them.
    std::vector<std::string> copies(words);
    std::vector<char*> argv;
    argv.reserve(copies.size() + 1);
    for (std::string& word : copies) {
        argv.push_back(word.data());
    }
    // The array ends in a null that argc does not count, as main's argv does. The command's name
    // sits at index 0, where getopt expects the program's name, and so never comes back as an
    // operand.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());
    std::vector<std::string> operands;
    optind = 0;  // getopt starts afresh
    // getopt prints no message of its own; a failure reaches the user through Refuse. These
    // variables are global to the process, so two parses must not run at once.
    opterr = 0;
    for (int option;
         (option = getopt_long(argc, argv.data(), ShortOptions, LongOptions, nullptr)) != -1;) {
        // The option's own word: the one before its value when the value is a word of its own.
        auto at = static_cast<std::size_t>(optind) - 1;
        // This compares addresses, not text. For "list --sort issue", optind is 3 after the option
        // and optarg is argv[2] itself, so the step back names "--sort". For "--sort=issue",
        // optarg points inside the word, and the index stays.
        if (option != 1 && optarg != nullptr && optarg == argv[at] && at > 0) {
            --at;
        }
        const std::string& word = words[at];
        // Code 1 is how the leading "-" of ShortOptions reports an operand, with its text in
        // optarg.
        if (option == 1) {
            operands.emplace_back(optarg);
            continue;
        }
        // This comes only when the option is the last word: in "--sort --cut", getopt takes
        // "--cut" as the value of --sort.
        if (option == ':') {
            Refuse(word + " needs a value");
        }
        // The short forms become the long options' codes, so that the command's list and Take know
        // a single code for each.
        if (option == 'o') {
            option = static_cast<int>(Option::Output);
        } else if (option == 'c') {
            option = static_cast<int>(Option::Catalogue);
        }
        const auto taken = static_cast<Option>(option);
        // getopt returns '?' for an unknown name, an ambiguous beginning, or a value given to an
        // option that takes none, as in "--cut=1". A known option that the command does not list
        // gets the same message.
        if (option == '?' || std::find(command.options.begin(), command.options.end(), taken) ==
                                 command.options.end()) {
            Refuse("unknown option " + word + " for " + invocation.command);
        }
        Take(invocation, taken, optarg);
    }
    // Only words after "--" are left here, so "-- -old.kwc" gives an operand that starts with a
    // dash. Without "--", optind is already at the end.
    for (auto at = static_cast<std::size_t>(optind); at < words.size(); ++at) {
        operands.push_back(words[at]);
    }
    return operands;
}

}  // namespace

// An empty value, as in "--year=", counts as not given. The text goes through the catalogue's
// encoding because that is what WholeNumberOf reads; the option's name serves only the message.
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
    invocation.words = words;
    if (words.empty()) {
        Refuse("no command");
    }
    // Help and version are known only as the sole word. After a command, --help goes to
    // TakeOptions, whose table does not have it.
    if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
        invocation.help = true;
        return invocation;
    }
    if (words.size() == 1 && words[0] == "--version") {
        invocation.version = true;
        return invocation;
    }
    invocation.command = words[0];
    const CommandSpec* command = CommandNamed(invocation.command);
    if (command == nullptr) {
        Refuse("unknown command " + invocation.command);
    }
    std::vector<std::string> operands = TakeOptions(invocation, *command, words);
    // These commands return from this branch, so the operand count and the option checks further
    // down do not apply to them.
    if (command->takesWords) {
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
    // A change's number first, then the catalogue: a catalogue named by digits alone is ./12.
    if (command->takesChange && !operands.empty() && IsAllDigits(operands.front())) {
        // The text has at least one digit, so NumberOption gives a number or throws, with the
        // command's name in its message. Taking the number out first keeps it from the count
        // below.
        invocation.change = NumberOption(operands.front(), invocation.command.c_str());
        operands.erase(operands.begin());
    }
    // One operand more than needed is the catalogue, and it comes last. With one needed, a single
    // operand leaves the catalogue at ./catalog.kwc, while a second one names it.
    const std::size_t needed = command->operands;
    if (operands.size() < needed || operands.size() > needed + 1) {
        Refuse("wrong number of operands for " + invocation.command);
    }
    invocation.catalogue =
        operands.size() > needed ? operands.back() : std::string("./catalog.kwc");
    // This drops the catalogue's path, so a command finds exactly its own operands, from index 0.
    operands.resize(needed);
    invocation.operands = operands;
    if (invocation.command == "export" && !invocation.asText) {
        Refuse("export needs --text or --html");
    }
    if (invocation.command == "citations" && !invocation.references) {
        Refuse("citations needs --ris, --bibtex or --csl-json");
    }
    if (!invocation.chosenIssue.empty() && !invocation.chosenYear.empty()) {
        Refuse("citations takes --issue or --year, not both");
    }
    if (invocation.command == "print-index") {
        if (invocation.output.empty()) {
            Refuse("print-index needs -o FILE.pdf");
        }
        // --year rules out either end of a range, and this is tested first: --year with
        // --from-year alone gets this message, not the next one.
        if (!invocation.chosenYear.empty() &&
            (!invocation.fromYear.empty() || !invocation.toYear.empty())) {
            Refuse("print-index takes --year or --from-year and --to-year, not both");
        }
        // The two sides differ when just one end is given: --from-year alone compares false with
        // true and is refused, while both or neither pass.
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
