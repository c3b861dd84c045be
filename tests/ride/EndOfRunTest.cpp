// The end of a run: the stored level, the end popups' pictures and progress, the interstitial cadence, the
// claim and the revive.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/SettingsStore.h"
#include "ride/RideFixture.h"
#include "state/RefusingDisk.h"

using namespace ride_test;

namespace {

// Ends runs through the controller of a freshly built scene and checks what the player and the
// store then show. Each test switches the rider on and runs at least one frame before it calls
// Finished or lets the rider crash.
class EndOfRunTest : public RideFixture {
protected:
    // Counts the requests logged since logLines was last cleared, so the number grows from run to
    // run within one scene.
    int InterstitialRequests() const { return Count("#ManagerAds: RequestInterstitial"); }
};

TEST_F(EndOfRunTest, TheEndStoresTheLevelShowsTheMapsAndTheProgressAndTheClaimPays) {
    struct Case {
        int level;
        bool failed;
        int stored;
        int currentMap, nextMap;  // 1-based maps whose backgrounds the popups show
        float progress, claimed;
    };
    const Case cases[] = {
        {2, false, 3, 1, 2, 0.2f, 0.4f},  {5, false, 6, 1, 2, 0.8f, 1.0f},    {55, false, 1, 1, 1, 0.8f, 1.0f},
        {3, true, 3, 1, 2, 0.4f, 0.6f},   {51, true, 51, 11, 1, 0.0f, 0.2f}, {8, false, 9, 2, 3, 0.4f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.failed ? " failed" : " passed"));
        Global::SetLevel(c.level);
        Global::SetSpin(2);
        Global::SetTotalTrophy(1000);
        BuildScene();
        StartRun();
        Frames(1);
        trophyText->SetText("120");
        controller->bestPeakY = 42;
        controller->Finished(c.failed);

        EXPECT_EQ(Global::level(), c.stored);
        EXPECT_EQ(endPopupFail->activeSelf(), c.failed);
        EXPECT_EQ(endPopupPass->activeSelf(), !c.failed);
        EXPECT_TRUE(buttonClaim->activeSelf());
        EXPECT_FALSE(buttonContinue->activeSelf());
        EXPECT_TRUE(controller->isFinished);
        for (engine::Text* label : endBestAltitude) EXPECT_EQ(label->GetText(), "42 M");
        ASSERT_TRUE(endSSImage[0]->sprite == poses[poseEnd0] || endSSImage[0]->sprite == poses[poseEnd1]);
        EXPECT_EQ(endSSImage[1]->sprite, endSSImage[0]->sprite);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(endCurrentMapImage[i]->sprite, maps[c.currentMap - 1]);
            EXPECT_EQ(endNextMapImage[i]->sprite, maps[c.nextMap - 1]);
            EXPECT_FLOAT_EQ(endProgressImage[i]->FillAmount(), c.progress);
        }
        EXPECT_EQ(Count(c.failed ? "#ControllerPlayerSP: Single Player End. Player has been falled"
                                 : "#ControllerPlayerSP: Single Player End. Player has passed the episode"),
                  1);
        ASSERT_EQ(appEvents->events.size(), c.failed ? 0u : 1u);
        if (!c.failed) {
            EXPECT_EQ(appEvents->events[0].name, "fb_mobile_level_achieved");
            EXPECT_EQ(appEvents->events[0].value, 1.0);
            EXPECT_EQ(appEvents->events[0].parameterCount, 0u);
        }

        controller->Claim();
        EXPECT_FALSE(buttonClaim->activeSelf());
        EXPECT_TRUE(buttonContinue->activeSelf());
        EXPECT_TRUE(spinWheelPopup->activeSelf());
        EXPECT_EQ(Global::spin(), 3);
        EXPECT_EQ(Global::totalTrophy(), 1120);
        Frames(31);
        for (engine::Image* bar : endProgressImage) EXPECT_NEAR(bar->FillAmount(), c.claimed, 1e-5f);

