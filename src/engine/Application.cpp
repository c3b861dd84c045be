/*
 * Turns a command line into a running game: parsing fills the options, Start makes the device
 * profile, the screen, the scene and its systems from them, and Run hands the scene to the frame
 * driver, whose end callback goes through Finish to Shutdown. Flags of other subsystems join as
 * handlers, which are asked only when the built-in table does not know a flag. Handlers have to be
 * added before parsing, and Start has to succeed before scene() or ui() is used, because those
 * dereference pointers that Start fills. One file-level pointer makes the newest instance
 * reachable without a reference to it.
 */
#include "engine/Application.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <iostream>
#include <random>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/AppSettings.h"
#include "engine/AssetCache.h"
#include "engine/DataFolders.h"
#include "engine/Device.h"
#include "engine/FirstFrameLoader.h"
#include "engine/FrameDriver.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/HeapSettings.h"
#include "engine/Input.h"
#include "engine/InputScriptPlayer.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/RectTransform.h"
#include "engine/RenderSystem.h"
#include "engine/Scene.h"
#include "engine/ScreenshotSchedule.h"
#include "engine/StartupTimeline.h"
#include "engine/UISystem.h"
#include "engine/Window.h"

namespace engine {
namespace {
// The destructor clears this only if it still points to the instance being destroyed, so a newer
// Application stays registered when an older one goes.
Application* current = nullptr;
#ifdef __EMSCRIPTEN__
constexpr bool onWebPage = true;
#else
constexpr bool onWebPage = false;
#endif

// One row of the built-in flag table. value does two jobs: it is the placeholder in the usage
// text, and being non-null it tells the parser to read a value.
struct OwnFlag {
    const char* name;
    const char* value;  // null: a switch
    const char* help;
};

// Usage and OwnFlagTakesValue read this table, while ParseOwnFlag holds a branch per flag. A new
// flag needs both: with a row alone it would be accepted and do nothing.
constexpr OwnFlag ownFlags[] = {
    {"--data-dir", "DIR", "persistent data folder (default: the per-user folder of Quarvel/Vorlo)"},
    {"--headless", nullptr, "no window: frames of exactly 1/60 s as fast as possible, drawn offscreen when read"},
    {"--draw-every-frame", nullptr, "headless: draw every frame, not only those read (to measure the drawing)"},
    {"--keep-pictures", nullptr, "keep every picture decoded once drawn (to measure their release)"},
    {"--sync-every-change", nullptr, "headless: sync the profile at each change, as a window does (to measure it)"},
    {"--frames", "N", "quit after N frames"},
    {"--screen", "WxH", "device screen in pixels (default 1080x1920)"},
    {"--memory-mb", "N", "system memory in megabytes (default: the machine's)"},
    {"--lang", "CODE", "system language, e.g. en, tr, es (default: the system's)"},
    {"--dpi", "N", "screen density in dots per inch (default: the display's; 0 when headless)"},
    {"--seed", "N", "seed of the game's randomness (default: from the clock)"},
    {"--window-scale", "F", "window size / screen size (default: fit the desktop)"},
    {"--screenshot-at", "S:PATH", "save the frame at S seconds of game time as a PNG file (repeatable)"},
    {"--script", "FILE", "play the input commands of FILE (wait, tap, hold, swipe, click, screenshot, quit)"},
    {"--help", nullptr, "show this help"},
};

// Pads the left part to 28 columns, its two leading spaces included, so that the help texts line
// up. "--frames N" takes 12 columns and gets 16 spaces; a left part of 28 or more gets two spaces
// instead.
std::string HelpLine(const std::string& left, const std::string& help) {
    std::string line = "  " + left;
    if (line.size() < 28) line.resize(28, ' ');
    else line += "  ";
    return line + help;
}

// Takes the first preferred locale and accepts it only as two or three letters; no list, an empty
// list or a code of another shape gives "en".
std::string SystemLanguage() {
    std::string code;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null, so an empty list stops here. The
        // text is copied because the list is freed next.
        if (locales[0].language) code = locales[0].language;
        SDL_free(locales);
    }
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool letters = code.size() >= 2 && code.size() <= 3 &&
                         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return letters ? code : "en";
}

// Puts 32 random bits in the upper half and mixes the steady clock over the whole number, so the
// seed still varies where random_device repeats its sequence.
uint64_t ClockSeed() {
    std::random_device device;
    const uint64_t clock = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<uint64_t>(device()) << 32) ^ clock;
}
}  // namespace

