#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/Color.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Vector3.h"

namespace engine {

// Short bursts of small world-space particles (dust, sparks). Emit() places a burst at a world point; each
// particle then flies with its own velocity under gravity and drag while it shrinks and fades from its start to
// its end look, and is gone after its lifetime. Particles live in a pool of `capacity` made at creation: emitting
// and simulating allocate nothing, and a burst into a full pool takes the places of the oldest particles.
// Motion follows game time (a pause holds the particles in the air). The spread of a burst comes from the
// emitter's own random sequence, so effects never draw from the game's randomness. Switching the emitter off
// clears it. Main thread only.
class ParticleEmitter : public Renderer {
public:
    struct Burst {
        int count = 12;
        float speedMin = 1.0f, speedMax = 3.0f;       // world units per second
        float angle = 90.0f;                          // centre of the directions, degrees (0: +x, 90: up)
        float spread = 180.0f;                        // full width of the directions, degrees
        float lifetimeMin = 0.3f, lifetimeMax = 0.6f; // seconds
        float sizeStart = 0.4f, sizeEnd = 0.1f;       // world units, the particle's side
        float sizeJitter = 0.3f;                      // each particle's size varies by up to this fraction
        Color colorStart = Color::White();
        Color colorEnd = Color{1.0f, 1.0f, 1.0f, 0.0f};
        float gravity = 0.0f;  // world units per second squared, downward
        float drag = 0.0f;     // fraction of the velocity lost per second
        float radius = 0.0f;   // particles start anywhere within this distance of the point
    };

    std::shared_ptr<Sprite> sprite;  // drawn per particle, tinted; null: the round soft dot
    int capacity = 64;               // read at creation and at the start (before the first frame)

    void Emit(Vector3 position, const Burst& burst);
    void Clear();
    int AliveCount() const;
    void SetSeed(uint64_t seed) { generator.seed(seed); }

    // Where a living particle is and how it looks (tests, tools); false for a free slot.
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 0.0f;  // 0: free
        float sizeScale = 1.0f;
        float gravity = 0.0f;
        float drag = 0.0f;
        float sizeStart = 0.0f, sizeEnd = 0.0f;
        Color colorStart, colorEnd;
        uint32_t born = 0;
    };
    const std::vector<Particle>& Particles() const { return pool; }
    static Color LookAt(const Particle& p);
    static float SizeAt(const Particle& p);

    // A white round dot fading softly to its edge, shared by every emitter without a sprite.
    static std::shared_ptr<Sprite> SoftDot();

    void Draw(Graphics& graphics, const Camera::View& view) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    float Uniform(float from, float to);
    void MakePool();

    std::vector<Particle> pool;
    std::mt19937 generator{0x5eed};
    uint32_t births = 0;
    int alive = 0;
};

}  // namespace engine
