#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Rect.h"
#include "engine/Text.h"
#include "meta/Language.h"
#include "ride/ControllerPlayerTut.h"
#include "scene/GameFixture.h"
#include "state/Consent.h"
#include "support/DrawnText.h"
#include "support/LanguagesAndPhones.h"

namespace {

// On every screen a player reaches, in every language and on every phone, no text that is seen crosses a picture
// or another text of its own screen, other than the pictures behind it (its button, pill or panel, which hold it
// whole): a badge over a label, a hand over a button's name, a hint under a slider. What a popup covers on the
// screen beneath it is not counted.
class TextCrossingTest : public GameFixture,
                         public ::testing::WithParamInterface<LanguageAndPhone> {
protected:
    // The screen an object belongs to: the child of the canvas above it.
    static engine::GameObject* ScreenOf(engine::GameObject* object) {
        while (object->parent() && object->parent()->name != "Canvas") object = object->parent();
        return object;
    }
    static bool Within(const engine::GameObject* ancestor, const engine::GameObject* object) {
        for (const engine::GameObject* o = object; o; o = o->parent()) {
            if (o == ancestor) return true;
        }
        return false;
    }
    static void Collect(engine::GameObject& object, std::vector<engine::Text*>& texts,
                        std::vector<engine::Image*>& pictures) {
        if (!object.activeInHierarchy()) return;
        auto* text = object.GetComponent<engine::Text>();
        if (text && text->IsActiveAndEnabled() && !text->text.empty() && text->color.a > 0.05f) texts.push_back(text);
        auto* picture = object.GetComponent<engine::Image>();
        if (picture && picture->IsActiveAndEnabled() && picture->sprite && picture->color.a > 0.3f) {
            pictures.push_back(picture);
        }
        for (engine::GameObject* child : object.children()) Collect(*child, texts, pictures);
    }
    // Canvas units by which two rectangles overlap on each axis (negative: apart).
    static std::pair<float, float> Overlap(const engine::Rect& a, const engine::Rect& b) {
        return {std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x),
                std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y)};
    }
    static bool Holds(const engine::Rect& outer, const engine::Rect& inner) {
        return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
               outer.y + outer.height >= inner.y + inner.height;
    }

    void ExpectNoCrossing(const std::string& state) {
        Frames(2);  // laid out as shown
        std::vector<engine::Text*> texts;
        std::vector<engine::Image*> pictures;
        engine::GameObject* canvas = scene->Find("Canvas");
        Collect(*canvas, texts, pictures);
        const float scale = canvas->GetComponent<engine::Canvas>()->scaleFactor();
        const float screenWidth = static_cast<float>(std::get<1>(GetParam()).first);
        ++states;
        for (engine::Text* text : texts) {
            const engine::Rect drawn = DrawnTextRect(*text, scale);
            engine::GameObject& own = text->gameObject();
            for (engine::Image* picture : pictures) {
                engine::GameObject& other = picture->gameObject();
                if (ScreenOf(&other) != ScreenOf(&own) || Within(&other, &own) || Within(&own, &other)) continue;
                const engine::Rect box = picture->rectTransform()->ScreenRect();
                if (Holds(box, drawn) || box.width >= screenWidth * 0.95f) continue;  // behind it, a backdrop
                const auto [x, y] = Overlap(drawn, box);
                EXPECT_FALSE(x > 2.0f * scale && y > 2.0f * scale)
                    << state << ": \"" << text->text << "\" (" << own.name << ") crosses " << other.name << " by "
                    << x / scale << " x " << y / scale << " canvas units";
            }
            for (engine::Text* another : texts) {
                if (another <= text || ScreenOf(&another->gameObject()) != ScreenOf(&own)) continue;
                const auto [x, y] = Overlap(drawn, DrawnTextRect(*another, scale));
                EXPECT_FALSE(x > 2.0f * scale && y > 2.0f * scale)
                    << state << ": \"" << text->text << "\" (" << own.name << ") crosses \"" << another->text << "\" ("
                    << another->gameObject().name << ")";
            }
        }
    }
    void Press(const char* name, double seconds) {
        ASSERT_TRUE(Click(name)) << name << ": " << lastClickFailure;
        Seconds(seconds);
    }
    int states = 0;
};

TEST_P(TextCrossingTest, NoTextCrossesAnotherOrAPictureOfItsScreen) {
    const auto [language, size] = GetParam();
    UsePhoneIn(size.first, size.second, language);
    Global::SetCoin(5000);
    Build();
    Seconds(1.0);
    ASSERT_EQ(Language::currentLanguage(), language);

    ExpectNoCrossing("menu");
    // The tile of a promoted game, as a configured promotion shows it once its video and pictures are cached.
    engine::GameObject* promotion = scene->Find("CrossPromoteOpen");
    ASSERT_NE(promotion, nullptr);
    promotion->SetActive(true);
    ExpectNoCrossing("menu with a promoted game");
    promotion->SetActive(false);
    Press("SettingsButton", 0.8);
    ExpectNoCrossing("settings");
    Press("SettingsCloseButton", 0.5);
    Press("MarketButton", 0.5);
    ExpectNoCrossing("market");
    Press("MarketCard11", 0.1);
    ExpectNoCrossing("market, a skater to buy");
    Press("BuyButton", 0.5);
    ExpectNoCrossing("not enough coins");
    Press("NoCoinOkButton", 0.3);
    Press("MarketCard3", 0.1);
    Press("BuyButton", 0.3);
    ExpectNoCrossing("market, a skater bought");
    Press("MarketCloseButton", 0.5);
    Press("WheelButton", 0.8);
    ExpectNoCrossing("prize wheel");
    Press("SpinButton", 0.8);
    ExpectNoCrossing("no spins left");
    Press("InfoOkButton", 0.4);
    Press("SpinCloseButton", 0.5);

    Press("PlayButton", 0.5);
    ExpectNoCrossing("ride");
    Press("PauseButton", 0.6);
    ExpectNoCrossing("pause");
    Press("ResumeButton", 0.3);
    // A finger held through the landing: a spin still playing there is a crash.
    engine::InputInjector inject;
    const engine::Vector2 finger{300.0f * size.first / 1080.0f, size.second * 0.4f};
    inject.TouchDown(0, finger);
    Seconds(4.0);
    inject.TouchUp(0, finger);
    Seconds(1.5);
    ASSERT_TRUE(Click("ClaimButton")) << "the crash's end popup: " << lastClickFailure;
    Seconds(0.8);
    ExpectNoCrossing("prize wheel after a claim");
    Press("SpinButton", 4.0);
    ExpectNoCrossing("coins won");
    Press("GainOkButton", 0.4);
    Press("SpinCloseButton", 0.5);
    ExpectNoCrossing("end popup, continue");
    Press("ContinueButton", 0.8);

    // The tutorial's free ride, with the highlight a frozen step shows.
    Press("TutorialButton", 0.5);
    game->tutorial->highlight->SetActive(true);
    ExpectNoCrossing("tutorial highlight");
    EXPECT_EQ(states, 15) << "every screen was looked at";
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndPhones, TextCrossingTest, LanguagesAndPhones(), LanguageAndPhoneName);

}  // namespace
