#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Rect.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "meta/Language.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
#include "ride/ControllerPlayerSP.h"
#include "ride/ControllerPlayerTut.h"
#include "scene/GameFixture.h"
#include "state/Consent.h"
#include "support/DrawnText.h"
#include "support/LanguagesAndPhones.h"

namespace {

// Gap between two rectangles (negative when they overlap): the larger of the horizontal and vertical gaps.
float Gap(const engine::Rect& a, const engine::Rect& b) {
    const float dx = std::max(b.x - (a.x + a.width), a.x - (b.x + b.width));
    const float dy = std::max(b.y - (a.y + a.height), a.y - (b.y + b.height));
    return std::max(dx, dy);
}

// The texts beside controls of their own row or header keep clear of those controls in every language and on
// every phone: a title longer in Turkish next to the coin pill, a two-line hint in Spanish by the altitude slider,
// a long setting name by its field, a name of two lines in a button with round ends. The texts shrink to fit
// their boxes; these boxes leave room to their neighbours.
class TextClearanceTest : public GameFixture,
                          public ::testing::WithParamInterface<LanguageAndPhone> {
protected:
    void Open(const char* button, double seconds) {
        ASSERT_TRUE(Click(button)) << lastClickFailure;
        Seconds(seconds);  // the popup's entrance has ended: its panel stands at its size
    }
    void ExpectClear(const char* screenName, const char* textName, std::vector<const char*> neighbours,
                     float clearance = TextClearanceTest::clearance) {
        engine::GameObject* screen = scene->Find(screenName);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->activeInHierarchy()) << screenName;
        engine::GameObject* object = screen->FindChild(textName);
        ASSERT_NE(object, nullptr) << textName;
        auto* text = object->GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr);
        ASSERT_FALSE(text->text.empty());
        const float scale = scene->Find("Canvas")->GetComponent<engine::Canvas>()->scaleFactor();
        const engine::Rect drawn = DrawnTextRect(*text, scale);
        for (const char* neighbourName : neighbours) {
            engine::GameObject* neighbour = screen->FindChild(neighbourName);
            ASSERT_NE(neighbour, nullptr) << neighbourName;
            const engine::Rect other = neighbour->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_GE(Gap(drawn, other) / scale, clearance)
                << textName << " \"" << text->text << "\" comes within " << Gap(drawn, other) / scale
                << " canvas units of " << neighbourName;
        }
    }
    // A label of two lines keeps its letters off the round ends of its button: `inset` canvas units from either side.
    void ExpectWithinEnds(const char* screenName, const char* buttonName, float inset) {
        engine::GameObject* button = scene->Find(screenName)->FindChild(buttonName);
        ASSERT_NE(button, nullptr) << buttonName;
        auto* text = button->FindChild(std::string(buttonName) + "Label")->GetComponent<engine::Text>();
        const float scale = scene->Find("Canvas")->GetComponent<engine::Canvas>()->scaleFactor();
        const engine::Rect drawn = DrawnTextRect(*text, scale);
        const engine::Rect face = button->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GE((drawn.x - face.x) / scale, inset) << buttonName << " \"" << text->text << "\"";
        EXPECT_GE((face.x + face.width - drawn.x - drawn.width) / scale, inset) << buttonName << " \"" << text->text << "\"";
    }
    // A label on one line, its letters centred on its button within `tolerance` canvas units.
    void ExpectOneLineInTheMiddle(const char* screenName, const char* buttonName, float tolerance = 6.0f) {
        engine::GameObject* button = scene->Find(screenName)->FindChild(buttonName);
        ASSERT_NE(button, nullptr) << buttonName;
        auto* text = button->FindChild(std::string(buttonName) + "Label")->GetComponent<engine::Text>();
        const float scale = scene->Find("Canvas")->GetComponent<engine::Canvas>()->scaleFactor();
        const engine::Rect drawn = DrawnTextRect(*text, scale);
        const engine::Rect face = button->GetComponent<engine::RectTransform>()->ScreenRect();
        const float lineHeight = static_cast<float>(text->FittedFontSize()) * scale * 1.5f;
        EXPECT_LT(drawn.height, lineHeight) << buttonName << " \"" << text->text << "\" takes more than one line";
        const float off = (drawn.x + drawn.width * 0.5f) - (face.x + face.width * 0.5f);
        EXPECT_LE(std::abs(off) / scale, tolerance) << buttonName << " \"" << text->text << "\" sits " << off / scale
                                                   << " canvas units off the middle";
    }
    // The entries of a legend are drawn at one size.
    void ExpectOneSize(const char* screenName, std::vector<const char*> names) {
        std::vector<int> sizes;
        for (const char* name : names) {
            engine::GameObject* object = scene->Find(screenName)->FindChild(name);
            ASSERT_NE(object, nullptr) << name;
            sizes.push_back(object->GetComponent<engine::Text>()->FittedFontSize());
        }
        EXPECT_EQ(std::count(sizes.begin(), sizes.end(), sizes.front()), static_cast<long>(sizes.size()))
            << names.front() << ": " << ::testing::PrintToString(sizes);
    }
    // Canvas units between a text's letters and the controls beside it.
    static constexpr float clearance = 24.0f;
};

