/*
 * Implements the actions behind the developer panel: cheats, game speed, status texts and number
 * checks. The currency component looks up its services once in Awake, and its click handlers do
 * nothing when the one they need is absent. The speed component keeps the chosen value in
 * currentTime and passes it through SetSpeed, which updates the label and the engine together. The
 * status components rewrite their text on every Update from the object they watch.
 */
#include "devtools/debug_panels.h"

#include <algorithm>
#include <memory>

#include "backend/backend_core_module.h"
#include "config/formula/formula_evaluator_module.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/culture.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/types/offer_type.h"
#include "simulation/factory_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"

namespace game {

namespace {
const char* TrueFalse(bool value) { return value ? "True" : "False"; }
}  // namespace

// ---- Currencies, boost, delete ----------------------------------------------------------------

void DEBUG_Currencys::Awake() {
    userService = ServiceManager::TryGetService<UserService>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
    workTimeService = ServiceManager::TryGetService<WorkTimeService>();
    backendModule = ModuleManager::GetModule<BackendCoreModule>();
    popupModule = ModuleManager::GetModule<IPopupModule>();
}

void DEBUG_Currencys::OnCashButtonClick() {
    if (!userService) return;
    // Adding the current balance to itself is what doubles it. Without a factory service a default
    // number is added instead, and the three fixed amounts are still granted.
    const HexavigesimalNumber money = factoryService ? factoryService->GetCurrentMoney() : HexavigesimalNumber();
    userService->AddCurrency(money, OfferType::SoftCurrencyOffer);
    userService->AddCurrency(HexavigesimalNumber(50000), OfferType::BossPointOffer);
    userService->AddCurrency(5000, OfferType::HardCurrencyOffer);
    userService->AddCurrency(3000, OfferType::OlympiaOffer);
}

void DEBUG_Currencys::OnBotButtonClick() {
    if (workTimeService) workTimeService->AddTimeToOffline();
}

void DEBUG_Currencys::OnDeleteClick() {
    if (!popupModule || !userService) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = kDeleteHead;
    data->BodyText = kDeleteBody;
    data->ButtonText = kDeleteButton;
    // The cast gives null when no popup of this type was opened. In that case no handler is
    // attached and nothing can be deleted.
    auto* popup = dynamic_cast<UIBasicPopup*>(
        popupModule->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker));
    // DeleteSave hangs on the confirm event alone, so opening the popup or closing it otherwise
    // leaves the save as it is.
    if (popup) popup->ConfirmEvent.RemoveThenAdd(userService, &UserService::DeleteSave);
}

// ---- Speed ------------------------------------------------------------------------------------

void DEBUG_SpeedUI::Start() {
    // The run may have started at another speed (--time-scale).
    currentTime = std::clamp(engine::Time::baseTimeScale(), kSlowest, kFastest);
    // Applies the clamped value as well as showing it: a run started at 0.05 continues at 0.1.
    SetSpeed();
}

void DEBUG_SpeedUI::IncreaseSpeed() {
    // From below 1 the step goes to exactly 1, since adding 1 to 0.1 would leave every later speed
    // at 1.1, 2.1 and so on.
    currentTime = currentTime < 1 ? 1 : std::min(currentTime + 1, kFastest);
    SetSpeed();
}

void DEBUG_SpeedUI::DecreaseSpeed() {
    currentTime -= 1;
    // Both 1 - 1 = 0 and 0.1 - 1 = -0.9 land here, so the speed can't reach zero or turn negative.
    if (currentTime < 1) currentTime = kSlowest;
    SetSpeed();
}

void DEBUG_SpeedUI::SetSpeed() {
    // The label is optional; the time scale is set even without one.
    if (SpeedText) SpeedText->set_text("x" + engine::culture::FormatGeneral(currentTime));
    engine::Time::SetTimeScale(currentTime);
}

// ---- Status labels ----------------------------------------------------------------------------

std::string DEBUG_DeskStatus::StatusOf(const DeskBehaviour& desk) {
    return EnumToString(desk.State) + "\n" + TrueFalse(desk.GetRepairOnTheWay());
}

void DEBUG_DeskStatus::Update() {
    // Runs on each update, so a change of state shows without any event. It is skipped while
    // either reference is empty.
    if (Desk && StatusText) StatusText->set_text(StatusOf(*Desk));
}

void DEBUG_DirtStatus::Update() {
    if (DirtToInspect && ShowText) ShowText->set_text(TrueFalse(DirtToInspect->locked));
}

// ---- Self-tests -------------------------------------------------------------------------------

std::vector<std::string> DEBUGNUMBERTEST::NumberTestLines() {
    using H = HexavigesimalNumber;
    const H one(2, 1), two(2, 2);
    std::vector<std::string> lines;
    // Runs the second constructor argument from 0 to 25, which gives 26 lines. Each shows the
    // product as text and, after the bar, its raw Number, so that formatting and arithmetic can be
    // compared. The eight lines below bring the total to 34.
    for (int e = 0; e <= 25; ++e) {
        const H factor(7, e);
        const H product = one * factor;
        lines.push_back(one.ToString() + " * " + factor.ToString() + " = " + product.ToString() + " | " +
                        engine::culture::FormatGeneral(product.Number));
    }
    lines.push_back("1: " + one.ToString() + " 2: " + two.ToString());
    lines.push_back("1^E: " + HexaMath::Pow(one, 2.718281828459045).ToString());
    lines.push_back("E^1: " + HexaMath::Pow(HexaMath::E, one, true).ToString());
    lines.push_back("1^2: " + HexaMath::Pow(one, two, true).ToString());
    lines.push_back("2^1: " + HexaMath::Pow(two, one, true).ToString());
    lines.push_back("1^1: " + HexaMath::Pow(one, one, true).ToString());
    lines.push_back("2^2: " + HexaMath::Pow(two, two, true).ToString());
    lines.push_back(H(1, 1000).ToString());
    return lines;
}

void DEBUGNUMBERTEST::NumberTest() {
    for (const std::string& line : NumberTestLines()) engine::Log::Info(line);
}

void FormulaTest::Start() {
    formulaModule = ModuleManager::GetModule<Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule>();
}

}  // namespace game
