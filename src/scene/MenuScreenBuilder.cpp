#include "scene/MenuScreenBuilder.h"

#include <functional>
#include <memory>

#include "engine/AnimationClip.h"
#include "engine/AnimationCurve.h"
#include "engine/AnimationPlayer.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
#include "meta/OverYPhone.h"
#include "meta/OverYPhoneRect.h"
#include "scene/CoinCountUp.h"
#include "scene/ScreenFade.h"
#include "scene/GameScene.h"
#include "scene/LevelNumber.h"
#include "scene/PopupAppear.h"
#include "scene/TrophyTotal.h"
#include "scene/UiFactory.h"

using engine::Color;
using engine::GameObject;

namespace {
// Rises from `fromY` to `toY` canvas units over the entrance.
std::shared_ptr<engine::AnimationClip> RiseClip(const char* name, engine::Transform& target, float fromY, float toY) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->AddLocalPositionTrack(target, engine::AnimationCurve::Constant(0.0f, 0.45f, 0.0f),
                                engine::AnimationCurve::EaseInOut(0.0f, fromY, 0.45f, toY),
                                engine::AnimationCurve::Constant(0.0f, 0.45f, 0.0f));
    return clip;
}
}  // namespace

void MenuScreenBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    game.menuScreen = &ui.Fill(canvas, "MenuScreen");
    GameObject& menu = *game.menuScreen;

    // Coins, total trophies and spins at the top.
    UiFactory::TextStyle counter;
    counter.fontSize = 50;
    struct Counter { const char* name; const char* icon; float anchorX; float x; };
    for (auto c : {Counter{"Coin", "icon_coin", 0.0f, 190.0f}, Counter{"TotalTrophy", "icon_trophy", 0.5f, 0.0f},
                   Counter{"Spin", "icon_spin", 1.0f, -190.0f}}) {
        GameObject& pill = ui.Picture(menu, std::string(c.name) + "Pill", "pill", {c.anchorX, 1.0f}, {300.0f, 100.0f},
                                      {c.x, -110.0f});
        ui.Picture(pill, std::string(c.name) + "Icon", c.icon, {0.0f, 0.5f}, {84.0f, 84.0f}, {40.0f, 0.0f});
        // The coins start at a new player's 500, from where a count-up begins.
        GameObject& label = ui.Label(pill, std::string(c.name) + "Text", c.anchorX == 0.0f ? "500" : "0", false,
                                     {0.5f, 0.5f}, {190.0f, 90.0f},
                                     {40.0f, 2.0f}, counter);
        auto* text = label.GetComponent<engine::Text>();
        if (c.anchorX == 0.0f) {
            game.hub->coins.push_back(text);
            auto& countUp = label.AddComponent<CoinCountUp>();
            countUp.text = text;
            countUp.sound = game.sound;
        }
        if (c.anchorX == 1.0f) game.hub->spins.push_back(text);
        if (c.anchorX == 0.5f) menu.AddComponent<TrophyTotal>().text = text;
    }

    // Logo and username: lower on a tall phone, where the screen has room above the ramp.
    GameObject& top = ui.Rect(menu, "MenuTop", {0.5f, 1.0f}, {900.0f, 420.0f}, {0.0f, -440.0f});
    ui.Picture(top, "Logo", "logo", {0.5f, 1.0f}, {800.0f, 300.0f}, {0.0f, -130.0f});
    UiFactory::TextStyle name;
    name.fontSize = 46;
    name.color = Color{1, 1, 1, 0.9f};
    GameObject& username = ui.Label(top, "UsernameText", "", false, {0.5f, 0.0f}, {700.0f, 70.0f}, {0.0f, 20.0f}, name);
    game.hub->usernames.push_back(username.GetComponent<engine::Text>());
    GameObject& noAds = ui.Picture(top, "NoAdsBadge", "icon_no_ads", {1.0f, 0.0f}, {90.0f, 90.0f}, {-60.0f, 55.0f});

    // The hub's invokers: the username shows once the sign-in has answered; the no-ads badge follows the ads.
    GameObject& invokers = ui.Rect(menu, "HubInvokers", {0.5f, 0.5f}, {1.0f, 1.0f}, {});
    auto invoker = [&](const char* name, std::function<void()> action) {
        GameObject& object = ui.Rect(invokers, name, {0.5f, 0.5f}, {1.0f, 1.0f}, {});
        auto& button = object.AddComponent<engine::Button>();
        button.onClick.AddListener(std::move(action));
        return &button;
    };
    game.hub->invokerLoggedInButton = invoker("InvokerLoggedInButton", [&username] { username.SetActive(true); });
    game.hub->invokerRemoveAdsOpenButton = invoker("InvokerRemoveAdsOpenButton", [&noAds] { noAds.SetActive(false); });
    game.hub->invokerRemoveAdsCloseButton = invoker("InvokerRemoveAdsCloseButton", [&noAds] { noAds.SetActive(true); });
    invokers.SetActive(false);
    username.SetActive(false);
    noAds.SetActive(false);
    GameObject& topOnTall = ui.Rect(menu, "MenuTopOnTallPhone", {0.5f, 1.0f}, {900.0f, 420.0f}, {0.0f, -560.0f});
    top.AddComponent<OverYPhoneRect>().placeholder = topOnTall.GetComponent<engine::RectTransform>();

    // The bottom group rises in each time the menu opens.
    GameObject& bottom = ui.Fill(menu, "MenuBottom");

    // The level to play next and its map.
    UiFactory::TextStyle mapStyle;
    mapStyle.fontSize = 44;
    mapStyle.color = Color{1, 1, 1, 0.92f};
    // On a 16:9 phone the ramp's foot is where the level's row begins: the map's name stands inside the ramp's
    // bowl, above its flat. On a tall phone the bottom group rises clear of the ramp and the name sits just above
    // the level, below the ramp.
    GameObject& mapName = ui.Label(bottom, "MapName", "map_1", true, {0.5f, 0.0f}, {470.0f, 64.0f}, {0.0f, 1030.0f},
                                   mapStyle);
    GameObject& mapNameOnTall = ui.Rect(bottom, "MapNameOnTallPhone", {0.5f, 0.0f}, {470.0f, 64.0f}, {0.0f, 900.0f});
    mapName.AddComponent<OverYPhoneRect>().placeholder = mapNameOnTall.GetComponent<engine::RectTransform>();
    GameObject& levelPill = ui.Picture(bottom, "LevelPill", "pill", {0.5f, 0.0f}, {440.0f, 110.0f}, {0.0f, 810.0f});
    UiFactory::TextStyle levelStyle;
    levelStyle.fontSize = 54;
    levelStyle.alignment = engine::TextAnchor::MiddleRight;
    ui.Label(levelPill, "LevelCaption", "level", true, {0.5f, 0.5f}, {250.0f, 100.0f}, {-80.0f, 2.0f}, levelStyle);
    levelStyle.alignment = engine::TextAnchor::MiddleLeft;
    levelStyle.color = Color::FromRgb(0xffd23f);
    GameObject& levelNumber = ui.Label(levelPill, "LevelNumber", "1", false, {0.5f, 0.5f}, {150.0f, 100.0f},
                                       {140.0f, 2.0f}, levelStyle);
    auto& level = menu.AddComponent<LevelNumber>();
    level.text = levelNumber.GetComponent<engine::Text>();
    level.mapName = mapName.GetComponent<LanguageSetterText>();

    ui.Button(bottom, "PlayButton", "button_primary", {0.5f, 0.0f}, {620.0f, 200.0f}, {0.0f, 630.0f}, "play", "play",
              [&game] { game.StartRun(); });

    // The market and the prize wheel, with the spins banked for it.
    ui.Button(bottom, "MarketButton", "button_secondary", {0.5f, 0.0f}, {450.0f, 150.0f}, {-240.0f, 430.0f}, "market",
              "market", [&game] { game.OpenMarket(); });
    auto& wheel = ui.Button(bottom, "WheelButton", "button_gold", {0.5f, 0.0f}, {450.0f, 150.0f}, {240.0f, 430.0f},
                            "spin_wheel", "spin", [&game] { game.OpenWheel(); });
    // The badge sits on the button's top-right corner, out of the label's way: the label (two lines in Spanish)
    // ends short of it.
    GameObject& badge = ui.Picture(wheel.gameObject(), "WheelSpinBadge", "button_icon_red", {1.0f, 1.0f},
                                   {84.0f, 84.0f}, {4.0f, 12.0f});
    auto* wheelLabel = wheel.gameObject().FindChild("WheelButtonLabel")->GetComponent<engine::RectTransform>();
    wheelLabel->SetSizeDelta(wheelLabel->sizeDelta() - engine::Vector2{24.0f, 0.0f});
    wheelLabel->SetAnchoredPosition(wheelLabel->anchoredPosition() - engine::Vector2{12.0f, 0.0f});
    UiFactory::TextStyle badgeStyle;
    badgeStyle.fontSize = 40;
    GameObject& badgeText = ui.Label(badge, "WheelSpinCount", "0", false, {0.5f, 0.5f}, {76.0f, 64.0f}, {0.0f, 3.0f},
                                     badgeStyle);
    game.hub->spins.push_back(badgeText.GetComponent<engine::Text>());
    game.hub->spinBadges.push_back(&badge);

    // Settings, leaderboard, share, rate.
    struct Round { const char* name; const char* icon; void (*action)(GameScene&); };
    const Round rounds[] = {
        {"SettingsButton", "settings", [](GameScene& g) { g.OpenSettings(); }},
        {"LeaderboardButton", "leaderboard", [](GameScene& g) { g.hub->OpenLeaderboard(); }},
        {"ShareButton", "share", [](GameScene& g) { g.hub->ShareApp(); }},
        {"RateButton", "star", [](GameScene& g) { g.hub->RateUs(); }},
    };
    float x = -270.0f;
    for (const Round& r : rounds) {
        auto action = r.action;
        ui.Button(bottom, r.name, "button_icon_blue", {0.5f, 0.0f}, {140.0f, 140.0f}, {x, 245.0f}, {}, r.icon,
                  [&game, action] { action(game); });
        x += 180.0f;
    }

    // The entrance: from below to its place, higher on a tall phone.
    auto& entrance = bottom.AddComponent<engine::AnimationPlayer>();
    entrance.AddClip(RiseClip("MenuEnter", bottom.transform(), -260.0f, 0.0f));
    entrance.AddClip(RiseClip("MenuEnter_over", bottom.transform(), -260.0f, 130.0f));
    auto& over = menu.AddComponent<OverYPhone>();
    over.menuAnim = &entrance;

    // Menu and ride ease in over a veil instead of a hard cut.
    GameObject& veil = ui.Fill(canvas, "ScreenFadeVeil");
    auto& veilImage = veil.AddComponent<engine::Image>();
    veilImage.color = Color{0.07f, 0.08f, 0.16f, 0.0f};
    veilImage.raycastTarget = false;
    auto& fade = canvas.AddComponent<ScreenFade>();
    fade.veil = &veilImage;
    for (GameObject* screen : {game.menuScreen, game.gameScreen}) {
        if (!screen) continue;
        fade.screens.push_back({screen, &screen->AddComponent<engine::CanvasGroup>(), screen->activeSelf()});
    }
}

