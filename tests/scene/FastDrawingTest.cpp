#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/Bitmap.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Graphics.h"
#include "engine/RenderSystem.h"
#include "meta/Maintainer.h"
#include "meta/SpinWheel.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerTut.h"
#include "scene/AutoplayBot.h"
#include "scene/GameFixture.h"

namespace {

// The software renderer's fast way (prepared copies) looks like its plain way: real screens of the game at
// 1080 x 1920 are drawn both ways, between the same two frames, and compared pixel for pixel. A fast frame is
// also the same whether its copies were kept from earlier frames or made for it alone.
class FastDrawing : public GameFixture {
protected:
    int width = 1080, height = 1920;
    // Rounding differs between blending a tinted copy in one step and in two, and a turned picture is resampled
    // by another filter; nothing else may differ.
    static constexpr int tolerance = 4;  // per channel, for all but a few pixels
    // Pixels allowed past the tolerance: edges of turned pictures, and the rim of the turned wheel where the plain
    // way cuts its picture a few pixels short at some angles.
    static constexpr double outlierShare = 2e-3;

    // The frames between the compared ones are not drawn. quality: the level the screen is drawn at (below 2 the
    // scene is drawn at a reduced scale and scaled up onto the screen).
    void BuildDrawn(int quality = 2) {
        GameFixture::BuildDrawn(width, height);
        graphics->SetQualityLevel(quality);
        ASSERT_EQ(graphics->QualityLevel(), quality);
    }

    engine::Bitmap Draw(bool plain) {
        if (graphics->PlainDrawing() != plain) graphics->SetPlainDrawing(plain);  // which drops the copies kept
        // Nothing of an earlier frame may show through a frame whose clear is hidden: the screen filled first with
        // a colour no screen shows.
        graphics->BeginFrame(engine::Color{1.0f, 0.0f, 1.0f, 1.0f});
        graphics->EndFrame();
        render->DrawNow(*scene);
        return graphics->ReadPixels(0, 0, width, height);
    }

    // The frame as it stands drawn the plain way, then three times the fast way (copies made for each draw,
    // kept, used): every fast one within the tolerance of the plain one, and the three fast ones the same.
    // reach: how far (pixels) a fast pixel may find its plain match; a turned picture is resampled by another
    // filter (same size, same place, its edges up to a pixel apart), an upright one is not (0).
    void ExpectBothWaysAlike(const std::string& what, int reach = 0) {
        SCOPED_TRACE(what);
        const engine::Bitmap plain = Draw(true);
        const engine::Bitmap first = Draw(false);
        Draw(false);
        const engine::Bitmap kept = Draw(false);
        EXPECT_GT(graphics->PreparedCopies(), 0u);
        ExpectAlike(plain, first, reach);
        ExpectAlike(plain, kept, reach);
        EXPECT_TRUE(first.Width() == kept.Width() &&
                    std::equal(first.Data(), first.Data() + first.Pitch() * first.Height(), kept.Data()))
            << "a fast frame depends on the frames drawn before it";
    }

    // Each pixel of the fast frame within the tolerance of the range the plain frame takes within reach of it,
    // channel by channel, but for a few.
    static void ExpectAlike(const engine::Bitmap& plain, const engine::Bitmap& fast, int reach) {
        ASSERT_EQ(plain.Width(), fast.Width());
        ASSERT_EQ(plain.Height(), fast.Height());
        long outliers = 0, differing = 0;
        int worst = 0;
        for (int y = 0; y < plain.Height(); ++y) {
            for (int x = 0; x < plain.Width(); ++x) {
                const uint8_t* q = fast.PixelAt(x, y);
                const uint8_t* p = plain.PixelAt(x, y);
                if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) continue;  // within any range that holds p
                int d = 0;
                for (int c = 0; c < 3; ++c) {
                    int low = 255, high = 0;
                    for (int j = std::max(0, y - reach); j <= std::min(plain.Height() - 1, y + reach); ++j) {
                        for (int i = std::max(0, x - reach); i <= std::min(plain.Width() - 1, x + reach); ++i) {
                            low = std::min<int>(low, plain.PixelAt(i, j)[c]);
                            high = std::max<int>(high, plain.PixelAt(i, j)[c]);
                        }
                    }
                    d = std::max({d, low - q[c], q[c] - high});
                }
                worst = std::max(worst, d);
                differing += d > 0;
                outliers += d > tolerance;
            }
        }
        const long pixels = static_cast<long>(plain.Width()) * plain.Height();
        EXPECT_LE(outliers, static_cast<long>(pixels * outlierShare))
            << outliers << " pixels differ by more than " << tolerance << " (worst " << worst << ", " << differing
            << " differ at all)";
    }

};

// A phone: its screen, the quality level it draws at, and how far (pixels) a fast pixel may find its plain match
// (see ExpectBothWaysAlike) on the menu, whose skater rests turned on the ramp on screens of other sizes, and where
// the wheel turns: drawn at a fraction of its picture's size, it is shrunk by the fast way into an upright copy and
// then turned, by the plain way turned from the whole picture, and its edges land up to two pixels apart.
struct Phone {
    const char* name;
    int width, height, quality;
    int menuReach, turnedReach;
};

class FastDrawingOnPhones : public FastDrawing, public ::testing::WithParamInterface<Phone> {};

