// Popups' entrance: the panel scales in past full size and settles, the backdrop fades in, on the real clock;
// the end popups play their win and lose sounds; the prize wheel's labelled spin button.
#include <algorithm>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Bitmap.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/DataFolders.h"
#include "engine/Graphics.h"
#include "engine/RenderSystem.h"
#include "engine/Text.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "meta/Maintainer.h"
#include "meta/SpinWheel.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"
#include "scene/CoinCountUp.h"
#include "scene/PopupAppear.h"
#include "services/ManagerSound.h"
#include "state/Global.h"

namespace {

class PopupAppearTest : public GameFixture {};

// Uses a small scene of its own in place of the game, so the test decides the time scale and the
// length of every tick.
TEST_F(PopupAppearTest, APanelOvershootsThenSettlesAndTheBackdropFadesInEvenWhilePaused) {
    engine::Scene bare;
    engine::GameObject& popup = bare.CreateObject("Popup");
    engine::GameObject& panel = bare.CreateObject("Panel", &popup);
    engine::GameObject& backdropObject = bare.CreateObject("Backdrop", &popup);
    backdropObject.AddComponent<engine::RectTransform>();
    auto& backdrop = backdropObject.AddComponent<engine::Image>();
    // The 0.8 is the backdrop's colour at rest: the entrance has to fade up to this value, not to
    // full opacity, and give it back after an interruption.
    backdrop.color = engine::Color{0, 0, 0, 0.8f};
    auto& appear = popup.AddComponent<PopupAppear>();
    appear.panel = &panel.transform();
    appear.backdrop = &backdrop;
    int shown = 0;
    appear.onShown = [&] { ++shown; };
    // Hidden before the scene starts, so that the activation below is the first showing and the
    // counter can be checked from one.
    popup.SetActive(false);
    bare.Start();
    bare.GetTime().SetTimeScale(0.0f);  // a popup over a paused game
    popup.SetActive(true);
    // Checked before any tick: activation itself calls onShown and puts the panel and the backdrop
    // in their starting state, so no frame could show the popup at full size first.
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(panel.transform().localScale.x, appear.startScale);
    EXPECT_EQ(backdrop.color.a, 0.0f);
    float peak = 0.0f, last = appear.startScale;
    bool grew = true;
    int frame = 0;
    // The limit of 60 frames ends the loop even if the entrance never finishes; the frame count is
    // checked afterwards.
    for (; frame < 60 && appear.Playing(); ++frame) {
        bare.Tick(1.0 / 60.0);
        const float s = panel.transform().localScale.x;
        // The peak still holds the highest scale of the earlier frames here. The first value below
        // it means the panel is coming back from its overshoot, and from then on it is allowed to
        // shrink.
        if (s < peak) grew = false;
        if (grew) { EXPECT_GE(s, last) << frame; }
        peak = std::max(peak, s);
        last = s;
        // Only the panel overshoots; the backdrop may not pass its resting opacity, apart from
        // float rounding.
        EXPECT_LE(backdrop.color.a, 0.8f + 1e-6f);
    }
    EXPECT_GT(peak, 1.03f) << "past full size";
    EXPECT_FLOAT_EQ(panel.transform().localScale.x, 1.0f) << "then settles";
    EXPECT_FLOAT_EQ(backdrop.color.a, 0.8f);
    // At 60 frames a second, 17 frames are about 0.28 s; the tolerance of one frame allows for
    // where the last tick falls.
    EXPECT_NEAR(frame, 17, 1) << "about a quarter of a second";

    // Hidden mid-way: at rest at once, and the next showing starts afresh.
    popup.SetActive(false);
    popup.SetActive(true);
    // Two ticks out of about 17 leave the panel and the backdrop well short of their resting
    // values, so the checks after hiding can only pass if hiding restores them.
    bare.Tick(1.0 / 60.0);
    bare.Tick(1.0 / 60.0);
    popup.SetActive(false);
    EXPECT_FALSE(appear.Playing());
    EXPECT_FLOAT_EQ(panel.transform().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(backdrop.color.a, 0.8f);
    popup.SetActive(true);
    // The three showings are the first one, the one cut short and this one; each activation
    // reports once, finished or not.
    EXPECT_EQ(shown, 3);
    EXPECT_FLOAT_EQ(panel.transform().localScale.x, appear.startScale);
}

// The panel's scale through its entrance: out from startScale to the overshoot, eased out (quick at first), at
// 65 % of popSeconds; then back down to full size, reached at popSeconds without a jump.
TEST(PopupAppearScale, RisesEasedOutToTheOvershootThenSettlesOnFullSizeWithoutAJump) {
    engine::Scene bare;
    PopupAppear& appear = bare.CreateObject("Popup").AddComponent<PopupAppear>();
    const float start = appear.startScale, over = appear.overshoot;
    struct Case {
        float fraction;  // of popSeconds
        float scale;
    };
    const std::vector<Case> cases = {
        {0.0f, start},
        {0.325f, start + (over - start) * 0.75f},  // half the way out in time, three quarters in scale
        {0.65f, over},
        {0.825f, (over + 1.0f) / 2.0f},  // half the way back
        {0.999f, 1.0f},
        {1.0f, 1.0f},
        {2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(appear.ScaleAt(c.fraction * appear.popSeconds), c.scale, 2e-3f) << c.fraction;
    }
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, appear.ScaleAt(appear.popSeconds * static_cast<float>(i) / 100.0f));
    EXPECT_NEAR(peak, over, 1e-4f) << "never past the overshoot";

    // A popup without a backdrop scales its panel all the same.
    engine::GameObject& panel = bare.CreateObject("Panel", &appear.gameObject());
    appear.panel = &panel.transform();
    appear.gameObject().SetActive(false);
    bare.Start();
    appear.gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(panel.transform().localScale.x, start);
    for (int i = 0; i < 30; ++i) bare.Tick(1.0 / 60.0);
    EXPECT_FLOAT_EQ(panel.transform().localScale.x, 1.0f);
    // A delayed entrance shows nothing until its delay is over, then runs onShown, at every showing; a popup
    // that does not fade shows its backdrop's colour at once.
    engine::GameObject& delayed = bare.CreateObject("Delayed");
    delayed.SetActive(false);  // wired before its first showing
    engine::GameObject& delayedPanel = bare.CreateObject("DelayedPanel", &delayed);
    engine::GameObject& veilObject = bare.CreateObject("Veil", &delayed);
    veilObject.AddComponent<engine::RectTransform>();
    auto& veil = veilObject.AddComponent<engine::Image>();
    veil.color = engine::Color{0, 0, 0, 0.6f};
    PopupAppear& later = delayed.AddComponent<PopupAppear>();
    later.panel = &delayedPanel.transform();
    later.backdrop = &veil;
    later.delaySeconds = 0.3f;
    later.fadeSeconds = 0.0f;
    int shown = 0;
    later.onShown = [&] { ++shown; };
    for (int showing = 1; showing <= 2; ++showing) {
        delayed.SetActive(false);
        delayed.SetActive(true);
        for (int i = 0; i < 12; ++i) bare.Tick(1.0 / 60.0);  // 0.2 s
        EXPECT_EQ(shown, showing - 1) << showing;
        EXPECT_EQ(delayedPanel.transform().localScale.x, 0.0f) << "nothing shown while waiting";
        for (int i = 0; i < 9; ++i) bare.Tick(1.0 / 60.0);  // 0.35 s
        EXPECT_EQ(shown, showing) << showing;
        EXPECT_FLOAT_EQ(veil.color.a, 0.6f) << "no fade";
    }
}

TEST_F(PopupAppearTest, TheEndPopupsPlayTheirWinAndLoseClips) {
    Build();
    ASSERT_TRUE(Click("PlayButton"));
    Frames(30);
    engine::AudioSource& effects = *game->sound->soundSource;
    for (bool failed : {false, true}) {
        // The baseline is taken again for each outcome, so sounds started by the ride or by the
        // previous popup are not counted.
        const size_t before = effects.OneShotCount();
        // The ride is ended directly, without riding to the finish: false is a passed episode,
        // true a crash.
        game->player->Finished(failed);
        Frames(1);
        EXPECT_EQ(effects.OneShotCount(), before + 1) << (failed ? "lose" : "win");
        engine::SetActiveIfPresent(failed ? game->player->endPopupFail : game->player->endPopupPass, false);
    }
    // The counts above tell that one sound was started, not that its clip was loaded, so the clips
    // are checked on their own.
    ASSERT_TRUE(game->sound->clipWin);
    ASSERT_TRUE(game->sound->clipLose);
    ASSERT_TRUE(game->sound->clipCrash);
    ASSERT_TRUE(game->sound->clipCoinTick);
}

TEST_F(PopupAppearTest, TheLabelledSpinButtonTurnsTheWheelOnceAndFollowsTheHub) {
    Build();
    // Two spins, so that a second press that got through would show as 0. With a single spin, that
    // press could be refused just because none was left.
    Global::SetSpin(2);
    engine::SetActiveIfPresent(game->spinWheelPopup, true);
    Seconds(0.5);
    engine::GameObject* labelled = game->spinWheelPopup->FindChild("SpinLabelButton");
    ASSERT_NE(labelled, nullptr);
    auto& button = *labelled->GetComponent<engine::Button>();
    EXPECT_TRUE(button.IsInteractable());
    ASSERT_TRUE(Click("SpinLabelButton"));
    EXPECT_TRUE(game->spinWheel->spinning);
    // The spin is taken when the wheel starts to turn, not when the prize is given.
    EXPECT_EQ(Global::spin(), 1);
    Frames(1);
    EXPECT_FALSE(button.IsInteractable()) << "greyed while the wheel turns";
    // Whether these clicks land is left open; what matters is that neither button can take the
    // second spin during the turn.
    Click("SpinLabelButton");
    Click("SpinButton");
    EXPECT_EQ(Global::spin(), 1) << "one turn at a time";
    Seconds(3.5);
    EXPECT_FALSE(game->spinWheel->spinning);
}

}  // namespace

namespace {

// The whole scene drawn headless.
class DrawnScene : public GameFixture {
protected:
    // A frame is drawn first, so that the pixels read back show the changes made just before the
    // call.
    engine::Bitmap Shot() {
        Frames(1);
        return graphics->ReadPixels(0, 0, graphics->Width(), graphics->Height());
    }
};

TEST_F(DrawnScene, NothingOfTheEndPopupShowsThroughThePrizeWheel) {
    BuildDrawn(1080, 2340);  // a tall phone: the most room around the panel
    ASSERT_TRUE(Click("PlayButton"));
    Seconds(1.0);
    game->player->Finished(true);  // the crash popup with its "150" under the wheel
    engine::SetActiveIfPresent(game->spinWheelPopup, true);
    // Long enough for the wheel's entrance to end; halfway through, the backdrop would still let
    // the popup show.
    Seconds(0.6);
    const engine::Bitmap over = Shot();
    // The two pictures differ only in whether the end popup is active, so a differing pixel is one
    // where it showed through.
    engine::SetActiveIfPresent(game->player->endPopupFail, false);
    Frames(2);
    const engine::Bitmap alone = Shot();
    const engine::Rect panel =
        game->spinWheelPopup->FindChild("SpinWheelPanel")->GetComponent<engine::RectTransform>()->ScreenRect();
    ASSERT_GT(panel.width, 900.0f);
    // The whole screen: the panel covers what lies under it, the opaque backdrop the rest (on a tall screen the
    // end popup's buttons are below the panel).
    int differing = 0, inside = 0;
    // Every third pixel both ways: 360 columns by 780 rows make 280,800 samples on this screen.
    for (int y = 0; y < over.Height(); y += 3) {
        for (int x = 0; x < over.Width(); x += 3) {
            // The bitmap's rows run from the top, so y is turned round to count from the bottom.
            const uint8_t* a = over.PixelAt(x, over.Height() - 1 - y);
            const uint8_t* b = alone.PixelAt(x, alone.Height() - 1 - y);
            differing += (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ? 1 : 0;
            ++inside;
        }
    }
    // Guards the zero below, which an empty picture would also give.
    EXPECT_GT(inside, 10000);
    EXPECT_EQ(differing, 0);
}

// The end popups' share button: the run's strip, with the best altitude the popup shows, goes to the share sheet.
TEST_F(DrawnScene, TheEndPopupSharesTheRunsStripWithItsMetres) {
    engine::DataFolders::SetTemporary(folder / "tmp");
    BuildDrawn(720, 1280);
    ASSERT_TRUE(Click("PlayButton"));
    Seconds(1.0);
    game->player->Finished(true);
    Seconds(0.6);
    ASSERT_TRUE(Click("EndShareButton"));
    const std::string metres = game->player->endBestAltitude.back()->GetText();  // the crash popup's
    ASSERT_FALSE(metres.empty());
    Frames(1);
    const std::filesystem::path path = folder / "tmp" / "Vorlo_SS.png";
    auto strip = engine::Bitmap::LoadFile(path);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->Width(), 720);
    EXPECT_EQ(strip->Height(), 653);  // the overlay's frame at this screen's canvas scale, less 2
    EXPECT_EQ(game->hub->ssCanvasMeterText->GetText(), metres);
    EXPECT_FALSE(game->hub->ssCanvas->gameObject().activeSelf()) << "the overlay is gone again";
    int shared = 0;
    for (const std::string& line : LogTexts()) shared += line == "#DesktopShareSheet: shared file: " + path.string();
    EXPECT_EQ(shared, 1);
}

}  // namespace

namespace {

class CoinCountUpTest : public GameFixture {};

TEST_F(CoinCountUpTest, PaidCoinsCountUpWithTicksAndSpentCoinsShowAtOnce) {
    Build();
    Seconds(0.5);
    engine::Text& coins = *game->menuScreen->FindChild("CoinPill")->FindChild("CoinText")->GetComponent<engine::Text>();
    ASSERT_EQ(coins.GetText(), "500");
    engine::AudioSource& effects = *game->sound->soundSource;
    const size_t ticksBefore = effects.OneShotCount();
    Global::SetCoin(1300);
    Frames(1);
    EXPECT_EQ(coins.GetText(), "500") << "the old total first";
    int64_t last = 500;
    std::vector<std::string> seen;
    size_t loudest = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        loudest = std::max(loudest, effects.OneShotCount());
        if (seen.empty() || seen.back() != coins.GetText()) seen.push_back(coins.GetText());
        std::string digits;
        for (char c : coins.GetText()) {
            if (c != '.') digits.push_back(c);
        }
        const int64_t now = std::stoll(digits);
        EXPECT_GE(now, last);
        last = now;
    }
    EXPECT_EQ(coins.GetText(), "1.300") << "ends on the total the hub wrote";
    EXPECT_FALSE(game->menuScreen->FindChild("CoinPill")->FindChild("CoinText")->GetComponent<CoinCountUp>()->Counting());
    const CoinCountUp& counting = *coins.gameObject().GetComponent<CoinCountUp>();
    EXPECT_EQ(seen.size(), static_cast<size_t>(counting.steps) + 1) << "the old total, then each step";
    EXPECT_EQ(loudest, ticksBefore + 1) << "a tick at each step, none between (the ticks never overlap)";
    Global::SetCoin(1150);
    Frames(1);
    EXPECT_EQ(coins.GetText(), "1.150") << "spending shows at once";

