// The ride's effects in the whole scene: landing dust, the crash's burst, shake and thud, a perfect jump's sparks
// and gauge flash; none of them changes the run.
#include <cmath>
#include <functional>

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/CameraShake.h"
#include "engine/Device.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/Image.h"
#include "engine/ParticleEmitter.h"
#include "engine/Scene.h"
#include "meta/LanguageSetterText.h"
#include "engine/Camera.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"
#include "scene/RampPaths.h"
#include "scene/RideFeel.h"
#include "services/ManagerSound.h"
#include "state/Global.h"

namespace {

class RideFeelTest : public GameFixture {
protected:
    bool RunUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    engine::ParticleEmitter& Emitter(const char* name) {
        return *game->world->FindChild(name)->GetComponent<engine::ParticleEmitter>();
    }
    RideFeel& Feel() { return *game->rider->GetComponent<RideFeel>(); }
    engine::CameraShake& Shake() { return *game->camera1->shake; }
    size_t CrashThuds() {
        // The effects' source counts the one-shots still sounding; the crash clip is the only one this long.
        return game->sound->soundSource->OneShotCount();
    }
};

TEST_F(RideFeelTest, APerfectJumpThrowsSparksAndFlashesTheGaugeAndALesserOneDoesNot) {
    Build();
    ASSERT_TRUE(Click("PlayButton"));
    ControllerPlayerSP& player = *game->player;
    engine::Image& flash = *Feel().gaugeFlash;
    EXPECT_EQ(flash.color.a, 0.0f) << "hidden between flashes";
    // The first crossing: jump early (a "good" jump), nothing special.
    ASSERT_TRUE(RunUntil([&] { return player.jumpButton->IsInteractable() && player.jumpSlider1->FillAmount() > 0.05f; }));
    ASSERT_TRUE(Click("JumpButton"));
    ASSERT_NE(player.jumpText->key, "perfect");
    EXPECT_EQ(Emitter("Sparks").AliveCount(), 0);
    EXPECT_EQ(flash.color.a, 0.0f);
    // The next crossing: jump with the gauge nearly full.
    ASSERT_TRUE(RunUntil([&] { return player.isPeakReached; }));
    ASSERT_TRUE(RunUntil([&] { return player.jumpButton->IsInteractable() && player.jumpSlider1->FillAmount() > 0.85f; }));
    ASSERT_TRUE(Click("JumpButton"));
    ASSERT_EQ(player.jumpText->key, "perfect");
    EXPECT_GT(Emitter("Sparks").AliveCount(), 10);
    const float bright = flash.color.a;
    EXPECT_GT(bright, 0.8f);
    EXPECT_NEAR(flash.transform().localScale.x, 1.0f, 0.02f) << "the ring's own size at its brightest";
    Frames(6);
    EXPECT_LT(flash.color.a, bright) << "the flash fades";
    const float swollen = flash.transform().localScale.x;
    EXPECT_GT(swollen, 1.02f) << "and swells";
    Frames(6);
    EXPECT_GT(flash.transform().localScale.x, swollen) << "the more, the fainter it is";
    Seconds(0.5);
    EXPECT_EQ(flash.color.a, 0.0f);
    Seconds(0.5);
    EXPECT_EQ(Emitter("Sparks").AliveCount(), 0) << "sparks die out";
}

TEST_F(RideFeelTest, ALandingPuffsDustAndACrashBurstsShakesAndThuds) {
    Build();
    ASSERT_TRUE(Click("PlayButton"));
    ControllerPlayerSP& player = *game->player;
    engine::ParticleEmitter& dust = Emitter("Dust");
    // A clean landing: a small puff at the wheels, no shake.
    ASSERT_TRUE(RunUntil([&] { return player.waypointSystemBypass; }));
    EXPECT_EQ(dust.AliveCount(), 0) << "nothing at the launch";
    ASSERT_TRUE(RunUntil([&] { return !player.waypointSystemBypass; }));
    Frames(1);
    const int puff = dust.AliveCount();
    EXPECT_GT(puff, 0);
    EXPECT_LE(puff, 12);
    EXPECT_FALSE(Shake().IsShaking());
    float lowest = 1e9f;
    for (const auto& p : dust.Particles()) {
        if (p.lifetime > 0.0f) lowest = std::min(lowest, p.position.y);
    }
    EXPECT_LT(lowest, player.transform().Position().y - 1.0f) << "at the board, not the rider's middle";

    Seconds(1.0);  // the puff is gone
    ASSERT_EQ(dust.AliveCount(), 0);

    // A trick still playing at the next landing: the crash.
    ASSERT_TRUE(RunUntil([&] { return player.isPeakReached; }));
    const float landingY = RampPaths::LandingPoint(true).y;
    ASSERT_TRUE(RunUntil([&] { return player.transform().Position().y < landingY + 3.0f; }));
    const size_t soundsBefore = CrashThuds();
    player.AnimPlay("hold");
    ASSERT_TRUE(RunUntil([&] { return player.hasFallen; }, 120));
    Frames(1);
    EXPECT_GT(dust.AliveCount(), 20) << "a burst far larger than a landing's puff";
    EXPECT_TRUE(Shake().IsShaking());
    EXPECT_GT(CrashThuds(), soundsBefore);
    // The camera wobbles off the framing's axis and comes back to it.
    bool offAxis = false;
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        offAxis = offAxis || std::fabs(game->camera1->transform().Position().x) > 0.05f;
    }
    EXPECT_TRUE(offAxis);
    Seconds(0.5);
    EXPECT_EQ(game->camera1->transform().Position().x, 0.0f);
}

