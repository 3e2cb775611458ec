#include "simulation/offline_simulation.h"

namespace game {

void OfflineSimulation::OnInitializedAll() {}
void OfflineSimulation::GenerateMoneyForWaitedTime() { ++runs; }
void OfflineSimulation::GetOfflineMoney(double, bool, HexavigesimalNumber& money, HexavigesimalNumber& science) {
    money = {};
    science = {};
}
void OfflineSimulation::CalculateValues(double, bool) {}
double OfflineSimulation::GetArtistJanitorMultiplier() { return 0.1; }
void OfflineSimulation::CountRooms() {}
void OfflineSimulation::CountEmployees() {}
void OfflineSimulation::AddCashToAccount() {}
void OfflineSimulation::ShowVideoAds(bool) {}
void OfflineSimulation::AddBoostedCashToAccount() {}
void OfflineSimulation::AddCashToAccountValue() {}
void OfflineSimulation::AddBoostedCashToAccountValues() {}
void OfflineSimulation::OfflineTimeVideo() {}
void OfflineSimulation::ShowGetMoneyPopup(const HexavigesimalNumber&, const HexavigesimalNumber&) {}
double OfflineSimulation::Evaluate(const std::string&) const { return 0; }

}  // namespace game