void MenuScreenBuilder::BuildQuitQuestion(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    GameObject& popup = ui.Fill(canvas, "QuitPopup");
    GameObject& backdrop = ui.Backdrop(popup, "QuitBackdrop");
    GameObject& panel = ui.Picture(popup, "QuitPanel", "popup", {0.5f, 0.5f}, {860.0f, 560.0f}, {});
    auto& appear = popup.AddComponent<PopupAppear>();
    appear.panel = &panel.transform();
    appear.backdrop = backdrop.GetComponent<engine::Image>();
    UiFactory::TextStyle question;
    question.color = Color::FromRgb(0x22223b);
    question.fontSize = 64;
    ui.Label(panel, "QuitQuestion", "quit_question", true, {0.5f, 1.0f}, {760.0f, 200.0f}, {0.0f, -160.0f}, question);
    // Staying is the button the player is used to pressing (green, on the right); quitting takes the other one.
    ui.Button(panel, "QuitYesButton", "button_secondary", {0.5f, 0.0f}, {340.0f, 150.0f}, {-190.0f, 120.0f}, "yes", {},
              [hub = game.hub] { hub->QuitGame(); });
    ui.Button(panel, "QuitNoButton", "button_primary", {0.5f, 0.0f}, {340.0f, 150.0f}, {190.0f, 120.0f}, "no", {},
              [&popup] { popup.SetActive(false); });
    popup.SetActive(false);
}
