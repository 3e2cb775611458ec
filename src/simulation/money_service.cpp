#include "simulation/money_service.h"

namespace game {

HexavigesimalNumber MoneyService::GetProgrammerMoney(int, bool) const { return HexavigesimalNumber(0); }
float MoneyService::GetArtistHappiness(int) const { return 0; }
HexavigesimalNumber MoneyService::GetMarketingMoney(int, float& percentage) const {
    percentage = 0;
    return HexavigesimalNumber(1);
}
HexavigesimalNumber MoneyService::GetMarketingMoneyWithPercent(int, float) const { return HexavigesimalNumber(0); }
float MoneyService::GetSupportHappiness(int) const { return 0; }
HexavigesimalNumber MoneyService::GetTrainerPoints(int) const { return HexavigesimalNumber(0); }
void MoneyService::OnInitializedAll() {}

}  // namespace game
