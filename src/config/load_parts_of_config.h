#pragma once
// The balancing tables, built once at start-up from the loaded sheets and read-only afterwards.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/config_ids.h"
#include "config/config_rows.h"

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
    static inline std::vector<::EmployeeSlowdown> AllSlowdownEffects;
    static inline std::vector<::QuestRewards> AllQuestRewards;
    static inline std::map<int, ::QuestSystem> AllQuests;
    static inline std::map<int, bool> TicketUsePercentage;
    static inline std::vector<::TimedOffer> TimedOffers;
    static inline std::map<int, float> resetTimers;
    static inline float maxResetTime = 0;
    static inline std::vector<::PreconstructedTimedRewards> PreconstructedTimedRewards;
    static inline std::map<int, std::vector<::RandomTimedRewards>> RandomTimedRewards;

    static inline IConfigModule* configModule = nullptr;
    static inline Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule* formularModule = nullptr;
    static inline PriceService* priceService = nullptr;

    /// Builds every table, formulas first. The first failure ends it: one error line names the
    /// sheet and the reason, and ConfigTableError is raised.
    static void Initialize();
    /// Registers the formulas of sheet 5.
    static void AddFormulas();

    // Getters.
    static float GetResetSeconds(int numberOfResets);
    static int GetTicketUpgradeCost(int currentLevel);
    static std::vector<HeightGoals> GenerateHeightGoals();
    static int GetOlympiaUnlockLevel();
    static int GetVendingBubbleUnlockLevel();
    static int GetQuestUnlockLevel();
    static int GetOlympiaRowUnlock();
    static std::vector<GoodyBoxFirstRewards> GetFirstGoodyBoxRewards();
    static int GetRandomGameSettings();
    static double GetScienceCost(int maxEmployees);
};

}  // namespace game
