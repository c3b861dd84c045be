#include "scene/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/AssetCache.h"
#include "engine/AudioSystem.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputInjector.h"
#include "engine/InputScriptPlayer.h"
#include "engine/RectTransform.h"
#include "engine/Rigidbody2D.h"
#include "engine/Scene.h"
#include "meta/Maintainer.h"
#include "meta/Market.h"
#include "meta/SpinWheel.h"
#include "platform/DesktopOverlays.h"
#include "platform/Services.h"
#include "state/Global.h"
#include "ride/ControllerPlayerSP.h"
#include "ride/ControllerPlayerTut.h"
#include "scene/GameScene.h"
#include "scene/RampPaths.h"
#include "state/UtilScript.h"

namespace {
constexpr const char* logTag = "AutoplayBot";
constexpr int fingerId = 0;
constexpr float gravity = 10.0f;
// Where the bot taps for tricks: the middle of the world, clear of every button.
const engine::Vector2 trickPoint = engine::InputInjector::FromTopLeft(540.0f, 900.0f);
}  // namespace

bool AutoplayBot::Click(engine::Input& input, engine::Scene& scene, std::string_view name) {
    std::string reason;  // written only when the click fails
    engine::GameObject* target = engine::InputScriptPlayer::FindClickTarget(scene, ui, name, reason);
    if (!target) return false;
    pressPoint = target->GetComponent<engine::RectTransform>()->ScreenCenter();
    engine::InputInjector(input).TouchDown(fingerId, pressPoint);
    stage = Stage::Pressed;
    return true;
}

void AutoplayBot::Tap(engine::Input& input) {
    pressPoint = trickPoint;
    engine::InputInjector(input).TouchDown(fingerId, pressPoint);
    stage = Stage::Pressed;
}

double AutoplayBot::SecondsToLanding(const ControllerPlayerBase& player) const {
    float vy = player.rigid ? player.rigid->velocity().y : 0.0f;
    float height = player.transform().Position().y - RampPaths::LandingPoint(player.leftToRight).y;
    // y(t) = height + vy t - g t^2 / 2 reaches 0.
    double disc = static_cast<double>(vy) * vy + 2.0 * gravity * std::max(0.0f, height);
    return (vy + std::sqrt(disc)) / gravity;
}

void AutoplayBot::OnRunEnded() {
    ++endedRuns;
    UtilScript::Log(logTag, "Run ended: " + std::to_string(endedRuns));
    if (runs > 0 && endedRuns >= runs) {
        // What is alive when the bot quits: a long run (scripts/soak) must end with what a short one ends with.
        std::vector<engine::AudioVoiceInfo> voices;
        if (const engine::AudioSystem* audio = engine::AudioSystem::Of(game.scene)) audio->CollectVoices(voices);
        UtilScript::Log(logTag, "at quit: " + std::to_string(game.scene.Routines().Count()) + " routines, " +
                                    std::to_string(voices.size()) + " sounds playing, " +
                                    std::to_string(engine::AssetCache::Count()) + " cached assets");
        engine::Device::RequestQuit();
    }
}

bool AutoplayBot::Shown(const engine::GameObject* object) {
    return object && object->activeInHierarchy();
}

bool AutoplayBot::HandlePopups(engine::Input& input, engine::Scene& scene) {
    const auto& ads = *platform::Services::Overlays().ads;
    if (ads.FullScreen() != platform::AdPresentation::FullScreenKind::None) {
        // A test advert: close it once it lets us (a rewarded video closes itself after its reward).
        if (ads.Closable() && ads.FullScreen() == platform::AdPresentation::FullScreenKind::Interstitial) {
            Click(input, scene, "AdCloseButton");
        }
        return true;
    }
    if (Shown(game.hub->loadingPopup)) return true;
    if (Shown(game.hub->infoPopup)) return Click(input, scene, "InfoOkButton"), true;
    if (Shown(game.hub->noLeftPopup)) return Click(input, scene, "NoCoinOkButton"), true;
    if (Shown(game.hub->gainPopup)) return Click(input, scene, "GainOkButton"), true;
    if (game.spinWheelPopup->activeInHierarchy()) {
        if (game.spinWheel->spinning) return true;
        if (!spunThisRun && Global::spin() > 0) {
            if (Click(input, scene, "SpinButton")) spunThisRun = true;
        } else {
            Click(input, scene, "SpinCloseButton");
        }
        return true;
    }
    if (Shown(game.player->buttonContinue)) {
        if (Click(input, scene, "ContinueButton")) OnRunEnded();
        return true;
    }
    if (Shown(game.player->buttonClaim)) {
        // Take a moment on the end popup, as a player reading it would (an interstitial may come up over it).
        if (endPopupFrames++ < endPopupWaitFrames) return true;
        // A crash is revived with coins while they last; otherwise the run's reward is claimed.
        if (game.player->endPopupFail->activeInHierarchy() && Global::coin() >= ControllerPlayerSP::revivePrice) {
            Click(input, scene, "ReviveCoinButton");
        } else if (Click(input, scene, "ClaimButton")) {
            spunThisRun = false;
        }
        endPopupFrames = 0;
        return true;
    }
    return false;
}

int AutoplayBot::AffordableSkater() const {
    const auto& owned = game.hub->skates.items;
    int best = -1;
    for (int id = 0; id < static_cast<int>(Global::skaterPrices.size()); ++id) {
        if (std::find(owned.begin(), owned.end(), id) != owned.end()) continue;
        if (std::find(marketTried.begin(), marketTried.end(), id) != marketTried.end()) continue;
        const int price = Global::skaterPrices[static_cast<size_t>(id)];
        if (price > Global::coin()) continue;
        if (best < 0 || price < Global::skaterPrices[static_cast<size_t>(best)]) best = id;
    }
    return best;
}

