// subjects, rename-subject, subject-see and subject-see-also: the vocabulary of subjects.
#include <algorithm>
#include <iostream>

#include "app/kwoindex/CommandSupport.h"
#include "app/kwoindex/Commands.h"
#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/editing/SubjectEdits.h"
#include "catalogue/output/SubjectList.h"
#include "catalogue/text/Windows1252.h"
#include "unicode/Nfc.h"
#include "unicode/SubjectVariants.h"

namespace kwo::cli {
namespace {

// A term given on the command line, as the vocabulary holds terms.
std::string TermFromArguments(const std::string& given) {
    // This check comes before the normalizing, so bytes that are not UTF-8 end in a UsageError,
    // which main answers with the usage text and exit code 2.
    if (!IsWellFormedUtf8(given)) {
        throw UsageError{"subjects must be UTF-8 text"};
    }
    return NfcFromUtf8(given);
}

// One row of the listing, count first: a term "Birds" with the count 12 gives "12", a TAB, "Birds"
// and a newline.
std::string Line(const SubjectCount& term) {
    std::string shown = term.first;
    // A TAB or newline inside a term would break the row apart, so control bytes become spaces, in
    // a copy. Without the cast, a platform with signed char would see the bytes of non-ASCII
    // letters as negative, hence below 0x20, and blank them too.
    std::replace_if(
        shown.begin(), shown.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return std::to_string(term.second) + "\t" + shown + "\n";
}

}  // namespace

int Subjects(const Invocation& invocation) {
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    const std::unique_ptr<CatalogueDetails> details = About(invocation.catalogue, [&] {
        return CatalogueDetails::Of(catalogue.File().Path(), catalogue.Articles());
    });
    // Without details the listing is empty, and that counts as success.
    if (!details) {
        return 0;
    }
    const std::vector<SubjectCount> terms = FiledSubjects(*details);
    std::string out;
    if (!invocation.variants) {
        for (const SubjectCount& term : terms) {
            out += Line(term);
        }
    } else {
        // The groups hold positions in terms, not the terms themselves, so terms must keep its
        // order until the loop below is through.
        const std::vector<std::vector<std::size_t>> groups = FindSubjectVariants(terms);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            // A blank line goes before each group but the first: groups of two and three terms
            // print as two rows, a blank line and three rows.
            out += g > 0 ? "\n" : "";
            for (const std::size_t n : groups[g]) {
                out += Line(terms[n]);
            }
        }
    }
    Print(out);
    return 0;
}

// Both terms are checked before UnderLock is called, so a malformed one ends the command before
// the catalogue is touched.
int RenameSubject(const Invocation& invocation) {
    const std::string from = TermFromArguments(invocation.operands[0]);
    const std::string to = TermFromArguments(invocation.operands[1]);
    return UnderLock(invocation, [&](Catalogue& catalogue) {
        EditHistory history;  // nothing of a command is undone
        const std::int64_t changed = RenameSubjects(catalogue, history, {from}, to);
        // A rename that met no article goes to standard error with code 1, so that a script can
        // tell it from one that changed something.
        if (changed == 0) {
            std::cerr << "kwoindex: no article's subject is \"" << from
                      << "\": nothing was changed\n";
            return 1;
        }
        std::cout << changed << (changed == 1 ? " article changed\n" : " articles changed\n");
        return 0;
    });
}

int SubjectSee(const Invocation& invocation) {
    const std::string term = TermFromArguments(invocation.operands[0]);
    const std::string used = TermFromArguments(invocation.operands[1]);
    return UnderLock(invocation, [&](Catalogue& catalogue) {
        if (!invocation.remove) {
            AddSee(catalogue, term, used);
            return 0;
        }
        // Taking out a reference that is not there is a failure with code 1, while success prints
        // nothing here.
        if (!RemoveSee(catalogue, term, used)) {
            std::cerr << "kwoindex: \"" << term << "\" does not lead to \"" << used
                      << "\": nothing was changed\n";
            return 1;
        }
        return 0;
    });
}

// Works as SubjectSee does, with the same order of operands, but on the see-also references.
int SubjectSeeAlso(const Invocation& invocation) {
    const std::string term = TermFromArguments(invocation.operands[0]);
    const std::string other = TermFromArguments(invocation.operands[1]);
    return UnderLock(invocation, [&](Catalogue& catalogue) {
        if (!invocation.remove) {
            AddSeeAlso(catalogue, term, other);
            return 0;
        }
        if (!RemoveSeeAlso(catalogue, term, other)) {
            std::cerr << "kwoindex: \"" << term << "\" has no see also \"" << other
                      << "\": nothing was changed\n";
            return 1;
        }
        return 0;
    });
}

}  // namespace kwo::cli
