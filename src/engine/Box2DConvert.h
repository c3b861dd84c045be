#pragma once
// Conversions between the engine's types and Box2D's, for the physics sources only (not a public header).
#include <box2d/box2d.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Vector2.h"

namespace engine {

constexpr float degreesToRadians = 0.017453292519943295f;
constexpr float radiansToDegrees = 57.29577951308232f;

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

// The object's rotation about z in the world: the sum of the local z rotations up the parent chain. Parents are
// assumed not to be turned about x or y (a 2-D scene); an object's own x and y rotations do not matter.
inline float WorldAngleDegrees(const Transform& t) {
    float z = t.localEulerAngles.z;
    for (const GameObject* p = t.gameObject().parent(); p; p = p->parent()) z += p->transform().localEulerAngles.z;
    return z;
}

inline Vector2 WorldPosition2D(const Transform& t) { return t.Position().XY(); }

}  // namespace engine
