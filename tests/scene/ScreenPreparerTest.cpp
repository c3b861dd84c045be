#include <cstring>
#include <string>
#include <vector>

#include "engine/AssetCache.h"
#include "engine/Bitmap.h"
#include "engine/SettingsStore.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/TweenSystem.h"
#include "scene/GameFixture.h"
#include "scene/ScreenPreparer.h"

namespace {

// The menu prepares the first opening of the ride, the market, the wheel and the settings on its idle frames only,
// and an opening it prepared shows the same pixels as one it did not.
class ScreenPreparing : public GameFixture {
protected:
    static constexpr int width = 360, height = 640;

    ScreenPreparer& Preparer() {
        for (engine::GameObject* root : scene->Roots()) {
            if (auto* preparer = root->GetComponent<ScreenPreparer>()) return *preparer;
        }
        ADD_FAILURE() << "no preparer";
        std::abort();
    }
    // Idle menu frames until everything is prepared; false when it takes more than a minute.
    bool IdleUntilPrepared() {
        for (int frame = 0; frame < 3600 && !Preparer().Done(); ++frame) Frames(1);
        return Preparer().Done();
    }
    // Frames during which the preparer must not move, and whether it did.
    bool PreparedDuring(int frames) {
        const int64_t before = Preparer().Steps();
        Frames(frames);
        return Preparer().Steps() != before;
    }
    engine::Bitmap Screen() { return graphics->ReadPixels(0, 0, width, height); }

