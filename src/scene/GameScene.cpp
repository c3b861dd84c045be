#include "scene/GameScene.h"

#include <string>

#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/BoxCollider2D.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Rigidbody2D.h"
#include "engine/Scene.h"
#include "engine/SimulationSystems.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "meta/LanguageChanger.h"
#include "meta/LanguageSetterText.h"
#include "meta/LanguageSetterTextMesh.h"
#include "meta/Maintainer.h"
#include "meta/TextRenderer.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerSP.h"
#include "ride/PlayerTrigger.h"
#include "ride/TargetFollow.h"
#include "ride/Waypoint.h"
#include "meta/SpinWheel.h"
#include "scene/BackgroundGround.h"
#include "scene/LevelNumber.h"
#include "scene/MapThumb.h"
#include "scene/PlatformOverlayView.h"
#include "scene/ShowWithAny.h"
#include "scene/GameArt.h"
#include "scene/PopOnEnable.h"
#include "scene/RampPaths.h"
#include "scene/SkaterLook.h"
#include "scene/Spinner.h"
#include "scene/UiFactory.h"
#include "services/ManagerAds.h"
#include "services/ManagerAnalytics.h"
#include "services/ManagerSound.h"
#include "services/SceneTrigger.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {
// Sorting orders of the world, back to front.
constexpr int sortBackground = -100;
constexpr int sortGround = -99;
constexpr int sortBottomStrip = -98;
constexpr int sortRamp = 0;
constexpr int sortFinishLine = 5;
constexpr int sortFinishLabel = 6;
constexpr int sortRider = 10;
constexpr int sortTrickText = 20;

constexpr float riderRadius = 0.45f;

// Jump rating colours, perfect first.
const std::vector<Color> jumpColors = {Color::FromRgb(0xffd23f), Color::FromRgb(0xff5ecf),
                                       Color::FromRgb(0x3a86ff), Color::FromRgb(0x06d6a0)};

engine::SpriteRenderer& AddRenderer(GameObject& object, std::shared_ptr<engine::Sprite> sprite, int sortingOrder) {
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = std::move(sprite);
    renderer.sortingOrder = sortingOrder;
    return renderer;
}
}  // namespace

GameScene::GameScene(engine::Scene& sceneValue) : scene(sceneValue) {
    systems = std::make_unique<engine::SimulationSystems>(scene);
    BuildServices();
    BuildWorld();
    BuildRider();
    BuildPaths();
    BuildUi();
    ConfigureHub();
    // Menu first: the ride's controller stays off until the play button.
    rider->SetActive(false);
    engine::SetActiveIfPresent(gameScreen, false);
    engine::SetActiveIfPresent(pauseScreen, false);
    engine::SetActiveIfPresent(finishLine, false);
    engine::SetActiveIfPresent(player->endPopupPass, false);
    engine::SetActiveIfPresent(player->endPopupFail, false);
    engine::SetActiveIfPresent(spinWheelPopup, false);
    camera1->SetState(0);
}

GameScene::~GameScene() = default;

// ---------------------------------------------------------------- hub and services (created first)

void GameScene::BuildServices() {
    GameObject& hubObject = scene.CreateObject("Maintainer");
    hub = &hubObject.AddComponent<Maintainer>();
    hub->languageChanger = &hubObject.AddComponent<LanguageChanger>();

    GameObject& soundObject = scene.CreateObject("ManagerSound");
    auto& music = soundObject.AddComponent<engine::AudioSource>();
    music.loop = false;
    music.volume = 0.55f;
    auto& effects = soundObject.AddComponent<engine::AudioSource>();
    auto& pitched = soundObject.AddComponent<engine::AudioSource>();
    pitched.volume = 0.7f;
    sound = &soundObject.AddComponent<ManagerSound>();
    sound->musicSource = &music;
    sound->soundSource = &effects;
    sound->soundSourcePitched = &pitched;
    sound->menuMusic = GameArt::Clip("music_menu");
    music.SetClip(sound->menuMusic);
    for (const char* tune : {"music_game_1", "music_game_2", "music_game_3"}) {
        if (auto clip = GameArt::Clip(tune)) sound->inGameMusics.push_back(clip);
    }
    sound->clipWin = GameArt::Clip("win");
    sound->clipLose = GameArt::Clip("lose");
    sound->clipBuy = GameArt::Clip("buy");
    sound->clipClick = GameArt::Clip("click");
    sound->clipProduct = GameArt::Clip("product");
    sound->clipJumpMove = GameArt::Clip("jump_move");
    sound->clipSkate = GameArt::Clip("skate");

    GameObject& adsObject = scene.CreateObject("ManagerAds");
    ads = &adsObject.AddComponent<ManagerAds>();
    hub->managerAds = ads;

    GameObject& analyticsObject = scene.CreateObject("ManagerAnalytics");
    hub->managerAnalytics = &analyticsObject.AddComponent<ManagerAnalytics>();
}

// ---------------------------------------------------------------- the ride's world

