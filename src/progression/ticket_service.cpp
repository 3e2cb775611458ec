#include "progression/ticket_service.h"

namespace game {

void TicketService::OnRegister() {}
void TicketService::OnInitializedAll() {}
void TicketService::AddTicket(int, int) {}
void TicketService::UpgradeTicket(int) {}
bool TicketService::UpgradeTicket(int, int, float) { return false; }
void TicketService::LoadTickets(const std::vector<TicketSaveData>&) {}
std::vector<TicketSaveData> TicketService::GetSaveData() const { return {}; }
IPopup* TicketService::OpenUpgradePopup(Ticket&) { return nullptr; }
EmployeeSubType TicketService::GetSubTypeByEmployeeId(int) { return EmployeeSubType::Other; }
float TicketService::GetMovementSpeed(Employee) const { return 1.f; }
float TicketService::GetWorkMulti(Employee) const { return 0.f; }
bool TicketService::GetCrit(Employee) const { return false; }
float TicketService::GetWorkTimeMultiplier(Employee) const { return 1.f; }
float TicketService::GetSpecialRoomModifier(RoomType, Employee) const { return 1.f; }
float TicketService::GetBubbleBonus(EmployeeSubType) const { return 1.f; }
HexavigesimalNumber TicketService::GetOfflineCashMulti() const { return HexavigesimalNumber(1.5, true); }
HexavigesimalNumber TicketService::GetOfflineScienceMulti() const { return HexavigesimalNumber(1.7, true); }
HexavigesimalNumber TicketService::GetTotalBossPointBoost() const { return {}; }
HexavigesimalNumber TicketService::GetTotalScienceBoost() const { return {}; }
int TicketService::GetNeedRoomUpgrades(RoomType) const { return 0; }
float TicketService::GetGoodieBoxtimeReduction() const { return 0.f; }
float TicketService::GetGoodieBoxOfferBonusValue(OfferType) const { return 0.f; }
float TicketService::GetInvestorBonus(int) const { return 0.f; }
float TicketService::GetVendingMachineBonus(int) const { return 0.f; }

}  // namespace game