Application::Application() { current = this; }

// Shutdown returns at once when Finish has already run it or Start did not succeed.
Application::~Application() {
    Shutdown();
    if (current == this) current = nullptr;
}

Application* Application::Current() { return current; }

Input& Application::input() { return Input::Main(); }

// After a successful Start exactly one of the two screens exists; before it and after Shutdown the
// result is null.
Graphics* Application::graphics() const {
    if (window) return &window->graphics();
    return headlessGraphics.get();
}

// Handlers are asked in the order they were added and the first to accept a flag ends the search,
// so an earlier one hides a later one of the same name.
void Application::AddFlagHandler(FlagParser parser, std::function<bool(std::string_view)> takesValue,
                                 std::vector<std::string> helpLines) {
    handlers.push_back({std::move(parser), std::move(takesValue), std::move(helpLines)});
}

// Wraps a single flag in a handler of its own. The name is compared with its dashes, so flag has
// to be given as "--name". The lambdas hold their own copies, so nothing passed in has to outlive
// the call.
void Application::AddFlag(std::string flag, std::string valueName, std::string help,
                          std::function<bool(std::string_view value, std::string& error)> apply) {
    const bool takes = !valueName.empty();
    std::string left = valueName.empty() ? flag : flag + " " + valueName;
    AddFlagHandler(
        [flag, apply = std::move(apply)](std::string_view f, std::string_view value, std::string& error) {
            if (f != flag) return false;
            // The command line parser recognises a bad value only by a non-empty error, so an
            // apply that fails without a message gets a general one.
            if (!apply(value, error) && error.empty()) error = "bad value '" + std::string(value) + "'";
            return true;
        },
        [flag, takes](std::string_view f) { return takes && f == flag; }, {HelpLine(left, help)});
}

std::string Application::Usage() const {
    std::string usage = "usage: vorlo [options]\n";
    for (const OwnFlag& f : ownFlags) {
        usage += HelpLine(f.value ? std::string(f.name) + " " + f.value : std::string(f.name), f.help) + "\n";
    }
    for (const FlagHandler& h : handlers) {
        for (const std::string& line : h.help) usage += line + "\n";
    }
    return usage;
}

// False is the answer both for a switch and for an unknown flag; only known tells them apart.
bool Application::OwnFlagTakesValue(std::string_view flag, bool& known) {
    for (const OwnFlag& f : ownFlags) {
        if (flag == f.name) {
            known = true;
            return f.value != nullptr;
        }
    }
    known = false;
    return false;
}

