#pragma once
// Geometry and number one-liners: the Bezier hop of the transports, vector component helpers,
// rounding to number steps and bit counts.
#include <cmath>
#include <concepts>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

class MathHelper {
  public:
    /// Point of the quadratic Bezier curve from p0 to p2 with control point p1 at t.
    static engine::Vector3 PointOnBezierCurve(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, float t) {
        return (p0 - 2.f * p1 + p2) * (t * t) + (2.f * p1 - 2.f * p0) * t + p0;
    }
};

class Vector2Extension {
  public:
    /// v turned counter-clockwise by degrees.
    static engine::Vector2 Rotate(engine::Vector2 v, float degrees) {
        float radians = degrees * 0.017453292f;
        float s = std::sin(radians), c = std::cos(radians);
        return {v.x * c - v.y * s, v.x * s + v.y * c};
    }
};

class Vector3Extension {
  public:
    static engine::Vector3 SetX(engine::Vector3 v, float value) { return {value, v.y, v.z}; }
    static engine::Vector3 SetY(engine::Vector3 v, float value) { return {v.x, value, v.z}; }
    static engine::Vector3 SetZ(engine::Vector3 v, float value) { return {v.x, v.y, value}; }
    static engine::Vector2 xy(engine::Vector3 v) { return {v.x, v.y}; }
    static engine::Vector2 xz(engine::Vector3 v) { return {v.x, v.z}; }
    static engine::Vector2 yz(engine::Vector3 v) { return {v.y, v.z}; }
};

class FloatExtension {
  public:
    /// For a non-negative value: rounded to a whole number (halves to even), then raised to the
    /// next multiple of numberStep unless it is one already. numberStep must be positive
    /// (std::invalid_argument otherwise).
    static std::int32_t RoundToNextNumberStep(float value, std::int32_t numberStep);
};

class IntExtension {
  public:
    /// Number of set bits of the 32-bit pattern.
    static int CountBits(std::int32_t value);
};

/// What SnapToTerrain needs of a terrain: its object's transform and its sampled height.
template <class T>
concept TerrainLike = requires(const T& t, engine::Vector3 p) {
    { t.transform() } -> std::convertible_to<engine::Transform*>;
    { t.SampleHeight(p) } -> std::convertible_to<float>;
};

class TerrainExtensions {
  public:
    /// Puts the transform 0.025 above the terrain surface below it, keeping x and z.
    template <TerrainLike Terrain>
    static void SnapToTerrain(const Terrain& terrain, engine::Transform* transform) {
        engine::Vector3 p = transform->position();
        p.y = terrain.transform()->position().y + terrain.SampleHeight(p) + 0.025f;
        transform->set_position(p);
    }
};

class TransformExtension {
  public:
    /// Whether child is one of the direct children of transform.
    static bool ContainsChild(const engine::Transform* transform, const engine::Transform* child);
};

}  // namespace game
