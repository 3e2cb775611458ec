#pragma once
// Tickets (upgrade cards) and the effect tables their levels add up into. A plain game service;
// the simulation reads the effect getters every frame.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/i_popup.h"
#include "framework/registry/i_service.h"
#include "framework/types/employee.h"
#include "framework/types/offer_type.h"
#include "framework/types/room_type.h"
#include "progression/ticket.h"
#include "progression/ticket_shop_offer.h"
#include "simulation/progress_effects.h"
#include "simulation/save/save_part.h"

namespace game {

class IPopupModule;
class UserService;
class BossPointService;
class EventService;

class TicketService : public IService, public TowerBonuses, public SavePart {
  public:
    static constexpr const char* UpgradePopupPath = "Prefabs/Popups/UITicketUpgradeNew";
    static constexpr const char* UpgradeMaxPopupPath = "Prefabs/Popups/UITicketUpgradeMax";
    static constexpr const char* WrongEmployeeIdError = "Crash because of wrong config files - Error in Ticket Table.";

    /// Ticket id to ticket, in sheet row order.
    std::map<int, Ticket> AllTickets;
    /// Cards were added to a ticket or a ticket was upgraded (the ticket id).
    engine::Event<int> EventTicketChanged;
    /// An upgrade popup was opened (the popup).
    engine::Event<IPopup*> EventTicketPopupOpened;
    /// An upgrade popup was opened for the ticket: the interface (ui/popups/service_popups.h)
    /// shows the ticket in it, before EventTicketPopupOpened.
    static inline engine::Event<IPopup*, Ticket&> EventUpgradePopupShown;
    engine::TemplateRef UpgradeTicketPopupPrefab;
    engine::TemplateRef UpgradeTicketPopupMaxPrefab;

    TicketService() { FillTables(); }

    /// Loads the popup templates (the effect tables exist from construction on); provides the
    /// service as the tower's bonuses.
    void OnRegister() override;
    void OnUnRegister() override {}
    /// Takes the tickets built from the sheet.
    void OnInitializedAll() override;

    // The record's part kept here.
    Stage SavePartStage() const override { return Stage::Progress; }
    void ReadSavePart(const SaveData& save) override;
    void WriteSavePart(SaveData& save) const override;

    /// Adds cards; opens the upgrade popup when the ticket can now be upgraded. An unknown id
    /// throws std::out_of_range and changes nothing.
    void AddTicket(int ticketId, int amount);
    /// Upgrades the ticket by one level when it can be. An unknown id throws std::out_of_range.
    void UpgradeTicket(int ticketId);
    /// Adds one level's effect to its table. False when the effect names no table entry (a
    /// configuration fault: logged, nothing recorded).
    bool UpgradeTicket(int effectId, int employeeId, float amount);
    /// Restores cards and levels and applies the reached levels' effects again; unknown ids are
    /// dropped.
    void LoadTickets(const std::vector<TicketSaveData>& saved);
    /// Every ticket's save entry, in table order.
    std::vector<TicketSaveData> GetSaveData() const;

    // ---- Pools and draws
    /// The pools the player may draw from, as last built by GenerateUnlockedPool.
    std::vector<std::string> unlockedPool;
    /// Rebuilds unlockedPool: the event, game-start and basic pools, the daily-project and
    /// investor pools once unlocked, then one pool per employee sub-type unlocked in the boss shop.
    void GenerateUnlockedPool() override;
    /// The tickets offers may show, in table order: still needing cards, of an unlocked pool or
    /// already holding cards, and of no event or a running one. Rebuilds the pools first.
    std::vector<Ticket*> GetAllPossibleTickets();
    /// A ticket of the pool drawn with equal chance, whatever its level, cards or lock state.
    /// Null, with a configuration error logged, when no ticket names the pool: the caller skips
    /// that part of its reward.
    Ticket* GetRandomTicketFromPool(const std::string& poolName);
    /// Rebuilds the pools, then rolls times adds amount cards to a ticket drawn from the pool.
    /// The last ticket drawn; null for no roll or a pool without tickets (nothing added then).
    Ticket* AddRandomTickets(int amount, int rolls, const std::string& poolName);
    /// Whether a ticket screen lists the ticket: owned, or of a pool in unlockedPool and of no
    /// event or a running one. False for an unknown id.
    bool ShowTicketInList(int ticketId) const;
    /// The ticket has a level above 0 or holds cards. False for an unknown id.
    bool OneTicketObtained(int ticketId) const;

