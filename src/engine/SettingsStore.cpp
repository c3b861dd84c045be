/*
 * Keeps string settings in a SQLite table and holds changes in memory whenever the file cannot
 * take them. A change goes into the open group if there is one, else straight to the database, and
 * into the unsaved list when that fails; reads look in the same places, newest first. Commits
 * either sync themselves or, with a sync span set, are counted as unsynced until one sync of the
 * write-ahead log covers them, usually on the side thread. Callbacks given to AfterChanges wait
 * for open groups and outstanding syncs. BeginFrame and EndFrame make each frame one group and
 * drive the syncing.
 */
#include "engine/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <chrono>
#include <cstring>
#include <iterator>
#include <ctime>
#include <set>
#include <system_error>

#include "engine/DataFolders.h"
#include "engine/Log.h"
#include "engine/SideThread.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
constexpr const char* logTag = "#SettingsStore: ";
constexpr int busyTimeoutMs = 2000;

// The store the static functions work on. It is null until Current or OpenCurrent makes one and
// again after CloseCurrent, so they test it first.
std::unique_ptr<SettingsStore> current;
// Real time the sync of committed changes may wait (SetSyncSpan); 0: each commit syncs.
double syncSpan = 0.0;
std::function<void()> unsavedHandler;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// "file:" URI of a path, for the immutable read of a store whose folder cannot hold the write-ahead files.
std::string ImmutableUri(const fs::path& path) {
    // Escapes the three characters that have a meaning in a URI, so a name holding them is not cut
    // short: "/a#1.db" becomes "file:/a%231.db?immutable=1".
    std::string uri = "file:";
    for (char c : path.string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += hex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Extended result codes carry the primary code in the low byte: 779 (a corrupt index) & 0xff is
// 11, SQLITE_CORRUPT. Only these two codes lead to the file being moved aside; a locked or
// unwritable file must not.
bool IsUnreadableCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs one statement to completion. `firstValue` receives the first column of the first row, if any.
int Run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    // Steps through every row even when only the first value is wanted, because a statement has
    // taken full effect only once it reports SQLITE_DONE.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (first && firstValue) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            *firstValue = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, 0))) : "";
        }
        first = false;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void Bind(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the view need not outlive this call.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before its byte count, since fetching may convert the value and change
    // the count. A NULL column gives an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Resets and unbinds a cached statement when the scope ends, whatever path leaves it.
struct StatementUse {
    // Without the reset a SELECT that stopped on a row would keep its read transaction open, and
    // the next Bind on the cached statement would be refused.
    sqlite3_stmt* statement;
    ~StatementUse() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}
}  // namespace

SettingsStore::SettingsStore(fs::path path) : file(std::move(path)) {
    static uint64_t opened = 0;  // main thread only
    // Numbers the stores from 1 upwards, so two stores opened one after the other differ even if
    // they use the same path or the same memory.
    identity = ++opened;
    Open();
}

// Falls back step by step: open for writing, move an unreadable file aside and try once more, open
// for reading only, and at last run with no database at all. Each outcome short of a writable
// store is logged and noted for the player, and changes then collect in the unsaved list.
void SettingsStore::Open() {
    std::string error;
    OpenResult result = TryOpen(error);
    if (result == OpenResult::Unreadable) {
        Close();
        MoveAside(error);
        result = TryOpen(error);
    }
    if (result == OpenResult::Ok && !readOnly) return;
    if (result == OpenResult::Ok) {
        Log::Error(std::string(logTag) + file.string() +
                   " cannot be written; showing what it holds, changes are kept until it can be written");
        NoteUnsaved();
        return;
    }
    Close();
    std::string readError;
    if (TryOpenForReading(readError) == OpenResult::Ok) {
        readOnly = true;
        Log::Error(std::string(logTag) + file.string() + " cannot be written (" + error +
                   "); showing what it holds, changes are kept until it can be written");
        NoteUnsaved();
        return;
    }
    Close();
    Log::Error(std::string(logTag) + "cannot open " + file.string() + " (" + error +
               "); changes are kept in memory until it can be opened");
    NoteUnsaved();
}

// The last chance to write: a sync under way is waited for, changes of a group still open join the
// unsaved ones, and one save is tried whatever the retry time says. Close comes last because the
// save needs the connection.
SettingsStore::~SettingsStore() {
    FinishSyncAside(true);
    for (auto& [key, value] : grouped) KeepUnsaved(std::move(key), std::move(value));
    if (!unsaved.empty() && !SaveUnsaved()) {
        Log::Error(std::string(logTag) + std::to_string(unsaved.size()) + " changes could not be saved to " +
                   file.string());
    }
    Close();
}

// Delivers a notice that TellPlayer had to put off because it was raised on the side thread, so
// call it from outside that thread.
void SettingsStore::TellPlayerIfDue() {
    if (!current || !current->tellDue) return;
    current->tellDue = false;
    current->TellPlayer();
}

void SettingsStore::SetUnsavedHandler(std::function<void()> handler) {
    unsavedHandler = std::move(handler);
    if (current) current->TellPlayer();
}

// Latched by playerTold: a run of failing writes gives one notice, and SaveUnsaved clears the
// latch once everything is written, so a later failure is told again.
void SettingsStore::NoteUnsaved() {
    if (playerTold) return;
    playerTold = true;
    TellPlayer();
}

void SettingsStore::TellPlayer() {
    // A store under construction is not yet current, so a notice raised while it opens stops here;
    // Current and OpenCurrent call this again once the store is in place. A handler set late gets
    // the notice the same way through SetUnsavedHandler.
    if (!playerTold || handlerTold || !unsavedHandler || current.get() != this) return;
    if (SideThread::OnSideThread()) {
        tellDue = true;
        return;
    }
    handlerTold = true;
    unsavedHandler();
}

SettingsStore::OpenResult SettingsStore::CheckSchema(std::string& error) {
    // Ours: the table prefs(key, value) and the index of its primary key; anything else is another program's.
    sqlite3_stmt* statement = nullptr;
    // Reading sqlite_master is also the first real look at the schema, so damage that opening the
    // file did not show can appear here and is told apart from passing failures such as a lock.
    int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return IsUnreadableCode(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    bool hasTable = false;
    std::string foreign;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::string type = ColumnText(statement, 0), name = ColumnText(statement, 1);
        if (type == "table" && name == "prefs") {
            hasTable = true;
        } else if (!(type == "index" && name == "sqlite_autoindex_prefs_1") && foreign.empty()) {
            foreign = type + " " + name;
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return IsUnreadableCode(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    if (!foreign.empty()) {
        error = "foreign schema: " + foreign;
        return OpenResult::Unreadable;
    }
    // An empty database is accepted: TryOpen creates the table afterwards.
    if (!hasTable) return OpenResult::Ok;
    std::vector<std::string> columns;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &statement, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return OpenResult::Failed;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) columns.push_back(ColumnText(statement, 1));
    sqlite3_finalize(statement);
    if (columns != std::vector<std::string>{"key", "value"}) {
        error = "foreign schema: prefs has other columns";
        return OpenResult::Unreadable;
    }
    // Compiling the statements proves what the column names cannot: the upsert's ON CONFLICT(key)
    // is refused with SQLITE_ERROR unless key is unique, and such a table counts as foreign. They
    // are finalized again, as the caller prepares its own.
    if ((rc = PrepareStatements()) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return (rc & 0xff) == SQLITE_ERROR || IsUnreadableCode(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    FinalizeStatements();
    return OpenResult::Ok;
}

SettingsStore::OpenResult SettingsStore::TryOpenForReading(std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "no readable file";
        return OpenResult::Failed;
    }
    // A plain read-only open needs the write-ahead files; where the folder cannot hold them, the file is read
    // as immutable (everything earlier sessions committed was checkpointed into it when they closed).
    // Never while another program holds the file locked: it may be in the middle of writing it.
    for (bool immutable : {false, true}) {
        // Drops whatever the previous attempt left open, since the attempts share db and the
        // statements.
        Close();
        const std::string name = immutable ? ImmutableUri(file) : file.string();
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0), nullptr);
        if (rc != SQLITE_OK) {
            error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            continue;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        std::string check;
        if ((rc = Run(db, "PRAGMA quick_check", &check)) != SQLITE_OK || check != "ok") {
            error = rc != SQLITE_OK ? sqlite3_errmsg(db) : "integrity check: " + check;
            // A busy or locked file ends the loop before the immutable attempt, which ignores
            // locks and could read half-written pages.
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) break;
            continue;
        }
        if (CheckSchema(error) != OpenResult::Ok) continue;
        // CheckSchema accepts a database without the table, but the statements cannot be compiled
        // against it, so there is nothing to read from and the result is a failure in either
        // branch.
        if (PrepareStatements() != SQLITE_OK) {
            // No table yet: an empty store to read.
            FinalizeStatements();
            error = sqlite3_errmsg(db);
            std::string tables;
            if (Run(db, "SELECT count(*) FROM sqlite_master", &tables) == SQLITE_OK && tables == "0") {
                Close();
                return OpenResult::Failed;
            }
            continue;
        }
        return OpenResult::Ok;
    }
    Close();
    return OpenResult::Failed;
}

// Checks first and writes later: integrity, then schema, then the read-only test, and only then
// the journal mode and the table. On failure db may stay open with statements prepared; the
// callers call Close before they go on.
SettingsStore::OpenResult SettingsStore::TryOpen(std::string& error) {
    auto fail = [&](int rc) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return IsUnreadableCode(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    };
    readOnly = false;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);

    // Nothing is written before the file has shown to be a sound database of our shape, so a file that is
    // moved aside is kept exactly as it was found.
    std::string check;
    if ((rc = Run(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        error = "integrity check: " + check;
        return OpenResult::Unreadable;
    }
    if (OpenResult schema = CheckSchema(error); schema != OpenResult::Ok) return schema;
    // SQLite opens a write-protected file for reading even when asked for read-write, so success
    // alone does not show that it can be written. Such a store returns Ok with readOnly set, and
    // the callers test both.
    readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (readOnly) {
        if ((rc = PrepareStatements()) != SQLITE_OK) return fail(rc);
        return OpenResult::Ok;
    }

    // The write-ahead log with a sync on every commit: an acknowledged write survives a kill or power loss,
    // and an interrupted one never touches the pages of earlier writes.
    if ((rc = Run(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
    // In WAL mode NORMAL leaves commits unsynced, which is what a sync span is for: SyncLog or
    // SyncAside then syncs many of them at once. ApplySyncMode must choose the same way when the
    // span changes later.
    if ((rc = Run(db, syncSpan > 0.0 ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL")) != SQLITE_OK)
        return fail(rc);
    if ((rc = Run(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)")) != SQLITE_OK)
        return fail(rc);
    if ((rc = PrepareStatements()) != SQLITE_OK) return fail(rc);
    return OpenResult::Ok;
}

// Stops at the first statement that fails and leaves the earlier ones prepared for
// FinalizeStatements. Calling it twice without finalizing would leak the first set.
int SettingsStore::PrepareStatements() {
    struct Prepared {
        sqlite3_stmt** target;
        const char* sql;
    };
    for (auto [target, sql] : {
             Prepared{&readStatement, "SELECT value FROM prefs WHERE key = ?1"},
             Prepared{&writeStatement,
                      "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
             Prepared{&deleteStatement, "DELETE FROM prefs WHERE key = ?1"},
             Prepared{&keysStatement, "SELECT key FROM prefs ORDER BY key"},
         }) {
        int rc = sqlite3_prepare_v2(db, sql, -1, target, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

void SettingsStore::FinalizeStatements() {
    for (sqlite3_stmt** statement : {&readStatement, &writeStatement, &deleteStatement, &keysStatement}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

// Order matters: the log is synced while the connection still exists, and the statements are
// finalized before the close, which SQLite would otherwise put off. Clearing logSynced makes the
// next connection sync once through SQLite before its log is opened a second time. Calling it with
// nothing open does no harm, as SQLite ignores null statements.
void SettingsStore::Close() {
    SyncLog();
    FinalizeStatements();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    logSynced = false;
    if (logFile) {
        logFile->pMethods->xClose(logFile);
        sqlite3_free(logFile);
        logFile = nullptr;
    }
}

void SettingsStore::MoveAside(const std::string& reason) {
    // What the store holds is about to change without any Write, so the revision moves as well.
    ++revision;
    std::error_code ec;
    fs::path aside;
    std::string base = file.string() + ".corrupt-" + UtcStamp();
    // Looks for a free name, so an earlier copy made within the same second is not overwritten:
    // the base name, then "-1", "-2" and so on.
    for (int attempt = 0;; ++attempt) {
        aside = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (!fs::exists(aside, ec)) break;
    }
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error(std::string(logTag) + file.string() + " is not a readable database (" + reason +
                   ") and cannot be moved aside: " + ec.message());
        return;
    }
    // The log and journal beside the file belong to it; they go along so that the copy stays complete
    // and nothing stale is replayed into the fresh store.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = file.string() + suffix;
        if (fs::exists(side, ec)) fs::rename(side, aside.string() + suffix, ec);
    }
    Log::Error(std::string(logTag) + file.string() + " is not a readable database (" + reason + "); moved aside to " +
               aside.filename().string() + ", starting with defaults");
}

// The newest word on a key wins: the open group, then the unsaved changes, then the database. A
// pending delete is a hit holding nullopt and hides the row: with "5" in the database and a delete
// in the group, the key reads as absent and the caller gets its default.
std::optional<std::string> SettingsStore::Find(std::string_view key) {
    for (const Changes* changes : {&grouped, &unsaved}) {
        for (auto it = changes->rbegin(); it != changes->rend(); ++it) {
            if (it->first == key) return it->second;
        }
    }
    if (!db) return std::nullopt;
    StatementUse use{readStatement};
    Bind(readStatement, 1, key);
    int rc = sqlite3_step(readStatement);
    if (rc == SQLITE_ROW) return ColumnText(readStatement, 0);
    if (rc != SQLITE_DONE) Log::Error(std::string(logTag) + "read failed: " + sqlite3_errmsg(db));
    return std::nullopt;
}

std::string SettingsStore::Read(std::string_view key) { return Find(key).value_or(std::string()); }

std::string SettingsStore::Read(std::string_view key, std::string_view defaultValue) {
    if (auto value = Find(key)) return std::move(*value);
    return std::string(defaultValue);
}

bool SettingsStore::Contains(std::string_view key) { return Find(key).has_value(); }

// True means committed to the database by this call. Inside a group the result is false although
// nothing failed, because the change is only collected; false otherwise means it was kept as
// unsaved.
bool SettingsStore::Write(std::string_view key, std::string_view value) { return Change(key, std::string(value)); }

bool SettingsStore::Delete(std::string_view key) { return Change(key, std::nullopt); }

// Runs as a transaction of its own, or as part of the one CommitTogether has begun. Deleting a key
// that does not exist succeeds.
bool SettingsStore::Commit(std::string_view key, const std::optional<std::string>& value) {
    sqlite3_stmt* statement = value ? writeStatement : deleteStatement;
    StatementUse use{statement};
    Bind(statement, 1, key);
    if (value) Bind(statement, 2, *value);
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        Log::Error(std::string(logTag) + (value ? "write" : "delete") + " failed: " + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

// All or nothing: a failure anywhere rolls back, so the caller still holds the full list and can
// keep or retry it. BEGIN IMMEDIATE takes the write lock at the start, so a lock held by another
// program shows before any change is applied.
bool SettingsStore::CommitTogether(const Changes& changes) {
    if (Run(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        Log::Error(std::string(logTag) + "write failed: " + sqlite3_errmsg(db));
        return false;
    }
    for (const auto& [key, value] : changes) {
        if (!Commit(key, value)) {
            Run(db, "ROLLBACK");
            return false;
        }
    }
    if (Run(db, "COMMIT") != SQLITE_OK) {
        Log::Error(std::string(logTag) + "write failed: " + sqlite3_errmsg(db));
        Run(db, "ROLLBACK");
        return false;
    }
    NoteCommitted();
    return true;
}

void SettingsStore::KeepUnsaved(std::string key, std::optional<std::string> value) {
    // Kept in memory, newest last; an older unsaved change of the same key is superseded.
    for (auto it = unsaved.begin(); it != unsaved.end(); ++it) {
        if (it->first == key) {
            unsaved.erase(it);
            break;
        }
    }
    // The retry wait starts with the first change kept; further ones do not push it back.
    if (unsaved.empty()) lastAttempt = SteadySeconds();
    unsaved.emplace_back(std::move(key), std::move(value));
}

bool SettingsStore::Change(std::string_view key, std::optional<std::string> value) {
    ++revision;
    // In a group the last change of a key replaces the earlier one, so setting a value ten times
    // in a frame writes one row.
    if (groupDepth > 0) {
        for (auto it = grouped.begin(); it != grouped.end(); ++it) {
            if (it->first == key) {
                grouped.erase(it);
                break;
            }
        }
        grouped.emplace_back(std::string(key), std::move(value));
        return false;
    }
    if (!unsaved.empty() && SteadySeconds() - lastAttempt >= retrySeconds) SaveUnsaved();
    // Goes straight to the database only when nothing older waits: an older unsaved value of the
    // same key would hide this one in Find and overwrite it at the next save. NoticeRemoval stands
    // just before the commit because writing to a deleted file that is still open can succeed and
    // yet be lost.
    if (unsaved.empty() && db && !readOnly && !NoticeRemoval() && Commit(key, value)) {
        NoteCommitted();
        return true;
    }
    KeepUnsaved(std::string(key), std::move(value));
    NoteUnsaved();
    return false;
}

// Only the outermost end writes, and it takes the list out first so that grouped is empty whatever
// happens next. If the transaction fails, the whole group moves to the unsaved list together.
void SettingsStore::EndGroup() {
    if (--groupDepth > 0 || grouped.empty()) return;
    Changes changes;
    changes.swap(grouped);
    if (!unsaved.empty() && SteadySeconds() - lastAttempt >= retrySeconds) SaveUnsaved();
    if (unsaved.empty() && db && !readOnly && !NoticeRemoval() && CommitTogether(changes)) return;
    for (auto& [key, value] : changes) KeepUnsaved(std::move(key), std::move(value));
    NoteUnsaved();
}

SettingsStore::Group::Group() : store(&Current()) { ++store->groupDepth; }

SettingsStore::Group::~Group() {
    // A store replaced meanwhile (tests) has dropped the group with itself.
    if (current.get() == store) Close(store);
}

void SettingsStore::Close(SettingsStore* store) {
    if (store->groupDepth > 1 || store->grouped.empty()) {
        --store->groupDepth;  // nothing to write yet: no call to the side thread
    } else {
        // The write would wait for a sync aside anyway: its end is taken first, so those it covers hear of it now.
        store->FinishSyncAside(true);
        Apply([store] { store->EndGroup(); });
    }
    // Waiting callbacks run only once no group is open and no commit awaits a sync. Without a sync
    // span that is as soon as the outermost group closes.
    if (current.get() == store && store->groupDepth == 0 && store->unsynced == 0 && !store->syncingAside)
        store->RunAfterChanges();
}

namespace {
// The store the frame's group is open on (null: none is open).
SettingsStore* frameStore = nullptr;
}  // namespace

// Opens a group that spans the frame, so the frame's changes become one transaction. The store is
// remembered because it may be replaced before EndFrame, which then must not close a group on the
// new one.
void SettingsStore::BeginFrame() {
    frameStore = current.get();
    if (frameStore) ++frameStore->groupDepth;
}

void SettingsStore::EndFrame() {
    SettingsStore* store = frameStore;
    frameStore = nullptr;
    if (store && current.get() == store) Close(store);
    if (!current) return;
    // Only asks whether the sync has finished and does not wait, so the frame is not held up.
    current->FinishSyncAside(false);
    if (current->unsynced == 0 || current->syncingAside) return;
    // Measured from the oldest unsynced commit: with a span of 0.5 s and commits at 10.0 and 10.2,
    // the first frame ending at 10.5 or later syncs both.
    if (SteadySeconds() - current->unsyncedSince < syncSpan) return;
    current->SyncAside();
}

namespace {
// The log the side thread syncs after the call that handed it over (null: none), and whether it is done.
std::atomic<sqlite3_file*> logToSync{nullptr};
// Written with release by the side thread and read with acquire in FinishSyncAside, so whoever
// sees true also sees what the sync did before it.
std::atomic<bool> logSyncedAside{false};

void SyncHandedOverLog() {
    // Taking the pointer out by exchange makes each handed-over log be synced once; with none
    // handed over this does nothing.
    sqlite3_file* log = logToSync.exchange(nullptr);
    if (!log) return;
    if (log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) != SQLITE_OK)
        Log::Error(std::string(logTag) + "sync of the write-ahead log failed");
    logSyncedAside.store(true, std::memory_order_release);
}

// The store's write-ahead log opened a second time, through the store's own file layer, for syncs that touch
// nothing of the connection (null when it cannot be opened).
sqlite3_file* OpenLogAgain(sqlite3* db) {
    sqlite3_vfs* vfs = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs) return nullptr;
    const char* log = sqlite3_filename_wal(sqlite3_db_filename(db, "main"));
    if (!log || !*log) return nullptr;
    // Each file layer needs its own size of file object, given by szOsFile; it is zeroed so that
    // pMethods stays null unless xOpen sets it.
    auto* file = static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile));
    if (!file) return nullptr;
    std::memset(file, 0, static_cast<size_t>(vfs->szOsFile));
    int opened = 0;
    if (vfs->xOpen(vfs, log, file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_WAL, &opened) != SQLITE_OK) {
        // By SQLite's rule a file whose pMethods is set must be closed even when opening it
        // failed.
        if (file->pMethods) file->pMethods->xClose(file);
        sqlite3_free(file);
        return nullptr;
    }
    return file;
}
}  // namespace

// PrepareSyncAside decides, while this call waits for its answer, whether the sync can run
// alongside. If so, the number of callbacks registered so far is kept, since the sync covers those
// for certain; if not, the log was synced on the spot and they all run now.
void SettingsStore::SyncAside() {
    bool aside = false;
    SideThread::RunThen([](void* handed) { *static_cast<bool*>(handed) = current->PrepareSyncAside(); }, &aside,
                        SyncHandedOverLog);
    if (aside) {
        syncingAside = true;
        toldBySyncAside = afterChanges.size();
    } else {
        RunAfterChanges();
    }
}

bool SettingsStore::PrepareSyncAside() {
    if (logSynced && !logFile) logFile = OpenLogAgain(db);  // logSynced: the file is open (closing clears it)
    if (!logSynced || !logFile) {
        SyncLog();  // through SQLite, at once: the first time, the log's entry in its folder is synced with it
        return false;
    }
    // Commits made from here on count towards the next sync. The done flag is cleared before the
    // log is handed over, so the end of an earlier sync is not taken for the end of this one.
    unsynced = 0;
    logSyncedAside.store(false);
    logToSync.store(logFile);
    return true;
}

void SettingsStore::FinishSyncAside(bool wait) {
    if (!syncingAside) return;
    if (!logSyncedAside.load(std::memory_order_acquire)) {
        if (!wait) return;
        SideThread::Run([] {});  // handed over after the sync: returns once it is done
    }
    syncingAside = false;
    // Those waiting since before it started are told; later ones too when nothing has been committed since.
    if (groupDepth == 0 && unsynced == 0) {
        RunAfterChanges();
    } else {
        RunAfterChanges(toldBySyncAside);
    }
}

void SettingsStore::SetSyncSpan(double seconds) {
    const double span = std::max(0.0, seconds);
    // Only a switch between zero and a positive span changes SQLite's mode; going from 0.5 to 1.0
    // just stores the number. Negative values count as zero.
    if ((span > 0.0) == (syncSpan > 0.0)) {
        syncSpan = span;
        return;
    }
    syncSpan = span;
    if (current) current->FinishSyncAside(true);
    if (current) Apply([] { current->ApplySyncMode(); });
    if (current) current->RunAfterChanges();
}

// Blocks until the commits made so far are synced. Changes still in an open group or in the
// unsaved list are not committed and so not covered.
void SettingsStore::Sync() {
    if (current) current->FinishSyncAside(true);
    if (!current || current->unsynced == 0) return;
    Apply([] { current->SyncLog(); });
    current->RunAfterChanges();
}

void SettingsStore::ApplySyncMode() {
    // Synced before the mode changes: with the span at zero NoteCommitted stops counting, and
    // earlier commits would otherwise wait for the next commit's sync.
    SyncLog();
    if (db && !readOnly) Run(db, syncSpan > 0.0 ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
}

void SettingsStore::SyncLog() {
    if (unsynced == 0) return;
    unsynced = 0;
    if (!db) return;
    logSynced = true;
    // The write-ahead log holds every change committed since the last sync: one sync of it makes them all as
    // durable as a commit with synchronous=FULL makes one.
    sqlite3_file* log = nullptr;
    // In WAL mode this file control gives the connection's own write-ahead log, so it can be
    // synced without a commit or a checkpoint.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log || !log->pMethods) {
        Log::Error(std::string(logTag) + "cannot reach the write-ahead log to sync it");
        return;
    }
    if (log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) != SQLITE_OK)
        Log::Error(std::string(logTag) + "sync of the write-ahead log failed: " + sqlite3_errmsg(db));
}

bool SettingsStore::SyncsEachCommit() {
    bool full = false;
    Apply([&] {
        sqlite3_stmt* statement = nullptr;
        if (db && sqlite3_prepare_v2(db, "PRAGMA synchronous", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite reports 1 for NORMAL and 2 for FULL. The mode is asked of the connection
            // itself and not derived from syncSpan; without a database the answer is false.
            full = sqlite3_column_int(statement, 0) >= 2;
        }
        sqlite3_finalize(statement);
    });
    return full;
}

void SettingsStore::NoteCommitted() {
    if (syncSpan <= 0.0) return;  // synced by the commit itself
    // Only the first commit since the last sync sets the time, so a steady stream of commits
    // cannot put the sync off.
    if (unsynced++ == 0) unsyncedSince = SteadySeconds();
}

// Runs then at once when there is nothing to wait for; otherwise callbacks run later in the order
// they were given.
void SettingsStore::AfterChanges(std::function<void()> then) {
    if (!then) return;
    if (!current || (current->groupDepth == 0 && current->unsynced == 0 && !current->syncingAside)) {
        then();
        return;
    }
    current->afterChanges.push_back(std::move(then));
}

void SettingsStore::RunAfterChanges() {
    if (afterChanges.empty()) return;
    std::vector<std::function<void()>> due;
    // The list is emptied before anything runs, so a callback may call AfterChanges again without
    // disturbing this loop.
    due.swap(afterChanges);
    for (auto& then : due) then();
}

void SettingsStore::RunAfterChanges(size_t count) {
    // The list can be shorter than the number noted when the sync began. With five waiting and a
    // count of two, the first two run and the last three stay in order.
    count = std::min(count, afterChanges.size());
    if (count == 0) return;
    std::vector<std::function<void()>> due;
    due.swap(afterChanges);
    afterChanges.assign(std::make_move_iterator(due.begin() + static_cast<std::ptrdiff_t>(count)),
                        std::make_move_iterator(due.end()));
    due.resize(count);
    for (auto& then : due) then();
}

// Does nothing while a group is open, the frame's included, so it takes effect only when called
// between EndFrame and BeginFrame.
void SettingsStore::SaveUnsavedIfDue(double retryAfterSeconds) {
    if (!current || current->unsaved.empty() || current->groupDepth > 0) return;
    if (SteadySeconds() - current->lastAttempt < retryAfterSeconds) return;
    Apply([] { current->SaveUnsaved(); });
}

bool SettingsStore::NoticeRemoval() {
    std::error_code ec;
    // If the check itself fails, the file counts as still there. Setting readOnly sends later
    // changes to the unsaved list, and since Change tests it first, the loss is logged once.
    if (fs::exists(file, ec) || ec) return false;
    removed = readOnly = true;
    Log::Error(std::string(logTag) + file.string() +
               " is gone (its folder was removed while the game ran); showing what it held, changes are kept "
               "until it can be written");
    return true;
}

// True means the path can be opened again, either because a file is there or because one was just
// written from the open connection. readOnly stays set, which makes SaveUnsaved reopen the store
// under its name.
bool SettingsStore::RestoreRemoved() {
    std::error_code ec;
    if (!fs::is_directory(file.parent_path(), ec)) return false;  // not back yet: nothing to log again
    removed = false;
    if (!fs::exists(file, ec)) {
        // The open file still holds the whole store: copied whole under its name, then opened there as usual.
        sqlite3_stmt* statement = nullptr;
        bool copied = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &statement, nullptr) == SQLITE_OK &&
                      sqlite3_bind_text(statement, 1, file.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                      sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        if (!copied) {
            Log::Error(std::string(logTag) + "cannot write " + file.string() + " again: " + sqlite3_errmsg(db));
            // A partial copy must go, or the next attempt would find a file there and take it for
            // the store.
            fs::remove(file, ec);
            removed = true;
            return false;
        }
        Log::Info(std::string(logTag) + file.string() + " written again from what the game held");
    }
    return true;
}

// Works in stages: bring back a removed file, reopen a store that is missing or read-only, then
// commit all kept changes in one transaction. The list is cleared only after that commit, so a
// failure at any stage loses nothing. The attempt time is set first, which spaces out failing
// attempts too.
bool SettingsStore::SaveUnsaved() {
    lastAttempt = SteadySeconds();
    if (unsaved.empty()) return true;
    if (removed && !RestoreRemoved()) return false;
    if (!db || readOnly) {
        Close();
        std::string error;
        if (TryOpen(error) != OpenResult::Ok || readOnly) {
            // Still not writable: keep reading what the file holds.
            Close();
            if (TryOpenForReading(error) == OpenResult::Ok) readOnly = true;
            return false;
        }
    }
    if (!CommitTogether(unsaved)) return false;
    Log::Info(std::string(logTag) + "saved " + std::to_string(unsaved.size()) + " changes kept since the disk refused them");
    unsaved.clear();
    playerTold = handlerTold = false;
    return true;
}

std::vector<std::string> SettingsStore::Keys() {
    std::vector<std::string> keys;
    if (db) {
        StatementUse use{keysStatement};
        int rc;
        while ((rc = sqlite3_step(keysStatement)) == SQLITE_ROW) keys.push_back(ColumnText(keysStatement, 0));
        if (rc != SQLITE_DONE) Log::Error(std::string(logTag) + "listing keys failed: " + sqlite3_errmsg(db));
    }
    if (unsaved.empty() && grouped.empty()) return keys;
    std::set<std::string> merged(keys.begin(), keys.end());
    // Unsaved before grouped, since the group is newer. With a and b in the database, an unsaved
    // delete of a and a grouped write of c, the result is b and c.
    for (const Changes* changes : {&unsaved, &grouped}) {
        for (const auto& [key, value] : *changes) {
            if (value) {
                merged.insert(key);
            } else {
                merged.erase(key);
            }
        }
    }
    return {merged.begin(), merged.end()};
}

SettingsStore& SettingsStore::Current() {
    if (!current) {
        current = std::make_unique<SettingsStore>(DataFolders::Persistent() / fileName);
        // The constructor could not reach the handler, so a notice from opening is delivered here.
        current->TellPlayer();
    }
    return *current;
}

void SettingsStore::OpenCurrent(const fs::path& path) {
    frameStore = nullptr;  // its group goes with it
    // The old store is destroyed first, so it has saved and closed its file before the new one
    // opens, which may be the same file. Assigning directly would open the new one while the old
    // still held it.
    current.reset();
    current = std::make_unique<SettingsStore>(path);
    current->TellPlayer();
}

// The destructor saves what is pending. A later call to Current opens the default store again.
void SettingsStore::CloseCurrent() {
    frameStore = nullptr;
    current.reset();
}

}  // namespace engine
