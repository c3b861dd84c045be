#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "presentation/PresentationFixture.h"
#include "scene/BackgroundGround.h"
#include "scene/FaceWhileWanted.h"
#include "scene/FollowInteractable.h"
#include "scene/GameArt.h"
#include "scene/MapThumb.h"
#include "scene/PopOnEnable.h"
#include "scene/ScreenFade.h"
#include "scene/ShowWithAny.h"
#include "scene/Spinner.h"
#include "scene/WaitForPrompt.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The end popups' shared claim button: shown exactly while any of its sources is, whatever the mix.
TEST(ShowWithAnyTest, TargetShownExactlyWhileAnySourceIs) {
    struct Case {
        std::vector<bool> sources;
        bool shown;
    };
    const std::vector<Case> cases = {
        {{}, false},
        {{false}, false},
        {{true}, true},
        {{false, false}, false},
        {{true, false}, true},
        {{false, true}, true},
        {{true, true}, true},
        {{false, false, true}, true},
    };
    for (const Case& c : cases) {
        engine::Scene scene;
        engine::GameObject& canvas = presentation::MakeCanvas(scene);
        engine::GameObject& target = scene.CreateObject("Target", &canvas);
        auto& show = canvas.AddComponent<ShowWithAny>();
        show.target = &target;
        show.sources.push_back(nullptr);  // a missing source counts as hidden
        for (size_t i = 0; i < c.sources.size(); ++i) {
            engine::GameObject& source = scene.CreateObject("Source" + std::to_string(i), &canvas);
            source.SetActive(c.sources[i]);
            show.sources.push_back(&source);
        }
        target.SetActive(!c.shown);  // starts the other way round
        scene.Start();
        scene.Tick(kFrame);
        EXPECT_EQ(target.activeSelf(), c.shown) << "sources " << c.sources.size();
    }
}

// Runs its action once, in the first frame the prompt is no longer shown.
TEST(WaitForPromptTest, ActionRunsOnceWhenThePromptIsGone) {
    engine::Scene scene;
    engine::GameObject& canvas = presentation::MakeCanvas(scene);
    engine::GameObject& prompt = scene.CreateObject("Prompt", &canvas);
    auto& wait = canvas.AddComponent<WaitForPrompt>();
    wait.prompt = &prompt;
    int runs = 0;
    wait.action = [&] { ++runs; };
    scene.Start();

    scene.Tick(kFrame);
    EXPECT_EQ(runs, 0) << "not armed: nothing runs";

    wait.Arm();
    scene.Tick(kFrame);
    scene.Tick(kFrame);
    EXPECT_EQ(runs, 0) << "held back while the prompt is up";
    EXPECT_TRUE(wait.Armed());

    prompt.SetActive(false);
    scene.Tick(kFrame);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(wait.Armed());
    scene.Tick(kFrame);
    EXPECT_EQ(runs, 1) << "once per Arm()";

    wait.Arm();  // prompt already gone: at once in the next frame
    scene.Tick(kFrame);
    EXPECT_EQ(runs, 2);

    wait.prompt = nullptr;  // no prompt at all counts as gone
    wait.Arm();
    scene.Tick(kFrame);
    EXPECT_EQ(runs, 3);
}

