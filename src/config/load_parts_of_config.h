#pragma once
// The balancing tables, built once at start-up from the loaded sheets and read-only afterwards.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/config_ids.h"
#include "config/config_rows.h"
#include "config/enviroment_setting.h"
#include "config/event_data.h"
#include "config/goody_box_data.h"
#include "config/investor_data.h"
#include "config/timed_offer_reward.h"
#include "config/types/quest_types.h"
#include "config/vending_machine_data.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/employee.h"
#include "framework/types/environment.h"
#include "framework/types/investor_type.h"
#include "framework/types/offer_type.h"
#include "framework/types/room_type.h"
#include "framework/types/room_upgrade_struct.h"
#include "framework/types/vending_machine_type.h"

namespace Marlix::Modules::FormulaEvaluator {
class FormulaEvaluatorModule;
}

namespace game {

class IConfigModule;
class PriceService;

/// Initialize failed: names the sheet and the reason (start-up shows it and goes no further).
class ConfigTableError : public std::runtime_error {
  public:
    ConfigTableError(int sheetId, const std::string& reason);
    int sheetId() const { return sheetId_; }

  private:
    int sheetId_;
};

class LoadPartsOfConfig {
  public:
    // First rows of the single-row sheets.
    static inline ::Marlix::MarlixFactory::Config::Happiness Happiness;
    static inline ::Marlix::MarlixFactory::Config::GeneralEmployee GeneralEmployee;
    static inline ::Marlix::MarlixFactory::Config::GeneralFactory GeneralFactory;
    static inline ::Marlix::MarlixFactory::Config::NeedTime NeedTime;
    static inline ::AIBalanceValues AIValues;
    static inline ::OfflineSimulationValues OfflineSimulationValueSheet;
    static inline ::Olympia OlympiaValues;
    static inline ::FactoryReset FactoryReset;
    static inline ::PremiumPrice PremiumPrice;
    static inline ::NewGameSettings NewGameSettings;
    static inline ::MiniQuestSystem MiniQuestSystem;
    static inline ::FormulaExtras FormulaExtras;

    static inline std::vector<::Spy> AllSpys;
    static inline std::map<int, ::StreakSystem> StreakRewards;
    static inline std::map<RoomUpgradeStruct, HexavigesimalNumber> RoomUpgradePrices;
    static inline std::map<RoomUpgradeStruct, HexavigesimalNumber> RoomUpgradeUnlockPrices;
    static inline std::map<EmployeeSubType, HexavigesimalNumber> EmployeeUnlockCost;
    static inline std::map<RoomType, HexavigesimalNumber> NeedRoomUnlockCost;
    /// By transport number (the ElevatorType numbers; 4 is the extra lift cabin).
    static inline std::map<int, HexavigesimalNumber> LiftUnlockCost;
    static inline std::vector<::EmployeeSlowdown> AllSlowdownEffects;

    static inline IConfigModule* configModule = nullptr;
    static inline Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule* formularModule = nullptr;

    /// The steps of each event reward set; events share these lists.
    static inline std::map<int, EventRewardList> EventRewards;
    static inline std::map<int, GoodyBoxData> GoodyBoxDatas;
    static inline std::vector<::QuestRewards> AllQuestRewards;
    static inline std::map<int, ::QuestSystem> AllQuests;
    static inline std::map<::game::VendingMachineType, ::game::VendingMachineData> VendingMachineData;
    static inline std::map<::game::InvestorType, ::game::InvestorData> InvestorData;
    static inline std::map<int, bool> TicketUsePercentage;
    static inline std::map<MiniQuestTrigger, std::string> MiniQuestBuffOffers;
    /// Offer contents by reward id: buffs first, then currencies, then tickets.
    static inline std::map<int, std::vector<std::shared_ptr<TimedOfferReward>>> TimedOfferRewards;
    /// List position = offer id.
    static inline std::vector<::TimedOffer> TimedOffers;
    static inline std::map<int, float> resetTimers;
    static inline float maxResetTime = 0;
    static inline PriceService* priceService = nullptr;
    static inline std::vector<::PreconstructedTimedRewards> PreconstructedTimedRewards;
    /// Gift-box slot number to the rows that take part in its draw.
    static inline std::map<int, std::vector<::RandomTimedRewards>> RandomTimedRewards;

