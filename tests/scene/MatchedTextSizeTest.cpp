#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/UISystem.h"
#include "engine/Text.h"
#include "presentation/PresentationFixture.h"
#include "scene/MatchedTextSize.h"

namespace {

// A legend of three entries of 200 x 90 canvas units on the reference screen, each a best-fit text of 12 to 40.
class MatchedTextSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.AddSystem(&ui);  // lays the boxes out
        engine::GameObject& canvas = presentation::MakeCanvas(scene);
        engine::GameObject& legend = presentation::MakeRect(scene, "Legend", canvas, {0.5f, 0.5f}, {900.0f, 300.0f});
        matched = &legend.AddComponent<MatchedTextSize>();
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& entry = presentation::MakeRect(scene, "Entry" + std::to_string(i), legend, {0.5f, 0.5f},
                                                               {200.0f, 90.0f}, {-300.0f + 300.0f * i, 0.0f});
            auto& text = entry.AddComponent<engine::Text>();
            text.font = "fonts/DejaVuSans-Bold.ttf";
            text.fontSize = 40;
            text.resizeTextForBestFit = true;
            text.resizeTextMinSize = 12;
            text.resizeTextMaxSize = 40;
            matched->texts.push_back(&text);
        }
        scene.Start();
    }
    void Show(std::vector<std::string> words) {
        for (size_t i = 0; i < words.size(); ++i) matched->texts[i]->text = words[i];
        scene.Tick(1.0 / 60.0);
    }
    // The size each entry would take alone, at its own cap of 40.
    int SmallestOwnFit() const {
        int smallest = 40;
        for (engine::Text* text : matched->texts) {
            engine::Text alone;
            alone.font = text->font;
            alone.text = text->text;
            alone.resizeTextForBestFit = true;
            alone.resizeTextMinSize = 12;
            alone.resizeTextMaxSize = 40;
            const auto& box = text->rectTransform()->rect();
            smallest = std::min(smallest, alone.FittedFontSize(box.width, box.height, 1.0f));
        }
        return smallest;
    }
    std::vector<int> Sizes() const {
        std::vector<int> sizes;
        for (engine::Text* text : matched->texts) sizes.push_back(text->FittedFontSize());
        return sizes;
    }

    presentation::ScreenScope screen{1080, 1920};
    engine::UISystem ui{engine::Input::Main()};
    engine::Scene scene;
    MatchedTextSize* matched = nullptr;
};

TEST_F(MatchedTextSizeTest, TheEntriesShareTheLargestSizeAtWhichEachFitsAndFollowTheirTexts) {
    // The longest entry first, last, in the middle: the size is the one it fits at, for all three.
    for (std::vector<std::string> words : {std::vector<std::string>{"Toca dos veces: Grab", "Flip", "Giro"},
                                           std::vector<std::string>{"Flip", "Giro", "Toca dos veces: Grab"},
                                           std::vector<std::string>{"Flip", "Toca dos veces: Grab", "Giro"}}) {
        Show(words);
        const int expected = SmallestOwnFit();
        EXPECT_LT(expected, 40) << "the long entry shrinks";
        EXPECT_EQ(Sizes(), std::vector<int>(3, expected)) << words[0];
    }
    const int longest = Sizes().front();
    // Shorter texts (another language): all grow back, up to the size the shortest texts take alone.
    Show({"Tap", "Grab", "Spin"});
    const int shortest = SmallestOwnFit();
    EXPECT_GT(shortest, longest + 4);
    EXPECT_EQ(Sizes(), std::vector<int>(3, shortest));
    Show({"Toca dos veces: Grab", "Grab", "Spin"});  // the first entry alone grows longer
    EXPECT_EQ(Sizes(), std::vector<int>(3, longest));
    Show({"Tap", "Grab", "Spin"});
    // A narrower box of one entry counts too.
    matched->texts[2]->rectTransform()->SetSizeDelta({60.0f, 90.0f});
    scene.Tick(1.0 / 60.0);
    EXPECT_EQ(Sizes(), std::vector<int>(3, SmallestOwnFit()));
    EXPECT_LT(Sizes().front(), shortest);
    // A lower box of another.
    matched->texts[2]->rectTransform()->SetSizeDelta({200.0f, 90.0f});
    matched->texts[0]->rectTransform()->SetSizeDelta({200.0f, 20.0f});
    scene.Tick(1.0 / 60.0);
    EXPECT_EQ(Sizes(), std::vector<int>(3, SmallestOwnFit()));
    EXPECT_LT(Sizes().front(), shortest);
}

TEST_F(MatchedTextSizeTest, AFrameThatChangesNothingSearchesNothing) {
    Show({"Toca dos veces: Grab", "Flip", "Giro"});
    const int shared = Sizes().front();
    // Were the sizes searched again, the entry's own cap would come back: it stays as this frame left it.
    matched->texts[1]->resizeTextMaxSize = 13;
    scene.Tick(1.0 / 60.0);
    EXPECT_EQ(matched->texts[1]->resizeTextMaxSize, 13);
    EXPECT_GT(shared, 13);
}

}  // namespace