        DestroyScene();
        appEvents->events.clear();
        logLines.clear();
    }

    // A hub holding fewer map pictures than there are maps: a map past its list shows no picture.
    Global::SetLevel(8);
    BuildScene();
    hub->bgSprites.resize(2);
    StartRun();
    Frames(1);
    controller->Finished(false);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(endCurrentMapImage[i]->sprite, maps[1]);
        EXPECT_EQ(endNextMapImage[i]->sprite, nullptr) << "the third map has no picture";
    }
    // A run whose hub has gone shows no map at all.
    controller->maintainer = nullptr;
    controller->Finished(true);
    for (engine::Image* image : endCurrentMapImage) EXPECT_EQ(image->sprite, nullptr);
    DestroyScene();

    // An end popup without its progress bars, or missing the first, still pays the claim; the bars there keep
    // the progress shown at the end.
    for (const bool firstMissing : {false, true}) {
        SCOPED_TRACE(firstMissing ? "first bar missing" : "no bars");
        Global::SetLevel(2);
        Global::SetSpin(2);
        BuildScene();
        if (firstMissing) {
            controller->endProgressImage[0] = nullptr;
        } else {
            controller->endProgressImage.clear();
        }
        StartRun();
        Frames(1);
        controller->Finished(false);
        controller->Claim();
        EXPECT_EQ(Global::spin(), 3);
        EXPECT_TRUE(buttonContinue->activeSelf());
        Frames(31);
        if (firstMissing) {
            EXPECT_FLOAT_EQ(endProgressImage[1]->FillAmount(), 0.2f);
        }
        DestroyScene();
    }
}

// A disk that takes the spin but refuses the trophies (or the other way round) must not keep the one without
// the other: the claim's payment is one change, refused whole, kept whole in memory (the player sees both) and
// written whole once the disk takes it.
TEST_F(EndOfRunTest, AClaimTheDiskRefusesHalfOfIsKeptWhole) {
    // Each round refuses one key of the pair, so the result cannot depend on which of the two the
    // claim writes first.
    for (const char* refused : {"tTrp", "spin"}) {
        SCOPED_TRACE(refused);
        Global::SetSpin(2);
        Global::SetTotalTrophy(1000);
        BuildScene();
        StartRun();
        Frames(1);
        trophyText->SetText("120");
        controller->Finished(true);
        // The disk starts to refuse only after the run has ended, so just the claim's writes are
        // hit.
        RefusingDisk disk(folder / engine::SettingsStore::fileName);
        disk.Refuse(refused);

        controller->Claim();
        EXPECT_EQ(Global::spin(), 3);
        EXPECT_EQ(Global::totalTrophy(), 1120);
        // Two, not one: the key the disk would have taken waits along with the refused one.
        EXPECT_EQ(engine::SettingsStore::Current().UnsavedChanges(), 2u);
        EXPECT_EQ(disk.Stored("spin"), "2") << "no spin on disk without the trophies";
        EXPECT_EQ(disk.Stored("tTrp"), "1000");

        disk.TakeAll();
        engine::SettingsStore::SaveUnsavedIfDue(0.0);
        EXPECT_EQ(engine::SettingsStore::Current().UnsavedChanges(), 0u);
        EXPECT_EQ(disk.Stored("spin"), "3");
        EXPECT_EQ(disk.Stored("tTrp"), "1120");
        DestroyScene();
    }
}

// The expected total after run n is n / adPerSPGame in whole numbers: with 2, runs 1 to 4 give 0,
// 1, 1, 2.
TEST_F(EndOfRunTest, EveryAdPerSPGameEndedRunsAskForAnInterstitial) {
    struct Case {
        int adPerSPGame;
        std::vector<int> requestsAfterEachRun;
    };
    std::set<std::string> pictures;  // the end pictures drawn, over all the runs
    for (const Case& c : {Case{2, {0, 1, 1, 2}}, Case{1, {1, 2, 3, 4}}}) {
        SCOPED_TRACE(c.adPerSPGame);
        Global::adPerSPGame = c.adPerSPGame;
        BuildScene();
        for (size_t run = 0; run < c.requestsAfterEachRun.size(); ++run) {
            StartRun();
            Frames(1);
            controller->Finished(run % 2 == 1);  // passed and failed runs count alike
            EXPECT_EQ(InterstitialRequests(), c.requestsAfterEachRun[run]) << "run " << run + 1;
            ASSERT_TRUE(endSSImage[0]->sprite);
            pictures.insert(endSSImage[0]->sprite->name);
            // Switched off so that the next StartRun is a real switch-on. The scene stays, and the
            // log keeps adding up over its four runs.
            rider->SetActive(false);
        }
        DestroyScene();
        logLines.clear();
    }
    EXPECT_EQ(pictures, (std::set<std::string>{"pose" + std::to_string(poseEnd0), "pose" + std::to_string(poseEnd1)}))
        << "each end picture comes up";
}

