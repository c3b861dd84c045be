#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/Graphics.h"
#include "engine/InputScript.h"
#include "engine/InputScriptPlayer.h"
#include "engine/Log.h"
#include "engine/RenderSystem.h"
#include "support/AllocationCounter.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/AutoplayBot.h"
#include "scene/GameFixture.h"
#include "state/Global.h"

namespace {

class RideAllocation : public GameFixture {
protected:
    // The game as it runs on a phone: every frame drawn (offscreen; a small screen keeps the test quick).
    void BuildDrawn() { GameFixture::BuildDrawn(270, 480, false); }

    // What happened in the frames played, read from the game's state frame by frame.
    struct Events {
        int jumps = 0, launches = 0, tricks = 0, landings = 0, levelsPassed = 0, crashes = 0, claims = 0;
        long allocations = 0;  // the game's own, summed over the ride frames
        long sdlAllocations = 0;
        int rideFrames = 0, rideFramesAllocating = 0;
        int otherFrames = 0, otherFramesAllocating = 0;  // off the ride, and the frames a run starts or ends
        int frames = 0;
        int skatersWorn = 0, rideFramesInANewSkater = 0;  // skaters put on, and ride frames of a run in one
        int peaks = 0;
        std::string firstStacks;  // of the first ride frames that allocate
    };

    ControllerPlayerSP& Rider() { return *game->player; }
    static bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
    // A run under way: the rider switched on, the run neither ended nor crashed, not paused.
    bool UnderWay() {
        return Rider().gameObject().activeInHierarchy() && !Rider().isFinished && !Rider().hasFallen &&
               !Shown(game->pauseScreen);
    }
    bool Rising() { return Rider().waypointSystemBypass && !Rider().isPeakReached; }

    // One frame, its allocations counted when `count`; the events it shows are added to `events`.
    void Frame(bool count, Events& events) {
        const bool wasAirborne = Rider().waypointSystemBypass, wasTrick = Rider().isAnimPlaying;
        const bool wasFallen = Rider().hasFallen, claimShown = Shown(Rider().buttonClaim);
        const int64_t level = Global::level(), coins = Global::coin();
        const int skater = Global::skater();
        const bool underWay = UnderWay(), wasPeak = Rider().isPeakReached;
        if (count) AllocationCounter::Start();
        Frames(1);
        if (count) {
            const long n = AllocationCounter::Stop();
            events.sdlAllocations += AllocationCounter::SdlCount();
            if (underWay && UnderWay()) {
                ++events.rideFrames;
                events.rideFramesInANewSkater += events.skatersWorn > 0;
                events.peaks += !wasPeak && Rider().isPeakReached;
                if (n > 0 && events.rideFramesAllocating < 10) {
                    events.firstStacks += "frame " + std::to_string(events.frames) + ":\n" +
                                          AllocationCounter::FirstStacks();
                }
                events.allocations += n;
                events.rideFramesAllocating += n > 0;
            } else {
                ++events.otherFrames;
                events.otherFramesAllocating += n > 0;
            }
        }
        ++events.frames;
        events.skatersWorn += Global::skater() != skater;
        events.launches += !wasAirborne && Rider().waypointSystemBypass;
        events.landings += wasAirborne && !Rider().waypointSystemBypass && !Rider().hasFallen;
        events.tricks += !wasTrick && Rider().isAnimPlaying;
        events.crashes += !wasFallen && Rider().hasFallen;
        events.levelsPassed += Global::level() > level;
        // The end popup's claim closes it; a revive closes it too, but pays coins.
        events.claims += claimShown && !Shown(Rider().buttonClaim) && Global::coin() >= coins;
    }