    // Paid back up to the total shown before the spending: it counts up again from what it shows.
    CoinCountUp& counter = *coins.gameObject().GetComponent<CoinCountUp>();
    Global::SetCoin(1300);
    Frames(1);
    EXPECT_EQ(coins.GetText(), "1.150");
    EXPECT_TRUE(counter.Counting());
    // The total written again mid-count lands the count at once, with no further tick.
    Frames(10);
    coins.SetText("1.300");
    Frames(1);
    EXPECT_FALSE(counter.Counting());
    const size_t landed = effects.OneShotCount();
    Frames(30);
    EXPECT_EQ(coins.GetText(), "1.300");
    EXPECT_EQ(effects.OneShotCount(), landed);

    // Hidden mid-count, the counter lands on its total and counts no further once shown again.
    Global::SetCoin(2000);
    Frames(10);
    ASSERT_TRUE(counter.Counting());
    coins.gameObject().SetActive(false);
    EXPECT_EQ(coins.GetText(), "2.000");
    EXPECT_FALSE(counter.Counting());
    const size_t ticks = effects.OneShotCount();
    coins.gameObject().SetActive(true);
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        ASSERT_EQ(coins.GetText(), "2.000") << "frame " << i;
    }
    EXPECT_EQ(effects.OneShotCount(), ticks) << "no tick after the count has landed";

