#pragma once
// Boss points: the prestige payout, the premium reset boost and the boss shop with its unlock
// state, which survives every prestige reset. A plain game service.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"
#include "framework/types/employee.h"
#include "framework/types/room_type.h"
#include "framework/types/room_upgrade_struct.h"
#include "progression/boss_shop_offer.h"
#include "progression/purchase.h"
#include "simulation/progress_effects.h"
#include "simulation/save/save_part.h"

namespace game {

class FactoryService;
class TicketService;
class UserService;
class PriceService;
struct SaveData;

/// What a reset pays: the popup shows it, the reset screen counts it up and the boss points get
/// it, all one figure. The totals are whole boss points (what the screens print).
struct ResetPayout {
    HexavigesimalNumber ForEmployees, ForMoney;
    /// The tickets' share added to the payout (0.25 adds a quarter).
    HexavigesimalNumber TicketBoost;
    int PremiumResets = 0;
    /// Without premium boosts.
    HexavigesimalNumber Total;
    /// Total x (premium boosts + 1): what the reset pays.
    HexavigesimalNumber PremiumTotal;

    static ResetPayout Of(const HexavigesimalNumber& forEmployees, const HexavigesimalNumber& forMoney,
                          const HexavigesimalNumber& ticketBoost, int premiumResets);
    /// The same parts with another count of premium boosts.
    ResetPayout WithPremium(int premiumResets) const { return Of(ForEmployees, ForMoney, TicketBoost, premiumResets); }
};

class BossPointService : public IService, public BossShopBonuses, public SavePart {
  public:
    /// A sub-type was bought in the boss shop.
    engine::Event<EmployeeSubType> EventEmployeeSuccessfullyUnlocked;
    /// A need room was unlocked (bought or granted).
    engine::Event<> EventNeedRoomUnlocked;
    /// The highest bought upgrade level per office type; the nine role types start at 0.
    std::map<OfficeType, int> UpgradedRoomLevels;

    /// The fixed list of office upgrade levels, every role's highest bought level at 0.
    BossPointService();

    /// Provides the service as the boss shop's bonuses.
    void OnRegister() override;
    void OnUnRegister() override {}
    // The record's part kept here.
    Stage SavePartStage() const override { return Stage::BeforeTower; }
    void ReadSavePart(const SaveData& save) override;
    void WriteSavePart(SaveData& save) const override;
    /// Resolves the services and unlocks every sub-type that costs nothing.
    void OnInitializedAll() override;

    // Prestige payout.
    HexavigesimalNumber GetBossPointsForMoney() const;
    HexavigesimalNumber GetBossPointsForEmployees() const;
    /// (money part + employee part) x (1 + ticket boost) x (resets + 1), in whole boss points.
    HexavigesimalNumber GetTotalBosspoints(int resets) const;
    /// The payout of the tower as it stands now, with that many premium boosts.
    ResetPayout QuoteReset(int premiumResets) const;
    /// The start value doubled resets times, held at the largest int instead of wrapping.
    int GetResetPremiumPrice(int resets) const;
    /// The price of the next premium boost (for the profile's current boost count).
    int GetResetPremiumPrice() const;
    HexavigesimalNumber GetBossPointsForFactoryLevels() const;
    /// The price of the next premium boost, in premium currency.
    PurchaseAnswer QueryPremiumResetBoost() const;
    /// The reset popup's premium boost: pays GetResetPremiumPrice() in premium currency and counts
    /// the boost; false (the not-enough-premium message shown) when the player cannot afford it.
    bool BuyPremiumResetBoost();
    /// The reset popup's payout: once the cooldown has passed, counts the reset and adds the
    /// payout with the bought boosts to the boss points; the tower then waits for its reset.
    /// False, with nothing changed, before the cooldown has passed or while a paid reset waits.
    bool PayOutReset();
    /// The same, paying the payout the player was shown (the reset popup's quote).
    bool PayOutReset(const ResetPayout& quote);
    /// The payout of the last reset paid in this run (the reset screen counts it); null before.
    const ResetPayout* PaidReset() const { return paidReset_ ? &*paidReset_ : nullptr; }

    // Prices and boosts.
    HexavigesimalNumber GetpriceMoreLevel() const override;
    HexavigesimalNumber GetGoldBoostPrice() const;
    HexavigesimalNumber GetScienceBoostPrice() const;
    /// 0 before the first purchase, else the boost formula of the bought count.
    HexavigesimalNumber GetGoldBoost() const override;
    HexavigesimalNumber GetScienceBoost() const override;
    HexavigesimalNumber GetGoldBoostLevel(std::int64_t levelChange) const;
    HexavigesimalNumber GetScienceBoostLevel(int levelChange) const;

