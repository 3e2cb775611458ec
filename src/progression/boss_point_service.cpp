#include "progression/boss_point_service.h"

namespace game {

void BossPointService::OnRegister() {}
void BossPointService::OnInitializedAll() {}
HexavigesimalNumber BossPointService::GetBossPointsForMoney() const { return {}; }
HexavigesimalNumber BossPointService::GetBossPointsForEmployees() const { return {}; }
HexavigesimalNumber BossPointService::GetTotalBosspoints(int) const { return {}; }
int BossPointService::GetResetPremiumPrice(int) const { return 0; }
int BossPointService::GetResetPremiumPrice() const { return 0; }
HexavigesimalNumber BossPointService::GetBossPointsForFactoryLevels() const { return {}; }
HexavigesimalNumber BossPointService::GetpriceMoreLevel() const { return {}; }
HexavigesimalNumber BossPointService::GetGoldBoostPrice() const { return {}; }
HexavigesimalNumber BossPointService::GetScienceBoostPrice() const { return {}; }
HexavigesimalNumber BossPointService::GetGoldBoost() const { return {}; }
HexavigesimalNumber BossPointService::GetScienceBoost() const { return {}; }
HexavigesimalNumber BossPointService::GetGoldBoostLevel(std::int64_t) const { return {}; }
HexavigesimalNumber BossPointService::GetScienceBoostLevel(int) const { return {}; }
std::vector<std::shared_ptr<BossShopOfferBase>> BossPointService::GetAllBossOffers() { return {}; }
std::vector<std::shared_ptr<BossShopOfferEmployee>> BossPointService::GetAllEmployeeOffers() { return {}; }
std::vector<std::shared_ptr<BossShopOfferRoom>> BossPointService::GetAllRoomOffers() { return {}; }
void BossPointService::TryBuyGoldBoost(const BossShopResult& cb) { if (cb) cb(false); }
void BossPointService::TryBuyScienceBoost(const BossShopResult& cb) { if (cb) cb(false); }
void BossPointService::TryBuyMaxLevel(const BossShopResult& cb) { if (cb) cb(false); }
void BossPointService::TryBuyNextLiftUnlock(const BossShopResult& cb) { if (cb) cb(false); }
void BossPointService::TryBuyLiftCabinUnlock(const BossShopResult& cb) { if (cb) cb(false); }
void BossPointService::TryBuyEmployeeUnlock(const BossShopResult& cb, EmployeeSubType) { if (cb) cb(false); }
void BossPointService::TryBuyRoomUnlock(const BossShopResult& cb, RoomUpgradeStruct) { if (cb) cb(false); }
void BossPointService::TryBuyNeedRoomUnlock(const BossShopResult& cb, RoomUpgradeStruct) { if (cb) cb(false); }
bool BossPointService::IsEmployeeUnlocked(EmployeeSubType) const { return true; }
bool BossPointService::IsEmployeeUnlocked(Employee) const { return true; }
bool BossPointService::IsLiftUnlocked(ElevatorType) const { return false; }
bool BossPointService::IsNeedRoomUnlocked(RoomType) const { return true; }
bool BossPointService::IsRoomUpgradeUnlocked(const RoomUpgradeStruct&) const { return false; }
bool BossPointService::IsAnyRoomUpgradeUnlocked() const { return false; }
void BossPointService::ForceUnlockNeedRoom(RoomType) {}
void BossPointService::ForceUnlockEmployee(EmployeeSubType) {}
void BossPointService::UnlockTutorialEmployees(bool) {}
void BossPointService::SaveCurrentProgress(SaveData&) const {}
void BossPointService::LoadSave(const SaveData&) {}

}  // namespace game
