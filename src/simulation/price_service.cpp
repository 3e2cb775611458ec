/*
 * Computes prices that grow with a level and remembers each result. The getters differ only in
 * their table, limit, divider and formula name; they go through FibbonaciPrice, which takes a
 * stored price first, asks FormulaPrice up to the limit and adds up the series above it.
 * FormulaPrice needs an evaluator, so OnInitializedAll or SetEvaluator must have supplied one
 * before a price that is not yet stored is requested.
 */
#include "simulation/price_service.h"

#include <stdexcept>

#include "config/formula/formula_evaluator_module.h"
#include "config/load_parts_of_config.h"
#include "framework/registry/module_manager.h"

namespace game {

void PriceService::OnRegister() {
    levels_.clear();
    goldBoosts_.clear();
    scienceBoosts_.clear();
    offices_.clear();
    toilets_.clear();
    kitchens_.clear();
    funZones_.clear();
}

void PriceService::OnInitializedAll() {
    using Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule;
    // The lambda holds a plain pointer, so the module must outlive later price requests. Without
    // the module, an evaluator given earlier through SetEvaluator stays in use.
    if (auto* module = ModuleManager::GetModule<FormulaEvaluatorModule>())
        evaluate_ = [module](std::string_view text) { return module->Evaluate(text); };
}

HexavigesimalNumber PriceService::FormulaPrice(MemoTable& values, int level, const std::string& formula) {
    if (auto it = values.find(level); it != values.end()) return it->second;
    if (!evaluate_) throw std::logic_error("PriceService has no formula evaluator");
    // The result is stored only after the evaluation, so an error thrown here leaves the level
    // open and the next request tries again.
    double result = evaluate_(LoadPartsOfConfig::FormulaCallText(formula, level));
    // Prices are whole numbers: the conversion rounds halves to the even neighbour.
    HexavigesimalNumber price(result, false);
    values.emplace(level, price);
    return price;
}

// The table is keyed by level alone, so it must belong to one formula, cap and divider; a shared
// one would hand out another series' prices.
HexavigesimalNumber PriceService::FibbonaciPrice(MemoTable& values, int cap, float divider, int wantedLevel,
                                                 const std::string& formularIdentifier) {
    if (auto it = values.find(wantedLevel); it != values.end()) return it->second;
    if (wantedLevel <= cap) return FormulaPrice(values, wantedLevel, formularIdentifier);
    // Walk down to a stored level or the limit. A stored level above the limit always has its two
    // predecessors stored, so the walk up below finds everything it needs.
    int k = wantedLevel - 1;
    while (k > cap && !values.count(k)) --k;
    // With cap 10, an empty table and level 12 wanted, k stops at 10 and the loop runs for 11 and
    // 12. If the formula gives 100 for level 9 and 120 for level 10 and the divider is 2, level 11
    // costs 100 + 120 / 2 = 160 and level 12 costs 120 + 160 / 2 = 200.
    for (int level = k + 1; level <= wantedLevel; ++level) {
        HexavigesimalNumber twoBack = values.count(level - 2)
                                          ? values.at(level - 2)
                                          : FormulaPrice(values, level - 2, formularIdentifier);
        HexavigesimalNumber oneBack = values.count(level - 1)
                                          ? values.at(level - 1)
                                          : FormulaPrice(values, level - 1, formularIdentifier);
        values.emplace(level, twoBack + oneBack / static_cast<double>(divider));
    }
    return values.at(wantedLevel);
}

HexavigesimalNumber PriceService::GetLevelPrice(int level) {
    const auto& x = LoadPartsOfConfig::FormulaExtras;
    return FibbonaciPrice(levels_, x.LevelLimit, x.LevelDivider, level, "BossShopMoreLevel");
}
HexavigesimalNumber PriceService::GetGoldBoostPrice(int level) {
    const auto& x = LoadPartsOfConfig::FormulaExtras;
    return FibbonaciPrice(goldBoosts_, x.GoldBoostLimit, x.GoldBoostDivider, level, "BossShopMoneyCost");
}
HexavigesimalNumber PriceService::GetScienceBoostPrice(int level) {
    const auto& x = LoadPartsOfConfig::FormulaExtras;
    return FibbonaciPrice(scienceBoosts_, x.ScienceLimit, x.ScienceDivider, level, "BossShopScienceCost");
}
HexavigesimalNumber PriceService::GetOfficePrice(int level) {
    const auto& x = LoadPartsOfConfig::FormulaExtras;
    return FibbonaciPrice(offices_, x.OfficeLimit, x.OfficeDivider, level, "OfficePrice");
}
// Toilets, kitchens and fun zones share one limit and divider, but each needs its own table
// because their formulas differ.
HexavigesimalNumber PriceService::GetToiletPrice(int level) {
    const auto& x = LoadPartsOfConfig::FormulaExtras;
    return FibbonaciPrice(toilets_, x.NeedRoomLimit, x.NeedRoomDivider, level, "BathroomPrice");
}
HexavigesimalNumber PriceService::GetKitchenPrice(int level) {
    const auto& x = LoadPartsOfConfig::FormulaExtras;
    return FibbonaciPrice(kitchens_, x.NeedRoomLimit, x.NeedRoomDivider, level, "KitchenPrice");
}
HexavigesimalNumber PriceService::GetFunZonePrice(int level) {
    const auto& x = LoadPartsOfConfig::FormulaExtras;
    return FibbonaciPrice(funZones_, x.NeedRoomLimit, x.NeedRoomDivider, level, "FunzonePrice");
}

}  // namespace game
