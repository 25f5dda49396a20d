#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/kwoindex/Invocation.h"

namespace kwo::cli {

// The options of the commands; getopt hands their numbers back.
enum class Option : int {
    Sort = 256,
    Descending,
    Catalogue,
    Text,
    Html,
    Output,
    Force,
    Cut,
    KeepDuplicates,
    Title,
    Variants,
    Unsure,
    Ris,
    BibTex,
    CslJson,
    Issue,
    Year,
    FromYear,
    ToYear,
    BaseUrl,
    Remove,
    Sections,
    Since,
    Article,
    Limit,
};

// One command of kwoindex: everything the parser, the usage text and the dispatcher know of it.
struct CommandSpec {
    std::string_view name;
    std::size_t operands = 0;  // before the optional catalogue
    bool takesWords = false;   // every operand is a word (find): the catalogue by --catalogue
    bool takesChange = false;  // a change's number may come first (history)
    std::vector<Option> options = {};
    int (*run)(const Invocation&) = nullptr;
    std::vector<std::string_view> usage = {};  // its synopsis after "kwoindex ", a line each
};

// Every command, in the order the usage lists them.
const std::vector<CommandSpec>& CommandTable();

// The command of that name; none for a name that is no command.
const CommandSpec* CommandNamed(std::string_view name);

// Runs the command the invocation names (one ParseArguments accepted) and returns its exit code.
int RunCommand(const Invocation& invocation);

// The usage printed with a usage error and for --help, made from the table.
std::string UsageText();

}  // namespace kwo::cli
