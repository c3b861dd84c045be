/*
 * Runs one seed's playthrough and turns it into per-level counters by polling. Play resets the
 * process-wide services, builds a scene whose input comes from the bot, and ticks it in fixed
 * steps. After each tick it compares the rider, the finished flag, the coins and the bot's
 * counters with the previous frame, and books the changes on the current level's record. The
 * teardown order matters, because the parts refer to each other and to services that outlive the
 * call.
 */
#include "BalancePlayer.h"

#include <memory>

#include "engine/AudioSystem.h"
#include "engine/DataFolders.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/UISystem.h"
#include "meta/Language.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/AutoplayBot.h"
#include "scene/GameScene.h"
#include "state/Consent.h"
#include "state/Global.h"

namespace {
// Every tick advances the game by this much, so riding time is a number of frames times 1/60 and
// does not depend on how fast the machine runs.
constexpr double frameSeconds = 1.0 / 60.0;

bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// A fresh install in `folder`: its own store, the default phone, no adverts (they only cost time here),
// the tutorial and the privacy prompt already behind.
void FreshInstall(const std::filesystem::path& folder, int level) {
    std::error_code ec;
    // The folder is emptied before the settings store is opened in it, so nothing from an earlier
    // playthrough is loaded.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    engine::DataFolders::SetPersistent(folder);
    engine::SettingsStore::OpenCurrent(folder / engine::SettingsStore::fileName);
    engine::Device::Configure(engine::Device::Profile{});
    engine::Device::ClearQuitRequest();
    Global::ResetForTests();
    Language::ResetForTests();
    engine::MainThreadQueue::Main().Clear();
    platform::PlatformOptions::ResetCurrent();
    platform::PlatformOptions::Current().headless = true;
    platform::PlatformOptions::Current().adMode = platform::AdMode::Off;
    platform::Services::Reset();
    engine::Input::Main().Reset();
    // Written last, after the store is open and the resets are done, so that those steps cannot
    // overwrite the values.
    Global::SetTutorial(1);
    Global::SetLevel(level);
    Consent::Set(Consent::Answer::No);
}
}  // namespace

std::vector<LevelStats> BalancePlayer::Play(const Options& options, const Progress& progress) {
    FreshInstall(options.dataDir, options.firstLevel);
    engine::AudioSystem::SetSilent(true);

    auto scene = std::make_unique<engine::Scene>();
    // Seeded before the UI, the game and the bot are built, so whatever they draw from the scene's
    // generator already follows from the seed.
    scene->GetRandom().SetSeed(options.seed);
    auto ui = std::make_unique<engine::UISystem>(engine::Input::Main());
    scene->AddSystem(&engine::Input::Main());
    scene->AddSystem(ui.get());
    auto game = std::make_unique<GameScene>(*scene);
    auto bot = std::make_unique<AutoplayBot>(*game, *ui);
    engine::Input::Main().AddSource(bot.get());
    scene->Start();

    std::vector<LevelStats> levels;
    // Points into the vector, which may move its elements when it grows; that is why it is set
    // again after each push_back.
    LevelStats* current = nullptr;
    bool wasRiding = false, wasFinished = false, done = false;
    int64_t lastCoin = Global::coin();
    int lastJumps = 0, lastTricks = 0;
    double levelStart = 0.0;
    while (!done) {
        scene->Tick(frameSeconds);
        ControllerPlayerSP& player = *game->player;
        const bool riding = game->rider->activeSelf();
        const bool finished = player.isFinished;
        // The rider becoming active marks a new run. The same level again is a retry and only
        // raises attempts; another level opens a new record.
        if (riding && !wasRiding) {
            // A run starts: on the level stored now.
            const int level = Global::level();
            if (!current || current->level != level) {
                if (current && !current->passed) break;  // the bot moved on without a pass: nothing to add
                if (level > options.lastLevel || level < options.firstLevel) break;
                levels.push_back({});
                current = &levels.back();
                current->seed = options.seed;
                current->level = level;
                levelStart = scene->GetTime().time;
            }
            ++current->attempts;
            if (progress) progress(current->level, current->attempts);
        }
        // Also runs between rides, so coins that arrive after the finish still belong to the level
        // just played.
        if (current) {
            const int64_t coin = Global::coin();
            // Only the net change per frame is seen: 100 to 70 adds 30 to the spent coins, and an
            // unchanged balance adds 0.
            if (coin > lastCoin) {
                current->coinsEarned += coin - lastCoin;
            } else {
                current->coinsSpent += lastCoin - coin;
            }
            current->balanceAfter = coin;
            current->jumps += bot->Jumps() - lastJumps;
            current->tricks += bot->TricksTapped() - lastTricks;
            // Frames after the finish are left out, which keeps popup time out of the riding time.
            if (riding && !finished) current->rideSeconds += frameSeconds;
            // Looks only at the frame in which the run ends; whether the fail popup is up in that
            // frame decides between crash and pass.
            if (riding && finished && !wasFinished) {
                if (Shown(player.endPopupFail)) {
                    ++current->crashes;
                } else {
                    current->passed = true;
                }
            }
            // The finished flag clearing while the rider stays active is a revive. A restart
            // through an inactive rider counts as an attempt above.
            if (riding && wasRiding && wasFinished && !finished) ++current->revives;
            // Back on the menu after the last level's wheel: the playthrough is complete.
            if (!riding && current->passed && current->level == options.lastLevel && Shown(game->menuScreen)) done = true;
            // A level the bot cannot pass ends the playthrough once its last attempt is over.
            if (!riding && !current->passed && current->attempts >= options.maxAttempts) done = true;
            // Counts from the level's first run and includes retries and menus, so a bot that is
            // stuck anywhere still ends the loop.
            if (scene->GetTime().time - levelStart > options.maxSecondsPerLevel) done = true;
        }
        // Updated even before the first run, so earlier changes are not charged to the first
        // level.
        lastCoin = Global::coin();
        lastJumps = bot->Jumps();
        lastTricks = bot->TricksTapped();
        wasRiding = riding;
        wasFinished = finished;
    }

    // The input system outlives this call and must let go of the bot before it is destroyed.
    engine::Input::Main().RemoveSource(bot.get());
    bot.reset();
    scene.reset();  // the scene ends first: its components still reach the game's systems
    game.reset();
    ui.reset();
    engine::Input::Main().Reset();
    platform::Services::Reset();
    engine::MainThreadQueue::Main().Clear();
    engine::SettingsStore::CloseCurrent();
    return levels;
}