    // The frame of the press that opens `control`'s screen and a few of its entrance, drawn.
    std::vector<engine::Bitmap> Open(const std::string& control) {
        std::vector<engine::Bitmap> frames;
        std::string reason;
        engine::GameObject* target = engine::InputScriptPlayer::FindClickTarget(*scene, *ui, control, reason);
        EXPECT_TRUE(target) << control << ": " << reason;
        if (!target) return frames;
        const engine::Vector2 at = target->GetComponent<engine::RectTransform>()->ScreenCenter();
        engine::InputInjector inject;
        inject.TouchDown(0, at);
        Frames(1);
        inject.TouchUp(0, at);
        for (int i = 0; i < 8; ++i) {
            Frames(1);
            if (i % 3 == 0) frames.push_back(Screen());
        }
        return frames;
    }
    static std::vector<engine::GameObject*> Objects(engine::GameObject& root) {
        std::vector<engine::GameObject*> all{&root};
        for (size_t i = 0; i < all.size(); ++i) {
            for (engine::GameObject* child : all[i]->children()) {
                if (child->activeSelf()) all.push_back(child);
            }
        }
        return all;
    }
};

TEST_F(ScreenPreparing, NothingIsPreparedHeadlessWhileOnlyTheFramesReadAreDrawn) {
    BuildDrawn(width, height, true);
    Seconds(5.0);
    Screen();  // a frame read now and then changes nothing
    Seconds(1.0);
    EXPECT_EQ(Preparer().Steps(), 0);
    EXPECT_FALSE(Preparer().Done());
}

TEST_F(ScreenPreparing, PreparesOnIdleMenuFramesOnlyAndStopsWhereTheyEnd) {
    BuildDrawn(width, height, false);
    EXPECT_EQ(Preparer().Steps(), 0) << "the first frame is left alone";
    Frames(2);
    ASSERT_GT(Preparer().Steps(), 0) << "an idle menu prepares";
    ASSERT_FALSE(Preparer().Done());

    // A finger down (on no control), a key, a tween under way: no preparing in those frames.
    engine::InputInjector inject;
    inject.TouchDown(0, {width * 0.5f, height * 0.5f});
    EXPECT_FALSE(PreparedDuring(10)) << "while a finger is down";
    inject.TouchUp(0, {width * 0.5f, height * 0.5f});
    Frames(1);
    EXPECT_TRUE(PreparedDuring(3)) << "idle again";
    float value = 0.0f;
    engine::TweenSystem::Of(*scene)->Float(*game->menuScreen, &value, 1.0f, 0.5f);
    EXPECT_FALSE(PreparedDuring(20)) << "while a tween runs";
    Frames(20);
    EXPECT_TRUE(PreparedDuring(3)) << "the tween over";

    // A screen over the menu: nothing while it is shown; closed, the rest goes on.
    ASSERT_TRUE(Click("SettingsButton"));
    EXPECT_FALSE(PreparedDuring(30)) << "while the settings are shown";
    ASSERT_TRUE(Click("SettingsCloseButton"));
    Seconds(1.0);
    ASSERT_TRUE(IdleUntilPrepared());
    const int64_t steps = Preparer().Steps();
    const int64_t frames = Preparer().PreparingFrames();
    EXPECT_GT(frames, 1) << "spread over frames";
    // Kept as if shown while the menu idles: the release sweep (which lets go of skaters' pictures no frame drew)
    // leaves the market's alone.
    std::vector<engine::Texture*> skaters;
    for (engine::GameObject* object : Objects(*game->marketScreen)) {
        auto* image = object->GetComponent<engine::Image>();
        if (image && image->sprite && image->sprite->texture->name.find("art/skater/") != std::string::npos) {
            skaters.push_back(image->sprite->texture.get());
        }
    }
    ASSERT_FALSE(skaters.empty());
    Frames(static_cast<int>(engine::AssetCache::sweepFrames) * 2 + 60);
    EXPECT_EQ(Preparer().Steps(), steps) << "once done, nothing more";
    for (engine::Texture* texture : skaters) EXPECT_TRUE(texture->OnRenderer(graphics->RendererId())) << texture->name;

    // The ride: no preparing while it goes, nor after the scene has ended (no call left pending: the sanitizers).
    ASSERT_TRUE(Click("PlayButton"));
    EXPECT_FALSE(PreparedDuring(60));
}

// The release sweep may come while pictures decode aside: what was prepared is on the renderer all the same.
TEST_F(ScreenPreparing, ASweepWhilePicturesDecodeTakesNothingPreparedAway) {
    BuildDrawn(width, height, false);
    engine::AssetCache::SetSweeping(false);  // the sweeps are this test's, every few frames
    for (int frame = 0; frame < 3600 && !Preparer().Done(); ++frame) {
        Frames(1);
        if (frame % 7 == 0) engine::AssetCache::ReleaseUndrawn();
    }
    engine::AssetCache::SetSweeping(true);
    ASSERT_TRUE(Preparer().Done());
    for (engine::GameObject* screen : {game->marketScreen, game->spinWheelPopup, game->settingsScreen}) {
        for (engine::GameObject* object : Objects(*screen)) {
            auto* image = object->GetComponent<engine::Image>();
            if (image && image->sprite) {
                EXPECT_TRUE(image->sprite->texture->OnRenderer(graphics->RendererId())) << image->sprite->texture->name;
            }
        }
    }
}

// Each scene on its own: one that began on graphics that skipped frames before it prepares all the same (the first
// frame left alone, though the renderer is there), and one ended half way (pictures may be decoding on their own
// threads) leaves nothing acting afterwards: the next one prepares from the start (the sanitizers' builds watch the
// pictures' threads).
TEST_F(ScreenPreparing, EachSceneOnItsOwnAndOneEndedHalfWay) {
    BuildDrawn(width, height, true);
    Seconds(1.0);
    Screen();
    ASSERT_GT(graphics->SkippedFrames(), 0);
    ASSERT_NE(graphics->Renderer(), nullptr);
    auto next = [this](bool everyFrame) {
        scene.reset();
        game.reset();
        render.reset();
        engine::MainThreadQueue::Main().Clear();
        drawOnlyWhenRead = !everyFrame;
        Build();  // its first frame
        EXPECT_EQ(Preparer().Steps(), 0) << "the first frame is left alone";
    };
    next(true);
    while (Preparer().Steps() < 5) Frames(1);
    ASSERT_FALSE(Preparer().Done());
    next(true);
    ASSERT_TRUE(IdleUntilPrepared());
}

// Once a screen has opened it is left to itself: its pictures are no longer kept from the sweep.
TEST_F(ScreenPreparing, AnOpenedScreenIsLeftToTheSweep) {
    BuildDrawn(width, height, false);
    ASSERT_TRUE(IdleUntilPrepared());
    ASSERT_TRUE(Click("MarketButton"));
    Seconds(1.0);
    ASSERT_TRUE(Click("MarketCloseButton"));
    for (int sweep = 0; sweep < 2; ++sweep) {
        Seconds(1.0);
        engine::AssetCache::ReleaseUndrawn();
    }
    int kept = 0;
    for (engine::GameObject* object : Objects(*game->marketScreen)) {
        auto* image = object->GetComponent<engine::Image>();
        const engine::Texture* texture = image && image->sprite ? image->sprite->texture.get() : nullptr;
        if (texture && texture->name.find("art/skater/") != std::string::npos && !texture->keptDecoded &&
            texture->OnRenderer(graphics->RendererId())) {
            ++kept;
        }
    }
    EXPECT_EQ(kept, 0) << "the market's skaters (but the worn one), shown by nothing, are let go";
}

// Prepared: the screen's pictures are on the renderer and its texts' pictures made before it opens, so its first
// opening neither decodes nor rasterises what it shows unchanged; and it looks as an unprepared one.
TEST_F(ScreenPreparing, APreparedOpeningLooksAsAnUnpreparedOne) {
    struct Case {
        const char* control;
        engine::GameObject* GameScene::*screen;
    };
    const Case cases[] = {{"MarketButton", &GameScene::marketScreen},
                          {"WheelButton", &GameScene::spinWheelPopup},
                          {"SettingsButton", &GameScene::settingsScreen},
                          {"PlayButton", &GameScene::gameScreen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        std::vector<std::vector<engine::Bitmap>> openings;
        int preparedFrames = 0;
        for (bool prepared : {true, false}) {
            // A fresh install each time: a profile of its own, nothing cached.
            engine::SettingsStore::OpenCurrent(folder / (std::string(c.control) + (prepared ? "1" : "0") + ".db"));
            Global::ResetForTests();
            Consent::Set(Consent::Answer::No);
            Global::SetTutorial(1);
            engine::AssetCache::Clear();
            BuildDrawn(width, height, false);
            // The same frames either way: the prepared game idles until it is done, the other as long.
            if (prepared) {
                ASSERT_TRUE(IdleUntilPrepared());
                preparedFrames = static_cast<int>(scene->GetTime().frameCount);
            } else {
                Preparer().SetEnabled(false);
                Frames(preparedFrames - static_cast<int>(scene->GetTime().frameCount));
            }
            engine::GameObject& screen = *(game.get()->*c.screen);
            struct Shown {
                engine::Text* text;
                std::string value;
                int rasters;
            };
            std::vector<Shown> texts;
            int undecoded = 0;
            for (engine::GameObject* object : Objects(screen)) {
                if (auto* text = object->GetComponent<engine::Text>()) {
                    texts.push_back({text, text->text, text->DisplayCache().RasterCount()});
                }
                auto* image = object->GetComponent<engine::Image>();
                if (image && image->sprite && !image->sprite->texture->OnRenderer(graphics->RendererId())) ++undecoded;
            }
            openings.push_back(Open(c.control));
            if (prepared) {
                EXPECT_EQ(undecoded, 0) << "pictures left to the opening";
                int rasterised = 0;
                for (const Shown& s : texts) {
                    if (s.text->text == s.value && s.text->DisplayCache().RasterCount() != s.rasters) ++rasterised;
                }
                EXPECT_EQ(rasterised, 0) << "unchanged texts made again by the opening";
            }
            scene.reset();
            game.reset();
            render.reset();
            engine::Graphics::SetCurrent(nullptr);
            graphics.reset();
            ui.reset();
            engine::Input::Main().Reset();
            platform::Services::Reset();
            engine::MainThreadQueue::Main().Clear();
        }
        ASSERT_EQ(openings[0].size(), openings[1].size());
        for (size_t i = 0; i < openings[0].size(); ++i) {
            const engine::Bitmap& a = openings[0][i];
            const engine::Bitmap& b = openings[1][i];
            ASSERT_EQ(a.Width(), b.Width());
            EXPECT_EQ(std::memcmp(a.Data(), b.Data(), static_cast<size_t>(a.Pitch()) * a.Height()), 0)
                << "frame " << i << " of the opening differs";
        }
    }
}

}  // namespace
