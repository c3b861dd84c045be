#pragma once
#include "engine/Vector3.h"

namespace engine {

// An affine 3-D transform (rotation, scale, translation) as a 3x4 matrix; the last row is implied (0 0 0 1).
struct Matrix4 {
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    static Matrix4 Identity() { return {}; }
    // Translation, then rotation by Euler angles in degrees (z first, then x, then y), then scale.
    static Matrix4 TRS(Vector3 position, Vector3 eulerDegrees, Vector3 scale);

    Matrix4 operator*(const Matrix4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4 Inverse() const;
    Vector3 Translation() const { return {m[0][3], m[1][3], m[2][3]}; }
};

}  // namespace engine
