#pragma once
#include "engine/Vector2.h"

// The eight swipe directions as screen vectors (x to the right, y upwards). The diagonals are deliberately
// not normalised (length sqrt 2): ManagerSwipe's direction test relies on it.
class CardinalDirection {
public:
    static constexpr engine::Vector2 Up{0.0f, 1.0f};
    static constexpr engine::Vector2 Down{0.0f, -1.0f};
    static constexpr engine::Vector2 Right{1.0f, 0.0f};
    static constexpr engine::Vector2 Left{-1.0f, 0.0f};
    static constexpr engine::Vector2 UpRight{1.0f, 1.0f};
    static constexpr engine::Vector2 UpLeft{-1.0f, 1.0f};
    static constexpr engine::Vector2 DownRight{1.0f, -1.0f};
    static constexpr engine::Vector2 DownLeft{-1.0f, -1.0f};
};
