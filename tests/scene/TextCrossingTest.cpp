#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Button.h"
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
// screen beneath it is not counted. And the label of every button that can be pressed reads against the face
// under its letters, outline aside: a contrast of 4.5:1 or more between the letters' colour and that face as drawn.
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
    // Gap between two rectangles (negative when they overlap): the larger of the horizontal and vertical gaps.
    static float Gap(const engine::Rect& a, const engine::Rect& b) {
        const float dx = std::max(b.x - (a.x + a.width), a.x - (b.x + b.width));
        const float dy = std::max(b.y - (a.y + a.height), a.y - (b.y + b.height));
        return std::max(dx, dy);
    }
    // The nearest picture on or above a text's object, below its screen.
    static engine::Image* HolderOf(engine::GameObject& object) {
        for (engine::GameObject* o = &object; o && o->parent() && o->parent()->name != "Canvas"; o = o->parent()) {
            auto* picture = o->GetComponent<engine::Image>();
            if (picture && picture->sprite && picture->IsActiveAndEnabled()) return picture;
        }
        return nullptr;
    }
    // Canvas units a text keeps from the rim of its picture, and a button's label from the other pictures on it.
    static constexpr float rimClearance = 12.0f, iconClearance = 20.0f;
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
        ExpectLabelsRead(state, texts, scale);
        ExpectButtonsApart(state, *canvas, scale);
        for (engine::Text* text : texts) {
            const engine::Rect drawn = DrawnTextRect(*text, scale);
            engine::GameObject& own = text->gameObject();
            // A button's label, and a setting's name, keep inside their face or row, clear of its rim; and the
            // label keeps a gap from the other pictures on its button (its icon, a badge).
            engine::Button* button = PressableButtonOf(own);
            const bool buttonLabel = button && own.name == button->gameObject().name + "Label";
            engine::Image* holder = HolderOf(own);
            const bool rowLabel = holder && holder->gameObject().name.ends_with("Row");
            if (holder && (buttonLabel || rowLabel)) {
                const engine::Rect face = holder->rectTransform()->ScreenRect();
                const float inset = std::min({drawn.x - face.x, face.x + face.width - drawn.x - drawn.width,
                                              drawn.y - face.y, face.y + face.height - drawn.y - drawn.height});
                EXPECT_GE(inset / scale, rimClearance)
                    << state << ": \"" << text->text << "\" (" << own.name << ") comes within " << inset / scale
                    << " canvas units of the rim of " << holder->gameObject().name;
            }
            for (engine::Image* picture : pictures) {
                engine::GameObject& other = picture->gameObject();
                if (ScreenOf(&other) != ScreenOf(&own) || Within(&other, &own) || Within(&own, &other)) continue;
                const engine::Rect box = picture->rectTransform()->ScreenRect();
                if (buttonLabel && Within(&button->gameObject(), &other)) {
                    EXPECT_GE(Gap(drawn, box) / scale, iconClearance)
                        << state << ": \"" << text->text << "\" (" << own.name << ") comes within "
                        << Gap(drawn, box) / scale << " canvas units of " << other.name;
                    // Its icon stands on the face, off the round ends.
                    const engine::Rect face = button->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
                    if (other.name == button->gameObject().name + "Icon") {
                        EXPECT_GE(std::min(box.x - face.x, face.x + face.width - box.x - box.width) / scale, 24.0f)
                            << state << ": " << other.name << " reaches the end of its button";
                    }
                    continue;
                }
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
    // The buttons a press can reach on a screen never touch: a margin between any two (the market's cards stand
    // 15 apart), or a press meant for one lands on the other.
    static constexpr float buttonGap = 12.0f;
    void CollectPressable(engine::GameObject& object, std::vector<engine::GameObject*>& found) {
        if (!object.activeInHierarchy()) return;
        if (auto* button = object.GetComponent<engine::Button>(); button && object.GetComponent<engine::Image>()) {
            if (PressableButtonOf(object) == button) found.push_back(&object);
        }
        for (engine::GameObject* child : object.children()) CollectPressable(*child, found);
    }
    void ExpectButtonsApart(const std::string& state, engine::GameObject& canvas, float scale) {
        std::vector<engine::GameObject*> buttons;
        CollectPressable(canvas, buttons);
        for (size_t i = 0; i < buttons.size(); ++i) {
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                if (ScreenOf(buttons[i]) != ScreenOf(buttons[j]) || Within(buttons[i], buttons[j]) ||
                    Within(buttons[j], buttons[i])) {
                    continue;
                }
                const float gap = Gap(buttons[i]->GetComponent<engine::RectTransform>()->ScreenRect(),
                                      buttons[j]->GetComponent<engine::RectTransform>()->ScreenRect()) / scale;
                EXPECT_GE(gap, buttonGap) << state << ": " << buttons[i]->name << " and " << buttons[j]->name
                                          << " come within " << gap << " canvas units";
            }
        }
    }
    // Relative luminance of an sRGB colour (channels 0 to 1).
    static double Luminance(double r, double g, double b) {
        auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    }
    static double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }
    // The button a label names, when a press at the button's centre reaches it (not under a popup) and it is shown
    // as usable (a button greyed as unavailable, such as Spin with no spins left, is exempt as an inactive control):
    // the button on the label's object or one of the two above it.
    engine::Button* PressableButtonOf(engine::GameObject& label) const {
        engine::GameObject* o = &label;
        for (int up = 0; o && up < 3; ++up, o = o->parent()) {
            auto* button = o->GetComponent<engine::Button>();
            if (!button) continue;
            const engine::Vector2 centre = o->GetComponent<engine::RectTransform>()->ScreenCenter();
            const bool reached = engine::UISystem::PointerHandler(ui->Raycast(centre)) == o;
            const bool shownUsable = button->colors.normalColor == engine::Color::White();
            return button->IsInteractable() && reached && shownUsable ? button : nullptr;
        }
        return nullptr;
    }
    void ExpectLabelsRead(const std::string& state, const std::vector<engine::Text*>& texts, float scale) {
        std::vector<std::pair<engine::Text*, engine::Rect>> labels;
        ui->PrepareFrame(*scene);
        for (engine::Text* text : texts) {
            if (PressableButtonOf(text->gameObject())) labels.push_back({text, DrawnTextRect(*text, scale)});
        }
        // The faces as drawn without their letters.
        std::vector<float> alphas;
        for (auto& [text, drawn] : labels) {
            alphas.push_back(text->color.a);
            text->color.a = 0.0f;
        }
        graphics->BeginFrame(engine::Color{1.0f, 0.0f, 1.0f, 1.0f});
        graphics->EndFrame();
        render->DrawNow(*scene);
        const int width = graphics->Width(), height = graphics->Height();
        const engine::Bitmap screen = graphics->ReadPixels(0, 0, width, height);
        for (size_t i = 0; i < labels.size(); ++i) labels[i].first->color.a = alphas[i];
        for (auto& [text, drawn] : labels) {
            double r = 0, g = 0, b = 0;
            long pixels = 0;
            for (int y = std::max(0, static_cast<int>(drawn.y)); y < std::min(height, static_cast<int>(drawn.y + drawn.height)); ++y) {
                for (int x = std::max(0, static_cast<int>(drawn.x)); x < std::min(width, static_cast<int>(drawn.x + drawn.width)); ++x) {
                    const uint8_t* p = screen.PixelAt(x, height - 1 - y);
                    r += p[0], g += p[1], b += p[2];
                    ++pixels;
                }
            }
            if (pixels == 0) continue;
            r /= 255.0 * pixels, g /= 255.0 * pixels, b /= 255.0 * pixels;
            const engine::Color c = text->color;  // over the face by its opacity
            const double letters = Luminance(c.r * c.a + r * (1 - c.a), c.g * c.a + g * (1 - c.a), c.b * c.a + b * (1 - c.a));
            const double contrast = Contrast(letters, Luminance(r, g, b));
            EXPECT_GE(contrast, 4.5) << state << ": \"" << text->text << "\" (" << text->gameObject().name
                                     << ") against its face: " << contrast << ":1";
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
    BuildDrawn(size.first, size.second);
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