TEST_P(TextClearanceTest, TextsKeepClearOfTheControlsBesideThem) {
    const auto [language, size] = GetParam();
    UsePhoneIn(size.first, size.second, language);
    Global::SetSpin(3);
    Build();
    Seconds(1.0);
    ASSERT_EQ(Language::currentLanguage(), language);

    // The map's name is not drawn across the ramp's foot, the line between the ramp and the grass: on a 16:9 phone
    // it stands in the ramp's bowl, on a tall one below the ramp.
    {
        auto* camera = scene->Find("Main Camera")->GetComponent<engine::Camera>();
        engine::GameObject* ramp = scene->Find("Ramp");
        const auto& sprite = ramp->GetComponent<engine::SpriteRenderer>()->sprite;
        const float footY = ramp->transform().Position().y - sprite->WorldSize().y * sprite->pivot.y;
        const float footOnScreen = camera->WorldToScreenPoint({0.0f, footY, 0.0f}).y;
        auto* mapName = scene->Find("MapName")->GetComponent<engine::Text>();
        const float scale = scene->Find("Canvas")->GetComponent<engine::Canvas>()->scaleFactor();
        const engine::Rect drawn = DrawnTextRect(*mapName, scale);
        const float above = (drawn.y - footOnScreen) / scale, below = (footOnScreen - drawn.y - drawn.height) / scale;
        EXPECT_TRUE(above >= 12.0f || below >= 12.0f)
            << "\"" << mapName->text << "\" from " << drawn.y << " to " << drawn.y + drawn.height
            << " px, the ramp's foot at " << footOnScreen;
    }

    // The spins' badge on the wheel button's corner, and the buttons' icons, keep a gap from the names beside them.
    ASSERT_TRUE(scene->Find("WheelSpinBadge")->activeInHierarchy()) << "spins are banked";
    ExpectClear("MenuScreen", "WheelButtonLabel", {"WheelSpinBadge", "WheelButtonIcon"}, 20.0f);
    ExpectClear("MenuScreen", "MarketButtonLabel", {"WheelButton"});
    ExpectClear("MenuScreen", "MarketButtonLabel", {"MarketButtonIcon"}, 20.0f);

    // The no-spins message of three lines in Turkish and Spanish, above its free-spin offer and its OK.
    game->hub->NoSpinLeft();
    Seconds(0.6);
    ExpectClear("InfoPopup", "InfoMessage", {"InfoGainSpinButton", "InfoOkButton"});
    Open("InfoOkButton", 0.5);

    Open("MarketButton", 0.5);
    ExpectClear("MarketScreen", "MarketTitle", {"MarketCloseButton", "MarketCoinPill"});
    Open("MarketCloseButton", 0.5);

    Open("SettingsButton", 0.8);
    ExpectClear("SettingsScreen", "UsernameLabel", {"UsernameField"});
    ExpectClear("SettingsScreen", "LanguageLabel", {"LanguageButton"});
    ExpectClear("SettingsScreen", "VibrationLabel", {"VibrationButton"});
    ExpectClear("SettingsScreen", "ConsentLabel", {"ConsentSwitch"});
    ExpectClear("SettingsScreen", "AccountLabel", {"SignInButton", "SignOutButton"});
    ExpectWithinEnds("SettingsScreen", "PrivacyButton", 30.0f);
    ExpectWithinEnds("SettingsScreen", "TermsButton", 30.0f);
    Open("SettingsCloseButton", 0.5);

    // The tutorial's highlight (its ring and hand) points at the tap button's end, not over its label.
    Open("TutorialButton", 0.5);
    game->tutorial->highlight->SetActive(true);
    Frames(2);  // the button's face shows with the highlight, and its label is laid out
    ExpectClear("TutorialScreen", "TapButtonLabel", {"HighlightRing", "HighlightHand"}, 4.0f);
    ExpectOneLineInTheMiddle("TutorialScreen", "TapButton");
    game->tutorial->highlight->SetActive(false);
    // The trick legends, the panel of the freeze and the strip after it: their entries at one size.
    for (const char* legend : {"TricksPanel", "TricksPanelBlack"}) scene->Find(legend)->SetActive(true);
    Frames(2);
    ExpectOneSize("TutorialScreen", {"TricksPanelText0", "TricksPanelText1", "TricksPanelText2"});
    ExpectOneSize("TutorialScreen", {"TrickText0", "TrickText1", "TrickText2"});
    for (const char* legend : {"TricksPanel", "TricksPanelBlack"}) scene->Find(legend)->SetActive(false);
    Open("TutorialBackButton", 0.5);

    // The ride's hint, before the jump and in the air, beside the altitude slider and above the jump ring.
    Open("PlayButton", 0.3);
    for (const char* key : {"jump", "tap_to_move"}) {
        SCOPED_TRACE(key);
        game->player->helperText->SetKey(key);
        Frames(1);
        ExpectClear("GameScreen", "HelperText", {"AltitudeSlider", "Handle", "JumpRingTrack"});
    }
}

