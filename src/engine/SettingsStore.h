#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/SideThread.h"

struct sqlite3;
struct sqlite3_file;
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
// A file that is not a readable database (garbage, damaged pages, a foreign schema: any table, view, index or
// trigger but our one table of two columns) is moved aside to "prefs.db.corrupt-<UTC timestamp>" (never
// deleted), an error is logged and a fresh, empty store is started. A file that merely cannot be written
// (a read-only folder or file) is opened for reading, so the stored profile still shows; one that cannot be
// opened at all (locked by another process, a folder in its place) is left alone and reads as empty.
//
// Unsaved writes: while the disk refuses a change (read-only, full, locked, not open), the change is kept in
// memory, every read sees it, and it is written again, oldest first, on a later change or by
// SaveUnsavedIfDue (the frame loop calls it) at most every retrySeconds, and when the store closes.
//
// Groups: the changes made while a Group is alive are written together when it ends, in one transaction, so
// that one action of the player (a purchase: the coins and the skater) reaches the disk whole or not at all;
// refused, they are kept as unsaved changes together. The first time a change cannot be saved, the unsaved handler (set
// by the game to tell the player once) runs; it runs again only after everything was saved and a later
// change failed. What the disk already held is never touched by a failure (each change is one transaction).
//
// A file removed while it is open (its folder deleted while the game runs) would take every later change with it
// unseen: a change first looks that the file is still there. Gone, the store is read as it was (the open file
// still holds it), the removal is logged, changes are kept as on a read-only disk, and once the folder is back
// the whole store is written there again with them.
// No error leaves this class; failures are logged and give neutral results.
//
// Off the game's thread: Apply runs a change (with what goes with it, the encryption of its key and value) on the
// SideThread while the caller waits, so the change is just as durable when Apply returns and its heap work is not
// the frame's; a group's end and the retry of unsaved changes go there by themselves. The unsaved handler still
// runs on the caller's thread, when Apply returns.
//
// Not thread-safe otherwise: use it from the main thread (or one thread per instance).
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

    // Inserts or replaces. True once the change is durable on disk; false when it is kept in memory only
    // (see Unsaved writes above).
    bool Write(std::string_view key, std::string_view value);
    // Removes `key` if present. True once the removal is durable on disk (else it is kept as a change).
    bool Delete(std::string_view key);
    // Every stored key, sorted bytewise.
    std::vector<std::string> Keys();

    bool IsOpen() const { return db != nullptr; }
    // Open for reading only: the file or its folder cannot be written.
    bool IsReadOnly() const { return db != nullptr && readOnly; }
    // Changes kept in memory that the disk has not taken yet.
    size_t UnsavedChanges() const { return unsaved.size(); }
    // Tries to write the unsaved changes now (reopening the file for writing if needed). True when none is left.
    bool SaveUnsaved();
    const std::filesystem::path& File() const { return file; }
    // Counts the changes of this store's content (writes, deletions, a damaged file moved aside), and tells this
    // store from any other opened in the process: a reader may keep values it read while both stay the same.
    uint64_t Revision() const { return revision; }
    uint64_t Identity() const { return identity; }

    // Minimum real time between two attempts to save unsaved changes.
    static constexpr double retrySeconds = 5.0;
    // Saves the current store's unsaved changes when there are some, no group is open and the last attempt
    // was at least retryAfterSeconds of real time ago. Does nothing while no store is open. Cheap: the frame
    // loop calls it every frame.
    static void SaveUnsavedIfDue(double retryAfterSeconds = retrySeconds);

    // Runs `change` (calls that change the current store) on the SideThread while the caller waits, then runs the
    // unsaved handler on the caller's thread when one of the changes could not be saved.
    template <class Change>
    static void Apply(Change&& change) {
        SideThread::Run(change);
        TellPlayerIfDue();
    }

    // Keeps the current store's changes from now until its end and writes them in one transaction then
    // (see Groups above). Groups nest: the outermost one writes. Main thread, on the stack.
    class Group {
    public:
        Group();
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        SettingsStore* store;
    };
    // The frame loop's group (Scene::Tick): what one frame's events change (a run's end: level, coins, trophies and
    // statistics) is written in one transaction when the frame's update ends, one sync of the disk instead of one
    // per change, before the frame is drawn. Nothing while no store is open (one first opened during the frame
    // writes each change at once). EndFrame matches the BeginFrame before it. Main thread.
    static void BeginFrame();
    static void EndFrame();
    // Frames that nobody sees as they are made (headless, as fast as the machine goes): each frame's changes are
    // still committed at its end (a killed process keeps them, a refusal is known at once), but the disk is synced
    // once `seconds` of real time have passed since the first commit not synced yet, one sync for all of them, so
    // a game played at a thousand times real time syncs a few times a second, not once per event. 0 (the default,
    // a window): every commit syncs before the frame is shown. Leaderboards and the like hear of a change only
    // once it is synced (AfterChanges).
    static void SetSyncSpan(double seconds);
    // The frame's own sync (EndFrame, once the span has passed) does not hold the frame up: the side thread syncs
    // the write-ahead log after handing the frame back (through a file handle of its own, beside the connection), so
    // frames that only read go on meanwhile and a frame that writes waits there for the sync first. AfterChanges
    // hears of it at the first frame's end after the sync. The store's first sync, Sync and a change of span sync at
    // once.
    // Syncs the commits not synced yet now (the frame loop's end).
    static void Sync();
    // Whether the open file syncs each commit itself (synchronous=FULL), as it does outside a sync span.
    bool SyncsEachCommit();
    // Runs `then` once the changes made so far are on disk (or kept as unsaved, when it refuses them): at once
    // outside a group, else on the main thread right after the outermost group has written. For telling others
    // about a stored value (a leaderboard): nobody hears of a change a kill could still take back.
    static void AfterChanges(std::function<void()> then);

    // Runs on the main thread for the current store, once per spell of unsaved changes: inside the change
    // that could not be saved, or inside the call that sets it (or opens the store) when the store already
    // cannot be written. Empty: nobody is told.
    static void SetUnsavedHandler(std::function<void()> handler);

    // The process-wide store the game uses: opened lazily on first use at
    // DataFolders::Persistent() / "prefs.db".
    static SettingsStore& Current();
    // Replaces the current store with one opened at `file` (tests, tools).
    static void OpenCurrent(const std::filesystem::path& file);
    // Closes the current store; the next Current() opens it again on the persistent folder.
    static void CloseCurrent();

