#pragma once
// Marks its object to survive scene loads as soon as it is created.
#include "engine/core/object.h"

namespace game {

class SurviveSceneLoads : public engine::Component {
  public:
    void Awake() override { engine::Object::DontDestroyOnLoad(gameObject()); }
};

}  // namespace game
