#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/PlatformOptions.h"
#include "scene/StartScreen.h"
#include "state/FixCultureRuntime.h"
#include "state/Global.h"

int main(int argc, char** argv) {
    // Before anything writes or parses a number.
    FixCultureRuntime::FixCulture();

    engine::Application app;
    app.AddFlagHandler(&platform::PlatformOptions::ParseFlag, &platform::PlatformOptions::FlagTakesValue,
                       platform::PlatformOptions::FlagHelp());
    if (int code = app.ParseCommandLine(argc, argv); code >= 0) return code;

    engine::Log::Info("#Vorlo: starting");
    if (int code = app.Start(); code != 0) return code;

    std::string error;
    platform::PlatformOptions::LoadSettings(error);
    platform::PlatformOptions::Current().headless = app.options().headless;

    // The configuration's initialisation: takes the device profile (and logs it) before the scene exists.
    Global::Initialize();

    return app.Run([](engine::Scene& scene, engine::Application&) { BuildStartScreen(scene); });
}