private:
    // The unsaved handler's call put off while a change ran on the side thread: made now.
    static void TellPlayerIfDue();
    enum class OpenResult { Ok, Unreadable, Failed };
    OpenResult TryOpen(std::string& error);
    OpenResult TryOpenForReading(std::string& error);
    OpenResult CheckSchema(std::string& error);
    void Open();
    using Changes = std::vector<std::pair<std::string, std::optional<std::string>>>;
    bool Commit(std::string_view key, const std::optional<std::string>& value);
    bool CommitTogether(const Changes& changes);
    bool Change(std::string_view key, std::optional<std::string> value);
    void EndGroup();
    // Ends one level of the store's open group; the outermost writes (on the side thread) when it holds changes.
    static void Close(SettingsStore* store);
    // The calls AfterChanges put off until the outermost group ended: run now, on the main thread.
    void RunAfterChanges();
    // Only the first `count` of them (those a sync aside covers), in order; the others wait on.
    void RunAfterChanges(size_t count);
    // SetSyncSpan's side: the sync mode of the open file, a commit counted, the log synced.
    void ApplySyncMode();
    void NoteCommitted();
    void SyncLog();
    // The frame's sync on the side thread after the frame went on (see Sync above); FinishSyncAside, on the main
    // thread, takes its end (waiting for it when `wait`) and tells AfterChanges.
    void SyncAside();
    bool PrepareSyncAside();
    void FinishSyncAside(bool wait);
    void KeepUnsaved(std::string key, std::optional<std::string> value);
    void NoteUnsaved();
    void TellPlayer();
    int PrepareStatements();
    void FinalizeStatements();
    void Close();
    void MoveAside(const std::string& reason);
    // The file was removed from under the open store: logged once, and the store is read only from now on.
    bool NoticeRemoval();
    // With the folder back, writes what the open store holds to its file again; false while it cannot.
    bool RestoreRemoved();

    std::filesystem::path file;
    sqlite3* db = nullptr;
    bool readOnly = false;
    bool removed = false;  // the open file is no longer under its name
    uint64_t revision = 0;
    uint64_t identity = 0;
    // Unsaved changes in the order they were made: a value, or nothing for a removal.
    Changes unsaved;
    // The changes of the open group, in order; written when the outermost group ends.
    Changes grouped;
    int groupDepth = 0;
    int unsynced = 0;          // commits since the last sync (SetSyncSpan)
    double unsyncedSince = 0;  // steady-clock seconds of the first of them
    bool logSynced = false;    // the open file's log has been synced once through SQLite (its folder's entry too)
    sqlite3_file* logFile = nullptr;  // the write-ahead log opened again for the syncs aside
    bool syncingAside = false; // a sync aside was handed over and its end not yet taken (main thread)
    size_t toldBySyncAside = 0;  // the AfterChanges calls waiting when it was handed over
    std::vector<std::function<void()>> afterChanges;  // put off until the outermost group has written
    double lastAttempt = 0;  // steady-clock seconds of the last save attempt
    bool playerTold = false;   // this store has refused a change (or could not be written from the start)
    bool handlerTold = false;  // and the unsaved handler has run for it
    bool tellDue = false;      // the handler is to run once the side thread's change has returned
    sqlite3_stmt* readStatement = nullptr;
    sqlite3_stmt* writeStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    sqlite3_stmt* keysStatement = nullptr;
};

}  // namespace engine