void GameScene::BuildWorld() {
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 15.0f;
    camera.backgroundColor = Color::FromRgb(0x121a45);
    camera1 = &cameraObject.AddComponent<Camera1>();
    camera1->boundingBoxPadding = 8.0f;
    camera1->maximumBoundingBoxPadding = 25.0f;
    camera1->minimumOrthographicSize = 15.0f;
    camera1->maximumOrthographicSize = 50.0f;
    camera1->zoomSpeed = 1.5f;

    world = &scene.CreateObject("World");

    GameObject& background = scene.CreateObject("Background", world);
    background.transform().localPosition = {0.0f, -16.0f, 0.0f};
    hub->bgImage = &AddRenderer(background, GameArt::Background(1), sortBackground);

    GameObject& ground = scene.CreateObject("BackgroundGround", world);
    ground.transform().localPosition = {0.0f, -16.0f, 0.0f};
    AddRenderer(ground, GameArt::BackgroundGround(1), sortGround);
    auto& groundSync = ground.AddComponent<BackgroundGround>();
    groundSync.background = hub->bgImage;

    GameObject& strip = scene.CreateObject("BottomStrip", world);
    strip.transform().localPosition = {0.0f, -0.3f, 0.0f};
    hub->bgBottomImage = &AddRenderer(strip, GameArt::Sprite("art/world/bottom_strip.png"), sortBottomStrip);

    GameObject& ramp = scene.CreateObject("Ramp", world);
    AddRenderer(ramp, GameArt::Sprite("art/world/ramp.png"), sortRamp);

    finishLine = &scene.CreateObject("FinishLine", world);
    finishLine->transform().localPosition = {0.0f, 20.0f, 0.0f};
    AddRenderer(*finishLine, GameArt::Sprite("art/world/finish_line.png"), sortFinishLine);
    GameObject& finishLabel = scene.CreateObject("FinishLineAltitude", finishLine);
    finishLabel.transform().localPosition = {0.0f, 0.55f, 0.0f};
    auto& labelMesh = finishLabel.AddComponent<engine::TextMesh>();
    labelMesh.font = "fonts/DejaVuSans-Bold.ttf";
    labelMesh.characterSize = 1.1f;
    labelMesh.fontSize = 72;
    labelMesh.sortingOrder = sortFinishLabel;
    labelMesh.text = "20 M";

    // The menu's skater, standing on the left deck where the run starts.
    menuSkater = &scene.CreateObject("MenuSkater", world);
    menuSkater->transform().localPosition = RampPaths::DefaultStartPosition();
    menuSkater->transform().localEulerAngles = {0.0f, -180.0f, 0.0f};
    AddRenderer(*menuSkater, GameArt::Pose(Global::SkaterType::Original, 1), sortRider);
    menuSkater->AddComponent<SkaterLook>().poseIndex = 1;

    // Ramp triggers: one per wall, just below where the falling rider's circle meets the landing point.
    for (bool left : {true, false}) {
        GameObject& trigger = scene.CreateObject(left ? "RampTriggerLeft" : "RampTriggerRight", world);
        Vector3 landing = RampPaths::LandingPoint(left);
        trigger.transform().localPosition = {left ? -3.75f : 3.75f, landing.y - riderRadius, 0.0f};
        auto& box = trigger.AddComponent<engine::BoxCollider2D>();
        box.SetTrigger(true);
        box.SetSize({7.5f, 0.1f});
        trigger.AddComponent<PlayerTrigger>();
    }
}

void GameScene::BuildRider() {
    rider = &scene.CreateObject("Rider", world);
    rider->tag = "Player1";
    rider->transform().localPosition = RampPaths::DefaultStartPosition();
    auto& renderer = AddRenderer(*rider, GameArt::Pose(Global::SkaterType::Original, RampPaths::posePush), sortRider);
    auto& body = rider->AddComponent<engine::Rigidbody2D>();
    body.SetMass(1.0f);
    body.SetGravityScale(1.0f);
    auto& collider = rider->AddComponent<engine::CircleCollider2D>();
    collider.SetRadius(riderRadius);
    player = &rider->AddComponent<ControllerPlayerSP>();
    player->skaterSprite = &renderer;
    player->leftToRight = true;
    player->jumpColors = jumpColors;
    player->finishLine = finishLine;
    player->finishLineAltitude = finishLine->FindChild("FinishLineAltitude")->GetComponent<engine::TextMesh>();
    hub->controllerPlayerSP = player;
    ads->playerSP = player;
    ads->controllerPlayerSP = player;

    for (const char* name : {"RampTriggerLeft", "RampTriggerRight"}) {
        GameObject* trigger = world->FindChild(name);
        trigger->GetComponent<PlayerTrigger>()->controllerPlayer = {player};
        player->rampTriggers.push_back(trigger->GetComponent<engine::BoxCollider2D>());
    }

    // The floating trick text follows the rider; it is shown for 2 s after each trick.
    GameObject& moveTexts = scene.CreateObject("MoveTexts", world);
    auto& follow = moveTexts.AddComponent<TargetFollow>();
    follow.target = rider;
    follow.offset = {0.0f, 2.6f, 0.0f};
    GameObject& trophyText = scene.CreateObject("MoveTextTrophy", &moveTexts);
    auto& mesh = trophyText.AddComponent<engine::TextMesh>();
    mesh.font = "fonts/DejaVuSans-Bold.ttf";
    mesh.characterSize = 2.0f;
    mesh.fontSize = 96;
    mesh.color = Color::FromRgb(0xffd23f);
    auto& textRenderer = trophyText.AddComponent<TextRenderer>();
    textRenderer.sortOrder = sortTrickText;
    textRenderer.textMesh = &mesh;
    moveTexts.AddComponent<PopOnEnable>();
    moveTexts.SetActive(false);
    player->moveTextsLocal = &moveTexts;
    player->moveTextTrophy = &textRenderer;

    camera1->targetsSP = {rider};
    // The menu frames the ramp a little above the middle of the screen, between the logo and the buttons.
    GameObject& menuFocus = scene.CreateObject("MenuFocus", world);
    menuFocus.transform().localPosition = {0.0f, 1.0f, 0.0f};
    camera1->targetsSC = {&menuFocus};
    camera1->targetsTraining = {rider};
}

