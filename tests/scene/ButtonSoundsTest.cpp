#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "meta/ButtonPopAnim.h"
#include "meta/Maintainer.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"
#include "services/ManagerCrossPromote.h"
#include "services/ManagerSound.h"

// Every control of every screen clicks exactly once when pressed, also when its action closes the screen it is
// on; a refused action sounds the error alone.
namespace {

class ButtonSoundsTest : public GameFixture {
protected:
    void Listen() {
        game->sound->onEffectPlayed = [this](const engine::AudioClip& clip) {
            if (&clip == game->sound->clipClick.get()) ++clicks;
            if (&clip == game->sound->clipError.get()) ++errors;
        };
    }
    void Reset() { clicks = errors = 0; }

    static void Collect(engine::GameObject& object, std::vector<engine::GameObject*>& out) {
        if (object.GetComponent<engine::Button>() && object.GetComponent<ButtonPopAnim>()) out.push_back(&object);
        for (engine::GameObject* child : object.children()) Collect(*child, out);
    }

    int clicks = 0;
    int errors = 0;
};

// The screens' controls, each shown (its screen and every parent on) and pressed in turn: whatever the press
// does (close its popup, open another, start a run), one click sounds, or one error when it was refused.
TEST_F(ButtonSoundsTest, EveryControlOfEveryScreenSoundsOncePerPress) {
    Build();
    Seconds(0.5);
    Listen();
    std::vector<engine::GameObject*> controls;
    for (engine::GameObject* root : scene->Roots()) Collect(*root, controls);
    ASSERT_GT(controls.size(), 40u) << "the screens' controls";
    const std::vector<std::string> leftOut = {
        "QuitButton",  // would end the test's game
    };
    int pressed = 0;
    for (engine::GameObject* control : controls) {
        if (std::find(leftOut.begin(), leftOut.end(), control->name) != leftOut.end()) continue;
        SCOPED_TRACE(control->name);
        auto* button = control->GetComponent<engine::Button>();
        for (engine::GameObject* o = control; o; o = o->parent()) o->SetActive(true);
        Frames(1);
        // Opening a screen may hide or lock some of its controls (a buy button for an owned skater): shown again.
        for (engine::GameObject* o = control; o; o = o->parent()) o->SetActive(true);
        button->SetInteractable(true);
        Reset();
        ASSERT_TRUE(button->Click()) << "not pressable once shown";
        Frames(1);
        if (Global::sound() == 0) {
            // The sound switch silenced itself along with its own click: switched back on.
            EXPECT_EQ(clicks + errors, 0);
            game->sound->ChangeSoundState();
            continue;
        }
        EXPECT_EQ(clicks + errors, 1) << clicks << " clicks and " << errors << " errors";
        ++pressed;
        Frames(1);
    }
    EXPECT_GT(pressed, 40);
}

// Through the player's input path: the presses the players found silent or doubled.
TEST_F(ButtonSoundsTest, MarketClosesRevivesAndTheJumpClickOnceAndRefusalsSoundTheError) {
    Build();
    Seconds(0.5);
    Listen();
    struct Press {
        const char* control;
        int clicks;
        int errors;
        std::function<void()> before;
    };
    const std::vector<Press> presses = {
        {"MarketButton", 1, 0, {}},
        {"MarketCard11", 1, 0, {}},
        {"BuyButton", 0, 1, [] { Global::SetCoin(100); }},  // 15.000 asked, 100 held
        {"NoCoinOkButton", 1, 0, {}},
        {"MarketCloseButton", 1, 0, {}},
        {"PlayButton", 1, 0, {}},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.control);
        if (press.before) press.before();
        Reset();
        ASSERT_TRUE(Click(press.control)) << lastClickFailure;
        EXPECT_EQ(clicks, press.clicks);
        EXPECT_EQ(errors, press.errors);
        Seconds(0.6);
    }
    // The jump: its press animation and the jump itself both ask for the click; it sounds once.
    for (int frame = 0; frame < 600 && !game->player->jumpButton->IsInteractable(); ++frame) Frames(1);
    ASSERT_TRUE(game->player->jumpButton->IsInteractable());
    Reset();
    ASSERT_TRUE(Click("JumpButton")) << lastClickFailure;
    EXPECT_EQ(clicks, 1);

