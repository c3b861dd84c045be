#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "StateFixture.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/SettingsStore.h"
#include "state/Global.h"
#include "support/WholeFile.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::set<fs::path> CorruptCopies(const fs::path& folder) {
    std::set<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0 &&
            !entry.path().filename().string().ends_with("-shm") && !entry.path().filename().string().ends_with("-wal"))
            copies.insert(entry.path());
    return copies;
}

void Exec(sqlite3* db, const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
}  // namespace

class SettingsStoreTest : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        SettingsStore::CloseCurrent();  // these tests open the file themselves
        file = folder / SettingsStore::fileName;
        RemoveStoreFiles();
    }
    void RemoveStoreFiles() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix);
    }
    fs::path file;
};

TEST_F(SettingsStoreTest, KeepsKeysAndValuesByteForByte) {
    const std::map<std::string, std::string> entries = {
        {"plain", "value"},
        {"empty", ""},
        {"quote'; DROP TABLE prefs; --", "it's \"quoted\""},
        {"T\xC3\xBCrk\xC3\xA7" "e", "multi\nline\ttext"},
        {"UGVwcGVyTWludENvYXN0ksGG0HlV9VE=", "UGVwcGVyTWludENvYXN08h/b3+9jMz2CGsDJ0/84ww=="},
    };
    {
        SettingsStore store(file);
        ASSERT_TRUE(store.IsOpen());
        EXPECT_EQ(store.Read("plain"), "");
        EXPECT_EQ(store.Read("plain", "fallback"), "fallback");
        EXPECT_FALSE(store.Find("plain"));
        for (const auto& [key, value] : entries) EXPECT_TRUE(store.Write(key, value));
        EXPECT_TRUE(store.Write("plain", "replaced"));
        EXPECT_TRUE(store.Write("gone", "soon"));
        EXPECT_TRUE(store.Delete("gone"));
        EXPECT_TRUE(store.Delete("never there"));
    }
    SettingsStore store(file);  // a new session reads what the last one wrote
    std::map<std::string, std::string> expected = entries;
    expected["plain"] = "replaced";
    std::vector<std::string> keys;
    for (const auto& [key, value] : expected) {
        keys.push_back(key);
        EXPECT_EQ(store.Find(key), value) << key;
    }
    EXPECT_EQ(store.Keys(), keys);
    EXPECT_EQ(store.Read("empty", "fallback"), "");  // a stored "" is a value
    EXPECT_FALSE(store.Contains("gone"));
    EXPECT_TRUE(CorruptCopies(folder).empty());
}

// A child process writes as fast as it can and reports each acknowledged write over a pipe; it is killed
// in the middle of the burst. Every acknowledged write must be there and the database must open cleanly.
TEST_F(SettingsStoreTest, AcknowledgedWritesSurviveAKillDuringABurst) {
    constexpr int rounds = 4;
    constexpr int burst = 1000000;  // never reached: the child is killed long before
    std::map<std::string, std::string> acknowledged;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SettingsStore store(file);
            for (int i = 0; i < burst; ++i) {
                std::string n = std::to_string(i);
                if (!store.Write("r" + std::to_string(round) + "-" + n, "value " + n) ||
                    !store.Write("last" + std::to_string(round), n))
                    _exit(3);
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
            }
            _exit(0);
        }
        close(fds[1]);
        int killAfter = 25 + 40 * round;
        int lastAck = -1;
        int ack;
        while (read(fds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) {
            lastAck = ack;
            if (ack == killAfter) kill(child, SIGKILL);
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with status " << status;
        ASSERT_GE(lastAck, killAfter);
        for (int i = 0; i <= lastAck; ++i)
            acknowledged["r" + std::to_string(round) + "-" + std::to_string(i)] = "value " + std::to_string(i);

        SettingsStore store(file);
        ASSERT_TRUE(store.IsOpen());
        // The counter is at the last acknowledged write, or one past it when the kill came after the commit
        // but before the report.
        auto last = engine::NumberText::ParseInt32(store.Read("last" + std::to_string(round)));
        ASSERT_TRUE(last);
        EXPECT_GE(*last, lastAck);
        EXPECT_LE(*last, lastAck + 1);
    }
    SettingsStore store(file);
    ASSERT_TRUE(store.IsOpen());
    size_t missing = 0;
    for (const auto& [key, value] : acknowledged)
        if (store.Read(key) != value) ++missing;
    EXPECT_EQ(missing, 0u) << "of " << acknowledged.size() << " acknowledged writes";
    EXPECT_TRUE(CorruptCopies(folder).empty());
}

