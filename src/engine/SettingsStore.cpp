#include "engine/SettingsStore.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

#include "engine/DataFolders.h"
#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
constexpr const char* logTag = "#SettingsStore: ";
constexpr int busyTimeoutMs = 2000;

std::unique_ptr<SettingsStore> current;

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
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Resets and unbinds a cached statement when the scope ends, whatever path leaves it.
struct StatementUse {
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
    std::string error;
    OpenResult result = TryOpen(error);
    if (result == OpenResult::Unreadable) {
        Close();
        MoveAside(error);
        result = TryOpen(error);
    }
    if (result != OpenResult::Ok) {
        Close();
        Log::Error(std::string(logTag) + "cannot open " + file.string() + " (" + error +
                   "); settings are not kept this session");
    }
}

SettingsStore::~SettingsStore() { Close(); }

SettingsStore::OpenResult SettingsStore::TryOpen(std::string& error) {
    auto fail = [&](int rc) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return IsUnreadableCode(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    };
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
    std::string tables;
    if ((rc = Run(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &tables)) !=
        SQLITE_OK)
        return fail(rc);
    if (tables != "0") {
        if ((rc = PrepareStatements()) != SQLITE_OK) {
            // A prefs table of another shape: not ours to use.
            error = sqlite3_errmsg(db);
            return (rc & 0xff) == SQLITE_ERROR || IsUnreadableCode(rc) ? OpenResult::Unreadable : OpenResult::Failed;
        }
        FinalizeStatements();
    }

    // The write-ahead log with a sync on every commit: an acknowledged write survives a kill or power loss,
    // and an interrupted one never touches the pages of earlier writes.
    if ((rc = Run(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
    if ((rc = Run(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
    if ((rc = Run(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)")) != SQLITE_OK)
        return fail(rc);
    if ((rc = PrepareStatements()) != SQLITE_OK) return fail(rc);
    return OpenResult::Ok;
}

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

void SettingsStore::Close() {
    FinalizeStatements();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

void SettingsStore::MoveAside(const std::string& reason) {
    std::error_code ec;
    fs::path aside;
    std::string base = file.string() + ".corrupt-" + UtcStamp();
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

std::optional<std::string> SettingsStore::Find(std::string_view key) {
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

bool SettingsStore::Write(std::string_view key, std::string_view value) {
    if (!db) {
        Log::Error(std::string(logTag) + "write refused: the store is not open");
        return false;
    }
    StatementUse use{writeStatement};
    Bind(writeStatement, 1, key);
    Bind(writeStatement, 2, value);
    int rc = sqlite3_step(writeStatement);
    if (rc != SQLITE_DONE) {
        Log::Error(std::string(logTag) + "write failed: " + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

bool SettingsStore::Delete(std::string_view key) {
    if (!db) {
        Log::Error(std::string(logTag) + "delete refused: the store is not open");
        return false;
    }
    StatementUse use{deleteStatement};
    Bind(deleteStatement, 1, key);
    int rc = sqlite3_step(deleteStatement);
    if (rc != SQLITE_DONE) {
        Log::Error(std::string(logTag) + "delete failed: " + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

std::vector<std::string> SettingsStore::Keys() {
    std::vector<std::string> keys;
    if (!db) return keys;
    StatementUse use{keysStatement};
    int rc;
    while ((rc = sqlite3_step(keysStatement)) == SQLITE_ROW) keys.push_back(ColumnText(keysStatement, 0));
    if (rc != SQLITE_DONE) Log::Error(std::string(logTag) + "listing keys failed: " + sqlite3_errmsg(db));
    return keys;
}

SettingsStore& SettingsStore::Current() {
    if (!current) current = std::make_unique<SettingsStore>(DataFolders::Persistent() / fileName);
    return *current;
}

void SettingsStore::OpenCurrent(const fs::path& path) {
    current.reset();
    current = std::make_unique<SettingsStore>(path);
}

void SettingsStore::CloseCurrent() { current.reset(); }

}  // namespace engine