// Stores one built-in flag, whose name the caller has already found in the table. Each option is
// written only after its value passed the check, so a refused value leaves the former one in
// place. A repeated flag replaces the earlier value, except --screenshot-at, which appends.
bool Application::ParseOwnFlag(std::string_view flag, std::string_view value, std::string& error) {
    const std::string v(value);
    auto bad = [&](const std::string& expected) {
        error = std::string(flag) + " expects " + expected + ", got '" + v + "'";
        return false;
    };
    if (flag == "--data-dir") {
        if (v.empty()) return bad("a folder");
        opts.dataDir = v;
    } else if (flag == "--headless") {
        opts.headless = true;
    } else if (flag == "--draw-every-frame") {
        opts.drawEveryFrame = true;
    } else if (flag == "--keep-pictures") {
        // Acts on the cache at once instead of going through opts, and Shutdown does not turn
        // sweeping on again.
        AssetCache::SetSweeping(false);
    } else if (flag == "--sync-every-change") {
        opts.syncEveryChange = true;
    } else if (flag == "--frames") {
        auto n = NumberText::ParseInt64(v);
        // Zero is a valid limit. The -1 that stands for no limit cannot be typed, only left as the
        // default.
        if (!n || *n < 0) return bad("a whole number of frames >= 0");
        opts.frames = *n;
    } else if (flag == "--screen") {
        // "1080x1920" splits at index 4 into "1080" and "1920". Without an x both numbers stay
        // empty and fail the check below, as do sides outside 1 to 16384.
        const size_t x = v.find_first_of("xX");
        auto w = x == std::string::npos ? std::nullopt : NumberText::ParseInt32(std::string_view(v).substr(0, x));
        auto h = x == std::string::npos ? std::nullopt : NumberText::ParseInt32(std::string_view(v).substr(x + 1));
        if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) return bad("WIDTHxHEIGHT in pixels, e.g. 1080x1920");
        opts.screenWidth = *w;
        opts.screenHeight = *h;
    } else if (flag == "--memory-mb") {
        auto n = NumberText::ParseInt32(v);
        if (!n || *n < 1) return bad("megabytes >= 1");
        opts.memoryMB = *n;
    } else if (flag == "--lang") {
        // Cuts off a region before the check, so "pt-BR" becomes "pt"; without a separator the
        // whole text is kept.
        std::string code = v.substr(0, v.find_first_of("-_"));
        for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (code.size() < 2 || code.size() > 3 ||
            !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            return bad("a language code such as en, tr or es");
        }
        opts.language = code;
    } else if (flag == "--dpi") {
        auto d = NumberText::ParseDouble(v);
        // An explicit 0 is allowed and still counts as given, so Start then leaves the display's
        // own density unasked.
        if (!d || !std::isfinite(*d) || *d < 0 || *d > 100000) return bad("dots per inch >= 0");
        opts.dpi = static_cast<float>(*d);
    } else if (flag == "--seed") {
        uint64_t seed = 0;
        // from_chars stops at the first character that does not fit, so the end has to be compared
        // too: "12a" yields 12 and is still refused. It accepts no minus sign for an unsigned type
        // and reports an error for a number beyond 64 bits.
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
        if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return bad("a whole number >= 0");
        opts.seed = seed;
    } else if (flag == "--window-scale") {
        auto d = NumberText::ParseDouble(v);
        if (!d || !std::isfinite(*d) || *d <= 0 || *d > 16) return bad("a scale above 0, e.g. 0.5");
        opts.windowScale = static_cast<float>(*d);
    } else if (flag == "--screenshot-at") {
        // Only the first colon splits, so the path may hold more: "0.5:C:/a.png" gives 0.5 and
        // "C:/a.png". Without a colon s stays empty, which ends the test before colon + 1 is
        // computed from npos.
        const size_t colon = v.find(':');
        auto s = colon == std::string::npos ? std::nullopt : NumberText::ParseDouble(std::string_view(v).substr(0, colon));
        if (!s || !std::isfinite(*s) || *s < 0 || colon + 1 >= v.size()) return bad("SECONDS:PATH, e.g. 0.5:out.png");
        opts.screenshots.emplace_back(*s, v.substr(colon + 1));
    } else if (flag == "--script") {
        if (v.empty()) return bad("a file");
        opts.scriptPath = v;
    }
    return true;
}

int Application::ParseCommandLine(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return ParseCommandLine(arguments);
}

