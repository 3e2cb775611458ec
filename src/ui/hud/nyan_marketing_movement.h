#pragma once
// The marketing flyer: heads for a point across the sky at Speed units per second of game time and
// removes itself 10 s after it has passed local x 10.
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace game {

class NyanMarketingMovement : public engine::Component {
  public:
    float Speed = 15;

    void Start() override {
        engine::Vector3 p = transform()->localPosition();
        target_ = {30, p.y + engine::Random::Range(-10.f, 10.f), 20};
    }
    void Update() override {
        engine::Vector3 p = engine::Vector3::MoveTowards(transform()->localPosition(), target_,
                                                         Speed * engine::Time::deltaTime());
        transform()->set_localPosition(p);
        if (!leaving_ && p.x >= 10) {
            leaving_ = true;
            engine::Object::Destroy(gameObject(), 10);
        }
    }

  private:
    engine::Vector3 target_{};
    bool leaving_ = false;
};

}  // namespace game
