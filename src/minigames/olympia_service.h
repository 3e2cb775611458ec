#pragma once
// The two minigames, stapler throw and office-chair rowing: attribute values, the prices and sale
// of attributes, skills and the all-skills boost, the daily attempts, the player's character, and
// the switch of the game world from the tower to a minigame and back. A scene component of the boot
// scene. Every lasting value lives in the player's profile.
//
// Tower state → StartGame → minigame state (tower, bars, goody boxes and blimps hidden, clock held
// at noon with time scale 1, camera locked) → the game's result popup opens (OpenOlympiaEndPopup,
// which pays) → its back button → FinishGame → tower state.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/io/datetime.h"
#include "framework/registry/i_service.h"
#include "framework/types/olympia_types.h"
#include "ui/menu/i_olympia_games.h"

namespace Marlix::Modules::FormulaEvaluator {
class FormulaEvaluatorModule;
}

namespace game {

class FactoryService;
class GoodyBoxService;
class HeightGoalService;
class IPopupModule;
class TimeService;
class UIOlympiaVictoryData;
class UserService;
class UserData;

class OlympiaService : public engine::Component, public IService, public IOlympiaGames {
  public:
    /// Where the two backgrounds and games are registered.
    static constexpr const char* kRowGamePath = "Prefabs/Olympia/OlympiaGameRow";
    static constexpr const char* kThrowGamePath = "Prefabs/Olympia/OlympiaGameThrow";
    static constexpr const char* kNotEnoughAttemptsPath = "Prefabs/Popups/UIOlympiaTimer";

    // Scene settings (the service loads the game's own templates when they are not set).
    engine::TemplateRef OlympiaGameRow;
    engine::TemplateRef OlympiaGameThrow;
    engine::TemplateRef NotEnoughAttemptsPopup;
    engine::AudioClipPtr OlympiaOverSound;

    // Looked up by OnInitializedAll.
    UserService* userService = nullptr;
    Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule* formulaEvaluator = nullptr;
    IPopupModule* popupModule = nullptr;
    TimeService* timeService = nullptr;
    FactoryService* factoryService = nullptr;
    GoodyBoxService* goodyBoxService = nullptr;
    HeightGoalService* heightGoalService = nullptr;

    /// The bars' scene objects, found on the first start and kept.
    engine::Ref<engine::GameObject> uiTop, uiBottom;
    /// The new-room part of the tower's new-room panel, hidden during a game.
    engine::Ref<engine::GameObject> roomUpgradePanel;
    /// Further scene objects hidden during a game.
    std::vector<engine::Ref<engine::GameObject>> ObjectsToDisable;

    /// Raised after an all-skills boost level was bought.
    engine::Event<> UpdateSkillUI;
    /// Raised when a minigame has been left.
    engine::Event<> OlympiaGameDone;
    engine::Event<>& GameDone() override { return OlympiaGameDone; }

    void OnRegister() override;
    void OnUnRegister() override {}
    void OnInitializedAll() override;

    // Values and prices.
    int GetOlympiaAttribute(OlympiaAttribute type) const;
    /// Boss-point price of the attribute's next level.
    int GetPriceForAttribute(OlympiaAttribute type) const;
    /// Boss-point price of the skill's next level.
    int GetPriceForSkill(OlympiaSkills type) const;
    /// Premium price of the next all-skills boost level.
    int GetPriceForAllBoost() const;
    /// 1 + SKillBoostUpgradePercent x the boost level: the factor of every skill effect.
    float GetAllSkillModifier() const;
    /// The saved level of an attribute or skill.
    int AttributeLevel(OlympiaAttribute type) const;
    int SkillLevel(OlympiaSkills type) const;

    // Purchases. A refused purchase changes nothing.
    void AddAttribute(OlympiaAttribute type, int amount);
    void AddSkill(OlympiaSkills type, int amount);
    bool TryUpgradeAttribute(OlympiaAttribute type);
    bool TryUpgradeSkill(OlympiaSkills type);
    bool TryUpgradeAllSkillBoost();
    void ConfirmUpgradeAllSkills();

    // The character.
    /// A random skin name: "designer_2" for skin 1 and variant 2.
    static std::string GetRandomEmployee();
    /// Draws a skin other than the chosen one and keeps it. Always true.
    bool SetRandomEmployee();

    // Attempts.
    /// Starts the day's counters again once the calendar day has moved on.
    void CheckDailyAttempts();
    /// Attempts of the game still left today, as last counted.
    int AttemptsLeft(OlympiaGames game) const;
    /// Attempts per game and day.
    static int MaxAttempts();
    /// The time the attempts are counted on: the save-game server's time (as the device's local
    /// time) when the backend knows it, otherwise the device's clock.
    static engine::DateTime Now();
    static engine::DateTime Today() { return Now().Date(); }

    // Games.
    /// Leaves the tower and starts a minigame; does nothing without an attempt left.
    void StartGame(OlympiaGames game);
    /// The end of a run: the result sound and popup, and the payout.
    void OpenOlympiaEndPopup(std::shared_ptr<UIOlympiaVictoryData> data, int points);
    /// Ends the minigame and returns to the tower.
    void FinishGame();
    /// Nothing in the game opens it: the menu counts down itself.
    void OpenNotEnoughAttemptsPopup(OlympiaGames game);
    /// Hides (true) or shows the height-goal blimps and ObjectsToDisable.
    void DisableAllElements(bool disable);
    /// A minigame runs (its root object exists).
    bool GameRunning() const { return static_cast<bool>(currentGame_); }
    /// The running minigame's root object (its background), or none.
    engine::GameObject* CurrentGameRoot() const { return currentGame_.get(); }

  private:
    UserData* User() const;
    /// The whole-number price a formula gives for the argument; none (and an error line) when the
    /// result is not a finite number of at least 0. Prices above the int range are held at its top.
    std::optional<int> Price(const char* formula, int argument) const;
    int& AttributeField(OlympiaAttribute type) const;
    int& SkillField(OlympiaSkills type) const;
    void OpenNotEnoughBossPointsPopup();

    engine::Ref<engine::GameObject> currentGame_;
};

}  // namespace game