    // Offer lists, built anew on every call.
    std::vector<std::shared_ptr<BossShopOfferBase>> GetAllBossOffers();
    std::vector<std::shared_ptr<BossShopOfferEmployee>> GetAllEmployeeOffers();
    std::vector<std::shared_ptr<BossShopOfferRoom>> GetAllRoomOffers();

    // The boss shop's items and research: the price, or why it is not sold (MaxLevel: bought or
    // researched already, or the floor limit at the highest tower; NotOffered: no such item).
    PurchaseAnswer QueryGoldBoost() const;
    PurchaseAnswer QueryScienceBoost() const;
    PurchaseAnswer QueryMaxLevel() const;
    PurchaseAnswer QueryLiftUnlock(ElevatorType type) const;
    PurchaseAnswer QueryLiftCabinUnlock() const;
    PurchaseAnswer QueryEmployeeUnlock(EmployeeSubType type) const;
    PurchaseAnswer QueryRoomUnlock(const RoomUpgradeStruct& key) const;
    PurchaseAnswer QueryNeedRoomUnlock(const RoomUpgradeStruct& key) const;

    // Purchases through the purchase command (the query, the grant, the payment); each reports
    // its outcome through the callback (which may be empty).
    void TryBuyGoldBoost(const BossShopResult& callback);
    void TryBuyScienceBoost(const BossShopResult& callback);
    /// Refused at the highest floor count the tower can build.
    void TryBuyMaxLevel(const BossShopResult& callback);
    void TryBuyNextLiftUnlock(const BossShopResult& callback);
    /// Researches exactly that transport type (paternoster to hypertube) at its price; every type
    /// below it counts as researched from then on. False, nothing paid, when it is researched.
    void TryBuyLiftUnlock(ElevatorType type, const BossShopResult& callback);
    void TryBuyLiftCabinUnlock(const BossShopResult& callback);
    void TryBuyEmployeeUnlock(const BossShopResult& callback, EmployeeSubType type);
    /// Refuses a level already bought, without charging.
    void TryBuyRoomUnlock(const BossShopResult& callback, RoomUpgradeStruct key);
    /// Refuses a need room already unlocked, without charging.
    void TryBuyNeedRoomUnlock(const BossShopResult& callback, RoomUpgradeStruct key);

    // Unlock queries.
    bool IsEmployeeUnlocked(EmployeeSubType type) const override;
    bool IsEmployeeUnlocked(Employee role) const;
    bool IsLiftUnlocked(ElevatorType type) const;
    bool IsNeedRoomUnlocked(RoomType type) const;
    bool IsRoomUpgradeUnlocked(const RoomUpgradeStruct& key) const;
    bool IsAnyRoomUpgradeUnlocked() const;

    // Unlocks without payment.
    void ForceUnlockNeedRoom(RoomType type);
    void ForceUnlockEmployee(EmployeeSubType type);
    void LockAllEmployees() { unlockedEmployee.clear(); }
    void UnlockTutorialEmployees(bool trainer);

    // Save.
    void SaveCurrentProgress(SaveData& data) const;
    void LoadSave(const SaveData& data);

    // The state, read by tests and the shop screens.
    std::int64_t BoughtMoneyBoosts() const { return boughtMoneyBoosts; }
    std::int64_t BoughtScienceBoosts() const { return boughtScienceBoosts; }
    int LiftLevel() const { return liftLevel; }
    bool LiftCabinUnlocked() const { return liftCabinUnlocked; }
    const std::vector<EmployeeSubType>& UnlockedEmployees() const { return unlockedEmployee; }
    const std::vector<RoomUpgradeStruct>& UnlockedRoomUpgrades() const { return unlockedRoomUpgrades; }
    const std::vector<RoomType>& UnlockedNeedRooms() const { return unlockedNeedRooms; }
    const std::vector<RoomUpgradeStruct>& AllPossibleRoomUpgrades() const { return allPossibleRoomUpgrades; }

  private:
    std::optional<ResetPayout> paidReset_;
    /// Executes an item of the shop: its quote, then the grant, then the payment.
    bool Buy(const PurchaseAnswer& quote, const std::function<bool()>& grant);
    void Animate(const std::string& spritePath);
    void Animate(const engine::SpritePtr& sprite);
    FactoryService* Factory() const;
    TicketService* Tickets() const;
    UserService* Users() const;
    PriceService* Prices() const;

    std::int64_t boughtMoneyBoosts = 0;
    std::int64_t boughtScienceBoosts = 0;
    int liftLevel = 0;
    bool liftCabinUnlocked = false;
    std::vector<EmployeeSubType> unlockedEmployee;
    std::vector<RoomUpgradeStruct> unlockedRoomUpgrades;
    std::vector<RoomType> unlockedNeedRooms;
    std::vector<RoomUpgradeStruct> allPossibleRoomUpgrades;
};

}  // namespace game
