/*
 * Builds, combines, applies and inverts affine transforms stored as three rows of four. Columns 0
 * to 2 hold the images of the x, y and z axes and column 3 the translation; the implied last row
 * is worked into the formulas by hand. In a product the right operand acts first, so a parent's
 * matrix goes on the left of its child's.
 */
#include "engine/Matrix4.h"

#include <cmath>
#include <numbers>

namespace engine {

Matrix4 Matrix4::TRS(Vector3 position, Vector3 eulerDegrees, Vector3 scale) {
    constexpr float toRadians = std::numbers::pi_v<float> / 180.0f;
    float cx = std::cos(eulerDegrees.x * toRadians), sx = std::sin(eulerDegrees.x * toRadians);
    float cy = std::cos(eulerDegrees.y * toRadians), sy = std::sin(eulerDegrees.y * toRadians);
    float cz = std::cos(eulerDegrees.z * toRadians), sz = std::sin(eulerDegrees.z * toRadians);
    // R = Ry * Rx * Rz
    float r[3][3] = {
        {cy * cz + sy * sx * sz, -cy * sz + sy * sx * cz, sy * cx},
        {cx * sz, cx * cz, -sx},
        {-sy * cz + cy * sx * sz, sy * sz + cy * sx * cz, cy * cx},
    };
    Matrix4 result;
    const float s[3] = {scale.x, scale.y, scale.z};
    const float t[3] = {position.x, position.y, position.z};
    for (int i = 0; i < 3; ++i) {
        // Scaling column j means scale acts before rotation: with z = 90 degrees and scale.x = 2,
        // (1, 0, 0) goes to (0, 2, 0).
        for (int j = 0; j < 3; ++j) result.m[i][j] = r[i][j] * s[j];
        result.m[i][3] = t[i];
    }
    return result;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 result;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
            // The implied row of o has its 1 in column 3, so only that column picks up this
            // matrix's translation.
            if (j == 3) v += m[i][3];
            result.m[i][j] = v;
        }
    }
    return result;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4 Matrix4::Inverse() const {
    const float a = m[0][0], b = m[0][1], c = m[0][2];
    const float d = m[1][0], e = m[1][1], f = m[1][2];
    const float g = m[2][0], h = m[2][1], i = m[2][2];
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A flattened transform, such as one with a scale of 0 on an axis, has no inverse; it yields
    // the identity, with no other signal to the caller.
    if (std::fabs(det) < 1e-12f) return Identity();
    float inv = 1.0f / det;
    Matrix4 r;
    r.m[0][0] = (e * i - f * h) * inv;
    r.m[0][1] = (c * h - b * i) * inv;
    r.m[0][2] = (b * f - c * e) * inv;
    r.m[1][0] = (f * g - d * i) * inv;
    r.m[1][1] = (a * i - c * g) * inv;
    r.m[1][2] = (c * d - a * f) * inv;
    r.m[2][0] = (d * h - e * g) * inv;
    r.m[2][1] = (b * g - a * h) * inv;
    r.m[2][2] = (a * e - b * d) * inv;
    // Undoing q = R * p + t gives p = R⁻¹ * q - R⁻¹ * t. With scale 2 and t.x = 6, the inverse has
    // scale 0.5 and translation -3, so 1 goes to 8 and back to 1.
    Vector3 t = r.MultiplyVector({m[0][3], m[1][3], m[2][3]});
    r.m[0][3] = -t.x;
    r.m[1][3] = -t.y;
    r.m[2][3] = -t.z;
    return r;
}

}  // namespace engine
