// The ride's world is drawn in the part of the screen its controls leave free: the rider, the ramp and the
// finish line with its label never lie under a control or the HUD band, on each phone the layout is made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputInjector.h"
#include "engine/Rect.h"
#include "engine/Selectable.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerSP.h"
#include "ride/ControllerPlayerTut.h"
#include "scene/KeepBelowHud.h"
#include "scene/PlatformOverlayView.h"
#include "scene/RideHudBuilder.h"
#include "scene/WorldFrame.h"
#include "scene/GameFixture.h"
#include "state/Global.h"

namespace {

using engine::Rect;

// The overlap of two rectangles (bottom-left corner, positive sizes); empty when they only touch.
Rect Overlap(const Rect& a, const Rect& b) {
    const float left = std::max(a.XMin(), b.XMin()), right = std::min(a.XMax(), b.XMax());
    const float bottom = std::max(a.YMin(), b.YMin()), top = std::min(a.YMax(), b.YMax());
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}
bool Empty(const Rect& r) { return r.width < 0.5f || r.height < 0.5f; }
std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << "x " << r.XMin() << ".." << r.XMax() << ", y " << r.YMin() << ".." << r.YMax();
    return out.str();
}

class WorldFrameTest : public GameFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    engine::Camera& Camera() { return *scene->Find("Main Camera")->GetComponent<engine::Camera>(); }
    Rect WorldPart() { return Camera().PixelRect(engine::Device::ScreenWidth(), engine::Device::ScreenHeight()); }

    // A world box on the screen, in pixels from the bottom-left.
    Rect OnScreen(engine::Vector3 low, engine::Vector3 high) {
        const engine::Vector3 a = Camera().WorldToScreenPoint(low), b = Camera().WorldToScreenPoint(high);
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }
    Rect SpriteOnScreen(const engine::GameObject& object) {
        engine::Vector3 corners[4];
        if (!object.GetComponent<engine::SpriteRenderer>()->WorldCorners(corners)) return {};
        engine::Vector3 low = corners[0], high = corners[0];
        for (const engine::Vector3& c : corners) {
            low = {std::min(low.x, c.x), std::min(low.y, c.y), 0.0f};
            high = {std::max(high.x, c.x), std::max(high.y, c.y), 0.0f};
        }
        return OnScreen(low, high);
    }
    Rect LabelOnScreen(engine::GameObject& label) {
        auto* mesh = label.GetComponent<engine::TextMesh>();
        const engine::Vector2 size = mesh->WorldSize();
        const engine::Vector3 scale = label.transform().LossyScale();
        const engine::Vector3 p = label.transform().Position();
        const float halfW = size.x * 0.5f * scale.x, halfH = size.y * 0.5f * scale.y;
        return OnScreen({p.x - halfW, p.y - halfH, 0}, {p.x + halfW, p.y + halfH, 0});
    }
    // What of a box the camera draws: the part inside the camera's part of the screen.
    Rect Drawn(const Rect& box) { return Overlap(box, WorldPart()); }

    // Every control shown on the screen: its buttons (the banner's and the jump button between crossings
    // included) and whatever else takes presses now (the altitude meter along the edge takes none).
    void Controls(engine::GameObject& object, std::vector<engine::GameObject*>& found) {
        if (!object.activeInHierarchy()) return;
        auto* selectable = object.GetComponent<engine::Selectable>();
        const bool control = object.GetComponent<engine::Button>() || (selectable && selectable->IsInteractable());
        if (control && object.GetComponent<engine::RectTransform>()) found.push_back(&object);
        for (engine::GameObject* child : object.children()) Controls(*child, found);
    }
    std::vector<engine::GameObject*> Controls() {
        std::vector<engine::GameObject*> found;
        for (engine::GameObject* root : scene->Roots()) Controls(*root, found);
        return found;
    }

    // Counts a drawn box that lies under a control (the first few are reported).
    void ExpectClearOfControls(const char* what, const Rect& drawn) {
        if (Empty(drawn)) return;
        for (engine::GameObject* control : Controls()) {
            const Rect box = control->GetComponent<engine::RectTransform>()->ScreenRect();
            if (Empty(Overlap(drawn, box))) continue;
            if (++faults <= 5) {
                ADD_FAILURE() << what << " (" << Describe(drawn) << ") is drawn under " << control->name << " ("
                              << Describe(box) << ") at " << scene->GetTime().time << " s";
            }
        }
    }
    int faults = 0;
};

