// Pictures decoded ahead of a frame on several threads (Texture::DecodeAhead, the window's first frame through
// FirstFrameLoader) draw exactly as those decoded on first use. Part of the ThreadSanitizer build's tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/FirstFrameLoader.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "CutPicture.h"

using namespace engine;

namespace {

const std::filesystem::path art = std::filesystem::path(VORLO_DEFAULT_ASSET_DIR) / "art";

// The texture drawn pixel for pixel onto a headless screen of its size (over magenta), read back.
Bitmap Drawn(Texture& texture) {
    auto graphics = Graphics::CreateHeadless(texture.Width(), texture.Height());
    const float w = static_cast<float>(texture.Width()), h = static_cast<float>(texture.Height());
    const Vector2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    graphics->BeginFrame(Color{1, 0, 1, 1});
    graphics->DrawQuad(texture, Rect{0, 0, w, h}, corners, Color::White());
    graphics->EndFrame();
    return graphics->ReadPixels(0, 0, texture.Width(), texture.Height());
}

// The same on a screen that stays (its renderer keeps what was drawn on it).
Bitmap DrawnOn(Graphics& graphics, Texture& texture) {
    const float w = static_cast<float>(texture.Width()), h = static_cast<float>(texture.Height());
    const Vector2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    graphics.BeginFrame(Color{1, 0, 1, 1});
    graphics.DrawQuad(texture, Rect{0, 0, w, h}, corners, Color::White());
    graphics.EndFrame();
    return graphics.ReadPixels(0, 0, texture.Width(), texture.Height());
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (std::memcmp(a.PixelAt(x, y), b.PixelAt(x, y), 3) != 0) return false;
        }
    }
    return true;
}

}  // namespace

// An opaque RGB background, pictures with alpha and a palette one (each kind the art holds), decoded on three
// threads, against the same files decoded when first drawn; a damaged file is left to its first draw, which
// reports it as ever.
TEST(DecodeAhead, PicturesDrawAsThoseDecodedOnFirstUseAndDamagedOnesAreLeftToTheDraw) {
    const std::vector<std::filesystem::path> files = {art / "bg" / "map_01_ground.png", art / "ui" / "logo.png",
                                                      art / "ui" / "icon_jump.png", art / "ui" / "button_primary.png",
                                                      art / "world" / "ramp.png"};
    const auto folder = std::filesystem::temp_directory_path() / ("vorlo-decode-ahead-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    WriteCutPicture(folder / "damaged.png");
    std::vector<std::shared_ptr<Texture>> ahead, onFirstUse;
    for (const auto& file : files) {
        ahead.push_back(Texture::Open(file));
        onFirstUse.push_back(Texture::Open(file));
        ASSERT_TRUE(ahead.back() && onFirstUse.back()) << file;
    }
    auto damaged = Texture::Open(folder / "damaged.png");
    ASSERT_TRUE(damaged);
    std::vector<Texture*> batch;
    for (auto& t : ahead) batch.push_back(t.get());
    batch.push_back(damaged.get());
    batch.push_back(ahead[0].get());  // named twice: decoded once
    Texture::DecodeAhead(batch, 3);

    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_TRUE(ahead[i]->DecodedAhead());
        EXPECT_FALSE(ahead[i]->IsResident()) << "kept for the renderer only, not as the main-memory copy";
        const Bitmap first = Drawn(*ahead[i]);
        EXPECT_FALSE(ahead[i]->DecodedAhead()) << "handed to the renderer and dropped";
        EXPECT_TRUE(SamePixels(first, Drawn(*onFirstUse[i])));
        EXPECT_EQ(ahead[i]->IsOpaque(), onFirstUse[i]->IsOpaque());
    }
    EXPECT_TRUE(ahead[0]->IsOpaque()) << "the background is opaque";
    EXPECT_FALSE(ahead[1]->IsOpaque()) << "the logo has a transparent surround";

    EXPECT_FALSE(damaged->DecodedAhead());
    std::vector<std::string> errors;
    auto previous = Log::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    Drawn(*damaged);
    Log::SetSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("damaged.png"), std::string::npos) << errors[0];
    std::filesystem::remove_all(folder);
}

