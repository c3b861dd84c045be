// The built game in a window, on a virtual X display of its own (Xvfb; skipped where Xvfb is not installed).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <algorithm>

#include "PresentationFixture.h"
#include "engine/Bitmap.h"

using namespace presentation;

namespace {

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    const std::string command = Quote(std::string(VORLO_BIN_DIR) + "/vorlo-prefs") + " --data-dir " +
                                Quote(data.string()) + " set tutorial 1 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// environment: "" for a headless run, else the variables of a window run on the virtual display.
Outcome RunVorlo(const std::filesystem::path& folder, const std::string& environment, const std::string& arguments) {
    const std::string command = "cd " + Quote(folder.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                "-u SDL_RENDER_DRIVER " + environment + " " + Quote(std::string(VORLO_BIN_DIR) + "/vorlo") +
                                " " + arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadFile(folder / "out.txt") + ReadFile(folder / "err.txt");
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
