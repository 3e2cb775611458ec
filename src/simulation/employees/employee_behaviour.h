#pragma once
// The component of every employee and investor: its task queue and day plan, stepped every frame,
// its state, speeds, office level, happiness losses, lead calls and dismissal.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/types/employee.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/progress_effects.h"
#include "simulation/slowdown_service.h"
#include "simulation/tasks/task.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class DeskBehaviour;
class OfficeRoomBehaviour;
class Task_Idle;
class NeedRoomBehaviour;
class VendingBuffBase;
class EmployeeSkeletonController;
class TowerBonuses;
class HappinessService;
class QuestBubbles;
class TimeService;

class EmployeeBehaviour : public engine::Component {
  public:
    EmployeeBehaviour();
    ~EmployeeBehaviour() override;

    // Fields, in the order the templates and hiring fill them.
    Employee Type = Employee::Programmer;
    EmployeeSubType SubType = EmployeeSubType::Basis_Programmer;
    engine::Ref<DeskBehaviour> Desk;
    engine::Ref<WaypointScript> currentWaypoint;
    engine::Ref<EmployeeSkeletonController> SkeletonController;
    engine::AudioClipPtr EmployeeAngryClip;
    bool FeelsLoved = false;
    float baseMovementSpeed = 1;
    engine::Ref<NeedRoomBehaviour> targetForNeed;
    // The role-buff look around the employee (all optional).
    engine::Ref<engine::GameObject> BuffMask, BuffGroup, BuffAnimation;
    engine::Ref<engine::SpriteRenderer> ParticleOne, ParticleTwo, ParticleThree, BodyGlow, BuffIcon;
    bool Fired = false;
    engine::Ref<WaypointScript> HomeWaypoint;
    TaskQueue tasks;
    TaskPtr currentTask;
    /// Reserved by another employee's task (a lead waking it, a designer boosting it).
    bool Locked = false;
    /// Who set Locked through LockBy; the lock is released when that one is fired or gone.
    engine::Ref<EmployeeBehaviour> LockedBy;
    engine::AudioClipPtr WorkSound;
    float _WorkTimeMultiplier = 1;
    /// Upgrade level of the office when it is specialised to this role, else 0.
    int RoomLevel = 0;
    StaffBuffs* buffService = nullptr;
    TowerBonuses* ticketService = nullptr;
    HappinessService* happinessService = nullptr;
    QuestBubbles* questService = nullptr;
    SlowdownService* slowdownService = nullptr;
    engine::Ref<engine::SpriteRenderer> OverheadBubble;
    engine::AudioClipPtr ExhaustedClip;
    float minWorkstart = 36, maxWorkstart = 84;
    float workingHours = 8;
    float workStartHourMax = 6, workStartHourMin = 11;
    /// The day plan, in insertion order.
    std::vector<TaskTimeStruct> timedTasks;
    TimeService* timeService = nullptr;
    /// The role's default task, one object reused for every cycle.
    TaskPtr noUrgentTask;
    /// Number of employees in the tower when this one was hired.
    int Id = 0;
    std::vector<std::shared_ptr<VendingBuffBase>> BuffList;
    float bubbleTimer = 0;

    // State (virtual getter and setter; janitor, lead and technician keep their lists in them).
    virtual EmployeeState currentState() const { return _currentState; }
    virtual void set_currentState(EmployeeState state);
    /// Sets the state through the virtual setter.
    void ChangeState(EmployeeState state) { set_currentState(state); }

    /// The working-day plan with arrival and leaving (kept for completeness; the clock uses
    /// GenerateFullDayTasks).
    virtual void GenerateDailyTasks();
    /// Called every frame while the queue is empty; true when it queued a task of the day plan.
    virtual bool CheckNextTask();
    /// Queues the default task, or a broken-computer wait.
    virtual void FallbackTaskCallback();

    /// The walking factor: the own speed on this floor (slowed high up) times the buffs'. Inline:
    /// every walking and stepping frame asks for it.
    float MovementSpeed() const {
        const WaypointScript* here = currentWaypoint.get();
        const int level = here ? here->Level : 0;
        const float slow = slowdownService ? slowdownService->GetSpeedMultiplier(level) : 1.f;
        return baseMovementSpeed * slow * StaffBuffs::SpeedModifier;
    }
    void set_MovementSpeed(float speed) { baseMovementSpeed = speed; }
    float GetBaseMovementSpeed() const { return baseMovementSpeed; }
    /// The factor by which idle and work tasks stretch their time (computed at every read).
    float WorkTimeMultiplier() const;
    void set_WorkTimeMultiplier(float value) { _WorkTimeMultiplier = value; }
    bool FacingRight() const { return _facingRight; }
    void set_FacingRight(bool right);