void GameScene::BuildPaths() {
    GameObject& paths = scene.CreateObject("Paths", world);
    auto makeList = [&](const char* name, const std::vector<RampPaths::Point>& points) {
        GameObject& list = scene.CreateObject(name, &paths);
        std::vector<Waypoint*> result;
        int index = 0;
        for (const RampPaths::Point& point : points) {
            GameObject& object = scene.CreateObject(std::string(name) + "_" + std::to_string(index++), &list);
            object.transform().localPosition = point.position;
            auto& waypoint = object.AddComponent<Waypoint>();
            waypoint.rotZ = point.rotZ;
            waypoint.spriteIndex = point.spriteIndex;
            result.push_back(&waypoint);
        }
        return result;
    };
    player->wayPointsNormal = makeList("WayPointsNormal", RampPaths::Normal());
    player->wayPointsReverse = makeList("WayPointsReverse", RampPaths::Reverse());
    player->wayPointsStartLeft = makeList("WayPointsStartLeft", RampPaths::StartLeft());
    player->wayPointsStartRight = makeList("WayPointsStartRight", RampPaths::StartRight());
    player->wayPointsFallLeft = makeList("WayPointsFallLeft", RampPaths::FallLeft());
    player->wayPointsFallRight = makeList("WayPointsFallRight", RampPaths::FallRight());
}

// ---------------------------------------------------------------- screens

void GameScene::BuildUi() {
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    BuildGameScreen(canvas);
    BuildMenuScreen(canvas);
    BuildPauseScreen(canvas);
    BuildEndScreen(canvas);
    BuildSpinWheel(canvas);
    BuildHubPopups(canvas);
    BuildOverlays();
    // Screens that count toward the interstitial cadence, and what keeps an interstitial away.
    for (GameObject* screen : {menuScreen, pauseScreen, spinWheelPopup}) {
        auto& trigger = screen->AddComponent<SceneTrigger>();
        trigger.managerAds = ads;
        if (screen == menuScreen) trigger.scene = SceneTrigger::Scene::Menu;
    }
    ads->interstitialBlockeds = {spinWheelPopup, pauseScreen, hub->loadingPopup};
}

