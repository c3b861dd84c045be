/*
 * Gives each test its own scene and hub and resets the state that outlives a scene: the
 * main-thread queue, platform options, services and language. SetUp leaves the scene unstarted so
 * that derived fixtures can finish the wiring first.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "meta/Language.h"
#include "meta/Maintainer.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "state/StateFixture.h"

// A bare scene with a hub whose twelve skater sets hold named sprites ("<variant>:<pose>", six poses each), on a
// fresh profile and the headless platform. Tests add their objects, then Start() and step frames of 1/60 s.
class MetaFixture : public StateFixture {
protected:
    static constexpr int poseCount = 6;

    void SetUp() override {
        StateFixture::SetUp();
        engine::MainThreadQueue::Main().Clear();
        platform::PlatformOptions::ResetCurrent();
        platform::PlatformOptions::Current().headless = true;
        // Follows the options, so that services created from here on find the headless setting.
        platform::Services::Reset();
        Language::ResetForTests();
        scene = std::make_unique<engine::Scene>();
        hub = &scene->CreateObject("Maintainer").AddComponent<Maintainer>();
        // Uses the index into the prices as the skater type, which requires the types to be
        // numbered from 0 without gaps.
        for (size_t t = 0; t < Global::skaterPrices.size(); ++t) {
            const auto type = static_cast<Global::SkaterType>(t);
            for (int i = 0; i < poseCount; ++i) {
                auto sprite = std::make_shared<engine::Sprite>();
                sprite->name = SpriteName(type, i);
                hub->SetOf(type).push_back(sprite);
            }
        }
    }
    void TearDown() override {
        // The scene goes first, while the services its components may use still exist; clearing
        // the queue afterwards drops answers meant for the destroyed hub.
        scene.reset();
        platform::Services::Reset();
        engine::MainThreadQueue::Main().Clear();
        Language::ResetForTests();
        StateFixture::TearDown();
    }

    // The first number is the type's value, not the market id: DarkBlue in pose 1 is "5:1".
    static std::string SpriteName(Global::SkaterType type, int pose) {
        return std::to_string(static_cast<int>(type)) + ":" + std::to_string(pose);
    }
    static std::string NameOf(const std::shared_ptr<engine::Sprite>& sprite) { return sprite ? sprite->name : "none"; }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene->Tick(1.0 / 60.0);
    }

    std::unique_ptr<engine::Scene> scene;
    // Belongs to the scene and is invalid once the scene is reset.
    Maintainer* hub = nullptr;
};
