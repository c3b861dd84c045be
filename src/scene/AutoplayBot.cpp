#include "scene/AutoplayBot.h"

#include <cmath>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputInjector.h"
#include "engine/InputScriptPlayer.h"
#include "engine/RectTransform.h"
#include "engine/Rigidbody2D.h"
#include "engine/Scene.h"
#include "ride/ControllerPlayerSP.h"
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

bool AutoplayBot::Click(engine::Input& input, engine::Scene& scene, const char* name) {
    std::string reason;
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

double AutoplayBot::SecondsToLanding() const {
    const ControllerPlayerSP& player = *game.player;
    float vy = player.rigid ? player.rigid->velocity().y : 0.0f;
    float height = player.transform().Position().y - RampPaths::LandingPoint(player.leftToRight).y;
    // y(t) = height + vy t - g t^2 / 2 reaches 0.
    double disc = static_cast<double>(vy) * vy + 2.0 * gravity * std::max(0.0f, height);
    return (vy + std::sqrt(disc)) / gravity;
}

void AutoplayBot::OnRunEnded() {
    ++endedRuns;
    UtilScript::Log(logTag, "Run ended: " + std::to_string(endedRuns));
    if (runs > 0 && endedRuns >= runs) engine::Device::RequestQuit();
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

    if (game.menuScreen->activeInHierarchy()) {
        runCounted = false;
        Click(input, scene, "PlayButton");
        return;
    }
    if (!player.gameObject().activeInHierarchy()) return;

    if (player.isFinished) {
        if (!runCounted) {
            runCounted = true;
            OnRunEnded();
            cooldownFrames = 30;  // let the end of the run show for half a second
            return;
        }
        // Next run: back to the menu through the pause screen, then play.
        if (game.pauseScreen->activeInHierarchy()) {
            Click(input, scene, "MenuButton");
        } else {
            Click(input, scene, "PauseButton");
        }
        return;
    }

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
        SecondsToLanding() > flipNeedsSeconds) {
        Tap(input);
        ++tricksTapped;
        // Wait for the tap's evaluation before deciding again, so a second tap does not make it a double.
        cooldownFrames = 20;
    }
}
