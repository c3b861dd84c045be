#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "StateFixture.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneSystem.h"
#include "engine/SettingsStore.h"
#include "engine/SideThread.h"

using engine::SettingsStore;

// What one frame's events store reaches the disk in one transaction at the end of the frame's update, before it is
// drawn; whoever is told of a stored value (a leaderboard) hears of it only once it is on disk.
namespace {

class SettingsStoreFrame : public StateFixture {
protected:
    // Keys on disk now, as another process sees the file (a second connection).
    std::vector<std::string> OnDisk() {
        std::vector<std::string> keys;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((folder / SettingsStore::fileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY key", -1, &statement, nullptr);
            while (statement && sqlite3_step(statement) == SQLITE_ROW)
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return keys;
    }
};

// A component whose update runs a step of the test, and a system that looks at the disk while the frame is drawn.
struct Step : engine::Component {
    std::function<void()> update;
    void OnUpdate() override {
        if (update) update();
    }
};
struct DrawTime : engine::SceneSystem {
    std::function<void()> render;
    void OnRender(engine::Scene&) override {
        if (render) render();
    }
};

TEST_F(SettingsStoreFrame, AFramesChangesAreOnDiskTogetherBeforeItIsDrawn) {
    engine::Scene scene;
    DrawTime drawTime;
    scene.AddSystem(&drawTime);
    Step& step = scene.CreateObject("Events").AddComponent<Step>();
    std::vector<std::string> midFrame, atDraw, toldWith;
    step.update = [&] {
        SettingsStore::Current().Write("coin", "150");
        SettingsStore::Current().Write("level", "7");
        midFrame = OnDisk();
        SettingsStore::AfterChanges([&] { toldWith = OnDisk(); });
        EXPECT_TRUE(toldWith.empty()) << "told before the frame's changes were written";
        EXPECT_EQ(SettingsStore::Current().Read("level"), "7") << "reads see the frame's changes at once";
    };
    drawTime.render = [&] { atDraw = OnDisk(); };
    scene.Tick(1.0 / 60.0);
    EXPECT_TRUE(midFrame.empty());
    EXPECT_EQ(atDraw, (std::vector<std::string>{"coin", "level"}));
    EXPECT_EQ(toldWith, atDraw);
    // Outside a frame, a change is written at once, and telling follows it straight away.
    SettingsStore::Current().Write("skater", "3");
    std::vector<std::string> told;
    SettingsStore::AfterChanges([&] { told = OnDisk(); });
    EXPECT_EQ(told, (std::vector<std::string>{"coin", "level", "skater"}));
}

// Frames nobody sees: commits go to disk at once (a killed game keeps them), their sync and the telling wait for
// the span, and a sync, due or forced, tells everyone waiting.
TEST_F(SettingsStoreFrame, UnseenFramesCommitAtOnceAndSyncTogether) {
    engine::Scene scene;
    Step& step = scene.CreateObject("Events").AddComponent<Step>();
    EXPECT_TRUE(SettingsStore::Current().SyncsEachCommit());
    SettingsStore::SetSyncSpan(3600.0);
    EXPECT_FALSE(SettingsStore::Current().SyncsEachCommit());
    int told = 0;
    step.update = [&] {
        SettingsStore::Current().Write("tTrp", std::to_string(told + 10));
        SettingsStore::AfterChanges([&] { ++told; });
    };
    scene.Tick(1.0 / 60.0);
    scene.Tick(1.0 / 60.0);
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"tTrp"}));
    EXPECT_EQ(told, 0) << "told before the sync";
    SettingsStore::Sync();
    EXPECT_EQ(told, 2);
    step.update = {};
    SettingsStore::Current().Write("coin", "5");
    SettingsStore::AfterChanges([&] { ++told; });
    EXPECT_EQ(told, 2);
    SettingsStore::SetSyncSpan(0.0);  // back to a sync per commit: what waited is synced and told
    EXPECT_EQ(told, 3);
    EXPECT_TRUE(SettingsStore::Current().SyncsEachCommit());
    SettingsStore::Current().Write("coin", "6");
    SettingsStore::AfterChanges([&] { ++told; });
    EXPECT_EQ(told, 4);
    // A span under a second (the headless one) defers the same way.
    SettingsStore::SetSyncSpan(0.05);
    EXPECT_FALSE(SettingsStore::Current().SyncsEachCommit());
    SettingsStore::Current().Write("coin", "7");
    SettingsStore::AfterChanges([&] { ++told; });
    EXPECT_EQ(told, 4);
    SettingsStore::Sync();
    EXPECT_EQ(told, 5);
    SettingsStore::SetSyncSpan(0.0);
}
// The frame's due sync goes aside once the log has been synced once: the frame is handed back at once, and those
// waiting hear of it at a frame's end after it is done (a frame that writes waits for it first); Sync waits for it.
TEST_F(SettingsStoreFrame, AFramesDueSyncRunsAsideAndTellsOnceDone) {
    engine::Scene scene;
    Step& step = scene.CreateObject("Events").AddComponent<Step>();
    SettingsStore::SetSyncSpan(1e-9);  // due at every frame's end
    int told = 0, value = 0;
    auto write = [&] {
        SettingsStore::Current().Write("coin", std::to_string(++value));
        SettingsStore::AfterChanges([&] { ++told; });
    };
    step.update = write;
    scene.Tick(1.0 / 60.0);
    EXPECT_EQ(told, 1) << "the store's first sync is made at once";
    scene.Tick(1.0 / 60.0);
    EXPECT_EQ(told, 1) << "the second is handed aside";
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"coin"})) << "committed all the same";
    SettingsStore::AfterChanges([&] { ++told; });  // nothing changed since that sync started: it covers this too
    engine::SideThread::Run([] {});  // returns once the sync handed over before it is done
    step.update = {};
    scene.Tick(1.0 / 60.0);
    EXPECT_EQ(told, 3) << "a frame that only reads finds the sync done at its end";
    step.update = write;
    scene.Tick(1.0 / 60.0);
    EXPECT_EQ(told, 3) << "handed aside again";
    scene.Tick(1.0 / 60.0);  // its write waits for that sync: the frame's end finds it done, and makes its own aside
    EXPECT_EQ(told, 4);
    step.update = {};
    SettingsStore::Sync();
    EXPECT_EQ(told, 5);
    step.update = write;
    scene.Tick(1.0 / 60.0);
    SettingsStore::SetSyncSpan(0.0);  // waits for the one aside
    EXPECT_EQ(told, 6);
    EXPECT_EQ(SettingsStore::Current().Read("coin"), std::to_string(value));
}
}  // namespace
