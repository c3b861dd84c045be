/*
 * Tests input scripts from text to effect. Text is parsed into commands, a player registered as an
 * input source feeds them to Input::Main(), and each scene tick lets probe components write what
 * they see, with the frame number, into a journal or the log that is compared with the expected
 * lines. The input and the quit request are global, so they are cleared before and after each run.
 * A player has to be removed from the input sources before it is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PresentationFixture.h"
#include "engine/Input.h"
#include "engine/InputScript.h"
#include "engine/InputScriptPlayer.h"
#include "engine/Random.h"
#include "engine/UISystem.h"

using namespace engine;
using namespace presentation;

namespace {
using Kind = InputScript::Command::Kind;

TEST(InputScriptParser, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    InputScript::Error error;
    auto script = InputScript::Parse(
        "# a menu walk\n"
        "\n"
        "wait 0.5\n"
        "tap 540 960   # centre\n"
        "hold 10 20 1.25\n"
        "swipe 1 2 3 4 0.5\r\n"
        "click Play Button\n"
        "screenshot /tmp/a b.png\n"
        "type Ağaç ñ\n"
        "key backspace\n"
        "quit",
        error);
    // Stops the test here on a parse error, since the script is dereferenced next.
    ASSERT_TRUE(script) << error.line << ": " << error.reason;
    const auto& c = script->Commands();
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
    EXPECT_EQ(c[1].kind, Kind::Tap);
    EXPECT_EQ(c[1].x1, 540);
    EXPECT_EQ(c[1].y1, 960);
    // The source text is kept without the trailing comment and the spaces before it.
    EXPECT_EQ(c[1].source, "tap 540 960");
    EXPECT_EQ(c[2].kind, Kind::Hold);
    EXPECT_DOUBLE_EQ(c[2].seconds, 1.25);
    EXPECT_EQ(c[3].kind, Kind::Swipe);
    EXPECT_EQ(c[3].x2, 3);
    EXPECT_EQ(c[3].y2, 4);
    EXPECT_EQ(c[4].argument, "Play Button");
    EXPECT_EQ(c[5].argument, "/tmp/a b.png");
    EXPECT_EQ(c[6].argument, "Ağaç ñ");
    EXPECT_EQ(c[7].key, KeyCode::Backspace);
    EXPECT_EQ(c[8].kind, Kind::Quit);
    EXPECT_EQ(c[8].line, 11);
}

struct BadLine {
    const char* script;
    int line;
    // Only has to occur somewhere in the reported reason, so the wording around it is free.
    const char* reasonPart;
};

// Numbers must be finite and not negative: 1e999 overflows and nan is refused as well. A comment
// is dropped before arguments are looked for, so a click followed only by a comment has none.
// Command names are case-sensitive.
TEST(InputScriptParser, ABadLineIsReportedWithItsNumberAndReason) {
    const BadLine cases[] = {
        {"tapp 1 2", 1, "unknown command 'tapp'"},
        {"wait 1\n# x\n\ntap 1", 4, "tap takes 2 numbers"},
        {"swipe 1 2 3 4", 1, "swipe takes 5 numbers"},
        {"wait soon", 1, "'soon' is not a number"},
        {"wait 1e999", 1, "is not a number"},
        {"tap -5 10", 1, "'-5' is negative"},
        {"hold 1 2 nan", 1, "not a number"},
        {"click", 1, "click needs an argument"},
        {"click   # only a comment", 1, "click needs an argument"},
        {"screenshot", 1, "screenshot needs an argument"},
        {"key space", 1, "unknown key 'space'"},
        {"quit now", 1, "quit takes 0 numbers"},
        {"Tap 1 2", 1, "unknown command 'Tap'"},
    };
    for (const BadLine& c : cases) {
        InputScript::Error error;
        EXPECT_FALSE(InputScript::Parse(c.script, error)) << c.script;
        EXPECT_EQ(error.line, c.line) << c.script;
        EXPECT_NE(error.reason.find(c.reasonPart), std::string::npos) << c.script << " -> " << error.reason;
    }
    InputScript::Error error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/script.txt", error));
    EXPECT_EQ(error.line, 0);
}

// Records touch phases as the game's components see them.
class TouchLog : public Component {
public:
    // Not owned; it has to be set before the first update, which writes through it unchecked.
    std::vector<std::string>* journal = nullptr;

protected:
    void OnUpdate() override {
        const Input& in = Input::Main();
        for (int i = 0; i < in.TouchCount(); ++i) {
            const Touch& t = in.GetTouch(i);
            // Indexed by the phase's numeric value, so the names must stay in the order of the
            // TouchPhase values.
            static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
            journal->push_back(std::to_string(time().frameCount) + " " + names[static_cast<int>(t.phase)] + " " +
                               std::to_string(static_cast<int>(t.position.x)) + "," +
                               std::to_string(static_cast<int>(t.position.y)));
        }
    }
};

// Records the keys and the text of each frame as the game's components see them.
class KeyLog : public Component {
public:
    std::vector<std::string>* journal = nullptr;

protected:
    void OnUpdate() override {
        const Input& in = Input::Main();
        // The bare frame number has no space, so the search for one below tells whether anything
        // was added. Frames without text or a watched key leave no entry; a frame with typed text
        // gives, for example, "2 text ab".
        std::string frame = std::to_string(time().frameCount);
        if (!in.InputString().empty()) frame += " text " + in.InputString();
        if (in.GetKeyDown(KeyCode::Backspace)) frame += " backspace";
        if (in.GetKeyDown(KeyCode::Return)) frame += " return";
        if (frame.find(' ') != std::string::npos) journal->push_back(frame);
    }
};

class ScriptRun : public ::testing::Test {
protected:
    // The expected touches depend on this height: scripts count y from the top and touches from
    // the bottom, so a script's 1820 arrives as 1920 - 1820 = 100.
    ScreenScope screen{1080, 1920};
    Scene scene;
    UISystem ui{Input::Main()};
    std::vector<std::string> journal;

    void SetUp() override {
        Input::Main().Reset();
        Device::ClearQuitRequest();
        scene.AddSystem(&Input::Main());
        scene.AddSystem(&ui);
        scene.CreateObject("Probe").AddComponent<TouchLog>().journal = &journal;
    }
    void TearDown() override {
        Input::Main().Reset();
        Device::ClearQuitRequest();
    }
    // The input keeps using the returned player until RunUntilQuit removes it, so the caller must
    // hold on to the pointer until then.
    std::unique_ptr<InputScriptPlayer> Player(const char* text) {
        InputScript::Error error;
        auto script = InputScript::Parse(text, error);
        EXPECT_TRUE(script) << error.reason;
        // The name given here opens each failure message, followed by the script line, as in
        // "test.txt:3: ...".
        auto player = std::make_unique<InputScriptPlayer>(std::move(*script), "test.txt", ui, nullptr);
        Input::Main().AddSource(player.get());
        return player;
    }
    // The frame limit, 600 ticks or 10 seconds of game time by default, ends a run whose script
    // never asks to quit. Removing the source at the end lets the caller destroy the player
    // afterwards.
    void RunUntilQuit(InputScriptPlayer& player, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !Device::QuitRequested(); ++i) scene.Tick(1.0 / 60.0);
        Input::Main().RemoveSource(&player);
    }
};

// At 60 ticks a second 0.05 seconds are three frames. The swipe therefore begins in frame 9, ends
// in frame 12 and covers its 300 pixels in steps of 100.
TEST_F(ScriptRun, CommandsBecomeTouchesInStepWithTheFrames) {
    auto player = Player("wait 0.05\ntap 100 1820\nhold 200 920 0.05\nswipe 0 1920 300 1620 0.05\nquit");
    RunUntilQuit(*player);
    EXPECT_TRUE(player->Finished());
    EXPECT_FALSE(player->Failed());
    EXPECT_EQ(journal, (std::vector<std::string>{
                           // wait: frames 0-2; tap at the 4th frame, released in the next; y from the top flips
                           "3 began 100,100", "4 ended 100,100",
                           // the hold's press waits a frame behind the tap's release (one change per frame)
                           "5 began 200,1000", "6 stationary 200,1000", "7 stationary 200,1000",
                           "8 ended 200,1000",
                           "9 began 0,0", "10 moved 100,100", "11 moved 200,200", "12 ended 300,300",
                       }));
}

// A screenshot is of the frame it is asked in, and what the script does after it is not in it: the next command
// starts one frame later (a tap or a key written after "screenshot" is not pressed in the picture).
TEST_F(ScriptRun, ACommandAfterAScreenshotStartsInTheNextFrame) {
    // Each screenshot pushes the next command back by a frame: b is taken in frame 5, where the
    // first tap ends, c in frame 6, and so the second tap cannot begin before frame 7.
    auto player = Player("wait 0.05\nscreenshot a.png\ntap 100 1820\nscreenshot b.png\nscreenshot c.png\ntap 100 1820\nquit");
    RunUntilQuit(*player);
    EXPECT_TRUE(player->Finished());
    EXPECT_FALSE(player->Failed());
    EXPECT_EQ(journal, (std::vector<std::string>{
                           // wait: frames 0-2, the screenshot at the 4th; the tap from the 5th
                           "4 began 100,100", "5 ended 100,100",
                           // the first of two screenshots in the release's frame, the second in the next; then the tap
                           "7 began 100,100", "8 ended 100,100",
                       }));
}

// Keys and texts reach the game one frame each, in the script's order: two backspaces are two, and a text typed
// after a backspace is typed after it (within a frame the text would come first and the keys are a set).
TEST_F(ScriptRun, EachKeyAndTypedTextHasAFrameOfItsOwn) {
    // Shares the journal with the touch probe, which stays silent here because the script makes no
    // touches.
    scene.CreateObject("Keys").AddComponent<KeyLog>().journal = &journal;
    auto player = Player("key backspace\nkey backspace\ntype ab\nkey return\ntype c\nquit");
    RunUntilQuit(*player);
    EXPECT_TRUE(player->Finished());
    EXPECT_FALSE(player->Failed());
    EXPECT_EQ(journal, (std::vector<std::string>{"0 backspace", "1 backspace", "2 text ab", "3 return", "4 text c"}));
}

// The objects sit at different offsets from the centre, so each click meets just one obstacle.
// Cover has the same offset as Covered but is larger and made later, so it hides that button
// without reaching Play. Label has an image but no control.
TEST_F(ScriptRun, AClickOnAMissingInactiveOrCoveredObjectFailsWithItsLine) {
    GameObject& canvas = MakeCanvas(scene);
    Button& play = MakeButton(scene, "Play", canvas, {0.5f, 0.5f}, {200, 200});
    MakeButton(scene, "Hidden", canvas, {0.5f, 0.5f}, {200, 200}, {0, 400}).gameObject().SetActive(false);
    MakeRect(scene, "Label", canvas, {0.5f, 0.5f}, {100, 100}, {0, -400}).AddComponent<Image>();
    MakeButton(scene, "Covered", canvas, {0.5f, 0.5f}, {100, 100}, {400, 0});
    MakeRect(scene, "Cover", canvas, {0.5f, 0.5f}, {300, 300}, {400, 0}).AddComponent<Image>();
    int clicks = 0;
    play.onClick.AddListener([&] { ++clicks; });
    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"click Play\nwait 0.1\nclick Missing", "test.txt:3: click: no active UI object named 'Missing'"},
        {"# x\nclick Hidden", "test.txt:2: click: 'Hidden' is inactive"},
        {"click Label", "test.txt:1: click: 'Label' is not clickable (no button or other control)"},
        {"click Covered", "test.txt:1: click: 'Covered' is covered by 'Cover'"},
        {"tap 2000 10", "test.txt:1: (2000, 10) is outside the 1080x1920 screen"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the last error checked below cannot come from an
        // earlier script.
        LogCapture log;
        // A quit request still set from the previous case would end RunUntilQuit before its first
        // tick.
        Device::ClearQuitRequest();
        auto player = Player(c.script);
        RunUntilQuit(*player);
        EXPECT_TRUE(player->Failed()) << c.script;
        EXPECT_EQ(player->ExitCode(), 3);
        EXPECT_EQ(player->Failure(), c.failure);
        // Calling back() on an empty list would be undefined, so the test stops here if nothing
        // was logged.
        ASSERT_FALSE(log.errors.empty());
        EXPECT_EQ(log.errors.back(), std::string("#InputScript: ") + c.failure);
    }
    // The scene and the counter are shared by the five cases, so this also shows that none of the
    // failing commands pressed Play.
    EXPECT_EQ(clicks, 1) << "the first script's click reached the button";

    play.interactable = false;
    std::string reason;
    // Asked directly, the search returns null and gives the bare reason; the file, line and
    // command name seen above are not part of it.
    EXPECT_EQ(InputScriptPlayer::FindClickTarget(scene, ui, "Play", reason), nullptr);
    EXPECT_EQ(reason, "'Play' is not clickable (not interactable)");
}

// A run whose log depends on the taps and on the seeded randomness.
class Reporter : public Component {
protected:
    // A number is drawn only in a frame where the first touch begins, so the rolls depend on the
    // seed and on how many touches came before.
    void OnUpdate() override {
        const Input& in = Input::Main();
        if (in.TouchCount() > 0 && in.GetTouch(0).phase == TouchPhase::Began) {
            Log::Info("frame " + std::to_string(time().frameCount) + " tap " + std::to_string(in.GetTouch(0).tapCount) +
                      " roll " + std::to_string(random().Range(0, 1000)));
        }
    }
};

// Builds a new scene, UI and player for each call, so that two runs share nothing but the global
// input and quit request, which are cleared on both sides. The log capture is declared outside the
// inner block and outlives the scene, so lines written while the scene is torn down are still
// caught.
std::vector<std::string> RecordRun(uint64_t seed) {
    ScreenScope screen(1080, 1920);
    LogCapture log;
    Input::Main().Reset();
    Device::ClearQuitRequest();
    {
        Scene scene;
        UISystem ui(Input::Main());
        scene.AddSystem(&Input::Main());
        scene.AddSystem(&ui);
        // Seeded before the first tick, so that no number is drawn from an unseeded generator
        // during the run.
        scene.GetRandom().SetSeed(seed);
        scene.CreateObject("Reporter").AddComponent<Reporter>();
        InputScript::Error error;
        InputScriptPlayer player(*InputScript::Parse("tap 10 10\ntap 12 10\nwait 0.5\nhold 5 5 0.3\nquit", error),
                                 "run.txt", ui, nullptr);
        Input::Main().AddSource(&player);
        for (int i = 0; i < 300 && !Device::QuitRequested(); ++i) scene.Tick(1.0 / 60.0);
        // The player is a local of this block, so the input must let go of it before the block
        // ends.
        Input::Main().RemoveSource(&player);
    }
    Input::Main().Reset();
    Device::ClearQuitRequest();
    return log.lines;
}

TEST(ScriptDeterminism, TheSameScriptAndSeedGiveTheSameLog) {
    const auto first = RecordRun(42);
    const auto second = RecordRun(42);
    EXPECT_EQ(first, second);
    // Keeps two empty logs from passing as equal. The script starts three touches, two taps and a
    // hold, so Reporter alone does not reach eight lines; the rest are logged elsewhere during the
    // run.
    EXPECT_GE(first.size(), 8u);
    EXPECT_NE(first, RecordRun(43)) << "the seed shows in the log";
}

}  // namespace
