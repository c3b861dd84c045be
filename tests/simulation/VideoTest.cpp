/*
 * Plays short clips through a VideoPlayer in a headless scene and checks frames, the end report,
 * refusals, decode size and upload to a texture. One folder and one clip are made for the whole
 * suite, while each test has its own scene and player. A test sets a URL, calls Play and then
 * polls through RunUntil, which ticks the scene on the test's own thread while decoding goes on in
 * another. The player's state is therefore read between ticks, and FrameCount tells a new picture
 * from one still being shown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/LayoutRebuilder.h"
#include "engine/RawImage.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/VideoPlayer.h"
#include "scene/VideoSurface.h"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60.0;

// A one-second, ten-frame 64x64 clip made with Debian's ffmpeg in a fresh folder.
class Video : public ::testing::Test {
protected:
    // Runs once before the first test. Process id and clock reading together keep the folder apart
    // from that of another run at the same time.
    static void SetUpTestSuite() {
        folder = std::filesystem::temp_directory_path() /
                 ("vorlo-video-" + std::to_string(::getpid()) + "-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder);
        clip = (folder / "promo clip.mp4").string();
        made = MakeClip(clip, 64, 64, 10);
    }
    // The rate is fixed at 10, so the length is frames / 10 seconds: 10 frames last 1.0 s, 3 last
    // 0.3 s. Pixel format yuv420p halves the colour planes both ways, so keep width and height
    // even. True needs both a zero exit status and the file on disk.
    static bool MakeClip(const std::string& path, int width, int height, int frames) {
        const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + std::to_string(width) +
                                    "x" + std::to_string(height) + ":rate=10 -frames:v " + std::to_string(frames) +
                                    " -pix_fmt yuv420p \"" + path + "\" > /dev/null 2>&1";
        return std::system(command.c_str()) == 0 && std::filesystem::exists(path);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }
    void SetUp() override {
        // Skipping here also keeps the test body from running, so a machine without a working
        // ffmpeg reports skips instead of failures.
        if (!made) GTEST_SKIP() << "ffmpeg could not make the test clip (scripts/setup installs it)";
        scene.Start();
    }
    // Runs headless frames until `done` or a wall-clock limit; the decoder works meanwhile on its thread.
    void RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        // The condition is tested before each tick, so one that already holds costs no frame.
        // Running out of frames is not reported, so callers check the outcome themselves. The
        // default 600 ticks are 10 seconds of scene time but can pass in little more than 1.2
        // seconds of real time.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            scene.Tick(frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    static inline std::filesystem::path folder;
    static inline std::string clip;
    static inline bool made = false;
    Scene scene;
    // Declaration order matters: the object comes from the scene and the player from the object,
    // so each must be initialised after the one it uses.
    GameObject& screen = scene.CreateObject("Promo");
    VideoPlayer& player = screen.AddComponent<VideoPlayer>();
};

TEST_F(Video, FramesArriveAndTheEndOfTheClipIsReportedOnceOnTheMainThread) {
    int ends = 0;
    std::thread::id endThread;
    double endTime = 0.0;
    player.AddEndReachedListener([&](VideoPlayer& p) {
        ++ends;
        endThread = std::this_thread::get_id();
        // Read inside the listener, to catch the playback time at the moment of the report.
        endTime = p.PlaybackTime();
    });
    player.SetUrl("file://" + clip);
    player.Play();
    EXPECT_TRUE(player.isPlaying());
    uint64_t distinct = 0, lastCount = 0;
    std::vector<uint8_t> first;
    bool changed = false;
    // The predicate doubles as an observer: between ticks it notes each change of FrameCount and
    // compares the pixels with the first frame's.
    RunUntil([&] {
        if (player.FrameCount() != lastCount) {
            lastCount = player.FrameCount();
            ++distinct;
            if (first.empty()) {
                first = player.FramePixels();
            } else if (player.FramePixels() != first) {
                changed = true;
            }
        }
        return ends > 0;
    });
    ASSERT_EQ(ends, 1);
    EXPECT_EQ(endThread, std::this_thread::get_id());
    // The tenth frame starts at 0.9 s and lasts 0.1 s, so the end may not come before 1.0 s. The
    // small tolerance absorbs rounding from adding up sixtieths.
    EXPECT_GE(endTime, 1.0 - 1e-6) << "the last frame is shown for its whole duration";
    // The clip has ten frames; asking for five leaves room for some that are passed over between
    // two looks.
    EXPECT_GE(distinct, 5u);
    EXPECT_TRUE(changed) << "the test picture moves";
    EXPECT_FALSE(player.isPlaying());
    ASSERT_EQ(player.FrameWidth(), 64);
    ASSERT_EQ(player.FrameHeight(), 64);
    ASSERT_EQ(player.FramePixels().size(), 64u * 64u * 4u);
    EXPECT_EQ(player.FramePixels()[3], 255) << "opaque RGBA";
    // Half a second more of scene time, in which a repeated end report would show up.
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(ends, 1);
}

TEST_F(Video, AnEndListenerMayPlayTheNextClipAndVideoIgnoresTheTimeScale) {
    int ends = 0;
    player.AddEndReachedListener([&](VideoPlayer& p) {
        // Only the first end starts another clip; without this condition the player would replay
        // for ever.
        if (++ends == 1) {
            p.SetUrl(clip);  // a plain path plays too
            p.Play();
        }
    });
    player.SetUrl("file://" + clip);
    // At scale 0 scaled time stands still, so two ends can only be reached if playback follows
    // unscaled time.
    scene.GetTime().SetTimeScale(0.0f);
    player.Play();
    RunUntil([&] { return ends >= 2; });
    EXPECT_EQ(ends, 2);
}

TEST_F(Video, WhatCannotBeDecodedIsLoggedAndShowsNothing) {
    const std::string broken = (folder / "broken.mp4").string();
    std::ofstream(broken) << "this is not a video";
    std::vector<std::string> errors;
    // Only errors are collected, so lines of other levels do not upset the counts below. SetSink
    // returns the sink it replaces.
    auto previous = Log::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    int ends = 0;
    player.AddEndReachedListener([&](VideoPlayer&) { ++ends; });
    for (const std::string& url : {"file://" + broken, (folder / "missing.mp4").string()}) {
        errors.clear();
        player.SetUrl(url);
        player.Play();
        RunUntil([&] { return !player.isPlaying(); }, 300);
        EXPECT_FALSE(player.isPlaying()) << url;
        ASSERT_EQ(errors.size(), 1u) << url;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the reason after the colon is left open.
        EXPECT_EQ(errors[0].rfind("#VideoPlayer: cannot play " + url + ": ", 0), 0u) << errors[0];
        EXPECT_EQ(player.FrameWidth(), 0);
        EXPECT_TRUE(player.FramePixels().empty());
    }
    errors.clear();
    player.SetUrl("https://example.invalid/promo.mp4");
    player.Play();
    // No frame is run before this check: a remote URL has to be turned down by the time Play
    // returns.
    EXPECT_FALSE(player.isPlaying()) << "only local files play";
    EXPECT_EQ(errors.size(), 1u);
    Log::SetSink(previous);
    EXPECT_EQ(ends, 0);
}

// A cached promo file is outside input: only the MP4/QuickTime parser reads it, from the local file only. A
// concatenation list (which names other files to play) or another container named ".mp4" shows nothing.
TEST_F(Video, OnlyLocalMp4FilesAreParsed) {
    const std::string list = (folder / "list.mp4").string();
    // The list names the good clip, so a player that followed it would show a picture and fail the
    // test.
    std::ofstream(list) << "ffconcat version 1.0\nfile '" << clip << "'\n";
    const std::string matroska = (folder / "matroska.mp4").string();
    // The explicit format overrides the one ffmpeg would pick from the extension, giving a valid
    // video whose name alone says MP4.
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x64:rate=10 -t 1 -f matroska \"" +
                                matroska + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> errors;
    auto previous = Log::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    for (const std::string& path : {list, matroska}) {
        errors.clear();
        player.SetUrl("file://" + path);
        player.Play();
        // Waiting for either outcome lets a wrongly accepted file end the wait as soon as it shows
        // a frame.
        RunUntil([&] { return !player.isPlaying() || player.FrameWidth() > 0; }, 300);
        EXPECT_EQ(player.FrameWidth(), 0) << path;
        EXPECT_FALSE(player.isPlaying()) << path;
        EXPECT_EQ(errors.size(), 1u) << path;
    }
    Log::SetSink(previous);
}

TEST_F(Video, StopAndSwitchingThePlayerOffShowNothing) {
    player.SetUrl(clip);
    player.Play();
    // A frame must be showing first, or the empty state after Stop would prove nothing.
    RunUntil([&] { return player.FrameCount() > 0; });
    ASSERT_GT(player.FrameCount(), 0u);
    player.Stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.FrameWidth(), 0);
    player.Play();
    RunUntil([&] { return player.FrameWidth() > 0; });
    // Checked without a further tick: deactivating the object has to end playback and drop the
    // frame at once.
    screen.SetActive(false);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.FramePixels().empty());
}

// A promotion tile is a few hundred pixels: frames are decoded at the size they are shown (never larger than the
// clip), whether the player is given a size or stands on a UI rectangle, so a large clip costs four small frames.
TEST_F(Video, FramesAreDecodedAtTheSizeTheyAreShown) {
    const std::string wide = (folder / "wide.mp4").string();
    ASSERT_TRUE(MakeClip(wide, 320, 240, 3));
    struct Case {
        int maxWidth, maxHeight;
        int expectedWidth, expectedHeight;
    };
    // Zero means no limit. Each side is limited on its own, without keeping the proportions: 1000
    // x 60 on the 320 x 240 clip gives min(1000, 320) x min(60, 240) = 320 x 60.
    for (const Case& c : std::vector<Case>{{0, 0, 320, 240}, {100, 60, 100, 60}, {1000, 60, 320, 60}, {640, 480, 320, 240}}) {
        // Clears the previous case's frame, which would otherwise satisfy the wait below
        // immediately.
        player.Stop();
        player.SetUrl(wide);
        player.SetMaxFrameSize(c.maxWidth, c.maxHeight);
        player.Play();
        RunUntil([&] { return player.FrameWidth() > 0; });
        EXPECT_EQ(player.FrameWidth(), c.expectedWidth) << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(player.FrameHeight(), c.expectedHeight) << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(player.FramePixels().size(), static_cast<size_t>(c.expectedWidth) * c.expectedHeight * 4);
    }

    // On a 540-pixel-wide screen the canvas is at half scale: a tile of 120 x 90 canvas units is 60 x 45 pixels.
    const Device::Profile saved = Device::Get();
    Device::Profile half = saved;
    half.screenWidth = 540;
    half.screenHeight = 960;
    Device::Configure(half);
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& tile = scene.CreateObject("Tile", &canvas);
    tile.AddComponent<RectTransform>().SetSizeDelta({120.0f, 90.0f});
    auto& onTile = tile.AddComponent<VideoPlayer>();
    // If this limit were used, the frame would come out at the clip's full 320 x 240.
    onTile.SetMaxFrameSize(1000, 1000);  // the rectangle decides
    // The tile's rectangle needs its final size before Play, since the decode size is taken from
    // it.
    LayoutRebuilder::LayoutCanvas(*canvas.GetComponent<Canvas>(), 540, 960);
    onTile.SetUrl(wide);
    onTile.Play();
    RunUntil([&] { return onTile.FrameWidth() > 0; });
    Device::Configure(saved);
    EXPECT_EQ(onTile.FrameWidth(), 60);
    EXPECT_EQ(onTile.FrameHeight(), 45);
}

// The decoder's own pictures are of the clip's size whatever the tile: a clip larger than a promotion clip may be
// is refused before decoding (logged, nothing shown), one at the limit plays.
TEST_F(Video, ClipsLargerThanAPromotionClipAreRefused) {
    struct Case {
        int width, height;
        bool plays;
    };
    // A side of 2048 passes and 2064 fails, in width and in height. 2048 x 1200 (2,457,600 pixels)
    // is refused although the first case accepts that width, while 1920 x 1088 (2,088,960 pixels)
    // plays.
    const std::vector<Case> cases = {{2048, 16, true}, {2064, 16, false}, {16, 2064, false}, {1920, 1088, true},
                                     {2048, 1200, false}};
    std::vector<std::string> errors;
    auto previous = Log::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    for (const Case& c : cases) {
        const std::string path = (folder / ("big-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".mp4")).string();
        ASSERT_TRUE(MakeClip(path, c.width, c.height, 1)) << path;
        errors.clear();
        player.Stop();
        player.SetUrl(path);
        // With the same small output for every case, only the clip's own size can decide between
        // playing and refusal.
        player.SetMaxFrameSize(32, 32);
        player.Play();
        RunUntil([&] { return !player.isPlaying() || player.FrameWidth() > 0; });
        EXPECT_EQ(player.FrameWidth() > 0, c.plays) << path;
        EXPECT_EQ(errors.size(), c.plays ? 0u : 1u) << path;
        if (!c.plays && !errors.empty()) {
            // Ties the refusal to the size, so a clip that failed for another reason would not
            // pass.
            EXPECT_NE(errors[0].find("larger than"), std::string::npos) << errors[0];
        }
    }
    Log::SetSink(previous);
}

// The promotion tile's surface: it uploads each new frame once (not every frame the player shows the same one),
// shows nothing while the player has no frame, and a surface missing its player or its image does nothing.
TEST_F(Video, TheSurfaceUploadsEachNewFrameOnceAndShowsNothingWithoutAFrame) {
    GameObject& tile = scene.CreateObject("Tile");
    auto& image = tile.AddComponent<RawImage>();
    auto& surface = tile.AddComponent<VideoSurface>();
    surface.player = &player;
    GameObject& bare = scene.CreateObject("Bare");  // no image
    bare.AddComponent<VideoSurface>().player = &player;
    GameObject& unwired = scene.CreateObject("Unwired");  // no player
    unwired.AddComponent<RawImage>();
    unwired.AddComponent<VideoSurface>();

    image.texture = Texture::Create(4, 4);  // left over from an earlier clip
    scene.Tick(frame);
    EXPECT_EQ(image.texture, nullptr) << "no frame yet: nothing shown";
    EXPECT_EQ(unwired.GetComponent<RawImage>()->texture, nullptr);

    player.SetUrl(clip);
    player.Play();
    uint64_t lastCount = 0, uploads = 0, newFrames = 0;
    uint32_t lastVersion = 0;
    std::shared_ptr<Texture> shown;
    // Each look comes after a whole tick, so a new FrameCount must already be matched by the
    // image: the surface has to pick the frame up in the tick that brought it.
    RunUntil([&] {
        if (!player.isPlaying()) return true;
        if (player.FrameCount() == lastCount) {
            EXPECT_EQ(image.texture, shown);
            if (shown) {
                EXPECT_EQ(shown->Version(), lastVersion) << "the same frame is not uploaded again";
            }
            return false;
        }
        lastCount = player.FrameCount();
        ++newFrames;
        EXPECT_NE(image.texture, nullptr) << "frame " << lastCount;
        if (!image.texture) return true;
        if (shown) {
            EXPECT_EQ(image.texture, shown) << "one texture for the whole clip";
        }
        shown = image.texture;
        EXPECT_EQ(shown->Width(), player.FrameWidth());
        EXPECT_EQ(shown->Height(), player.FrameHeight());
        // The texture object stays the same, so an upload is recognised by its changed Version.
        if (shown->Version() != lastVersion) ++uploads;
        lastVersion = shown->Version();
        return false;
    });
    // Guards the next check, which would also hold with no frames at all (0 == 0).
    EXPECT_GE(newFrames, 5u);
    EXPECT_EQ(uploads, newFrames) << "every new frame is uploaded";

    player.Stop();
    // The surface follows the player when the scene ticks, so the image is cleared by this frame.
    scene.Tick(frame);
    EXPECT_EQ(image.texture, nullptr) << "a stopped player shows nothing";
}

}  // namespace
