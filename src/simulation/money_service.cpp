#include "simulation/money_service.h"

#include <cmath>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/io/culture.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/artist_behaviour.h"
#include "simulation/employees/programmer_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/progress_effects.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {
namespace {

using Config = LoadPartsOfConfig;

// The office upgrade's effect at that level as a plain number ("0" when the sheet has no row).
double EffectNumber(OfficeType type, int level) {
    return engine::culture::ParseDouble(Config::GetRoomEffectValue(type, level));
}

// The same read as big-number text (a number, optionally a blank and exponent letters).
HexavigesimalNumber EffectBig(OfficeType type, int level) {
    return HexavigesimalNumber(Config::GetRoomEffectValue(type, level));
}

// A fractional amount as a big number, normalised.
HexavigesimalNumber Big(double value) {
    HexavigesimalNumber h(value, true);
    h.Apply();
    return h;
}

bool IsWorking(const EmployeeBehaviour& e) { return e.currentState() == EmployeeState::Work; }

// What a programmer earns (or an artist makes) depends only on its office level, its buff and its
// service, none of which a sum over the staff changes, so such a sum reads the sheets once per kind
// instead of once per employee: the same amounts added in the same order.
template <class Value>
class EarningsMemo {
  public:
    template <class Compute>
    Value Of(const MoneyService* service, int level, bool buffed, Compute compute) {
        for (const Entry& entry : entries_)
            if (entry.service == service && entry.level == level && entry.buffed == buffed) return entry.value;
        entries_.push_back({service, level, buffed, compute()});
        return entries_.back().value;
    }

  private:
    struct Entry {
        const MoneyService* service;
        int level;
        bool buffed;
        Value value;
    };
    std::vector<Entry> entries_;
};

HexavigesimalNumber MoneyOf(EarningsMemo<HexavigesimalNumber>& memo, const ProgrammerBehaviour& p) {
    return memo.Of(p.moneyService, p.RoomLevel, p.Buffed, [&p] { return p.GetGeneratedMoney(); });
}

}  // namespace

HexavigesimalNumber MoneyService::GetProgrammerMoney(int roomUpgrade, bool buffed) const {
    HexavigesimalNumber m(1);
    m = m + EffectBig(OfficeType::Programmer, roomUpgrade);
    const HexavigesimalNumber g = bossService ? bossService->GetGoldBoost() : HexavigesimalNumber(0);
    m = m + g;
    if (ticketService) m = m + static_cast<double>(ticketService->GetWorkMulti(Employee::Programmer));
    if (buffed) {
        const double designerBonus = ticketService ? ticketService->GetWorkMulti(Employee::Designer) : 0.0;
        const double b = static_cast<double>(Config::GeneralEmployee.DesignerBuffMulti) * (1.0 + designerBonus);
        // The money boost counts twice for a buffed programmer.
        m = (m + g) * b;
    }
    HexavigesimalNumber result = Big(Config::GeneralEmployee.ProgrammerMoney) * m;
    result.Apply();
    return result;
}

float MoneyService::GetArtistHappiness(int roomUpgrade) const {
    return static_cast<float>(Config::GeneralEmployee.ArtistHappiness + EffectNumber(OfficeType::Artist, roomUpgrade));
}

HexavigesimalNumber MoneyService::GetMarketingMoney(int roomUpgrade, float& percentage) const {
    HexavigesimalNumber multiplier =
        HexavigesimalNumber(1) +
        static_cast<double>(ticketService ? ticketService->GetWorkMulti(Employee::Marketing) : 0.f);
    HexavigesimalNumber sum(0);
    int all = 0, working = 0;
    FactoryBehaviour* factory = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    if (factory) {
        EarningsMemo<HexavigesimalNumber> memo;
        for (const auto& ref : factory->AllEmployees) {
            EmployeeBehaviour* e = ref.get();
            if (!e || e->Type != Employee::Programmer) continue;
            ++all;
            if (!IsWorking(*e)) continue;
            ++working;
            if (auto* p = engine::detail::ComponentAs<ProgrammerBehaviour>(e)) sum = sum + MoneyOf(memo, *p);
        }
    }
    const HexavigesimalNumber factor =
        Big(Config::GeneralEmployee.MarketingMulti + EffectNumber(OfficeType::Marketing, roomUpgrade));
    // No programmer at all is a share of 0, not 0/0: the share goes into events and texts.
    percentage = all > 0 ? static_cast<float>(working) / static_cast<float>(all) : 0.f;
    HexavigesimalNumber result = sum * factor * multiplier;
    result.Apply();
    // At least 1 (also for a result that is not a number).
    if (std::isnan(result.Number) || (result.Exponent <= 0 && result.Number < 1)) result = HexavigesimalNumber(1);
    return result;
}

