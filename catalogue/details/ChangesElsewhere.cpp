#include "catalogue/details/ChangesElsewhere.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "catalogue/file/CatalogueError.h"

namespace kwo {
namespace {

std::string_view Bytes(const ArticleRecord& record) {
    return {reinterpret_cast<const char*>(&record), RecordSize};
}

// What differs between the records the store knows and the file's: one edit a record.
std::vector<HistoryEdit> Differences(const DetailsStore& store, const RecordFile& file,
                                     std::int64_t count) {
    std::vector<ArticleRecord> records(static_cast<std::size_t>(count));
    ForEachRecord(file, count, [&](const ArticleRecord& record, std::int64_t position) {
        records[static_cast<std::size_t>(position)] = record;
    });
    std::vector<std::uint32_t> order(records.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = static_cast<std::uint32_t>(k);
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int compared = Bytes(records[a]).compare(Bytes(records[b]));
        return compared < 0 || (compared == 0 && a < b);
    });
    std::vector<HistoryEdit> edits;
    const auto added = [&](std::uint32_t at) {
        HistoryEdit edit;
        edit.kind = HistoryEdit::Kind::Insert;
        edit.position = at;
        edit.after = records[at];
        edits.push_back(edit);
    };
    std::size_t next = 0;  // in `order`
    store.ForEachKnown([&](std::span<const char> known, std::int64_t copies) {
        const std::string_view value(known.data(), known.size());
        for (; next < order.size() && Bytes(records[order[next]]) < value; ++next) {
            added(order[next]);
        }
        std::int64_t inFile = 0;
        const std::size_t first = next;
        for (; next < order.size() && Bytes(records[order[next]]) == value; ++next) {
            ++inFile;
        }
        // The last of equal records are taken for the new ones, as a revert takes them.
        for (std::int64_t extra = inFile - copies; extra > 0; --extra) {
            added(order[first + static_cast<std::size_t>(copies + extra - 1)]);
        }
        for (std::int64_t gone = copies - inFile; gone > 0 && value.size() == RecordSize; --gone) {
            HistoryEdit edit;
            edit.kind = HistoryEdit::Kind::Delete;
            edit.position = count;  // where it stood is not known: it goes back at the end
            std::memcpy(&edit.before, value.data(), RecordSize);
            edits.push_back(edit);
        }
    });
    for (; next < order.size(); ++next) {
        added(order[next]);
    }
    return edits;
}

}  // namespace

std::string CatalogueStateOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ThrowForErrno(errno);
    }
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
           std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

void RecordChangesElsewhere(DetailsStore& store, const RecordFile& file, std::int64_t count) {
    const std::string state = CatalogueStateOf(file.Descriptor());
    const std::optional<std::string> known = store.KnownState();
    if (known && *known == state) {
        return;
    }
    std::vector<HistoryEdit> edits = Differences(store, file, count);
    store.InTransaction([&] {
        if (!known) {
            // Told once: every record is the catalogue's as the history begins.
            for (HistoryEdit& edit : edits) {
                edit.kind = HistoryEdit::Kind::Insert;
            }
            store.ApplyToKnown(edits);
        } else if (!edits.empty()) {
            std::size_t added = 0;
            for (const HistoryEdit& edit : edits) {
                added += edit.kind == HistoryEdit::Kind::Insert ? 1 : 0;
            }
            HistoryEntry entry =
                NewHistoryEntry(edits, "changed elsewhere: " + std::to_string(added) + " added, " +
                                           std::to_string(edits.size() - added) + " taken away");
            entry.who = "unknown";
            entry.program = "another program";
            store.AddHistory(entry, 0);
            store.ApplyToKnown(edits);
        }
        store.SetKnownState(state);
    });
}

}  // namespace kwo
