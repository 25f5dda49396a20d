// authors and rename-author: every author, the likely variants, and one author renamed.
#include "app/kwoindex/Commands.h"

#include <algorithm>
#include <iostream>

#include "app/kwoindex/CommandSupport.h"
#include "app/kwoindex/ProgressLine.h"
#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/editing/AuthorVariants.h"
#include "catalogue/editing/AuthorsApart.h"
#include "catalogue/editing/RenameAuthor.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/text/Windows1252.h"
#include "unicode/Nfc.h"

namespace kwo::cli {
namespace {

// The author's name as the list shows it, in UTF-8.
std::string ShownAuthor(const AuthorNames& names, const AuthorEntry& author) {
    return ShownUtf8FromCatalogue(names.Shown(author.name).view());
}

// Every author with the number of articles and the first and last issue, in the author order;
// or only the groups of likely variants, or only the names that fit more than one author.

// A text given on the command line as a message shows it: a line break or an escape in it
// reaches no terminal.
std::string ShownAsListed(std::string text) {
    std::replace_if(
        text.begin(), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return text;
}

// A name given on the command line, in the catalogue's bytes; a new name must be held as typed.
AuthorName NameFromArguments(const std::string& forename, const std::string& surname,
                             bool mustBeHeld) {
    AuthorName name;
    for (const auto& [given, kept] :
         {std::pair(&forename, &name.forename), {&surname, &name.surname}}) {
        if (!IsWellFormedUtf8(*given)) {
            throw UsageError{"names must be UTF-8 text"};
        }
        const std::string composed = NfcFromUtf8(*given);
        *kept = CatalogueFromUtf8(composed);
        if (mustBeHeld && Utf8FromCatalogue(*kept) != composed) {
            throw std::runtime_error("\"" + composed +
                                     "\" has a character the catalogue cannot hold: nothing "
                                     "was changed.");
        }
    }
    return name;
}

}  // namespace

int Authors(const Invocation& invocation) {
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    const ArticleTables& tables = catalogue.Articles();
    const AuthorNames names(tables, CatalogueDetails::Of(catalogue.File().Path(), tables).get());
    const std::vector<AuthorEntry> authors = ListAuthors(names);
    std::string out;
    const auto flush = [&out] {
        if (out.size() >= PrintBlockBytes) {
            Print(out);
        }
    };
    if (!invocation.variants && !invocation.unsure) {
        for (const AuthorEntry& author : authors) {
            out += std::to_string(author.articles) + "\t" + ShownAuthor(names, author) + "\t" +
                   ShownUtf8FromCatalogue(IssueLabel(tables, author.firstRecord)) + "\t" +
                   ShownUtf8FromCatalogue(IssueLabel(tables, author.lastRecord)) + "\n";
            flush();
        }
        Print(out);
        return 0;
    }
    const AuthorVariants variants = FindAuthorVariants(
        names, authors, ReadAuthorsApart(AuthorsApartPathFor(catalogue.File().Path())));
    if (invocation.variants) {
        for (std::size_t g = 0; g < variants.groups.size(); ++g) {
            if (g > 0) {
                out += "\n";
            }
            for (const std::size_t n : variants.groups[g]) {
                out += std::to_string(authors[n].articles) + "\t" + ShownAuthor(names, authors[n]) +
                       "\n";
            }
            flush();
        }
    } else {
        for (const UnsureAuthor& unsure : variants.unsure) {
            out += ShownAuthor(names, authors[unsure.author]);
            for (const std::size_t n : unsure.mightBe) {
                out += '\t';
                out += ShownAuthor(names, authors[n]);
            }
            out += "\n";
            flush();
        }
    }
    Print(out);
    return 0;
}

int RenameAuthor(const Invocation& invocation) {
    const std::vector<std::string>& words = invocation.operands;
    const AuthorName from = NameFromArguments(words[0], words[1], false);
    const AuthorName to = NameFromArguments(words[2], words[3], true);
    if (const std::string refusal = AuthorNameRefusal(to); !refusal.empty()) {
        throw CatalogueError(refusal);
    }
    return UnderLock(invocation, [&](Catalogue& catalogue) {
        EditHistory history;  // nothing of a command is undone
        ProgressLine progress("renaming " + ShownAsListed(words[0]) +
                              (words[0].empty() ? "" : " ") + ShownAsListed(words[1]) +
                              " in the catalogue and its details");
        const std::int64_t changed = RenameAuthors(catalogue, history, {from}, to);
        progress.Done();
        if (changed == 0) {
            std::cerr << "kwoindex: no article's author is \"" << ShownAsListed(words[0])
                      << (words[0].empty() ? "" : " ") << ShownAsListed(words[1])
                      << "\": nothing was changed\n";
            return 1;
        }
        std::cout << changed << (changed == 1 ? " article changed\n" : " articles changed\n");
        return 0;
    });
}

}  // namespace kwo::cli