TEST_F(SettingsStoreTest, UnreadableFilesAreMovedAsideAndTheGameStartsWithDefaults) {
    std::string garbage;
    while (garbage.size() < 8192) garbage += "this is not a database but a saved text file. ";

    auto foreignSchema = [&] {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        Exec(db, "CREATE TABLE prefs(name TEXT PRIMARY KEY, amount INTEGER)");
        Exec(db, "INSERT INTO prefs VALUES('coin', 12)");
        sqlite3_close(db);
    };
    auto schema = [&](const char* sql) {
        return [this, sql] {
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            Exec(db, sql);
            sqlite3_close(db);
        };
    };
    auto damagedPages = [&] {
        {
            SettingsStore store(file);
            for (int i = 0; i < 400; ++i) store.Write("key " + std::to_string(i), std::string(200, 'v'));
        }
        std::string bytes = ReadWholeFile(file);
        ASSERT_GT(bytes.size(), 4u * 4096);
        for (size_t at = 2 * 4096; at < 4 * 4096; ++at) bytes[at] = static_cast<char>(0xA5);
        WriteFile(file, bytes);
    };
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"garbage", [&] { WriteFile(file, garbage); }},
        {"foreign schema", foreignSchema},
        {"prefs is a view", schema("CREATE TABLE t(key TEXT, value TEXT); CREATE VIEW prefs AS SELECT * FROM t")},
        {"another table beside ours",
         schema("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL); CREATE TABLE other(x)")},
        {"a trigger on ours", schema("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                     "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END")},
        {"prefs with a third column", schema("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL, x)")},
        {"damaged pages", damagedPages},
        {"garbage again, within the same second", [&] { WriteFile(file, garbage); }},
    };
    const std::regex asideName(R"(prefs\.db\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveStoreFiles();
        c.make();
        std::string original = ReadWholeFile(file);
        std::set<fs::path> before = CorruptCopies(folder);
        logLines.clear();

        SettingsStore::OpenCurrent(file);
        SettingsStore& store = SettingsStore::Current();
        ASSERT_TRUE(store.IsOpen());
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_EQ(Global::coin(), 500);

        std::set<fs::path> after = CorruptCopies(folder);
        ASSERT_EQ(after.size(), before.size() + 1);
        fs::path aside;
        for (const fs::path& p : after)
            if (!before.count(p)) aside = p;
        EXPECT_TRUE(std::regex_match(aside.filename().string(), asideName)) << aside;
        EXPECT_TRUE(ReadWholeFile(aside) == original);  // kept as it was, never deleted
        ASSERT_FALSE(logLines.empty());
        EXPECT_EQ(logLines.front().level, engine::LogLevel::Error);
        EXPECT_NE(logLines.front().text.find("moved aside to " + aside.filename().string()), std::string::npos)
            << logLines.front().text;

        Global::SetCoin(42);
        SettingsStore::CloseCurrent();
        SettingsStore::OpenCurrent(file);
        EXPECT_EQ(Global::coin(), 42);
        SettingsStore::CloseCurrent();
    }
}