// Goes through the arguments from left to right and stops at the first problem; what earlier flags
// set stays set. The built-in table comes first, so a handler cannot take over one of its names.
int Application::ParseCommandLine(const std::vector<std::string>& arguments) {
    auto fail = [&](const std::string& message) {
        std::cerr << "vorlo: " << message << "\n" << Usage();
        return exitUsage;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h") {
            std::cout << Usage();
            return 0;
        }
        // There are no positional arguments, and a bare "--" is refused too.
        if (argument.rfind("--", 0) != 0 || argument.size() == 2) return fail("unexpected argument '" + argument + "'");
        const size_t equals = argument.find('=');
        // Without '=' equals is npos and the whole argument is the flag. Only the first '='
        // splits, so "--script=a=b" names the file "a=b".
        const std::string flag = argument.substr(0, equals);
        const bool inlineValue = equals != std::string::npos;
        const std::string inlineText = inlineValue ? argument.substr(equals + 1) : std::string();

        bool known = false;
        const bool takesValue = OwnFlagTakesValue(flag, known);
        if (known) {
            std::string value = inlineText;
            // The next argument is taken whatever it looks like: "--script --headless" reads
            // "--headless" as the file name.
            if (takesValue && !inlineValue) {
                if (i + 1 >= arguments.size()) return fail(flag + " expects a value");
                value = arguments[++i];
            } else if (!takesValue && inlineValue) {
                // The test is for the '=' itself, so "--headless=" is refused just like
                // "--headless=1".
                return fail(flag + " takes no value");
            }
            // Answered here because ParseOwnFlag has no branch for it.
            if (flag == "--help") {
                std::cout << Usage();
                return 0;
            }
            std::string error;
            if (!ParseOwnFlag(flag, value, error)) return fail(error);
            continue;
        }
        bool handled = false;
        for (const FlagHandler& handler : handlers) {
            const bool handlerTakesValue = handler.takesValue && handler.takesValue(flag);
            std::string value = inlineText;
            const bool needsNext = handlerTakesValue && !inlineValue;
            if (needsNext) {
                if (i + 1 >= arguments.size()) return fail(flag + " expects a value");
                // Only a look ahead: i moves on once the handler has accepted the flag, so after a
                // refusal the next handler sees the same arguments.
                value = arguments[i + 1];
            }
            std::string error;
            if (!handler.parse || !handler.parse(flag, value, error)) continue;
            if (!error.empty()) return fail(flag + ": " + error);
            if (needsNext) ++i;
            handled = true;
            break;
        }
        if (!handled) return fail("unknown option '" + flag + "'");
    }
    return -1;
}

