/*
 * Ties each command word to its operand count, options, routine and synopsis in one constant
 * table, which the lookup, the dispatch and the usage text all read. To run a command, the word in
 * the invocation is searched for in the table, the entry found gives a function pointer, and the
 * int that routine returns is passed back unchanged. Because the usage text walks the same
 * entries, a command added to the table is found, run and listed without touching the functions
 * below.
 */
#include "app/kwoindex/CommandTable.h"

#include <algorithm>

#include "app/kwoindex/Commands.h"

namespace kwo::cli {

const std::vector<CommandSpec>& CommandTable() {
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay good between calls. The designated initializers must follow the order of the members in
    // CommandSpec; a member left out keeps its default, so "list" has 0 operands and takes no
    // words. An entry without .run would leave a null pointer for the dispatch to call.
    static const std::vector<CommandSpec> table = {
        {.name = "list",
         .options = {Option::Sort, Option::Descending},
         .run = List,
         .usage = {"list [--sort title|surname|author|issue] [--descending] [CATALOGUE]"}},
        {.name = "search",
         .operands = 2,
         .run = Search,
         .usage = {"search title|author|year|issue PHRASE [CATALOGUE]"}},
        {.name = "find",
         .operands = 1,
         .takesWords = true,
         .options = {Option::Sort, Option::Descending, Option::Catalogue},
         .run = Find,
         .usage = {"find [--sort title|surname|author|issue] [--descending]",
                   "[--catalogue CATALOGUE] WORD..."}},
        {.name = "export",
         .operands = 1,
         .options = {Option::Text, Option::Html, Option::Output, Option::Force},
         .run = Export,
         .usage = {"export ISSUE (--text|--html) [-o FILE [--force]] [CATALOGUE]"}},
        {.name = "import",
         .operands = 1,
         .options = {Option::Cut, Option::KeepDuplicates},
         .run = Import,
         .usage = {"import [--cut] [--keep-duplicates] FILE [CATALOGUE]"}},
        {.name = "backup",
         .operands = 1,
         .options = {Option::Force},
         .run = Backup,
         .usage = {"backup TARGET [--force] [CATALOGUE]"}},
        {.name = "check", .run = Check, .usage = {"check [CATALOGUE]"}},
        {.name = "publish",
         .operands = 1,
         .options = {Option::Title, Option::BaseUrl},
         .run = Publish,
         .usage = {"publish FOLDER [--title TEXT] [--base-url URL] [CATALOGUE]"}},
        {.name = "authors",
         .options = {Option::Variants, Option::Unsure},
         .run = Authors,
         .usage = {"authors [--variants | --unsure] [CATALOGUE]"}},
        {.name = "rename-author",
         .operands = 4,
         .run = RenameAuthor,
         .usage = {"rename-author FORENAME SURNAME NEW-FORENAME NEW-SURNAME [CATALOGUE]"}},
        {.name = "subjects",
         .options = {Option::Variants},
         .run = Subjects,
         .usage = {"subjects [--variants] [CATALOGUE]"}},
        {.name = "rename-subject",
         .operands = 2,
         .run = RenameSubject,
         .usage = {"rename-subject OLD NEW [CATALOGUE]"}},
        {.name = "subject-see",
         .operands = 2,
         .options = {Option::Remove},
         .run = SubjectSee,
         .usage = {"subject-see TERM USED [--remove] [CATALOGUE]"}},
        {.name = "subject-see-also",
         .operands = 2,
         .options = {Option::Remove},
         .run = SubjectSeeAlso,
         .usage = {"subject-see-also TERM OTHER [--remove] [CATALOGUE]"}},
        {.name = "citations",
         .options = {Option::Ris, Option::BibTex, Option::CslJson, Option::Issue, Option::Year,
                     Option::Title, Option::Output, Option::Force},
         .run = Citations,
         .usage = {"citations (--ris|--bibtex|--csl-json) [--issue N | --year Y]",
                   "[--title TEXT] [-o FILE [--force]] [CATALOGUE]"}},
        {.name = "print-index",
         .options = {Option::Year, Option::FromYear, Option::ToYear, Option::Title,
                     Option::Sections, Option::Output, Option::Force},
         .run = PrintIndex,
         .usage = {"print-index [--year Y | --from-year Y --to-year Y] [--title TEXT]",
                   "[--sections LIST] -o FILE.pdf [--force] [CATALOGUE]"}},
        {.name = "history",
         .takesChange = true,
         .options = {Option::Since, Option::Article, Option::Limit},
         .run = History,
         .usage = {"history [--since YYYY-MM-DD] [--article TEXT] [CATALOGUE]",
                   "history ID [CATALOGUE]", "history --limit MB [CATALOGUE]"}},
        {.name = "revert", .operands = 1, .run = Revert, .usage = {"revert ID [CATALOGUE]"}},
    };
    return table;
}

const CommandSpec* CommandNamed(std::string_view name) {
    const std::vector<CommandSpec>& table = CommandTable();
    // The match is exact and minds case: "List" or "lis" finds nothing, and neither does an empty
    // name. Were a name entered twice, the first entry would win.
    const auto found = std::find_if(table.begin(), table.end(), [name](const CommandSpec& entry) {
        return entry.name == name;
    });
    return found == table.end() ? nullptr : &*found;
}

int RunCommand(const Invocation& invocation) {
    // The pointer is used unchecked, so the name must be one the table holds.
    return CommandNamed(invocation.command)->run(invocation);
}

std::string UsageText() {
    std::string text;
    for (const CommandSpec& entry : CommandTable()) {
        for (std::size_t line = 0; line < entry.usage.size(); ++line) {
            // The text is empty only before the very first line, so "usage: " appears once; the
            // seven spaces in its place keep every later "kwoindex" in the same column.
            if (line == 0) {
                text += text.empty() ? "usage: kwoindex " : "       kwoindex ";
            } else {
                // Under the command's first operand or option.
                text += std::string(7 + 9 + entry.name.size() + 1, ' ');
            }
            // For "find" the second line gets 7 + 9 + 4 + 1 = 21 spaces: the width of "usage: ",
            // of "kwoindex ", of the name and of the space after it. That puts "[--catalogue"
            // right below "[--sort".
            text += entry.usage[line];
            text += '\n';
        }
    }
    // These two belong to no command, so the loop cannot supply them and they are written out
    // here.
    text += "       kwoindex --help | --version\n";
    text += "CATALOGUE is ./catalog.kwc unless named; -o is also --output, --catalogue also -c.\n";
    return text;
}

}  // namespace kwo::cli