void GameScene::BuildMenuScreen(GameObject& canvas) {
    UiFactory ui(scene);
    menuScreen = &ui.Fill(canvas, "MenuScreen");

    ui.Picture(*menuScreen, "Logo", "logo", {0.5f, 1.0f}, {800.0f, 300.0f}, {0.0f, -420.0f});

    // Coins and spins at the top.
    UiFactory::TextStyle counter;
    counter.fontSize = 52;
    for (bool isCoin : {true, false}) {
        GameObject& pill = ui.Picture(*menuScreen, isCoin ? "CoinPill" : "SpinPill", "pill", {isCoin ? 0.0f : 1.0f, 1.0f},
                                      {300.0f, 100.0f}, {isCoin ? 200.0f : -200.0f, -110.0f});
        ui.Picture(pill, isCoin ? "CoinIcon" : "SpinIcon", isCoin ? "icon_coin" : "icon_spin", {0.0f, 0.5f},
                   {84.0f, 84.0f}, {40.0f, 0.0f});
        GameObject& label = ui.Label(pill, isCoin ? "CoinText" : "SpinText", isCoin ? "500" : "0", false, {0.5f, 0.5f},
                                     {190.0f, 90.0f}, {40.0f, 2.0f}, counter);
        (isCoin ? hub->coins : hub->spins).push_back(label.GetComponent<engine::Text>());
    }

    UiFactory::TextStyle name;
    name.fontSize = 46;
    name.color = Color{1, 1, 1, 0.9f};
    GameObject& username = ui.Label(*menuScreen, "UsernameText", "", false, {0.5f, 1.0f}, {700.0f, 70.0f},
                                    {0.0f, -620.0f}, name);
    hub->usernames.push_back(username.GetComponent<engine::Text>());

    // The level to play next, over the play button.
    GameObject& levelPill = ui.Picture(*menuScreen, "LevelPill", "pill", {0.5f, 0.0f}, {420.0f, 110.0f}, {0.0f, 740.0f});
    UiFactory::TextStyle levelStyle;
    levelStyle.fontSize = 54;
    levelStyle.alignment = engine::TextAnchor::MiddleRight;
    ui.Label(levelPill, "LevelCaption", "level", true, {0.5f, 0.5f}, {230.0f, 100.0f}, {-70.0f, 2.0f}, levelStyle);
    levelStyle.alignment = engine::TextAnchor::MiddleLeft;
    levelStyle.color = Color::FromRgb(0xffd23f);
    GameObject& levelNumber = ui.Label(levelPill, "LevelNumber", "1", false, {0.5f, 0.5f}, {150.0f, 100.0f},
                                       {125.0f, 2.0f}, levelStyle);
    menuScreen->AddComponent<LevelNumber>().text = levelNumber.GetComponent<engine::Text>();

    ui.Button(*menuScreen, "PlayButton", "button_primary", {0.5f, 0.0f}, {620.0f, 210.0f}, {0.0f, 560.0f}, "play",
              "play", [this] { StartRun(); });

    // Settings: music, sound, vibration and language.
    const float y = 300.0f;
    auto& musicButton = ui.Button(*menuScreen, "MusicButton", "button_icon_blue", {0.5f, 0.0f}, {150.0f, 150.0f},
                                  {-270.0f, y}, {}, {}, [this] { sound->ChangeMusicState(); });
    sound->musicSwitchON = &ui.Picture(musicButton.gameObject(), "MusicOn", "icon_music", {0.5f, 0.5f}, {90, 90}, {});
    sound->musicSwitchOFF = &ui.Picture(musicButton.gameObject(), "MusicOff", "icon_music_off", {0.5f, 0.5f}, {90, 90}, {});
    auto& soundButton = ui.Button(*menuScreen, "SoundButton", "button_icon_blue", {0.5f, 0.0f}, {150.0f, 150.0f},
                                  {-90.0f, y}, {}, {}, [this] { sound->ChangeSoundState(); });
    sound->soundSwitchON = &ui.Picture(soundButton.gameObject(), "SoundOn", "icon_sound", {0.5f, 0.5f}, {90, 90}, {});
    sound->soundSwitchOFF = &ui.Picture(soundButton.gameObject(), "SoundOff", "icon_sound_off", {0.5f, 0.5f}, {90, 90}, {});
    auto& vibrationButton = ui.Button(*menuScreen, "VibrationButton", "button_icon_blue", {0.5f, 0.0f}, {150.0f, 150.0f},
                                      {90.0f, y}, {}, {}, [this] { hub->SwitchVibrate(); });
    hub->vibrationSwitchON =
        &ui.Picture(vibrationButton.gameObject(), "VibrationOn", "icon_vibration", {0.5f, 0.5f}, {90, 90}, {});
    hub->vibrationSwitchOFF =
        &ui.Picture(vibrationButton.gameObject(), "VibrationOff", "icon_vibration_off", {0.5f, 0.5f}, {90, 90}, {});
    auto& languageButton = ui.Button(*menuScreen, "LanguageButton", "button_icon_blue", {0.5f, 0.0f}, {150.0f, 150.0f},
                                     {270.0f, y}, {}, {}, [this] { hub->languageChanger->Change(); });
    GameObject& flag = ui.Rect(languageButton.gameObject(), "LanguageFlag", {0.5f, 0.5f}, {96.0f, 64.0f}, {0.0f, 4.0f});
    auto& flagImage = ui.AddImage(flag, "flag_en");
    flagImage.raycastTarget = false;
    hub->languageChanger->languageHolder = &flagImage;
    hub->languageChanger->languageThumbs = {GameArt::Ui("flag_en"), GameArt::Ui("flag_tr"), GameArt::Ui("flag_es")};
    UiFactory::TextStyle small;
    small.fontSize = 34;
    GameObject& langText = ui.Label(*menuScreen, "LanguageText", "English", false, {0.5f, 0.0f}, {300.0f, 50.0f},
                                    {270.0f, y - 115.0f}, small);
    hub->languageChanger->langText = langText.GetComponent<engine::Text>();
}

