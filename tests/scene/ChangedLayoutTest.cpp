// The UI lays out only what changed: over a real round of play through every screen (menu, settings, market,
// ride, pause, crash, prize wheel and its popups, the bot's runs and their end popups, the tutorial) every
// rectangle, after each frame, is where a whole layout of every canvas puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/InputScript.h"
#include "engine/InputScriptPlayer.h"
#include "engine/LayoutRebuilder.h"
#include "scene/AutoplayBot.h"
#include "scene/GameFixture.h"
#include "state/Global.h"

namespace {

struct Screen {
    int width, height;
};
// GoogleTest finds this overload through Screen's own namespace, so it has to stay beside the
// struct; a failing case then prints its parameter as 1080x1920 instead of as raw bytes.
void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.width << "x" << screen.height; }

class ChangedLayout : public GameFixture, public ::testing::WithParamInterface<Screen> {
protected:
    // Input holds the bot by raw pointer, so it is taken out of the sources before it is
    // destroyed. The bot's finished runs leave a quit request in static Device state, which would
    // otherwise outlast this test.
    void TearDown() override {
        if (bot) engine::Input::Main().RemoveSource(bot.get());
        bot.reset();
        engine::Device::ClearQuitRequest();
        GameFixture::TearDown();
    }

    // One object's rectangles at one moment. The object pointer is borrowed from the scene and
    // serves to name the object in a failure, so a list of these is good only until objects are
    // next destroyed.
    struct Placed {
        engine::GameObject* object;
        engine::Rect rect, onScreen;
    };
    // Walks depth first, parents before children, and drops an inactive or destroyed object with
    // its whole subtree. The fixed order is what lets two walks over an unchanged tree be compared
    // index by index.
    static void Gather(engine::GameObject& object, std::vector<Placed>& into) {
        if (!object.activeSelf() || object.IsDestroyed()) return;
        if (auto* rt = object.GetComponent<engine::RectTransform>(); rt && rt->HasLayout()) {
            into.push_back({&object, rt->rect(), rt->ScreenRect()});
        }
        for (engine::GameObject* child : object.children()) Gather(*child, into);
    }
    static bool Near(const engine::Rect& a, const engine::Rect& b) {
        constexpr float tolerance = 0.01f;
        return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
               std::fabs(a.width - b.width) < tolerance && std::fabs(a.height - b.height) < tolerance;
    }
    static std::string Text(const engine::Rect& r) {
        std::ostringstream s;
        s << "(" << r.x << ", " << r.y << " " << r.width << " x " << r.height << ")";
        return s.str();
    }

    // What the frame's layout left, against a whole layout of every canvas now.
    void CompareWithWholeLayout() {
        ++checkedFrames;
        before.clear();
        after.clear();
        for (engine::Canvas* canvas : ui->Canvases()) Gather(canvas->gameObject(), before);
        const int width = engine::Device::ScreenWidth(), height = engine::Device::ScreenHeight();
        // The first walk has to be complete by now, because this pass overwrites the rectangles it
        // read. The result also stays in place, so the next frame starts from a whole layout and a
        // mismatch belongs to the frame it is reported for.
        for (engine::Canvas* canvas : ui->Canvases()) engine::LayoutRebuilder::LayoutCanvas(*canvas, width, height);
        for (engine::Canvas* canvas : ui->Canvases()) Gather(canvas->gameObject(), after);
        // Both lists are indexed together below, so a differing count has to stop the comparison
        // here.
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i) {
            const Placed& was = before[i];
            const Placed& whole = after[i];
            if (Near(was.rect, whole.rect) && Near(was.onScreen, whole.onScreen)) continue;
            ADD_FAILURE() << "frame " << scene->GetTime().frameCount << ", during " << phase << ": '"
                          << was.object->name << "' laid out at " << Text(was.rect) << " on screen "
                          << Text(was.onScreen) << ", a whole layout puts it at " << Text(whole.rect)
                          << " on screen " << Text(whole.onScreen);
            // The failure is added before the count goes up, so 21 mismatches are described before
            // this gives up; the count of 21 then also ends the frame loops, which run while it is
            // at most 20.
            if (++mismatches > 20) FAIL() << "more mismatches left out";
        }
    }

    // Feeds the script to the game as an input source and compares the layout after each frame,
    // for at most 3600 frames, a minute of play.
    void Play(const std::string& text) {
        engine::InputScript::Error error;
        auto script = engine::InputScript::Parse(text, error);
        ASSERT_TRUE(script) << error.reason;
        engine::InputScriptPlayer player(std::move(*script), "tour.txt", *ui, nullptr);
        engine::Input::Main().AddSource(&player);
        for (int frame = 0; frame < 60 * 60 && !player.Finished() && mismatches <= 20; ++frame) {
            Frames(1);
            CompareWithWholeLayout();
        }
        // The player lives on this stack frame and the assertions below can return early, so it
        // leaves the input sources first.
        engine::Input::Main().RemoveSource(&player);
        ASSERT_TRUE(player.Finished());
        ASSERT_FALSE(player.Failed()) << player.Failure();
    }

    void Checked(int frames) {
        for (int i = 0; i < frames && mismatches <= 20; ++i) {
            Frames(1);
            CompareWithWholeLayout();
        }
    }

    std::unique_ptr<AutoplayBot> bot;
    std::vector<Placed> before, after;
    std::string phase;
    // Summed over all phases of a test, so one limit covers the tour, the bot and the tutorial.
    int mismatches = 0;
    int checkedFrames = 0;
};

