#include "catalogue/details/DetailsStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "catalogue/details/internal/Sqlite.h"
#include "catalogue/file/CatalogueError.h"

namespace kwo {
namespace {

using sqlite::Statement;

constexpr std::int64_t FormatVersion = 1;

// The schema. `record`, `occurrence` and `copies` are the key the row is bound by; a row of a
// pending change carries the change and what it does to the row: added (`pending_new`, its key
// already the new one), dropped, or moved to the `pending_` key.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS store(name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS articles(
    id INTEGER PRIMARY KEY,
    record BLOB NOT NULL,
    occurrence INTEGER NOT NULL,
    copies INTEGER NOT NULL,
    set_aside INTEGER NOT NULL DEFAULT 0,
    title TEXT NOT NULL DEFAULT '',
    last_page TEXT NOT NULL DEFAULT '',
    doi TEXT NOT NULL DEFAULT '',
    url TEXT NOT NULL DEFAULT '',
    abstract TEXT NOT NULL DEFAULT '',
    pending_change INTEGER,
    pending_new INTEGER NOT NULL DEFAULT 0,
    pending_drop INTEGER NOT NULL DEFAULT 0,
    pending_record BLOB,
    pending_occurrence INTEGER,
    pending_copies INTEGER);
CREATE INDEX IF NOT EXISTS articles_by_record ON articles(record);
CREATE INDEX IF NOT EXISTS articles_by_pending_record ON articles(pending_record)
    WHERE pending_record IS NOT NULL;
CREATE INDEX IF NOT EXISTS articles_by_change ON articles(pending_change)
    WHERE pending_change IS NOT NULL;
CREATE TABLE IF NOT EXISTS authors(
    article INTEGER NOT NULL REFERENCES articles(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    given TEXT NOT NULL,
    family TEXT NOT NULL,
    organisation INTEGER NOT NULL,
    PRIMARY KEY(article, position)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS authors_by_name ON authors(family, given);
CREATE TABLE IF NOT EXISTS subjects(
    article INTEGER NOT NULL REFERENCES articles(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    term TEXT NOT NULL,
    PRIMARY KEY(article, position)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS changes(
    id INTEGER PRIMARY KEY,
    record_count INTEGER NOT NULL,
    written BLOB NOT NULL);
)sql";

// The vocabulary's part, added to a file made before it by the first writer that opens it: an
// older copy of the program reads and writes such a file as before. "see" holds a term no
// article is given and the term used instead; "see_also" a used term and one near it.
constexpr const char* VocabularySchema = R"sql(
CREATE INDEX IF NOT EXISTS subjects_by_term ON subjects(term);
CREATE TABLE IF NOT EXISTS see(
    term TEXT PRIMARY KEY COLLATE NOCASE,
    used TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS see_also(
    term TEXT NOT NULL,
    other TEXT NOT NULL,
    PRIMARY KEY(term, other)) WITHOUT ROWID;
)sql";

// The history of changes, added as the vocabulary is. An entry is pending with the change it
// records (`pending_change`) until that change is settled; its edits hold the records before
// and after, and the details (History.h's form) where the change replaced them. `known` holds
// every record of the catalogue as the last settled change of ours left it (each value with its
// copies), and `known_file` the file's state then, so that a change by another program is
// noticed and what it did told.
// The entries oldest first with their sizes, read at every change to keep the history within
// its bounds: without it each change would sort and sum every entry.
constexpr const char* HistoryByTime =
    "CREATE INDEX IF NOT EXISTS history_by_time ON history(at, id, bytes)";
constexpr const char* HistorySchema = R"sql(
CREATE TABLE IF NOT EXISTS history(
    id INTEGER PRIMARY KEY,
    at INTEGER NOT NULL,
    utc_offset INTEGER NOT NULL,
    who TEXT NOT NULL,
    program TEXT NOT NULL,
    what TEXT NOT NULL,
    reverts INTEGER,
    bytes INTEGER NOT NULL,
    pending_change INTEGER);
CREATE INDEX IF NOT EXISTS history_by_change ON history(pending_change)
    WHERE pending_change IS NOT NULL;
CREATE TABLE IF NOT EXISTS history_edits(
    entry INTEGER NOT NULL REFERENCES history(id) ON DELETE CASCADE,
    seq INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    position INTEGER NOT NULL,
    before BLOB,
    after BLOB,
    details_before BLOB,
    details_after BLOB,
    PRIMARY KEY(entry, seq)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS known(
    record BLOB PRIMARY KEY,
    copies INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS known_file(
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL) WITHOUT ROWID;
)sql";

// Both files of one catalogue in the same place: a rollback journal, written through to the
// disk before a transaction counts as done.
void SetUp(sqlite::Database& db) {
    db.Execute("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;");
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A writer stopped in the middle of a change (killed, or the machine off) leaves its journal
// beside the file, and only a writer can put the file back as it was: until then, a reader
// could not read it at all. A reader that finds a journal opens the file for writing first,
// where it may; the first read puts it back. A journal of a writer still at work is left to it.
void PutBackAStoppedChange(const std::string& path) {
    if (!Exists(path + "-journal") || ::access(path.c_str(), W_OK) != 0) {
        return;
    }
    sqlite::Database writer(path, sqlite::Database::Access::ReadWrite);
    SetUp(writer);
    Statement(writer, "SELECT count(*) FROM sqlite_master").Step();
}

// A new details file takes the catalogue's group and its read and write bits.
void TakeModeOf(const std::string& cataloguePath, const std::string& path) {
    struct stat catalogue {};
    if (::stat(cataloguePath.c_str(), &catalogue) != 0) {
        return;  // no catalogue yet: the file keeps what the umask gave it
    }
    struct stat details {};
    if (::stat(path.c_str(), &details) != 0) {
        ThrowForErrno(errno);
    }
    if (details.st_gid != catalogue.st_gid) {
        // Only a member of the group can give the file to it; otherwise it stays the user's.
        if (::chown(path.c_str(), static_cast<uid_t>(-1), catalogue.st_gid) != 0 &&
            errno != EPERM) {
            ThrowForErrno(errno);
        }
    }
    const mode_t bits =
        catalogue.st_mode & (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    if (::chmod(path.c_str(), bits | S_IRUSR | S_IWUSR) != 0) {
        ThrowForErrno(errno);
    }
}

RecordKey KeyFrom(const Statement& rows, int record, int occurrence, int copies) {
    return {RecordOfBytes(rows.Blob(record)), rows.Integer(occurrence), rows.Integer(copies)};
}

// The columns every reading of rows takes, in this order.
constexpr const char* RowColumns =
    "id, record, occurrence, copies, set_aside, pending_change, pending_new, pending_drop, "
    "pending_record, pending_occurrence, pending_copies";

// The row as a catalogue sees it: the pending change counted where the catalogue reached it.
std::optional<DetailsRow> SeenRow(const Statement& rows, bool reached) {
    const bool pending = !rows.IsNull(5);
    const bool added = rows.Integer(6) != 0;
    const bool dropped = rows.Integer(7) != 0;
    if (pending && (reached ? dropped : added)) {
        return std::nullopt;
    }
    DetailsRow row;
    row.id = rows.Integer(0);
    row.setAside = rows.Integer(4) != 0;
    row.key =
        pending && reached && !rows.IsNull(8) ? KeyFrom(rows, 8, 9, 10) : KeyFrom(rows, 1, 2, 3);
    return row;
}

std::string WrittenBytes(const PendingChange& change) {
    std::string bytes;
    for (const auto& [position, record] : change.written) {
        bytes.append(reinterpret_cast<const char*>(&position), sizeof position);
        bytes.append(BytesOf(record));
    }
    return bytes;
}

}  // namespace

std::string DetailsPathFor(const std::string& cataloguePath) {
    const std::string_view suffix = ".kwc";
    std::string path = cataloguePath;
    if (path.size() > suffix.size() && path.ends_with(suffix)) {
        path.resize(path.size() - suffix.size());
    }
    return path + ".kwd";
}

std::string DetailsStateOf(const std::string& cataloguePath) {
    struct stat info {};
    if (::stat(DetailsPathFor(cataloguePath).c_str(), &info) != 0) {
        return {};
    }
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
           std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

DetailsStore::DetailsStore(std::string path, std::unique_ptr<sqlite::Database> db, bool writable)
    : path_(std::move(path)), db_(std::move(db)), writable_(writable) {}

DetailsStore::~DetailsStore() {
    ReadInBatches(false);
}

void DetailsStore::ReadInBatches(bool on) const {
    batched_ = on;
    if (!on && readsInBatch_ >= 0) {
        readsInBatch_ = -1;
        // Only read, so nothing is lost where the end fails; the connection then ends it.
        sqlite3_exec(db_->Handle(), "COMMIT", nullptr, nullptr, nullptr);
    }
}

sqlite::Statement& DetailsStore::Prepared(const char* sql) const {
    std::unique_ptr<sqlite::Statement>& statement = prepared_[sql];
    if (!statement) {
        statement = std::make_unique<sqlite::Statement>(*db_, sql);
    } else {
        statement->Reset();
    }
    return *statement;
}

std::unique_ptr<DetailsStore> DetailsStore::Open(const std::string& cataloguePath, Access access) {
    std::string path = DetailsPathFor(cataloguePath);
    if (!Exists(path)) {
        return nullptr;
    }
    const bool writable = access == Access::Write;
    if (!writable) {
        PutBackAStoppedChange(path);
    }
    auto db = std::make_unique<sqlite::Database>(
        path, writable ? sqlite::Database::Access::ReadWrite : sqlite::Database::Access::ReadOnly);
    SetUp(*db);
    Statement version(*db, "SELECT value FROM store WHERE name = 'format'");
    if (!version.Step() || version.Integer(0) > FormatVersion) {
        throw CatalogueError("The details file " + path +
                             " is of a newer copy of the program: nothing was changed.");
    }
    version.Reset();
    if (writable && !db->HasTable("see")) {
        sqlite::Transaction added(*db);
        db->Execute(VocabularySchema);
        added.Commit();
    }
    if (writable && !db->HasTable("known_file")) {
        sqlite::Transaction added(*db);
        db->Execute(HistorySchema);
        added.Commit();
    }
    if (writable && !db->HasIndex("history_by_time")) {
        sqlite::Transaction added(*db);
        db->Execute(HistoryByTime);
        added.Commit();
    }
    auto store =
        std::unique_ptr<DetailsStore>(new DetailsStore(std::move(path), std::move(db), writable));
    store->cataloguePath_ = cataloguePath;
    return store;
}

std::unique_ptr<DetailsStore> DetailsStore::OpenOrCreate(const std::string& cataloguePath) {
    if (auto store = Open(cataloguePath, Access::Write)) {
        return store;
    }
    std::string path = DetailsPathFor(cataloguePath);
    auto db = std::make_unique<sqlite::Database>(path, sqlite::Database::Access::Create);
    TakeModeOf(cataloguePath, path);
    SetUp(*db);
    {
        sqlite::Transaction made(*db);
        db->Execute(Schema);
        db->Execute(VocabularySchema);
        db->Execute(HistorySchema);
        db->Execute(HistoryByTime);
        Statement format(*db, "INSERT OR IGNORE INTO store(name, value) VALUES ('format', ?1)");
        format.Bind(1, FormatVersion).Run();
        made.Commit();
    }
    auto store =
        std::unique_ptr<DetailsStore>(new DetailsStore(std::move(path), std::move(db), true));
    store->cataloguePath_ = cataloguePath;
    return store;
}

void DetailsStore::Begin() {
    if (!writable_) {
        throw CatalogueError("The details file " + path_ + " is open for reading only.");
    }
    db_->Execute("BEGIN IMMEDIATE");
}

void DetailsStore::Commit() {
    db_->Execute("COMMIT");
}

void DetailsStore::Rollback() {
    sqlite3_exec(db_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

std::optional<PendingChange> DetailsStore::Pending() const {
    Statement& changes =
        Prepared("SELECT id, record_count, written FROM changes ORDER BY id LIMIT 1");
    if (!changes.Step()) {
        return std::nullopt;
    }
    PendingChange change;
    change.id = changes.Integer(0);
    change.recordCount = changes.Integer(1);
    // Read before the statement is let go: a statement left on a row keeps the read lock.
    const std::span<const char> written = changes.Blob(2);
    constexpr std::size_t Entry = sizeof(std::int64_t) + RecordSize;
    for (std::size_t at = 0; at + Entry <= written.size(); at += Entry) {
        std::int64_t position = 0;
        std::memcpy(&position, written.data() + at, sizeof position);
        change.written.emplace_back(
            position, RecordOfBytes(written.subspan(at + sizeof position, RecordSize)));
    }
    changes.Reset();
    return change;
}

std::vector<DetailsRow> DetailsStore::RowsOf(const ArticleRecord& value, bool reached) const {
    Statement rows(*db_, (std::string("SELECT ") + RowColumns +
                          " FROM articles WHERE record = ?1 OR pending_record = ?1")
                             .c_str());
    rows.BindBlob(1, BytesOf(value));
    std::vector<DetailsRow> seen;
    while (rows.Step()) {
        if (std::optional<DetailsRow> row = SeenRow(rows, reached);
            row && BytesOf(row->key.record) == BytesOf(value)) {
            seen.push_back(*row);
        }
    }
    return seen;
}

std::vector<DetailsRow> DetailsStore::AllRows(bool reached) const {
    std::vector<DetailsRow> seen;
    ForEachRow(reached, [&seen](const DetailsRow& row) { seen.push_back(row); });
    return seen;
}

void DetailsStore::ForEachRow(bool reached,
                              const std::function<void(const DetailsRow&)>& each) const {
    Statement rows(*db_,
                   (std::string("SELECT ") + RowColumns + " FROM articles ORDER BY id").c_str());
    while (rows.Step()) {
        if (const std::optional<DetailsRow> row = SeenRow(rows, reached)) {
            each(*row);
        }
    }
}

bool DetailsStore::HoldsAnyArticle() const {
    Statement& rows = Prepared("SELECT 1 FROM articles LIMIT 1");
    const bool holds = rows.Step();
    rows.Reset();
    return holds;
}

bool DetailsStore::HoldsAny(const ArticleRecord& value) const {
    Statement& rows =
        Prepared("SELECT 1 FROM articles WHERE record = ?1 OR pending_record = ?1 LIMIT 1");
    rows.BindBlob(1, BytesOf(value));
    const bool holds = rows.Step();
    rows.Reset();  // a statement left on a row would keep the file's read lock
    return holds;
}

ArticleDetails DetailsStore::DetailsOf(std::int64_t id) const {
    constexpr int ReadsInABatch = 256;
    if (batched_ && readsInBatch_ < 0 && sqlite3_get_autocommit(db_->Handle()) != 0) {
        db_->Execute("BEGIN");
        readsInBatch_ = 0;
    }
    if (readsInBatch_ >= 0 && ++readsInBatch_ >= ReadsInABatch) {
        ReadInBatches(false);
        ReadInBatches(true);
    }
    ArticleDetails details;
    Statement& article =
        Prepared("SELECT title, last_page, doi, url, abstract FROM articles WHERE id = ?1");
    article.Bind(1, id);
    if (!article.Step()) {
        return details;
    }
    details.title = article.Text(0);
    details.lastPage = article.Text(1);
    details.doi = article.Text(2);
    details.url = article.Text(3);
    details.abstract = article.Text(4);
    article.Reset();  // a statement left on a row would keep the file's read lock
    Statement& authors = Prepared(
        "SELECT given, family, organisation FROM authors WHERE article = ?1 "
        "ORDER BY position");
    authors.Bind(1, id);
    while (authors.Step()) {
        details.authors.push_back({authors.Text(0), authors.Text(1), authors.Integer(2) != 0});
    }
    Statement& subjects =
        Prepared("SELECT term FROM subjects WHERE article = ?1 ORDER BY position");
    subjects.Bind(1, id);
    while (subjects.Step()) {
        details.subjects.push_back(subjects.Text(0));
    }
    return details;
}

void DetailsStore::ForEachAuthorFrom(
    std::int64_t position,
    const std::function<void(AuthorPlace, const DetailsAuthor&)>& each) const {
    Statement& authors = Prepared(
        "SELECT authors.article, authors.position, given, family, organisation FROM authors "
        "JOIN articles ON articles.id = authors.article WHERE authors.position >= ?1 AND "
        "articles.pending_change IS NULL AND articles.set_aside = 0 ORDER BY 1, 2");
    authors.Bind(1, position);
    while (authors.Step()) {
        each({authors.Integer(0), authors.Integer(1)},
             {authors.Text(2), authors.Text(3), authors.Integer(4) != 0});
    }
    authors.Reset();
}

void DetailsStore::WriteDetails(std::int64_t id, const ArticleDetails& details) {
    Statement& article = Prepared(
        "UPDATE articles SET title = ?2, last_page = ?3, doi = ?4, url = ?5, "
        "abstract = ?6 WHERE id = ?1");
    article.Bind(1, id)
        .Bind(2, details.title)
        .Bind(3, details.lastPage)
        .Bind(4, details.doi)
        .Bind(5, details.url)
        .Bind(6, details.abstract)
        .Run();
    Statement& clearAuthors = Prepared("DELETE FROM authors WHERE article = ?1");
    clearAuthors.Bind(1, id).Run();
    Statement& author = Prepared(
        "INSERT INTO authors(article, position, given, family, organisation) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    for (std::size_t k = 0; k < details.authors.size(); ++k) {
        const DetailsAuthor& a = details.authors[k];
        author.Bind(1, id)
            .Bind(2, static_cast<std::int64_t>(k))
            .Bind(3, a.given)
            .Bind(4, a.family)
            .Bind(5, std::int64_t{a.organisation ? 1 : 0})
            .Run();
    }
    Statement& clearSubjects = Prepared("DELETE FROM subjects WHERE article = ?1");
    clearSubjects.Bind(1, id).Run();
    Statement& subject =
        Prepared("INSERT INTO subjects(article, position, term) VALUES (?1, ?2, ?3)");
    const std::vector<std::string> subjects = StoredSubjects(details.subjects);
    for (std::size_t k = 0; k < subjects.size(); ++k) {
        subject.Bind(1, id).Bind(2, static_cast<std::int64_t>(k)).Bind(3, subjects[k]).Run();
    }
}

std::int64_t DetailsStore::BeginChange(const PendingChange& change) {
    Statement& add = Prepared("INSERT INTO changes(record_count, written) VALUES (?1, ?2)");
    const std::string written = WrittenBytes(change);
    add.Bind(1, change.recordCount).BindBlob(2, written).Run();
    return sqlite3_last_insert_rowid(db_->Handle());
}

void DetailsStore::AddPending(std::int64_t change, const RecordKey& key,
                              const ArticleDetails& details) {
    Statement& add = Prepared(
        "INSERT INTO articles(record, occurrence, copies, pending_change, pending_new) "
        "VALUES (?1, ?2, ?3, ?4, 1)");
    add.BindBlob(1, BytesOf(key.record))
        .Bind(2, key.occurrence)
        .Bind(3, key.copies)
        .Bind(4, change)
        .Run();
    WriteDetails(sqlite3_last_insert_rowid(db_->Handle()), details);
}

void DetailsStore::DropPending(std::int64_t change, std::int64_t id) {
    Statement& drop =
        Prepared("UPDATE articles SET pending_change = ?2, pending_drop = 1 WHERE id = ?1");
    drop.Bind(1, id).Bind(2, change).Run();
}

void DetailsStore::MovePending(std::int64_t change, std::int64_t id, const RecordKey& key) {
    Statement& move = Prepared(
        "UPDATE articles SET pending_change = ?2, pending_record = ?3, "
        "pending_occurrence = ?4, pending_copies = ?5 WHERE id = ?1");
    move.Bind(1, id)
        .Bind(2, change)
        .BindBlob(3, BytesOf(key.record))
        .Bind(4, key.occurrence)
        .Bind(5, key.copies)
        .Run();
}

void DetailsStore::CommitChange(std::int64_t change, const std::string& catalogueState) {
    InTransaction([&] {
        KnowChange(change, catalogueState);
        Statement& dropped =
            Prepared("DELETE FROM articles WHERE pending_change = ?1 AND pending_drop = 1");
        dropped.Bind(1, change).Run();
        Statement& moved = Prepared(
            "UPDATE articles SET record = pending_record, occurrence = "
            "pending_occurrence, copies = pending_copies, set_aside = 0 "
            "WHERE pending_change = ?1 AND pending_record IS NOT NULL");
        moved.Bind(1, change).Run();
        Statement& settled = Prepared(
            "UPDATE articles SET pending_change = NULL, pending_new = 0, "
            "pending_record = NULL, pending_occurrence = NULL, pending_copies = "
            "NULL WHERE pending_change = ?1");
        settled.Bind(1, change).Run();
        Statement& recorded =
            Prepared("UPDATE history SET pending_change = NULL WHERE pending_change = ?1");
        recorded.Bind(1, change).Run();
        Statement& done = Prepared("DELETE FROM changes WHERE id = ?1");
        done.Bind(1, change).Run();
    });
}

void DetailsStore::AbandonChange(std::int64_t change) {
    InTransaction([&] {
        Statement& added =
            Prepared("DELETE FROM articles WHERE pending_change = ?1 AND pending_new = 1");
        added.Bind(1, change).Run();
        Statement& kept = Prepared(
            "UPDATE articles SET pending_change = NULL, pending_drop = 0, "
            "pending_record = NULL, pending_occurrence = NULL, pending_copies = NULL "
            "WHERE pending_change = ?1");
        kept.Bind(1, change).Run();
        // The change never came: neither does its entry in the history.
        Statement& unrecorded = Prepared("DELETE FROM history WHERE pending_change = ?1");
        unrecorded.Bind(1, change).Run();
        Statement& done = Prepared("DELETE FROM changes WHERE id = ?1");
        done.Bind(1, change).Run();
    });
}

std::vector<AuthorPlace> DetailsStore::PlacesOfAuthor(const std::string& given,
                                                      const std::string& family) const {
    Statement& places = Prepared(
        "SELECT authors.article, authors.position FROM authors JOIN articles ON articles.id = "
        "authors.article WHERE authors.family = ?1 AND authors.given = ?2 AND "
        "articles.pending_change IS NULL AND articles.set_aside = 0 ORDER BY 1, 2");
    places.Bind(1, family).Bind(2, given);
    std::vector<AuthorPlace> found;
    while (places.Step()) {
        found.push_back({places.Integer(0), places.Integer(1)});
    }
    return found;
}

void DetailsStore::NameAuthors(std::span<const std::pair<AuthorPlace, DetailsAuthor>> names) {
    InTransaction([&] {
        Statement& name = Prepared(
            "UPDATE authors SET given = ?3, family = ?4, organisation = ?5 WHERE article = ?1 "
            "AND position = ?2");
        for (const auto& [place, author] : names) {
            name.Bind(1, place.article)
                .Bind(2, place.position)
                .Bind(3, author.given)
                .Bind(4, author.family)
                .Bind(5, std::int64_t{author.organisation ? 1 : 0})
                .Run();
        }
    });
}

RecordKey DetailsStore::KeyOf(std::int64_t id) const {
    Statement& key = Prepared("SELECT record, occurrence, copies FROM articles WHERE id = ?1");
    key.Bind(1, id);
    if (!key.Step()) {
        throw CatalogueError("The details file " + path_ + " holds no row " + std::to_string(id) +
                             ".");
    }
    RecordKey found = KeyFrom(key, 0, 1, 2);
    key.Reset();
    return found;
}

std::int64_t DetailsStore::Add(const RecordKey& key, const ArticleDetails& details) {
    std::int64_t id = 0;
    InTransaction([&] {
        Statement& add =
            Prepared("INSERT INTO articles(record, occurrence, copies) VALUES (?1, ?2, ?3)");
        add.BindBlob(1, BytesOf(key.record)).Bind(2, key.occurrence).Bind(3, key.copies).Run();
        id = sqlite3_last_insert_rowid(db_->Handle());
        WriteDetails(id, details);
    });
    return id;
}

void DetailsStore::Replace(std::int64_t id, const ArticleDetails& details) {
    InTransaction([&] { WriteDetails(id, details); });
}

void DetailsStore::Remove(std::int64_t id) {
    InTransaction([&] {
        Statement& remove = Prepared("DELETE FROM articles WHERE id = ?1");
        remove.Bind(1, id).Run();
    });
}

void DetailsStore::SetAside(std::int64_t id) {
    InTransaction([&] {
        Statement& aside = Prepared("UPDATE articles SET set_aside = 1 WHERE id = ?1");
        aside.Bind(1, id).Run();
    });
}

void DetailsStore::Attach(std::int64_t id, const RecordKey& key) {
    InTransaction([&] {
        Statement& attach = Prepared(
            "UPDATE articles SET set_aside = 0, record = ?2, occurrence = ?3, "
            "copies = ?4 WHERE id = ?1");
        attach.Bind(1, id)
            .BindBlob(2, BytesOf(key.record))
            .Bind(3, key.occurrence)
            .Bind(4, key.copies)
            .Run();
    });
}

}  // namespace kwo