// The face (picture and children) follows `wanted`; without `wanted` it always shows.
TEST(FaceWhileWantedTest, PictureAndChildrenFollowWanted) {
    engine::Scene scene;
    engine::GameObject& canvas = presentation::MakeCanvas(scene);
    engine::GameObject& button = presentation::MakeRect(scene, "Tap", canvas, {0.5f, 0.5f}, {100.0f, 100.0f});
    auto& image = button.AddComponent<engine::Image>();
    engine::GameObject& label = scene.CreateObject("Label", &button);
    auto& face = button.AddComponent<FaceWhileWanted>();
    bool wanted = false;
    face.wanted = [&] { return wanted; };
    scene.Start();

    const std::vector<bool> steps = {false, false, true, true, false, true};
    for (size_t i = 0; i < steps.size(); ++i) {
        wanted = steps[i];
        scene.Tick(kFrame);
        EXPECT_EQ(image.enabled(), wanted) << "step " << i;
        EXPECT_EQ(label.activeSelf(), wanted) << "step " << i;
        EXPECT_TRUE(button.activeSelf()) << "the object's own activity stays its owner's";
    }

    // Once applied, a change made by someone else stays until wanted itself changes.
    label.SetActive(false);
    scene.Tick(kFrame);
    EXPECT_FALSE(label.activeSelf()) << "applied only on a change of wanted";

    wanted = false;
    scene.Tick(kFrame);
    EXPECT_FALSE(image.enabled());
    face.wanted = nullptr;  // no wanted: the face shows
    scene.Tick(kFrame);
    EXPECT_TRUE(image.enabled());
    EXPECT_TRUE(label.activeSelf());
}

TEST(FaceWhileWantedTest, HiddenFromTheFirstFrameWhenNotWanted) {
    engine::Scene scene;
    engine::GameObject& canvas = presentation::MakeCanvas(scene);
    engine::GameObject& button = presentation::MakeRect(scene, "Tap", canvas, {0.5f, 0.5f}, {100.0f, 100.0f});
    auto& image = button.AddComponent<engine::Image>();
    engine::GameObject& label = scene.CreateObject("Label", &button);
    button.AddComponent<FaceWhileWanted>().wanted = [] { return false; };
    scene.Start();
    scene.Tick(kFrame);
    EXPECT_FALSE(image.enabled());
    EXPECT_FALSE(label.activeSelf());
}

TEST(FollowInteractableTest, TargetTakesTheSourcesInteractability) {
    engine::Scene scene;
    engine::GameObject& canvas = presentation::MakeCanvas(scene);
    engine::Button& source = presentation::MakeButton(scene, "Source", canvas, {0.5f, 0.5f}, {100.0f, 100.0f});
    engine::Button& target = presentation::MakeButton(scene, "Target", canvas, {0.5f, 0.5f}, {100.0f, 100.0f});
    auto& follow = canvas.AddComponent<FollowInteractable>();
    follow.source = &source;
    follow.target = &target;
    scene.Start();
    for (bool interactable : {false, true, false}) {
        source.SetInteractable(interactable);
        scene.Tick(kFrame);
        EXPECT_EQ(target.IsInteractable(), interactable);
    }
    follow.source = nullptr;  // nothing to follow: left as it is, no crash
    scene.Tick(kFrame);
    EXPECT_FALSE(target.IsInteractable());
}

// Clockwise at its pace of real time, paused game or not, kept within one turn.
TEST(SpinnerTest, TurnsClockwiseInRealTimeWithinOneTurn) {
    engine::Scene scene;
    engine::GameObject& object = scene.CreateObject("Spinner");
    auto& spinner = object.AddComponent<Spinner>();
    spinner.degreesPerSecond = 90.0f;
    scene.Start();
    scene.GetTime().SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) scene.Tick(kFrame);
    const float after1 = object.transform().localEulerAngles.z;
    EXPECT_NEAR(after1, -90.0f, 2.0f) << "clockwise is a falling angle, paused game or not";
    for (int i = 0; i < 4 * 60; ++i) scene.Tick(kFrame);
    const float after5 = object.transform().localEulerAngles.z;
    EXPECT_GT(after5, -360.0f) << "kept within one turn";
    EXPECT_NEAR(std::fmod(after5 + 720.0f, 360.0f), 360.0f - 90.0f, 4.0f);
}