    // A coin revive: refused with 100 coins (the error alone), then paid with 150 (a click).
    Seconds(1.0);
    game->player->Finished(true);
    Seconds(1.0);
    Reset();
    ASSERT_TRUE(Click("ReviveCoinButton")) << lastClickFailure;
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(errors, 1);
    ASSERT_TRUE(Click("NoCoinOkButton")) << lastClickFailure;
    Seconds(0.5);
    Global::SetCoin(150);
    Reset();
    ASSERT_TRUE(Click("ReviveCoinButton")) << lastClickFailure;
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(game->player->isFinished) << "revived";
}

// The promotion's tile, its list and the platform's stand-ins (the banner, the full-screen and rewarded advert and
// its close, the leaderboard's close): every button there, each pressed while shown, clicks once.
TEST_F(ButtonSoundsTest, ThePromotionAndTheAdvertStandInsClickOncePerPress) {
    Build();
    Seconds(0.5);
    Listen();
    auto& promote = *scene->Find("ManagerRemoteConfig")->GetComponent<ManagerCrossPromote>();
    ASSERT_TRUE(promote.moreGamesItem);
    ASSERT_NE(promote.moreGamesItem(*promote.moreGamesContent), nullptr) << "an entry of the more-games list";
    std::vector<engine::GameObject*> buttons;
    std::function<void(engine::GameObject&)> collect = [&](engine::GameObject& object) {
        if (object.GetComponent<engine::Button>()) buttons.push_back(&object);
        for (engine::GameObject* child : object.children()) collect(*child);
    };
    for (const char* root : {"CrossPromoteArea", "MoreGamesPopup", "AdBanner", "AdFullScreen", "LeaderboardOverlay"}) {
        engine::GameObject* object = scene->Find(root);
        ASSERT_NE(object, nullptr) << root;
        collect(*object);
    }
    std::vector<std::string> pressed;
    for (engine::GameObject* control : buttons) {
        SCOPED_TRACE(control->name);
        for (engine::GameObject* o = control; o; o = o->parent()) o->SetActive(true);
        Frames(1);
        for (engine::GameObject* o = control; o; o = o->parent()) o->SetActive(true);
        auto* button = control->GetComponent<engine::Button>();
        button->SetInteractable(true);
        Reset();
        ASSERT_TRUE(button->Click()) << "not pressable once shown";
        Frames(1);
        EXPECT_EQ(clicks, 1) << clicks << " clicks";
        EXPECT_EQ(errors, 0);
        pressed.push_back(control->name);
        Frames(1);
    }
    // An advert keeps its size under a finger.
    for (const char* name : {"AdBanner", "AdFullScreen"}) {
        engine::GameObject& advert = *scene->Find(name);
        for (engine::GameObject* o = &advert; o; o = o->parent()) o->SetActive(true);
        Frames(1);
        engine::InputInjector inject;
        const engine::Vector2 at = advert.GetComponent<engine::RectTransform>()->ScreenCenter();
        inject.TouchDown(0, at);
        Frames(6);
        EXPECT_EQ(advert.transform().localScale.x, 1.0f) << name << " shrinks while pressed";
        inject.TouchUp(0, at);
        Frames(1);
    }
    for (const char* name : {"CrossPromoteVideo", "MoreGamesButton", "MoreGameEntry", "MoreGamesCloseButton", "AdBanner",
                             "AdFullScreen", "AdCloseButton", "LeaderboardCloseButton"}) {
        EXPECT_NE(std::find(pressed.begin(), pressed.end(), name), pressed.end()) << name << " was pressed";
    }
}

}  // namespace
