#include "app/kwoindex/Arguments.h"

#include <map>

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
    "       kwoindex --help | --version\n"
    "CATALOGUE is ./catalog.kwc unless named.\n";

namespace {

// The operands each command needs before the optional catalogue.
const std::map<std::string, std::size_t, std::less<>> OperandsOf = {
    {"list", 0},   {"search", 2}, {"export", 1}, {"import", 1},
    {"backup", 1}, {"check", 0},  {"find", 1},
};

void Refuse(const std::string& message) {
    throw UsageError{message};
}

// Takes the option at words[at] (and its value, when it has one) for the command.
std::size_t TakeOption(Invocation& invocation, const std::vector<std::string>& words,
                       std::size_t at) {
    const std::string& option = words[at];
    const std::string& command = invocation.command;
    auto value = [&]() -> const std::string& {
        if (at + 1 >= words.size()) {
            Refuse(option + " needs a value");
        }
        return words[at + 1];
    };
    const bool listing = command == "list" || command == "find";
    if (command == "find" && (option == "--catalogue" || option == "-c")) {
        invocation.catalogue = value();
        return 2;
    }
    if (listing && option == "--sort") {
        invocation.sort = value();
        if (invocation.sort != "title" && invocation.sort != "surname" &&
            invocation.sort != "author" && invocation.sort != "issue") {
            Refuse("--sort takes title, surname, author or issue");
        }
        return 2;
    }
    if (listing && option == "--descending") {
        invocation.descending = true;
    } else if (command == "export" && (option == "--text" || option == "--html")) {
        invocation.asText = option == "--text";
    } else if (command == "export" && (option == "-o" || option == "--output")) {
        invocation.output = value();
        return 2;
    } else if ((command == "backup" || command == "export") && option == "--force") {
        invocation.force = true;
    } else if (command == "import" && option == "--cut") {
        invocation.cut = true;
    } else {
        Refuse("unknown option " + option + " for " + command);
    }
    return 1;
}

}  // namespace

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
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t at = 1; at < words.size();) {
        const std::string& word = words[at];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            ++at;
        } else if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            at += TakeOption(invocation, words, at);
        } else {
            operands.push_back(word);
            ++at;
        }
    }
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
    return invocation;
}

}  // namespace kwo::cli
