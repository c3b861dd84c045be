/*
 * Simulates and draws particles held in a pool of fixed slots. A lifetime above zero marks a slot
 * as in use, and alive counts those slots so that updating and drawing can return early; code that
 * starts or ends a particle must keep the two in step. Emit copies the burst's settings into each
 * particle, OnUpdate ages and moves them, and Draw works out colour and size from the age.
 */
#include "engine/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Graphics.h"
#include "engine/Texture.h"
#include "engine/Time.h"

namespace engine {

// Does nothing while the size is unchanged, so Emit can call it every time. A changed capacity
// discards all living particles. At least one slot is made, which Emit relies on to find a place.
void ParticleEmitter::MakePool() {
    const size_t size = static_cast<size_t>(std::max(1, capacity));
    if (pool.size() == size) return;
    pool.assign(size, Particle{});
    alive = 0;
}

void ParticleEmitter::OnCreate() { MakePool(); }

// The scene may set the capacity right after adding the emitter.
void ParticleEmitter::OnStart() { MakePool(); }

void ParticleEmitter::OnDisable() { Clear(); }

void ParticleEmitter::Clear() {
    for (Particle& p : pool) p.lifetime = 0.0f;
    alive = 0;
}

int ParticleEmitter::AliveCount() const { return alive; }

// An empty or reversed range gives from, since the distribution requires from <= to. No random
// number is drawn then.
float ParticleEmitter::Uniform(float from, float to) {
    if (to <= from) return from;
    return std::uniform_real_distribution<float>(from, to)(generator);
}

void ParticleEmitter::Emit(Vector3 position, const Burst& burst) {
    MakePool();
    constexpr float degrees = std::numbers::pi_v<float> / 180.0f;
    for (int k = 0; k < burst.count; ++k) {
        // A free slot, else the oldest particle.
        Particle* slot = nullptr;
        // Until a free slot turns up, slot tracks the lowest born seen so far; a full scan
        // therefore ends on the oldest particle.
        for (Particle& p : pool) {
            if (p.lifetime <= 0.0f) {
                slot = &p;
                break;
            }
            if (!slot || p.born < slot->born) slot = &p;
        }
        // Taking over a living particle leaves the count as it was.
        if (slot->lifetime <= 0.0f) ++alive;
        // Angle 90 with spread 180 gives directions from 0 to 180 degrees, the upper half.
        const float direction = (burst.angle + Uniform(-0.5f, 0.5f) * burst.spread) * degrees;
        const float speed = Uniform(burst.speedMin, burst.speedMax);
        const float offsetAngle = Uniform(0.0f, 2.0f * std::numbers::pi_v<float>);
        // The square root spreads particles evenly over the disc: a draw of 0.25 lands at half the
        // radius, which encloses a quarter of the area. Without it they would crowd the centre.
        const float offset = burst.radius * std::sqrt(Uniform(0.0f, 1.0f));
        Particle& p = *slot;
        p.position = {position.x + std::cos(offsetAngle) * offset, position.y + std::sin(offsetAngle) * offset,
                      position.z};
        p.velocity = {std::cos(direction) * speed, std::sin(direction) * speed, 0.0f};
        p.age = 0.0f;
        // The floor keeps the lifetime above zero; otherwise the slot would read as free although
        // it has been counted in alive.
        p.lifetime = std::max(1e-3f, Uniform(burst.lifetimeMin, burst.lifetimeMax));
        p.sizeScale = 1.0f + Uniform(-burst.sizeJitter, burst.sizeJitter);
        p.gravity = burst.gravity;
        p.drag = burst.drag;
        p.sizeStart = burst.sizeStart;
        p.sizeEnd = burst.sizeEnd;
        p.colorStart = burst.colorStart;
        p.colorEnd = burst.colorEnd;
        p.born = ++births;
    }
}

void ParticleEmitter::OnUpdate() {
    if (alive == 0) return;
    const float dt = time().deltaTime;
    if (dt <= 0.0f) return;
    for (Particle& p : pool) {
        if (p.lifetime <= 0.0f) continue;
        p.age += dt;
        // An expired particle is freed before it moves, so its slot can be reused by the next
        // Emit.
        if (p.age >= p.lifetime) {
            p.lifetime = 0.0f;
            --alive;
            continue;
        }
        // Drag 3 over a step of 0.1 s keeps 0.7 of the velocity. The clamp stops a long step from
        // reversing the motion.
        const float keep = std::max(0.0f, 1.0f - p.drag * dt);
        p.velocity.x *= keep;
        // Velocity is updated before position, so this step's gravity already affects this step's
        // movement.
        p.velocity.y = p.velocity.y * keep - p.gravity * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
    }
}

// A free slot gives the end colour, as t is then 1.
Color ParticleEmitter::LookAt(const Particle& p) {
    const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return Color{p.colorStart.r + (p.colorEnd.r - p.colorStart.r) * t, p.colorStart.g + (p.colorEnd.g - p.colorStart.g) * t,
                 p.colorStart.b + (p.colorEnd.b - p.colorStart.b) * t, p.colorStart.a + (p.colorEnd.a - p.colorStart.a) * t};
}

float ParticleEmitter::SizeAt(const Particle& p) {
    const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    // Halfway through its life, a particle going from 0.4 to 0.1 has size 0.25, times its own
    // sizeScale.
    return (p.sizeStart + (p.sizeEnd - p.sizeStart) * t) * p.sizeScale;
}

std::shared_ptr<Sprite> ParticleEmitter::SoftDot() {
    // Made once and kept to the end of the process (never destroyed after the renderers' registry).
    static std::shared_ptr<Sprite>* dot = nullptr;
    if (dot) return *dot;
    constexpr int side = 32;
    std::vector<uint8_t> pixels(side * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Pixel centres are mapped to the range -1 to 1, so the first column lies at -0.96875
            // and the dot is symmetrical.
            const float dx = (x + 0.5f) / side * 2.0f - 1.0f, dy = (y + 0.5f) / side * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Fully opaque up to radius 0.55, then falling to zero at radius 1.
            const float a = std::clamp((1.0f - r) / 0.45f, 0.0f, 1.0f);
            uint8_t* p = &pixels[static_cast<size_t>(y * side + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Smoothstep removes the visible edges of the linear ramp: a of 0.5 stays 0.5 and is
            // stored as 128, while both ends flatten out.
            p[3] = static_cast<uint8_t>(a * a * (3.0f - 2.0f * a) * 255.0f + 0.5f);
        }
    }
    auto texture = std::make_shared<Texture>(side, side);
    texture->UpdatePixels(side, side, pixels.data());
    texture->name = "particle dot";
    dot = new std::shared_ptr<Sprite>(Sprite::Create(texture, {0.5f, 0.5f}, static_cast<float>(side)));
    return *dot;
}

void ParticleEmitter::Draw(Graphics& graphics, const Camera::View& view) {
    if (alive == 0) return;
    // The conditional makes a temporary shared_ptr that this reference keeps alive, so the sprite
    // is held for the whole loop.
    const std::shared_ptr<Sprite>& look = sprite ? sprite : SoftDot();
    if (!look || !look->texture) return;
    for (const Particle& p : pool) {
        if (p.lifetime <= 0.0f) continue;
        const Color c = LookAt(p);
        const float half = SizeAt(p) * 0.5f;
        if (c.a <= 0.0f || half <= 0.0f) continue;
        // Corners run counter-clockwise in world space from the lower left; the particle's z is
        // not used.
        const Vector2 corners[4] = {view.ToScreen({p.position.x - half, p.position.y - half, 0}),
                                    view.ToScreen({p.position.x + half, p.position.y - half, 0}),
                                    view.ToScreen({p.position.x + half, p.position.y + half, 0}),
                                    view.ToScreen({p.position.x - half, p.position.y + half, 0})};
        look->texture->NoteDrawn();
        graphics.DrawQuad(*look->texture, look->rect, corners, c);
    }
}

}  // namespace engine
