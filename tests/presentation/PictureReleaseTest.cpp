#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "PresentationFixture.h"
#include "engine/AssetCache.h"
#include "engine/Bitmap.h"
#include "engine/Camera.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/RenderSystem.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "engine/UISystem.h"

using namespace engine;

// Pictures under the folders the game names (a map's backgrounds, a skater's poses) are let go once no frame drew
// them for a whole sweep period, and come back as they were when drawn again; the others stay.
namespace {

class PictureRelease : public ::testing::Test {
protected:
    presentation::ScreenScope screen{200, 400};
    std::unique_ptr<Graphics> graphics = Graphics::CreateHeadless(200, 400);
    Input input;
    UISystem ui{input};
    RenderSystem renderer{*graphics, &ui};
    Scene scene;

    void SetUp() override {
        ASSERT_TRUE(graphics);
        AssetCache::Clear();
        AssetCache::SetReleasedWhenUndrawn({"art/bg/", "art/skater/"});
        scene.AddSystem(&input);
        scene.AddSystem(&ui);
        scene.AddSystem(&renderer);
        auto& camera = scene.CreateObject("Camera").AddComponent<Camera>();
        camera.orthographicSize = 2.0f;
        camera.backgroundColor = Color::Black();
    }
    void TearDown() override {
        AssetCache::SetReleasedWhenUndrawn({});
        AssetCache::Clear();
    }
    SpriteRenderer& Shown(const char* path, float x) {
        auto& object = scene.CreateObject(path);
        object.transform().localPosition = {x, 0.0f, 0.0f};
        auto& drawn = object.AddComponent<SpriteRenderer>();
        drawn.sprite = AssetCache::LoadSprite(path, 2000.0f);
        EXPECT_TRUE(drawn.sprite) << path;
        return drawn;
    }
    void Frames(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) scene.Tick(1.0 / 60.0);
    }
    Bitmap Screen() { return graphics->ReadPixels(0, 0, graphics->Width(), graphics->Height()); }
};

TEST_F(PictureRelease, APictureNoFrameDrewIsLetGoAndComesBackAsItWas) {
    SpriteRenderer& map = Shown("art/bg/map_01_thumb.png", -0.5f);
    SpriteRenderer& pose = Shown("art/skater/Red/pose_00.png", 0.5f);
    SpriteRenderer& button = Shown("art/ui/button_gold.png", 0.0f);
    SpriteRenderer& worn = Shown("art/skater/Green/pose_05.png", 0.2f);  // the worn skater's: kept
    worn.sprite->texture->keptDecoded = true;
    Frames(3);
    const Bitmap before = Screen();
    Texture& mapPicture = *map.sprite->texture;
    Texture& posePicture = *pose.sprite->texture;
    Texture& buttonPicture = *button.sprite->texture;
    for (Texture* t : {&mapPicture, &posePicture, &buttonPicture}) ASSERT_GT(t->RendererBytes(), 0u) << t->name;
    const size_t heldBefore = AssetCache::PictureBytes();

    // The map, the button and the worn skater's pose are no longer shown; the other pose still is.
    map.gameObject().SetActive(false);
    button.gameObject().SetActive(false);
    worn.gameObject().SetActive(false);
    Frames(AssetCache::sweepFrames - 3);  // the period the map was drawn in ends: still held
    EXPECT_GT(mapPicture.RendererBytes(), 0u);
    Frames(AssetCache::sweepFrames);  // a whole period without a draw
    EXPECT_EQ(mapPicture.RendererBytes(), 0u);
    EXPECT_FALSE(mapPicture.IsResident());
    EXPECT_GT(posePicture.RendererBytes(), 0u) << "drawn every frame";
    EXPECT_GT(buttonPicture.RendererBytes(), 0u) << "outside the folders let go";
    EXPECT_GT(worn.sprite->texture->RendererBytes(), 0u) << "kept decoded";
    EXPECT_EQ(AssetCache::ReleasedPictures(), 1u);
    EXPECT_LT(AssetCache::PictureBytes(), heldBefore);

    map.gameObject().SetActive(true);
    button.gameObject().SetActive(true);
    worn.gameObject().SetActive(true);
    Frames(1);
    EXPECT_GT(mapPicture.RendererBytes(), 0u);
    const Bitmap after = Screen();
    ASSERT_EQ(after.Width(), before.Width());
    for (int y = 0; y < before.Height(); ++y) {
        for (int x = 0; x < before.Width(); ++x)
            ASSERT_EQ(std::memcmp(after.PixelAt(x, y), before.PixelAt(x, y), 3), 0) << x << "," << y;
    }
}