    // A counter of one step shows the old total, then the new one.
    counter.steps = 1;
    Global::SetCoin(2500);
    Frames(1);
    EXPECT_EQ(coins.GetText(), "2.000");
    Frames(60);
    EXPECT_EQ(coins.GetText(), "2.500");
}

}  // namespace

namespace {

class ScreenFadeTest : public GameFixture {};

TEST_F(ScreenFadeTest, TheRideAndTheMenuEaseInOverAClearingVeilAndWorkAtOnce) {
    Build();
    Seconds(0.5);
    auto* group = game->gameScreen->GetComponent<engine::CanvasGroup>();
    auto* menuGroup = game->menuScreen->GetComponent<engine::CanvasGroup>();
    // The veil hangs beside the screens, not inside one, so it is reached through their common
    // parent.
    auto& veil = *game->menuScreen->parent()->FindChild("ScreenFadeVeil")->GetComponent<engine::Image>();
    ASSERT_TRUE(group && menuGroup);
    EXPECT_EQ(veil.color.a, 0.0f) << "clear at rest";
    EXPECT_EQ(menuGroup->alpha, 1.0f);
    ASSERT_TRUE(Click("PlayButton"));
    EXPECT_LT(group->alpha, 0.3f);
    EXPECT_GT(veil.color.a, 0.3f);
    float lastAlpha = group->alpha, lastVeil = veil.color.a;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        // The screen may only become clearer and the veil only thinner; equal values are allowed,
        // as both stay put once the fade is over.
        EXPECT_GE(group->alpha, lastAlpha);
        EXPECT_LE(veil.color.a, lastVeil);
        lastAlpha = group->alpha, lastVeil = veil.color.a;
    }
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(veil.color.a, 0.0f);