    // A whole round of play: the bot rides a level through (jumps, launches, flips, landings, the level passed,
    // the end popup claimed, the prize wheel, the next level); then, in the next run, a finger held still through
    // a flight spins until the landing crashes the run, and the bot takes the end popup again (revive or claim).
    Events Round(bool count) {
        Events events;
        AutoplayBot bot(*game, *ui);
        const int jumps = bot.Jumps();
        engine::Input::Main().AddSource(&bot);
        for (int i = 0; i < 90 * 60 && bot.EndedRuns() < 1; ++i) Frame(count, events);
        // Into the next run's first flight, with no finger of the bot's down.
        for (int i = 0; i < 30 * 60 && !(Rising() && engine::Input::Main().TouchCount() == 0); ++i) {
            Frame(count, events);
        }
        engine::Input::Main().RemoveSource(&bot);
        engine::InputScript::Error error;
        // The middle of the 270 x 480 screen.
        std::optional<engine::InputScript> script = engine::InputScript::Parse("hold 135 240 4\n", error);
        engine::InputScriptPlayer hold(std::move(*script), "hold.txt", *ui, nullptr);
        engine::Input::Main().AddSource(&hold);
        for (int i = 0; i < 6 * 60 && !Shown(Rider().endPopupFail); ++i) Frame(count, events);
        for (int i = 0; i < 5 * 60 && !hold.Finished(); ++i) Frame(count, events);
        engine::Input::Main().RemoveSource(&hold);
        engine::Input::Main().AddSource(&bot);
        for (int i = 0; i < 90 * 60 && bot.EndedRuns() < 2; ++i) Frame(count, events);
        // Well into the run after it.
        for (int i = 0; i < 4 * 60; ++i) Frame(count, events);
        engine::Input::Main().RemoveSource(&bot);
        events.jumps = bot.Jumps() - jumps;
        return events;
    }

};

// Ten seconds of play (runs, tricks, the end popup, the prize wheel): only frames where something happens may
// allocate (a trick starts, a text changes); nothing allocates frame after frame.
TEST_F(RideAllocation, NothingAllocatesFrameAfterFrame) {
    Build();
    AutoplayBot bot(*game, *ui);
    engine::Input::Main().AddSource(&bot);
    Frames(120);  // assets loaded, first run under way
    std::vector<long> counts;
    counts.reserve(600);
    for (int i = 0; i < 600; ++i) {
        AllocationCounter::Start();
        Frames(1);
        counts.push_back(AllocationCounter::Stop());
    }
    engine::Input::Main().RemoveSource(&bot);
    int longestStreak = 0, streak = 0, allocating = 0;
    for (long n : counts) {
        streak = n > 0 ? streak + 1 : 0;
        allocating += n > 0;
        longestStreak = std::max(longestStreak, streak);
    }
    EXPECT_LE(longestStreak, 4);
    EXPECT_LT(allocating, static_cast<int>(counts.size()) / 4);
}

// From the first run on, the frame of a peak allocates nothing: the rider's collider is switched on again there,
// which looks up the rider's body among its components, the first lookup of that type on the object since its
// first tween was added (a run's start, the frames before, draw and tween it: the object's other types).
TEST_F(RideAllocation, APeakAllocatesNothingFromTheFirstRunOn) {
    BuildDrawn();
    AutoplayBot bot(*game, *ui);
    engine::Input::Main().AddSource(&bot);
    int peaks = 0, peaksAllocating = 0;
    std::string stacks;
    for (int i = 0; i < 90 * 60 && bot.EndedRuns() < 2; ++i) {
        const bool wasPeak = Rider().isPeakReached, underWay = UnderWay();
        AllocationCounter::Start();
        Frames(1);
        const long n = AllocationCounter::Stop();
        if (!underWay || !UnderWay() || wasPeak || !Rider().isPeakReached) continue;
        ++peaks;
        if (n > 0 && peaksAllocating++ == 0) stacks = AllocationCounter::FirstStacks();
    }
    engine::Input::Main().RemoveSource(&bot);
    EXPECT_GT(peaks, 1);
    EXPECT_EQ(peaksAllocating, 0) << "of " << peaks << " peaks; the first:\n" << stacks;
}

// Once every screen of the ride has been seen (the first round loads its pictures and sounds, as the first use of
// anything does), a second round of the same play is drawn frame by frame and its allocations counted: on malloc
// (operator new, the C libraries and our own code alike), on the game's thread; what SDL's renderer allocates
// inside its own blits is SDL's and left out (AllocationCounter tells them apart by the call stack). The round has
// jumps, launches, flips, landings, a level passed, a crash, claims, the prize wheel, skaters bought and worn.
// A ride frame (a run under way before and after it: the rider on, the run neither ended nor crashed, not paused)
// allocates nothing at all. Not ride frames: the frame a run starts (a loading frame: the skater's poses go to the
// renderer then), the frame it ends (the end popup, the run's analytics event, the advert check), and what is off
// the ride (end popups, the prize wheel, the market, adverts, the pause screen); those are only bounded, to keep
// what was removed from coming back. The message names the first call stacks.
TEST_F(RideAllocation, ARoundOfPlayDrawnFrameByFrameAllocatesNothingWhileRiding) {
    BuildDrawn();
    const Events warmUp = Round(false);
    ASSERT_GT(warmUp.crashes, 0) << "the warm-up round crashes too";
    // The test's own log record would allocate: while counting, the log only counts its lines.
    int lines = 0;
    engine::Log::Sink previous = engine::Log::SetSink([&lines](engine::LogLevel, const std::string&) { ++lines; });
    const Events events = Round(true);
    engine::Log::SetSink(std::move(previous));

    std::printf("ride round: %d frames (%d ride frames), %d jumps, %d launches, %d peaks, %d tricks, %d landings, %d "
                "levels passed, %d crashes, %d claims, %d skaters worn (%d ride frames after), %ld of SDL's "
                "allocations; %d of %d other frames allocate\n",
                events.frames, events.rideFrames, events.jumps, events.launches, events.peaks, events.tricks,
                events.landings, events.levelsPassed, events.crashes, events.claims, events.skatersWorn,
                events.rideFramesInANewSkater, events.sdlAllocations, events.otherFramesAllocating, events.otherFrames);
    EXPECT_GT(events.jumps, 0);
    EXPECT_GT(events.launches, 0);
    EXPECT_GT(events.tricks, 0);
    EXPECT_GT(events.landings, 0);
    EXPECT_GT(events.levelsPassed, 0);
    EXPECT_GT(events.crashes, 0);
    EXPECT_GT(events.claims, 0);
    EXPECT_GT(events.peaks, 0);
    EXPECT_GT(events.skatersWorn, 0) << "the bot buys skaters and wears them";
    EXPECT_GT(events.rideFramesInANewSkater, 0) << "and rides in them (their poses are on the renderer by then)";
    EXPECT_GT(lines, 0) << "the round logs (jumps, the run's end)";
    EXPECT_GT(events.sdlAllocations, 0) << "drawn: SDL's renderer allocates, and is told apart";
    EXPECT_GT(events.rideFrames, events.frames / 2) << "most of the round is riding";
    EXPECT_EQ(events.rideFramesAllocating, 0)
        << events.allocations << " allocations on " << events.rideFramesAllocating << " of " << events.rideFrames
        << " ride frames; the first:\n"
        << events.firstStacks;
    constexpr int otherFramesAllocatingBound = 60;
    EXPECT_LE(events.otherFramesAllocating, otherFramesAllocatingBound) << "of " << events.otherFrames;
}

}  // namespace