// The default phone, a small one, and a low-memory phone's screen (its reduced resolution) at its quality level and
// at the lowest one, which a low-memory warning sets (nearest-pixel filtering): the software renderer draws each at
// the screen's own size, the fast way.
INSTANTIATE_TEST_SUITE_P(Phones, FastDrawingOnPhones,
                         ::testing::Values(Phone{"Default", 1080, 1920, 2, 0, 1}, Phone{"Small", 720, 1280, 2, 1, 2},
                                           Phone{"LowMemory", 771, 1371, 1, 1, 2},
                                           Phone{"LowMemoryWarned", 771, 1371, 0, 1, 2}),
                         [](const ::testing::TestParamInfo<Phone>& info) { return std::string(info.param.name); });

TEST_P(FastDrawingOnPhones, TheMenuTheRideAndPopupStacksLookTheSameBothWays) {
    width = GetParam().width;
    height = GetParam().height;
    BuildDrawn(GetParam().quality);
    const int turnedReach = GetParam().turnedReach;
    ExpectBothWaysAlike("the menu", GetParam().menuReach);
    Global::SetSpin(3);
    ASSERT_TRUE(Click("WheelButton")) << lastClickFailure;
    Seconds(1.0);
    ASSERT_TRUE(Click("SpinButton")) << lastClickFailure;
    Seconds(0.8);
    ASSERT_TRUE(game->spinWheel->spinning);
    ExpectBothWaysAlike("the wheel turning over the menu", turnedReach);
    Seconds(3.0);
    ExpectBothWaysAlike("the coins gained over the wheel over the menu", 1);
    ASSERT_TRUE(Click("GainOkButton")) << lastClickFailure;
    Seconds(1.0);
    ASSERT_TRUE(Click("SpinCloseButton")) << lastClickFailure;
    Seconds(1.0);

    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    Seconds(3.0);
    ExpectBothWaysAlike("the ride under way", 1);

    // The bot rides to the end of the level: the end popup, then the wheel over it, turning.
    AutoplayBot bot(*game, *ui);
    engine::Input::Main().AddSource(&bot);
    for (int i = 0; i < 60 * 120 && !(game->spinWheel->spinning && game->spinWheelPopup->activeInHierarchy()); ++i) {
        Frames(1);
    }
    engine::Input::Main().RemoveSource(&bot);
    ASSERT_TRUE(game->spinWheel->spinning);
    // The wheel's backdrop still fading in over the end popup's: two translucent backdrops, the end popup's panel
    // between them; then a message over both, fading in too: three.
    const engine::Image* wheelBackdrop = game->spinWheelPopup->FindChild("SpinWheelBackdrop")->GetComponent<engine::Image>();
    ASSERT_LT(wheelBackdrop->color.a, 1.0f);
    // Its panel still growing: every picture on it at a size no frame before drew (the first fast frame draws
    // them scaled straight from their pictures, the later ones from the copies kept meanwhile).
    const float panelScale = game->spinWheelPopup->FindChild("SpinWheelPanel")->transform().localScale.x;
    ASSERT_GT(std::fabs(panelScale - 1.0f), 0.01f);
    ExpectBothWaysAlike("the wheel appearing over the end popup", 1);
    game->hub->infoPopup->SetActive(true);
    Frames(3);
    ASSERT_LT(wheelBackdrop->color.a, 1.0f);
    ExpectBothWaysAlike("a message appearing over the wheel appearing over the end popup", turnedReach);
    game->hub->infoPopup->SetActive(false);
    Seconds(0.5);
    ExpectBothWaysAlike("the wheel turning over the end popup", turnedReach);
}

// A new player's tutorial, ridden by the bot: past its start its camera zooms every frame (the world's pictures at a
// new scale each frame) and the jump gauge's ring fills part way round.
TEST_F(FastDrawing, TheTutorialsZoomingCameraAndTheGaugeMidFillLookTheSameBothWays) {
    Global::SetTutorial(0);
    BuildDrawn();
    ASSERT_TRUE(game->tutorial);
    AutoplayBot bot(*game, *ui);
    engine::Input::Main().AddSource(&bot);
    engine::Camera* camera = game->camera1->gameObject().GetComponent<engine::Camera>();
    ASSERT_TRUE(camera);
    bool zoomSeen = false, fillSeen = false;
    float lastSize = camera->orthographicSize;
    for (int i = 0; i < 60 * 60 && !(zoomSeen && fillSeen); ++i) {
        Frames(1);
        const float size = camera->orthographicSize;
        const bool zooming = std::fabs(size - lastSize) > 1e-3f;
        lastSize = size;
        const engine::Image* ring = game->tutorial->jumpSlider2;
        if (!zoomSeen && zooming && i > 120) {
            zoomSeen = true;
            ExpectBothWaysAlike("the tutorial's camera zooming", 1);
        }
        if (!fillSeen && ring && ring->gameObject().activeInHierarchy() && ring->fillAmount > 0.3f &&
            ring->fillAmount < 0.45f) {
            fillSeen = true;
            ExpectBothWaysAlike("the jump gauge's ring a third full", 1);
        }
    }
    engine::Input::Main().RemoveSource(&bot);
    EXPECT_TRUE(zoomSeen) << "the camera never zoomed";
    EXPECT_TRUE(fillSeen) << "the ring never filled a third";
}

}  // namespace
