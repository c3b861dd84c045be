// The tutorial's pieces at the top of the screen stand apart on every phone: the trick strip beside the back
// button, the line's panel (or the tricks' panel in its place) under the strip, and the tap button under them,
// all clear of the altitude slider along the edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "scene/GameFixture.h"

namespace {

class TutorialLayoutTest : public GameFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TutorialLayoutTest, TheStripThePanelsAndTheButtonsKeepAClearGap) {
    const auto [width, height] = GetParam();
    UsePhoneIn(width, height, "en");
    Build();
    Seconds(1.0);
    ASSERT_TRUE(Click("TutorialButton")) << lastClickFailure;
    Seconds(0.5);
    engine::GameObject& screen = *game->tutorialScreen;
    ASSERT_TRUE(screen.activeInHierarchy());
    // Shown all at once: the steps show them in turns and together (the strip stays once the tricks are taught).
    for (const char* name : {"TricksPanelBlack", "TutorialLine", "TricksPanel", "TapButton"}) {
        ASSERT_NE(screen.FindChild(name), nullptr) << name;
        screen.FindChild(name)->SetActive(true);
    }
    Frames(2);
    const float scale = scene->Find("Canvas")->GetComponent<engine::Canvas>()->scaleFactor();
    auto box = [&](const char* name) {
        engine::GameObject* object = screen.FindChild(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? object->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
    };
    // Canvas units between two boxes: the larger of the horizontal and the vertical gap (negative: they overlap).
    auto gap = [&](const engine::Rect& a, const engine::Rect& b) {
        const float dx = std::max(b.XMin() - a.XMax(), a.XMin() - b.XMax());
        const float dy = std::max(b.YMin() - a.YMax(), a.YMin() - b.YMax());
        return std::max(dx, dy) / scale;
    };
    const std::pair<const char*, const char*> neighbours[] = {
        {"TricksPanelBlack", "TutorialLine"}, {"TricksPanelBlack", "TricksPanel"},
        {"TricksPanelBlack", "TutorialBackButton"}, {"TutorialBackButton", "TutorialLine"},
        {"TutorialLine", "TapButton"}, {"TricksPanel", "TapButton"},
        {"TutorialLine", "AltitudeSlider"}, {"TricksPanel", "AltitudeSlider"}, {"TapButton", "AltitudeSlider"},
    };
    for (const auto& [a, b] : neighbours) {
        EXPECT_GE(gap(box(a), box(b)), 24.0f) << a << " and " << b;
    }
    // The tricks' panel holds its three rows, one under another.
    const engine::Rect panel = box("TricksPanel");
    for (int i = 0; i < 3; ++i) {
        for (const std::string& part : {std::string("TricksPanelIcon"), std::string("TricksPanelText")}) {
            const std::string name = part + std::to_string(i);
            const engine::Rect r = box(name.c_str());
            EXPECT_TRUE(r.XMin() >= panel.XMin() && r.YMin() >= panel.YMin() && r.XMax() <= panel.XMax() &&
                        r.YMax() <= panel.YMax())
                << name << " reaches out of its panel";
        }
        if (i > 0) {
            const std::string above = "TricksPanelText" + std::to_string(i - 1), row = "TricksPanelText" + std::to_string(i);
            EXPECT_GE(box(above.c_str()).YMin(), box(row.c_str()).YMax() - 0.5f) << row << " under " << above;
        }
    }
    // Each wholly on the screen.
    for (const char* name : {"TricksPanelBlack", "TutorialLine", "TricksPanel", "TapButton", "TutorialBackButton"}) {
        const engine::Rect r = box(name);
        EXPECT_TRUE(r.XMin() >= 0.0f && r.YMin() >= 0.0f && r.XMax() <= static_cast<float>(width) &&
                    r.YMax() <= static_cast<float>(height))
            << name << " reaches off the screen";
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, TutorialLayoutTest,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{720, 1280}, std::pair{1080, 2340}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
