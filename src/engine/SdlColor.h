#pragma once
#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/Color.h"

namespace engine {

// A colour's channels as SDL takes them (8 bits each, rounded), and packed red, green, blue, alpha from the high
// byte down (the tint the span scaler and the prepared copies take).
struct SdlColor {
    static Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
    static SDL_Color Of(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
    static uint32_t Rgba(Color color) {
        const SDL_Color c = Of(color);
        return (static_cast<uint32_t>(c.r) << 24) | (static_cast<uint32_t>(c.g) << 16) |
               (static_cast<uint32_t>(c.b) << 8) | c.a;
    }
    static bool Tinted(Color color) { return Rgba(color) != 0xffffffffu; }
};

}  // namespace engine
