// scripts/check-deps: dependencies point down and Linux-only calls stay behind src/platform and the engine's
// SDL backend. Run on the real tree (it must pass) and on small trees that each plant one fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/CommandRun.h"

namespace fs = std::filesystem;

namespace {
// The paths are quoted for the shell, so a folder with spaces works but one with a single quote
// would not. Standard error is dropped, which leaves only the script's own fault lines for the
// tests to compare exactly.
CommandResult CheckDeps(const fs::path& root) {
    return RunCommand("python3 '" + std::string(VORLO_SOURCE_DIR) + "/scripts/check-deps' '" + root.string() +
                      "' 2>/dev/null");
}

// Gives each test its own fresh copy of a tree that passes, so a fault the script reports can only
// come from what the test wrote or removed. The process id in the folder name keeps test processes
// running side by side apart.
class DependencyCheck : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("vorlo-check-deps-" + std::to_string(getpid()));
        // A run that was killed leaves its tree behind, and its process id can come round again;
        // old files would then show up as extra faults.
        fs::remove_all(root);
        // A clean little tree: each layer includes the one below it.
        Write("src/engine/Thing.h", "#pragma once\nclass Thing {};\n");
        // The pure virtual method makes Service an interface, which the Android document has to
        // describe; the row written below does so.
        Write("src/platform/Service.h",
              "#pragma once\n#include \"engine/Thing.h\"\nclass Service {\n    virtual void Start() = 0;\n};\n");
        Write("src/state/Global.h", "#pragma once\n#include \"platform/Service.h\"\nclass Global {};\n");
        Write("src/services/Ads.h", "#pragma once\n#include \"state/Global.h\"\nclass Ads : public Thing {};\n");
        Write("src/meta/Hub.h", "#pragma once\n#include \"services/Ads.h\"\nclass Hub {\n};\n");
        // Rider is declared with `final` and Game as a struct. The cases that plant `class Rider;`
        // in meta and `struct Game;` in ride rely on both being recognised as types of their
        // layers.
        Write("src/ride/Rider.h", "#pragma once\n#include \"meta/Hub.h\"\nclass Rider final {};\n");
        Write("src/scene/Game.h", "#pragma once\nstruct Game {\n    int frames = 0;\n};\n");
        Write("src/scene/Game.cpp", "#include \"ride/Rider.h\"\n#include \"services/Ads.h\"\n");
        Write("app/main.cpp", "#include \"scene/Game.h\"\nint main() { return 0; }\n");
        Write("README.md", readme);
        Write("docs/android.md", "| `Service` | the Android SDK's service |\n");
    }
    // Lists the src folders of the little tree, and must change with them. The mention of
    // `src/other/` under the next heading shows that only the Layout section counts: that folder
    // does not exist, yet the tree passes.
    const std::string readme =
        "# Game\n\n## Layout\n\n`src/engine/` engine · `src/platform/` · `src/state/` · `src/services/` ·\n"
        "`src/meta/` · `src/ride/` · `src/scene/` · `app/`.\n\n## Next\n\n`src/other/` is not in the layout.\n";
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a failed removal cannot turn a
        // passing test into a failing one.
        fs::remove_all(root, ec);
    }
    // Replaces a file that is already there and creates missing folders, so a case may name a new
    // place such as tools/x. The temporary stream closes at the end of its statement, so the text
    // is on disk before the script runs.
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }
    fs::path root;
};
}  // namespace

// Has a suite name of its own because GoogleTest does not allow TEST and TEST_F in one suite; the
// real tree needs no fixture.
TEST(DependencyCheckOfTheGame, EveryDependencyPointsDownAndLinuxCallsStayInThePlatformLayer) {
    CommandResult result = CheckDeps(VORLO_SOURCE_DIR);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(result.out, "");
}

TEST_F(DependencyCheck, ACleanTreePasses) {
    CommandResult result = CheckDeps(root);
    EXPECT_EQ(result.exitCode, 0) << result.out;
}

TEST_F(DependencyCheck, TheReadmeLayoutNamesExactlyTheFoldersOfSrc) {
    Write("src/input/Swipe.h", "#pragma once\n");
    CommandResult result = CheckDeps(root);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "README.md: the Layout section does not name src/input/\n");
    // The first fault is taken away before the second is planted, since the output is compared as
    // a whole. With src/ride gone, Game.cpp still includes ride/Rider.h, and the expected text
    // shows that this adds no line.
    fs::remove_all(root / "src/input");
    fs::remove_all(root / "src/ride");
    result = CheckDeps(root);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "README.md: the Layout section names src/ride/, which does not exist\n");
}

TEST_F(DependencyCheck, TheAndroidDocumentDescribesEveryPlatformInterface) {
    // Of the three new headers only Vibrator declares a pure virtual method. DesktopVibrator
    // merely overrides one and Helper mentions one in a comment, so neither may be reported.
    Write("src/platform/Vibrator.h", "#pragma once\nclass Vibrator {\npublic:\n    virtual void Buzz(int ms) = 0;\n};\n");
    Write("src/platform/DesktopVibrator.h", "#pragma once\nclass DesktopVibrator {\n    void Buzz(int ms) override;\n};\n");
    Write("src/platform/Helper.h", "#pragma once\n// virtual void Old() = 0; is gone\nstruct Helper {};\n");
    CommandResult result = CheckDeps(root);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "docs/android.md: the interface Vibrator (src/platform/Vibrator.h) is not described\n");
    // The row for Service now holds only "...", so it is the name in the table that satisfies the
    // check, not the wording beside it.
    Write("docs/android.md", "| `Service` | ... |\n| `Vibrator` | Vibrator.vibrate |\n");
    EXPECT_EQ(CheckDeps(root).exitCode, 0);
}

