/*
 * Builds history entries and turns their parts into the texts and bytes the history keeps.
 * NewHistoryEntry gathers the time, the user, the program's name and, where the caller gives no
 * text, a description drawn from the edits. DetailsBytes and DetailsFromBytes mirror each other
 * field by field, so a change to one needs the same change to the other. The program's name is the
 * one state held here: an entry takes the name set when it is made.
 */
#include "catalogue/details/History.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

// Made on first use, so it is ready even for a caller that runs during static initialisation. The
// name stands until SetChangingProgram replaces it.
std::string& Program() {
    static std::string program = "kwoindex";
    return program;
}

// Length-prefixed texts, after a first byte that says which form this is: a blob of the
// history is never empty, and empty details are told from none.
constexpr char DetailsForm = 1;

// The length counts bytes, not characters, and goes lowest byte first whatever the machine's own
// order: a text of 300 bytes begins 2C 01 00 00. It must fit in 32 bits.
void PutText(std::string& bytes, std::string_view text) {
    auto size = static_cast<std::uint32_t>(text.size());
    for (int k = 0; k < 4; ++k) {
        bytes.push_back(static_cast<char>((size >> (8 * k)) & 0xFF));
    }
    bytes.append(text);
}

// Takes texts off the front in the order PutText wrote them. It holds only a view, so the bytes
// must outlive the reader.
class TextReader {
  public:
    explicit TextReader(std::string_view bytes) : bytes_(bytes) {}
    std::string Next() {
        if (bytes_.size() < 4) {
            throw std::runtime_error("the history holds details it cannot read");
        }
        std::uint32_t size = 0;
        for (int k = 0; k < 4; ++k) {
            // Through unsigned char first: a plain char may be signed, and the byte C8 (200) would
            // then spread ones over the higher bits of the length.
            size |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[k])) << (8 * k);
        }
        bytes_.remove_prefix(4);
        // Checked before the cut: substr would quietly return a shorter text, and remove_prefix
        // past the end is undefined.
        if (bytes_.size() < size) {
            throw std::runtime_error("the history holds details it cannot read");
        }
        std::string text(bytes_.substr(0, size));
        bytes_.remove_prefix(size);
        return text;
    }
    // Counts are stored as decimal texts. One that does not start as a number throws from stoul,
    // not the runtime_error of Next.
    std::size_t Count() { return static_cast<std::size_t>(std::stoul(Next())); }

  private:
    std::string_view bytes_;
};

std::string Quoted(const std::string& title) {
    return "'" + title + "'";
}

std::string Described(const std::vector<HistoryEdit>& edits) {
    std::size_t inserts = 0;
    std::size_t deletes = 0;
    std::size_t overwrites = 0;
    for (const HistoryEdit& edit : edits) {
        inserts += edit.kind == HistoryEdit::Kind::Insert ? 1 : 0;
        deletes += edit.kind == HistoryEdit::Kind::Delete ? 1 : 0;
        // Whatever neither adds nor deletes a record counts as changed, edits of details,
        // references and set-aside rows among them.
        overwrites +=
            edit.kind != HistoryEdit::Kind::Insert && edit.kind != HistoryEdit::Kind::Delete ? 1
                                                                                             : 0;
    }
    if (edits.size() == 1) {
        const HistoryEdit& edit = edits.front();
        const char* kind = edit.kind == HistoryEdit::Kind::Insert    ? "add of "
                           : edit.kind == HistoryEdit::Kind::Delete  ? "delete of "
                           : edit.kind == HistoryEdit::Kind::Details ? "details edit of "
                                                                     : "change of ";
        return kind + Quoted(TitleOfEdit(edit));
    }
    return CountsDescribed(inserts, overwrites, deletes);
}

}  // namespace

std::string CountsDescribed(std::size_t inserts, std::size_t overwrites, std::size_t deletes) {
    if (inserts > 0 && overwrites == 0 && deletes == 0) {
        return "import of " + std::to_string(inserts) + " articles";
    }
    std::string what;
    const auto part = [&what](std::size_t count, const char* kind) {
        if (count > 0) {
            // Kinds with no edits are left out and the comma comes only after an earlier part: 2,
            // 0 and 3 give "2 added, 3 deleted".
            what.append(what.empty() ? "" : ", ").append(std::to_string(count)).append(" ");
            what.append(kind);
        }
    };
    part(inserts, "added");
    part(overwrites, "changed");
    part(deletes, "deleted");
    return what.empty() ? "no change" : what;
}

// Records are compared as raw bytes. For the details, none and empty details are different.
bool HistoryEdit::operator==(const HistoryEdit& other) const {
    return kind == other.kind && position == other.position &&
           std::memcmp(&before, &other.before, RecordSize) == 0 &&
           std::memcmp(&after, &other.after, RecordSize) == 0 &&
           detailsBefore == other.detailsBefore && detailsAfter == other.detailsAfter &&
           referencesBefore == other.referencesBefore && referencesAfter == other.referencesAfter;
}