    // Back to the menu: a press during the fade already works.
    game->BackToMenu();
    Frames(2);
    // Shows that the fade is still running, so the press that follows really falls in the middle
    // of it.
    EXPECT_LT(menuGroup->alpha, 0.5f);
    ASSERT_TRUE(Click("PlayButton")) << "the menu's controls work while it fades in";
    EXPECT_TRUE(game->gameScreen->activeSelf());
    // The menu was left while still faint; its opacity has to be set back to full on leaving, not
    // stay where the fade stopped.
    EXPECT_EQ(menuGroup->alpha, 1.0f) << "the screen left behind is at rest";
}

}  // namespace

namespace {

class SeamTest : public DrawnScene {};

// The nine-slice buttons and pills of the popups and the menu: no light column or row crosses their coloured
// faces at either screen size (the pieces meet exactly).
TEST_F(SeamTest, NoLightLineCrossesTheButtonsAndPillsAtEitherSize) {
    // The same shape at two sizes: the smaller screen scales everything by two thirds, so slice
    // edges can land between whole pixels there.
    for (auto [width, height] : {std::pair{1080, 1920}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        BuildDrawn(width, height);
        Seconds(0.5);
        // A line across a piece, clear of its centred label: no pixel of it is near white.
        auto lightAcross = [&](const char* name, float at, bool vertical, float start = 0.1f) {
            engine::GameObject* object = nullptr;
            for (engine::GameObject* root : scene->Roots()) {
                if (!object) object = root->FindChild(name);
            }
            if (!object) {
                ADD_FAILURE() << name << " not found";
                return -1;
            }
            const engine::Bitmap b = Shot();
            const engine::Rect r = object->GetComponent<engine::RectTransform>()->ScreenRect();
            // A seam is a line one or two pixels wide, lighter than the piece on both sides of it.
            auto luminance = [&](int x, int y) {
                const uint8_t* p = b.PixelAt(x, b.Height() - 1 - y);
                // The usual luminance weights for red, green and blue; they add up to 1, so the
                // result stays between 0 and 255.
                return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            };
            int light = 0;
            if (vertical) {
                const int x = static_cast<int>(r.XMin() + r.width * at);
                for (int y = static_cast<int>(r.YMin() + r.height * 0.12f); y < r.YMax() - r.height * 0.12f; ++y) {
                    const double l = luminance(x, y);
                    // Compared with the pixels three away on both sides. A seam of 200 on a face
                    // of 120 is more than 25 above both and counts; at a plain edge from 120 to
                    // 200 one neighbour is just as light, so it does not.
                    light += (l > luminance(x, y - 3) + 25 && l > luminance(x, y + 3) + 25) ? 1 : 0;
                }
            } else {
                const int y = static_cast<int>(r.YMin() + r.height * at);
                for (int x = static_cast<int>(r.XMin() + r.width * start); x < r.XMax() - r.width * 0.1f; ++x) {
                    const double l = luminance(x, y);
                    light += (l > luminance(x - 3, y) + 25 && l > luminance(x + 3, y) + 25) ? 1 : 0;
                }
            }
            return light;
        };
        // Lines along the pieces' edges, clear of their icons and labels: a column or row between two slices
        // would cross one of them.
        for (const char* pill : {"CoinPill", "SpinPill", "LevelPill"}) {
            EXPECT_EQ(lightAcross(pill, 0.15f, false, 0.32f), 0) << pill;  // right of the icon
            EXPECT_EQ(lightAcross(pill, 0.95f, true), 0) << pill;
        }
        EXPECT_EQ(lightAcross("PlayButton", 0.15f, false), 0);
        EXPECT_EQ(lightAcross("PlayButton", 0.94f, true), 0);
        game->hub->NoCoinLeft(150);
        Seconds(0.5);
        EXPECT_EQ(lightAcross("NoCoinOkButton", 0.2f, false), 0);
        // Each popup is closed before the next one opens, so it cannot lie over the button that is
        // scanned next.
        game->hub->noLeftPopup->SetActive(false);
        game->hub->GainedCoin(250);
        Seconds(0.5);
        EXPECT_EQ(lightAcross("GainOkButton", 0.2f, false), 0);
        game->hub->gainPopup->SetActive(false);
        game->hub->Info("Title", "A message");
        Seconds(0.5);
        EXPECT_EQ(lightAcross("InfoOkButton", 0.2f, false), 0);
        // All that the build made is dropped before the next size. The scene goes first, so its
        // objects are destroyed while the renderer still exists.
        scene.reset();
        game.reset();
        render.reset();
        ui.reset();
    }
}

}  // namespace