TEST_F(DependencyCheck, EachPlantedFaultFailsWithItsLine) {
    struct Case {
        const char* what;
        std::string file;
        std::string text;
        std::string expected;  // part of the fault line; empty: the tree still passes
    };
    const std::vector<Case> cases = {
        {"services includes meta", "src/services/Bad.cpp", "#include \"engine/Thing.h\"\n#include \"meta/Hub.h\"\n",
         "src/services/Bad.cpp:2: services includes meta/Hub.h of the higher layer meta"},
        {"state includes scene", "src/state/Bad.h", "#include \"scene/Game.h\"\n", "src/state/Bad.h:1: state includes"},
        {"engine includes platform", "src/engine/Bad.cpp", "#include \"platform/Service.h\"\n",
         "src/engine/Bad.cpp:1: engine includes platform/Service.h"},
        {"meta includes ride", "src/meta/Bad.cpp", "#  include \"ride/Rider.h\"\n", "src/meta/Bad.cpp:1: meta includes"},
        {"meta names a ride class", "src/meta/Bad.h", "#pragma once\nclass Rider;\n",
         "src/meta/Bad.h:2: meta names Rider of the higher layer ride"},
        {"ride names a scene struct", "src/ride/Bad.h", "struct Game;\n", "src/ride/Bad.h:1: ride names Game"},
        {"ride names a meta class (down)", "src/ride/Good.h", "class Hub;\n", ""},
        {"same-layer include", "src/meta/Good.cpp", "#include \"meta/Hub.h\"\n", ""},
        {"an include in a comment", "src/state/Good.cpp", "// #include \"scene/Game.h\"\n/* #include \"ride/Rider.h\" */\n",
         ""},
        {"a POSIX header in state", "src/state/Bad.cpp", "#include <unistd.h>\n",
         "src/state/Bad.cpp:1: Linux-only header <unistd.h>"},
        {"a sys/ header in ride", "src/ride/Bad.cpp", "#include <sys/resource.h>\n", "Linux-only header <sys/resource.h>"},
        {"the user database in meta", "src/meta/Bad.cpp", "auto* p = getpwuid(getuid());\n",
         "src/meta/Bad.cpp:1: the user database"},
        {"a process in services", "src/services/Bad.cpp", "FILE* f = popen(\"ls\", \"r\");\n", "starting a process"},
        {"std::system in scene", "src/scene/Bad.cpp", "std::system(\"ls\");\n", "starting a process"},
        {"a /proc path in app", "app/Bad.cpp", "std::ifstream in(\"/proc/meminfo\");\n", "app/Bad.cpp:1: a Linux path"},
        {"HOME in state", "src/state/Bad.cpp", "const char* h = std::getenv(\"HOME\");\n",
         "a Linux environment variable"},
        {"an XDG folder in meta", "src/meta/Bad.cpp", "auto d = \"XDG_DATA_HOME\";\n", "a Linux desktop folder"},
        {"a member named system", "src/ride/Good.cpp", "Tween(T* s) : system(s) {}\n", ""},
        {"a game variable in state", "src/state/Good.cpp", "const char* p = std::getenv(\"VORLO_PREFS_SALT\");\n", ""},
        {"a Linux call in a comment", "src/state/Good.cpp", "// getpwuid(getuid()) is the platform's business\n", ""},
        {"POSIX in the platform layer", "src/platform/Good.cpp", "#include <pwd.h>\nauto* p = getpwuid(getuid());\n", ""},
        {"POSIX in the engine's SDL backend", "src/engine/Good.cpp",
         "#include <SDL.h>\n#include <unistd.h>\nconst char* d = std::getenv(\"DISPLAY\");\n", ""},
        {"POSIX in an engine file without SDL", "src/engine/Bad.cpp", "#include <unistd.h>\n",
         "src/engine/Bad.cpp:1: Linux-only header <unistd.h>"},
        {"tools are desktop-only", "tools/x/Good.cpp", "#include <unistd.h>\n#include \"scene/Game.h\"\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.file, c.text);
        CommandResult result = CheckDeps(root);
        if (c.expected.empty()) {
            EXPECT_EQ(result.exitCode, 0) << result.out;
        } else {
            EXPECT_EQ(result.exitCode, 1);
            // A part of the line is enough here, so the wording after it may change without
            // touching the table.
            EXPECT_NE(result.out.find(c.expected), std::string::npos) << result.out;
            // One planted fault must give one line, even where a line holds two matches, as
            // `getpwuid(getuid())` does.
            EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
        }
        // Cases reuse names such as src/state/Bad.cpp and run on the same tree; a file left behind
        // would add its fault to the next case. The checks above do not end the loop on failure,
        // so this line is still reached.
        fs::remove(root / c.file);
    }
}