    // ---- Daily offers
    /// The ten offer slots: 0 to 3 in boss points, 4 to 6 in premium, 7 to 9 in olympia currency.
    static constexpr int kDailyOfferCount = 10;
    /// Cards granted by every daily offer.
    static constexpr int kCardsPerDailyOffer = 3;
    /// The current daily offers, as last generated.
    std::vector<TicketShopOffer> todaysOffer;
    /// The offers of UserData::LastOffer: the same inputs give the same offers until the next
    /// renewal. The engine's shared generator is seeded for the draw and then put back as it was.
    const std::vector<TicketShopOffer>& GetDailyOffers();
    /// Whether the date of UserData::LastOffer lies before today (local clock).
    bool AllowResetOfOffers() const;
    /// Renews the offers: LastOffer becomes now, every slot unbought, then draws as
    /// GetDailyOffers does.
    void ResetOffers();
    /// Draws todaysOffer from the engine's shared generator as it stands (GetDailyOffers seeds it).
    /// No candidates: no offers.
    void GenerateDailyOffer();
    /// The first offer of todaysOffer for the ticket whose slot is not bought, or null.
    const TicketShopOffer* DoesOfferForTicketExist(const Ticket& ticket) const;
    /// Buys a daily offer: three cards of its ticket. False, with the not-enough-currency message,
    /// when the player cannot pay; false without payment for a slot already bought.
    bool PurchaseTicketOffer(const TicketShopOffer& offer);

    // ---- Store packages
    /// Store product id to the cards the package grants.
    static const std::map<std::string, int>& payPackageTicketAmount();
    /// Ticket ids for the package cards of the premium shop: up to four random tickets of no
    /// event, then every candidate of a running event. Empty without candidates.
    std::vector<int> GeneratePaymentPackages();
    /// The cards of a ticket package; another product id throws std::out_of_range.
    static int GetTicketAmountForPaymentId(const std::string& paymentId);
    /// Starts the store purchase of a ticket package for the ticket: the ticket id travels as the
    /// receipt validation's option.
    void PurchaseTicketOffer(int ticketId, const std::string& packageName);
    /// Grants a paid ticket package (the payment service calls it when the payment arrives).
    /// A product that is no ticket package or an unknown ticket is logged as an error and grants
    /// nothing (false); it never throws, so the payment is still acknowledged.
    bool PurchaseSuccessful(int ticketId, const std::string& packageName);

    /// Opens the upgrade popup (the max variant at the top level) on layer 4 over the others.
    /// Null when no popup module is registered.
    IPopup* OpenUpgradePopup(Ticket& ticket);
    void OpenUpgradePopupNoPopup(Ticket& ticket) { OpenUpgradePopup(ticket); }

    /// Employee id of a bubble effect to its sub-type; Other (logged) for an unknown id.
    static EmployeeSubType GetSubTypeByEmployeeId(int id);

    // The effect getters.
    float GetMovementSpeed(Employee role) const override;
    float GetWorkMulti(Employee role) const override;
    bool GetCrit(Employee role) const override;
    float GetWorkTimeMultiplier(Employee role) const override;
    float GetSpecialRoomModifier(RoomType room, Employee role) const override;
    float GetBubbleBonus(EmployeeSubType type) const override;
    HexavigesimalNumber GetOfflineCashMulti() const override;
    HexavigesimalNumber GetOfflineScienceMulti() const override;
    HexavigesimalNumber GetTotalBossPointBoost() const;
    HexavigesimalNumber GetTotalScienceBoost() const override;
    int GetNeedRoomUpgrades(RoomType type) const override;
    float GetGoodieBoxtimeReduction() const;
    float GetGoodieBoxOfferBonusValue(OfferType type) const;
    float GetInvestorBonus(int bonusId) const override;
    float GetVendingMachineBonus(int bonusId) const override;

    /// Starting values of the offline and reset boosts.
    static constexpr double ticketBoostOfflineMoney = 0.5;
    static constexpr double ticketBoostOfflineScience = 0.7;
    static constexpr double ticketBoostBossPoints = 0;
    static constexpr double ticketBoostSciencePoints = 0;

  private:
    void FillTables();
    UserService* Users() const;
    EventService* Events() const;
    bool InUnlockedPool(const std::string& poolName) const;
    bool EventAllows(const Ticket& ticket) const;
    void PlayPurchaseAnimation(const Ticket& ticket) const;

    float MovementSpeedFromTable(Employee role, float base) const;

    // The walking speed of each role as last worked out: valid while keptSpeedsVersion_ equals
    // speedTableVersion_ (bumped at every change of movementSpeedBuffs) and the base speed keeps
    // the bits it had.
    static constexpr std::uint32_t kKeptSpeeds = 16;
    std::uint32_t speedTableVersion_ = 1;
    mutable std::uint32_t keptSpeedsVersion_ = 0;
    mutable std::uint32_t keptSpeedsBase_ = 0;
    mutable float keptSpeeds_[kKeptSpeeds] = {};

    std::map<Employee, float> movementSpeedBuffs, workMultiplier, critChance, toiletTimeBuffs, funTimeBuffs,
        kitchenTimeBuffs, workingHoursBuffs;
    std::map<int, std::map<Employee, float>*> employeeTicketEffects;
    std::map<EmployeeSubType, float> bubbleProduction;
    std::map<int, HexavigesimalNumber> singleTicketEffects;
    std::map<int, int> roomUpgradeEffects;
    std::map<int, float> GoodieBoxTickets, VendingMachineTickets, InvestorTickets;
};

}  // namespace game