void AutoplayBot::VisitMarket(engine::Input& input, engine::Scene& scene) {
    // A message over the market (not enough coins, a profile that cannot be saved) is read and closed first.
    if (Shown(game.hub->noLeftPopup)) {
        Click(input, scene, "NoCoinOkButton");
        marketTarget = -1;
        return;
    }
    if (Shown(game.hub->infoPopup)) {
        Click(input, scene, "InfoOkButton");
        return;
    }
    if (Shown(game.hub->gainPopup)) {
        Click(input, scene, "GainOkButton");
        return;
    }
    if (marketTarget < 0) marketTarget = AffordableSkater();
    const Market& market = *game.market;
    if (marketTarget < 0) {
        // Nothing (more) to buy: wear what was bought, then back to the menu.
        if (Click(input, scene, "MarketCloseButton")) marketVisited = true;
        return;
    }
    if (market.skaterID != marketTarget) {
        Click(input, scene, "MarketCard" + std::to_string(marketTarget));
        return;
    }
    if (Shown(market.marketBuyButtonObject) &&
        std::find(marketTried.begin(), marketTried.end(), marketTarget) == marketTried.end()) {
        if (Click(input, scene, "BuyButton")) marketTried.push_back(marketTarget);
        return;
    }
    if (Shown(market.marketUseButtonObject) && market.marketUseButton && market.marketUseButton->IsInteractable()) {
        if (Click(input, scene, "UseButton")) {
            ++skatersBought;
            UtilScript::Log(logTag, "Skater bought and worn: " + std::to_string(marketTarget));
            marketTarget = -1;  // look for the next one
        }
        return;
    }
    marketTarget = -1;  // the purchase did not hold: look for another one, or leave
}

void AutoplayBot::FeedInput(engine::Input& input, engine::Scene& scene) {
    // A press lasts one frame: release it first.
    if (stage == Stage::Pressed) {
        engine::InputInjector(input).TouchUp(fingerId, pressPoint);
        stage = Stage::Idle;
        return;
    }
    if (cooldownFrames > 0) {
        --cooldownFrames;
        return;
    }
    ControllerPlayerSP& player = *game.player;

    // The privacy prompt of a first start: the bot declines.
    if (Shown(game.consentPopup)) {
        Click(input, scene, "ConsentNoButton");
        return;
    }
    if (Shown(game.marketScreen)) {
        VisitMarket(input, scene);
        return;
    }
    if (game.menuScreen->activeInHierarchy()) {
        if (inTutorial) {  // back from the tutorial's end
            inTutorial = false;
            OnRunEnded();
            return;
        }
        // A notice over the menu (such as a profile that cannot be saved) is read and closed first; a new
        // profile learns the ride first, then shops between runs.
        if (Shown(game.hub->infoPopup)) {
            Click(input, scene, "InfoOkButton");
        } else if (Global::tutorial() == 0) {
            Click(input, scene, "TutorialButton");
        } else if (!marketVisited && AffordableSkater() >= 0) {
            Click(input, scene, "MarketButton");
        } else if (Click(input, scene, "PlayButton")) {
            marketVisited = false;
        }
        return;
    }
    if (Shown(game.tutorialRider)) {
        inTutorial = true;
        PlayTutorial(input, scene);
        return;
    }
    if (!player.gameObject().activeInHierarchy()) return;

    if (HandlePopups(input, scene)) return;
    if (player.isFinished) return;  // waiting for the end popup's buttons
    Ride(player, input, scene);
}

void AutoplayBot::PlayTutorial(engine::Input& input, engine::Scene& scene) {
    ControllerPlayerTut& tutorial = *game.tutorial;
    // A step waits for the tap: take it as soon as the button is live.
    if (tutorial.tapButton && tutorial.tapButton->IsInteractable()) {
        Click(input, scene, "TapButton");
        return;
    }
    if (scene.GetTime().TimeScale() == 0.0f) {
        // Frozen until the step's control unlocks: the jump button at the full gauge's step.
        if (tutorial.WaitsForJump() && tutorial.jumpButton && tutorial.jumpButton->IsInteractable()) {
            if (Click(input, scene, "JumpButton")) ++jumps;
        }
        return;
    }
    Ride(tutorial, input, scene);
}

void AutoplayBot::Ride(ControllerPlayerBase& player, engine::Input& input, engine::Scene& scene) {
    // Crossing: jump at the top of the gauge, at 0.7 or more.
    if (player.jumpButton && player.jumpButton->IsInteractable() && player.jumpSlider1) {
        float fill = player.jumpSlider1->fillAmount;
        bool falling = fill < lastFill;
        lastFill = fill;
        if (fill >= jumpAtFill && (fill >= 0.98f || falling)) {
            if (Click(input, scene, "JumpButton")) ++jumps;
        }
        return;
    }
    lastFill = 0.0f;

    // In the air: a flip, only when there is time to finish it before the landing.
    if (player.waypointSystemBypass && player.swipeEnabled && !player.isAnimPlaying &&
        SecondsToLanding(player) > flipNeedsSeconds) {
        Tap(input);
        ++tricksTapped;
        // Wait for the tap's evaluation before deciding again, so a second tap does not make it a double.
        cooldownFrames = 20;
    }
}