// The end popup's map picture: a map's background set there becomes that map's card; anything else stays.
TEST(MapThumbTest, AMapsBackgroundBecomesItsCard) {
    engine::Scene scene;
    engine::GameObject& canvas = presentation::MakeCanvas(scene);
    engine::GameObject& picture = presentation::MakeRect(scene, "Map", canvas, {0.5f, 0.5f}, {100.0f, 160.0f});
    auto& image = picture.AddComponent<engine::Image>();
    picture.AddComponent<MapThumb>();
    engine::GameObject& bare = scene.CreateObject("NoImage", &canvas);
    bare.AddComponent<MapThumb>();  // no picture to change: nothing happens
    scene.Start();
    ASSERT_NE(GameArt::Background(3), nullptr);

    scene.Tick(kFrame);  // no sprite yet
    EXPECT_EQ(image.sprite, nullptr);
    for (int map : {3, 7, 3}) {
        image.sprite = GameArt::Background(map);
        scene.Tick(kFrame);
        EXPECT_EQ(image.sprite, GameArt::BackgroundThumb(map)) << "map " << map;
        scene.Tick(kFrame);
        EXPECT_EQ(image.sprite, GameArt::BackgroundThumb(map)) << "map " << map << ", a frame later";
    }
    const auto other = GameArt::BackgroundGround(2);  // not a background: left as it is
    image.sprite = other;
    scene.Tick(kFrame);
    EXPECT_EQ(image.sprite, other);
}

// The sharp ground view follows the map of the tall background beside it.
TEST(BackgroundGroundTest, GroundFollowsTheBackgroundsMap) {
    engine::Scene scene;
    engine::GameObject& tall = scene.CreateObject("Background");
    auto& background = tall.AddComponent<engine::SpriteRenderer>();
    engine::GameObject& groundObject = scene.CreateObject("Ground");
    auto& ground = groundObject.AddComponent<engine::SpriteRenderer>();
    auto& follow = groundObject.AddComponent<BackgroundGround>();
    scene.CreateObject("NoBackground").AddComponent<BackgroundGround>();  // neither end set: nothing happens
    engine::GameObject& bare = scene.CreateObject("NoRenderer");
    bare.AddComponent<BackgroundGround>().background = &background;  // nothing of its own to change
    scene.Start();
    ASSERT_NE(GameArt::Background(4), nullptr);

    scene.Tick(kFrame);
    EXPECT_EQ(ground.sprite, nullptr) << "no background yet";
    follow.background = &background;
    for (int map : {4, 9, 4}) {
        background.sprite = GameArt::Background(map);
        scene.Tick(kFrame);
        EXPECT_EQ(ground.sprite, GameArt::BackgroundGround(map)) << "map " << map;
    }
    background.sprite = GameArt::BackgroundThumb(2);  // not a map's background: the ground stays
    scene.Tick(kFrame);
    EXPECT_EQ(ground.sprite, GameArt::BackgroundGround(4));
}

