#pragma once
#include <array>

#include "engine/Vector2.h"

namespace engine {

// The eight directions a text's outline is drawn in (the glyph picture shifted by the outline's width along
// each, under the text itself): around, and along the diagonals at the same distance.
inline const std::array<Vector2, 8>& TextOutlineDirections() {
    static constexpr float d = 0.70710678f;
    static const std::array<Vector2, 8> directions = {
        Vector2{1, 0}, Vector2{-1, 0}, Vector2{0, 1}, Vector2{0, -1},
        Vector2{d, d}, Vector2{-d, d}, Vector2{d, -d}, Vector2{-d, -d}};
    return directions;
}

}  // namespace engine