// The end popups' titles stand on their ribbon's plate, clear of its round ends and of the folded tails beside it:
// the plate is the middle 614 of the ribbon picture's 720 pixels.
TEST_P(TextClearanceTest, TheEndPopupsTitlesStayOnTheirRibbonsPlate) {
    const auto [language, size] = GetParam();
    for (const bool failed : {true, false}) {
        const std::string name = failed ? "EndPopupFail" : "EndPopupPass";
        SCOPED_TRACE(name);
        UsePhoneIn(size.first, size.second, language);
        Build();
        Seconds(1.0);
        Open("PlayButton", 1.0);
        game->player->Finished(failed);
        Seconds(2.5);  // the popup has grown in
        engine::GameObject* ribbon = scene->Find(name + "Ribbon");
        ASSERT_NE(ribbon, nullptr);
        ASSERT_TRUE(ribbon->activeInHierarchy());
        auto* title = ribbon->FindChild(name + "Title")->GetComponent<engine::Text>();
        ASSERT_FALSE(title->text.empty());
        const float scale = scene->Find("Canvas")->GetComponent<engine::Canvas>()->scaleFactor();
        const engine::Rect drawn = DrawnTextRect(*title, scale);
        const engine::Rect band = ribbon->GetComponent<engine::RectTransform>()->ScreenRect();
        const float plateLeft = band.x + band.width * 53.0f / 720.0f, plateRight = band.x + band.width * 667.0f / 720.0f;
        const float inset = std::min(drawn.x - plateLeft, plateRight - drawn.x - drawn.width) / scale;
        EXPECT_GE(inset, clearance) << "\"" << title->text << "\" comes within " << inset
                                    << " canvas units of the plate's end";
        // Up and down on the plate (124 of the picture's 150 pixels, from 9 below its top), in the player's language.
        const float plateBottom = band.y + band.height * 17.0f / 150.0f, plateTop = band.y + band.height * 141.0f / 150.0f;
        EXPECT_TRUE(drawn.y >= plateBottom && drawn.y + drawn.height <= plateTop)
            << "\"" << title->text << "\" off the plate's height";
        EXPECT_NE(title->text, failed ? "level_failed" : "level_passed") << "a key, not its text";
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndPhones, TextClearanceTest, LanguagesAndPhones(), LanguageAndPhoneName);

}  // namespace