// Every burst of the ride's feel fades to clear over its particles' lives: none vanishes while still seen.
TEST(RideFeelBursts, EveryBurstStartsSeenAndFadesToClear) {
    engine::Scene scene;
    const RideFeel& feel = scene.CreateObject("Rider").AddComponent<RideFeel>();
    struct Case { const char* name; engine::ParticleEmitter::Burst burst; };
    const Case cases[] = {{"landing puff", feel.landingPuff},
                          {"crash burst", feel.crashBurst},
                          {"perfect sparks", feel.perfectSparks},
                          {"finish burst", feel.finishBurst}};
    for (const Case& c : cases) {
        EXPECT_GT(c.burst.colorStart.a, 0.5f) << c.name;
        EXPECT_EQ(c.burst.colorEnd.a, 0.0f) << c.name;
        EXPECT_GT(c.burst.count, 0) << c.name;
        EXPECT_GT(c.burst.lifetimeMin, 0.0f) << c.name;
        EXPECT_LE(c.burst.lifetimeMin, c.burst.lifetimeMax) << c.name;
    }
}

// The feel only answers what changes while it watches: a crash, a landing or a finish that happened while it
// was switched off throws nothing when it comes back on, and switching it off mid-flash leaves no flash to come
// back. A scene without confetti or a jump rating still rides.
TEST(RideFeelWatch, WhatChangedWhileSwitchedOffThrowsNothingAndAFlashDoesNotComeBack) {
    engine::Scene scene;
    engine::GameObject& riderObject = scene.CreateObject("Rider");
    ControllerPlayerSP& player = riderObject.AddComponent<ControllerPlayerSP>();
    riderObject.SetActive(false);  // the run itself is not played here: only its state is watched
    engine::GameObject& feelObject = scene.CreateObject("Feel");
    RideFeel& feel = feelObject.AddComponent<RideFeel>();
    feel.player = &player;
    feel.dust = &scene.CreateObject("Dust").AddComponent<engine::ParticleEmitter>();
    feel.shake = &scene.CreateObject("Camera").AddComponent<engine::CameraShake>();
    feel.gaugeFlash = &scene.CreateObject("GaugeFlash").AddComponent<engine::Image>();
    feel.finishFlash = &scene.CreateObject("FinishFlash").AddComponent<engine::Image>();
    scene.Start();
    const auto tick = [&] { scene.Tick(1.0 / 60.0); };
    tick();

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a crash", [&] { player.hasFallen = true; }},
        {"a landing", [&] { player.waypointSystemBypass = false; }},
        {"a finish", [&] { player.isFinished = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.hasFallen = false;
        player.isFinished = false;
        player.waypointSystemBypass = true;  // in the air
        tick();
        feelObject.SetActive(false);
        c.change();
        feelObject.SetActive(true);
        tick();
        EXPECT_EQ(feel.dust->AliveCount(), 0);
        EXPECT_FALSE(feel.shake->IsShaking());
        EXPECT_EQ(feel.FinishFlashLeft(), 0.0f);
        EXPECT_EQ(feel.finishFlash->color.a, 0.0f);
        feel.dust->Clear();
    }

    // Switched off mid-flash: gone at once, and not back when switched on.
    player.isFinished = false;
    tick();
    player.isFinished = true;  // crossed the finish line: no confetti here
    tick();
    ASSERT_GT(feel.finishFlash->color.a, 0.0f);
    feelObject.SetActive(false);
    EXPECT_EQ(feel.finishFlash->color.a, 0.0f);
    EXPECT_EQ(feel.gaugeFlash->color.a, 0.0f);
    feelObject.SetActive(true);
    tick();
    EXPECT_EQ(feel.finishFlash->color.a, 0.0f);
    EXPECT_EQ(feel.FinishFlashLeft(), 0.0f);

    // A jump rated with no rating text: no flash.
    feel.OnJumpRated();
    tick();
    EXPECT_EQ(feel.gaugeFlash->color.a, 0.0f);
    // Switched on calm, a crash or a finish in its first frame is answered.
    for (const bool crash : {true, false}) {
        SCOPED_TRACE(crash ? "a crash at once" : "a finish at once");
        player.hasFallen = false;
        player.isFinished = false;
        player.waypointSystemBypass = false;
        feelObject.SetActive(false);
        feelObject.SetActive(true);
        (crash ? player.hasFallen : player.isFinished) = true;
        tick();
        EXPECT_EQ(feel.shake->IsShaking(), true);
        if (crash) {
            EXPECT_GT(feel.dust->AliveCount(), 0);
        }
        if (!crash) {
            EXPECT_GT(feel.finishFlash->color.a, 0.0f);
        }
        feel.shake->Stop();
        feel.dust->Clear();
    }

    // A perfect jump flashes the gauge; switched off mid-flash, the flash is gone and does not come back.
    engine::GameObject& ratingObject = scene.CreateObject("Rating");
    ratingObject.AddComponent<engine::Text>();
    player.jumpText = &ratingObject.AddComponent<LanguageSetterText>();
    player.jumpText->key = "perfect";
    feel.OnJumpRated();
    tick();
    ASSERT_GT(feel.gaugeFlash->color.a, 0.0f);
    feelObject.SetActive(false);
    EXPECT_EQ(feel.gaugeFlash->color.a, 0.0f);
    feelObject.SetActive(true);
    tick();
    EXPECT_EQ(feel.gaugeFlash->color.a, 0.0f);
}

}  // namespace

