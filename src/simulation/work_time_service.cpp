#include "simulation/work_time_service.h"

namespace game {

float WorkTimeService::GetDesignerBuffTime(int, bool& crit) const {
    crit = false;
    return 0;
}
float WorkTimeService::GetTechnicianWorkTime(int) const { return 0; }
float WorkTimeService::GetJanitorWorkTime(int) const { return 0; }
float WorkTimeService::GetLeadWorkTime(int) const { return 0; }
float WorkTimeService::GetNeedRoomTime(RoomType, bool) const { return 30; }
void WorkTimeService::VideoButtonClick() { EventVideoButtonClick.Invoke(); }
void WorkTimeService::AddTimeToOffline() {}
void WorkTimeService::CheckVideoBoost() {}
void WorkTimeService::OnRegister() {}
void WorkTimeService::OnInitializedAll() {}
void WorkTimeService::Start() {}
void WorkTimeService::OnDestroy() {}
engine::Routine WorkTimeService::VideoBoostRoutine() { co_return; }

}  // namespace game