// A picture that cannot be drawn or a level event that cannot be sent leaves the rest of the end as it is.
TEST_F(EndOfRunTest, AnEndPictureOrLevelEventThatFailsLeavesTheRestOfTheEnd) {
    class FailingAppEvents : public RecordingAppEvents {
    public:
        // Throws where the recorder would store the event, so the call fails while Finished is
        // still at work.
        void LogAppEvent(const std::string&, std::optional<double>, const platform::AnalyticsParameters&) override {
            throw std::runtime_error("offline");
        }
    };
    struct Case {
        std::vector<int> endImages;
        bool eventFails;
        bool pictured;
    };
    // The rows are: no picture to choose from, an index of 20 where the sprites end at 14, and a
    // valid picture with an event that throws. The first two must leave the images without a
    // sprite.
    const Case cases[] = {{{}, false, false}, {{poseCount + 5}, false, false}, {{poseEnd1}, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.endImages.size()) + (c.eventFails ? " failing event" : ""));
        if (c.eventFails) platform::Services::Install(std::shared_ptr<platform::AppEvents>(std::make_shared<FailingAppEvents>()));
        Global::SetLevel(2);
        BuildScene();
        hub->endImages = c.endImages;
        StartRun();
        Frames(1);
        controller->Finished(false);

        for (engine::Image* image : endSSImage) EXPECT_EQ(image->sprite, c.pictured ? poses[poseEnd1] : nullptr);
        EXPECT_TRUE(endPopupPass->activeSelf());
        EXPECT_EQ(Global::level(), 3);
        EXPECT_EQ(endCurrentMapImage[0]->sprite, maps[0]);
        EXPECT_EQ(endNextMapImage[0]->sprite, maps[1]);
        EXPECT_FLOAT_EQ(endProgressImage[0]->FillAmount(), 0.2f);
        int eventErrors = 0;
        for (const LogLine& l : logLines) {
            eventErrors += l.level == engine::LogLevel::Error &&
                           l.text.find("Level event not sent: offline") != std::string::npos;
        }
        EXPECT_EQ(eventErrors, c.eventFails ? 1 : 0);
        DestroyScene();
        platform::Services::Install(std::shared_ptr<platform::AppEvents>(appEvents));
        logLines.clear();
    }
}

TEST_F(EndOfRunTest, ATrickPlayingAtTheFinishCompletesAndPaysAfterThePopup) {
    BuildScene();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Launched(); }, 200));
    controller->AnimPlay("spin");
    Frames(5);
    controller->bestPeakY = 20;
    controller->TimeNormal();  // a resume just before the end: its pending permission for tricks goes with the end
    controller->Finished(false);
    EXPECT_TRUE(endPopupPass->activeSelf());
    // Waits for the routines to run out, not for a fixed time: by then the trick has paid, and a
    // permission for tricks left over from TimeNormal would have shown itself.
    ASSERT_TRUE(RunUntil([&] { return controller->RoutineCount() == 0; }, 40));
    EXPECT_NE(trophyText->GetText(), "0");
    EXPECT_FLOAT_EQ(controller->speed, 16.1f);
    EXPECT_FALSE(controller->swipeEnabled) << "tricks allowed on the end popup";
}

