#include "config/load_parts_of_config.h"

#include "config/formula/formula_evaluator_module.h"
#include "config/i_config_module.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/price_service.h"

namespace game {
namespace {

using FormulaModule = Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule;

const char* SheetName(int id) {
    static const std::map<int, const char*> names = {
#define HM_SHEET_NAME(id, name, type) {id, name},
        HM_LOADED_CONFIG_SHEETS(HM_SHEET_NAME)
#undef HM_SHEET_NAME
    };
    auto it = names.find(id);
    return it == names.end() ? "RoomUpgradeCost" : it->second;
}

// The typed rows of a loaded sheet, in sheet order.
template <class T>
std::vector<T*> Rows(int id) {
    if (!LoadPartsOfConfig::configModule)
        throw ConfigTableError(id, "the configuration module is not registered");
    auto& sheets = LoadPartsOfConfig::configModule->GetSheets();
    auto it = sheets.find(id);
    if (it == sheets.end() || !it->second) throw ConfigTableError(id, "the sheet is not loaded");
    auto typed = std::dynamic_pointer_cast<ConfigSheet<T>>(it->second);
    if (!typed) throw ConfigTableError(id, "the sheet holds rows of another type");
    std::vector<T*> out;
    for (auto& row : typed->ConfigItems) out.push_back(row.get());
    return out;
}

template <class T>
T FirstRow(int id) {
    auto rows = Rows<T>(id);
    if (rows.empty()) throw ConfigTableError(id, "the sheet holds no row");
    return *rows.front();
}

template <class K, class V>
void AddUnique(std::map<K, V>& map, const K& key, V value, int id) {
    if (!map.emplace(key, std::move(value)).second)
        throw ConfigTableError(id, "the key " + std::to_string(key) + " appears twice");
}

int UnlockLevel(const char* otherId) {
    for (const auto& goal : LoadPartsOfConfig::GenerateHeightGoals())
        if (!goal.OtherId.empty() && goal.OtherId == otherId) return goal.Level;
    return -1;
}

}  // namespace

ConfigTableError::ConfigTableError(int sheetId, const std::string& reason)
    : std::runtime_error("The configuration sheet " + std::string(SheetName(sheetId)) + " (id " +
                         std::to_string(sheetId) + ") cannot be used: " + reason),
      sheetId_(sheetId) {}

void LoadPartsOfConfig::AddFormulas() {
    formularModule = ModuleManager::GetModule<FormulaModule>();
    if (!formularModule)
        throw ConfigTableError(ConfigIDs::Formulas, "the formula evaluator is not registered");
    if (!formularModule->InitializedDefault()) formularModule->InitializeDefaultFunctionsAndConstants();
    for (const ::Formulas* row : Rows<::Formulas>(ConfigIDs::Formulas)) {
        try {
            formularModule->AddFormulaRow(row->Formula);
        } catch (const std::exception& e) {
            throw ConfigTableError(ConfigIDs::Formulas,
                                   "the formula \"" + row->Formula + "\" does not register: " + e.what());
        }
    }
}

void LoadPartsOfConfig::Initialize() {
    try {
        configModule = ModuleManager::GetModule<IConfigModule>();
        GeneralEmployee =
            FirstRow<::Marlix::MarlixFactory::Config::GeneralEmployee>(ConfigIDs::GeneralEmployee);
        Happiness = FirstRow<::Marlix::MarlixFactory::Config::Happiness>(ConfigIDs::Happiness);
        GeneralFactory = FirstRow<::Marlix::MarlixFactory::Config::GeneralFactory>(ConfigIDs::GeneralFactory);
        NeedTime = FirstRow<::Marlix::MarlixFactory::Config::NeedTime>(ConfigIDs::NeedTime);
        AIValues = FirstRow<::AIBalanceValues>(ConfigIDs::AIValues);
        OfflineSimulationValueSheet = FirstRow<::OfflineSimulationValues>(ConfigIDs::OfflineSimulationValues);
        OlympiaValues = FirstRow<::Olympia>(ConfigIDs::Olympia);
        FactoryReset = FirstRow<::FactoryReset>(ConfigIDs::FactoryReset);
        PremiumPrice = FirstRow<::PremiumPrice>(ConfigIDs::PremiumPrice);
        NewGameSettings = FirstRow<::NewGameSettings>(ConfigIDs::NewGameSettings);
        MiniQuestSystem = FirstRow<::MiniQuestSystem>(ConfigIDs::MiniQuestSystem);
        FormulaExtras = FirstRow<::FormulaExtras>(ConfigIDs::FormulaExtras);

        AddFormulas();

        for (auto* row : Rows<::EmployeeSlowdown>(ConfigIDs::EmployeeSlowdown))
            AllSlowdownEffects.push_back(*row);
        AllSpys.clear();
        for (auto* row : Rows<::Spy>(ConfigIDs::Spy)) AllSpys.push_back(*row);
        AllQuestRewards.clear();
        for (auto* row : Rows<::QuestRewards>(ConfigIDs::QuestRewards)) AllQuestRewards.push_back(*row);
        AllQuests.clear();
        for (auto* row : Rows<::QuestSystem>(ConfigIDs::QuestSystem))
            AddUnique(AllQuests, row->QuestId, *row, ConfigIDs::QuestSystem);
        StreakRewards.clear();
        for (auto* row : Rows<::StreakSystem>(ConfigIDs::StreakSystem))
            AddUnique(StreakRewards, row->RewardId, *row, ConfigIDs::StreakSystem);
        TicketUsePercentage.clear();
        for (auto* row : Rows<::TicketEffects>(ConfigIDs::TicketEffects))
            AddUnique(TicketUsePercentage, row->EffectId, row->ShowPercentage, ConfigIDs::TicketEffects);
        resetTimers.clear();
        for (auto* row : Rows<::ResetCooldown>(ConfigIDs::ResetCooldown)) {
            AddUnique(resetTimers, row->ResetAmount, row->ResetTimer, ConfigIDs::ResetCooldown);
            if (row->ResetTimer > maxResetTime) maxResetTime = row->ResetTimer;
        }
        TimedOffers.clear();
        for (auto* row : Rows<::TimedOffer>(ConfigIDs::TimedOffer)) TimedOffers.push_back(*row);
        PreconstructedTimedRewards.clear();
        for (auto* row : Rows<::PreconstructedTimedRewards>(ConfigIDs::PreconstructedTimedRewards))
            PreconstructedTimedRewards.push_back(*row);
        RandomTimedRewards.clear();
        for (auto* row : Rows<::RandomTimedRewards>(ConfigIDs::RandomTimedRewards))
            for (int slot : row->Slots) RandomTimedRewards[slot].push_back(*row);

        priceService = ServiceManager::GetService<PriceService>();
    } catch (const ConfigTableError& e) {
        engine::Log::Error(e.what());
        throw;
    }
}

float LoadPartsOfConfig::GetResetSeconds(int numberOfResets) {
    auto it = resetTimers.find(numberOfResets);
    return it == resetTimers.end() ? maxResetTime : it->second;
}

int LoadPartsOfConfig::GetTicketUpgradeCost(int currentLevel) {
    static const int costs[] = {10, 20, 50, 100, 150};
    return currentLevel >= 0 && currentLevel < 5 ? costs[currentLevel] : 0;
}

std::vector<HeightGoals> LoadPartsOfConfig::GenerateHeightGoals() {
    std::vector<HeightGoals> out;
    for (auto* row : Rows<HeightGoals>(ConfigIDs::HeightGoals)) out.push_back(*row);
    return out;
}

int LoadPartsOfConfig::GetOlympiaUnlockLevel() {
    return UnlockLevel("olympia_full");
}
int LoadPartsOfConfig::GetVendingBubbleUnlockLevel() {
    return UnlockLevel("unlock_automat01");
}
int LoadPartsOfConfig::GetQuestUnlockLevel() {
    return UnlockLevel("unlock_projects");
}
int LoadPartsOfConfig::GetOlympiaRowUnlock() {
    return UnlockLevel("unlock_olympia_row");
}

std::vector<GoodyBoxFirstRewards> LoadPartsOfConfig::GetFirstGoodyBoxRewards() {
    std::vector<GoodyBoxFirstRewards> out;
    for (auto* row : Rows<::GoodyBoxFirstRewards>(ConfigIDs::GoodyBoxFirstRewards)) out.push_back(*row);
    return out;
}

int LoadPartsOfConfig::GetRandomGameSettings() {
    return engine::Random::Range(0, static_cast<int>(Rows<GameSettings>(ConfigIDs::GameSettings).size()));
}

double LoadPartsOfConfig::GetScienceCost(int maxEmployees) {
    return formularModule->Evaluate("ScienceCost(" + std::to_string(maxEmployees) + ")");
}

}  // namespace game