    /// Builds every table, formulas first. The first failure ends it: one error line names the
    /// sheet and the reason, and ConfigTableError is raised.
    static void Initialize();
    /// Registers the formulas of sheet 5.
    static void AddFormulas();
    /// Refuses values that would break the game quietly: a game day of no length, a negative
    /// employee count, a formula that gives no finite number.
    static void CheckBalancingValues();

    // Currency codes and prices.
    /// "HC", "SC", "BP", "OC", "SP", "O", compared exactly; any other code logs its error and
    /// means money.
    static OfferType GetOfferTypeByCode(const std::string& code);
    /// The next room of a kind, priced by the level-price service for numberOfRooms (totalLevel
    /// takes no part). Elevator logs its error and gives 1000; other kinds throw
    /// std::out_of_range naming "room".
    static HexavigesimalNumber GetRoomPrice(int totalLevel, int numberOfRooms, RoomType room);
    /// The transport's formula at totalLevel, rounded (see RoundFormulaPrice).
    static double GetElevatorPrice(ElevatorType type, int totalLevel);
    /// The role's formula at totalAmount employees, rounded.
    static double GetEmployeePrice(Employee type, int totalAmount);
    /// "ScienceCost(maxEmployees)", not rounded.
    static double GetScienceCost(int maxEmployees);
    /// Throws std::out_of_range for a level the table lacks.
    static HexavigesimalNumber GetRoomupgradePrice(OfficeType type, int level);
    /// Daily ticket offer price; SoftCurrencyOffer 2147483647; other currencies throw
    /// std::out_of_range naming "type".
    static int GetTicketPrice(OfferType type);
    /// The same as a big number, 2147483647 for every currency without a price.
    static HexavigesimalNumber GetDailyOfferPrice(OfferType type);
    static int GetTicketUpgradeCost(int currentLevel);
    /// Formula results above 1000 keep two decimals, others become whole; halves go to even.
    static double RoundFormulaPrice(double value);
    /// name + "(" + argument + ")", the argument in the culture's plain number form.
    static std::string FormulaCallText(const std::string& name, double argument);

    // Office upgrades, need rooms and resets.
    static float GetRoomUpgradePoints(OfficeType type, int level);
    /// The EffectValue text, "0" when the sheet has no row.
    static std::string GetRoomEffectValue(OfficeType type, int level);
    static int GetNeedRoomCapacity(RoomType type);
    static float GetResetSeconds(int numberOfResets);

    // Lists built freshly from the sheets, in sheet order.
    static std::vector<HeightGoals> GenerateHeightGoals();
    static int GetOlympiaUnlockLevel();
    static int GetVendingBubbleUnlockLevel();
    static int GetQuestUnlockLevel();
    static int GetOlympiaRowUnlock();
    static std::vector<GoodyBoxFirstRewards> GetFirstGoodyBoxRewards();
    static std::vector<EventData> GetEvents();
    /// The rows of the ticket sheet, in sheet order (the tickets are built of them).
    static std::vector<const Tickets*> TicketRows();
    /// A day "d.M.yyyy" (midnight) or a whole OLE automation day number, as UTC.
    static engine::DateTime ParseEventDate(const std::string& text);

    // New town and town settings.
    static EnviromentSetting GetRandomEnviromentSetting();
    static int GetRandomGameSettings();
    static float GetGameSettingModifierValue(SettingAttribute attribute, float rolledValue);
    static std::string GetGameSettingBackgroundPath(SettingAttribute positive, SettingAttribute negative);
    static float GetGameSettingDirtChance(int settingId);
    static float GetGameSettingComputerBreakChance(int settingId);
    static float GetGameSettingHappinessMultiplier(int settingId);
    static float GetGameSettingIdleModifier(int settingId);
    static float GetGameSettingResearchModifier(int settingId);
    static float GetGameSettingSpecialRoomModifier(int settingId, RoomType type);
    static std::string GetGameSettingBackgroundPath(int settingId);
};

}  // namespace game
