/*
 * Turns the time since the profile was last saved into money and science and sees that each such
 * period is paid at most once. Counting and formula evaluation feed CalculateValues, whose result
 * GenerateMoneyForWaitedTime copies into a Period and announces through an event, without knowing
 * who shows it. Every collect path then goes through StartCollection, which takes the period out
 * of offered_ and into collecting_, and ends in Pay, often from an animation callback. The move
 * out of offered_ and the paid flag are what stop late or repeated answers from paying again.
 */
#include "simulation/offline_simulation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>

#include "config/formula/formula_evaluator_module.h"
#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/io/culture.h"
#include "framework/feedback/blimp_data_block.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/hexa/amount_text.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/i_rewarded_videos.h"
#include "simulation/logging_service.h"
#include "simulation/money_service.h"
#include "simulation/offline_cash_offer.h"
#include "simulation/progress_effects.h"
#include "simulation/time_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/tutorial_gates.h"
#include "simulation/user_service.h"

namespace game {

namespace {

constexpr const char* kCollectedOfflinePath = "Prefabs/Popups/UICollectedOffline";

/// The formula's result as a float, clamped; a result that is not a number gives the fallback.
double Clamped(double value, float lo, float hi, float notANumber) {
    // Infinities end at one of the bounds, but a NaN would pass through std::clamp unchanged, so
    // it is tested first. Callers must keep lo <= hi.
    const float f = static_cast<float>(value);
    if (std::isnan(f)) return notANumber;
    return std::clamp(f, lo, hi);
}

std::string FloatArg(float value) { return engine::culture::FormatGeneral(value); }

std::string DaysArg(double days) {
    // A comma separates arguments in a formula call, so a decimal comma would split 0,5 into two
    // arguments; it is sent as 0.5.
    std::string text = engine::culture::FormatGeneral(days);
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// One NaN factor makes the whole product NaN, so testing the finished product covers all the
// factors at once.
HexavigesimalNumber NotANumberToZero(const HexavigesimalNumber& value) {
    return std::isnan(value.Number) ? HexavigesimalNumber() : value;
}

FactoryBehaviour* Tower(FactoryService* service) { return service ? service->CurrentFactory.get() : nullptr; }

}  // namespace

void OfflineSimulation::OnInitializedAll() {
    // The pointers are looked up once and not owned. Each can be null, so the code below tests it
    // before use and falls back, for instance to a bonus of 1 without ticketService_.
    factoryService_ = ServiceManager::TryGetService<FactoryService>();
    moneyService_ = ServiceManager::TryGetService<MoneyService>();
    userService_ = ServiceManager::TryGetService<UserService>();
    popupModule_ = ModuleManager::GetModule<IPopupModule>();
    ticketService_ = ServiceManager::TryGetService<TowerBonuses>();
    screenAnimationService_ = ServiceManager::TryGetService<ScreenAnimationService>();
    loggingService_ = ServiceManager::TryGetService<LoggingService>();
}

double OfflineSimulation::Evaluate(const std::string& call) const {
    using Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule;
    auto* module = ModuleManager::GetModule<FormulaEvaluatorModule>();
    // CalculateValues lets this exception through; GenerateMoneyForWaitedTime catches it and skips
    // the period.
    if (!module) throw std::runtime_error("OfflineSimulation: no formula evaluator for " + call);
    return module->Evaluate(call);
}

// ---------------------------------------------------------------- counting

void OfflineSimulation::CountEmployees() {
    // Roles without an employee need an entry of 0 too, and resetting here lets the count be
    // repeated without adding to the last one.
    for (int role = static_cast<int>(Employee::Artist); role <= static_cast<int>(Employee::Support); ++role)
        employeeCounts[static_cast<Employee>(role)] = 0;
    totalEmployees = 0;
    FactoryBehaviour* tower = Tower(factoryService_);
    if (!tower) return;
    for (const auto& ref : tower->AllEmployees) {
        if (EmployeeBehaviour* employee = ref.get()) {
            employeeCounts[employee->Type] += 1;
            ++totalEmployees;
        }
    }
}

void OfflineSimulation::CountRooms() {
    for (RoomType type : {RoomType::Office, RoomType::Diner, RoomType::Toilet, RoomType::Funzone}) roomCounts[type] = 0;
    upgradePoints = 0;
    FactoryBehaviour* tower = Tower(factoryService_);
    if (!tower) return;
    for (const auto& ref : tower->AllRooms) {
        RoomBehaviour* room = ref.get();
        // Shafts, vending machines and investor rooms are neither counted nor searched for upgrade
        // points.
        if (!room || room->Type == RoomType::Elevator || room->Type == RoomType::VendingMachine ||
            room->Type == RoomType::Investor)
            continue;
        roomCounts[room->Type] += 1;
        // Only offices carry upgrade points; they are summed over the tower by office type and
        // level.
        if (auto* office = dynamic_cast<OfficeRoomBehaviour*>(room))
            upgradePoints += LoadPartsOfConfig::GetRoomUpgradePoints(office->OfficeType, office->OfficeLevel());
    }
}

double OfflineSimulation::GetArtistJanitorMultiplier() {
    // Counts afresh so that it also works when called on its own. Within CalculateValues this
    // repeats the count just made.
    CountRooms();
    CountEmployees();
    const double value = Evaluate("OfflineArtistJanitor(" + FloatArg(employeeCounts[Employee::Artist]) + "," +
                                  std::to_string(totalEmployees) + "," + FloatArg(employeeCounts[Employee::Janitor]) +
                                  "," + std::to_string(roomCounts[RoomType::Office]) + ")");
    return Clamped(value, 0.1f, 1.f, 0.1f);
}

// ---------------------------------------------------------------- the computation

void OfflineSimulation::CalculateValues(double days, bool fullAmount) {
    // First builds the production of one day from the tower, then scales it by the staff and room
    // factors, and last by the time away. Without a tower or money service the production stays 0,
    // yet the formulas are still evaluated and can still throw.
    CountEmployees();
    CountRooms();
    HexavigesimalNumber money, science;
    const auto& sheet = LoadPartsOfConfig::OfflineSimulationValueSheet;
    if (FactoryBehaviour* tower = Tower(factoryService_); tower && moneyService_) {
        for (const auto& ref : tower->AllEmployees) {
            EmployeeBehaviour* employee = ref.get();
            if (!employee) continue;
            const int r = employee->RoomLevel;
            switch (employee->Type) {
                case Employee::Marketing:
                    // Amount per tick times ticks per day gives a daily amount. Marketing staff,
                    // programmers and trainers produce; the other roles only count through the
                    // factors below.
                    money += moneyService_->GetMarketingMoneyWithPercent(r, sheet.PercentProgrammerForMarketing) *
                             static_cast<double>(sheet.MarketingsTicksPerDay);
                    break;
                case Employee::Programmer:
                    money +=
                        moneyService_->GetProgrammerMoney(r, false) * static_cast<double>(sheet.ProgrammerTicksPerDay);
                    break;
                case Employee::Trainer:
                    science += moneyService_->GetTrainerPoints(r) * static_cast<double>(sheet.TrainerTicksPerDay);
                    break;
                default:
                    break;
            }
        }
    }

    const std::string total = std::to_string(totalEmployees);
    const float designers = employeeCounts[Employee::Designer];
    const float leads = employeeCounts[Employee::Lead];
    // Without designers the factor is a neutral 1 and the formula is not called.
    const double d = designers >= 1 ? Evaluate("OfflineDesigner(" + FloatArg(designers) + "," +
                                               FloatArg(employeeCounts[Employee::Programmer]) + ")")
                                    : 1.0;
    // Unlike the staff and room factors below, this bonus is not clamped, so it can raise the
    // result above the base production.
    const double u = Evaluate("OfflineRoomUpgradeBonus(" + FloatArg(upgradePoints) + ")");
    const double a = GetArtistJanitorMultiplier();
    // Full production leaves the technicians out; otherwise their factor lies between 0.1 and 1.
    const double t = fullAmount ? 1.0
                                : Clamped(Evaluate("OfflineTechnician(" +
                                                   FloatArg(employeeCounts[Employee::Technician]) + "," + total + ")"),
                                          0.1f, 1.f, 0.1f);
    // A lead result that is not a number stays one, and so turns the money into 0 below.
    const double l = leads >= 1 ? Clamped(Evaluate("OfflineLead(" + FloatArg(leads) + "," + total + ")"), 0.1f, 1.f,
                                          std::numeric_limits<float>::quiet_NaN())
                                : 0.875;
    // Each kind of need room can cost at most an eighth. With no lead and all three room factors
    // at their floor, l * k * w * f is 0.875 to the fourth power, about 0.586.
    auto needRoom = [&](const char* formula, RoomType type) {
        return Clamped(Evaluate(std::string(formula) + "(" + std::to_string(roomCounts[type]) + "," + total + ")"),
                       0.875f, 1.f, 0.875f);
    };
    const double k = needRoom("OfflineKitchen", RoomType::Diner);
    const double w = needRoom("OfflineToilet", RoomType::Toilet);
    const double f = needRoom("OfflineFunzone", RoomType::Funzone);

    // The designer factor d applies to money only; the science line below leaves it out.
    money = NotANumberToZero(money * d * u * a * t * l * k * w * f);
    science = NotANumberToZero(science * u * a * t * l * k * w * f);

    if (fullAmount) {
        money = money * days;
        science = science * days;
    } else {
        // The formula's result multiplies the days rather than replacing them. For example, 1000 a
        // day, 0.5 days, a time result of 0.8, an offline multiplier of 0.5 and a ticket factor of
        // 1 give 200.
        const double time = Evaluate("OfflineTimeCalculation(" + DaysArg(days) + ")");
        const double offline = static_cast<double>(sheet.OfflineMultiplier);
        const HexavigesimalNumber cashMulti =
            ticketService_ ? ticketService_->GetOfflineCashMulti() : HexavigesimalNumber(1.0, true);
        const HexavigesimalNumber scienceMulti =
            ticketService_ ? ticketService_->GetOfflineScienceMulti() : HexavigesimalNumber(1.0, true);
        money = money * days * time * offline * cashMulti;
        science = science * days * time * offline * scienceMulti;
    }
    // Written only at the very end, so an exception from a formula leaves the previous results in
    // place.
    calculatedMoney = money;
    calculatedScience = science;
}

void OfflineSimulation::GetOfflineMoney(double days, bool fullAmount, HexavigesimalNumber& money,
                                        HexavigesimalNumber& science) {
    // Exactly -1 asks for the time since LastTime; other negative values become 0 below. If a game
    // day lasted 600 seconds, 1800 seconds away would be 3 days. Without a user the time is 0.
    if (days == -1) {
        UserData* user = userService_ ? userService_->User() : nullptr;
        const double seconds = user ? (engine::DateTime::Now() - user->LastTime).TotalSeconds() : 0.0;
        // A clock set back must not take money away.
        days = std::max(0.0, seconds) / static_cast<double>(TimeService::MaximumTimeDay);
    }
    days = std::max(0.0, days);
    CalculateValues(days, fullAmount);
    money = calculatedMoney;
    science = calculatedScience;
}

// ---------------------------------------------------------------- the popup

void OfflineSimulation::GenerateMoneyForWaitedTime() {
    ++runs;
    engine::Log::Warning("Generate Money for Waited Time!");
    UserData* user = userService_ ? userService_->User() : nullptr;
    // Returns before touching an open offer, so that one stays as it is.
    if (!user || !TutorialGates::IsDone(*user)) return;

    // Closing an unanswered popup collects its own period before the new one is computed.
    OfflineCashOffer::CloseUnanswered.Invoke();
    // An offer still open here went to a video whose reward never came: it gets the plain amounts.
    if (offered_) AddCashToAccount();

    try {
        // The output arguments are the very members CalculateValues fills, so the copies at the
        // end of GetOfflineMoney change nothing.
        GetOfflineMoney(-1, false, calculatedMoney, calculatedScience);
    } catch (const std::exception& e) {
        // The evaluator has shown its error; nothing is paid for this period.
        engine::Log::Error(std::string("Offline earnings could not be computed: ") + e.what());
        return;
    }
    const HexavigesimalNumber one(1);
    // Dropped only when both amounts are at most 1: money 0.8 with science 5 is still offered.
    if (calculatedMoney <= one && calculatedScience <= one) return;

    // Must be set before Wanted is raised, since the popup's answer looks for it. It holds copies,
    // so a later CalculateValues cannot change an open offer, and the new object gives the offer
    // the identity ShowVideoAds compares.
    offered_ = std::make_shared<Period>(Period{calculatedMoney, calculatedScience});
    OfflineCashOffer offer;
    offer.HeadText = TranslationManager::GetTranslation(TranslationKeys::OfflineHead);
    offer.CashValue = "+ " + AmountText(calculatedMoney);
    offer.ScienceValue = "+ " + calculatedScience.ToString();
    offer.PremiumText = "+100%!";
    offer.SubmitText = TranslationManager::GetTranslation(TranslationKeys::Collect);
    offer.simulation = this;
    // The offer is a local passed by reference: the handler must set shown before it returns and
    // copy whatever it needs for longer.
    OfflineCashOffer::Wanted.Invoke(offer);
    // Nothing to show it in: paid at once rather than lost.
    if (!offer.shown) AddCashToAccount();
}

// ---------------------------------------------------------------- collecting

void OfflineSimulation::AddCashToAccount() { StartCollection(1); }

void OfflineSimulation::AddBoostedCashToAccount() {
    engine::Log::Warning("Add Cash to Account (Boosted!)");
    StartCollection(2);
}

void OfflineSimulation::ShowVideoAds(bool skipVideo) {
    if (skipVideo) {
        AddBoostedCashToAccount();
        return;
    }
    engine::Log::Warning("Offline Simulation -> ShowAd (AddBoostedCashToAccount)");
    auto* ads = ServiceManager::TryGetService<IRewardedVideos>();
    // A video that cannot be shown, fails or is closed early still pays the plain amounts, at once.
    // Each answer belongs to the offer it was asked for: a late one finds that offer collected.
    std::weak_ptr<Period> asked = offered_;
    // The offer stays in offered_ while the video runs, so a new period or quitting can still
    // collect it. The answer then finds offered_ empty or pointing to another period and does
    // nothing. The weak pointer keeps the callbacks from holding a collected period alive.
    auto stillOffered = [this, asked] { return offered_ && offered_ == asked.lock(); };
    if (ads)
        ads->ShowAd(
            [this, stillOffered] {
                if (stillOffered()) AddBoostedCashToAccount();
            },
            [this, stillOffered] {
                if (stillOffered()) AddCashToAccount();
            });
    else
        AddCashToAccount();
}

void OfflineSimulation::CollectBeforeQuit() {
    // Quitting closes an unanswered popup, which collects the plain amounts.
    OfflineCashOffer::CloseUnanswered.Invoke();
    // An offer still waiting for a video's reward gets the plain amounts.
    if (offered_) AddCashToAccount();
    // A fly-in that has not arrived yet never will: its amounts are paid now, for the quit save.
    if (collecting_ && !collecting_->paid) Pay(*collecting_, collecting_->factor);
}

void OfflineSimulation::StartCollection(int factor) {
    // Emptied before anything else happens, so a second collect of the same offer finds nothing
    // and returns.
    std::shared_ptr<Period> period = std::move(offered_);
    offered_.reset();
    if (!period) return;
    // Kept so that CollectBeforeQuit can pay a doubled collection that is still in flight at its
    // doubled amount.
    period->factor = factor;
    collecting_ = period;
    const HexavigesimalNumber zero;
    const HexavigesimalNumber money = period->money * static_cast<double>(factor);
    const HexavigesimalNumber science = period->science * static_cast<double>(factor);
    // Shares ownership of the period, so the callback can still pay it after collecting_ has moved
    // on to another one.
    auto pay = [this, period, factor] { Pay(*period, factor); };
    bool flying = false;
    if (screenAnimationService_) {
        try {
            if (money > zero) {
                BlimpDataBlock block;
                block.Sprite = ResourcesHelper::OfferSprites().count(OfferType::SoftCurrencyOffer)
                                   ? ResourcesHelper::OfferSprites().at(OfferType::SoftCurrencyOffer)
                                   : nullptr;
                block.Amount = money.ToString();
                block.Type = OfferType::SoftCurrencyOffer;
                screenAnimationService_->PlayGoodieAnimation(popupPosition, block, pay);
                flying = true;
            }
            if (science > zero) {
                BlimpDataBlock block;
                block.Sprite = ResourcesHelper::OfferSprites().count(OfferType::ScienceOffer)
                                   ? ResourcesHelper::OfferSprites().at(OfferType::ScienceOffer)
                                   : nullptr;
                block.Amount = science.ToString();
                block.Type = OfferType::ScienceOffer;
                // Pay books money and science together, so only one fly-in carries it: the money
                // one if it started, otherwise this one.
                screenAnimationService_->PlayGoodieAnimation(popupPosition, block,
                                                             flying ? std::function<void()>() : pay);
                flying = true;
            }
        } catch (const std::exception& e) {
            // If the money fly-in had already started, it still carries the payment; if none did,
            // flying is false and the payment follows below.
            engine::Log::Error(std::string("Offline earnings fly-in: ") + e.what());
        }
    }
    // Without a fly-in (or when it could not start) the amounts are paid at once.
    if (!period->paid && !flying) Pay(*period, factor);
}

void OfflineSimulation::Pay(Period& period, int factor) {
    if (period.paid) return;
    // Set before the services are called, so a call coming back here during the payment returns at
    // once.
    period.paid = true;
    const double times = static_cast<double>(factor);
    if (factoryService_) {
        factoryService_->AddMoney(period.money * times);
        factoryService_->AddSciencePoints(period.science * times);
    }
    // Logs the amount after multiplication: 500 at factor 2 is reported as 1000 and marked as
    // boosted.
    if (loggingService_) loggingService_->CollectOfflineMoney(period.money * times, factor > 1);
}

void OfflineSimulation::AddCashToAccountValue() {
    // Uses its own factor rather than the stored one, and does nothing once the period is paid.
    if (collecting_) Pay(*collecting_, 1);
}

void OfflineSimulation::AddBoostedCashToAccountValues() {
    if (collecting_) Pay(*collecting_, 2);
}

// ---------------------------------------------------------------- other operations

void OfflineSimulation::OfflineTimeVideo() {
    // The 30 seconds become a fraction of a day, 0.05 if a day lasted 600 seconds. This overwrites
    // the calculated amounts even without a user.
    CalculateValues(30.0 / static_cast<double>(TimeService::MaximumTimeDay), true);
    if (!userService_) return;
    // Credited directly through the user service, with no offer, fly-in or Period involved.
    userService_->AddCurrency(calculatedMoney, OfferType::SoftCurrencyOffer);
    userService_->AddCurrency(calculatedScience, OfferType::ScienceOffer);
}

void OfflineSimulation::ShowGetMoneyPopup(const HexavigesimalNumber& money, const HexavigesimalNumber& science) {
    (void)money;
    (void)science;
    // The collected-offline summary belongs to the screens that are not built yet.
    if (popupModule_)
        if (auto tpl = engine::Templates::Load(kCollectedOfflinePath))
            popupModule_->OpenPopup(tpl, nullptr, popup_layer::kOverScreen, kKeepOthers, kShowBlocker);
}

}  // namespace game
