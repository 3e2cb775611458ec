#pragma once
// Tickets (upgrade cards) and the effect tables their levels add up into. A plain game service;
// the simulation reads the effect getters every frame.
#include <map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/i_popup.h"
#include "framework/registry/i_service.h"
#include "progression/ticket.h"
#include "simulation/types/employee.h"
#include "simulation/types/offer_type.h"
#include "simulation/types/room_type.h"

namespace game {

class IPopupModule;
class UserService;
class BossPointService;

/// What the ticket service needs of an opened upgrade popup.
class ITicketUpgradePopup {
  public:
    virtual ~ITicketUpgradePopup() = default;
    virtual void SetTicket(Ticket* ticket) = 0;
};

class TicketService : public IService {
  public:
    static constexpr const char* UpgradePopupPath = "Prefabs/Popups/UITicketUpgradeNew";
    static constexpr const char* UpgradeMaxPopupPath = "Prefabs/Popups/UITicketUpgradeMax";
    static constexpr const char* WrongEmployeeIdError =
        "Crash because of wrong config files - Error in Ticket Table.";

    /// Ticket id to ticket, in sheet row order.
    std::map<int, Ticket> AllTickets;
    /// Cards were added to a ticket or a ticket was upgraded (the ticket id).
    engine::Event<int> EventTicketChanged;
    /// An upgrade popup was opened (the popup).
    engine::Event<IPopup*> EventTicketPopupOpened;
    engine::TemplateRef UpgradeTicketPopupPrefab;
    engine::TemplateRef UpgradeTicketPopupMaxPrefab;

    TicketService() { FillTables(); }

    /// Loads the popup templates (the effect tables exist from construction on).
    void OnRegister() override;
    void OnUnRegister() override {}
    /// Takes the tickets built from the sheet.
    void OnInitializedAll() override;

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
    /// Rebuilds the ticket pools unlocked by progress (the pools come with the ticket shop).
    void GenerateUnlockedPool() {}

    /// Opens the upgrade popup (the max variant at the top level) on layer 4 over the others.
    /// Null when no popup module is registered.
    IPopup* OpenUpgradePopup(Ticket& ticket);
    void OpenUpgradePopupNoPopup(Ticket& ticket) { OpenUpgradePopup(ticket); }

    /// Employee id of a bubble effect to its sub-type; Other (logged) for an unknown id.
    static EmployeeSubType GetSubTypeByEmployeeId(int id);

    // The effect getters.
    float GetMovementSpeed(Employee role) const;
    float GetWorkMulti(Employee role) const;
    bool GetCrit(Employee role) const;
    float GetWorkTimeMultiplier(Employee role) const;
    float GetSpecialRoomModifier(RoomType room, Employee role) const;
    float GetBubbleBonus(EmployeeSubType type) const;
    HexavigesimalNumber GetOfflineCashMulti() const;
    HexavigesimalNumber GetOfflineScienceMulti() const;
    HexavigesimalNumber GetTotalBossPointBoost() const;
    HexavigesimalNumber GetTotalScienceBoost() const;
    int GetNeedRoomUpgrades(RoomType type) const;
    float GetGoodieBoxtimeReduction() const;
    float GetGoodieBoxOfferBonusValue(OfferType type) const;
    float GetInvestorBonus(int bonusId) const;
    float GetVendingMachineBonus(int bonusId) const;

    /// Starting values of the offline and reset boosts.
    static constexpr double ticketBoostOfflineMoney = 0.5;
    static constexpr double ticketBoostOfflineScience = 0.7;
    static constexpr double ticketBoostBossPoints = 0;
    static constexpr double ticketBoostSciencePoints = 0;

  private:
    void FillTables();

    std::map<Employee, float> movementSpeedBuffs, workMultiplier, critChance, toiletTimeBuffs, funTimeBuffs,
        kitchenTimeBuffs, workingHoursBuffs;
    std::map<int, std::map<Employee, float>*> employeeTicketEffects;
    std::map<EmployeeSubType, float> bubbleProduction;
    std::map<int, HexavigesimalNumber> singleTicketEffects;
    std::map<int, int> roomUpgradeEffects;
    std::map<int, float> GoodieBoxTickets, VendingMachineTickets, InvestorTickets;
};

}  // namespace game