// Given the software renderer that draws them, the pictures decode straight into its textures (made meanwhile by the
// calling thread): nothing is left for a first upload, they draw as those decoded on first use, and a damaged file is
// still reported by its draw.
TEST(DecodeAhead, PicturesDecodedIntoTheRenderersTexturesDrawAsThoseDecodedOnFirstUse) {
    const std::vector<std::filesystem::path> files = {art / "bg" / "map_01_ground.png", art / "ui" / "logo.png",
                                                      art / "ui" / "icon_jump.png", art / "world" / "ramp.png"};
    auto graphics = Graphics::CreateHeadless(1024, 1024);
    graphics->BeginFrame(Color::Black());  // the headless renderer is made by its first frame
    graphics->EndFrame();
    ASSERT_NE(graphics->Renderer(), nullptr);
    std::vector<std::shared_ptr<Texture>> ahead, onFirstUse;
    std::vector<Texture*> batch;
    for (const auto& file : files) {
        ahead.push_back(Texture::Open(file));
        onFirstUse.push_back(Texture::Open(file));
        ASSERT_TRUE(ahead.back() && onFirstUse.back()) << file;
        batch.push_back(ahead.back().get());
    }
    const auto folder = std::filesystem::temp_directory_path() / ("vorlo-decode-into-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    WriteCutPicture(folder / "damaged.png");
    auto damaged = Texture::Open(folder / "damaged.png");
    ASSERT_TRUE(damaged);
    batch.push_back(damaged.get());
    Texture::DecodeAhead(batch, 3, {}, graphics->Renderer(), graphics->RendererId());

    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_TRUE(ahead[i]->OnRenderer(graphics->RendererId())) << "in the renderer's texture already";
        EXPECT_FALSE(ahead[i]->DecodedAhead());
        EXPECT_FALSE(ahead[i]->IsResident());
        const float w = static_cast<float>(ahead[i]->Width()), h = static_cast<float>(ahead[i]->Height());
        const Vector2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        graphics->BeginFrame(Color{1, 0, 1, 1});
        graphics->DrawQuad(*ahead[i], Rect{0, 0, w, h}, corners, Color::White());
        graphics->EndFrame();
        EXPECT_TRUE(SamePixels(graphics->ReadPixels(0, 0, ahead[i]->Width(), ahead[i]->Height()), Drawn(*onFirstUse[i])));
        EXPECT_EQ(ahead[i]->IsOpaque(), onFirstUse[i]->IsOpaque());
    }
    EXPECT_FALSE(damaged->OnRenderer(graphics->RendererId()));
    std::vector<std::string> errors;
    auto previous = Log::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    const Vector2 corners[4] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    graphics->BeginFrame(Color::Black());
    graphics->DrawQuad(*damaged, Rect{0, 0, 20, 10}, corners, Color::White());
    graphics->EndFrame();
    Log::SetSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("damaged.png"), std::string::npos) << errors[0];
    std::filesystem::remove_all(folder);
}

// The loader decodes ahead what the active sprites and images show, once, before the first frame's drawing;
// pictures of inactive objects, and all after the first frame, load on first use.
TEST(DecodeAhead, TheFirstFrameLoaderTakesTheActivePicturesOnceOnly) {
    Scene scene;
    FirstFrameLoader loader(2);
    scene.AddSystem(&loader);
    auto sprite = [](const char* file) { return Sprite::Create(Texture::Open(art / "ui" / file)); };
    auto shown = sprite("logo.png"), hidden = sprite("pill.png"), later = sprite("popup.png");
    auto imageOnly = sprite("button_primary.png");
    scene.CreateObject("Shown").AddComponent<SpriteRenderer>().sprite = shown;
    GameObject& hiddenObject = scene.CreateObject("Hidden");
    hiddenObject.AddComponent<SpriteRenderer>().sprite = hidden;
    hiddenObject.SetActive(false);
    GameObject& ui = scene.CreateObject("Ui");
    ui.AddComponent<RectTransform>();
    ui.AddComponent<Image>().sprite = imageOnly;
    GameObject& raw = scene.CreateObject("Raw");
    raw.AddComponent<RectTransform>();
    auto rawTexture = Texture::Open(art / "ui" / "icon_jump.png");
    raw.AddComponent<RawImage>().texture = rawTexture;
    scene.CreateObject("Empty").AddComponent<SpriteRenderer>();  // shows nothing yet
    scene.Tick(1.0 / 60.0);
    EXPECT_TRUE(loader.Done());
    EXPECT_TRUE(shown->texture->DecodedAhead());
    EXPECT_TRUE(imageOnly->texture->DecodedAhead());
    EXPECT_TRUE(rawTexture->DecodedAhead());
    EXPECT_FALSE(hidden->texture->DecodedAhead()) << "an inactive object shows nothing";
    hiddenObject.SetActive(true);
    scene.CreateObject("Later").AddComponent<SpriteRenderer>().sprite = later;
    scene.Tick(1.0 / 60.0);
    EXPECT_FALSE(hidden->texture->DecodedAhead());
    EXPECT_FALSE(later->texture->DecodedAhead()) << "after the first frame everything loads on first use";
    scene.RemoveSystem(&loader);
}

// The work the loader's owner runs alongside the decoding (the window's first present made ready) runs once, on the
// thread that draws, before the first frame is drawn: with pictures to decode and with none.
TEST(DecodeAhead, TheLoadersAlongsideWorkRunsOnceOnTheDrawingThread) {
    for (const bool withPictures : {true, false}) {
        SCOPED_TRACE(withPictures ? "pictures" : "no pictures");
        Scene scene;
        int runs = 0;
        std::thread::id ranOn;
        std::shared_ptr<Sprite> sprite;
        bool decodedWhenItRan = true;
        FirstFrameLoader loader(3, [&] {
            ++runs;
            ranOn = std::this_thread::get_id();
            if (sprite) decodedWhenItRan = sprite->texture->DecodedAhead();
        });
        scene.AddSystem(&loader);
        if (withPictures) {
            sprite = Sprite::Create(Texture::Open(art / "bg" / "map_01_ground.png"));
            scene.CreateObject("Shown").AddComponent<SpriteRenderer>().sprite = sprite;
        }
        scene.Tick(1.0 / 60.0);
        scene.Tick(1.0 / 60.0);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(ranOn, std::this_thread::get_id());
        if (withPictures) {
            EXPECT_FALSE(decodedWhenItRan) << "it runs while the pictures decode, not after";
            EXPECT_TRUE(sprite->texture->DecodedAhead());
        }
        scene.RemoveSystem(&loader);
    }
}

