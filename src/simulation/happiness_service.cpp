/*
 * Holds one happiness value for the whole staff and sends every gain and loss through a single
 * clamping setter, which refreshes the cached multiplier and informs listeners. Both looked-up
 * services are optional: without them gains are unscaled and losses show no text.
 */
#include "simulation/happiness_service.h"

#include "framework/feedback/floating_text_service.h"
#include "framework/registry/service_manager.h"
#include "simulation/factory_service.h"
#include "simulation/tutorial_gates.h"

namespace game {

void HappinessService::set_currentHappiness(float value) {
    // Written as "not above 0" so that a NaN from a broken amount lands on 0 too.
    if (value > 100.f)
        value = 100.f;
    else if (!(value > 0.f))
        value = 0.f;
    // Applied after the clamp, so a loss of 20 from 30 stores 25 during the tutorial and 10
    // afterwards.
    if (value < kTutorialMinimum && !TutorialGates::Done) value = kTutorialMinimum;
    _currentHappiness = value;
    // Updated before the event, so handlers that ask for the work multiplier get the new one: 80
    // gives 1.2.
    multiplier_ = value / 100.f;
    EventHappinessChanged.Invoke(multiplier_);
}

void HappinessService::AddHappiness(float amount) {
    const float m = factoryService ? factoryService->Setting.GetSettingValue(SettingAttribute::HappinessModifier) : 1.f;
    set_currentHappiness(_currentHappiness + m * amount);
}

void HappinessService::ConsumeHappiness(engine::GameObject* actor, float amount) {
    if (amount > 0 && actor && floatingTextService) {
        // Placed half a unit above the actor, not attached to it, rising.
        floatingTextService->ShowFloatingTextPosition(actor->transform()->position() + engine::Vector3{0, 0.5f, 0},
                                                      FloatingTextPresets::DecreaseHappiness, "");
    }
    set_currentHappiness(_currentHappiness - amount);
}

void HappinessService::ConsumeHappiness(engine::Component* actor, float amount) {
    // A null component still costs the happiness; only the text is skipped.
    ConsumeHappiness(actor ? actor->gameObject() : nullptr, amount);
}

void HappinessService::OnInitializedAll() {
    floatingTextService = ServiceManager::TryGetService<FloatingTextService>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
}

}  // namespace game
