#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "StateFixture.h"
#include "engine/MainThreadQueue.h"
#include "state/CacheWriter.h"
#include "state/UtilScript.h"

namespace {

class CacheWriterTest : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        engine::MainThreadQueue::Main().Clear();
    }
    void TearDown() override {
        engine::MainThreadQueue::Main().Clear();
        StateFixture::TearDown();
    }
    // Runs the main thread's queue (with a little wall time for the writer's thread) until done or a wall limit.
    static bool RunUntil(const std::function<bool()>& done, double wallSeconds = 10.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        double frameTime = 0.0;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            frameTime += 1.0 / 60.0;
            engine::MainThreadQueue::Main().RunPending(frameTime);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::string Cached(const std::string& name) const {
        std::ifstream in(UtilScript::CacheFolder() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
};

// Each write reports on the main thread whether its file is in the cache, in the order asked, also when it is
// asked after the writer has finished everything before it.
TEST_F(CacheWriterTest, EachWriteReportsItsOutcomeInOrderAlsoAfterTheWriterWentIdle) {
    CacheWriter writer;
    std::vector<std::string> reports;
    auto report = [&](std::string name) { return [&reports, name](bool written) {
        reports.push_back(name + (written ? " written" : " refused"));
    }; };
    struct Case {
        const char* name;
        const char* body;
        bool written;
    };
    const Case cases[] = {{"a.png", "first", true}, {"../outside.png", "escape", false}, {"", "nameless", false},
                          {"b.mp4", "second", true}};
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        writer.Write(c.name, Bytes(c.body), report(c.name));
        expected.push_back(std::string(c.name) + (c.written ? " written" : " refused"));
    }
    EXPECT_TRUE(reports.empty()) << "never inside Write";
    ASSERT_TRUE(RunUntil([&] { return reports.size() == expected.size(); }));
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(Cached("a.png"), "first");
    EXPECT_EQ(Cached("b.mp4"), "second");
    EXPECT_FALSE(std::filesystem::exists(folder / "outside.png"));

    // Idle now: a later write is still done, and a write nobody waits for does not disturb the next report.
    writer.Write("c.png", Bytes("unheard"), nullptr);
    writer.Write("d.png", Bytes("third"), report("d.png"));
    ASSERT_TRUE(RunUntil([&] { return reports.size() == expected.size() + 1; }));
    EXPECT_EQ(reports.back(), "d.png written");
    EXPECT_EQ(Cached("c.png"), "unheard");
    EXPECT_EQ(Cached("d.png"), "third");
}

// A writer destroyed with writes queued finishes them, and none of their reports runs afterwards.
TEST_F(CacheWriterTest, ADestroyedWriterFinishesItsWritesAndReportsNone) {
    bool reported = false;
    {
        CacheWriter writer;
        for (int i = 0; i < 5; ++i) {
            writer.Write("file" + std::to_string(i) + ".png", Bytes("body " + std::to_string(i)),
                         [&reported](bool) { reported = true; });
        }
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Cached("file" + std::to_string(i) + ".png"), "body " + std::to_string(i));
    engine::MainThreadQueue::Main().RunPending(1.0);
    EXPECT_FALSE(reported);
}

}  // namespace
