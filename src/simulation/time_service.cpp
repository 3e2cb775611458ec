#include "simulation/time_service.h"

namespace game {

engine::Color SkyGradient::Evaluate(float) const { return engine::Color(0.19f, 0.30f, 0.47f, 1); }
SkyGradient SkyGradient::Default() { return {}; }

float TimeService::GetTimeAtHour(float hour) { return hour == 24.f ? 0.f : MaximumTimeDay / 24.f * hour; }
std::string TimeService::GetGameTimeFromRealTime(float) { return "0h:0m"; }
void TimeService::set_CurrentTime(float value) {
    _CurrentTime = value;
    EventTimeChanged.Invoke(value);
}
void TimeService::set_CurrentHour(float value) {
    if (value != _CurrentHour) EventHourChanged.Invoke();
    _CurrentHour = value;
}
void TimeService::LoadBreakAndDirt(const SaveData&) {}
void TimeService::LoadBreakAndDirt(int, int) {}
void TimeService::SetDailyTasks() {}
void TimeService::ClearEventList() {
    RoomsToGetDirty.clear();
    ComputersToBreak.clear();
}
void TimeService::SpawnDirtNow(bool) {}
void TimeService::BreakComputerNow(bool) {}
void TimeService::SaveStopTime() {}
void TimeService::LoadStartTime() {}
void TimeService::ForceSetTime(float hour) { set_CurrentTime(GetTimeAtHour(hour)); }
engine::Color TimeService::GetTimeColor() const { return SkyColor.Evaluate(0); }
float TimeService::GetRemainingTimeOfDay(float) const { return 1.f; }
void TimeService::ForceNewDay() {}
void TimeService::Step(float) {}
void TimeService::TintSky() {}
void TimeService::OnRegister() {}
void TimeService::OnInitializedAll() {}
void TimeService::Update() {}
void TimeService::OnDestroy() {}

}  // namespace game
