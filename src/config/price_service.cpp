/*
 * Serves memoized prices for seven counted things, each pairing its own table with a named
 * formula, a limit and a divider read from the loaded config. A request first looks in the table,
 * then either evaluates the formula or extends the series, and stores each new result on the way.
 * The tables are keyed by level alone, so a table must always be used with the same formula, limit
 * and divider. The evaluator has to be set before the first price that is not yet stored.
 */
#include "config/price_service.h"

#include <cstdint>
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

// If no evaluator module is found, an evaluator set earlier stays in place. The lambda holds a
// plain pointer, so the module must outlive its use here.
void PriceService::OnInitializedAll() {
    using Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule;
    if (auto* module = ModuleManager::GetModule<FormulaEvaluatorModule>())
        evaluate_ = [module](std::string_view text) { return module->Evaluate(text); };
}

void PriceService::MemoTable::emplace(int level, const HexavigesimalNumber& price) {
    if (slots_.empty()) {
        base_ = level;
    } else if (level < base_) {
        // Growing downwards shifts the stored prices up. With base 5, storing level 3 inserts two
        // empty slots, so level 5 moves from index 0 to index 2 and the base becomes 3.
        slots_.insert(slots_.begin(), static_cast<std::size_t>(base_ - level), std::nullopt);
        base_ = level;
    }
    const auto i = static_cast<std::size_t>(static_cast<std::int64_t>(level) - base_);
    if (i >= slots_.size()) slots_.resize(i + 1);
    if (slots_[i]) return;
    slots_[i] = price;
    ++stored_;
}

HexavigesimalNumber PriceService::FormulaPrice(MemoTable& values, int level, const std::string& formula) {
    if (const HexavigesimalNumber* stored = values.find(level)) return *stored;
    // Checked only after the lookup, so stored prices are still served without an evaluator.
    if (!evaluate_) throw std::logic_error("PriceService has no formula evaluator");
    double result = evaluate_(LoadPartsOfConfig::FormulaCallText(formula, level));
    // Prices are whole numbers: the conversion rounds halves to the even neighbour.
    HexavigesimalNumber price(result, false);
    values.emplace(level, price);
    return price;
}

// Takes the stored price, the formula up to the limit, or the series above it. With limit 10,
// divider 2 and formula prices 100 for level 9 and 120 for level 10, level 11 costs 100 + 120 / 2
// = 160 and level 12 costs 120 + 160 / 2 = 200.
HexavigesimalNumber PriceService::FibbonaciPrice(MemoTable& values, int cap, float divider, int wantedLevel,
                                                 const std::string& formularIdentifier) {
    if (const HexavigesimalNumber* stored = values.find(wantedLevel)) return *stored;
    if (wantedLevel <= cap) return FormulaPrice(values, wantedLevel, formularIdentifier);
    // Walk down to a stored level or the limit. A stored level above the limit always has its two
    // predecessors stored, so the walk up below finds everything it needs.
    int k = wantedLevel - 1;
    while (k > cap && !values.count(k)) --k;
    // The two predecessors of k + 1, oldest first (formula prices when k is the limit).
    HexavigesimalNumber twoBack = FormulaPrice(values, k - 1, formularIdentifier);
    // When k lies above the limit, both calls find stored prices and act as plain lookups, so the
    // formula is not evaluated there.
    HexavigesimalNumber oneBack = FormulaPrice(values, k, formularIdentifier);
    // Counted in 64 bits so that the largest level does not overflow the counter.
    for (std::int64_t level = std::int64_t{k} + 1; level <= wantedLevel; ++level) {
        HexavigesimalNumber price = twoBack + oneBack / static_cast<double>(divider);
        values.emplace(static_cast<int>(level), price);
        twoBack = oneBack;
        oneBack = price;
    }
    return oneBack;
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
// Toilets, kitchens and fun zones share one limit and divider but differ in formula, hence the
// separate tables.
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
