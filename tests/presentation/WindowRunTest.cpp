// The built game in a window, on a virtual X display of its own (Xvfb; skipped where Xvfb is not installed).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <algorithm>

#include <SDL.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VORLO_LEAK_CHECKS 1
#endif
#endif
#if !defined(VORLO_LEAK_CHECKS) && defined(__SANITIZE_ADDRESS__)
#define VORLO_LEAK_CHECKS 1
#endif
#if VORLO_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

#include "PresentationFixture.h"
#include "engine/Bitmap.h"
#include "engine/Graphics.h"
#include "support/CommandRun.h"
#include "support/WholeFile.h"

using namespace presentation;

namespace {

// An X server in memory at the phone's screen size; it picks a free display number itself.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        server = fork();
        if (server == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1080x1920x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name = ":" + number;
    }
    ~VirtualDisplay() {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    // Empty when no server could start.
    const std::string& Name() const { return name; }

private:
    pid_t server = -1;
    std::string name;
};

struct Outcome {
    int exitCode = -1;
    std::string out;
};

// A profile that has done the tutorial: the game opens on the menu and stays there.
void PrepareProfile(const std::filesystem::path& data) {
    const std::string command = ShellQuote(std::string(VORLO_BIN_DIR) + "/vorlo-prefs") + " --data-dir " +
                                ShellQuote(data.string()) + " set tutorial 1 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// environment: "" for a headless run, else the variables of a window run on the virtual display.
Outcome RunVorlo(const std::filesystem::path& folder, const std::string& environment, const std::string& arguments) {
    const std::string command = "cd " + ShellQuote(folder.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                "-u SDL_RENDER_DRIVER " + environment + " " + ShellQuote(std::string(VORLO_BIN_DIR) + "/vorlo") +
                                " " + arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadWholeFile(folder / "out.txt") + ReadWholeFile(folder / "err.txt");
    return outcome;
}

// Share of 24x24-pixel blocks whose mean colours differ by more than a tenth of the range: a button a few pixels
// further in its animation changes a block's mean a little, a missing or miscoloured picture a lot.
double DifferentShare(const engine::Bitmap& a, const engine::Bitmap& b) {
    constexpr int block = 24;
    int blocks = 0, different = 0;
    for (int by = 0; by + block <= a.Height(); by += block) {
        for (int bx = 0; bx + block <= a.Width(); bx += block) {
            double sum[3] = {};
            for (int y = by; y < by + block; ++y) {
                for (int x = bx; x < bx + block; ++x) {
                    const uint8_t* p = a.PixelAt(x, y);
                    const uint8_t* q = b.PixelAt(x, y);
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] - q[c];
                }
            }
            ++blocks;
            for (double channel : sum) {
                if (std::abs(channel) / (block * block) > 25.5) {
                    ++different;
                    break;
                }
            }
        }
    }
    return blocks ? static_cast<double>(different) / blocks : 1.0;
}

}  // namespace

// The renderer the window picks on this machine (SDL's software one where GL would run on the CPU), and GL when
// asked for it, draw the menu as the headless screen does, and the window logs where its start-up time went.
TEST(WindowRun, DrawsTheMenuAsHeadlessDoesAndLogsItsStartUp) {
    const VirtualDisplay display;
    if (display.Name().empty()) GTEST_SKIP() << "no Xvfb on this machine";
    const std::filesystem::path folder = FreshFolder("window-run");
    // The window's frames follow the clock, so its shot at 1 s of game time (the menu has come in and rests) is of a
    // frame a little after it: it is compared with the headless frames of the next 1/15 s, the closest one counts.
    const std::string common = "--frames 75 --seed 3 --consent no --screenshot-at 1:";
    std::string headlessShots;
    for (int frame = 60; frame <= 64; ++frame) {
        headlessShots += " --screenshot-at " + std::to_string(frame / 60.0 + 0.001) + ":headless" +
                         std::to_string(frame) + ".png";
    }
    PrepareProfile(folder / "headless");
    const Outcome headless = RunVorlo(folder, "", "--headless --data-dir headless --frames 75 --seed 3 --consent no" +
                                                      headlessShots);
    ASSERT_EQ(headless.exitCode, 0) << headless.out;
    std::vector<engine::Bitmap> references;
    for (int frame = 60; frame <= 64; ++frame) {
        auto reference = engine::Bitmap::LoadFile(folder / ("headless" + std::to_string(frame) + ".png"));
        ASSERT_TRUE(reference) << frame;
        references.push_back(std::move(*reference));
    }

    struct Case {
        const char* renderer;  // SDL_RENDER_DRIVER; empty: the window's own choice
        const char* shot;
    };
    for (const Case& c : {Case{"", "window.png"}, Case{"opengl", "window-gl.png"}}) {
        SCOPED_TRACE(std::string("renderer '") + c.renderer + "'");
        std::string environment = "DISPLAY=" + display.Name();
        // A GL driver that SDL loads and unloads again leaves allocations LeakSanitizer cannot name (sanitized builds).
        if (*c.renderer) {
            environment += std::string(" SDL_RENDER_DRIVER=") + c.renderer;
            environment += " ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"";
        }
        const std::string data = std::string("data-") + (*c.renderer ? c.renderer : "default");
        PrepareProfile(folder / data);
        const Outcome window = RunVorlo(folder, environment, "--data-dir " + data + " " + common + c.shot);
        ASSERT_EQ(window.exitCode, 0) << window.out;
        EXPECT_NE(window.out.find("#Graphics: renderer "), std::string::npos) << window.out;
        if (!*c.renderer && !std::filesystem::exists("/dev/dri") && !std::filesystem::exists("/dev/nvidiactl")) {
            // No graphics processor: GL would be drawn on the CPU.
            EXPECT_NE(window.out.find("#Graphics: renderer software"), std::string::npos) << window.out;
        }
        const size_t timeline = window.out.find("#Window: first frame shown: ");
        ASSERT_NE(timeline, std::string::npos) << window.out;
        const std::string line = window.out.substr(timeline, window.out.find('\n', timeline) - timeline);
        for (const char* phase : {"video ", "window ", "renderer ", "scene ", "pictures ", "first frame ", "first present ",
                                  "total ", "processor "}) {
            EXPECT_NE(line.find(phase), std::string::npos) << phase << " in " << line;
        }
        if (window.out.find("#Graphics: renderer software") != std::string::npos) {
            // Drawn in main memory, the window opens on a thread of its own while the scene is built.
            EXPECT_NE(line.find("; aside: video "), std::string::npos) << line;
            EXPECT_NE(line.find("window surface "), std::string::npos) << line;
        }
        auto shot = engine::Bitmap::LoadFile(folder / c.shot);
        ASSERT_TRUE(shot);
        ASSERT_EQ(shot->Width(), references[0].Width());
        ASSERT_EQ(shot->Height(), references[0].Height());
        double closest = 1.0;
        for (const engine::Bitmap& reference : references) closest = std::min(closest, DifferentShare(*shot, reference));
        EXPECT_LT(closest, 0.02);
    }
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

// A display that cannot be reached (no server behind its number) ends the game with the no-display code and says
// so, also where the window is opened aside while the scene is built and its first frame drawn.
TEST(WindowRun, ADisplayThatCannotBeReachedEndsWithTheNoDisplayCode) {
    int number = 731;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    const std::filesystem::path folder = FreshFolder("window-unreachable");
    const Outcome run = RunVorlo(folder, "DISPLAY=:" + std::to_string(number), "--data-dir data --frames 30");
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("vorlo: cannot open a window ("), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("#Window: first frame shown"), std::string::npos) << run.out;
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

namespace {

// The colour the window's own surface shows at a point of the window, as 0xRRGGBB.
uint32_t Shown(SDL_Window* window, int x, int y) {
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown || x < 0 || y < 0 || x >= shown->w || y >= shown->h) return 0xdeadbeef;
    uint32_t pixel = 0;
    std::memcpy(&pixel, static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch + x * 4, 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, shown->format, &r, &g, &b);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// SDL's video and the X libraries keep allocations of their own modules, unloaded again at the end, which
// LeakSanitizer (sanitized builds) cannot tell from the game's: what is allocated while one of these lives is not
// counted (the game's drawing is leak-checked headless).
class LeaksOfTheDisplaysLibraries {
public:
#if VORLO_LEAK_CHECKS
    LeaksOfTheDisplaysLibraries() { __lsan_disable(); }
    ~LeaksOfTheDisplaysLibraries() { __lsan_enable(); }
#endif
};

// The window's size as SDL knows it once the display has applied a change.
bool WaitForWindowSize(SDL_Window* window, int width, int height) {
    for (int i = 0; i < 200; ++i) {
        SDL_PumpEvents();
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window, &w, &h);
        if (w == width && h == height) return true;
        SDL_Delay(10);
    }
    return false;
}

}  // namespace

// Without a GPU the window's frames are drawn in main memory as headless draws them and copied into the window's
// own surface: black before the first frame, the screen scaled to fit, black bars beside it when the window has
// another shape (painted over whatever the surface held), every pixel the screen's when the window is its size.
TEST(WindowSurface, ShowsTheScreenScaledToFitWithBlackBars) {
    const VirtualDisplay display;
    if (display.Name().empty()) GTEST_SKIP() << "no Xvfb on this machine";
    const char* previousDisplay = std::getenv("DISPLAY");
    const std::string savedDisplay = previousDisplay ? previousDisplay : "";
    setenv("DISPLAY", display.Name().c_str(), 1);
    [[maybe_unused]] const LeaksOfTheDisplaysLibraries unchecked;  // a scope guard with nothing to do without leak checks
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("surface", 0, 0, 100, 200, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::string error;
    {
        auto graphics = engine::Graphics::CreateForWindow(window, 200, 400, false, true, error);
        ASSERT_TRUE(graphics) << error;
        graphics->PrepareWindowSurface();
        EXPECT_EQ(Shown(window, 50, 100), 0x000000u) << "black until the first frame";

        // The screen: blue, its lower half red (screen pixels from the bottom-left).
        auto drawFrame = [&] {
            graphics->BeginFrame(engine::Color{0, 0, 1, 1});
            const engine::Vector2 lower[4] = {{0, 0}, {200, 0}, {200, 200}, {0, 200}};
            graphics->DrawSolidQuad(lower, engine::Color{1, 0, 0, 1});
            graphics->PresentToWindow();
        };
        struct Case {
            int windowWidth, windowHeight;
            int screenX, screenY, screenWidth, screenHeight;  // where the screen shows in the window
        };
        for (const Case& c : {Case{100, 200, 0, 0, 100, 200}, Case{200, 400, 0, 0, 200, 400},
                              Case{300, 200, 100, 0, 100, 200}, Case{100, 300, 0, 50, 100, 200}}) {
            SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
            SDL_SetWindowSize(window, c.windowWidth, c.windowHeight);
            ASSERT_TRUE(WaitForWindowSize(window, c.windowWidth, c.windowHeight));
            SDL_Surface* surface = SDL_GetWindowSurface(window);
            ASSERT_NE(surface, nullptr) << SDL_GetError();
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
            drawFrame();
            const engine::Graphics::Viewport v = graphics->WindowViewport();
            EXPECT_EQ(v.x, c.screenX);
            EXPECT_EQ(v.y, c.screenY);
            EXPECT_EQ(v.width, c.screenWidth);
            EXPECT_EQ(v.height, c.screenHeight);
            const int midX = c.screenX + c.screenWidth / 2;
            EXPECT_EQ(Shown(window, midX, c.screenY + c.screenHeight / 4), 0x0000ffu) << "upper half";
            EXPECT_EQ(Shown(window, midX, c.screenY + c.screenHeight * 3 / 4), 0xff0000u) << "lower half";
            EXPECT_EQ(Shown(window, c.screenX + 1, c.screenY + 1), 0x0000ffu) << "the screen's corner";
            if (c.screenX > 0) {
                EXPECT_EQ(Shown(window, c.screenX / 2, c.windowHeight / 2), 0x000000u) << "left bar";
                EXPECT_EQ(Shown(window, c.windowWidth - 1 - c.screenX / 2, c.windowHeight / 2), 0x000000u) << "right bar";
            }
            if (c.screenY > 0) {
                EXPECT_EQ(Shown(window, c.windowWidth / 2, c.screenY / 2), 0x000000u) << "top bar";
                EXPECT_EQ(Shown(window, c.windowWidth / 2, c.windowHeight - 1 - c.screenY / 2), 0x000000u)
                    << "bottom bar";
            }
            if (c.windowWidth == graphics->Width() && c.windowHeight == graphics->Height()) {
                const engine::Bitmap screen = graphics->ReadPixels(0, 0, graphics->Width(), graphics->Height());
                long differing = 0;
                for (int y = 0; y < screen.Height(); ++y) {
                    for (int x = 0; x < screen.Width(); ++x) {
                        const uint8_t* p = screen.PixelAt(x, y);
                        differing += Shown(window, x, y) != ((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]);
                    }
                }
                EXPECT_EQ(differing, 0) << "pixels of the window that are not the screen's";
            }
        }
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (previousDisplay) setenv("DISPLAY", savedDisplay.c_str(), 1);
    else unsetenv("DISPLAY");
}
