#include "scene/MenuScreenBuilder.h"

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Image.h"
#include "meta/LanguageChanger.h"
#include "meta/Maintainer.h"
#include "scene/CoinCountUp.h"
#include "scene/GameArt.h"
#include "scene/ScreenFade.h"
#include "scene/LevelNumber.h"
#include "scene/UiFactory.h"
#include "services/ManagerSound.h"
#include "scene/GameScene.h"

using engine::Color;
using engine::GameObject;

void MenuScreenBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    game.menuScreen = &ui.Fill(canvas, "MenuScreen");

    ui.Picture(*game.menuScreen, "Logo", "logo", {0.5f, 1.0f}, {800.0f, 300.0f}, {0.0f, -420.0f});

    // Coins and spins at the top.
    UiFactory::TextStyle counter;
    counter.fontSize = 52;
    for (bool isCoin : {true, false}) {
        GameObject& pill = ui.Picture(*game.menuScreen, isCoin ? "CoinPill" : "SpinPill", "pill", {isCoin ? 0.0f : 1.0f, 1.0f},
                                      {300.0f, 100.0f}, {isCoin ? 200.0f : -200.0f, -110.0f});
        ui.Picture(pill, isCoin ? "CoinIcon" : "SpinIcon", isCoin ? "icon_coin" : "icon_spin", {0.0f, 0.5f},
                   {84.0f, 84.0f}, {40.0f, 0.0f});
        GameObject& label = ui.Label(pill, isCoin ? "CoinText" : "SpinText", isCoin ? "500" : "0", false, {0.5f, 0.5f},
                                     {190.0f, 90.0f}, {40.0f, 2.0f}, counter);
        (isCoin ? game.hub->coins : game.hub->spins).push_back(label.GetComponent<engine::Text>());
        if (isCoin) {
            auto& countUp = label.AddComponent<CoinCountUp>();
            countUp.text = label.GetComponent<engine::Text>();
            countUp.sound = game.sound;
        }
    }

    UiFactory::TextStyle name;
    name.fontSize = 46;
    name.color = Color{1, 1, 1, 0.9f};
    GameObject& username = ui.Label(*game.menuScreen, "UsernameText", "", false, {0.5f, 1.0f}, {700.0f, 70.0f},
                                    {0.0f, -620.0f}, name);
    game.hub->usernames.push_back(username.GetComponent<engine::Text>());

    // The level to play next, over the play button.
    GameObject& levelPill = ui.Picture(*game.menuScreen, "LevelPill", "pill", {0.5f, 0.0f}, {420.0f, 110.0f}, {0.0f, 740.0f});
    UiFactory::TextStyle levelStyle;
    levelStyle.fontSize = 54;
    levelStyle.alignment = engine::TextAnchor::MiddleRight;
    ui.Label(levelPill, "LevelCaption", "level", true, {0.5f, 0.5f}, {230.0f, 100.0f}, {-70.0f, 2.0f}, levelStyle);
    levelStyle.alignment = engine::TextAnchor::MiddleLeft;
    levelStyle.color = Color::FromRgb(0xffd23f);
    GameObject& levelNumber = ui.Label(levelPill, "LevelNumber", "1", false, {0.5f, 0.5f}, {150.0f, 100.0f},
                                       {125.0f, 2.0f}, levelStyle);
    game.menuScreen->AddComponent<LevelNumber>().text = levelNumber.GetComponent<engine::Text>();

    ui.Button(*game.menuScreen, "PlayButton", "button_primary", {0.5f, 0.0f}, {620.0f, 210.0f}, {0.0f, 560.0f}, "play",
              "play", [&game] { game.StartRun(); });

    // Settings: music, game.sound, vibration and language.
    const float y = 300.0f;
    auto& musicButton = ui.Button(*game.menuScreen, "MusicButton", "button_icon_blue", {0.5f, 0.0f}, {150.0f, 150.0f},
                                  {-270.0f, y}, {}, {}, [&game] { game.sound->ChangeMusicState(); });
    game.sound->musicSwitchON = &ui.Picture(musicButton.gameObject(), "MusicOn", "icon_music", {0.5f, 0.5f}, {90, 90}, {});
    game.sound->musicSwitchOFF = &ui.Picture(musicButton.gameObject(), "MusicOff", "icon_music_off", {0.5f, 0.5f}, {90, 90}, {});
    auto& soundButton = ui.Button(*game.menuScreen, "SoundButton", "button_icon_blue", {0.5f, 0.0f}, {150.0f, 150.0f},
                                  {-90.0f, y}, {}, {}, [&game] { game.sound->ChangeSoundState(); });
    game.sound->soundSwitchON = &ui.Picture(soundButton.gameObject(), "SoundOn", "icon_sound", {0.5f, 0.5f}, {90, 90}, {});
    game.sound->soundSwitchOFF = &ui.Picture(soundButton.gameObject(), "SoundOff", "icon_sound_off", {0.5f, 0.5f}, {90, 90}, {});
    auto& vibrationButton = ui.Button(*game.menuScreen, "VibrationButton", "button_icon_blue", {0.5f, 0.0f}, {150.0f, 150.0f},
                                      {90.0f, y}, {}, {}, [&game] { game.hub->SwitchVibrate(); });
    game.hub->vibrationSwitchON =
        &ui.Picture(vibrationButton.gameObject(), "VibrationOn", "icon_vibration", {0.5f, 0.5f}, {90, 90}, {});
    game.hub->vibrationSwitchOFF =
        &ui.Picture(vibrationButton.gameObject(), "VibrationOff", "icon_vibration_off", {0.5f, 0.5f}, {90, 90}, {});
    auto& languageButton = ui.Button(*game.menuScreen, "LanguageButton", "button_icon_blue", {0.5f, 0.0f}, {150.0f, 150.0f},
                                     {270.0f, y}, {}, {}, [&game] { game.hub->languageChanger->Change(); });
    GameObject& flag = ui.Rect(languageButton.gameObject(), "LanguageFlag", {0.5f, 0.5f}, {96.0f, 64.0f}, {0.0f, 4.0f});
    auto& flagImage = ui.AddImage(flag, "flag_en");
    flagImage.raycastTarget = false;
    game.hub->languageChanger->languageHolder = &flagImage;
    game.hub->languageChanger->languageThumbs = {GameArt::Ui("flag_en"), GameArt::Ui("flag_tr"), GameArt::Ui("flag_es")};
    UiFactory::TextStyle small;
    small.fontSize = 34;
    GameObject& langText = ui.Label(*game.menuScreen, "LanguageText", "English", false, {0.5f, 0.0f}, {300.0f, 50.0f},
                                    {270.0f, y - 115.0f}, small);
    game.hub->languageChanger->langText = langText.GetComponent<engine::Text>();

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
