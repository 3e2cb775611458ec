#include "simulation/happiness_service.h"

namespace game {

void HappinessService::set_currentHappiness(float value) {
    _currentHappiness = value;
    multiplier_ = value / 100.f;
    EventHappinessChanged.Invoke(multiplier_);
}
void HappinessService::AddHappiness(float amount) { set_currentHappiness(_currentHappiness + amount); }
void HappinessService::ConsumeHappiness(engine::GameObject*, float amount) {
    set_currentHappiness(_currentHappiness - amount);
}
void HappinessService::ConsumeHappiness(engine::Component*, float amount) {
    set_currentHappiness(_currentHappiness - amount);
}
void HappinessService::OnInitializedAll() {}

}  // namespace game
