#include "progression/buff_service.h"

namespace game {

void BuffService::ResetFactors() {
    AdditionalWorkingHours = 0.f;
    HappinessMultiplier = 1.f;
    SpeedModifier = 1.f;
    ProgrammerExtraSpeed = 1.f;
    ArtistExtraSpeed = 1.f;
    TrainerExtraSpeed = 1.f;
    BubbleBoost = 1.f;
}

void BuffService::OnInitializedAll() {}
bool BuffService::BuyBuff(int) { return false; }
bool BuffService::TryBuyRoomUpgradeBuff(RoomType) { return false; }
void BuffService::GetBuff(int, bool) {}
void BuffService::StartBuff(InternalBuffs&) {}
bool BuffService::IsBuffActive(int) const { return false; }
bool BuffService::IsBuffActiveShopId(int) const { return false; }
const ShopBuffs& BuffService::GetBuffForQuestTrigger(MiniQuestTrigger) const {
    static const ShopBuffs none;
    return none;
}
const ShopBuffs& BuffService::GetContextBuff() const { return GetBuffForQuestTrigger(MiniQuestTrigger::Level); }
HexavigesimalNumber BuffService::GetBosspointsForTripleA() const { return {}; }
float BuffService::GetEmployeeSpecificBoost(Employee) const { return 1.f; }
int BuffService::GetEmployeeBuffEffectId(Employee) const { return -1; }
bool BuffService::IsEmployeeBuffActive(Employee) const { return false; }
int BuffService::GetEmployeeEffectId(Employee) const { return -1; }
std::vector<BuffDataStruct> BuffService::GetSaveBuffs() const { return {}; }
void BuffService::LoadSavedBuffs(const std::vector<BuffDataStruct>&) { loadDone = true; }
void BuffService::UpdateAllBuffs() {}
void BuffService::UpdateNeedRooms(InternalBuffs&) {}
void BuffService::ShowGeneratedMoney(const HexavigesimalNumber&, const std::string&) {}
void BuffService::CountdownPass() {}
void BuffService::BuildTables() {}
void BuffService::OnFactoryReset() {}
void BuffService::ApplySkipA(InternalBuffs&) {}
void BuffService::RemoveSkipA(InternalBuffs&) {}
void BuffService::AddAtomicBull(InternalBuffs&) {}
void BuffService::RemoveAtomicBull(InternalBuffs&) {}
void BuffService::AddBubbleTea(InternalBuffs&) {}
void BuffService::RemoveBubbleTea(InternalBuffs&) {}
void BuffService::TurnSCToBP(InternalBuffs&) {}
void BuffService::AddWorkingHours(InternalBuffs&) {}
void BuffService::RemoveWorkingHours(InternalBuffs&) {}
void BuffService::AddHappynessMultiplier(InternalBuffs&) {}
void BuffService::RemoveHappynessMultiplier(InternalBuffs&) {}

}  // namespace game