void GameScene::BuildGameScreen(GameObject& canvas) {
    UiFactory ui(scene);
    gameScreen = &ui.Fill(canvas, "GameScreen");

    // Top: pause, altitude meter, trophies.
    ui.Button(*gameScreen, "PauseButton", "button_icon", {0.0f, 1.0f}, {150.0f, 150.0f}, {115.0f, -125.0f}, {},
              "pause", [this] { Pause(); });
    GameObject& meterPill = ui.Picture(*gameScreen, "MeterPill", "pill", {0.5f, 1.0f}, {400.0f, 140.0f}, {0.0f, -125.0f});
    UiFactory::TextStyle meter;
    meter.fontSize = 92;
    GameObject& meterText = ui.Label(meterPill, "MeterText", "0 M", false, {0.5f, 0.5f}, {380.0f, 130.0f}, {0.0f, 4.0f},
                                     meter);
    player->meterText = meterText.GetComponent<engine::Text>();
    GameObject& trophyPill = ui.Picture(*gameScreen, "TrophyPill", "pill", {1.0f, 1.0f}, {280.0f, 110.0f},
                                        {-175.0f, -125.0f});
    ui.Picture(trophyPill, "TrophyIcon", "icon_trophy", {0.0f, 0.5f}, {84.0f, 84.0f}, {42.0f, 0.0f});
    UiFactory::TextStyle counter;
    counter.fontSize = 56;
    GameObject& trophyText = ui.Label(trophyPill, "TrophyText", "0", false, {0.5f, 0.5f}, {170.0f, 100.0f},
                                      {36.0f, 2.0f}, counter);
    player->trophyText = trophyText.GetComponent<engine::Text>();

    // Altitude progress toward the finish line, along the right edge.
    GameObject& sliderObject = ui.Picture(*gameScreen, "AltitudeSlider", "slider_track", {1.0f, 0.5f}, {48.0f, 700.0f},
                                          {-60.0f, 120.0f});
    GameObject& fillArea = ui.Fill(sliderObject, "FillArea", 6.0f);
    GameObject& fill = ui.Fill(fillArea, "Fill");
    ui.AddImage(fill, "slider_fill").raycastTarget = false;
    GameObject& handleArea = ui.Fill(sliderObject, "HandleArea");
    GameObject& handle = ui.Rect(handleArea, "Handle", {0.5f, 0.0f}, {84.0f, 84.0f}, {});
    ui.AddImage(handle, "slider_handle").raycastTarget = false;
    auto& slider = sliderObject.AddComponent<engine::Slider>();
    slider.direction = engine::Slider::Direction::BottomToTop;
    slider.fillRect = fill.GetComponent<engine::RectTransform>();
    slider.handleRect = handle.GetComponent<engine::RectTransform>();
    slider.SetInteractable(false);
    player->sliderMe = &slider;

    // Jump rating, popping in over the ride.
    UiFactory::TextStyle rating;
    rating.fontSize = 120;
    GameObject& jumpText = ui.Label(*gameScreen, "JumpText", "perfect", true, {0.5f, 0.5f}, {1000.0f, 170.0f},
                                    {0.0f, 330.0f}, rating);
    auto& jumpPop = jumpText.AddComponent<PopOnEnable>();
    jumpPop.holdSeconds = 0.7f;
    player->jumpText = jumpText.GetComponent<LanguageSetterText>();
    jumpText.SetActive(false);

    // Bottom: help line, jump button with its ring gauge, the bar gauge beside it.
    UiFactory::TextStyle help;
    help.fontSize = 48;
    GameObject& helper = ui.Label(*gameScreen, "HelperText", "jump", true, {0.5f, 0.0f}, {980.0f, 90.0f},
                                  {0.0f, 730.0f}, help);
    player->helperText = helper.GetComponent<LanguageSetterText>();

    ui.Picture(*gameScreen, "JumpRingTrack", "gauge_ring_track", {0.5f, 0.0f}, {420.0f, 420.0f}, {0.0f, 350.0f});
    GameObject& ring = ui.Picture(*gameScreen, "JumpRingFill", "gauge_ring_fill", {0.5f, 0.0f}, {420.0f, 420.0f},
                                  {0.0f, 350.0f});
    auto& ringImage = *ring.GetComponent<engine::Image>();
    ringImage.type = engine::Image::Type::Filled;
    ringImage.fillMethod = engine::Image::FillMethod::Radial360;
    ringImage.fillOrigin = static_cast<int>(engine::Image::Origin360::Top);
    ringImage.fillClockwise = true;
    ringImage.fillAmount = 0.0f;
    auto& jumpButton = ui.Button(*gameScreen, "JumpButton", "button_jump", {0.5f, 0.0f}, {300.0f, 300.0f},
                                 {0.0f, 350.0f}, {}, "jump", [this] { player->ClickedJump(); });
    jumpButton.SetInteractable(false);
    player->jumpButton = &jumpButton;

    ui.Picture(*gameScreen, "JumpBarTrack", "gauge_bar_track", {0.0f, 0.0f}, {96.0f, 480.0f}, {100.0f, 380.0f});
    GameObject& bar = ui.Picture(*gameScreen, "JumpBarFill", "gauge_bar_fill", {0.0f, 0.0f}, {96.0f, 480.0f},
                                 {100.0f, 380.0f});
    auto& barImage = *bar.GetComponent<engine::Image>();
    barImage.type = engine::Image::Type::Filled;
    barImage.fillMethod = engine::Image::FillMethod::Vertical;
    barImage.fillOrigin = static_cast<int>(engine::Image::OriginVertical::Bottom);
    barImage.fillAmount = 0.0f;
    player->jumpSlider1 = &barImage;
    player->jumpSlider2 = &ringImage;

    // Fired by the run's back-to-menu; its actions are the menu's.
    GameObject& invoker = ui.Rect(*gameScreen, "InvokerBackButton", {0.5f, 0.5f}, {1.0f, 1.0f}, {});
    invokerBackButton = &invoker.AddComponent<engine::Button>();
    invokerBackButton->onClick.AddListener([this] { BackToMenu(); });
    invoker.SetActive(false);
    player->invokerBackButton = invokerBackButton;
}

void GameScene::BuildPauseScreen(GameObject& canvas) {
    UiFactory ui(scene);
    pauseScreen = &ui.Fill(canvas, "PauseScreen");
    ui.Backdrop(*pauseScreen, "PauseBackdrop");
    GameObject& popup = ui.Picture(*pauseScreen, "PausePopup", "popup", {0.5f, 0.5f}, {820.0f, 760.0f}, {0.0f, 40.0f});
    UiFactory::TextStyle title;
    title.fontSize = 84;
    title.color = Color::FromRgb(0x22223b);
    ui.Label(popup, "PauseTitle", "pause", true, {0.5f, 1.0f}, {760.0f, 140.0f}, {0.0f, -130.0f}, title);
    ui.Button(popup, "ResumeButton", "button_primary", {0.5f, 0.5f}, {560.0f, 180.0f}, {0.0f, -10.0f}, "resume", "play",
              [this] { Resume(); });
    ui.Button(popup, "MenuButton", "button_secondary", {0.5f, 0.5f}, {560.0f, 180.0f}, {0.0f, -230.0f}, "menu", "home",
              [this] {
                  engine::SetActiveIfPresent(pauseScreen, false);
                  player->OpenMenu();
              });
}