TEST_F(SettingsStoreTest, AFileThatCannotBeOpenedIsLeftAlone) {
    fs::create_directories(file);  // a folder where the file should be
    SettingsStore store(file);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.Read("k"), "");
    EXPECT_EQ(store.Read("k", "d"), "d");
    // A change is not durable, but kept: the game goes on with it, and it is saved once the file can be.
    EXPECT_FALSE(store.Write("k", "v"));
    EXPECT_EQ(store.Read("k"), "v");
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"k"});
    EXPECT_EQ(store.UnsavedChanges(), 1u);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(CorruptCopies(folder).empty());
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.front().level, engine::LogLevel::Error);
}

TEST_F(SettingsStoreTest, ADatabaseLockedByAnotherProcessIsNotMovedAside) {
    {
        SettingsStore store(file);
        store.Write("coin", "12");
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    Exec(other, "PRAGMA journal_mode=DELETE");
    Exec(other, "BEGIN EXCLUSIVE");
    {
        SettingsStore store(file);  // waits for the lock, then gives up
        EXPECT_FALSE(store.IsOpen());
    }
    Exec(other, "COMMIT");
    sqlite3_close(other);
    EXPECT_TRUE(CorruptCopies(folder).empty());
    SettingsStore store(file);
    EXPECT_EQ(store.Read("coin"), "12");
}

// A disk that refuses changes (here: the store's folder does not exist yet) loses nothing: the changes are
// kept in order, every read sees them, the player is told once, and they are written when the disk takes them.
TEST_F(SettingsStoreTest, ChangesTheDiskRefusesAreKeptAndSavedLater) {
    const fs::path later = folder / "not-yet" / SettingsStore::fileName;
    int told = 0;
    SettingsStore::SetUnsavedHandler([&] { ++told; });
    SettingsStore::OpenCurrent(later);
    SettingsStore& store = SettingsStore::Current();
    EXPECT_EQ(told, 1) << "a store that cannot be opened is told at once";
    EXPECT_FALSE(store.Write("coin", "10"));
    EXPECT_FALSE(store.Write("level", "3"));
    EXPECT_FALSE(store.Write("coin", "20"));
    EXPECT_FALSE(store.Write("gone", "x"));
    EXPECT_FALSE(store.Delete("gone"));
    EXPECT_EQ(told, 1) << "once, not for every change";
    EXPECT_EQ(store.Read("coin"), "20");
    EXPECT_FALSE(store.Contains("gone"));
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"coin", "level"}));
    EXPECT_FALSE(store.SaveUnsaved()) << "still no folder";
    EXPECT_EQ(store.UnsavedChanges(), 3u);

    fs::create_directories(later.parent_path());
    EXPECT_TRUE(store.SaveUnsaved());
    EXPECT_EQ(store.UnsavedChanges(), 0u);
    EXPECT_TRUE(store.Write("skater", "4")) << "straight to disk again";
    SettingsStore::CloseCurrent();
    SettingsStore::SetUnsavedHandler({});
    SettingsStore reopened(later);
    EXPECT_EQ(reopened.Read("coin"), "20");
    EXPECT_EQ(reopened.Read("level"), "3");
    EXPECT_EQ(reopened.Read("skater"), "4");
    EXPECT_FALSE(reopened.Contains("gone"));
}

