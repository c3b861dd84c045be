#pragma once
#include <memory>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Scene;
class SimulationSystems;
}  // namespace engine
class Camera1;
class PlatformOverlayView;
class SpinWheel;
class ControllerPlayerSP;
class ControllerPlayerTut;
class Maintainer;
class Market;
class ManagerAds;
class ManagerSound;

// The one scene of the game: the hub and services, the ride's world (camera, backgrounds, ramp, paths, rider,
// finish line) and every screen (menu, ride, pause, popups), with the buttons wired. Each part is made by its own
// builder (ServicesBuilder, WorldBuilder, MenuScreenBuilder, MarketScreenBuilder, SettingsScreenBuilder,
// RideHudBuilder, PauseScreenBuilder, EndScreenBuilder, SpinWheelBuilder, HubPopupsBuilder, ConsentBuilder,
// TutorialScreenBuilder), which fills the fields below. Objects that a script or the
// autoplay bot clicks carry stable names ("PlayButton", "JumpButton", "PauseButton", "ResumeButton",
// "MenuButton", ...). Owns the engine's simulation systems of the scene.
class GameScene {
public:
    explicit GameScene(engine::Scene& scene);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    engine::Scene& scene;
    std::unique_ptr<engine::SimulationSystems> systems;

    Maintainer* hub = nullptr;
    ManagerSound* sound = nullptr;
    ManagerAds* ads = nullptr;
    ControllerPlayerSP* player = nullptr;
    Camera1* camera1 = nullptr;
    engine::GameObject* rider = nullptr;
    engine::GameObject* menuScreen = nullptr;
    engine::GameObject* gameScreen = nullptr;
    engine::GameObject* pauseScreen = nullptr;
    engine::GameObject* menuSkater = nullptr;
    engine::GameObject* endScreen = nullptr;
    engine::GameObject* spinWheelPopup = nullptr;
    engine::GameObject* marketScreen = nullptr;
    Market* market = nullptr;
    engine::GameObject* settingsScreen = nullptr;
    SpinWheel* spinWheel = nullptr;
    PlatformOverlayView* overlays = nullptr;
    engine::GameObject* world = nullptr;
    engine::GameObject* finishLine = nullptr;
    engine::GameObject* consentPopup = nullptr;     // the privacy prompt
    engine::GameObject* consentSwitchOn = nullptr;  // the switch's "on" face: personalised
    engine::Button* invokerBackButton = nullptr;
    ControllerPlayerTut* tutorial = nullptr;         // the tutorial's rider controller
    engine::GameObject* tutorialRider = nullptr;
    engine::GameObject* tutorialScreen = nullptr;
    engine::GameObject* tutorialFinishLine = nullptr;

    // The actions of the menu and ride buttons, also used by tests.
    void StartRun();
    void BackToMenu();
    void Pause();
    void Resume();
    // The end popups' continue: to the menu, from where the next run starts.
    void Continue();
    // The menu's screens: the market (in place of the menu), the settings and the prize wheel (over it).
    void OpenMarket();
    void CloseMarket();
    void OpenSettings();
    void CloseSettings();
    void OpenWheel();

private:
    void BuildUi();
    void BuildOverlays();
    void ConfigureHub();
    void WireAdverts();
    void WireBackKey(engine::GameObject& canvas);
    void PrepareOpenings(engine::GameObject& canvas);
};