TEST_P(ChangedLayout, EveryScreenIsLaidOutAsAWholeLayoutWould) {
    BuildDrawn(GetParam().width, GetParam().height);
    phase = "the scripted tour";
    // The waits add up to 12.5 seconds, about 750 frames, well under the limit in Play. A click
    // that fails shows up there as the player's failure.
    Play(R"(wait 1.0
click SettingsButton
wait 0.5
click LanguageButton
wait 0.2
click LanguageButton
wait 0.2
click SettingsCloseButton
wait 0.5
click MarketButton
wait 0.8
click MarketCard1
wait 0.5
click MarketCloseButton
wait 0.5
click PlayButton
wait 1.0
click PauseButton
wait 0.6
click ResumeButton
wait 0.3
hold 300 700 4
wait 1.2
click ClaimButton
wait 0.6
click SpinButton
wait 3.6
click GainOkButton
wait 0.4
click SpinButton
wait 0.6
)");
    phase = "the bot's runs";
    bot = std::make_unique<AutoplayBot>(*game, *ui);
    bot->runs = 2;
    engine::Input::Main().AddSource(bot.get());
    for (int frame = 0; frame < 120 * 60 && bot->EndedRuns() < 2 && mismatches <= 20; ++frame) {
        Frames(1);
        CompareWithWholeLayout();
    }
    EXPECT_EQ(bot->EndedRuns(), 2);
    engine::Input::Main().RemoveSource(bot.get());
    bot.reset();
    Checked(180);  // the end popup and what follows it

    phase = "the tutorial";
    // A fresh game, ended in the fixture's order.
    scene.reset();
    game.reset();
    render.reset();
    // The current graphics is cleared before the object behind it is destroyed, so nothing can
    // reach it through Graphics in between.
    engine::Graphics::SetCurrent(nullptr);
    graphics.reset();
    ui.reset();
    // Set before the build, so that the new game starts as one whose tutorial is still to be done.
    Global::SetTutorial(0);
    BuildDrawn(GetParam().width, GetParam().height);
    Checked(10 * 60);
    // Guards against a pass with hardly anything compared: the Checked calls give 780 frames and
    // the script's waits about 750, so the hold and the bot's runs have to supply the rest.
    EXPECT_GT(checkedFrames, 2000);
}

// The menu waiting for a press changes nothing the layout reads: after its first second, no layout at all; the
// ride's progress bar lays out its fill and handle alone.
TEST_P(ChangedLayout, TheIdleMenuLaysOutNothing) {
    BuildDrawn(GetParam().width, GetParam().height);
    Frames(90);  // what the menu shows after its first second
    // PassCount is a running total, so the test compares two readings: one after 90 frames and one
    // 180 frames later, with no pass allowed between them.
    const size_t settled = engine::LayoutRebuilder::PassCount();
    Frames(180);
    EXPECT_EQ(engine::LayoutRebuilder::PassCount(), settled) << "layouts on a menu where nothing changed";
}

INSTANTIATE_TEST_SUITE_P(Phones, ChangedLayout,
                         ::testing::Values(Screen{1080, 1920}, Screen{720, 1280}, Screen{1080, 2340}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             // Gives test names such as 1080x2340, made of letters and digits
                             // because GoogleTest refuses most punctuation in them.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
