#pragma once
// Height goals: the first time in a run that the tower's floor count reaches a goal's floor, the
// goal pays: an amount of a currency (credited at once, shown by a fly-in from a blimp), or an
// "other" reward announced by the unlock popup (a feature unlock, cards of a random ticket, a shop
// buff). Goals marked only-once pay once per player: the lockout id of every paid goal is kept in
// the profile across prestige resets. Small blimps hover beside the tower at the height of the
// next goal that can pay and show its reward; the great blimp shows the next great reward beyond.
//
// A scene component of the boot scene. The goals are built once from sheet 19; the blimps are made
// when the scene "Game" has loaded (InitializeInScene) and again after every prestige reset.
// Floors the tower had before the goals listened (the new player's first offices) count as reached
// then, one by one, as if they had been built afterwards.
#include <string>
#include <vector>

#include "config/config_rows.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "framework/feedback/blimp_data_block.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"
#include "framework/types/height_unlock_id.h"
#include "framework/types/offer_type.h"

namespace game {

class BuffService;
class FactoryService;
class GoalBlimp;
class LoggingService;
class ScreenAnimationService;
class TicketService;
class UserData;
class UserService;

/// One goal, built from a row of sheet 19.
class HeightGoalReward {
  public:
    HeightGoalReward() = default;
    explicit HeightGoalReward(const HeightGoals& row);

    int Level = 0;
    OfferType Type = OfferType::OtherOffer;
    HexavigesimalNumber Amount;
    std::string OtherId;
    /// OtherId as an unlock id (any letter case); olympia_full when it names none.
    HeightUnlockId UnlockId = HeightUnlockId::olympia_full;
    bool GreatReward = false;
    bool OnlyOnce = false;
    int LockoutId = 0;
};

class HeightGoalService : public engine::Component, public IService {
  public:
    static constexpr int kDefaultBlimps = 3;
    /// Seconds of game time from a currency goal to the start of its fly-in.
    static constexpr float kFlyInDelay = 1.4f;

    /// Every goal by floor, only-once goals first within a floor, otherwise in sheet order.
    std::vector<HeightGoalReward> possibleGoals;
    /// Copies of the great goals by floor.
    std::vector<HeightGoalReward> greatRewards;
    std::vector<engine::Ref<GoalBlimp>> currentBlimps;
    engine::Ref<GoalBlimp> greatBlimp;
    int numberOfBlimps = kDefaultBlimps;
    /// Scene settings; the blimps registered at their paths (progression/goal_blimp.h) are used
    /// when none is set.
    engine::TemplateRef BlimpPrefab, GreatBlimpPrefab;
    /// A goal paid (its floor).
    engine::Event<int> EventHeightGoalReached;

    /// The popup that announces an "other" reward is wanted (ui/popups/service_popups.h).
    struct UnlockPopupRequest {
        std::string HeadText, Name, Description, ConfirmText;
        engine::SpritePtr Image;
    };
    static inline engine::Event<const UnlockPopupRequest&> EventUnlockPopupWanted;
    /// A feature of the bottom menu was unlocked by its reward id ("unlock_projects",
    /// "olympia_full"): the menu shows it.
    static inline engine::Event<const std::string&> EventMenuFeatureUnlocked;

    void OnRegister() override {}
    void OnUnRegister() override {}
    /// Builds the goal lists and follows the prestige reset.
    void OnInitializedAll() override;

    /// Makes the blimps, follows the floor count (once) and moves the blimps to the next goal.
    void InitializeInScene();
    /// The prestige reset: new blimps for the new run.
    void OnFactoryReset();
    /// The floor count changed.
    void OnLevelBuild(int value);
    /// Pays a goal (an only-once goal whose lockout id is recorded pays nothing).
    void AddRewardToUser(const HeightGoalReward& reward);
    /// Grants an other reward; the picture to show for it, or none.
    engine::SpritePtr AddOtherReward(const std::string& otherId);
    /// The blimps to the next goal above the floor count that can still pay.
    void MoveBlimpToNextLevel(int currentLevel, bool force);
    /// Shows the great blimp (the tutorial's last guided step).
    void ForceEnableGreatBlimp();
    /// Hides (true) or shows every blimp (the minigames hide them while a game runs).
    void DisableAllBlimps(bool disable);

    /// The next goal above the floor count that can still pay, or none.
    const HeightGoalReward* NextGoal(int currentLevel) const;

  private:
    engine::Routine StartAnimationProcess();
    engine::Routine CheckTutorialBlimpRoutine();
    bool CanPay(const HeightGoalReward& goal) const;
    BlimpDataBlock Record(const HeightGoalReward& goal, bool greatSign) const;
    void DestroyBlimps();
    UserData* User() const;

    UserService* userService_ = nullptr;
    FactoryService* factoryService_ = nullptr;
    ScreenAnimationService* screenAnimationService_ = nullptr;
    TicketService* ticketService_ = nullptr;
    BuffService* buffService_ = nullptr;
    LoggingService* loggingService_ = nullptr;
};

}  // namespace game