void GameScene::BuildHubPopups(GameObject& canvas) {
    UiFactory ui(scene);
    UiFactory::TextStyle dark;
    dark.color = Color::FromRgb(0x22223b);

    // Message popup.
    GameObject& info = ui.Fill(canvas, "InfoPopup");
    ui.Backdrop(info, "InfoBackdrop");
    GameObject& infoPanel = ui.Picture(info, "InfoPanel", "popup", {0.5f, 0.5f}, {860.0f, 720.0f}, {});
    UiFactory::TextStyle titleStyle = dark;
    titleStyle.fontSize = 72;
    hub->infoTitle = ui.Label(infoPanel, "InfoTitle", "", false, {0.5f, 1.0f}, {780.0f, 120.0f}, {0.0f, -110.0f},
                              titleStyle).GetComponent<engine::Text>();
    UiFactory::TextStyle body = dark;
    body.fontSize = 50;
    body.bold = false;
    hub->infoMessage = ui.Label(infoPanel, "InfoMessage", "", false, {0.5f, 0.5f}, {760.0f, 260.0f}, {0.0f, 30.0f},
                                body).GetComponent<engine::Text>();
    ui.Button(infoPanel, "InfoOkButton", "button_primary", {0.5f, 0.0f}, {420.0f, 160.0f}, {0.0f, 130.0f}, "ok", {},
              [&info] { info.SetActive(false); });
    auto& gainSpin = ui.Button(infoPanel, "InfoGainSpinButton", "button_gold", {0.5f, 0.0f}, {420.0f, 120.0f},
                               {0.0f, -70.0f}, "free_spin", "video", [this] {
                                   ads->SetRewardBasedVideoSource("spin");
                                   ads->RequestRewardBasedVideo(true);
                               });
    hub->infoPopupGainSpinButton = &gainSpin.gameObject();
    hub->infoPopupGainSpinButton->SetActive(false);
    hub->infoPopup = &info;
    info.SetActive(false);

    // Gain popup with its three faces.
    GameObject& gain = ui.Fill(canvas, "GainPopup");
    ui.Backdrop(gain, "GainBackdrop");
    GameObject& gainPanel = ui.Picture(gain, "GainPanel", "popup", {0.5f, 0.5f}, {760.0f, 760.0f}, {});
    hub->gainPopupCoinPanel = &ui.Picture(gainPanel, "GainCoinFace", "reward_coins", {0.5f, 0.5f}, {280, 280}, {0, 90});
    hub->gainPopupSpinPanel = &ui.Picture(gainPanel, "GainSpinFace", "icon_spin", {0.5f, 0.5f}, {240, 240}, {0, 90});
    hub->gainPopupRemoveAdsPanel =
        &ui.Picture(gainPanel, "GainRemoveAdsFace", "icon_no_ads", {0.5f, 0.5f}, {240, 240}, {0, 90});
    UiFactory::TextStyle amount = dark;
    amount.fontSize = 96;
    hub->gainPopupText = ui.Label(gainPanel, "GainText", "", false, {0.5f, 0.5f}, {700.0f, 130.0f}, {0.0f, -110.0f},
                                  amount).GetComponent<engine::Text>();
    ui.Button(gainPanel, "GainOkButton", "button_primary", {0.5f, 0.0f}, {420.0f, 160.0f}, {0.0f, 110.0f}, "ok", {},
              [&gain] { gain.SetActive(false); });
    hub->gainPopup = &gain;
    gain.SetActive(false);

    // Not enough coins.
    GameObject& noLeft = ui.Fill(canvas, "NoCoinPopup");
    ui.Backdrop(noLeft, "NoCoinBackdrop");
    GameObject& noLeftPanel = ui.Picture(noLeft, "NoCoinPanel", "popup", {0.5f, 0.5f}, {820.0f, 640.0f}, {});
    ui.Picture(noLeftPanel, "NoCoinIcon", "icon_coin", {0.5f, 1.0f}, {150, 150}, {0, -140});
    ui.Label(noLeftPanel, "NoCoinText", "not_enough_coin", true, {0.5f, 0.5f}, {740.0f, 160.0f}, {0.0f, 0.0f}, body);
    ui.Button(noLeftPanel, "NoCoinOkButton", "button_primary", {0.5f, 0.0f}, {420.0f, 160.0f}, {0.0f, 120.0f}, "ok", {},
              [&noLeft] { noLeft.SetActive(false); });
    hub->noLeftPopup = &noLeft;
    noLeft.SetActive(false);

    // Waiting (sign-in, rewarded video): a spinner that swallows presses.
    GameObject& loading = ui.Fill(canvas, "LoadingPopup");
    ui.Backdrop(loading, "LoadingBackdrop");
    GameObject& spinner = ui.Picture(loading, "LoadingSpinner", "loading", {0.5f, 0.5f}, {160, 160}, {});
    spinner.AddComponent<Spinner>();
    hub->loadingPopup = &loading;
    loading.SetActive(false);
}

// ---------------------------------------------------------------- hub content

