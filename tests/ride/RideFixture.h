/*
 * Builds a headless single-player scene and drives it frame by frame, so that a test can start a
 * run, act on it and read the result. A test calls BuildScene, then StartRun, then Frames or
 * RunUntil; DestroyScene ends the scene, and TearDown calls it as well. What happened is read from
 * the widgets and components behind the fixture's pointers, from the log lines, and from the
 * events kept by a recorder installed in platform::Services. The scene owns what the raw pointers
 * name, so they hold only from BuildScene to DestroyScene.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/BoxCollider2D.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/InputInjector.h"
#include "engine/RectTransform.h"
#include "engine/Rigidbody2D.h"
#include "engine/Scene.h"
#include "engine/SimulationSystems.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
#include "meta/TextRenderer.h"
#include "platform/AppEvents.h"
#include "platform/Services.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerSP.h"
#include "ride/PlayerTrigger.h"
#include "ride/Waypoint.h"
#include "services/ManagerAds.h"
#include "services/ManagerSound.h"
#include "state/StateFixture.h"

namespace ride_test {

// Tests count time in frames of this length: 60 are one second, 30 are half of one.
constexpr double frameSeconds = 1.0 / 60.0;

// Poses of the test sprite set (one distinct sprite per index).
enum Pose : int {
    // Numbering starts at 1, so the sprite at index 0 belongs to no named pose and an index left
    // at zero can be told from a real one. The named poses run to 14, which makes poseCount 15,
    // the size of the sprite list.
    poseHold0 = 1, poseHold1, poseHold2,  // animHoldSprites
    poseFlip0, poseFlip1, poseFlip2,      // animFlipSprites
    poseUp, poseDown,                     // animSpriteIndexUp / Down
    poseEnd0, poseEnd1,                   // endImages
    poseRamp, poseLip, poseEntry, poseCrash,
    poseCount
};
// These have to be whole numbers: BuildScene casts them to int for the hub, which would cut off a
// fraction.
constexpr float flipTilt0 = 30.0f, flipTilt1 = 60.0f;

// The test ramp: two walls at x = -4 and 4 joined through the bottom at (0, 0), with the landing triggers
// at altitude 3 on each wall. Crossing lengths are the ride's: the normal list (stored right to left) runs
// from (4, 3) to the left launch point, the reverse list is walked from (-4, 3) to the right launch point.
constexpr float wallX = 4.0f;
// Shared by the landing waypoints and the trigger boxes, which keeps both at one altitude.
constexpr float landingY = 3.0f;
constexpr float riderRadius = 0.5f;
// Defined before the launch heights that use it, since these inline variables are initialized in
// the order of their definitions. The value is about 4.123.
inline const float slope = std::sqrt(17.0f);                       // (±4, 1) to (0, 0)
// Works back from the whole length of the crossing: 14.332 less the 2 units of wall from altitude
// 3 to 1, and less both slopes, 8.246, leaves 4.086 for the other wall, which begins at altitude
// 1.
inline const float normalLaunchY = 14.33218f - 2.0f - 2.0f * slope + 1.0f;   // left launch, ~5.086
inline const float reverseLaunchY = 13.56792f - 2.0f - 2.0f * slope + 1.0f;  // right launch, ~4.322
// One unit outside the left wall and one above its landing point. BuildScene negates x for the
// entry from the right.
inline const engine::Vector3 startPosition{-5.0f, 4.0f, 0.0f};

// Records the app events the run sends.
class RecordingAppEvents : public platform::AppEvents {
public:
    // The optional keeps an event without a value apart from one with the value 0. Of the
    // parameters, only their number is kept.
    struct Event {
        std::string name;
        std::optional<double> value;
        size_t parameterCount;
    };
    std::vector<Event> events;

    // Calls back at once, inside the call, so nothing has to wait for a start-up. The check is
    // needed because calling an empty std::function throws.
    void Initialize(std::function<void()> onInitialized) override {
        if (onInitialized) onInitialized();
    }
    bool IsInitialized() const override { return true; }
    // Leaves no entry, so the list holds nothing but events sent through LogAppEvent.
    void ActivateApp() override {}
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                     const platform::AnalyticsParameters& parameters) override {
        events.push_back({name, valueToSum, parameters.size()});
    }
};

// Records the rider's altitude and the run's state at every physics step (created after the controller, so
// it sees what the controller's step saw and did).
class StepRecorder : public engine::Component {
public:
    struct Step {
        float y;
        bool finished;
    };
    // Must be set before the first physics step, which reads through it without a check.
    // BuildScene does so right after adding the component.
    ControllerPlayerSP* controller = nullptr;
    std::vector<Step> steps;

protected:
    // Adds one entry for each physics step, so the list is measured in steps, not in frames.
    void OnPhysicsStep() override { steps.push_back({transform().Position().y, controller->isFinished}); }
};

// A headless scene with everything the single-player run touches: the hub (one sprite per pose, eleven map
// backgrounds), the sound manager on silent sources, the ad manager, the run's widgets on a canvas, the test
// ramp with its waypoint lists and landing triggers, the rider (sprite renderer, circle collider tagged
// "Player1", rigid body of mass 1 under gravity 10) carrying the controller, and the framing camera. Physics,
// tweens, audio and input are registered; frames are 1/60 s; input goes through Input::Main like a player's.
// The rider's object starts switched off, as on the menu: StartRun switches it on.
class RideFixture : public StateFixture {
protected:
    // Prepares only what outlives a scene. The test calls BuildScene itself, so it can set the
    // level or install other services first.
    void SetUp() override {
        StateFixture::SetUp();
        engine::AudioSystem::SetSilent(true);
        engine::Input::Main().Reset();
        appEvents = std::make_shared<RecordingAppEvents>();
        platform::Services::Install(std::shared_ptr<platform::AppEvents>(appEvents));
    }

    // Takes things down in reverse: the scene goes first, while the services and the input are
    // still in place, and the state fixture goes last. Installing an empty pointer takes the
    // recorder out, so it does not reach into the next test.
    void TearDown() override {
        DestroyScene();
        platform::Services::Install(std::shared_ptr<platform::AppEvents>());
        engine::Input::Main().Reset();
        StateFixture::TearDown();
    }

    // Makes a silent clip with a real length: 8000 zero samples for each second, so 0.5 s gives
    // 4000.
    static std::shared_ptr<engine::AudioClip> Clip(const char* name, float seconds) {
        return engine::AudioClip::FromPcm(name, std::vector<int16_t>(static_cast<size_t>(8000 * seconds), 0), 1,
                                          8000);
    }

    // Without a parent the object goes under canvas, which BuildScene must have created by then.
    // The scene owns the object, so the reference ends with it.
    engine::GameObject& Ui(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = scene->CreateObject(name, parent ? parent : canvas);
        object.AddComponent<engine::RectTransform>();
        return object;
    }
    engine::Image& UiImage(const std::string& name) { return Ui(name).AddComponent<engine::Image>(); }
    engine::Text& UiText(const std::string& name) { return Ui(name).AddComponent<engine::Text>(); }
    // The Text goes on first, so it is already there when the LanguageSetterText joins the object.
    LanguageSetterText& UiLabel(const std::string& name) {
        engine::GameObject& object = Ui(name);
        object.AddComponent<engine::Text>();
        return object.AddComponent<LanguageSetterText>();
    }

    // Creates one waypoint object for each point, as children of ramp, and returns them in the
    // order given. rotZ is 0, 10, 20 and so on, so the rider's angle tells a test which waypoint
    // it came from. The points all get the same pose; the caller changes single ones afterwards.
    std::vector<Waypoint*> Path(const std::string& name, const std::vector<engine::Vector3>& points, int pose) {
        std::vector<Waypoint*> list;
        for (size_t i = 0; i < points.size(); ++i) {
            engine::GameObject& object = scene->CreateObject(name + std::to_string(i), ramp);
            object.transform().localPosition = points[i];
            auto& point = object.AddComponent<Waypoint>();
            point.spriteIndex = pose;
            point.rotZ = static_cast<float>(i) * 10.0f;
            list.push_back(&point);
        }
        return list;
    }

    // Returns with the scene started, one frame run and the rider still off. The order matters:
    // objects are created before the fields that point at them are filled, and the controller is
    // fully wired before scene->Start. The rider is off by then, so no run begins on half-wired
    // parts.
    void BuildScene() {
        // A scene built again (a table of cases) starts from empty lists.
        poses.clear();
        maps.clear();
        endBestAltitude.clear();
        endSSImage.clear();
        endCurrentMapImage.clear();
        endNextMapImage.clear();
        endProgressImage.clear();
        rampTriggers.clear();
        triggers.clear();
        engine::Input::Main().Reset();  // no touch or tap history from an earlier scene
        scene = std::make_unique<engine::Scene>();
        systems = std::make_unique<engine::SimulationSystems>(*scene);
        // Input::Main is shared by all scenes, so this scene only borrows it, and it has to be
        // reset between scenes.
        scene->AddSystem(&engine::Input::Main());

        // ---- The hub, first.
        engine::GameObject& hubObject = scene->CreateObject("Hub");
        hub = &hubObject.AddComponent<Maintainer>();
        // Each sprite is an object of its own with its index in the name, so tests can compare by
        // pointer or by name.
        for (int i = 0; i < poseCount; ++i) {
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name = "pose" + std::to_string(i);
            poses.push_back(sprite);
        }
        hub->skaterOriginal = poses;
        hub->animHoldSprites = {poseHold0, poseHold1, poseHold2};
        hub->animFlipSprites = {poseFlip0, poseFlip1, poseFlip2};
        hub->animFlipRots = {static_cast<int>(flipTilt0), static_cast<int>(flipTilt1)};
        hub->animSpriteIndexUp = poseUp;
        hub->animSpriteIndexDown = poseDown;
        hub->endImages = {poseEnd0, poseEnd1};
        // Maps count from 1 but the lists from 0: map 3 is maps[2]. The red part of the bottom
        // colour, 0.3 for map 3, differs from map to map.
        for (int map = 1; map <= Global::mapCount; ++map) {
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name = "map" + std::to_string(map);
            maps.push_back(sprite);
            hub->bgBottomColors.push_back(engine::Color{0.1f * static_cast<float>(map), 0, 0, 1});
        }
        hub->bgSprites = maps;
        engine::GameObject& background = scene->CreateObject("Background");
        hub->bgImage = &background.AddComponent<engine::SpriteRenderer>();
        hub->bgBottomImage = &scene->CreateObject("BackgroundBottom").AddComponent<engine::SpriteRenderer>();
        noLeftPopup = &scene->CreateObject("NoLeftPopup");
        // Off at the start, so finding it on later means that the code under test showed it.
        noLeftPopup->SetActive(false);
        hub->noLeftPopup = noLeftPopup;
        hub->loadingPopup = &scene->CreateObject("LoadingPopup");

        // ---- Sound and adverts.
        engine::GameObject& soundObject = scene->CreateObject("Sound");
        sound = &soundObject.AddComponent<ManagerSound>();
        sound->musicSource = &soundObject.AddComponent<engine::AudioSource>();
        sound->soundSource = &soundObject.AddComponent<engine::AudioSource>();
        sound->soundSourcePitched = &soundObject.AddComponent<engine::AudioSource>();
        sound->menuMusic = Clip("menu", 2.0f);
        sound->inGameMusics = {Clip("game", 3.0f)};
        sound->clipJumpMove = Clip("jump", 0.1f);
        sound->clipClick = Clip("click", 0.1f);
        sound->clipSkate = Clip("skate", 0.5f);
        engine::GameObject& adsObject = scene->CreateObject("Ads");
        ads = &adsObject.AddComponent<ManagerAds>();
        hub->managerAds = ads;

        // ---- The run's widgets.
        canvas = &scene->CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        helperText = &UiLabel("HelperText");
        jumpSlider1 = &UiImage("JumpGauge1");
        jumpSlider2 = &UiImage("JumpGauge2");
        // Both gauges begin empty. A test that wants a certain jump sets the fill by hand just
        // before the click.
        for (engine::Image* gauge : {jumpSlider1, jumpSlider2}) {
            gauge->type = engine::Image::Type::Filled;
            gauge->fillAmount = 0.0f;
        }
        engine::GameObject& jumpObject = Ui("JumpButton");
        jumpObject.AddComponent<engine::Image>();
        jumpButton = &jumpObject.AddComponent<engine::Button>();
        // Off until the controller enables it. Crossing() reads this flag, so a button that began
        // enabled could make it true before a jump is allowed.
        jumpButton->SetInteractable(false);
        jumpText = &UiLabel("JumpText");
        meterText = &UiText("Meter");
        trophyText = &UiText("Trophies");
        sliderMe = &Ui("Progress").AddComponent<engine::Slider>();
        endPopupFail = &Ui("EndPopupFail");
        endPopupPass = &Ui("EndPopupPass");
        endPopupFail->SetActive(false);
        endPopupPass->SetActive(false);
        // Each of these end widgets exists twice, and the controller gets them as lists of two, so
        // the end has to fill in both entries.
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            endBestAltitude.push_back(&UiText("EndBestAltitude" + n));
            endSSImage.push_back(&UiImage("EndPicture" + n));
            endCurrentMapImage.push_back(&UiImage("EndCurrentMap" + n));
            endNextMapImage.push_back(&UiImage("EndNextMap" + n));
            endProgressImage.push_back(&UiImage("EndProgress" + n));
            endProgressImage.back()->type = engine::Image::Type::Filled;
        }
        // Neither button is switched on or off here: showing the one and hiding the other is left
        // to the run's own code, so the tests check its work and not the fixture's.
        buttonClaim = &Ui("ButtonClaim");
        buttonContinue = &Ui("ButtonContinue");
        spinWheelPopup = &Ui("SpinWheelPopup");
        spinWheelPopup->SetActive(false);
        menu = &Ui("Menu");
        backButton = &Ui("BackButton").AddComponent<engine::Button>();

        // ---- World texts.
        finishLine = &scene->CreateObject("FinishLine");
        finishLabel = &finishLine->AddComponent<engine::TextMesh>();
        moveTexts = &scene->CreateObject("MoveTexts");
        engine::GameObject& trophyObject = scene->CreateObject("MoveTextTrophy", moveTexts);
        moveTextTrophy = &trophyObject.AddComponent<TextRenderer>();
        moveTextMesh = &trophyObject.AddComponent<engine::TextMesh>();
        moveTextTrophy->textMesh = moveTextMesh;
        moveTexts->SetActive(false);

        // ---- The ramp: waypoint lists and landing triggers.
        ramp = &scene->CreateObject("Ramp");
        const engine::Vector3 rightLanding{wallX, landingY, 0}, leftLanding{-wallX, landingY, 0};
        const engine::Vector3 rightFoot{wallX, 1, 0}, leftFoot{-wallX, 1, 0}, bottom{0, 0, 0};
        auto normal = Path("Normal", {rightLanding, rightFoot, bottom, leftFoot, {-wallX, normalLaunchY, 0}}, poseRamp);
        auto reverse = Path("Reverse", {{wallX, reverseLaunchY, 0}, rightFoot, bottom, leftFoot, leftLanding}, poseRamp);
        // The landing point is first in the normal list but last in the reverse one, which is
        // ridden from its back. Both get the lip pose in place of the ramp pose.
        normal.front()->spriteIndex = poseLip;
        reverse.back()->spriteIndex = poseLip;
        auto startLeft = Path("StartLeft", {startPosition, leftLanding}, poseEntry);
        auto startRight = Path("StartRight", {{-startPosition.x, startPosition.y, 0}, rightLanding}, poseEntry);
        // What the fall's length of 7.6195 leaves after 2 units of wall and one slope of 4.123:
        // about 1.496 along the ground past the bottom. The fall from the right slides equally far
        // to the left.
        const float slide = 7.619501f - 2.0f - slope;
        auto fallLeft = Path("FallLeft", {leftLanding, leftFoot, bottom, {slide, 0, 0}}, poseCrash);
        auto fallRight = Path("FallRight", {rightLanding, rightFoot, bottom, {-slide, 0, 0}}, poseCrash);
        // The boxes are 7.5 wide around x = -4 and 4, so they cover -7.75 to -0.25 and 0.25 to
        // 7.75, each on its own side. With a height of 0.1 and a rider radius of 0.5, a rider
        // coming straight down makes contact once its centre is at altitude 3.55.
        for (float side : {-1.0f, 1.0f}) {
            engine::GameObject& object = scene->CreateObject(side < 0 ? "TriggerLeft" : "TriggerRight");
            object.transform().localPosition = {side * wallX, landingY, 0};
            auto& box = object.AddComponent<engine::BoxCollider2D>();
            box.SetSize({7.5f, 0.1f});
            box.SetTrigger(true);
            rampTriggers.push_back(&box);
            triggers.push_back(&object.AddComponent<PlayerTrigger>());
        }

        // ---- The rider, switched off like on the menu.
        rider = &scene->CreateObject("Rider");
        rider->tag = "Player1";
        rider->transform().localPosition = startPosition;
        riderSprite = &rider->AddComponent<engine::SpriteRenderer>();
        riderSprite->sprite = poses[poseUp];
        body = &rider->AddComponent<engine::Rigidbody2D>();
        body->SetMass(1.0f);
        collider = &rider->AddComponent<engine::CircleCollider2D>();
        collider->SetRadius(riderRadius);
        controller = &rider->AddComponent<ControllerPlayerSP>();
        recorder = &rider->AddComponent<StepRecorder>();
        recorder->controller = controller;
        rider->SetActive(false);

        ControllerPlayerSP& c = *controller;
        c.skaterSprite = riderSprite;
        c.wayPointsNormal = normal;
        c.wayPointsReverse = reverse;
        c.wayPointsStartLeft = startLeft;
        c.wayPointsStartRight = startRight;
        c.wayPointsFallLeft = fallLeft;
        c.wayPointsFallRight = fallRight;
        c.helperText = helperText;
        c.jumpSlider1 = jumpSlider1;
        c.jumpSlider2 = jumpSlider2;
        c.jumpButton = jumpButton;
        c.jumpColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
        c.moveTextsLocal = moveTexts;
        c.moveTextTrophy = moveTextTrophy;
        c.sliderMe = sliderMe;
        c.invokerBackButton = backButton;
        c.finishLine = finishLine;
        c.finishLineAltitude = finishLabel;
        c.endBestAltitude = endBestAltitude;
        c.endPopupFail = endPopupFail;
        c.endPopupPass = endPopupPass;
        c.endSSImage = endSSImage;
        c.endCurrentMapImage = endCurrentMapImage;
        c.endNextMapImage = endNextMapImage;
        c.endProgressImage = endProgressImage;
        c.buttonClaim = buttonClaim;
        c.buttonContinue = buttonContinue;
        c.spinWheelPopup = spinWheelPopup;
        c.meterText = meterText;
        c.rampTriggers = rampTriggers;
        c.jumpText = jumpText;
        c.trophyText = trophyText;
        for (PlayerTrigger* trigger : triggers) trigger->controllerPlayer = {controller};
        // These callbacks carry the ad manager's results to the hub and the controller. They
        // capture the fixture, not the objects, so each one looks up the pointer at the moment it
        // is called.
        ads->onLoading = [this](bool shown) { hub->Loading(shown); };
        ads->onSpinGained = [this] { hub->GainedSpin(); };
        ads->onCoinGained = [this](int64_t coins) { hub->GainedCoin(coins); };
        // A revive gained through the ad manager goes straight to Revive, past the coin price that
        // ReviveCoin charges.
        ads->onRevive = [this] { controller->Revive(); };
        // Asks for the state in the hierarchy, so a popup under a hidden parent does not count as
        // shown.
        ads->isEndPopupShown = [this] { return endPopupFail->activeInHierarchy() || endPopupPass->activeInHierarchy(); };
        jumpButton->onClick.AddListener([this] { controller->ClickedJump(); });
        // Leaves things as they were before StartRun: the menu is on and the rider off, so the
        // next StartRun is again a real switch-on.
        backButton->onClick.AddListener([this] {
            rider->SetActive(false);
            menu->SetActive(true);
        });

        // ---- The framing camera on the rider.
        engine::GameObject& cameraObject = scene->CreateObject("Camera");
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->SetAspect(9.0f / 16.0f);
        camera->orthographicSize = 15.0f;
        framing = &cameraObject.AddComponent<Camera1>();
        framing->targetsSP = {rider};

        scene->Start();
        // Set once the scene has started. The frame after it runs with the rider still off, so a
        // test begins with a scene that has already ticked once.
        framing->SetState(2);
        Frames(1);
    }

    // Drops the scene before the systems that were built on it. A second call does nothing, which
    // TearDown relies on when a test has already called it. The fixture's raw pointers are stale
    // until the next BuildScene.
    void DestroyScene() {
        scene.reset();
        systems.reset();
    }

    // The menu's play button: switching the rider's object on starts a run.
    void StartRun() {
        menu->SetActive(false);
        // This starts a run only if the rider was off, so a test with several runs in one scene
        // switches it off in between.
        rider->SetActive(true);
    }

    // Passes a fixed time for each frame, so a run does not depend on how fast the machine is.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene->Tick(frameSeconds);
            ++frame;
        }
    }
    // Runs frames until `done` holds after one (at most maxFrames); true when it did.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        // The condition is tested after the frame, so one that already holds still costs a frame,
        // and a maxFrames of 0 gives false. The default of 3000 frames is 50 seconds of play.
        for (int i = 0; i < maxFrames; ++i) {
            Frames(1);
            if (done()) return true;
        }
        return false;
    }
    // True while the controller has set its waypoints aside, as in the flight after a launch.
    bool Launched() const { return controller->waypointSystemBypass; }
    // Needs both parts: the rider follows waypoints, and the jump button is enabled, so a test can
    // click it next.
    bool Crossing() const { return !controller->waypointSystemBypass && jumpButton->interactable; }

    // Touches of the first finger, applied at the start of the next frame.
    void FingerDown() { engine::InputInjector(engine::Input::Main()).TouchDown(0, {540, 960}); }
    // Lifts at the point where FingerDown touched, so the pair holds no movement that could pass
    // for a swipe.
    void FingerUp() { engine::InputInjector(engine::Input::Main()).TouchUp(0, {540, 960}); }
    // A tap held for `frames` frames (down in the next frame, up `frames` frames later).
    void Tap(int frames = 6) {
        // The last frame is needed because the lift takes effect only in the frame after it is
        // injected. The default tap therefore runs 7 frames in all.
        FingerDown();
        Frames(frames);
        FingerUp();
        Frames(1);
    }

    // Compares whole lines, so a message with anything added to it does not count. The number
    // covers the time since logLines was last cleared, not just the current run.
    int Count(const std::string& line) const {
        int n = 0;
        for (const LogLine& l : logLines) n += l.text == line ? 1 : 0;
        return n;
    }
    // Returns the logged speeds in the order they were set. Searching with rfind at position 0
    // accepts only lines that start with the prefix, and the rest of the line is parsed; std::stof
    // throws if no number follows.
    std::vector<float> SpeedsLogged() const {
        std::vector<float> speeds;
        const std::string prefix = "#ControllerPlayerSP: SetSpeed: ";
        for (const LogLine& l : logLines) {
            if (l.text.rfind(prefix, 0) == 0) speeds.push_back(std::stof(l.text.substr(prefix.size())));
        }
        return speeds;
    }

    // The owner of the objects that the raw pointers below refer to.
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::SimulationSystems> systems;
    // Shared with platform::Services, so a test can read the events after a run and can install
    // this recorder again after using another one.
    std::shared_ptr<RecordingAppEvents> appEvents;
    // Counts the frames of the whole test, through all its scenes; BuildScene does not reset it.
    int frame = 0;

    Maintainer* hub = nullptr;
    // Kept here as well as in the hub, so tests can compare a widget's sprite by pointer. poses is
    // indexed by Pose, maps by the map number less one.
    std::vector<std::shared_ptr<engine::Sprite>> poses, maps;
    engine::GameObject* noLeftPopup = nullptr;
    ManagerSound* sound = nullptr;
    ManagerAds* ads = nullptr;
    engine::GameObject* canvas = nullptr;
    LanguageSetterText* helperText = nullptr;
    engine::Image* jumpSlider1 = nullptr;
    engine::Image* jumpSlider2 = nullptr;
    engine::Button* jumpButton = nullptr;
    LanguageSetterText* jumpText = nullptr;
    engine::Text* meterText = nullptr;
    engine::Text* trophyText = nullptr;
    engine::Slider* sliderMe = nullptr;
    engine::GameObject* endPopupFail = nullptr;
    engine::GameObject* endPopupPass = nullptr;
    // BuildScene clears this list and the ones like it before filling them; otherwise pointers
    // into a destroyed scene would stay at the front.
    std::vector<engine::Text*> endBestAltitude;
    std::vector<engine::Image*> endSSImage, endCurrentMapImage, endNextMapImage, endProgressImage;
    engine::GameObject* buttonClaim = nullptr;
    engine::GameObject* buttonContinue = nullptr;
    engine::GameObject* spinWheelPopup = nullptr;
    engine::GameObject* menu = nullptr;
    engine::Button* backButton = nullptr;
    engine::GameObject* finishLine = nullptr;
    engine::TextMesh* finishLabel = nullptr;
    engine::GameObject* moveTexts = nullptr;
    TextRenderer* moveTextTrophy = nullptr;
    engine::TextMesh* moveTextMesh = nullptr;
    engine::GameObject* ramp = nullptr;
    std::vector<engine::BoxCollider2D*> rampTriggers;
    std::vector<PlayerTrigger*> triggers;
    engine::GameObject* rider = nullptr;
    engine::SpriteRenderer* riderSprite = nullptr;
    engine::Rigidbody2D* body = nullptr;
    engine::CircleCollider2D* collider = nullptr;
    // Null until BuildScene. Launched and Crossing read through it unchecked, so they need a built
    // scene.
    ControllerPlayerSP* controller = nullptr;
    StepRecorder* recorder = nullptr;
    engine::Camera* camera = nullptr;
    Camera1* framing = nullptr;
};

}  // namespace ride_test
