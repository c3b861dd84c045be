#include "scene/GameScene.h"

#include "engine/AssetCache.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SimulationSystems.h"
#include "engine/SpriteRenderer.h"
#include "meta/Language.h"
#include "meta/Maintainer.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerSP.h"
#include "engine/Button.h"
#include "scene/BackKey.h"
#include "scene/ConsentBuilder.h"
#include "scene/CrossPromoteBuilder.h"
#include "scene/EndScreenBuilder.h"
#include "scene/GameArt.h"
#include "scene/HubPopupsBuilder.h"
#include "scene/MarketScreenBuilder.h"
#include "scene/MenuScreenBuilder.h"
#include "scene/SettingsScreenBuilder.h"
#include "scene/PauseScreenBuilder.h"
#include "scene/PlatformOverlayView.h"
#include "scene/RateUsPopupBuilder.h"
#include "scene/RideHudBuilder.h"
#include "scene/ScreenPreparer.h"
#include "scene/ScreenReportsBuilder.h"
#include "scene/ServicesBuilder.h"
#include "scene/SharePictureBuilder.h"
#include "scene/SpinWheelBuilder.h"
#include "scene/TutorialScreenBuilder.h"
#include "scene/WorldBuilder.h"
#include "scene/WorldFrame.h"
#include "services/ManagerAds.h"
#include "services/SceneTrigger.h"

using engine::GameObject;

GameScene::GameScene(engine::Scene& sceneValue) : scene(sceneValue) {
    systems = std::make_unique<engine::SimulationSystems>(scene);
    ServicesBuilder::Build(*this);
    WorldBuilder::BuildWorld(*this);
    WorldBuilder::BuildRider(*this);
    WorldBuilder::BuildPaths(*this);
    TutorialScreenBuilder::BuildWorld(*this);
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
    // The maps' backgrounds and the skaters' poses are shown a map, a skater at a time: the others let go.
    engine::AssetCache::SetReleasedWhenUndrawn({"art/bg/", "art/skater/"});
    // A profile that cannot be saved (read-only or full data folder): the player is told once, and plays on.
    engine::SettingsStore::SetUnsavedHandler([hub = hub] {
        if (Maintainer::Instance == hub) hub->Info(Language::Get("error"), Language::Get("progress_not_saved"));
    });
}

GameScene::~GameScene() {
    engine::SettingsStore::SetUnsavedHandler({});
    engine::AssetCache::SetReleasedWhenUndrawn({});
}

// ---------------------------------------------------------------- screens, back to front

void GameScene::BuildUi() {
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    // The 1080 x 1920 layout whole on any screen: wider than 9:16, the canvas grows sideways instead of losing
    // its bottom (under the banner) and its top.
    canvas.AddComponent<engine::Canvas>().expand = true;
    RideHudBuilder::Build(*this, canvas);
    MenuScreenBuilder::Build(*this, canvas);
    TutorialScreenBuilder::Build(*this, canvas);
    MarketScreenBuilder::Build(*this, canvas);
    SettingsScreenBuilder::Build(*this, canvas);
    PauseScreenBuilder::Build(*this, canvas);
    EndScreenBuilder::Build(*this, canvas);
    SpinWheelBuilder::Build(*this, canvas);
    HubPopupsBuilder::Build(*this, canvas);
    MenuScreenBuilder::BuildQuitQuestion(*this, canvas);
    ConsentBuilder::BuildPrompt(*this, canvas);
    BuildOverlays();
    // Screens that count toward the interstitial cadence, and what keeps an interstitial away.
    for (GameObject* screen : {menuScreen, pauseScreen, spinWheelPopup}) {
        auto& trigger = screen->AddComponent<SceneTrigger>();
        trigger.managerAds = ads;
        if (screen == menuScreen) trigger.scene = SceneTrigger::Scene::Menu;
    }
    ads->interstitialBlockeds = {spinWheelPopup, pauseScreen, hub->loadingPopup, consentPopup};
    WireAdverts();
    CrossPromoteBuilder::Build(*this, canvas);
    RateUsPopupBuilder::Build(*this, canvas);
    SharePictureBuilder::Build(*this);
    ScreenReportsBuilder::Build(*this);
    WireBackKey(canvas);
    PrepareOpenings(canvas);
}

