#pragma once
#include <memory>
#include <string>

#include "engine/AudioSystem.h"
#include "engine/DataFolders.h"
#include "engine/Device.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/InputInjector.h"
#include "engine/InputScriptPlayer.h"
#include "engine/MainThreadQueue.h"
#include "engine/RectTransform.h"
#include "engine/RenderSystem.h"
#include "engine/Scene.h"
#include "engine/UISystem.h"
#include "meta/Language.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "scene/GameScene.h"
#include "state/Consent.h"
#include "state/StateFixture.h"

// The whole game scene, headless, on a fresh profile: input, UI and the game's systems in the application's order,
// driven one 1/60 s frame at a time. Clicks go through the player's input path.
class GameFixture : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        engine::DataFolders::SetAssets(VORLO_DEFAULT_ASSET_DIR);
        engine::AudioSystem::SetSilent(true);
        engine::MainThreadQueue::Main().Clear();
        platform::PlatformOptions::ResetCurrent();
        platform::PlatformOptions::Current().headless = true;
        platform::Services::Reset();
        Language::ResetForTests();
        engine::Input::Main().Reset();
        // A profile that has answered the privacy prompt (no): the prompt's own tests clear the answer.
        Consent::Set(Consent::Answer::No);
        // ...and has done the tutorial: the tutorial's own tests clear it.
        Global::SetTutorial(1);
    }
    void TearDown() override {
        scene.reset();  // the scene ends first: its components still reach the game's systems
        game.reset();
        render.reset();
        if (graphics) engine::Graphics::SetCurrent(nullptr);
        graphics.reset();
        ui.reset();
        engine::Input::Main().Reset();
        platform::Services::Reset();
        engine::MainThreadQueue::Main().Clear();
        Language::ResetForTests();
        StateFixture::TearDown();
    }

    // A phone of width x height pixels (Global starts afresh), its privacy prompt answered, playing in `language`.
    void UsePhoneIn(int width, int height, const char* language) {
        engine::Device::Profile phone;
        phone.screenWidth = width;
        phone.screenHeight = height;
        UseDevice(phone);
        Consent::Set(Consent::Answer::No);
        Global::SetClientLanguage(language);
    }

    void Build() {
        scene = std::make_unique<engine::Scene>();
        scene->GetRandom().SetSeed(7);
        ui = std::make_unique<engine::UISystem>(engine::Input::Main());
        scene->AddSystem(&engine::Input::Main());
        scene->AddSystem(ui.get());
        if (graphics) {
            render = std::make_unique<engine::RenderSystem>(*graphics, ui.get());
            render->SetDrawOnlyWhenRead(drawOnlyWhenRead);
            scene->AddSystem(render.get());
        }
        game = std::make_unique<GameScene>(*scene);
        scene->Start();
        Frames(1);
    }
    // The same game drawn offscreen on a device screen of width x height: only the frames whose pixels are read
    // (as headless plays), or every frame.
    void BuildDrawn(int width, int height, bool onlyWhenRead = true) {
        engine::Device::Profile profile = engine::Device::Get();
        profile.screenWidth = width;
        profile.screenHeight = height;
        engine::Device::Configure(profile);
        graphics = engine::Graphics::CreateHeadless(width, height);
        ASSERT_TRUE(graphics);
        engine::Graphics::SetCurrent(graphics.get());
        drawOnlyWhenRead = onlyWhenRead;
        Build();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene->Tick(1.0 / 60.0);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Presses and releases the named control as a player would; false when it cannot be clicked.
    bool Click(const std::string& name) {
        std::string reason;
        engine::GameObject* target = engine::InputScriptPlayer::FindClickTarget(*scene, *ui, name, reason);
        if (!target) {
            lastClickFailure = reason;
            return false;
        }
        engine::Vector2 at = target->GetComponent<engine::RectTransform>()->ScreenCenter();
        engine::InputInjector inject;
        inject.TouchDown(0, at);
        Frames(1);
        inject.TouchUp(0, at);
        Frames(1);
        return true;
    }

    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::UISystem> ui;
    std::unique_ptr<GameScene> game;
    std::unique_ptr<engine::Graphics> graphics;    // BuildDrawn's offscreen screen
    std::unique_ptr<engine::RenderSystem> render;  // and what draws on it
    bool drawOnlyWhenRead = true;
    std::string lastClickFailure;
};
