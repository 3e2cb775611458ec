#pragma once
// Tower-wide happiness of the staff, 0 to 100 (never below 25 while the tutorial runs). Work cycles
// are stretched by 2 - happiness / 100.
#include <cstddef>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class FloatingTextService;
class FactoryService;

class HappinessService : public IService {
  public:
    static constexpr float kTutorialMinimum = 25.f;

    /// Raised after every assignment, with happiness / 100.
    engine::Event<float> EventHappinessChanged;
    FloatingTextService* floatingTextService = nullptr;
    FactoryService* factoryService = nullptr;

    float currentHappiness() const { return _currentHappiness; }
    /// Clamps to 0..100 (25 at least while the tutorial runs), then raises EventHappinessChanged.
    void set_currentHappiness(float value);

    void SetHappiness(float value) { set_currentHappiness(value); }
    float GetRawHappiness() const { return _currentHappiness; }
    float GetRawMultiplier() const { return multiplier_; }
    float GetHappinessMultiplier() const { return 2.f - multiplier_; }
    /// A gain, scaled by the town's happiness factor.
    void AddHappiness(float amount);
    /// A loss, shown over the actor that caused it when positive; not scaled by the town.
    void ConsumeHappiness(engine::GameObject* actor, float amount);
    void ConsumeHappiness(engine::Component* actor, float amount);
    void ConsumeHappiness(std::nullptr_t, float amount) {
        ConsumeHappiness(static_cast<engine::GameObject*>(nullptr), amount);
    }

    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnInitializedAll() override;

  private:
    float _currentHappiness = 50.f;
    float multiplier_ = 0.5f;
};

}  // namespace game