// While the menu idles, the first opening of the ride, the market, the wheel and the settings is made ready.
void GameScene::PrepareOpenings(GameObject& canvas) {
    auto& preparer = scene.CreateObject("ScreenPreparer").AddComponent<ScreenPreparer>();
    preparer.menu = menuScreen;
    for (const BackKey::Layer& layer : canvas.GetComponent<BackKey>()->layers) {
        if (layer.shown && layer.shown != menuScreen) preparer.over.push_back(layer.shown);
    }
    auto wornPoses = [hub = hub] { return hub->SetOf(hub->skaterType); };
    preparer.screens = {{{gameScreen, finishLine, rider}, wornPoses}, {{marketScreen}}, {{spinWheelPopup}},
                        {{settingsScreen}}};
}

// Back on the topmost screen: an advert's stand-in closes where it may, the leaderboard closes, a popup closes
// through its button, the end popups continue (claiming first when the claim is still due), the pause screen
// resumes, the ride pauses, the tutorial leaves through its way out, and the menu asks whether to quit.
void GameScene::WireBackKey(GameObject& canvas) {
    auto button = [&canvas](const char* name) {
        GameObject* object = canvas.FindChild(name);
        return object ? object->GetComponent<engine::Button>() : nullptr;
    };
    auto shown = [](engine::Button* b) { return b && b->gameObject().activeInHierarchy(); };
    GameObject* quitQuestion = canvas.FindChild("QuitPopup");
    canvas.AddComponent<BackKey>().layers = {
        {overlays->fullScreen, overlays->fullScreenClose},  // refused until the advert may be closed
        {overlays->leaderboard, overlays->leaderboardClose},
        {consentPopup, nullptr},  // answered only by its own buttons
        {hub->loadingPopup, nullptr},
        {quitQuestion, button("QuitNoButton")},
        {hub->ratePopup, button("RateUsCloseButton")},
        {canvas.FindChild("MoreGamesPopup"), button("MoreGamesCloseButton")},
        {hub->noLeftPopup, button("NoCoinOkButton")},
        {hub->gainPopup, button("GainOkButton")},
        {hub->infoPopup, button("InfoOkButton")},
        {spinWheelPopup, button("SpinCloseButton")},
        {settingsScreen, button("SettingsCloseButton")},
        {marketScreen, button("MarketCloseButton")},
        {canvas.FindChild("EndButtons"), nullptr,  // shown with either end popup
         [claim = button("ClaimButton"), next = button("ContinueButton"), shown] {
             if (shown(claim)) claim->Click();  // the run's spin and trophies are kept; the wheel waits on the menu
             if (shown(next)) next->Click();
         }},
        {pauseScreen, button("ResumeButton")},
        {gameScreen, button("PauseButton")},
        {tutorialScreen, button("TutorialBackButton")},
        {menuScreen, nullptr, [quitQuestion] { engine::SetActiveIfPresent(quitQuestion, true); }},
    };
}

// What the ad manager asks of the screens and of the run: it knows neither the hub nor the rider.
void GameScene::WireAdverts() {
    // These callbacks copy the hub and player pointers, so both must be set before this runs and a
    // later change of the fields would not reach them.
    ads->onLoading = [hub = hub](bool shown) { hub->Loading(shown); };
    ads->onRewardedVideoFailed = [hub = hub] { hub->Info(Language::Get("error"), Language::Get("rewarded_fail")); };
    ads->onSpinGained = [hub = hub] {
        engine::SetActiveIfPresent(hub->infoPopup, false);  // the "no spins left" message that asked for it
        hub->GainedSpin();
    };
    ads->onCoinGained = [hub = hub](int64_t coins) { hub->GainedCoin(coins); };
    ads->onRevive = [player = player] { player->Revive(); };
    ads->isEndPopupShown = [player = player] {
        // Tests the whole hierarchy, so a popup that is active itself but lies under a hidden
        // parent counts as not shown. A null popup counts as not shown too.
        auto shown = [](GameObject* popup) { return popup && popup->activeInHierarchy(); };
        return shown(player->endPopupFail) || shown(player->endPopupPass);
    };
}

