#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The persistent key-value settings store: one SQLite file with the single table
// prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL). Keys and values are kept byte for byte as handed over;
// the store never interprets them (the game hands it encrypted texts only).
//
// Durability: every Write and Delete is its own transaction, committed to the write-ahead log with
// synchronous=FULL before the call returns, so a process killed right after the call keeps the change,
// and a crash during a write leaves every earlier value intact.
//
// A file that is not a readable database (garbage, damaged pages, a foreign schema) is moved aside to
// "prefs.db.corrupt-<UTC timestamp>" (never deleted), an error is logged and a fresh, empty store is
// started. A file that merely cannot be opened (permissions, locked by another process) is left alone:
// the error is logged and the store stays closed. A closed store reads as empty and refuses writes.
// No error leaves this class; failures are logged and give neutral results.
//
// Not thread-safe: use it from the main thread (or one thread per instance).
class SettingsStore {
public:
    static constexpr const char* fileName = "prefs.db";

    // Opens (creating if missing) the store file at `file`.
    explicit SettingsStore(std::filesystem::path file);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The value under `key`, or "" when absent (or the store is closed).
    std::string Read(std::string_view key);
    // The value under `key`, or `defaultValue` when absent.
    std::string Read(std::string_view key, std::string_view defaultValue);
    // The value under `key`, or nothing when absent. A stored "" is a value.
    std::optional<std::string> Find(std::string_view key);
    bool Contains(std::string_view key);

    // Inserts or replaces. True once the change is durable on disk.
    bool Write(std::string_view key, std::string_view value);
    // Removes `key` if present. True when the store is open and the statement committed.
    bool Delete(std::string_view key);
    // Every stored key, sorted bytewise.
    std::vector<std::string> Keys();

    bool IsOpen() const { return db != nullptr; }
    const std::filesystem::path& File() const { return file; }

    // The process-wide store the game uses: opened lazily on first use at
    // DataFolders::Persistent() / "prefs.db".
    static SettingsStore& Current();
    // Replaces the current store with one opened at `file` (tests, tools).
    static void OpenCurrent(const std::filesystem::path& file);
    // Closes the current store; the next Current() opens it again on the persistent folder.
    static void CloseCurrent();

private:
    enum class OpenResult { Ok, Unreadable, Failed };
    OpenResult TryOpen(std::string& error);
    int PrepareStatements();
    void FinalizeStatements();
    void Close();
    void MoveAside(const std::string& reason);

    std::filesystem::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* readStatement = nullptr;
    sqlite3_stmt* writeStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    sqlite3_stmt* keysStatement = nullptr;
};

}  // namespace engine
