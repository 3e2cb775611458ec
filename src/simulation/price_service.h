#pragma once
// Prices that grow with a count: up to a configured limit each comes from its named formula;
// above it the series goes on by itself, price(n) = price(n - 2) + price(n - 1) / divider. Every
// price is computed once and kept for the run (the configuration does not change after start-up).
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"

namespace game {

class PriceService : public IService {
  public:
    using MemoTable = std::unordered_map<int, HexavigesimalNumber>;
    using Evaluator = std::function<double(std::string_view callText)>;

    void OnRegister() override;
    void OnUnRegister() override {}
    /// Takes the formula evaluator module.
    void OnInitializedAll() override;

    HexavigesimalNumber GetLevelPrice(int level);
    HexavigesimalNumber GetGoldBoostPrice(int level);
    HexavigesimalNumber GetScienceBoostPrice(int level);
    HexavigesimalNumber GetOfficePrice(int level);
    HexavigesimalNumber GetToiletPrice(int level);
    HexavigesimalNumber GetKitchenPrice(int level);
    HexavigesimalNumber GetFunZonePrice(int level);

    /// The shared rule. Levels above cap are built upwards from the highest stored level (or
    /// the limit), so a level far above the limit costs one step per missing level and no
    /// recursion. A formula that fails stores nothing for its level and raises its error.
    HexavigesimalNumber FibbonaciPrice(MemoTable& values, int cap, float divider, int wantedLevel,
                                       const std::string& formularIdentifier);

    /// Tests and tools: evaluate call texts with this instead of the formula module.
    void SetEvaluator(Evaluator evaluator) { evaluate_ = std::move(evaluator); }

  private:
    HexavigesimalNumber FormulaPrice(MemoTable& values, int level, const std::string& formula);

    Evaluator evaluate_;
    MemoTable levels_, goldBoosts_, scienceBoosts_, offices_, toilets_, kitchens_, funZones_;
};

}  // namespace game