// A large picture about to be decoded lets go at once of those of its size (a map's thumbnails are all one size) that
// no frame drew for a few frames, before the sweep: a new map's pictures take the place of the last map's. One kept
// decoded, one drawn a frame ago, one of another size and small ones (a skater's poses, all of one size) stay; one
// never decoded is not counted.
TEST_F(PictureRelease, APictureOfTheSameSizeTakesThePlaceOfOneNoFrameDrewLately) {
    SpriteRenderer& last = Shown("art/bg/map_02_thumb.png", -0.5f);
    SpriteRenderer& kept = Shown("art/bg/map_04_thumb.png", -0.2f);
    kept.sprite->texture->keptDecoded = true;
    SpriteRenderer& lately = Shown("art/bg/map_05_thumb.png", 0.0f);
    SpriteRenderer& other = Shown("art/skater/Red/pose_00.png", 0.5f);
    SpriteRenderer& smallLast = Shown("art/skater/Blue/pose_00.png", 0.6f);
    const auto undecoded = AssetCache::LoadTexture("art/bg/map_06_thumb.png");
    ASSERT_TRUE(undecoded);
    Frames(3);
    for (SpriteRenderer* r : {&last, &kept, &lately, &other, &smallLast}) {
        ASSERT_GT(r->sprite->texture->RendererBytes(), 0u);
    }
    ASSERT_EQ(last.sprite->texture->Width(), lately.sprite->texture->Width());
    last.gameObject().SetActive(false);
    kept.gameObject().SetActive(false);
    other.gameObject().SetActive(false);
    smallLast.gameObject().SetActive(false);
    Frames(AssetCache::replacedFrames + 1);
    lately.gameObject().SetActive(false);  // drawn in the frame before the new picture's
    Frames(1);
    EXPECT_GT(last.sprite->texture->RendererBytes(), 0u) << "held while nothing of its size is decoded";

    SpriteRenderer& next = Shown("art/bg/map_03_thumb.png", 0.3f);
    ASSERT_EQ(next.sprite->texture->Width(), last.sprite->texture->Width());
    SpriteRenderer& smallNext = Shown("art/skater/Green/pose_00.png", 0.7f);
    ASSERT_EQ(smallNext.sprite->texture->Width(), smallLast.sprite->texture->Width());
    Frames(1);
    EXPECT_GT(next.sprite->texture->RendererBytes(), 0u);
    EXPECT_EQ(last.sprite->texture->RendererBytes(), 0u) << "let go before the sweep";
    EXPECT_FALSE(last.sprite->texture->IsResident());
    EXPECT_GT(kept.sprite->texture->RendererBytes(), 0u) << "kept decoded";
    EXPECT_GT(lately.sprite->texture->RendererBytes(), 0u) << "drawn a frame before";
    EXPECT_GT(other.sprite->texture->RendererBytes(), 0u) << "of another size";
    EXPECT_GT(smallLast.sprite->texture->RendererBytes(), 0u) << "small: left to the sweep";
    EXPECT_EQ(AssetCache::ReleasedPictures(), 1u);
}

// A picture made in memory (a text, a video frame) has no file to come back from: a sweep keeps it.
TEST_F(PictureRelease, APictureWithoutAFileIsKept) {
    auto made = Texture::Create(8, 8, Color::White());
    EXPECT_FALSE(made->Releasable());
    EXPECT_EQ(made->Release(), 0u);
    EXPECT_TRUE(made->IsResident());
    auto opened = AssetCache::LoadTexture("art/bg/map_02_thumb.png");
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->Releasable());
}
}  // namespace

namespace {
// The sweep comes every sweepFrames frames from the cache's start, counts what it lets go, and takes pictures the
// game names the folders of after they were loaded as well.
TEST(PictureSweep, ComesEverySweepPeriodAndCountsWhatItLetsGo) {
    AssetCache::Clear();
    auto picture = AssetCache::LoadTexture("art/bg/map_03_thumb.png");
    ASSERT_TRUE(picture);
    ASSERT_NE(picture->Pixels(), nullptr);  // read: its pixels are in main memory
    EXPECT_EQ(AssetCache::PictureBytes(), picture->MemoryBytes());
    EXPECT_GT(picture->MemoryBytes(), 0u);
    AssetCache::SetReleasedWhenUndrawn({"art/bg/"});
    EXPECT_EQ(AssetCache::ReleasedPictures(), 0u);
    for (uint32_t frame = 1; frame < AssetCache::sweepFrames; ++frame) AssetCache::SweepIfDue();
    EXPECT_TRUE(picture->IsResident()) << "before the period's end";
    AssetCache::SweepIfDue();
    EXPECT_FALSE(picture->IsResident());
    EXPECT_EQ(AssetCache::ReleasedPictures(), 1u);
    // Read again, it is let go by the next sweep asked for, which tells its bytes; a sweep with nothing to let go
    // counts nothing.
    ASSERT_NE(picture->Pixels(), nullptr);
    const size_t bytes = picture->MemoryBytes();
    EXPECT_EQ(AssetCache::ReleaseUndrawn(), bytes);
    EXPECT_EQ(AssetCache::ReleaseUndrawn(), 0u);
    EXPECT_EQ(AssetCache::ReleasedPictures(), 2u);
    AssetCache::SetReleasedWhenUndrawn({});
    AssetCache::Clear();
    EXPECT_EQ(AssetCache::ReleasedPictures(), 0u);
}
}  // namespace
