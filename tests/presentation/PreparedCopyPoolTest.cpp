#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "PresentationFixture.h"
#include "engine/Bitmap.h"
#include "engine/Camera.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/RenderSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "engine/UISystem.h"

using namespace engine;
using presentation::ScreenScope;

namespace {

// Resident memory of this process in bytes (0 where it cannot be read).
size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// A 1000 x 1000 headless screen, 100 pixels a unit, with one large tinted picture (900 x 900 pixels: about 3.2 MB of
// copy).
class PreparedCopyPool : public ::testing::Test {
protected:
    ScreenScope screen{1000, 1000};
    std::unique_ptr<Graphics> graphics = Graphics::CreateHeadless(1000, 1000);
    Input input;
    UISystem ui{input};
    RenderSystem renderer{*graphics, &ui};
    Scene scene;
    GameObject* large = nullptr;

    void SetUp() override {
        if (ResidentBytes() == 0) GTEST_SKIP() << "no /proc/self/statm";
        ASSERT_TRUE(graphics);
        scene.AddSystem(&input);
        scene.AddSystem(&ui);
        scene.AddSystem(&renderer);
        auto& camera = scene.CreateObject("Camera").AddComponent<Camera>();
        camera.orthographicSize = 5.0f;
        camera.backgroundColor = Color::Black();
        auto texture = Texture::Create(20, 20, Color{0.2f, 0.6f, 1.0f, 0.5f});
        texture->filterMode = Texture::FilterMode::Point;
        large = &scene.CreateObject("Large");
        large->transform().localScale = {9.0f, 9.0f, 1.0f};
        auto& drawn = large->AddComponent<SpriteRenderer>();
        drawn.sprite = Sprite::Create(texture, {0.5f, 0.5f}, 20.0f);
        drawn.color = Color{1.0f, 0.8f, 0.6f, 1.0f};  // tinted: a copy to prepare
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(1.0 / 60.0);
    }
    Bitmap Screen() { return graphics->ReadPixels(0, 0, 1000, 1000); }
    static bool Same(const Bitmap& a, const Bitmap& b) {
        return a.Height() == b.Height() && std::equal(a.Data(), a.Data() + a.Pitch() * a.Height(), b.Data());
    }
};

// A copy no frame draws any more leaves its block in the pool for the next copy, but hands the block's memory back
// to the system meanwhile; the copy made again in that block looks as it did.
TEST_F(PreparedCopyPool, APooledBlockHoldsNoMemoryAndACopyMadeInItLooksTheSame) {
    Frames(3);
    const size_t copyBytes = graphics->PreparedBytes();
    ASSERT_GT(copyBytes, 900u * 900u * 4u) << "kept";
    const Bitmap first = Screen();
    const size_t residentKept = ResidentBytes();

    large->SetActive(false);
    Frames(6);
    EXPECT_EQ(graphics->PreparedBytes(), 0u);
    EXPECT_GE(graphics->PreparedPooledBytes(), copyBytes) << "its block is pooled";
    EXPECT_GT(residentKept, ResidentBytes() + copyBytes * 3 / 4) << "its memory went back to the system";

    large->SetActive(true);
    Frames(3);
    EXPECT_EQ(graphics->PreparedPooledBytes(), 0u) << "made in the pooled block";
    EXPECT_GT(graphics->PreparedBytes(), 900u * 900u * 4u);
    EXPECT_TRUE(Same(first, Screen()));

    large->SetActive(false);
    Frames(6);
    ASSERT_GT(graphics->PreparedPooledBytes(), 0u);
    graphics->SetPreparedLimit(graphics->PreparedLimit());  // every copy dropped, as before the renderer goes
    EXPECT_EQ(graphics->PreparedPooledBytes(), 0u) << "the pool emptied with them";
}

// A turned copy that is not kept (above the limit) is made for each draw in one buffer; once no frame has made one
// for a second, the buffer's memory goes back to the system, and the next one made in it looks the same.
TEST_F(PreparedCopyPool, TheOneDrawBufferHandsItsMemoryBackOnceNoFrameUsesIt) {
    graphics->SetPreparedLimit(1000);
    large->transform().localEulerAngles = {0, 0, 30};
    Frames(3);
    ASSERT_EQ(graphics->PreparedBytes(), 0u) << "above the limit: made for each draw";
    const Bitmap first = Screen();
    large->SetActive(false);
    Frames(30);
    const size_t residentUsed = ResidentBytes();
    Frames(40);  // a second without one
    EXPECT_GT(residentUsed, ResidentBytes() + 900u * 900u * 3u) << "its memory went back to the system";
    large->SetActive(true);
    Frames(1);
    EXPECT_TRUE(Same(first, Screen()));
}

}  // namespace
