// Gives a catalogue's history CHANGES more changes, each of one article added, as a Save keeps
// them: the history a figure of `kwoindex history` reads.
//   history_fill CATALOGUE CHANGES
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalogue/details/DetailsStore.h"
#include "catalogue/editing/EditEntry.h"

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: history_fill CATALOGUE CHANGES\n");
        return 2;
    }
    const int changes = std::atoi(argv[2]);
    const auto store = kwo::DetailsStore::OpenOrCreate(argv[1]);
    store->InTransaction([&] {
        for (int n = 0; n < changes; ++n) {
            kwo::HistoryEdit edit;
            edit.kind = kwo::HistoryEdit::Kind::Insert;
            edit.position = n;
            edit.after = kwo::RecordFromEntry({"Article of change " + std::to_string(n), "Ann",
                                               "Lee", "3", "2026", std::to_string(n % 100)});
            edit.detailsAfter = kwo::ArticleDetails{};
            store->AddHistory(kwo::NewHistoryEntry({edit}), 0);
        }
    });
    return 0;
}
