/*
 * Declares a component that scales two strip renderers to a number of floors and shifts their
 * textures by one shared, growing offset.
 */
#pragma once
// A scrolling picture of the two paternoster strips.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/renderer.h"

namespace game {

class PaternosterGraphicalBehaviour : public engine::Component {
  public:
    engine::SpriteRenderer* LeftCabin = nullptr;
    engine::SpriteRenderer* RightCabin = nullptr;
    std::vector<engine::Transform*> allRightCabin;
    std::vector<engine::Transform*> allLeftCabin;
    float ScrollSpeed = 0.5f;
    // Floors covered by the strips; SetSize stores newSize + 1 here.
    std::int32_t HeigthLevel = 8;
    float offset = 0;

    void SetSize(int newSize);
    void Start() override;
    void Update() override;

  private:
    void Resize();
};

}  // namespace game