// Works from the outside in: device, script text, screen, callbacks, scene, systems. Every return
// with an error code comes before started is set, so Shutdown then has nothing to undo. A second
// call after success returns 0 and rebuilds nothing.
int Application::Start() {
    if (started) return 0;
    HeapSettings::Apply();  // before the first large block

    Device::Profile profile;
    profile.screenWidth = opts.screenWidth;
    profile.screenHeight = opts.screenHeight;
    const int systemMemory = SDL_GetSystemRAM();
    // The flag wins, then SDL's figure if it is positive, then the profile's own default, which
    // the field still holds while this line is evaluated.
    profile.systemMemoryMB = opts.memoryMB.value_or(systemMemory > 0 ? systemMemory : profile.systemMemoryMB);
    profile.systemLanguage = opts.language.value_or(SystemLanguage());
    profile.dpi = opts.dpi.value_or(0.0f);
    Device::Configure(profile);
    Device::ClearQuitRequest();
    DataFolders::SetPersistent(opts.dataDir);

    // Read before the screen is made, so a bad script ends the start without a window appearing.
    // The player follows at the end, as it needs the UI system and the screenshot schedule.
    std::optional<InputScript> parsedScript;
    if (!opts.scriptPath.empty()) {
        InputScript::Error error;
        parsedScript = InputScript::Load(opts.scriptPath, error);
        if (!parsedScript) {
            Log::Error("#InputScript: " + opts.scriptPath + (error.line > 0 ? ":" + std::to_string(error.line) : "") +
                       ": " + error.reason);
            return exitScriptFailed;
        }
    }

    StartupTimeline::Mark("device");
    // Not an owner: it points to the graphics of whichever screen is made, and the device
    // callbacks below capture it.
    Graphics* g = nullptr;
    if (opts.headless) {
        headlessGraphics = Graphics::CreateHeadless(profile.screenWidth, profile.screenHeight);
        if (!headlessGraphics) return exitNoDisplay;
        g = headlessGraphics.get();
    } else {
        Window::Options windowOptions;
        windowOptions.width = profile.screenWidth;
        windowOptions.height = profile.screenHeight;
        windowOptions.scale = opts.windowScale;
        std::string error;
        window = Window::Open(windowOptions, Input::Main(), error);
        if (!window) {
            std::cerr << "vorlo: cannot open a window (" << (error.empty() ? "no display" : error)
                      << "); use --headless to run without a display\n";
            return exitNoDisplay;
        }
        g = &window->graphics();
        // The display's density, once the window is there (it may still be opening aside).
        if (!opts.dpi) Device::SetDpiSource([w = window.get()] { return w->ScreenDpi(); });
    }
    started = true;
    Graphics::SetCurrent(g);
    // Device::Configure ran before the quality callback was registered, so the present level is
    // handed over directly.
    g->SetQualityLevel(Device::QualityLevel());
    Device::OnResolutionChanged([g](int w, int h) { g->Resize(w, h); });
    Device::OnQualityChanged([g](int level) { g->SetQualityLevel(level); });
    Device::OnUnloadUnusedAssets([] { AssetCache::UnloadUnused(); });

    scenePtr = std::make_unique<Scene>();
    const uint64_t seed = opts.seed.value_or(ClockSeed());
    scenePtr->GetRandom().SetSeed(seed);
    // Passing the logged number to --seed starts the random generator from the same seed again.
    Log::Info("#Application: random seed " + std::to_string(seed));

    Input& in = Input::Main();
    // The input object is not owned by this Application, so state left by an earlier one is
    // dropped before the new systems use it.
    in.Reset();
    uiSystem = std::make_unique<UISystem>(in);
    renderSystem = std::make_unique<RenderSystem>(*g, uiSystem.get());
    // A window draws all its frames; only a headless run without --draw-every-frame skips those
    // nobody reads.
    renderSystem->SetDrawOnlyWhenRead(opts.headless && !opts.drawEveryFrame);
    screenshotSchedule = std::make_unique<ScreenshotSchedule>();
    // Input first (the frame's touches), then the UI's pointer events; drawing and screenshots at the end.
    scenePtr->AddSystem(&in);
    scenePtr->AddSystem(uiSystem.get());
    // In a browser the pictures decode on the page's thread when first drawn: a decoding thread would read its
    // files through the page's thread while that waits for it.
    if (!opts.headless && !onWebPage) {
        // A window draws its first frame at once: its pictures decode side by side first (headless draws only the
        // frames it reads, and loads on first use).
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        // Meanwhile the main thread gets the window ready for its first present and lays out the frame's texts.
        firstFrameLoader = std::make_unique<FirstFrameLoader>(
            std::clamp(cores, 1, 4), [w = window.get(), ui = uiSystem.get(), scene = scenePtr.get(), g] {
                w->PrepareFirstPresent();
                ui->PrepareFrame(*scene);
                ui->PrepareDraws(*g);
            });
        // Sits before the renderer in the scene's list, so the pictures come before the drawing.
        // Its count is clamped because hardware_concurrency may answer 0, which becomes 1; 16
        // cores give 4.
        scenePtr->AddSystem(firstFrameLoader.get());
    }
    scenePtr->AddSystem(renderSystem.get());
    scenePtr->AddSystem(screenshotSchedule.get());
    for (const auto& [seconds, path] : opts.screenshots) screenshotSchedule->CaptureAt(seconds, path);
    if (parsedScript) {
        script = std::make_unique<InputScriptPlayer>(std::move(*parsedScript), opts.scriptPath, *uiSystem,
                                                     screenshotSchedule.get());
        // A headless run without --frames has no window to close and no limit to reach, so the
        // script's end stops it.
        script->quitWhenDone = opts.headless && opts.frames < 0;
        // The input gets a plain pointer, which Shutdown takes out again before the player is
        // destroyed.
        in.AddSource(script.get());
    }
    return 0;
}