// The data folder removed while the game runs: the next change finds the file gone, logs it, tells the player
// once and keeps the change; what was stored still reads. With the folder back the whole store, kept changes
// included, is written there again.
TEST_F(SettingsStoreTest, AStoreWhoseFolderIsRemovedKeepsPlayingAndIsWrittenAgainWhenItIsBack) {
    const fs::path data = folder / "data";
    fs::create_directories(data);
    const fs::path inData = data / SettingsStore::fileName;
    std::vector<std::string> errors;
    engine::Log::SetSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    int told = 0;
    SettingsStore::SetUnsavedHandler([&] { ++told; });
    SettingsStore::OpenCurrent(inData);
    SettingsStore& store = SettingsStore::Current();
    ASSERT_TRUE(store.Write("level", "7"));
    ASSERT_TRUE(store.Write("coin", "100"));
    fs::remove_all(data);

    EXPECT_FALSE(store.Write("coin", "150")) << "kept, not on a disk";
    EXPECT_FALSE(store.Write("skater", "2"));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(store.Read("level"), "7") << "what was stored still reads";
    EXPECT_EQ(store.Read("coin"), "150");
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) { return line.find("is gone (its folder was removed") != std::string::npos; }),
              1);
    EXPECT_FALSE(store.SaveUnsaved()) << "no folder yet";
    EXPECT_FALSE(fs::exists(data)) << "the removed folder is not made again by the game";

    fs::create_directories(data);
    EXPECT_TRUE(store.SaveUnsaved());
    EXPECT_TRUE(store.Write("tutorial", "1")) << "straight to disk again";
    SettingsStore::CloseCurrent();
    SettingsStore::SetUnsavedHandler({});
    engine::Log::SetSink({});
    SettingsStore reopened(inData);
    EXPECT_EQ(reopened.Read("level"), "7");
    EXPECT_EQ(reopened.Read("coin"), "150");
    EXPECT_EQ(reopened.Read("skater"), "2");
    EXPECT_EQ(reopened.Read("tutorial"), "1");
}

// A change handed to the side thread (Apply: how the game changes its profile) that the disk refuses tells the
// player once, on the caller's thread, once the change has returned; a group's end and the frame loop's retry go
// through the side thread by themselves, and what they write is there when they return.
TEST_F(SettingsStoreTest, ChangesAppliedOnTheSideThreadTellThePlayerOnTheCallersThread) {
    SettingsStore::OpenCurrent(file);
    std::vector<std::thread::id> told;
    SettingsStore::SetUnsavedHandler([&] { told.push_back(std::this_thread::get_id()); });
    std::thread::id wroteOn;
    SettingsStore::Apply([&] {
        wroteOn = std::this_thread::get_id();
        SettingsStore::Current().Write("coin", "1");
    });
    EXPECT_NE(wroteOn, std::this_thread::get_id()) << "the change ran on the side thread";
    EXPECT_TRUE(told.empty()) << "saved: nobody told";
    EXPECT_EQ(SettingsStore(file).Read("coin"), "1");

    // Another connection takes the table away: every change is refused until it is back.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    Exec(other, "DROP TABLE prefs");
    SettingsStore::Apply([&] { SettingsStore::Current().Write("coin", "2"); });
    {
        SettingsStore::Group purchase;
        SettingsStore::Apply([&] { SettingsStore::Current().Write("level", "3"); });
    }
    ASSERT_EQ(told.size(), 1u) << "once for the spell of refused changes";
    EXPECT_EQ(told[0], std::this_thread::get_id());
    EXPECT_EQ(SettingsStore::Current().UnsavedChanges(), 2u);
    Exec(other, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    sqlite3_close(other);
    SettingsStore::SaveUnsavedIfDue(0.0);
    EXPECT_EQ(SettingsStore::Current().UnsavedChanges(), 0u);
    EXPECT_EQ(SettingsStore(file).Read("level"), "3");
    EXPECT_EQ(SettingsStore(file).Read("coin"), "2");
    SettingsStore::SetUnsavedHandler({});
    SettingsStore::CloseCurrent();
}

// The changes of a group reach the disk together when the outermost group ends; until then reads see them and
// the file holds none of them.
TEST_F(SettingsStoreTest, AGroupIsWrittenWholeWhenItEnds) {
    SettingsStore::OpenCurrent(file);
    SettingsStore& store = SettingsStore::Current();
    auto onDisk = [&](const char* key) { return SettingsStore(file).Find(key); };
    {
        SettingsStore::Group purchase;
        EXPECT_FALSE(store.Write("coin", "0")) << "not on disk yet";
        {
            SettingsStore::Group inner;
            store.Write("skates", "[1]");
        }
        EXPECT_EQ(onDisk("skates"), std::nullopt) << "an inner group writes nothing";
        store.Write("coin", "5");
        EXPECT_EQ(store.Read("coin"), "5");
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"coin", "skates"}));
        EXPECT_EQ(onDisk("coin"), std::nullopt);
    }
    EXPECT_EQ(onDisk("coin"), "5");
    EXPECT_EQ(onDisk("skates"), "[1]");
    EXPECT_EQ(store.UnsavedChanges(), 0u);
    EXPECT_TRUE(store.Write("level", "2")) << "single changes go straight to disk again";
    SettingsStore::CloseCurrent();
}

