// The engine's small effects: pooled particle bursts and the camera shake.
#include <gtest/gtest.h>

#include <cmath>

#include "support/AllocationCounter.h"
#include "PresentationFixture.h"
#include "engine/Camera.h"
#include "engine/CameraShake.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/ParticleEmitter.h"
#include "engine/Random.h"
#include "engine/RenderSystem.h"
#include "engine/Scene.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"

using namespace engine;
using namespace presentation;

namespace {

// The length of one tick in seconds. The tests turn times into frame counts with it, so 30 frames
// are 0.5 s and 60 are one second.
constexpr double frame = 1.0 / 60.0;

// Every test gets its own scene, started before the test body runs, so objects are added to a
// scene that is already running. Time moves only when the test ticks it.
class Effects : public ::testing::Test {
protected:
    void SetUp() override { scene.Start(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(frame);
    }
    // The capacity is set before the tick, so the emitter's first tick already sees it. The tick
    // is 0.0 long, so no game time has passed when the test emits its first burst.
    ParticleEmitter& Emitter(int capacity) {
        auto& emitter = scene.CreateObject("Emitter").AddComponent<ParticleEmitter>();
        emitter.capacity = capacity;
        scene.Tick(0.0);
        return emitter;
    }
    // A burst with nothing left to chance: minimum equals maximum and there is no spread or
    // jitter, so a test can work out positions by hand. The angle is in degrees, and the life of
    // 0.5 s is 30 frames.
    static ParticleEmitter::Burst Straight(int count, float angle, float speed) {
        ParticleEmitter::Burst burst;
        burst.count = count;
        burst.angle = angle;
        burst.spread = 0.0f;
        burst.speedMin = burst.speedMax = speed;
        burst.lifetimeMin = burst.lifetimeMax = 0.5f;
        burst.sizeJitter = 0.0f;
        return burst;
    }
    Scene scene;
};

// Checks the direction of each change frame by frame, then the exact values at 0.4 s, then the
// death of the particle at the end of its life.
TEST_F(Effects, ParticlesFlyUnderGravityAndDragShrinkFadeAndDie) {
    ParticleEmitter& emitter = Emitter(8);
    ParticleEmitter::Burst burst = Straight(1, 0.0f, 6.0f);  // along +x at 6 units per second
    burst.gravity = 10.0f;
    burst.sizeStart = 1.0f;
    burst.sizeEnd = 0.0f;
    burst.colorStart = Color{1, 0, 0, 1};
    burst.colorEnd = Color{0, 0, 1, 0};
    emitter.Emit({1, 2, 0}, burst);
    ASSERT_EQ(emitter.AliveCount(), 1);
    // A lifetime above zero marks a place in use; the pool also holds places with no live
    // particle, so the live one has to be searched for. The lambda is called again after ticking
    // instead of trusting an old position in the pool.
    const auto alive = [&]() -> const ParticleEmitter::Particle& {
        for (const auto& p : emitter.Particles()) {
            if (p.lifetime > 0.0f) return p;
        }
        return emitter.Particles().front();
    };
    float lastX = 1.0f, lastY = 2.0f, lastSize = 1.0f, lastFall = 0.0f;
    for (int i = 1; i <= 24; ++i) {  // 0.4 s: the particle keeps moving right and falls ever faster
        Frames(1);
        const auto& p = alive();
        EXPECT_GT(p.position.x, lastX) << i;
        // The drop within this one frame, not since the start. That it grows from frame to frame
        // shows the falling speed rising, as gravity demands.
        const float fall = lastY - p.position.y;
        EXPECT_GT(fall, lastFall) << i;
        EXPECT_LT(ParticleEmitter::SizeAt(p), lastSize) << i;
        lastX = p.position.x, lastY = p.position.y, lastFall = fall, lastSize = ParticleEmitter::SizeAt(p);
    }
    const auto& p = alive();
    // At 0.4 s of a 0.5 s life, 80% is over. The particle has covered 6 * 0.4 = 2.4 units from x =
    // 1, its size has gone from 1 to 0.2, and the colour is 0.2 of the start and 0.8 of the end.
    EXPECT_NEAR(p.position.x, 1.0f + 6.0f * 0.4f, 0.01f);
    EXPECT_NEAR(ParticleEmitter::SizeAt(p), 0.2f, 0.01f);
    const Color c = ParticleEmitter::LookAt(p);
    EXPECT_NEAR(c.r, 0.2f, 0.01f);
    EXPECT_NEAR(c.b, 0.8f, 0.01f);
    EXPECT_NEAR(c.a, 0.2f, 0.01f);
    // 24 + 7 = 31 frames, about 0.517 s: one frame more than the life needs, so rounding in the
    // summed time cannot decide the result.
    Frames(7);  // past 0.5 s
    EXPECT_EQ(emitter.AliveCount(), 0);

    // Drag slows a particle down: after a second with a drag of 1 per second, far less than 6 units covered.
    burst.gravity = 0.0f;
    burst.drag = 1.0f;
    // A longer life, because the particle must still be alive after the 60 frames below.
    burst.lifetimeMin = burst.lifetimeMax = 2.0f;
    emitter.Emit({0, 0, 0}, burst);
    Frames(60);
    // A speed that falls off as e^-t covers 6 * (1 - 1/e), about 3.8 units, in the first second.
    // The two bounds leave room around that for the frame-by-frame steps.
    EXPECT_LT(alive().position.x, 4.5f);
    EXPECT_GT(alive().position.x, 3.0f);
}

// Three particles and then three more go into four places. One place is free, so the second burst
// must take two from the first.
TEST_F(Effects, AFullPoolTakesTheOldestPlacesAndAPauseHoldsTheParticles) {
    ParticleEmitter& emitter = Emitter(4);
    emitter.Emit({0, 0, 0}, Straight(3, 90.0f, 1.0f));
    Frames(6);
    emitter.Emit({10, 0, 0}, Straight(3, 90.0f, 1.0f));
    EXPECT_EQ(emitter.AliveCount(), 4);
    int fresh = 0, old = 0;
    for (const auto& p : emitter.Particles()) {
        // Both bursts fly straight up, so x still tells them apart: 0 for the first, 10 for the
        // second. The lifetime test keeps an unused place near x = 0 from counting as an old
        // particle.
        fresh += p.position.x > 9.0f ? 1 : 0;
        old += p.position.x < 1.0f && p.lifetime > 0.0f ? 1 : 0;
    }
    EXPECT_EQ(fresh, 3);
    EXPECT_EQ(old, 1) << "two of the oldest burst gave their places";

    std::vector<float> heights;
    for (const auto& p : emitter.Particles()) heights.push_back(p.position.y);
    scene.GetTime().SetTimeScale(0.0f);
    // 30 frames would be 0.5 s, a whole life, if time were running. Heights are compared exactly,
    // since a pause must not move anything even slightly.
    Frames(30);
    for (size_t i = 0; i < heights.size(); ++i) EXPECT_EQ(emitter.Particles()[i].position.y, heights[i]);
    EXPECT_EQ(emitter.AliveCount(), 4);
    scene.GetTime().SetTimeScale(1.0f);

    emitter.SetEnabled(false);
    EXPECT_EQ(emitter.AliveCount(), 0) << "switched off, nothing stays to fly later";
}

TEST_F(Effects, BurstsNeitherAllocateNorDrawOnTheGamesRandomness) {
    ParticleEmitter& emitter = Emitter(32);
    ParticleEmitter::Burst burst;
    burst.count = 20;
    // The expected value comes from a second generator with the same seed. Asking the scene's own
    // would advance the very sequence that is being checked.
    const float before = Random(scene.GetRandom().Seed()).Value();
    Frames(1);
    AllocationCounter::Start();
    // 30 bursts of 20 send 600 particles through 32 places, so the count also covers the reuse of
    // places.
    for (int i = 0; i < 30; ++i) {
        emitter.Emit({0, 0, 0}, burst);
        Frames(1);
    }
    EXPECT_EQ(AllocationCounter::Stop(), 0);
    EXPECT_EQ(scene.GetRandom().Value(), before) << "the game's random sequence is untouched";

    // The burst's spread is real: directions within the cone, not all alike.
    ParticleEmitter& cone = Emitter(16);
    burst = Straight(16, 90.0f, 2.0f);
    // The spread is the full width of the cone: 60 degrees around 90 gives directions from 60 to
    // 120.
    burst.spread = 60.0f;
    cone.Emit({0, 0, 0}, burst);
    float minX = 1e9f, maxX = -1e9f;
    // No tick has run since the burst, so these velocities are as emitted, before gravity or drag
    // could bend them.
    for (const auto& p : cone.Particles()) {
        const float angle = std::atan2(p.velocity.y, p.velocity.x) * 180.0f / 3.14159265f;
        EXPECT_GE(angle, 60.0f - 1e-3f);
        EXPECT_LE(angle, 120.0f + 1e-3f);
        minX = std::min(minX, p.velocity.x), maxX = std::max(maxX, p.velocity.x);
    }
    // At speed 2 the cone allows x speeds from -1 to 1. Sixteen particles have to cover at least
    // half of that range.
    EXPECT_GT(maxX - minX, 1.0f);
}

TEST_F(Effects, ParticlesAreDrawnWhereTheyFly) {
    ScreenScope screen{200, 400};
    auto graphics = Graphics::CreateHeadless(200, 400);
    ASSERT_TRUE(graphics);
    Scene drawn;
    RenderSystem renderer{*graphics};
    drawn.AddSystem(&renderer);
    auto& camera = drawn.CreateObject("Camera").AddComponent<Camera>();
    // Half the height of the view in world units: 4 units over 400 pixels make 100 pixels per
    // unit, with the world's origin at pixel (100, 200). World (0.5, 0.5) is therefore pixel (150,
    // 250).
    camera.orthographicSize = 2.0f;
    camera.backgroundColor = Color::Black();
    auto& emitter = drawn.CreateObject("Sparks").AddComponent<ParticleEmitter>();
    drawn.Start();
    drawn.Tick(frame);
    ParticleEmitter::Burst burst = Straight(1, 0.0f, 3.0f);
    burst.sizeStart = burst.sizeEnd = 0.4f;
    burst.colorStart = burst.colorEnd = Color{1, 1, 1, 1};
    emitter.Emit({-0.5f, 0.5f, 0}, burst);
    for (int i = 0; i < 20; ++i) drawn.Tick(frame);  // a third of a second: 1 unit to the right
    const Bitmap b = graphics->ReadPixels(0, 0, 200, 400);
    auto lit = [&](int x, int y) {
        // Bitmap rows run from the top down, while the tests below count y from the bottom.
        const uint8_t* p = b.PixelAt(x, 399 - y);
        return p[0] > 200 && p[1] > 200 && p[2] > 200;
    };
    EXPECT_TRUE(lit(150, 250)) << "the particle's centre, at world (0.5, 0.5), white as tinted";
    EXPECT_FALSE(lit(50, 250)) << "nothing left where it started";
    // A size of 0.4 units is 40 pixels across, so 19 pixels from the centre is just inside the
    // rim.
    EXPECT_FALSE(lit(150 + 19, 250)) << "a round dot: its edge has faded out";

    // Flying and drawn, with an outlined world text beside them, frame after frame: nothing allocates.
    auto& tag = drawn.CreateObject("Tag").AddComponent<TextMesh>();
    tag.text = "20 M";
    tag.outlineWidth = 0.07f;
    burst.count = 20;
    burst.spread = 360.0f;
    burst.lifetimeMin = burst.lifetimeMax = 2.0f;
    emitter.Emit({0, 0, 0}, burst);
    // A few uncounted frames let the new text and the burst do their first-time work before the
    // counter starts.
    for (int i = 0; i < 3; ++i) drawn.Tick(frame);
    const int64_t framesBefore = renderer.DrawnFrames();
    AllocationCounter::Start();
    for (int i = 0; i < 30; ++i) drawn.Tick(frame);
    EXPECT_EQ(AllocationCounter::Stop(), 0);
    // Without this, frames that were skipped would also pass as frames that allocate nothing.
    EXPECT_EQ(renderer.DrawnFrames() - framesBefore, 30) << "every frame drawn";
    EXPECT_GT(emitter.AliveCount(), 0);
}

TEST_F(Effects, AShakeWobblesAroundTheCentreDiesDownAndKeepsTheStrongerOfTwo) {
    auto& shake = scene.CreateObject("Camera").AddComponent<CameraShake>();
    Frames(1);
    EXPECT_FALSE(shake.IsShaking());
    EXPECT_EQ(shake.Offset().x, 0.0f);
    shake.Shake(1.0f, 0.5f);
    EXPECT_NEAR(shake.Offset().x, 0.0f, 1e-4f) << "starts from the framed position";
    float early = 0.0f, late = 0.0f;
    bool left = false, right = false;
    // 30 frames are the whole 0.5 s of the shake. The largest offset of the first 10 is compared
    // with the largest of the other 20.
    for (int i = 1; i <= 30; ++i) {
        Frames(1);
        const Vector3 o = shake.Offset();
        const float size = std::hypot(o.x, o.y);
        EXPECT_LE(size, 1.5f);
        (i <= 10 ? early : late) = std::max(i <= 10 ? early : late, size);
        left = left || o.x < -0.05f;
        right = right || o.x > 0.05f;
    }
    EXPECT_TRUE(left && right) << "it wobbles both ways";
    EXPECT_GT(early, 0.3f);
    EXPECT_LT(late, early * 0.5f) << "it dies down";
    EXPECT_FALSE(shake.IsShaking());
    EXPECT_EQ(shake.Offset().y, 0.0f);

    shake.Shake(1.0f, 1.0f);
    Frames(6);
    shake.Shake(0.2f, 1.0f);  // weaker than what is left: ignored
    Frames(6);
    EXPECT_TRUE(shake.IsShaking());
    // 6 + 6 + 50 = 62 frames, just past the first shake's second. Had the weaker shake replaced it
    // at frame 6, it would still be running until frame 66.
    Frames(50);
    EXPECT_FALSE(shake.IsShaking()) << "the first shake's second is over";
    shake.Shake(1.0f, 1.0f);
    scene.GetTime().SetTimeScale(0.0f);
    // Two seconds of frames, twice the length of the shake.
    Frames(120);
    EXPECT_TRUE(shake.IsShaking()) << "a pause holds it";
    scene.GetTime().SetTimeScale(1.0f);
    shake.SetEnabled(false);
    EXPECT_FALSE(shake.IsShaking());
}

}  // namespace
