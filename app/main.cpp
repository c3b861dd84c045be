/*
 * Turns the command line into a running game: flags are registered and parsed, the profile folder
 * is locked, the application starts, and settings and global state load. Run then gets two
 * callbacks, one building the scene and the other taking it down. The flag handlers write into
 * locals of main which later steps and the build callback read by reference.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "engine/Application.h"
#include "engine/AudioSystem.h"
#include "engine/DataFolders.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "platform/PlatformOptions.h"
#include "platform/ProcessSignals.h"
#include "platform/ProfileLock.h"
#include "platform/Services.h"
#ifdef __EMSCRIPTEN__
#include "platform/WebPage.h"
#endif
#include "scene/AutoplayBot.h"
#include "scene/GameScene.h"
#include "state/Consent.h"
#include "state/FixCultureRuntime.h"
#include "state/Global.h"

int main(int argc, char** argv) {
    // Before anything writes or parses a number.
    FixCultureRuntime::FixCulture();
#ifdef __EMSCRIPTEN__
    platform::WebPage::Start();  // the profile's writes go through to the browser's storage
#endif

    engine::Application app;
    app.AddFlagHandler(&platform::PlatformOptions::ParseFlag, &platform::PlatformOptions::FlagTakesValue,
                       platform::PlatformOptions::FlagHelp());
    bool autoplay = false;
    int runs = 0;
    app.AddFlag("--autoplay", "", "the bot plays: starts runs, jumps, does tricks, goes on to the next level",
                [&](std::string_view, std::string&) {
                    autoplay = true;
                    return true;
                });
    // Zero, a negative number or text is refused with an error and leaves runs at 0, the same
    // value the bot gets when the flag is absent. Without --autoplay the number is parsed but goes
    // unused.
    app.AddFlag("--runs", "N", "with --autoplay: quit after N ended runs", [&](std::string_view value, std::string& error) {
        auto parsed = engine::NumberText::ParseInt32(value);
        if (!parsed || *parsed < 1) {
            error = "--runs needs a whole number of 1 or more";
            return false;
        }
        runs = *parsed;
        return true;
    });
    // Empty means the flag was not given, and then Consent::Set is not called further down.
    std::optional<Consent::Answer> consent;
    app.AddFlag("--consent", "yes|no", "answer the privacy prompt: personalised adverts and analytics or not",
                [&](std::string_view value, std::string& error) {
                    consent = Consent::Parse(value);
                    if (!consent) error = "--consent needs yes or no";
                    return consent.has_value();
                });
    // A negative code means carry on; 0 or more ends the process with that code. Start below
    // differs: there 0 means carry on.
    if (int code = app.ParseCommandLine(argc, argv); code >= 0) return code;
    platform::ProcessSignals::IgnoreFileSizeLimit();

    // One game per profile, decided before anything reads it.
    engine::DataFolders::SetPersistent(app.options().dataDir);
    std::string lockError;
    switch (platform::ProfileLock::Take(engine::DataFolders::Persistent(), lockError)) {
        case platform::ProfileLock::Outcome::Held:
            break;
        case platform::ProfileLock::Outcome::InUse:
            std::cerr << "vorlo: " << lockError << "\n";
            engine::Log::Error("#Vorlo: " + lockError);
            return platform::ProfileLock::exitProfileInUse;
        // Unlike InUse, this case is logged and the game still starts.
        case platform::ProfileLock::Outcome::NotLocked:
            engine::Log::Error("#Vorlo: " + lockError + "; playing without a lock on the profile");
            break;
    }

    engine::Log::Info("#Vorlo: starting");
    if (app.options().headless) engine::AudioSystem::SetSilent(true);
    if (int code = app.Start(); code != 0) return code;

    std::string error;
    platform::PlatformOptions::LoadSettings(error);  // a file it ignores, it logs
    // Set after the settings load, so the command line's value is the one that stands.
    platform::PlatformOptions::Current().headless = app.options().headless;

    // The configuration's initialisation: takes the device profile (and logs it) before the scene exists.
    Global::Initialize();
    if (consent) Consent::Set(*consent);

    // Declared out here because both callbacks share them: build fills them and the shutdown
    // callback empties them.
    std::unique_ptr<GameScene> game;
    std::unique_ptr<AutoplayBot> bot;
    auto build = [&](engine::Scene& scene, engine::Application& application) {
        game = std::make_unique<GameScene>(scene);
        if (autoplay) {
            bot = std::make_unique<AutoplayBot>(*game, application.ui());
            bot->runs = runs;
            application.input().AddSource(bot.get());
        }
    };
    return app.Run(build, [&](int) {
        // The input was given a raw pointer, so the bot is taken off it while still alive. The bot
        // was built on *game and therefore goes before it.
        if (bot) app.input().RemoveSource(bot.get());
        bot.reset();
        game.reset();
        platform::Services::Shutdown();
    });
}