// The jump rating's pop: swells past full size, settles at popSeconds of game time, holds, fades out, and starts
// over each time it is shown. Without a hold it stays, fully opaque.
TEST(PopOnEnableTest, SwellsSettlesHoldsAndFadesOnGameTime) {
    engine::Scene scene;
    engine::GameObject& canvas = presentation::MakeCanvas(scene);
    engine::GameObject& rating = presentation::MakeRect(scene, "Rating", canvas, {0.5f, 0.5f}, {100.0f, 40.0f});
    auto& image = rating.AddComponent<engine::Image>();
    auto& pop = rating.AddComponent<PopOnEnable>();
    pop.popSeconds = 0.3f;
    pop.startScale = 0.4f;
    pop.overshoot = 1.18f;
    pop.holdSeconds = 0.5f;
    pop.fadeSeconds = 0.4f;
    engine::GameObject& plain = presentation::MakeRect(scene, "Plain", canvas, {0.5f, 0.5f}, {100.0f, 40.0f});
    auto& plainImage = plain.AddComponent<engine::Image>();
    plain.AddComponent<PopOnEnable>();  // no hold: stays
    engine::GameObject& text = scene.CreateObject("NoGraphic", &canvas);
    text.AddComponent<PopOnEnable>().holdSeconds = 0.5f;  // nothing to fade: only the scale pops
    rating.SetActive(false);
    scene.Start();
    struct Sample {
        int frame;  // of 1/60 s since shown
        float scale, alpha;
    };
    const std::vector<Sample> samples = {
        {0, 0.4f, 1.0f},    // shown at its start size
        {6, 0.833f, 1.0f},  // t = 1/3, on the way up to the overshoot
        {9, 1.05f, 1.0f},   // t = 0.5
        {15, 1.075f, 1.0f}, // t = 5/6: coming back down
        {18, 1.0f, 1.0f},   // settled
        {30, 1.0f, 1.0f},   // holding
        {60, 1.0f, 0.5f},   // half faded
        {72, 1.0f, 0.0f},   // gone
        {120, 1.0f, 0.0f},  // and stays so
    };
    for (int round = 0; round < 2; ++round) {
        image.color.a = 0.3f;  // whatever it was left at: shown again it starts opaque
        rating.SetActive(true);
        int frame = 0;
        for (const Sample& s : samples) {
            for (; frame < s.frame; ++frame) scene.Tick(1.0 / 60.0);
            EXPECT_NEAR(rating.transform().localScale.x, s.scale, 0.02f) << "round " << round << " frame " << frame;
            EXPECT_NEAR(rating.transform().localScale.y, s.scale, 0.02f) << "round " << round << " frame " << frame;
            EXPECT_NEAR(image.color.a, s.alpha, 0.03f) << "round " << round << " frame " << frame;
        }
        rating.SetActive(false);
    }
    EXPECT_FLOAT_EQ(plain.transform().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(text.transform().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(plainImage.color.a, 1.0f) << "no hold: never fades";

    // On game time: a paused game holds the pop where it is.
    scene.GetTime().SetTimeScale(0.0f);
    rating.SetActive(true);
    for (int i = 0; i < 30; ++i) scene.Tick(1.0 / 60.0);
    EXPECT_FLOAT_EQ(rating.transform().localScale.x, 0.4f);
}

// Switched off mid-fade, everything is at rest at once: the screen opaque, the veil clear, no fade left to run;
// switched on again, a screen already up does not fade in again.
TEST(ScreenFadeRestTest, SwitchedOffMidFadeEverythingRests) {
    engine::Scene scene;
    engine::GameObject& canvas = presentation::MakeCanvas(scene);
    engine::GameObject& screen = scene.CreateObject("Screen", &canvas);
    auto& group = screen.AddComponent<engine::CanvasGroup>();
    engine::GameObject& veilObject = presentation::MakeRect(scene, "Veil", canvas, {0.5f, 0.5f}, {10.0f, 10.0f});
    auto& veil = veilObject.AddComponent<engine::Image>();
    veil.color.a = 0.0f;
    auto& fade = canvas.AddComponent<ScreenFade>();
    fade.screens.push_back({&screen, &group});
    fade.veil = &veil;
    fade.seconds = 1.0f;
    screen.SetActive(false);
    scene.Start();
    scene.Tick(kFrame);
    screen.SetActive(true);
    scene.Tick(kFrame);
    ASSERT_TRUE(fade.Fading());
    ASSERT_LT(group.alpha, 0.5f);
    fade.SetEnabled(false);
    EXPECT_FALSE(fade.Fading());
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_EQ(veil.color.a, 0.0f);
    fade.SetEnabled(true);
    scene.Tick(kFrame);
    EXPECT_FALSE(fade.Fading()) << "a screen already shown when switched on does not fade";
    EXPECT_EQ(group.alpha, 1.0f);
    screen.SetActive(false);
    scene.Tick(kFrame);
    fade.SetEnabled(false);
    screen.SetActive(true);  // shown while switched off
    fade.SetEnabled(true);
    scene.Tick(kFrame);
    EXPECT_FALSE(fade.Fading()) << "what was shown while switched off is taken as it stands";
    EXPECT_EQ(group.alpha, 1.0f);
}

}  // namespace
