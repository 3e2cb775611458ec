#pragma once
// Spies: once unlocked (a height goal), a spy floats into a random office at random intervals of
// scaled game time, slows it down and pays a reward in a configured currency when the player taps
// the office. A scene component of the boot scene, so that its spawn loop runs as a routine; the
// loop runs from the player's load on, and places nothing while spies are locked. Spies are not
// saved.
#include <deque>
#include <optional>
#include <vector>

#include "config/config_rows.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "framework/registry/i_service.h"
#include "framework/types/offer_type.h"

namespace game {

class FactoryService;
class OfficeRoomBehaviour;
class ScreenAnimationService;
class SpyBehaviour;
class UserService;

class SpyService : public engine::Component, public IService {
  public:
    /// The largest share of work speed a spy takes; a configured share of 1 or more would stop
    /// the office for good.
    static constexpr float kMaxProductivityReduction = 0.9f;

    /// The spy template (the shipped one when none is set).
    engine::TemplateRef SpyPrefab;
    /// The player caught a spy (mini quests count them).
    engine::Event<> EventSpyFound;
    bool spyUnlocked = false;
    /// The row of the next spawn; none without rows.
    std::optional<::Spy> currentSpy;
    /// Rows of caught spies whose reward is still flying to the top bar, oldest first.
    std::deque<::Spy> rewardValues;

    void OnRegister() override {}
    void OnUnRegister() override {}
    /// Looks up the services and the rows, and follows the player's load.
    void OnInitializedAll() override;

    /// The player's load: whether spies are unlocked; starts the spawn loop (once).
    void LoadUserData();
    /// Draws the next row and starts the wait for it (again).
    void StartNewSpy();
    /// One spawn attempt with the current row, then StartNewSpy.
    void SpawnSpy();
    /// Spies are unlocked: one goes into the highest office at the end of the frame.
    void SpyUnlocked();
    /// A spy into the highest office that has none, now.
    void SpawnSpyHighestOffice();
    /// A spy was caught: its reward flies from the spy to the top bar and is paid on arrival.
    void SpyFound(const ::Spy& values, engine::GameObject* spy);
    /// Pays the oldest caught spy's reward.
    void AddSpyFoundReward();

    /// The currency of a row (a code outside the list is logged and means money).
    static OfferType RewardCurrency(const ::Spy& row);
    /// A spy of the row sent into the office; none when the template builds no spy.
    SpyBehaviour* PlaceSpy(OfficeRoomBehaviour* office, const ::Spy& row);

  private:
    engine::Routine SpawnSpyRoutine();
    engine::Routine SpawnSpyHighestOfficeRoutine();
    void TrySpawn();
    void DrawRow();
    /// The rows as the spies use them: a reduction held below 1.
    void ReadRows();

    std::vector<::Spy> rows_;
    UserService* userService_ = nullptr;
    FactoryService* factoryService_ = nullptr;
    ScreenAnimationService* screenAnimationService_ = nullptr;
    engine::RoutineHandle loop_{};
};

}  // namespace game
