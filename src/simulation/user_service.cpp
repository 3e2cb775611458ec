#include "simulation/user_service.h"

#include "simulation/save/templates.h"

namespace game {

void UserService::OnInitializedAll() { Ready = true; }

void UserService::InitializedLoad() {
    if (!user_) user_ = Templates::GetUserTemplate();
    EventOnLoadDone.Invoke();
}
void UserService::LoadUser() {}
bool UserService::LoadFactoryOnly() { return false; }
bool UserService::LoadFactory() {
    EventOnFactoryLoadDone.Invoke();
    return false;
}
void UserService::SaveUser() { ++saves; }
void UserService::ResetFactory() {}
bool UserService::ResetReady() const { return true; }
engine::DateTime UserService::GetResetReadyTime() const { return {}; }
engine::TimeSpan UserService::GetRemainingResetCooldown() const { return {}; }
void UserService::CheckForRating() {}
bool UserService::CanAfford(int, OfferType) const { return false; }
bool UserService::CanAfford(HexavigesimalNumber, OfferType) const { return false; }
void UserService::UseCurrency(int, OfferType) {}
void UserService::UseCurrency(const HexavigesimalNumber&, OfferType) {}
void UserService::AddCurrency(int, OfferType) {}
void UserService::AddCurrency(const HexavigesimalNumber&, OfferType) {}
void UserService::AddBosspoints(const HexavigesimalNumber&) {}
void UserService::UseBosspoints(const HexavigesimalNumber&) {}
void UserService::AddCurrencyPercent(float, OfferType) {}
HexavigesimalNumber UserService::GetPercentValue(float, OfferType) const { return {}; }
HexavigesimalNumber UserService::GetCurrency(OfferType) const { return {}; }
void UserService::OpenNotEnoughCurrencyPopup(OfferType) {}
void UserService::OpenNotEnoughPremiumPopup() {}
void UserService::OpenPremiumShop() {}
void UserService::UnlockInvestors() {}
VendingMachineType UserService::AddRandomVendingMachine() { return VendingMachineType::Unknown; }
bool UserService::GetInvestorReadyAndStart() { return false; }
void UserService::OlympiaCheck() {}
void UserService::DeleteSave() {}
engine::Routine UserService::AutosaveRoutine() { co_return; }
SaveData UserService::BuildSaveData() const { return {}; }

}  // namespace game
