#pragma once
// What the tower reads of the player's progress: the tickets' effects, the boss shop's boosts and
// unlocks, the running buffs and the daily project's bubbles. The tower declares them here; the
// progression services implement them and are provided under them when registered
// (ServiceManager::Provide), so the tower finds them with ServiceManager::TryGetService<...>().
// The tower caches the pointers it reads every frame.
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/employee.h"
#include "framework/types/room_type.h"

namespace game {

/// The effects of the player's tickets (upgrade cards).
class TowerBonuses {
  public:
    virtual float GetMovementSpeed(Employee role) const = 0;
    virtual float GetWorkMulti(Employee role) const = 0;
    virtual bool GetCrit(Employee role) const = 0;
    virtual float GetWorkTimeMultiplier(Employee role) const = 0;
    virtual float GetSpecialRoomModifier(RoomType room, Employee role) const = 0;
    virtual float GetBubbleBonus(EmployeeSubType type) const = 0;
    virtual HexavigesimalNumber GetOfflineCashMulti() const = 0;
    virtual HexavigesimalNumber GetOfflineScienceMulti() const = 0;
    virtual HexavigesimalNumber GetTotalScienceBoost() const = 0;
    virtual int GetNeedRoomUpgrades(RoomType type) const = 0;
    virtual float GetInvestorBonus(int bonusId) const = 0;
    virtual float GetVendingMachineBonus(int bonusId) const = 0;
    /// An unlock changed which ticket pools the player may draw from: rebuild them.
    virtual void GenerateUnlockedPool() = 0;

  protected:
    ~TowerBonuses() = default;
};

/// The boss shop's boosts and employee unlocks.
class BossShopBonuses {
  public:
    virtual HexavigesimalNumber GetGoldBoost() const = 0;
    virtual HexavigesimalNumber GetScienceBoost() const = 0;
    /// The price of one more floor; the vending machines' money buff pays multiples of it.
    virtual HexavigesimalNumber GetpriceMoreLevel() const = 0;
    virtual bool IsEmployeeUnlocked(EmployeeSubType type) const = 0;

  protected:
    ~BossShopBonuses() = default;
};

/// The running buffs. The two factors are shared values the buff service sets, since the staff
/// read them without a service reference.
class StaffBuffs {
  public:
    /// Hours added to every working day.
    static inline float AdditionalWorkingHours = 0.f;
    /// Speed factor of every walk and work cycle (1 without a running buff).
    static inline float SpeedModifier = 1.f;

    /// Internal buff id.
    engine::Event<int> EventNewBuffStarted;
    engine::Event<int> EventBuffEnded;

    virtual bool IsBuffActiveShopId(int shopId) const = 0;
    virtual float GetEmployeeSpecificBoost(Employee type) const = 0;
    virtual int GetEmployeeBuffEffectId(Employee type) const = 0;

  protected:
    ~StaffBuffs() = default;
};

/// The daily project, which counts the bubbles employees make.
class QuestBubbles {
  public:
    virtual void GenerateBubble(engine::Vector3 position, EmployeeSubType type, float amount, bool offlineCheck) = 0;

  protected:
    ~QuestBubbles() = default;
};

}  // namespace game