void GameScene::BuildOverlays() {
    // Above every screen: what the platform's services show.
    GameObject& canvas = scene.CreateObject("OverlayCanvas");
    canvas.AddComponent<engine::RectTransform>();
    auto& overlayCanvas = canvas.AddComponent<engine::Canvas>();
    overlayCanvas.sortingOrder = 100;
    overlayCanvas.expand = true;
    overlays = &canvas.AddComponent<PlatformOverlayView>();
    overlays->Build(canvas);
    // The ride's world stays clear of the banner's strip.
    for (GameObject* screen : {gameScreen, tutorialScreen}) {
        WorldFrame* frame = screen ? screen->GetComponent<WorldFrame>() : nullptr;
        if (frame && overlays->banner) frame->banner = overlays->banner->GetComponent<engine::RectTransform>();
    }
}

// ---------------------------------------------------------------- hub content

void GameScene::ConfigureHub() {
    // The price list sets the number of skater types, so a new type needs a price to get its
    // pictures. Poses are appended, which means that a second call would double each set.
    for (size_t t = 0; t < Global::skaterPrices.size(); ++t) {
        const auto type = static_cast<Global::SkaterType>(t);
        for (int i = 0; i < GameArt::poseCount; ++i) hub->SetOf(type).push_back(GameArt::Pose(type, i));
    }
    // These numbers index the pose sets filled above, the same layout for each skater. With 23
    // poses the valid range is 0 to 22.
    hub->animSpriteIndexUp = 9;
    hub->animSpriteIndexDown = 10;
    hub->animHoldSprites = {11, 12, 13};
    hub->animFlipSprites = {14, 15, 16};
    hub->animFlipRots = {15, 30};
    hub->endImages = {17, 18, 19};
    // Maps count from 1 but the lists from 0, so map 1 lands at index 0 and map 11 at index 10.
    // Both lists grow together and share that index.
    for (int map = 1; map <= Global::mapCount; ++map) {
        hub->bgSprites.push_back(GameArt::Background(map));
        hub->bgBottomColors.push_back(GameArt::BottomColor(map));
    }
    // Index 0 is the first map's colour, the starting look until something changes it.
    hub->bgBottomImage->color = hub->bgBottomColors[0];
}

// ---------------------------------------------------------------- button actions

void GameScene::StartRun() {
    // The screens and the camera are switched before the rider, so the run begins with its
    // surroundings already in place.
    engine::SetActiveIfPresent(menuScreen, false);
    engine::SetActiveIfPresent(menuSkater, false);
    engine::SetActiveIfPresent(finishLine, true);
    engine::SetActiveIfPresent(gameScreen, true);
    camera1->SetState(2);
    rider->SetActive(true);  // switching the controller on starts the run
}

void GameScene::BackToMenu() {
    // The controller goes off first, so the ride is no longer active while its screens and finish
    // line are put away. Turning it on again in StartRun() begins the next run.
    rider->SetActive(false);
    engine::SetActiveIfPresent(gameScreen, false);
    engine::SetActiveIfPresent(pauseScreen, false);
    engine::SetActiveIfPresent(menuScreen, true);
    engine::SetActiveIfPresent(menuSkater, true);
    engine::SetActiveIfPresent(finishLine, false);
    camera1->SetState(0);
}

// Closes what can lie over the end of a run, both popups and the prize wheel; BackToMenu() handles
// the ride's own screens.
void GameScene::Continue() {
    engine::SetActiveIfPresent(player->endPopupPass, false);
    engine::SetActiveIfPresent(player->endPopupFail, false);
    engine::SetActiveIfPresent(spinWheelPopup, false);
    BackToMenu();
}

void GameScene::OpenMarket() { engine::SetActiveIfPresent(marketScreen, true); }

void GameScene::CloseMarket() { engine::SetActiveIfPresent(marketScreen, false); }

void GameScene::OpenSettings() { engine::SetActiveIfPresent(settingsScreen, true); }

void GameScene::CloseSettings() {
    // A name being typed is committed first, as when the player presses elsewhere.
    if (hub->inputUsername && hub->inputUsername->isFocused()) hub->inputUsername->DeactivateInputField();
    engine::SetActiveIfPresent(settingsScreen, false);
}

void GameScene::OpenWheel() { engine::SetActiveIfPresent(spinWheelPopup, true); }

void GameScene::Pause() {
    // Time stops before the pause screen opens, and Resume() closes the screen before time runs
    // again. The rider stays active throughout: switching it off and on would start a new run
    // instead of continuing this one.
    player->TimeZero();
    engine::SetActiveIfPresent(pauseScreen, true);
}

void GameScene::Resume() {
    engine::SetActiveIfPresent(pauseScreen, false);
    player->TimeNormal();
}