void SetChangingProgram(std::string program) {
    Program() = std::move(program);
}

const std::string& ChangingProgram() {
    return Program();
}

std::string LoginName() {
    const uid_t user = geteuid();
    std::vector<char> room(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(user, &entry, room.data(), room.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0') {
        // The name lies inside `room`, so it must be copied into the returned string before `room`
        // goes. A failed lookup, a missing entry or an empty name falls through to the number.
        return found->pw_name;
    }
    return std::to_string(user);
}

// The id, `reverts` and `editCount` keep their defaults here.
HistoryEntry NewHistoryEntry(std::vector<HistoryEdit> edits, std::string what) {
    HistoryEntry entry;
    entry.at = static_cast<std::int64_t>(std::time(nullptr));
    std::tm local{};
    const std::time_t now = static_cast<std::time_t>(entry.at);
    if (localtime_r(&now, &local) != nullptr) {
        // The offset at that moment, summer time included; it stays 0 where the local time cannot
        // be told.
        entry.utcOffset = local.tm_gmtoff;
    }
    entry.who = LoginName();
    entry.program = ChangingProgram();
    // Must come before the edits are moved away below, or the description would be made from an
    // empty list.
    entry.what = what.empty() ? Described(edits) : std::move(what);
    entry.edits = std::move(edits);
    return entry;
}

// No space is put after `rename` or `merge`, so the caller's text must end with its own. Two names
// are joined by "and" alone, with no comma.
std::string RenameDescribed(std::string_view rename, std::string_view merge,
                            const std::vector<std::string>& from, const std::string& to) {
    std::string what(from.size() > 1 ? merge : rename);
    for (std::size_t k = 0; k < from.size(); ++k) {
        what += k == 0 ? "" : k + 1 == from.size() ? " and " : ", ";
        what += Quoted(from[k]);
    }
    what += from.size() > 1 ? " into " : " to ";
    what += Quoted(to);
    return what;
}

// An edit of details alone is named by the title before it, so a retitled article appears under
// its old title.
std::string TitleOfEdit(const HistoryEdit& edit) {
    const bool written =
        edit.kind == HistoryEdit::Kind::Insert || edit.kind == HistoryEdit::Kind::Overwrite;
    const std::optional<ArticleDetails>& details = written ? edit.detailsAfter : edit.detailsBefore;
    if (details && !details->title.empty()) {
        return details->title;
    }
    return ShownUtf8FromCatalogue((written ? edit.after : edit.before).title.view());
}

// The order of the fields is the format, as nothing in the bytes names them. Each list follows its
// count.
std::string DetailsBytes(const ArticleDetails& details) {
    std::string bytes(1, DetailsForm);
    PutText(bytes, details.title);
    PutText(bytes, std::to_string(details.authors.size()));
    for (const DetailsAuthor& author : details.authors) {
        PutText(bytes, author.given);
        PutText(bytes, author.family);
        PutText(bytes, author.organisation ? "1" : "0");
    }
    PutText(bytes, details.lastPage);
    PutText(bytes, std::to_string(details.subjects.size()));
    for (const std::string& subject : details.subjects) {
        PutText(bytes, subject);
    }
    PutText(bytes, details.doi);
    PutText(bytes, details.url);
    PutText(bytes, details.abstract);
    return bytes;
}

ArticleDetails DetailsFromBytes(std::string_view bytes) {
    if (bytes.empty() || bytes.front() != DetailsForm) {
        throw std::runtime_error("the history holds details it cannot read");
    }
    TextReader reader(bytes.substr(1));
    ArticleDetails details;
    details.title = reader.Next();
    // A count too large ends in an exception from Next once the bytes run out.
    for (std::size_t n = reader.Count(); n > 0; --n) {
        DetailsAuthor author;
        author.given = reader.Next();
        author.family = reader.Next();
        author.organisation = reader.Next() == "1";
        details.authors.push_back(std::move(author));
    }
    details.lastPage = reader.Next();
    for (std::size_t n = reader.Count(); n > 0; --n) {
        details.subjects.push_back(reader.Next());
    }
    details.doi = reader.Next();
    details.url = reader.Next();
    details.abstract = reader.Next();
    return details;
}

// The offset is added first and the sum read as UTC, so the text is the same in whatever time zone
// the reader's process runs.
std::string HistoryTime(std::int64_t at, std::int64_t utcOffset) {
    const std::time_t local = static_cast<std::time_t>(at + utcOffset);
    std::tm parts{};
    gmtime_r(&local, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    // The sign is split off so that hours and minutes are both positive: -12600 gives 210 minutes,
    // shown as "-03:30". The remainder by 1440 keeps the hours to two digits, which `offset` has
    // room for.
    const auto minutes = static_cast<int>((utcOffset < 0 ? -utcOffset : utcOffset) / 60 % 1440);
    char offset[8];
    std::snprintf(offset, sizeof offset, "%c%02d:%02d", utcOffset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return std::string(text) + offset;
}

}  // namespace kwo
