// No control of any screen lies under the test banner, on every shape of screen the game accepts: the phones its
// layout is made for, a 3:4 tablet, a small 2:3 phone, a square and landscape screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Rect.h"
#include "engine/Selectable.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"
#include "scene/PlatformOverlayView.h"
#include "state/Global.h"

namespace {

using engine::Rect;

// The shared width is the smaller right edge minus the larger left edge, and the shared height
// likewise; both must exceed half a pixel. Boxes spanning x 0..100 and 99.7..200 share 0.3, so
// they count as merely touching. Boxes apart give a negative number.
bool Overlap(const Rect& a, const Rect& b) {
    return std::min(a.XMax(), b.XMax()) - std::max(a.XMin(), b.XMin()) > 0.5f &&
           std::min(a.YMax(), b.YMax()) - std::max(a.YMin(), b.YMin()) > 0.5f;
}
std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << "x " << r.XMin() << ".." << r.XMax() << ", y " << r.YMin() << ".." << r.YMax();
    return out.str();
}

class BannerClearanceTest : public GameFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // Walks the tree depth first. An inactive object ends its branch, so nothing below a closed
    // screen is gathered. A button counts even while it can't be pressed; another selectable
    // counts only while interactable.
    void Controls(engine::GameObject& object, std::vector<engine::GameObject*>& found) {
        if (!object.activeInHierarchy()) return;
        auto* selectable = object.GetComponent<engine::Selectable>();
        const bool control = object.GetComponent<engine::Button>() || (selectable && selectable->IsInteractable());
        if (control && object.GetComponent<engine::RectTransform>()) found.push_back(&object);
        for (engine::GameObject* child : object.children()) Controls(*child, found);
    }
    // Every shown control of the screen now on top clears the banner, and stands on the screen.
    void ExpectClear(const char* screen) {
        SCOPED_TRACE(screen);
        engine::GameObject* banner = game->overlays->banner;
        ASSERT_TRUE(banner && banner->activeInHierarchy()) << "the banner shows";
        const Rect strip = banner->GetComponent<engine::RectTransform>()->ScreenRect();
        // A banner without a laid-out width could overlap nothing, and every check below would
        // pass for no reason.
        ASSERT_GT(strip.width, 1.0f);
        std::vector<engine::GameObject*> found;
        for (engine::GameObject* root : scene->Roots()) Controls(*root, found);
        const auto [width, height] = GetParam();
        int checked = 0;
        for (engine::GameObject* control : found) {
            // The banner may itself be among the gathered controls, and would overlap its own
            // strip.
            if (control == banner) continue;
            const Rect box = control->GetComponent<engine::RectTransform>()->ScreenRect();
            if (box.width < 1.0f || box.height < 1.0f) continue;  // a control not laid out (a stand-in's)
            ++checked;
            EXPECT_FALSE(Overlap(box, strip)) << control->name << " (" << Describe(box) << ") lies under the banner ("
                                              << Describe(strip) << ")";
            // Only the centre has to be on the screen, edges included, so a control may hang over
            // the border by up to half its size.
            const engine::Vector2 centre = box.Center();
            EXPECT_TRUE(centre.x >= 0.0f && centre.x <= width && centre.y >= 0.0f && centre.y <= height)
                << control->name << " (" << Describe(box) << ") is off the screen";
        }
        // Fails a screen where each control was skipped, which would otherwise pass unchecked.
        EXPECT_GT(checked, 0);
    }
    // Serves closing buttons as well: it presses, then lets the given time run so that the next
    // check sees the screen settled. A failed press leaves this helper only, not the calling test.
    void Open(const char* button, double seconds = 0.8) {
        ASSERT_TRUE(Click(button)) << button << ": " << lastClickFailure;
        Seconds(seconds);
    }
    // Tests the condition before each frame, so one that already holds costs no frame, and once
    // more after the last frame allowed.
    bool RunUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
};

TEST_P(BannerClearanceTest, NoControlOfAnyScreenLiesUnderTheBanner) {
    const auto [width, height] = GetParam();
    UsePhoneIn(width, height, "en");
    Global::SetLevel(4);
    Build();
    Seconds(3.0);  // the banner has come
    ExpectClear("menu");
    Open("MarketButton");
    ExpectClear("market");
    Open("MarketCloseButton");
    Open("SettingsButton");
    ExpectClear("settings");
    Open("SettingsCloseButton");
    Open("WheelButton");
    ExpectClear("prize wheel over the menu");
    Open("SpinCloseButton");

    Open("PlayButton", 1.2);
    ExpectClear("ride");
    Open("PauseButton");
    ExpectClear("pause");
    Open("ResumeButton", 0.3);
    ControllerPlayerSP& run = *game->player;
    // The peak is awaited first, because a height under 9 alone could also be met before it. The
    // hold pose is then struck on the way down, and the run has to end in the fail popup.
    ASSERT_TRUE(RunUntil([&] { return run.isPeakReached; }));
    ASSERT_TRUE(RunUntil([&] { return run.transform().Position().y < 9.0f; }));
    run.AnimPlay("hold");
    ASSERT_TRUE(RunUntil([&] { return run.endPopupFail->activeInHierarchy(); }));
    Seconds(1.0);
    ExpectClear("crash popup");
    Open("ClaimButton");
    ExpectClear("prize wheel after a run");
    Open("SpinCloseButton");
    // Checked a second time, as the claim may have changed which controls the popup shows.
    ExpectClear("crash popup after the claim");
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerClearanceTest,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{720, 1280}, std::pair{1080, 2340},
                                           std::pair{1536, 2048}, std::pair{320, 480}, std::pair{1080, 1080},
                                           std::pair{1920, 1080}, std::pair{2340, 1080}),
                         [](const auto& info) {
                             // Names each case by its size, such as 1080x1920; GoogleTest accepts
                             // only letters, digits and underscores here, and the names must
                             // differ.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