// A ride of jumps and tricks (and the crashes they bring, each revived with coins while they last) on a level
// whose finish lies far above: the camera follows the rider up to 40 m and more and back to the ramp.
TEST_P(WorldFrameTest, TheRiderAndTheRampAreNeverDrawnUnderAControl) {
    const auto [width, height] = GetParam();
    UsePhoneIn(width, height, "en");
    Global::SetLevel(12);
    Global::SetCoin(1000);
    Build();
    Seconds(3.0);  // the banner has come
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    ControllerPlayerSP& run = *game->player;
    engine::GameObject& ramp = *scene->Find("Ramp");
    float highest = 0.0f;
    int revives = 0, jumps = 0;
    for (int frame = 0; frame < 60 * 50; ++frame) {
        if (run.endPopupFail->activeInHierarchy()) {
            if (revives == 3) break;
            ASSERT_TRUE(Click("ReviveCoinButton")) << lastClickFailure;
            ++revives;
            continue;
        }
        if (run.jumpButton->IsInteractable() && run.jumpSlider1->FillAmount() > 0.8f) {
            ASSERT_TRUE(Click("JumpButton")) << lastClickFailure;
            ++jumps;
        } else if (run.swipeEnabled && !run.isAnimPlaying && !run.isPeakReached && run.transform().Position().y > 10.0f &&
                   frame % 7 == 0) {
            engine::InputInjector inject;
            const engine::Vector2 middle{width * 0.5f, height * 0.55f};
            inject.TouchDown(1, middle);
            Frames(1);
            inject.TouchUp(1, middle);
        }
        Frames(1);
        highest = std::max(highest, run.transform().Position().y);
        const Rect rider = SpriteOnScreen(run.gameObject());
        const Rect drawnRider = Drawn(rider);
        // The rider is always seen whole.
        if (Empty(Overlap(rider, drawnRider)) || drawnRider.width < rider.width - 1.0f ||
            drawnRider.height < rider.height - 1.0f) {
            if (++faults <= 5) ADD_FAILURE() << "the rider (" << Describe(rider) << ") is cut at " << scene->GetTime().time;
        }
        ExpectClearOfControls("the rider", drawnRider);
        ExpectClearOfControls("the ramp", Drawn(SpriteOnScreen(ramp)));
    }
    EXPECT_GT(jumps, 5);
    EXPECT_GT(highest, 30.0f) << "the ride went high enough for the ramp to leave the view";
}

// The finish line and its label, whenever the line is in view, are drawn whole in the world's part of the screen
// (never under the HUD band or the altitude meter) and the label stays on its line, in every language.
TEST_P(WorldFrameTest, TheFinishLineAndItsLabelStayInViewBelowTheHud) {
    const auto [width, height] = GetParam();
    for (const char* language : {"en", "tr", "es"}) {
        SCOPED_TRACE(language);
        UsePhoneIn(width, height, language);
        Global::SetLevel(1);
        Build();
        ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
        Frames(2);
        engine::GameObject& line = *game->finishLine;
        engine::GameObject& label = *line.FindChild("FinishLineAltitude");
        Camera1& framing = *game->camera1;
        framing.isFollowing = false;
        auto& keep = *label.GetComponent<KeepBelowHud>();
        const float half = label.GetComponent<engine::TextMesh>()->WorldSize().y * 0.5f;
        int seen = 0, resting = 0, lowered = 0, waiting = 0;
        // The view sweeps up past the line: the line comes in at the top and leaves at the bottom.
        const float size = Camera().orthographicSize, lineAt = line.transform().Position().y;
        for (float y = lineAt - size * 1.2f; y <= lineAt + size * 1.2f; y += 0.125f) {
            framing.transform().SetPosition({0.0f, y, 0.0f});
            Frames(1);
            const Rect part = WorldPart();
            const Rect lineBox = SpriteOnScreen(line);
            const float lineY = Camera().WorldToScreenPoint(line.transform().Position()).y;
            if (lineY >= part.YMax() || lineY <= part.YMin()) continue;
            ++seen;
            const Rect text = LabelOnScreen(label);
            // Where it sits: at rest above its line whenever it fits there below the view's top margin; else just
            // under that margin, never lower than its line; or, its line in the margin, waiting wholly above the view.
            const float viewTop = framing.transform().Position().y + Camera().orthographicSize;
            const float lineAt = line.transform().Position().y, local = label.transform().localPosition.y;
            if (lineAt + keep.restY + half <= viewTop - keep.margin) {
                EXPECT_EQ(local, keep.restY) << "moved though it fits";
                EXPECT_FALSE(keep.Hanging());
                ++resting;
            } else if (lineAt <= viewTop - keep.margin) {
                EXPECT_TRUE(keep.Hanging());
                const float labelTop = lineAt + local + half;
                EXPECT_NEAR(labelTop, viewTop - keep.margin, 1e-3f) << "lowered further than needed";
                EXPECT_GE(labelTop, lineAt - 1e-3f) << "come loose from its line";
                ++lowered;
            } else {
                EXPECT_NEAR(lineAt + local - half, viewTop, 1e-3f) << "waits just above the view";
                ++waiting;
            }
            if (text.YMin() >= part.YMax() - 0.5f) continue;  // waiting just above the view with its line at the edge
            EXPECT_LE(text.YMax(), part.YMax() + 0.5f)
                << "the label (" << Describe(text) << ") is cut by the view's top (" << Describe(part) << ")";
            EXPECT_LE(text.YMin(), lineBox.YMax()) << "the label floats loose above its line";
            EXPECT_GE(text.YMax(), lineBox.YMin()) << "the label floats loose below its line";
            ExpectClearOfControls("the finish line's label", Drawn(text));
        }
        EXPECT_GT(seen, 10);
        EXPECT_GT(resting, 0);
        EXPECT_GT(lowered, 0);
        EXPECT_GT(waiting, 0);
        // Back to the menu: at rest on its line again.
        game->BackToMenu();
        EXPECT_EQ(label.transform().localPosition.y, keep.restY);
        EXPECT_FALSE(keep.Hanging());
        TearDown();
        SetUp();
    }
}

