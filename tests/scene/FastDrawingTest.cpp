#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/Bitmap.h"
#include "engine/Graphics.h"
#include "engine/RenderSystem.h"
#include "meta/SpinWheel.h"
#include "scene/AutoplayBot.h"
#include "scene/GameFixture.h"

namespace {

// The software renderer's fast way (prepared copies) looks like its plain way: real screens of the game at
// 1080 x 1920 are drawn both ways, between the same two frames, and compared pixel for pixel. A fast frame is
// also the same whether its copies were kept from earlier frames or made for it alone.
class FastDrawing : public GameFixture {
protected:
    static constexpr int width = 1080, height = 1920;
    // Rounding differs between blending a tinted copy in one step and in two; nothing else may.
    static constexpr int tolerance = 4;           // per channel, for all but a few pixels
    static constexpr double outlierShare = 1e-3;  // pixels allowed past the tolerance (cut edges of the screen)

    void SetUp() override {
        GameFixture::SetUp();
        engine::Device::Profile profile = engine::Device::Get();
        profile.screenWidth = width;
        profile.screenHeight = height;
        engine::Device::Configure(profile);
        graphics = engine::Graphics::CreateHeadless(width, height);
        engine::Graphics::SetCurrent(graphics.get());
    }
    void TearDown() override {
        GameFixture::TearDown();
        render.reset();
        engine::Graphics::SetCurrent(nullptr);
        graphics.reset();
    }
    void BuildDrawn() {
        scene = std::make_unique<engine::Scene>();
        scene->GetRandom().SetSeed(7);
        ui = std::make_unique<engine::UISystem>(engine::Input::Main());
        render = std::make_unique<engine::RenderSystem>(*graphics, ui.get());
        render->SetDrawOnlyWhenRead(true);  // the frames between the compared ones are not drawn
        scene->AddSystem(&engine::Input::Main());
        scene->AddSystem(ui.get());
        scene->AddSystem(render.get());
        game = std::make_unique<GameScene>(*scene);
        scene->Start();
        Frames(1);
    }

    engine::Bitmap Draw(bool plain) {
        graphics->SetPlainDrawing(plain);
        render->DrawNow(*scene);
        return graphics->ReadPixels(0, 0, width, height);
    }

    // The frame as it stands drawn the plain way, then three times the fast way (copies made for each draw,
    // kept, used): every fast one within the tolerance of the plain one, and the three fast ones the same.
    void ExpectBothWaysAlike(const std::string& what) {
        SCOPED_TRACE(what);
        const engine::Bitmap plain = Draw(true);
        const engine::Bitmap first = Draw(false);
        Draw(false);
        const engine::Bitmap kept = Draw(false);
        EXPECT_GT(graphics->PreparedCopies(), 0u);
        ExpectAlike(plain, first);
        ExpectAlike(plain, kept);
        EXPECT_TRUE(first.Width() == kept.Width() && std::equal(first.Data(), first.Data() + first.Pitch() * first.Height(), kept.Data()))
            << "a fast frame depends on the frames drawn before it";
    }

    static void ExpectAlike(const engine::Bitmap& a, const engine::Bitmap& b) {
        ASSERT_EQ(a.Width(), b.Width());
        ASSERT_EQ(a.Height(), b.Height());
        long outliers = 0, differing = 0;
        int worst = 0;
        for (int y = 0; y < a.Height(); ++y) {
            for (int x = 0; x < a.Width(); ++x) {
                const uint8_t* p = a.PixelAt(x, y);
                const uint8_t* q = b.PixelAt(x, y);
                int d = 0;
                for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(p[c] - q[c]));
                worst = std::max(worst, d);
                differing += d > 0;
                outliers += d > tolerance;
            }
        }
        const long pixels = static_cast<long>(a.Width()) * a.Height();
        EXPECT_LE(outliers, static_cast<long>(pixels * outlierShare))
            << outliers << " pixels differ by more than " << tolerance << " (worst " << worst << ", " << differing
            << " differ at all)";
    }

    std::unique_ptr<engine::Graphics> graphics;
    std::unique_ptr<engine::RenderSystem> render;
};

TEST_F(FastDrawing, TheMenuTheRideAndPopupStacksLookTheSameBothWays) {
    BuildDrawn();
    ExpectBothWaysAlike("the menu");
    Global::SetSpin(3);
    ASSERT_TRUE(Click("WheelButton")) << lastClickFailure;
    Seconds(1.0);
    ASSERT_TRUE(Click("SpinButton")) << lastClickFailure;
    Seconds(0.8);
    ASSERT_TRUE(game->spinWheel->spinning);
    ExpectBothWaysAlike("the wheel turning over the menu");
    Seconds(3.0);
    ExpectBothWaysAlike("the coins gained over the wheel over the menu");
    ASSERT_TRUE(Click("GainOkButton")) << lastClickFailure;
    Seconds(1.0);
    ASSERT_TRUE(Click("SpinCloseButton")) << lastClickFailure;
    Seconds(1.0);

    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    Seconds(3.0);
    ExpectBothWaysAlike("the ride under way");

    // The bot rides to the end of the level: the end popup, then the wheel over it, turning.
    AutoplayBot bot(*game, *ui);
    engine::Input::Main().AddSource(&bot);
    for (int i = 0; i < 60 * 120 && !(game->spinWheel->spinning && game->spinWheelPopup->activeInHierarchy()); ++i) {
        Frames(1);
    }
    engine::Input::Main().RemoveSource(&bot);
    ASSERT_TRUE(game->spinWheel->spinning);
    Seconds(0.5);
    ExpectBothWaysAlike("the wheel turning over the end popup");
}

}  // namespace
