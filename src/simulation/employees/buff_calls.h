#pragma once
// The buff service's effect getters and events as the employees read them, with the values of
// "no buff running" while the service does not offer a getter.
#include <concepts>

#include "engine/core/event.h"
#include "progression/buff_service.h"
#include "simulation/types/employee.h"

namespace game::buff_calls {

template <class S = BuffService>
float EmployeeSpecificBoost(S* s, Employee role) {
    if constexpr (requires(S& x) { { x.GetEmployeeSpecificBoost(role) } -> std::convertible_to<float>; })
        return s ? s->GetEmployeeSpecificBoost(role) : 1.f;
    else
        return 1.f;
}

template <class S = BuffService>
int EmployeeBuffEffectId(S* s, Employee role) {
    if constexpr (requires(S& x) { { x.GetEmployeeBuffEffectId(role) } -> std::convertible_to<int>; })
        return s ? s->GetEmployeeBuffEffectId(role) : -1;
    else
        return -1;
}

template <class S = BuffService>
float AdditionalWorkingHours(S* s) {
    if constexpr (requires(S& x) { { x.AdditionalWorkingHours } -> std::convertible_to<float>; })
        return s ? static_cast<float>(s->AdditionalWorkingHours) : 0.f;
    else
        return 0.f;
}

/// Adds fn to the buff service's started and ended events (each carries the internal buff id).
template <class S = BuffService, class Fn>
void SubscribeBuffChanges(S* s, engine::EventToken started, engine::EventToken ended, Fn fn) {
    if (!s) return;
    if constexpr (requires(S& x) { x.EventNewBuffStarted.Add(started, fn); }) s->EventNewBuffStarted.Add(started, fn);
    if constexpr (requires(S& x) { x.EventBuffEnded.Add(ended, fn); }) s->EventBuffEnded.Add(ended, fn);
}

template <class S = BuffService>
void UnsubscribeBuffChanges(S* s, engine::EventToken started, engine::EventToken ended) {
    if (!s) return;
    if constexpr (requires(S& x) { x.EventNewBuffStarted.Remove(started); }) s->EventNewBuffStarted.Remove(started);
    if constexpr (requires(S& x) { x.EventBuffEnded.Remove(ended); }) s->EventBuffEnded.Remove(ended);
}

}  // namespace game::buff_calls
