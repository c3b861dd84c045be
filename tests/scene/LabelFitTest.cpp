#include <functional>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Text.h"
#include "meta/LanguageSetterText.h"
#include "scene/GameFixture.h"
#include "state/Consent.h"

namespace {

// Every label bound to a language key, on every screen, fits its box in English, Turkish and Spanish on the
// reference phone and on a small one: texts that would overflow shrink to fit, and none breaks a word.
class LabelFitTest : public GameFixture, public ::testing::WithParamInterface<std::pair<const char*, int>> {
protected:
    static void ShowAll(engine::GameObject& object) {
        object.SetActive(true);
        for (engine::GameObject* child : object.children()) ShowAll(*child);
    }
    static void Collect(engine::GameObject& object, std::vector<LanguageSetterText*>& labels) {
        if (auto* label = object.GetComponent<LanguageSetterText>(); label && !label->key.empty()) labels.push_back(label);
        for (engine::GameObject* child : object.children()) Collect(*child, labels);
    }
};

TEST_P(LabelFitTest, EveryBoundLabelFitsItsBoxInEveryLanguage) {
    const auto [language, width] = GetParam();
    UsePhoneIn(width, width * 16 / 9, language);
    Build();
    Seconds(0.5);
    ASSERT_EQ(Language::currentLanguage(), language);
    engine::GameObject* canvas = scene->Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    const float scale = canvas->GetComponent<engine::Canvas>()->scaleFactor();
    int checked = 0;
    // One screen at a time, with every part of it shown, as the layout of a shown screen is what the player sees.
    for (engine::GameObject* screen : std::vector<engine::GameObject*>(canvas->children())) {
        const bool wasShown = screen->activeSelf();
        ShowAll(*screen);
        Frames(1);
        std::vector<LanguageSetterText*> labels;
        Collect(*screen, labels);
        for (LanguageSetterText* label : labels) {
            engine::Text* text = label->text;
            if (!text || !label->gameObject().activeInHierarchy()) continue;
            const auto* rect = text->rectTransform();
            ASSERT_NE(rect, nullptr);
            const float w = rect->rect().width, h = rect->rect().height;
            const int size = text->FittedFontSize(w, h, scale);
            EXPECT_TRUE(text->FitsAt(size, w, h, scale))
                << label->gameObject().name << " on " << screen->name << " (" << language << ", " << width
                << "): \"" << text->text << "\" overflows its " << w << " x " << h << " box at " << size;
            ++checked;
        }
        screen->SetActive(wasShown);
        Frames(1);
    }
    EXPECT_GT(checked, 60) << "the labels of the screens were laid out";
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelFitTest,
                         ::testing::Values(std::pair{"en", 1080}, std::pair{"tr", 1080}, std::pair{"es", 1080},
                                           std::pair{"en", 720}, std::pair{"tr", 720}, std::pair{"es", 720}),
                         [](const auto& info) {
                             return std::string(info.param.first) + "_" + std::to_string(info.param.second) + "x" +
                                    std::to_string(info.param.second * 16 / 9);
                         });

}  // namespace