void GameScene::ConfigureHub() {
    using T = Global::SkaterType;
    const std::pair<T, Maintainer::SpriteSet*> sets[] = {
        {T::Original, &hub->skaterOriginal}, {T::Red, &hub->skaterRed},       {T::Yellow, &hub->skaterYellow},
        {T::White, &hub->skaterWhite},       {T::Black, &hub->skaterBlack},   {T::DarkBlue, &hub->skaterDarkBlue},
        {T::Green, &hub->skaterGreen},       {T::Orange, &hub->skaterOrange}, {T::Pink, &hub->skaterPink},
        {T::LightYellow, &hub->skaterLightYellow}, {T::Blue, &hub->skaterBlue}, {T::Purple, &hub->skaterPurple},
    };
    for (auto [type, set] : sets) {
        for (int i = 0; i < GameArt::poseCount; ++i) set->push_back(GameArt::Pose(type, i));
    }
    hub->animSpriteIndexUp = 9;
    hub->animSpriteIndexDown = 10;
    hub->animHoldSprites = {11, 12, 13};
    hub->animFlipSprites = {14, 15, 16};
    hub->animFlipRots = {15, 30};
    hub->endImages = {17, 18, 19};
    for (int map = 1; map <= Global::mapCount; ++map) {
        hub->bgSprites.push_back(GameArt::Background(map));
        hub->bgBottomColors.push_back(GameArt::BottomColor(map));
    }
    hub->bgBottomImage->color = hub->bgBottomColors[0];
}

// ---------------------------------------------------------------- button actions

void GameScene::StartRun() {
    engine::SetActiveIfPresent(menuScreen, false);
    engine::SetActiveIfPresent(menuSkater, false);
    engine::SetActiveIfPresent(finishLine, true);
    engine::SetActiveIfPresent(gameScreen, true);
    camera1->SetState(2);
    rider->SetActive(true);  // switching the controller on starts the run
}

void GameScene::BackToMenu() {
    rider->SetActive(false);
    engine::SetActiveIfPresent(gameScreen, false);
    engine::SetActiveIfPresent(pauseScreen, false);
    engine::SetActiveIfPresent(menuScreen, true);
    engine::SetActiveIfPresent(menuSkater, true);
    engine::SetActiveIfPresent(finishLine, false);
    camera1->SetState(0);
}

void GameScene::Continue() {
    engine::SetActiveIfPresent(player->endPopupPass, false);
    engine::SetActiveIfPresent(player->endPopupFail, false);
    engine::SetActiveIfPresent(spinWheelPopup, false);
    BackToMenu();
}

void GameScene::Pause() {
    player->TimeZero();
    engine::SetActiveIfPresent(pauseScreen, true);
}

void GameScene::Resume() {
    engine::SetActiveIfPresent(pauseScreen, false);
    player->TimeNormal();
}

// ---------------------------------------------------------------- end of a run and the prize wheel

void GameScene::BuildEndScreen(GameObject& canvas) {
    UiFactory ui(scene);
    endScreen = &ui.Fill(canvas, "EndScreen");
    UiFactory::TextStyle dark;
    dark.color = Color::FromRgb(0x22223b);
    UiFactory::TextStyle header;
    header.fontSize = 80;

    auto makePopup = [&](const char* name, bool passed) -> GameObject& {
        GameObject& popup = ui.Fill(*endScreen, name);
        ui.Backdrop(popup, std::string(name) + "Backdrop");
        GameObject& panel = ui.Picture(popup, std::string(name) + "Panel", "popup", {0.5f, 0.5f}, {940.0f, 1240.0f},
                                       {0.0f, 40.0f});
        GameObject& ribbon = ui.Picture(panel, std::string(name) + "Ribbon", "popup_header", {0.5f, 1.0f},
                                        {760.0f, 158.0f}, {0.0f, -20.0f});
        ui.Label(ribbon, std::string(name) + "Title", passed ? "level_passed" : "level_failed", true, {0.5f, 0.5f},
                 {700.0f, 120.0f}, {0.0f, 10.0f}, header);

        // The end picture of the skater and the run's best altitude.
        GameObject& picture = ui.Rect(panel, std::string(name) + "Picture", {0.5f, 1.0f}, {330.0f, 330.0f},
                                      {-190.0f, -330.0f});
        auto& pictureImage = picture.AddComponent<engine::Image>();
        pictureImage.preserveAspect = true;
        pictureImage.raycastTarget = false;
        player->endSSImage.push_back(&pictureImage);
        UiFactory::TextStyle caption = dark;
        caption.fontSize = 42;
        ui.Label(panel, std::string(name) + "BestCaption", "best_altitude", true, {0.5f, 1.0f}, {420.0f, 70.0f},
                 {200.0f, -250.0f}, caption);
        UiFactory::TextStyle best = dark;
        best.fontSize = 110;
        GameObject& bestText = ui.Label(panel, std::string(name) + "BestAltitude", "0 M", false, {0.5f, 1.0f},
                                        {420.0f, 140.0f}, {200.0f, -350.0f}, best);
        player->endBestAltitude.push_back(bestText.GetComponent<engine::Text>());

        // Current map, next map and the progress through the current one.
        for (bool next : {false, true}) {
            GameObject& card = ui.Rect(panel, std::string(name) + (next ? "NextMap" : "CurrentMap"), {0.5f, 0.5f},
                                       {250.0f, 444.0f}, {next ? 210.0f : -210.0f, -80.0f});
            auto& cardImage = ui.AddImage(card, "panel");
            cardImage.sprite = GameArt::BackgroundThumb(1);
            cardImage.raycastTarget = false;
            card.AddComponent<MapThumb>();
            (next ? player->endNextMapImage : player->endCurrentMapImage).push_back(&cardImage);
        }
        ui.Picture(panel, std::string(name) + "MapArrow", "icon_play", {0.5f, 0.5f}, {110.0f, 110.0f}, {0.0f, -80.0f});
        ui.Picture(panel, std::string(name) + "ProgressTrack", "progress_track", {0.5f, 0.5f}, {700.0f, 56.0f},
                   {0.0f, -350.0f});
        GameObject& progress = ui.Picture(panel, std::string(name) + "Progress", "progress_fill", {0.5f, 0.5f},
                                          {700.0f, 56.0f}, {0.0f, -350.0f});
        auto& progressImage = *progress.GetComponent<engine::Image>();
        progressImage.type = engine::Image::Type::Filled;
        progressImage.fillMethod = engine::Image::FillMethod::Horizontal;
        progressImage.fillOrigin = static_cast<int>(engine::Image::OriginHorizontal::Left);
        progressImage.fillAmount = 0.0f;
        player->endProgressImage.push_back(&progressImage);
        popup.SetActive(false);
        return popup;
    };
    GameObject& pass = makePopup("EndPopupPass", true);
    GameObject& fail = makePopup("EndPopupFail", false);
    player->endPopupPass = &pass;
    player->endPopupFail = &fail;

    // A crash can be undone: 150 coins, or a rewarded video.
    GameObject& failPanel = *fail.FindChild("EndPopupFailPanel");
    ui.Button(failPanel, "ReviveCoinButton", "button_gold", {0.5f, 0.0f}, {400.0f, 150.0f}, {-215.0f, 170.0f},
              "revive", "coin", [this] { player->ReviveCoin(); });
    UiFactory::TextStyle price = dark;
    price.fontSize = 40;
    ui.Label(failPanel, "ReviveCoinPrice", "150", false, {0.5f, 0.0f}, {400.0f, 60.0f}, {-215.0f, 70.0f}, price);
    ui.Button(failPanel, "ReviveVideoButton", "button_secondary", {0.5f, 0.0f}, {400.0f, 150.0f}, {215.0f, 170.0f},
              "revive", "video", [this] {
                  ads->SetRewardBasedVideoSource("revive");
                  ads->RequestRewardBasedVideo(true);
              });

    // Claim and continue, shared by both popups, over them.
    GameObject& buttons = ui.Fill(*endScreen, "EndButtons");
    auto& claim = ui.Button(buttons, "ClaimButton", "button_primary", {0.5f, 0.0f}, {600.0f, 180.0f}, {0.0f, 265.0f},
                            "claim", "spin", [this] { player->Claim(); });
    auto& next = ui.Button(buttons, "ContinueButton", "button_secondary", {0.5f, 0.0f}, {600.0f, 180.0f},
                           {0.0f, 265.0f}, "continue", "play", [this] { Continue(); });
    player->buttonClaim = &claim.gameObject();
    player->buttonContinue = &next.gameObject();
    next.gameObject().SetActive(false);
    auto& follow = endScreen->AddComponent<ShowWithAny>();
    follow.target = &buttons;
    follow.sources = {&pass, &fail};
    buttons.SetActive(false);
}

