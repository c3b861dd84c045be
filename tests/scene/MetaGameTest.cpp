#include <algorithm>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/AnimationPlayer.h"
#include "engine/Button.h"
#include "engine/Color.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "meta/LanguageRegistry.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
#include "meta/Market.h"
#include "platform/DesktopOverlays.h"
#include "platform/GameServices.h"
#include "platform/LeaderboardOverlay.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"
#include "state/Consent.h"

namespace {

// The meta-game played through the player's input path: the menu's screens, the market, the settings.
class MetaGameTest : public GameFixture {
protected:
    // The consent answer is stored before the scene is built, and the second that follows covers
    // the sign-in. A test that looks at the menu before the sign-in has to do these steps itself,
    // without the wait.
    void BuildMenu() {
        Consent::Set(Consent::Answer::No);
        Build();
        Seconds(1.0);  // signed in, the menu's entrance played
    }
    // Asks for the whole chain of parents, so an active object inside a hidden screen counts as
    // not shown. A name that is not in the scene gives false too.
    bool Shown(const char* name) const {
        engine::GameObject* object = scene->Find(name);
        return object && object->activeInHierarchy();
    }
    // The injected text is only taken up when a frame runs, so the field can be read right after
    // this returns. One call per character gives the field one frame per keystroke.
    void Type(const std::string& text) {
        engine::InputInjector inject;
        inject.TypeText(text);
        Frames(1);
    }
    // One press, one frame: the loops that empty a field read its text again after each Backspace
    // and end only because that press has been handled by then.
    void Key(engine::KeyCode key) {
        engine::InputInjector inject;
        inject.PressKey(key);
        Frames(1);
    }
    // Every label bound to a key that does not show that key's text now, by object name.
    static std::vector<std::string> StaleLabels() {
        // Names are collected instead of a count, so a failed comparison with the empty list
        // prints which labels kept the old language.
        std::vector<std::string> stale;
        for (LanguageSetterText* label : LanguageRegistry::Texts()) {
            // A label without a key or without a text component has nothing to compare and is
            // passed over.
            if (label->key.empty() || !label->text) continue;
            if (label->text->text != Language::Get(label->key)) stale.push_back(label->gameObject().name);
        }
        return stale;
    }
};

TEST_F(MetaGameTest, BuyingWithOneCoinShortOpensTheNoCoinsPopupAndWithExactlyThePriceBuysTheSkater) {
    // One coin under the price of card 3, to pin the border of the price check: 999 is refused,
    // and 1000 further down is accepted.
    Global::SetCoin(999);
    BuildMenu();
    ASSERT_TRUE(Click("MarketButton"));
    EXPECT_TRUE(Shown("MarketScreen"));
    EXPECT_FALSE(Shown("MenuScreen"));
    ASSERT_TRUE(Click("MarketCard3"));  // 1.000 coins
    EXPECT_EQ(game->market->marketPriceText->text, "1.000");
    ASSERT_TRUE(Click("BuyButton"));
    EXPECT_TRUE(Shown("NoCoinPopup"));
    EXPECT_EQ(scene->Find("NoCoinNeed")->GetComponent<engine::Text>()->text, "1.000") << "with the price";
    // A refused purchase takes no coins and adds no skater; the list still holds only skater 0,
    // owned from the start.
    EXPECT_EQ(Global::coin(), 999);
    EXPECT_EQ(Global::skates().items, (std::vector<int32_t>{0}));
    EXPECT_FALSE(Click("UseButton")) << "the use button is not offered";
    ASSERT_TRUE(Click("NoCoinOkButton"));
    Seconds(0.3);

    // Exactly the price: 1000 - 1000 leaves 0, so the purchase must accept a balance equal to the
    // price and not ask for more.
    Global::SetCoin(1000);
    ASSERT_TRUE(Click("BuyButton"));
    EXPECT_EQ(Global::coin(), 0);
    EXPECT_EQ(Global::skates().items, (std::vector<int32_t>{0, 3}));
    // The hub's label is read without a frame in between, after a purchase made on another screen.
    EXPECT_EQ(game->hub->coins.front()->text, "0");
    EXPECT_EQ(Global::skater(), 0) << "bought, not worn yet";
    ASSERT_TRUE(Click("MarketCloseButton"));
    EXPECT_TRUE(Shown("MenuScreen"));
    EXPECT_EQ(game->hub->skaterType, Global::SkaterType::Original) << "the worn skater is back on the menu";
}

TEST_F(MetaGameTest, AWornSkaterIsStillWornAfterARestartAndTheRideShowsItsColours) {
    Global::SetCoin(600);
    BuildMenu();
    ASSERT_TRUE(Click("MarketButton"));
    ASSERT_TRUE(Click("MarketCard1"));
    ASSERT_TRUE(Click("BuyButton"));
    ASSERT_TRUE(Click("UseButton"));
    EXPECT_EQ(Global::skater(), 1);
    // The skater in use cannot be put on again, so its button no longer takes presses.
    EXPECT_FALSE(game->market->marketUseButton->interactable);
    ASSERT_TRUE(Click("MarketCloseButton"));
    EXPECT_EQ(game->hub->skaterType, Global::SkaterType::Red);

    // Only the scene and the game object are dropped. The test sets neither the skater nor the
    // owned list again, so the values checked below have to come over from the first run.
    scene.reset();  // the game is closed and started again
    game.reset();
    BuildMenu();
    EXPECT_EQ(Global::skater(), 1);
    EXPECT_EQ(Global::skates().items, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(game->hub->skaterType, Global::SkaterType::Red);
    auto* menuSkater = game->menuSkater->GetComponent<engine::SpriteRenderer>();
    const auto& red = game->hub->skaterRed;
    // The skater is animated, so its sprite may be any frame of the red set at this moment;
    // membership is checked, not one fixed sprite.
    EXPECT_NE(std::find(red.begin(), red.end(), menuSkater->sprite), red.end()) << "the menu's skater wears red";
    ASSERT_TRUE(Click("PlayButton"));
    Seconds(2.0);
    auto* rider = game->rider->GetComponent<engine::SpriteRenderer>();
    EXPECT_NE(std::find(red.begin(), red.end(), rider->sprite), red.end()) << "and so does the ride's";
}

// The use button of the skater in use is greyed once, as a control that cannot be used now, and stays opaque over
// the see-through market (the world must not show through it); its label keeps its colour. Usable, it is drawn
// as made.
TEST_F(MetaGameTest, TheInUseButtonIsGreyedOnceAndStaysOpaque) {
    Global::SetCoin(600);
    BuildMenu();
    ASSERT_TRUE(Click("MarketButton"));
    ASSERT_TRUE(Click("MarketCard1"));
    ASSERT_TRUE(Click("BuyButton"));
    auto* button = scene->Find("UseButton")->GetComponent<engine::Image>();
    auto* label = scene->Find("UseButtonLabel")->GetComponent<engine::Text>();
    const engine::Color labelColour = label->color;
    // What reaches the screen is the image's own colour times the button's tint, and either of
    // them could grey it. The frame comes first so that a change of state has reached the tint
    // before it is read.
    auto drawn = [&] {
        Frames(1);
        return button->color * button->Tint();
    };
    EXPECT_EQ(drawn(), engine::Color::White()) << "usable";
    ASSERT_TRUE(Click("UseButton"));
    const engine::Color inUse = drawn();
    EXPECT_EQ(inUse.a, 1.0f) << "opaque";
    EXPECT_LT(inUse.r, 0.9f) << "greyed";
    // Equal channels mean a neutral grey: the button loses brightness without taking on a hue.
    EXPECT_EQ(inUse.r, inUse.g);
    EXPECT_EQ(inUse.g, inUse.b);
    EXPECT_EQ(label->color, labelColour) << "the label is not dimmed again";
    // Skater 0 is owned from the start and skater 1 is the one worn now, so this card brings the
    // button back to its usable state.
    ASSERT_TRUE(Click("MarketCard0"));
    EXPECT_EQ(drawn(), engine::Color::White()) << "owned and not in use: usable again";
    EXPECT_EQ(label->color, labelColour);
}

TEST_F(MetaGameTest, TheLanguageCycleRefreshesEveryLabelHiddenScreensToo) {
    BuildMenu();
    ASSERT_TRUE(Click("SettingsButton"));
    Seconds(0.5);
    for (const char* code : {"tr", "es", "en"}) {
        ASSERT_TRUE(Click("LanguageButton"));
        EXPECT_EQ(Global::clientLanguage(), code);
        EXPECT_EQ(StaleLabels(), std::vector<std::string>{}) << code;
        // Buttons' labels are bound to their keys.
        for (auto [label, key] : {std::pair{"PlayButtonLabel", "play"}, std::pair{"SettingsOkButtonLabel", "ok"},
                                  std::pair{"SignOutButtonLabel", "sign_out"}}) {
            EXPECT_EQ(scene->Find(label)->GetComponent<engine::Text>()->text, Language::Get(key)) << code;
        }
    }
    // A hidden screen opened after the switch shows the new language.
    ASSERT_TRUE(Click("LanguageButton"));  // tr
    ASSERT_TRUE(Click("SettingsCloseButton"));
    Seconds(0.5);
    ASSERT_TRUE(Click("MarketButton"));
    EXPECT_EQ(game->market->skaterText->text->text, Language::Get("skater_0"));
    EXPECT_EQ(scene->Find("MarketTitle")->GetComponent<engine::Text>()->text, "Kaykaycılar");
}

// The leaderboard's stand-in marks the player's own line with the local-name tag of the game's language, and
// follows a change of language while it is shown.
TEST_F(MetaGameTest, TheLeaderboardTagsThePlayersOwnLineInTheGamesLanguage) {
    BuildMenu();
    auto& board = *platform::Services::Overlays().leaderboard;
    board.Show("board", {{1, "ayla", 900, false}, {2, "kaya", 120, true}});
    Frames(1);
    auto* text = scene->Find("LeaderboardText")->GetComponent<engine::Text>();
    struct Case { const char* language; const char* tag; };
    for (auto c : {Case{"en", "(you)"}, Case{"tr", "(sen)"}, Case{"es", "(t\u00fa)"}}) {
        Language::SwitchLanguage(c.language);
        Frames(1);
        EXPECT_NE(text->text.find(std::string("2. kaya  ") + c.tag + "   120"), std::string::npos) << text->text;
        EXPECT_EQ(text->text.find("ayla  ("), std::string::npos) << "another player's line has no tag";
        EXPECT_EQ(text->text.find(c.tag), text->text.rfind(c.tag)) << "once";
    }
    // A new entry is written in; while nothing changes the lines are not written again.
    board.Show("board", {{1, "ayla", 900, false}, {2, "kaya", 120, true}, {3, "deniz", 40, false}});
    Frames(1);
    EXPECT_NE(text->text.find("3. deniz   40"), std::string::npos) << text->text;
    text->text = "as drawn";
    Frames(2);
    EXPECT_EQ(text->text, "as drawn");
}

// The settings' account row: a sign-in while signed out, greyed until the service answers, a message when it
// fails; a sign-out while signed in. An answer due when the settings close is dropped.
TEST_F(MetaGameTest, TheSettingsSignInWhileSignedOutAndSignOutWhileSignedIn) {
    platform::PlatformOptions::Current().offline = true;  // the start-up sign-in fails
    platform::Services::Reset();
    BuildMenu();
    ASSERT_TRUE(Click("SettingsButton"));
    Seconds(0.5);
    EXPECT_TRUE(Shown("SignInButton"));
    EXPECT_FALSE(Shown("SignOutButton"));
    auto* signIn = scene->Find("SignInButton")->GetComponent<engine::Button>();
    auto* signInLabel = scene->Find("SignInButtonLabel")->GetComponent<engine::Text>();
    const engine::Color ink = signInLabel->color;

    ASSERT_TRUE(Click("SignInButton"));
    EXPECT_FALSE(signIn->IsInteractable()) << "greyed while the service answers";
    EXPECT_NE(signInLabel->color, ink);
    Seconds(1.0);
    EXPECT_TRUE(signIn->IsInteractable());
    EXPECT_EQ(signInLabel->color, ink);
    EXPECT_TRUE(Shown("InfoPopup"));
    EXPECT_EQ(game->hub->infoMessage->text, Language::Get("sign_in_failed"));
    EXPECT_TRUE(Shown("SignInButton"));
    ASSERT_TRUE(Click("InfoOkButton"));

    // Online again: the sign-in works, and the row offers the sign-out.
    platform::PlatformOptions::Current().offline = false;
    platform::Services::Install(std::shared_ptr<platform::GameServices>());
    platform::Services::Games().Configure({.savedGames = true});
    platform::Services::Games().Activate();
    const std::string name = Global::username();
    ASSERT_TRUE(Click("SignInButton"));
    Seconds(1.0);
    EXPECT_TRUE(platform::Services::Games().IsSignedIn());
    EXPECT_TRUE(Shown("SignOutButton"));
    EXPECT_FALSE(Shown("SignInButton"));
    EXPECT_FALSE(Shown("InfoPopup"));
    EXPECT_EQ(Global::username(), name) << "the stored name stays";
    ASSERT_TRUE(Click("SignOutButton"));
    EXPECT_FALSE(platform::Services::Games().IsSignedIn());
    EXPECT_TRUE(Shown("SignInButton"));

    // Closed while a sign-in runs: nothing acts later, and the row opens usable.
    platform::PlatformOptions::Current().offline = true;
    platform::Services::Install(std::shared_ptr<platform::GameServices>());
    platform::Services::Games().Configure({.savedGames = true});
    platform::Services::Games().Activate();
    ASSERT_TRUE(Click("SignInButton"));
    ASSERT_TRUE(Click("SettingsCloseButton"));
    Seconds(1.0);
    EXPECT_FALSE(Shown("InfoPopup")) << "the failed answer came after the settings closed";
    ASSERT_TRUE(Click("SettingsButton"));
    Seconds(0.5);
    EXPECT_TRUE(signIn->IsInteractable());
    // The row follows a sign-in made elsewhere (the leaderboard's button) while it is shown.
    platform::PlatformOptions::Current().offline = false;
    platform::Services::Install(std::shared_ptr<platform::GameServices>());
    platform::Services::Games().Configure({.savedGames = true});
    platform::Services::Games().Activate();
    platform::Services::Games().Authenticate({});
    Seconds(1.0);
    EXPECT_TRUE(Shown("SignOutButton"));
}

TEST_F(MetaGameTest, TheUsernameIsFilteredAsItIsTypedAndCommittedWhenTheEditEnds) {
    BuildMenu();
    ASSERT_TRUE(Click("SettingsButton"));
    Seconds(0.5);
    auto* field = game->hub->inputUsername;
    ASSERT_TRUE(Click("UsernameField"));
    EXPECT_TRUE(field->isFocused());
    while (!field->text().empty()) Key(engine::KeyCode::Backspace);
    // Traced key by key: R becomes r, then i, d, e, R becomes r, 7 stays, and the exclamation
    // mark, the space and ü are dropped, which leaves rider7.
    for (const char* key : {"R", "i", "d", "e", "R", "7", "!", " ", "ü"}) Type(key);
    EXPECT_EQ(field->text(), "rider7") << "capitals lowered, other characters dropped as typed";
    Key(engine::KeyCode::Return);
    // Typing only changes the field; the name is stored when Return ends the edit, and the hub's
    // label takes it over then.
    EXPECT_EQ(Global::username(), "rider7");
    EXPECT_EQ(game->hub->usernames.front()->text, "rider7");

    // A name with Turkish letters keeps its Latin letters.
    ASSERT_TRUE(Click("UsernameField"));
    while (!field->text().empty()) Key(engine::KeyCode::Backspace);
    // Ö, ü and ş are dropped, not turned into o, u and s; z stays, G and R are lowered, giving
    // zgr.
    for (const char* key : {"Ö", "z", "G", "ü", "R", "ş"}) Type(key);
    EXPECT_EQ(field->text(), "zgr");
    Key(engine::KeyCode::Return);
    EXPECT_EQ(Global::username(), "zgr");

    // A blank commit: the error, and the stored name back in the field.
    ASSERT_TRUE(Click("UsernameField"));
    while (!field->text().empty()) Key(engine::KeyCode::Backspace);
    Key(engine::KeyCode::Return);
    EXPECT_TRUE(Shown("InfoPopup"));
    EXPECT_EQ(game->hub->infoTitle->text, Language::Get("error"));
    // The empty text must reach neither the store nor stay in the field: both go back to the last
    // name that was committed.
    EXPECT_EQ(field->text(), "zgr");
    EXPECT_EQ(Global::username(), "zgr");
}

TEST_F(MetaGameTest, EveryMenuScreenHasAWayBackAndBackClosesTheTopOne) {
    BuildMenu();
    struct Case { const char* open; const char* screen; };
    for (auto c : {Case{"MarketButton", "MarketScreen"}, Case{"SettingsButton", "SettingsScreen"},
                   Case{"WheelButton", "SpinWheelPopup"}}) {
        ASSERT_TRUE(Click(c.open)) << c.open;
        Seconds(0.5);
        EXPECT_TRUE(Shown(c.screen)) << c.screen;
        Key(engine::KeyCode::Escape);
        Frames(1);
        EXPECT_FALSE(Shown(c.screen)) << c.screen;
        EXPECT_TRUE(Shown("MenuScreen")) << c.screen;
        Seconds(0.5);
    }
    // The no-spins message over the wheel closes first, then the wheel.
    ASSERT_TRUE(Click("WheelButton"));
    Seconds(0.5);
    // No spins were given in this test, so the press opens the message with its free-spin offer
    // instead of turning the wheel.
    ASSERT_TRUE(Click("SpinButton"));
    EXPECT_TRUE(Shown("InfoPopup"));
    EXPECT_TRUE(Shown("InfoGainSpinButton"));
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown("InfoPopup"));
    EXPECT_TRUE(Shown("SpinWheelPopup"));
    // The same popup serves every message, so the offer made by the previous one has to be hidden
    // when an ordinary message is put in.
    game->hub->Info("title", "message");
    EXPECT_FALSE(Shown("InfoGainSpinButton")) << "a later message does not offer the free spin";
}

// BuildMenu is not used, as its one-second wait would skip the moment before the sign-in, when the
// name must still be hidden.
TEST_F(MetaGameTest, TheUsernameShowsAfterTheSignInAndTheNoAdsBadgeFollowsTheAds) {
    Consent::Set(Consent::Answer::No);
    Build();
    EXPECT_FALSE(Shown("UsernameText"));
    Seconds(1.0);
    EXPECT_TRUE(Shown("UsernameText"));
    EXPECT_FALSE(Shown("NoAdsBadge"));
    // No frame runs between the setter and the check: the badge has to change within the call, in
    // both directions.
    Global::SetAdsRemoved(1);
    EXPECT_TRUE(Shown("NoAdsBadge"));
    Global::SetAdsRemoved(0);
    EXPECT_FALSE(Shown("NoAdsBadge"));
}

TEST_F(MetaGameTest, TheMenuShowsTheTrophyTotalTheLevelAndItsMap) {
    Global::SetTotalTrophy(12345);
    Global::SetLevel(7);
    BuildMenu();
    EXPECT_EQ(scene->Find("TotalTrophyText")->GetComponent<engine::Text>()->text, "12.345");
    EXPECT_EQ(scene->Find("LevelNumber")->GetComponent<engine::Text>()->text, "7");
    // The key proves that level 7 chose the right map; the text on the next line proves that the
    // label was filled from that key.
    EXPECT_EQ(scene->Find("MapName")->GetComponent<LanguageSetterText>()->key, "map_2");
    EXPECT_EQ(scene->Find("MapName")->GetComponent<engine::Text>()->text, Language::Get("map_2"));
}

class TallPhoneMenu : public MetaGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(TallPhoneMenu, UsesTheOverVariantsOnlyOnATallPhone) {
    engine::Device::Profile phone;
    phone.screenHeight = GetParam();
    // The device is set before the build, so the screens are laid out for this height from the
    // start.
    UseDevice(phone);
    const bool tall = GetParam() == 2340;
    BuildMenu();
    auto* entrance = scene->Find("MenuBottom")->GetComponent<engine::AnimationPlayer>();
    ASSERT_NE(entrance->clip(), nullptr);
    // Both the clip's name and the final positions are checked: the name shows which variant was
    // chosen, the positions where it leaves the groups.
    EXPECT_EQ(entrance->clip()->name(), tall ? "MenuEnter_over" : "MenuEnter");
    const float topY = scene->Find("MenuTop")->GetComponent<engine::RectTransform>()->anchoredPosition().y;
    EXPECT_FLOAT_EQ(topY, tall ? -560.0f : -440.0f);
    // The bottom group ends higher on a tall phone.
    const float playY = scene->Find("PlayButton")->GetComponent<engine::RectTransform>()->ScreenCenter().y;
    EXPECT_NEAR(playY, tall ? 630.0f + 130.0f : 630.0f, 1.0f);
}

// The test body treats 2340 alone as tall; another height added here would be held to the values
// of the 1920 phone.
INSTANTIATE_TEST_SUITE_P(Phones, TallPhoneMenu, ::testing::Values(1920, 2340),
                         [](const auto& info) { return "1080x" + std::to_string(info.param); });

// The market on a tall phone uses its height as the menu does: the skater's name comes down toward the menu's
// skater and the selection and the cards rise from the bottom; on a 16:9 phone nothing moves. Either way the
// name stays below the header and above the selection, and the cards above the banner.
class TallPhoneMarket : public MetaGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(TallPhoneMarket, TheNameComesDownAndTheSelectionAndCardsRiseOnlyOnATallPhone) {
    engine::Device::Profile phone;
    phone.screenHeight = GetParam();
    UseDevice(phone);
    const bool tall = GetParam() == 2340;
    BuildMenu();
    ASSERT_TRUE(Click("MarketButton"));
    ASSERT_TRUE(Click("MarketCard1"));  // one to buy: its price shows
    Frames(1);
    auto box = [&](const std::string& name) {
        return scene->Find(name)->GetComponent<engine::RectTransform>()->ScreenRect();
    };
    const float height = static_cast<float>(GetParam());
    const engine::Rect title = box("MarketTitle"), name = box("MarketSkaterName"), price = box("MarketPricePill"),
                       use = box("UseButton"), cards = box("MarketCards");
    // Screen pixels from the bottom; the canvas is as wide as the 1080 px screen, so units are pixels.
    EXPECT_NEAR(height - (name.y + name.height * 0.5f), tall ? 510.0f : 270.0f, 1.0f);
    EXPECT_NEAR(use.y + use.height * 0.5f, tall ? 1150.0f : 1020.0f, 1.0f);
    EXPECT_NEAR(cards.y + cards.height * 0.5f, tall ? 665.0f : 535.0f, 1.0f);
    EXPECT_NEAR(price.y + price.height * 0.5f - (use.y + use.height * 0.5f), 140.0f, 1.0f) << "the selection keeps together";
    EXPECT_LT(name.y + name.height, title.y) << "below the header";
    EXPECT_GT(name.y, price.y + price.height) << "above the selection";
    const engine::Rect large = box("MarketSelectedPreview");
    EXPECT_GE(name.y, large.y + large.height) << "the large preview below the name";
    EXPECT_GE(large.y, price.y + price.height) << "and above the price";
    EXPECT_GT(cards.y, 130.0f) << "above the banner";
    EXPECT_GE(cards.x, 0.0f);
    EXPECT_LE(cards.x + cards.width, 1080.0f);
    // Every card inside the tray, none over another.
    std::vector<engine::Rect> placed;
    for (int id = 0; id < Market::skaterCount; ++id) {
        SCOPED_TRACE(id);
        const engine::Rect card = box("MarketCard" + std::to_string(id));
        EXPECT_GE(card.x, cards.x);
        EXPECT_LE(card.x + card.width, cards.x + cards.width);
        EXPECT_GE(card.y, cards.y);
        EXPECT_LE(card.y + card.height, cards.y + cards.height);
        for (const engine::Rect& other : placed) {
            EXPECT_FALSE(card.x < other.x + other.width && other.x < card.x + card.width &&
                         card.y < other.y + other.height && other.y < card.y + card.height);
        }
        placed.push_back(card);
    }
    EXPECT_TRUE(Click("MarketCard4")) << "the cards are where the player presses them";
    EXPECT_EQ(game->market->skaterID, 4);
}

INSTANTIATE_TEST_SUITE_P(Phones, TallPhoneMarket, ::testing::Values(1920, 2340),
                         [](const auto& info) { return "1080x" + std::to_string(info.param); });

}  // namespace