HexavigesimalNumber MoneyService::GetMarketingMoneyWithPercent(int roomUpgrade, float programmerPercent) const {
    HexavigesimalNumber multiplier =
        HexavigesimalNumber(1) +
        static_cast<double>(ticketService ? ticketService->GetWorkMulti(Employee::Marketing) : 0.f);
    HexavigesimalNumber sum(0);
    FactoryBehaviour* factory = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    if (factory) {
        EarningsMemo<HexavigesimalNumber> memo;
        for (const auto& ref : factory->AllEmployees) {
            EmployeeBehaviour* e = ref.get();
            if (!e || e->Type != Employee::Programmer) continue;
            if (auto* p = engine::detail::ComponentAs<ProgrammerBehaviour>(e)) sum = sum + MoneyOf(memo, *p);
        }
    }
    // A share that is not a number earns nothing rather than spreading NaN into the money.
    const double share = std::isnan(programmerPercent) ? 0.0 : programmerPercent;
    const HexavigesimalNumber factor =
        Big(Config::GeneralEmployee.MarketingMulti + EffectNumber(OfficeType::Marketing, roomUpgrade));
    HexavigesimalNumber result = sum * share * factor * multiplier;
    result.Apply();
    return result;
}

float MoneyService::GetSupportHappiness(int roomUpgrade) const {
    const float multiplier = 1.f + (ticketService ? ticketService->GetWorkMulti(Employee::Support) : 0.f);
    float s = 0;
    FactoryBehaviour* factory = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    if (factory) {
        EarningsMemo<float> memo;
        for (const auto& ref : factory->AllEmployees) {
            EmployeeBehaviour* e = ref.get();
            if (!e || e->Type != Employee::Artist || !IsWorking(*e)) continue;
            if (auto* a = engine::detail::ComponentAs<ArtistBehaviour>(e))
                s += memo.Of(a->moneyService, a->RoomLevel, false, [a] { return a->GetGeneratedHappiness(); });
        }
    }
    const float factor =
        static_cast<float>(Config::GeneralEmployee.SupportMulti + EffectNumber(OfficeType::Support, roomUpgrade));
    return multiplier * (s * factor);
}

HexavigesimalNumber MoneyService::GetTrainerPoints(int roomUpgrade) const {
    HexavigesimalNumber multiplier =
        HexavigesimalNumber(1) +
        static_cast<double>(ticketService ? ticketService->GetWorkMulti(Employee::Trainer) : 0.f);
    if (bossService) multiplier = multiplier + bossService->GetScienceBoost();
    const float research =
        factoryService ? factoryService->Setting.GetSettingValue(SettingAttribute::ResearchModifier) : 1.f;
    const HexavigesimalNumber base = Big(static_cast<double>(research) * Config::GeneralEmployee.TrainerPoints);
    HexavigesimalNumber result = (base + EffectBig(OfficeType::Trainer, roomUpgrade)) * multiplier;
    result.Apply();
    return result;
}

void MoneyService::OnInitializedAll() {
    factoryService = ServiceManager::TryGetService<FactoryService>();
    bossService = ServiceManager::TryGetService<BossShopBonuses>();
    ticketService = ServiceManager::TryGetService<TowerBonuses>();
}

}  // namespace game
