#include "app/kwoindex/CommandTable.h"

#include <algorithm>

#include "app/kwoindex/Commands.h"
#include "app/kwoindex/PrintIndexCommand.h"

namespace kwo::cli {

const std::vector<CommandSpec>& CommandTable() {
    static const std::vector<CommandSpec> table = {
        {"list",
         0,
         false,
         {Option::Sort, Option::Descending},
         List,
         {"list [--sort title|surname|author|issue] [--descending] [CATALOGUE]"}},
        {"search", 2, false, {}, Search, {"search title|author|year|issue PHRASE [CATALOGUE]"}},
        {"find",
         1,
         true,
         {Option::Sort, Option::Descending, Option::Catalogue},
         Find,
         {"find [--sort title|surname|author|issue] [--descending]",
          "[--catalogue CATALOGUE] WORD..."}},
        {"export",
         1,
         false,
         {Option::Text, Option::Html, Option::Output, Option::Force},
         Export,
         {"export ISSUE (--text|--html) [-o FILE [--force]] [CATALOGUE]"}},
        {"import", 1, false, {Option::Cut}, Import, {"import [--cut] FILE [CATALOGUE]"}},
        {"backup", 1, false, {Option::Force}, Backup, {"backup TARGET [--force] [CATALOGUE]"}},
        {"check", 0, false, {}, Check, {"check [CATALOGUE]"}},
        {"publish",
         1,
         false,
         {Option::Title, Option::BaseUrl},
         Publish,
         {"publish FOLDER [--title TEXT] [--base-url URL] [CATALOGUE]"}},
        {"authors",
         0,
         false,
         {Option::Variants, Option::Unsure},
         Authors,
         {"authors [--variants | --unsure] [CATALOGUE]"}},
        {"rename-author",
         4,
         false,
         {},
         RenameAuthor,
         {"rename-author FORENAME SURNAME NEW-FORENAME NEW-SURNAME [CATALOGUE]"}},
        {"citations",
         0,
         false,
         {Option::Ris, Option::BibTex, Option::CslJson, Option::Issue, Option::Year, Option::Title,
          Option::Output, Option::Force},
         Citations,
         {"citations (--ris|--bibtex|--csl-json) [--issue N | --year Y]",
          "[--title TEXT] [-o FILE [--force]] [CATALOGUE]"}},
        {"print-index",
         0,
         false,
         {Option::Year, Option::FromYear, Option::ToYear, Option::Title, Option::Output,
          Option::Force},
         PrintIndex,
         {"print-index [--year Y | --from-year Y --to-year Y] [--title TEXT]",
          "-o FILE.pdf [--force] [CATALOGUE]"}},
    };
    return table;
}

const CommandSpec* CommandNamed(std::string_view name) {
    const std::vector<CommandSpec>& table = CommandTable();
    const auto found = std::find_if(table.begin(), table.end(), [name](const CommandSpec& entry) {
        return entry.name == name;
    });
    return found == table.end() ? nullptr : &*found;
}

std::string UsageText() {
    std::string text;
    for (const CommandSpec& entry : CommandTable()) {
        for (std::size_t line = 0; line < entry.usage.size(); ++line) {
            if (line == 0) {
                text += text.empty() ? "usage: kwoindex " : "       kwoindex ";
            } else {
                // Under the command's first operand or option.
                text += std::string(7 + 9 + entry.name.size() + 1, ' ');
            }
            text += entry.usage[line];
            text += '\n';
        }
    }
    text += "       kwoindex --help | --version\n";
    text += "CATALOGUE is ./catalog.kwc unless named; -o is also --output, --catalogue also -c.\n";
    return text;
}

}  // namespace kwo::cli
