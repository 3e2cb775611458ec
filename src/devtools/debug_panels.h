#pragma once
// The developer panel's parts: the cheat buttons (currencies, the video boost without a video,
// deleting the save), the speed control, the status labels of a desk and of a dirt spot, the
// big-number self-test and two components that only set themselves up.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace Marlix::Modules::FormulaEvaluator {
class FormulaEvaluatorModule;
}

namespace game {

class UserService;
class FactoryService;
class WorkTimeService;
class BackendCoreModule;
class IPopupModule;
class DeskBehaviour;
class DirtBehaviour;

/// Empty: a place for an automatic balance tester; the currency panel holds one.
class BOT_BalanceTester : public engine::Component {};

class DEBUG_Currencys : public engine::Component {
  public:
    static constexpr const char* kDeleteHead = "Speicherstand Löschen?";
    static constexpr const char* kDeleteBody =
        "Beim klick auf 'Löschen' wird der Spielstand gelöscht. Das spiel muss dann neu gestartet werden!";
    static constexpr const char* kDeleteButton = "Löschen";

    UserService* userService = nullptr;
    FactoryService* factoryService = nullptr;
    WorkTimeService* workTimeService = nullptr;
    BackendCoreModule* backendModule = nullptr;
    IPopupModule* popupModule = nullptr;
    engine::Ref<BOT_BalanceTester> BalanceTester;

    /// Doubles the money and adds 50000 boss points, 5000 premium and 3000 olympia currency.
    void OnCashButtonClick();
    /// The video work boost without a video.
    void OnBotButtonClick();
    /// Asks first; only the confirmation deletes the save (and quits).
    void OnDeleteClick();

    void Awake() override;
};

class DEBUG_SpeedUI : public engine::Component {
  public:
    static constexpr float kSlowest = 0.1f;
    static constexpr float kFastest = 100;

    /// The base time scale chosen; a freeze (a popup that pauses the game) still holds the game at 0.
    float currentTime = 1;
    engine::Ref<engine::ui::Text> SpeedText;

    /// One step up: 0.1 → 1 → 2 → 3 ... up to 100.
    void IncreaseSpeed();
    /// One step down: ... 3 → 2 → 1 → 0.1, and 0.1 stays.
    void DecreaseSpeed();
    /// Shows "x" and the value and makes it the game's base time scale.
    void SetSpeed();

    void Start() override;
};

class DEBUG_DeskStatus : public engine::Component {
  public:
    engine::Ref<DeskBehaviour> Desk;
    engine::Ref<engine::ui::Text> StatusText;
    /// The desk's state, a line break and whether a repair is on the way ("True"/"False").
    static std::string StatusOf(const DeskBehaviour& desk);
    void Update() override;
};

class DEBUG_DirtStatus : public engine::Component {
  public:
    engine::Ref<DirtBehaviour> DirtToInspect;
    engine::Ref<engine::ui::Text> ShowText;
    void Update() override;
};

class DEBUGNUMBERTEST : public engine::Component {
  public:
    /// The self-test's lines, in order.
    static std::vector<std::string> NumberTestLines();
    /// Logs the lines (information level).
    void NumberTest();
};

class FormulaTest : public engine::Component {
  public:
    Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule* formulaModule = nullptr;
    void Start() override;
};

}  // namespace game
