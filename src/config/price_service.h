#pragma once
// Prices that grow with a count: up to a configured limit each comes from its named formula;
// above it the series goes on by itself, price(n) = price(n - 2) + price(n - 1) / divider. Every
// price is computed once and kept for the run (the configuration does not change after start-up).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"

namespace game {

class PriceService : public IService {
  public:
    /// Prices by level. Levels are asked for in runs without gaps, so they are kept in one
    /// block from the lowest stored level up: a lookup is an index, a new level no allocation
    /// of its own.
    class MemoTable {
      public:
        const HexavigesimalNumber* find(int level) const {
            const std::int64_t i = static_cast<std::int64_t>(level) - base_;
            return i >= 0 && i < static_cast<std::int64_t>(slots_.size()) && slots_[i] ? &*slots_[i] : nullptr;
        }
        bool count(int level) const { return find(level) != nullptr; }
        /// Keeps the first price stored for a level.
        void emplace(int level, const HexavigesimalNumber& price);
        std::size_t size() const { return stored_; }
        void clear() {
            slots_.clear();
            stored_ = 0;
        }

      private:
        std::vector<std::optional<HexavigesimalNumber>> slots_;
        std::int64_t base_ = 0;
        std::size_t stored_ = 0;
    };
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