// Calls Start itself if the caller has not. When that fails, its code is returned and ended is not
// called, so the caller's clean-up for this case has to hang on the return value.
int Application::Run(const SceneBuilder& builder, const std::function<void(int code)>& ended) {
    if (!started) {
        if (int code = Start(); code != 0) return code;
    }
    StartupTimeline::Mark("settings");
    // A builder that throws does not end the run: the failure is logged and the frames go on with
    // what it had built so far.
    try {
        if (builder) builder(*scenePtr, *this);
    } catch (const std::exception& e) {
        Log::Error(std::string("#Application: building the scene failed: ") + e.what());
    } catch (...) {
        Log::Error("#Application: building the scene failed");
    }
    StartupTimeline::Mark("scene");
    FrameDriver::Options driverOptions;
    driverOptions.syncEveryChange = opts.syncEveryChange;
    driverOptions.headless = opts.headless;
    driverOptions.maxFrames = opts.frames;
    // Read after the builder, so a rate it has set already counts.
    driverOptions.targetFrameRate = AppSettings::TargetFrameRate();
    int code = 0;
    // The ending happens inside the callback because a browser does not come back to the return
    // below; elsewhere code carries the result there. ended runs after Finish, when the scene no
    // longer exists.
    FrameDriver::Run(*scenePtr, driverOptions, window.get(), [this, &ended, &code](int64_t frames) {
        code = Finish(frames);
        if (ended) ended(code);
#ifdef __EMSCRIPTEN__
        // Ends the program even though the browser's main loop would keep the runtime alive.
        emscripten_force_exit(code);
#endif
    });
    return code;
}

// Reads all it needs from the schedule, the script and the window before Shutdown destroys them. A
// window that failed to open outweighs a failed script, so with both the code is 1, not 3.
int Application::Finish(int64_t frames) {
    framesRun = frames;
    screenshotSchedule->ReportPending(scenePtr->GetTime().time);
    int code = script && script->Failed() ? exitScriptFailed : 0;
    // A window opened aside that could not reach the display after all.
    if (std::string error; window && window->OpenFailed(error)) {
        std::cerr << "vorlo: cannot open a window (" << (error.empty() ? "no display" : error)
                  << "); use --headless to run without a display\n";
        code = exitNoDisplay;
    }
    Shutdown();
    return code;
}

// Undoes Start once, clearing started first so that the destructor's later call does nothing. The
// scene ends while its systems still exist, then the callbacks are removed, and only then are the
// objects destroyed.
void Application::Shutdown() {
    if (!started) return;
    started = false;
    if (scenePtr) scenePtr->Shutdown();
    Input::Main().RemoveSource(script.get());
    Input::Main().Reset();
    // These callbacks hold plain pointers to the graphics and the window, so they are replaced by
    // empty ones before either is freed.
    Device::OnResolutionChanged({});
    Device::OnQualityChanged({});
    Device::OnUnloadUnusedAssets({});
    Device::SetDpiSource({});
    Graphics::SetCurrent(nullptr);
    // The scene goes before the systems it was given as plain pointers, and the renderer before
    // the UI system it was built with.
    scenePtr.reset();
    script.reset();
    renderSystem.reset();
    firstFrameLoader.reset();
    uiSystem.reset();
    screenshotSchedule.reset();
    // Textures can hold renderer memory, so the cache is emptied while the graphics still exists.
    AssetCache::Clear();
    headlessGraphics.reset();
    window.reset();
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
// For the page's tests (tests/web): the centre of the clickable UI object `name` in screen pixels from the top-left,
// written to out[0..1], as `click NAME` of a script would press it; 0 when it cannot be clicked now.
extern "C" EMSCRIPTEN_KEEPALIVE int vorlo_web_control_centre(const char* name, float* out) {
    engine::Application* app = engine::Application::Current();
    // A current graphics also shows that Start has succeeded and Shutdown has not run; without it
    // scene() and ui() would dereference null.
    if (!app || !engine::Graphics::Current() || !name) return 0;
    std::string reason;
    engine::GameObject* object = engine::InputScriptPlayer::FindClickTarget(app->scene(), app->ui(), name, reason);
    if (!object) return 0;
    const engine::Vector2 centre = object->GetComponent<engine::RectTransform>()->ScreenCenter();
    out[0] = centre.x;
    // ScreenCenter counts y from the bottom and the page from the top: on a screen 1920 high, 300
    // becomes 1620. out needs room for two floats and is written only on success.
    out[1] = static_cast<float>(engine::Device::ScreenHeight()) - centre.y;
    return 1;
}
#endif