    TaskQueue& GetTasks() { return tasks; }

    /// Starts a freshly hired or reloaded employee: it walks in from the street at once.
    void Go();
    /// Adds the day plan: two visits to each need room and two idle breaks.
    void GenerateFullDayTasks();
    void ForceTask(TaskPtr task);
    void ClearTasks();
    void ClearTasksOfNoUrgent();
    void Fire();
    void ResetToBasis();

    void SetNeedRoom(NeedRoomBehaviour* room);
    void ClearNeedRoom();

    void CallLead();
    /// Sets Locked for an errand of `by`.
    void LockBy(EmployeeBehaviour* by);
    /// Clears Locked and LockedBy.
    void Unlock();
    void GenerateBubble();
    void AddBuff(std::shared_ptr<VendingBuffBase> buff);

    void SetUpgradeEvents();
    void OfficeLevelChanged();
    void OnBuffChange(int id);
    void OnVisibilityChanged(bool visible);

    void ConsumeHappinessRoutine();
    void ConsumeHappiness();

    /// Takes up the per-frame work again. An employee that only waits for the transport (or rides
    /// it) leaves the frame's Update calls, since its frame would do nothing; so does one whose
    /// frame only counts a timed task (work at the desk, a break) towards its end, while the
    /// timer goes on in a list stepped at frame start. Whatever can change that (its walk, its
    /// tasks, a lock, a buff, a waypoint that goes, the timer's end) wakes it through here.
    void Wake();
    /// Wakes every employee that waits so (a waypoint went: a waiting walk may lead over it).
    static void WakeAll();
    /// Takes a task's timer out of the list stepped at frame start; the owner stays as it is.
    static void DropListedTimer(EmployeeBehaviour& owner, const Task* task);
    /// The elapsed time of a task whose timer is in that list (the list holds it meanwhile).
    static float ListedIdleTime(const Task_Idle& task);
    /// Off: every employee runs its Update every frame (to compare a run against one without the
    /// waiting lists).
    static inline bool ParkIdleStaff = true;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  protected:
    /// The common creation of every role (services, work hours, sounds, events, happiness loss).
    void BaseCreation();
    /// The same without the happiness-loss routine (investors).
    void BaseCreationWithoutHappiness();

    EmployeeState _currentState = EmployeeState::Work;
    bool _facingRight = true;

  private:
    engine::Routine HappinessRoutine();
    void StartHappinessRoutine();
    void ReleaseStaleLock();
    /// Whether the next frames' Update would do nothing until something wakes the employee (it
    /// only waits for the transport), or only count the timed task at hand, which is not due.
    Task::Parking Parking() const;
    int pausedIndex_ = -1;      // place in the list of waiting employees, -1 while awake
    int timerIndex_ = -1;       // place of the counting task's timer in the list stepped at frame start
    bool lockParked_ = false;   // parked while locked: listed among those whose locker may go
    int bubbleIndex_ = -1;      // place of a waiting lead's or designer's bubble timer
    uint64_t bubbleFrame_ = 0;  // the frame whose time bubbleTimer holds last
    static void InstallBubbleStep();
    static void InstallTimerStep();
    engine::RoutineHandle happinessRoutine_{};
    bool happinessStarted_ = false;
    double nextHappinessTick_ = 0;
    float happinessPeriod_ = 0;
    engine::EventToken buffStartedToken_{}, buffEndedToken_{};
    StaffBuffs* subscribedBuffService_ = nullptr;
    engine::Ref<engine::Component> subscribedOffice_;
    engine::EventToken officeToken_{};
    bool lockedByHeld_ = false;
    // The office cast of the desk's room, known by the room's instance id (never reused): the work
    // time factor is asked at every pick-up, and a locked employee picks its work up every frame.
    mutable uint64_t officeRoomId_ = 0;
    mutable OfficeRoomBehaviour* officeOfRoom_ = nullptr;
};

}  // namespace game
