#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/SpriteRenderer.h"
#include "meta/AnimIdle.h"
#include "meta/AnimIdlePreview.h"
#include "meta/MetaFixture.h"

namespace {

using T = Global::SkaterType;

class AnimIdleTest : public MetaFixture {
protected:
    void SetUp() override {
        MetaFixture::SetUp();
        auto& menuSkater = scene->CreateObject("MenuSkater");
        renderer = &menuSkater.AddComponent<engine::SpriteRenderer>();
        idle = &menuSkater.AddComponent<AnimIdle>();
        idle->moves = {1, 2, 3, 4};
        for (T type : {T::Red, T::Purple}) {
            auto& card = scene->CreateObject("Preview");
            images.push_back(&card.AddComponent<engine::Image>());
            previews.push_back(&card.AddComponent<AnimIdlePreview>());
            previews.back()->skaterType = type;
            previews.back()->moves = {1, 2, 3, 4};
        }
    }
    std::string Idle() const { return NameOf(renderer->sprite); }

    engine::SpriteRenderer* renderer = nullptr;
    AnimIdle* idle = nullptr;
    std::vector<engine::Image*> images;
    std::vector<AnimIdlePreview*> previews;
};

TEST_F(AnimIdleTest, EachPoseStaysATenthOfASecondOfGameTimeAndTheCycleRepeats) {
    scene->Start();
    EXPECT_EQ(Idle(), "0:1");  // the first pose at once, in the frame it is enabled
    std::vector<std::string> seen;
    for (int frame = 1; frame <= 54; ++frame) {
        Frames(1);
        if (seen.empty() || seen.back() != Idle()) seen.push_back(Idle());
        // 6 frames per pose at 60 frames a second: frame 6 shows the second pose, frame 24 the first again.
        if (frame == 5) { EXPECT_EQ(Idle(), "0:1"); }
        if (frame == 6) { EXPECT_EQ(Idle(), "0:2"); }
        if (frame == 23) { EXPECT_EQ(Idle(), "0:4"); }
        if (frame == 24) { EXPECT_EQ(Idle(), "0:1"); }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0:1", "0:2", "0:3", "0:4", "0:1", "0:2", "0:3", "0:4", "0:1", "0:2"}));
}

TEST_F(AnimIdleTest, TheMenuSkaterFollowsTheWornSkaterAtItsNextPoseWhilePreviewsKeepTheirOwnColours) {
    scene->Start();
    EXPECT_EQ(NameOf(images[0]->sprite), "1:1");
    EXPECT_EQ(NameOf(images[1]->sprite), "11:1");
    Global::SetSkater(2);  // skater id 2 is DarkBlue
    EXPECT_EQ(Idle(), "0:1");  // no change before the next pose
    Frames(6);
    EXPECT_EQ(Idle(), std::to_string(static_cast<int>(T::DarkBlue)) + ":2");
    EXPECT_EQ(NameOf(images[0]->sprite), "1:2");   // the same pose index, in the preview's own variant
    EXPECT_EQ(NameOf(images[1]->sprite), "11:2");
}

TEST_F(AnimIdleTest, ReEnablingStartsAtTheFirstPoseAndDisablingKeepsTheLastOne) {
    scene->Start();
    Frames(13);  // the third pose
    ASSERT_EQ(Idle(), "0:3");
    ASSERT_EQ(NameOf(images[0]->sprite), "1:3");
    idle->SetEnabled(false);
    previews[0]->SetEnabled(false);
    Frames(30);
    EXPECT_EQ(Idle(), "0:3");
    EXPECT_EQ(NameOf(images[0]->sprite), "1:3");
    EXPECT_EQ(idle->RoutineCount(), 0u);
    idle->SetEnabled(true);
    previews[0]->SetEnabled(true);
    EXPECT_EQ(Idle(), "0:1");
    EXPECT_EQ(NameOf(images[0]->sprite), "1:1");
    Frames(5);
    EXPECT_EQ(Idle(), "0:1");  // a full pose length again, not what was left of the old wait
    Frames(1);
    EXPECT_EQ(Idle(), "0:2");
    EXPECT_EQ(idle->RoutineCount(), 1u);
}

TEST_F(AnimIdleTest, TimeScaleZeroStandsTheFlipBookStillAndTheWaitResumesWhereItStopped) {
    scene->Start();
    Frames(3);
    scene->GetTime().SetTimeScale(0.0f);
    Frames(60);
    EXPECT_EQ(Idle(), "0:1");
    EXPECT_EQ(NameOf(images[1]->sprite), "11:1");
    scene->GetTime().SetTimeScale(1.0f);
    Frames(2);
    EXPECT_EQ(Idle(), "0:1");
    Frames(1);
    EXPECT_EQ(Idle(), "0:2");  // 3 + 3 frames of game time
}

TEST_F(AnimIdleTest, AOnePoseFlipBookSetsItAgainAndAnEmptyOneDoesNotHangTheFrame) {
    idle->moves = {5};
    previews[0]->moves = {};
    scene->Start();
    EXPECT_EQ(Idle(), "0:5");
    renderer->sprite = nullptr;
    Frames(6);
    EXPECT_EQ(Idle(), "0:5");  // set again after changeMS
    // The empty preview shows nothing and the frames still pass.
    EXPECT_EQ(NameOf(images[0]->sprite), "none");
    Frames(60);
    EXPECT_EQ(NameOf(images[0]->sprite), "none");
    // A replaced array counts from the next pass.
    previews[0]->moves = {3};
    Frames(6);
    EXPECT_EQ(NameOf(images[0]->sprite), "1:3");
}

TEST_F(AnimIdleTest, WithoutItsPictureOrTheHubAFlipBookShowsNothingAndTheFramesGoOn) {
    auto& bare = scene->CreateObject("Bare");  // neither a sprite renderer nor an image
    bare.AddComponent<AnimIdle>();
    bare.AddComponent<AnimIdlePreview>();
    scene->Start();
    Frames(12);
    // The hub goes away (a scene being torn down): the remaining poses keep what they showed last.
    scene->Destroy(hub->gameObject());
    Frames(12);
    EXPECT_EQ(Idle(), "0:3");  // the pose of frame 12, the last one before the hub went
    EXPECT_EQ(NameOf(images[0]->sprite), "1:3");
}

TEST_F(AnimIdleTest, ChangeMSIsReadOnceAtCreation) {
    idle->changeMS = 0.5f;
    scene->Start();
    idle->changeMS = 0.05f;  // no effect on a created flip-book
    Frames(29);
    EXPECT_EQ(Idle(), "0:1");
    Frames(1);
    EXPECT_EQ(Idle(), "0:2");
}

}  // namespace
