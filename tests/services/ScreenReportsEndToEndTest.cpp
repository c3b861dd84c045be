#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// The built game, headless, plays a script; its analytics record holds one screen report per screen shown.
TEST(ScreenReportsEndToEnd, EveryScreenAScriptVisitsIsReportedEachTimeItShows) {
    const auto folder = std::filesystem::temp_directory_path() / ("vorlo-screens-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "visit.txt") << "wait 1\n"                      // the dependency check has answered
                                           "click PlayButton\nwait 0.5\n"  // the ride's screen
                                           "click PauseButton\nwait 0.3\n"
                                           "click ResumeButton\nwait 0.3\n"
                                           "click PauseButton\nwait 0.3\n"
                                           "click MenuButton\nwait 0.5\n"
                                           "quit\n";
    // Past the tutorial, so the game opens on the menu.
    const std::string command = "cd '" + folder.string() + "' && '" + std::string(VORLO_BIN_DIR) +
                                "/vorlo-prefs' --data-dir data set tutorial 1 > /dev/null && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                                std::string(VORLO_BIN_DIR) + "/vorlo' --headless --consent yes --seed 5 --data-dir data" +
                                " --script visit.txt > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << std::ifstream(folder / "err.txt").rdbuf();

    std::vector<std::string> screens;
    std::ifstream records(folder / "data" / "analytics.jsonl");
    for (std::string line; std::getline(records, line);) {
        auto record = nlohmann::json::parse(line);
        if (record["name"] == "screen_view") screens.push_back(record["parameters"]["screen_class"]);
    }
    // The menu's first showing comes before the product analytics is available and is dropped.
    EXPECT_EQ(screens, (std::vector<std::string>{"gamescreen", "pausescreen", "pausescreen", "menuscreen"}));
    std::filesystem::remove_all(folder);
}

}  // namespace
