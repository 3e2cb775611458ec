#pragma once
// Turns one finished work cycle into its yield: money for programmers and marketing, happiness for
// artists and support, science points for trainers, and the happiness of a need-room visit. Every
// yield is computed afresh from the tower's employees, the sheets, the tickets and the boss shop.
#include "engine/core/object.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"

namespace game {

class FactoryService;
class BossShopBonuses;
class TowerBonuses;

class MoneyService : public IService {
  public:
    FactoryService* factoryService = nullptr;
    BossShopBonuses* bossService = nullptr;
    TowerBonuses* ticketService = nullptr;

    /// Money of one programmer cycle in an office of that upgrade level, optionally under a
    /// designer's buff.
    HexavigesimalNumber GetProgrammerMoney(int roomUpgrade, bool buffed) const;
    /// Happiness of one artist cycle.
    float GetArtistHappiness(int roomUpgrade) const;
    /// Money of one marketing cycle (at least 1), from what the programmers at work earn;
    /// percentage receives the share of programmers at work (0 without programmers).
    HexavigesimalNumber GetMarketingMoney(int roomUpgrade, float& percentage) const;
    HexavigesimalNumber GetMarketingMoney(int roomUpgrade) const {
        float ignored = 0;
        return GetMarketingMoney(roomUpgrade, ignored);
    }
    /// Marketing money at a given share of every programmer's money (offline); no minimum.
    HexavigesimalNumber GetMarketingMoneyWithPercent(int roomUpgrade, float programmerPercent) const;
    /// Happiness of one support cycle, from the artists at work (0 without).
    float GetSupportHappiness(int roomUpgrade) const;
    /// Science points of one trainer cycle.
    HexavigesimalNumber GetTrainerPoints(int roomUpgrade) const;
    /// Happiness of one need-room visit: 2 for an upgraded room, else 0.
    float GetNeedRoomHappiness(int roomUpgrade) const { return roomUpgrade != 0 ? 2.f : 0.f; }

    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnInitializedAll() override;
};

}  // namespace game
