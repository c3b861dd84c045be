#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/InputSource.h"
#include "engine/Vector2.h"

namespace engine {
class GameObject;
class UISystem;
}  // namespace engine
class ControllerPlayerBase;
class GameScene;

// Plays like a good player, only through the player's input path: it clicks the named buttons and taps the
// screen as finger 0. It declines the privacy prompt of a first start. A profile that has not done the tutorial
// plays it first, from the menu's tutorial button: it taps the tap button as soon as a step takes it and rides
// as in a run; the tutorial's end counts as an ended run. Between runs, while its coins cover a skater it does
// not own, it visits the market, buys the cheapest one and wears it. It starts a run from the menu, presses jump
// when the gauge is at 0.7 or more (waiting for the top of the gauge), taps a flip in the air only when the flight
// leaves time to finish it, and goes on to the next level. At the end of a run it closes test adverts once they
// allow it, revives a crash with coins while it has 150 or more, else claims, spins the prize wheel, and
// continues. A run counts as ended when the bot continues from its end popup; after `runs` ended runs (0: never)
// it asks the game to quit. Deterministic: it reads only the game's state.
class AutoplayBot : public engine::InputSource {
public:
    AutoplayBot(GameScene& game, engine::UISystem& ui) : game(game), ui(ui) {}

    int runs = 0;
    int EndedRuns() const { return endedRuns; }
    int TricksTapped() const { return tricksTapped; }
    int Jumps() const { return jumps; }
    int SkatersBought() const { return skatersBought; }

    void FeedInput(engine::Input& input, engine::Scene& scene) override;

    // Seconds a flip needs from the tap: the tap itself, the 0.2 s evaluation and the 0.7 s trick, with a margin.
    static constexpr double flipNeedsSeconds = 0.2 + 0.7 + 0.25;
    static constexpr float jumpAtFill = 0.7f;
    static constexpr int endPopupWaitFrames = 90;

private:
    enum class Stage { Idle, Pressed };
    bool Click(engine::Input& input, engine::Scene& scene, std::string_view name);
    // Between runs: in the market, buys the cheapest skater it does not own while the coins cover it, wears it,
    // and goes back to the menu.
    void VisitMarket(engine::Input& input, engine::Scene& scene);
    // The cheapest skater not owned that the coins cover (the lower id on a tie), or -1.
    int AffordableSkater() const;
    void Tap(engine::Input& input);
    double SecondsToLanding(const ControllerPlayerBase& player) const;
    // The tutorial: the tap button as soon as a step takes it, otherwise the ride as in a run.
    void PlayTutorial(engine::Input& input, engine::Scene& scene);
    // A crossing's jump and the flips in the air.
    void Ride(ControllerPlayerBase& player, engine::Input& input, engine::Scene& scene);
    void OnRunEnded();
    // The end of a run: adverts, popups, the prize wheel, revive or claim, continue. True when it acted or waits.
    bool HandlePopups(engine::Input& input, engine::Scene& scene);
    static bool Shown(const engine::GameObject* object);

    GameScene& game;
    engine::UISystem& ui;
    Stage stage = Stage::Idle;
    engine::Vector2 pressPoint;
    int endedRuns = 0;
    int tricksTapped = 0;
    int jumps = 0;
    bool spunThisRun = false;
    bool marketVisited = false;  // since the last run started
    int marketTarget = -1;
    std::vector<int> marketTried;  // skaters it bought or tried to: never again (a full disk may keep no purchase)
    int skatersBought = 0;
    int endPopupFrames = 0;
    float lastFill = 0.0f;
    int cooldownFrames = 0;
    bool inTutorial = false;
};
