/*
 * Creates the hub and the services as scene objects of their own and joins them by raw pointers.
 * The hub comes first because the ad manager and the analytics reporter are later written into its
 * fields through game.hub. The sound manager gets its audio sources and clips here, while
 * game.sound and game.ads are kept for the builders that run afterwards.
 */
#include "scene/ServicesBuilder.h"

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "meta/LanguageChanger.h"
#include "meta/Maintainer.h"
#include "scene/GameArt.h"
#include "services/ManagerAds.h"
#include "services/ManagerAnalytics.h"
#include "services/ManagerPushNotif.h"
#include "services/ManagerSound.h"
#include "scene/GameScene.h"

using engine::GameObject;

void ServicesBuilder::Build(GameScene& game) {
    GameObject& hubObject = game.scene.CreateObject("Maintainer");
    game.hub = &hubObject.AddComponent<Maintainer>();
    game.hub->languageChanger = &hubObject.AddComponent<LanguageChanger>();

    // Music, effects and pitched sounds have a source apiece, so one group's volume or clip does
    // not disturb another's: 0.55 for the music, 0.7 for the pitched sounds, the component's
    // default for the effects.
    GameObject& soundObject = game.scene.CreateObject("ManagerSound");
    auto& music = soundObject.AddComponent<engine::AudioSource>();
    music.loop = false;
    music.volume = 0.55f;
    auto& effects = soundObject.AddComponent<engine::AudioSource>();
    auto& pitched = soundObject.AddComponent<engine::AudioSource>();
    pitched.volume = 0.7f;
    game.sound = &soundObject.AddComponent<ManagerSound>();
    game.sound->musicSource = &music;
    game.sound->soundSource = &effects;
    game.sound->soundSourcePitched = &pitched;
    game.sound->menuMusic = GameArt::Clip("music_menu");
    music.SetClip(game.sound->menuMusic);
    // A tune whose clip comes back null is skipped, so the list holds no null entry: with one of
    // the three absent it has two.
    for (const char* tune : {"music_game_1", "music_game_2", "music_game_3"}) {
        if (auto clip = GameArt::Clip(tune)) game.sound->inGameMusics.push_back(clip);
    }
    game.sound->clipWin = GameArt::Clip("win");
    game.sound->clipLose = GameArt::Clip("lose");
    game.sound->clipBuy = GameArt::Clip("buy");
    game.sound->clipClick = GameArt::Clip("click");
    game.sound->clipProduct = GameArt::Clip("product");
    game.sound->clipJumpMove = GameArt::Clip("jump_move");
    game.sound->clipSkate = GameArt::Clip("skate");
    game.sound->clipCrash = GameArt::Clip("crash");
    game.sound->clipFinish = GameArt::Clip("finish");
    game.sound->clipCoinTick = GameArt::Clip("coin_tick");
    game.sound->clipError = GameArt::Clip("error");
    game.sound->clipWheelTick = GameArt::Clip("wheel_tick");

    GameObject& adsObject = game.scene.CreateObject("ManagerAds");
    game.ads = &adsObject.AddComponent<ManagerAds>();
    game.hub->managerAds = game.ads;

    GameObject& analyticsObject = game.scene.CreateObject("ManagerAnalytics");
    game.hub->managerAnalytics = &analyticsObject.AddComponent<ManagerAnalytics>();

    game.scene.CreateObject("ManagerPushNotif").AddComponent<ManagerPushNotif>();
}