namespace {

class HudBandTest : public RideFeelTest {};

TEST_F(HudBandTest, TheFinishLabelStaysBelowTheHudBandAndSitsOnItsLineWhenClear) {
    Build();
    ASSERT_TRUE(Click("PlayButton"));
    engine::GameObject& label = *game->finishLine->FindChild("FinishLineAltitude");
    auto& mesh = *label.GetComponent<engine::TextMesh>();
    auto& camera = *game->camera1->camera;
    // The world's part of the screen ends where the HUD band begins.
    const float viewTop = camera.PixelRect(engine::Device::ScreenWidth(), engine::Device::ScreenHeight()).YMax();
    EXPECT_LE(viewTop, static_cast<float>(engine::Device::ScreenHeight()) -
                           230.0f * static_cast<float>(engine::Device::ScreenWidth()) / 1080.0f + 0.5f);
    int lowered = 0, resting = 0;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        const engine::Vector3 p = label.transform().Position();
        const float top = camera.WorldToScreenPoint({p.x, p.y + mesh.WorldSize().y * 0.5f, 0}).y;
        const float bottom = camera.WorldToScreenPoint({p.x, p.y - mesh.WorldSize().y * 0.5f, 0}).y;
        EXPECT_TRUE(top <= viewTop + 0.5f || bottom >= viewTop) << "frame " << i;
        const float local = label.transform().localPosition.y;
        if (bottom < viewTop) {
            EXPECT_LE(local, 0.55f) << "raised while in view";
        }
        lowered += local < 0.5f ? 1 : 0;
        resting += local == 0.55f ? 1 : 0;
    }
    EXPECT_GT(lowered, 0) << "the first crossing brings the line under the HUD";
    EXPECT_GT(resting, 0) << "and the rider's climb brings it back into the open";

    // A finish far above: its label stays with the line, out of sight, instead of hanging under the HUD.
    Seconds(30.0);
    engine::SetActiveIfPresent(game->player->endPopupPass, false);
    game->Continue();
    Global::SetLevel(21);
    Frames(2);
    ASSERT_TRUE(Click("PlayButton"));
    Seconds(1.5);
    EXPECT_EQ(label.transform().localPosition.y, 0.55f);
}

}  // namespace
