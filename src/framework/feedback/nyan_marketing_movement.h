#pragma once
// The marketing flyer (positions local to the camera, its parent): heads for a random point on the
// far side of the view, turned as it sets off, moves along its direction at Speed units per second
// of game time and removes itself 10 s after it has passed local x 10.
#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace game {

class NyanMarketingMovement : public engine::Component {
  public:
    static constexpr float kTargetX = 30, kTargetZ = 20, kTargetSpreadY = 10;
    static constexpr float kLeaveX = 10, kLeaveSeconds = 10;

    float Speed = 15;
    engine::Vector3 direction{};

    /// The angle in degrees between two vectors (0 when either has no length).
    static float Angle(engine::Vector3 a, engine::Vector3 b) {
        const float m = a.magnitude() * b.magnitude();
        if (m < 1e-12f) return 0;
        return std::acos(std::clamp(engine::Vector3::Dot(a, b) / m, -1.f, 1.f)) * engine::mathf::Rad2Deg;
    }

    /// Sets off for a target: the direction, and the turn about the view axis.
    void SetOff(engine::Vector3 target) {
        const engine::Vector3 p = transform()->localPosition();
        direction = (target - p).normalized();
        transform()->Rotate(Angle(p, target) + 180.f);
    }

    void Start() override { SetOff({kTargetX, engine::Random::Range(-kTargetSpreadY, kTargetSpreadY), kTargetZ}); }
    void Update() override {
        const engine::Vector3 p = transform()->localPosition();
        const engine::Vector3 next =
            engine::Vector3::MoveTowards(p, p + direction * 10.f, Speed * engine::Time::deltaTime());
        transform()->set_localPosition(next);
        if (!leaving_ && next.x >= kLeaveX) {
            leaving_ = true;
            engine::Object::Destroy(gameObject(), kLeaveSeconds);
        }
    }

  private:
    bool leaving_ = false;
};

}  // namespace game