// A group the disk refuses is kept whole, the player is told once, and the retry the frame loop makes every
// few seconds (while no group is open) writes it whole when the disk takes it, without waiting for another
// change. Meanwhile the changes
// and groups that follow are kept behind it without trying the disk again (a locked file would keep each of them
// waiting for the lock). The disk refuses in two ways: a folder that is not there yet, and a file another
// program is writing (it holds the write lock past the store's wait for it).
TEST_F(SettingsStoreTest, ARefusedGroupIsKeptWholeAndTheFrameLoopSavesItLater) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "a file another program writes" : "a folder not there yet");
        const fs::path at = locked ? file : folder / "not-yet" / SettingsStore::fileName;
        int told = 0;
        SettingsStore::SetUnsavedHandler([&] { ++told; });
        SettingsStore::OpenCurrent(at);
        SettingsStore& store = SettingsStore::Current();
        sqlite3* other = nullptr;
        if (locked) {
            ASSERT_EQ(sqlite3_open(at.c_str(), &other), SQLITE_OK);
            Exec(other, "BEGIN IMMEDIATE");
        }
        logLines.clear();
        {
            SettingsStore::Group purchase;
            store.Write("coin", "0");
            store.Write("skates", "[1]");
        }
        EXPECT_EQ(told, 1);
        EXPECT_EQ(store.UnsavedChanges(), 2u);
        EXPECT_EQ(store.Read("coin"), "0");
        EXPECT_EQ(store.Read("skates"), "[1]");
        EXPECT_FALSE(store.Write("level", "2"));
        {
            SettingsStore::Group claim;
            store.Write("spin", "1");
            store.Write("tTrp", "10");
        }
        EXPECT_EQ(store.UnsavedChanges(), 5u);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(LogTexts(), std::vector<std::string>(locked ? 1 : 0, "#SettingsStore: write failed: database is locked"))
            << "the disk is tried once";

        if (locked) {
            Exec(other, "ROLLBACK");
            sqlite3_close(other);
        } else {
            fs::create_directories(at.parent_path());
        }
        SettingsStore::SaveUnsavedIfDue();
        EXPECT_EQ(store.UnsavedChanges(), 5u) << "tried only every few seconds";
        {
            SettingsStore::Group open;
            SettingsStore::SaveUnsavedIfDue(0.0);
            EXPECT_EQ(store.UnsavedChanges(), 5u) << "not while a group is open";
        }
        SettingsStore::SaveUnsavedIfDue(0.0);
        EXPECT_EQ(store.UnsavedChanges(), 0u);
        SettingsStore::CloseCurrent();
        SettingsStore::SetUnsavedHandler({});
        SettingsStore::SaveUnsavedIfDue(0.0);  // no store: nothing to do, nothing opened
        SettingsStore reopened(at);
        for (const auto& [key, value] : std::map<std::string, std::string>{
                 {"coin", "0"}, {"skates", "[1]"}, {"level", "2"}, {"spin", "1"}, {"tTrp", "10"}}) {
            EXPECT_EQ(reopened.Read(key), value) << key;
        }
    }
}

// Closing the store (the game quitting) makes a last attempt to save what is kept.
TEST_F(SettingsStoreTest, ClosingTriesToSaveTheKeptChanges) {
    const fs::path later = folder / "not-yet" / SettingsStore::fileName;
    {
        SettingsStore store(later);
        EXPECT_FALSE(store.Write("coin", "7"));
        fs::create_directories(later.parent_path());
    }
    SettingsStore reopened(later);
    EXPECT_EQ(reopened.Read("coin"), "7");
}
