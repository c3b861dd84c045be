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

// A copy no frame draws any more leaves its block in the pool for the next copy, but hands the block's memory back
// to the system meanwhile; the copy made again in that block looks as it did.
TEST(PreparedCopyPool, APooledBlockHoldsNoMemoryAndACopyMadeInItLooksTheSame) {
    if (ResidentBytes() == 0) GTEST_SKIP() << "no /proc/self/statm";
    ScreenScope screen{1000, 1000};
    std::unique_ptr<Graphics> graphics = Graphics::CreateHeadless(1000, 1000);
    ASSERT_TRUE(graphics);
    Input input;
    UISystem ui{input};
    RenderSystem renderer{*graphics, &ui};
    Scene scene;
    scene.AddSystem(&input);
    scene.AddSystem(&ui);
    scene.AddSystem(&renderer);
    auto& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    camera.orthographicSize = 5.0f;  // 100 pixels a unit
    camera.backgroundColor = Color::Black();
    auto texture = Texture::Create(20, 20, Color{0.2f, 0.6f, 1.0f, 0.5f});
    texture->filterMode = Texture::FilterMode::Point;
    GameObject& object = scene.CreateObject("Large");
    object.transform().localScale = {9.0f, 9.0f, 1.0f};  // 900 x 900 pixels: about 3.2 MB of copy
    auto& drawn = object.AddComponent<SpriteRenderer>();
    drawn.sprite = Sprite::Create(texture, {0.5f, 0.5f}, 20.0f);
    drawn.color = Color{1.0f, 0.8f, 0.6f, 1.0f};  // tinted: a copy to prepare
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) scene.Tick(1.0 / 60.0);
    };
    frames(3);
    const size_t copyBytes = graphics->PreparedBytes();
    ASSERT_GT(copyBytes, 900u * 900u * 4u) << "kept";
    const Bitmap first = graphics->ReadPixels(0, 0, 1000, 1000);
    const size_t residentKept = ResidentBytes();

    object.SetActive(false);
    frames(6);
    EXPECT_EQ(graphics->PreparedBytes(), 0u);
    EXPECT_GE(graphics->PreparedPooledBytes(), copyBytes) << "its block is pooled";
    EXPECT_GT(residentKept, ResidentBytes() + copyBytes * 3 / 4) << "its memory went back to the system";

    object.SetActive(true);
    frames(3);
    EXPECT_EQ(graphics->PreparedPooledBytes(), 0u) << "made in the pooled block";
    EXPECT_GT(graphics->PreparedBytes(), 900u * 900u * 4u);
    const Bitmap again = graphics->ReadPixels(0, 0, 1000, 1000);
    ASSERT_EQ(again.Height(), first.Height());
    EXPECT_TRUE(std::equal(first.Data(), first.Data() + first.Pitch() * first.Height(), again.Data()));
}

}  // namespace