void GameScene::BuildSpinWheel(GameObject& canvas) {
    UiFactory ui(scene);
    spinWheelPopup = &ui.Fill(canvas, "SpinWheelPopup");
    ui.Backdrop(*spinWheelPopup, "SpinWheelBackdrop").GetComponent<engine::Image>()->color = Color{0.05f, 0.06f, 0.12f, 0.92f};
    UiFactory::TextStyle header;
    header.fontSize = 84;
    ui.Label(*spinWheelPopup, "SpinWheelTitle", "spin_wheel", true, {0.5f, 1.0f}, {1000.0f, 140.0f}, {0.0f, -300.0f},
             header);
    GameObject& wheel = ui.Picture(*spinWheelPopup, "Wheel", "wheel", {0.5f, 0.5f}, {820.0f, 820.0f}, {0.0f, 80.0f});
    ui.Picture(*spinWheelPopup, "WheelPointer", "wheel_pointer", {0.5f, 0.5f}, {120.0f, 160.0f}, {0.0f, 520.0f});
    spinWheel = &spinWheelPopup->AddComponent<SpinWheel>();
    spinWheel->wheel = &wheel.transform();
    auto& spin = ui.Button(*spinWheelPopup, "SpinButton", "wheel_hub", {0.5f, 0.5f}, {210.0f, 210.0f}, {0.0f, 80.0f},
                           {}, "spin", [this] { spinWheel->Spin(); });
    auto& close = ui.Button(*spinWheelPopup, "SpinCloseButton", "button_secondary", {0.5f, 0.0f}, {480.0f, 160.0f},
                            {0.0f, 265.0f}, "continue", {}, [this] { engine::SetActiveIfPresent(spinWheelPopup, false); });
    spinWheel->spinButton = &spin;
    spinWheel->closeButton = &close;
    UiFactory::TextStyle count;
    count.fontSize = 48;
    GameObject& spins = ui.Label(*spinWheelPopup, "SpinCountText", "0", false, {0.5f, 0.0f}, {400.0f, 80.0f},
                                 {0.0f, 455.0f}, count);
    hub->spins.push_back(spins.GetComponent<engine::Text>());
    player->spinWheelPopup = spinWheelPopup;
    spinWheelPopup->SetActive(false);
}

void GameScene::BuildOverlays() {
    // Above every screen: what the platform's services show.
    GameObject& canvas = scene.CreateObject("OverlayCanvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>().sortingOrder = 100;
    overlays = &canvas.AddComponent<PlatformOverlayView>();
    overlays->Build(canvas);
}