// A picture decoded aside (on a thread of its own, the caller going on) draws as one decoded on first use, whether
// the draw finds the decode over or waits for it; one decode at a time, only of a file not decoded yet; a damaged
// file is still reported by its draw; pixels set, or the picture released, while it decodes are not undone by it;
// a picture may go away while it decodes.
TEST(DecodeAhead, APictureDecodedAsideDrawsAsOneDecodedOnFirstUse) {
    const std::vector<std::filesystem::path> files = {art / "bg" / "map_01_ground.png", art / "ui" / "logo.png",
                                                      art / "ui" / "button_primary.png"};
    auto screen = Graphics::CreateHeadless(1024, 1024);
    for (bool waited : {true, false}) {
        for (const auto& file : files) {
            SCOPED_TRACE(file.filename().string() + (waited ? " (decode over)" : " (draw waits)"));
            auto aside = Texture::Open(file);
            auto onFirstUse = Texture::Open(file);
            ASSERT_TRUE(aside && onFirstUse);
            EXPECT_FALSE(aside->DecodingAside());
            ASSERT_TRUE(aside->DecodeAside());
            EXPECT_FALSE(aside->DecodeAside()) << "one decode at a time";
            if (waited) {
                while (aside->DecodingAside()) std::this_thread::yield();
            }
            EXPECT_FALSE(aside->IsResident());
            const Bitmap drawn = DrawnOn(*screen, *aside);
            EXPECT_FALSE(aside->DecodingAside());
            EXPECT_FALSE(aside->DecodedAhead()) << "handed to the renderer and dropped";
            EXPECT_TRUE(SamePixels(drawn, Drawn(*onFirstUse)));
            EXPECT_EQ(aside->IsOpaque(), onFirstUse->IsOpaque());
            EXPECT_FALSE(aside->DecodeAside()) << "on the renderer already";
        }
    }
    EXPECT_FALSE(Texture::Create(4, 4, Color::White())->DecodeAside()) << "no file to decode";

    const auto folder = std::filesystem::temp_directory_path() / ("vorlo-decode-aside-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    WriteCutPicture(folder / "damaged.png");
    auto damaged = Texture::Open(folder / "damaged.png");
    ASSERT_TRUE(damaged && damaged->DecodeAside());
    while (damaged->DecodingAside()) std::this_thread::yield();
    EXPECT_FALSE(damaged->DecodedAhead());
    EXPECT_FALSE(damaged->DecodeAside()) << "a file that failed there is not decoded there again";
    std::vector<std::string> errors;
    auto previous = Log::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    Drawn(*damaged);
    Log::SetSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("damaged.png"), std::string::npos) << errors[0];
    std::filesystem::remove_all(folder);

    const auto file = art / "bg" / "map_01_ground.png";
    auto filled = Texture::Open(file);
    ASSERT_TRUE(filled && filled->DecodeAside());
    filled->Fill(Color{0, 0, 1, 1});
    EXPECT_FALSE(filled->DecodingAside());
    const Bitmap blue = Drawn(*filled);
    const uint8_t* corner = blue.PixelAt(0, 0);
    EXPECT_TRUE(corner[0] == 0 && corner[1] == 0 && corner[2] == 255) << "the fill, not the file's pixels";

    auto released = Texture::Open(file);
    ASSERT_TRUE(released && released->DecodeAside());
    released->Release();
    EXPECT_FALSE(released->DecodingAside());
    EXPECT_FALSE(released->DecodedAhead()) << "nothing held after a release";
    EXPECT_TRUE(SamePixels(Drawn(*released), Drawn(*Texture::Open(file))));

    // A draw after the decode takes its pixels, not the file again (here gone meanwhile).
    const auto copy = std::filesystem::temp_directory_path() / ("vorlo-aside-" + std::to_string(::getpid()) + ".png");
    std::filesystem::copy_file(art / "ui" / "logo.png", copy, std::filesystem::copy_options::overwrite_existing);
    auto taken = Texture::Open(copy);
    ASSERT_TRUE(taken && taken->DecodeAside());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // most likely over; the draw waits otherwise
    std::filesystem::remove(copy);
    EXPECT_TRUE(SamePixels(DrawnOn(*screen, *taken), Drawn(*Texture::Open(art / "ui" / "logo.png"))));

    auto gone = Texture::Open(art / "bg" / "map_01.png");
    ASSERT_TRUE(gone && gone->DecodeAside());
    gone.reset();  // waits for its decode: the thread holds nothing of it
}