TEST_F(EndOfRunTest, AReviveCosts150CoinsAndFallsFromTheLastPeakAtItsSpeed) {
    Global::SetLevel(5);  // a finish above this run's peaks
    BuildScene();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Crossing(); }, 60));
    jumpSlider1->SetFillAmount(1.0f);
    ASSERT_TRUE(jumpButton->Click());
    ASSERT_TRUE(RunUntil([&] { return controller->isPeakReached; }, 300));
    const float peakSpeed = controller->speed;
    EXPECT_FLOAT_EQ(peakSpeed, 17.9f);
    ASSERT_TRUE(RunUntil([&] { return rider->transform().Position().y < landingY + 3.0f; }, 300));
    controller->AnimPlay("flip");
    ASSERT_TRUE(RunUntil([&] { return endPopupFail->activeSelf(); }, 200));
    EXPECT_EQ(controller->speed, 16.0f) << "the crash resets the speed";

    Global::SetCoin(149);
    controller->ReviveCoin();
    EXPECT_TRUE(noLeftPopup->activeSelf());
    EXPECT_EQ(Global::coin(), 149);
    EXPECT_TRUE(controller->isFinished);
    EXPECT_TRUE(endPopupFail->activeSelf());

    noLeftPopup->SetActive(false);
    // A peak reached mid-trick and a crossing that starts on a wall (as the scene's do, a quarter turn).
    controller->lastPeakRot = {0.0f, controller->lastPeakRot.y, 137.0f};
    for (Waypoint* point : {controller->wayPointsNormal.front(), controller->wayPointsReverse.back()}) point->rotZ = 90.0f;
    Global::SetCoin(150);
    controller->ReviveCoin();
    EXPECT_FALSE(noLeftPopup->activeSelf());
    EXPECT_EQ(Global::coin(), 0);
    EXPECT_FALSE(controller->isFinished);
    EXPECT_FALSE(endPopupFail->activeSelf());
    EXPECT_FALSE(endPopupPass->activeSelf());
    EXPECT_FALSE(hub->loadingPopup->activeSelf()) << "the revive ends any loading overlay";
    EXPECT_EQ(rider->transform().Position(), controller->lastPeakPos);
    EXPECT_FLOAT_EQ(controller->speed, peakSpeed);
    EXPECT_TRUE(controller->isPeakReached);
    EXPECT_FALSE(controller->hasFallen);
    EXPECT_TRUE(controller->swipeEnabled);
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(body->simulated());
    EXPECT_TRUE(controller->flyTime.IsRunning());
    EXPECT_EQ(riderSprite->sprite, poses[poseDown]);
    const std::vector<Waypoint*> crossing = controller->leftToRight
        ? std::vector<Waypoint*>(controller->wayPointsReverse.rbegin(), controller->wayPointsReverse.rend())
        : controller->wayPointsNormal;
    EXPECT_EQ(controller->wayPoints, crossing);
    EXPECT_EQ(controller->currentWaypoint, crossing.front());
    // Upright in the direction of the next crossing: neither the tilt the rider had at the peak nor the wall's
    // quarter turn of the crossing's first point.
    EXPECT_EQ(rider->transform().localEulerAngles, (engine::Vector3{0, controller->Facing(), 0}));

    // From rest at the peak down to the ramp, upright all the way, and on with the next crossing.
    Frames(1);
    EXPECT_LT(body->velocity().y, 0.0f);
    ASSERT_TRUE(RunUntil([&] {
        if (controller->waypointSystemBypass) {
            EXPECT_EQ(rider->transform().localEulerAngles.z, 0.0f) << "tilted while falling";
        }
        return Crossing();
    }, 200));
    EXPECT_FALSE(controller->hasFallen);
    EXPECT_FALSE(endPopupFail->activeSelf());

    // Claimed, revived and ended again while the claim still animates the progress: the new end shows the
    // played map's progress (0.8 at level 5), and the old animation does not carry it on.
    controller->Finished(true);
    controller->Claim();
    Frames(5);
    Global::SetCoin(150);
    controller->ReviveCoin();
    Frames(1);
    controller->Finished(true);
    Frames(30);
    for (engine::Image* bar : endProgressImage) EXPECT_FLOAT_EQ(bar->FillAmount(), 0.8f);
}

}  // namespace