// The tutorial's 80 M line passes under neither the trick legend at the top nor the back button beside it.
TEST_P(WorldFrameTest, TheTutorialsLineStaysBelowItsTrickLegend) {
    const auto [width, height] = GetParam();
    UsePhoneIn(width, height, "es");
    Build();
    Seconds(1.0);
    ASSERT_TRUE(Click("TutorialButton")) << lastClickFailure;
    Seconds(0.5);
    ASSERT_TRUE(game->tutorialScreen->activeInHierarchy());
    engine::GameObject& legend = *game->tutorialScreen->FindChild("TricksPanelBlack");
    legend.SetActive(true);
    engine::GameObject& line = *game->tutorialFinishLine;
    engine::GameObject& label = *line.FindChild("TutorialFinishLineAltitude");
    Camera1& framing = *game->camera1;
    int seen = 0;
    const float size = Camera().orthographicSize, lineAt = line.transform().Position().y;
    for (float y = lineAt - size * 1.2f; y <= lineAt + size * 1.2f; y += 0.125f) {
        framing.isFollowing = false;
        engine::Tweens::Kill(framing.gameObject());
        framing.transform().SetPosition({0.0f, y, 0.0f});
        Frames(1);
        const Rect legendBox = legend.GetComponent<engine::RectTransform>()->ScreenRect();
        const Rect lineBox = Drawn(SpriteOnScreen(line));
        const Rect text = Drawn(LabelOnScreen(label));
        if (Empty(lineBox)) continue;
        ++seen;
        EXPECT_TRUE(Empty(Overlap(lineBox, legendBox))) << "the line under the legend at camera y " << y;
        EXPECT_TRUE(Empty(Overlap(text, legendBox))) << "the label under the legend at camera y " << y;
        // The step's own message (its tap button) may stand over the frozen world; the back button may not.
        const Rect back = game->tutorialScreen->FindChild("TutorialBackButton")->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_TRUE(Empty(Overlap(lineBox, back)) && Empty(Overlap(text, back))) << "under the back button at camera y " << y;
    }
    EXPECT_GT(seen, 10);
}

// The world's part: below the HUD band and above the control deck in canvas units of the screen, above a banner
// that rises higher than the deck, and the whole screen again on the menu.
TEST_P(WorldFrameTest, TheWorldsPartIsWhatTheBandTheDeckAndTheBannerLeave) {
    const auto [width, height] = GetParam();
    UsePhoneIn(width, height, "en");
    Build();
    Seconds(3.0);
    EXPECT_TRUE(Camera().FillsScreen()) << "the menu's world fills the screen";
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    Frames(2);
    const float scale = scene->Find("Canvas")->GetComponent<engine::Canvas>()->scaleFactor();
    const float h = static_cast<float>(height);
    const Rect part = Camera().rect;
    EXPECT_EQ(part.x, 0.0f);
    EXPECT_EQ(part.width, 1.0f);
    EXPECT_NEAR(part.y, RideHudBuilder::controlDeck * scale / h, 1e-4f);
    EXPECT_NEAR(part.y + part.height, 1.0f - RideHudBuilder::hudBand * scale / h, 1e-4f);

    // A banner strip taller than the deck (a large banner): the world starts above it.
    auto& strip = *game->overlays->banner->GetComponent<engine::RectTransform>();
    ASSERT_TRUE(strip.gameObject().activeInHierarchy());
    strip.SetSizeDelta({strip.sizeDelta().x, 1800.0f});
    Frames(2);
    const float top = strip.ScreenRect().YMax();
    ASSERT_GT(top, RideHudBuilder::controlDeck * scale);
    auto& frame = *game->gameScreen->GetComponent<WorldFrame>();
    EXPECT_NEAR(Camera().rect.y, (top + frame.bannerMargin * scale) / h, 1e-4f);
    EXPECT_NEAR(Camera().rect.y + Camera().rect.height, part.y + part.height, 1e-4f);

    game->BackToMenu();
    const Rect whole = Camera().rect;
    EXPECT_EQ(whole.x, 0.0f);
    EXPECT_EQ(whole.y, 0.0f);
    EXPECT_EQ(whole.width, 1.0f);
    EXPECT_EQ(whole.height, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Phones, WorldFrameTest,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{720, 1280}, std::pair{1080, 2340}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
