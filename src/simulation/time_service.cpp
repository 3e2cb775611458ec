/*
 * Keeps the time of day and lets everything that depends on it happen at its moment. Time enters
 * through Step, is stored through set_CurrentTime so that listeners hear of it, and is compared in
 * ReleaseDue with two lists of timed entries, one for dirt and one for breakdowns. SetDailyTasks,
 * the restore after loading and the two "Now" methods only add entries to these lists; the dirt
 * and the broken desks come about when ReleaseDue takes the entries out. OnInitializedAll has to
 * run first: it sets the configured day length and finds the factory service, without which
 * nothing is planned.
 */
#include "simulation/time_service.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/load_parts_of_config.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/save/save_data.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/tutorial_gates.h"

namespace game {

// Keys must be in ascending order of time, as the first key at or after the given time ends the
// segment used. With the default keys, 0.235 lies between night at 0.2 and dawn at 0.27: 0.035 /
// 0.07 = 0.5, halfway between the two colours.
engine::Color SkyGradient::Evaluate(float time) const {
    if (Keys.empty()) return engine::Color(0.19f, 0.30f, 0.47f, 1);
    time = std::clamp(time, 0.f, 1.f);
    if (time <= Keys.front().Time) return Keys.front().Color;
    for (std::size_t i = 1; i < Keys.size(); ++i) {
        const Key& a = Keys[i - 1];
        const Key& b = Keys[i];
        if (time > b.Time) continue;
        const float span = b.Time - a.Time;
        return engine::Color::Lerp(a.Color, b.Color, span > 0 ? (time - a.Time) / span : 1.f);
    }
    return Keys.back().Color;
}

SkyGradient SkyGradient::Default() {
    const engine::Color night(0.05f, 0.07f, 0.20f), dawn(0.93f, 0.62f, 0.45f), day(0.45f, 0.72f, 0.96f),
        dusk(0.95f, 0.50f, 0.32f);
    // Two neighbouring keys of one colour hold it steady, as daylight from 0.35 to 0.72. The first
    // and last key are both night, so the sky doesn't jump when the time wraps from 1 to 0.
    return SkyGradient{{{0.f, night},
                        {0.2f, night},
                        {0.27f, dawn},
                        {0.35f, day},
                        {0.72f, day},
                        {0.8f, dusk},
                        {0.88f, night},
                        {1.f, night}}};
}

float TimeService::GetTimeAtHour(float hour) {
    // Hour 24 is the start of the next day.
    if (hour == 24.f) return 0.f;
    // In a day of 144 seconds an hour takes 6, so 10:00 is 60. Hours beyond 24 are not wrapped: 25
    // gives 150.
    return MaximumTimeDay / 24.f * hour;
}

std::string TimeService::GetGameTimeFromRealTime(float time) {
    // With a 144-second day a game minute is 0.1 seconds: 31.25 seconds are 312.5 minutes and read
    // "5h:12m", the fraction cut off. From 24 hours on, the minutes are left out.
    const float minutes = time / GetTimeForMinutes(1);
    const int hours = static_cast<int>(minutes / 60);
    if (hours >= 24) return std::to_string(hours / 24) + "d:" + std::to_string(hours % 24) + "h";
    return std::to_string(hours) + "h:" + std::to_string(static_cast<int>(std::fmod(minutes, 60.f))) + "m";
}

void TimeService::set_CurrentTime(float value) {
    _CurrentTime = value;
    EventTimeChanged.Invoke(value);
}

void TimeService::set_CurrentHour(float value) {
    // Raised before the new hour is stored, so a listener that reads CurrentHour() still gets the
    // previous one.
    if (value != _CurrentHour) EventHourChanged.Invoke();
    _CurrentHour = value;
}

void TimeService::Update() {
    if (running_) Step(engine::Time::deltaTime());
}

void TimeService::Step(float deltaTime) {
    set_CurrentTime(_CurrentTime + deltaTime);
    if (ChangeBackgroundColor) TintSky();

    const float hourLength = MaximumTimeDay / 24.f;
    // At 63 seconds of a 144-second day, 63 / 6 = 10.5 gives hour 10, and the remaining 3 of 6
    // seconds give minute 30.
    set_CurrentHour(std::floor(_CurrentTime / hourLength));
    CurrentMinute = std::fmod(_CurrentTime, hourLength) / hourLength * 60.f;

    // Has to come before the wrap below: an entry due at 143.9 is passed at 144.1, but would look
    // far ahead again at 0.1.
    ReleaseDue();

    if (_CurrentTime >= MaximumTimeDay) {
        // The overshoot is carried into the new day, 144.1 becoming 0.1. The wrap precedes
        // SetDailyTasks because planning keeps only times later than the current one; at 144.1
        // every drawn time would be thrown away.
        set_CurrentTime(_CurrentTime - MaximumTimeDay);
        EventNewDay.Invoke();
        SetDailyTasks();
    }
}

namespace {
/// The earliest time an entry of the list can be due at: -infinity while one is handled at any
/// time (a NaN time, or one whose object is `gone`, which is dropped at once).
template <class Entry, class Gone>
float EarliestDue(const DueList<Entry>& list, Gone gone) {
    // An empty list stays at infinity and so rests until its version changes. The list is taken as
    // const, because the non-const begin() would count as a change.
    float due = std::numeric_limits<float>::infinity();
    for (const Entry& e : list) {
        if (gone(e) || std::isnan(e.Time)) return -std::numeric_limits<float>::infinity();
        due = std::min(due, e.Time);
    }
    return due;
}
}  // namespace

void TimeService::ReleaseDue() {
    // At most one dirt spot and one breakdown per frame: a burst of due entries spreads out.
    // While a list is as it was when last looked at and nothing in it is due yet, it is left out.
    if (RoomsToGetDirty.version() != dirtRested_.list || !(_CurrentTime < dirtRested_.due)) {
        // Edit() is called once and its vector used from there on, so the scan doesn't bump the
        // version at each access.
        std::vector<DirtTimeStruct>& dirt = RoomsToGetDirty.Edit();
        for (auto it = dirt.begin(); it != dirt.end(); ++it) {
            if (it->Time > _CurrentTime) continue;
            RoomBehaviour* room = it->Room.get();
            // The room is read out before the erase, which invalidates the iterator; that is also
            // why the loop must end here. List order decides among due entries, not the earlier
            // time. Three due spots take three steps.
            dirt.erase(it);
            if (room) room->SpawnDirt();
            break;
        }
        // Looked at after SpawnDirt, so that an entry added during that call is counted in both
        // the due time and the version.
        dirtRested_.due = EarliestDue(RoomsToGetDirty, [](const DirtTimeStruct&) { return false; });
        dirtRested_.list = RoomsToGetDirty.version();
    }
    if (ComputersToBreak.version() != breakRested_.list || engine::detail::hierarchyVersion != breakRested_.lives ||
        !(_CurrentTime < breakRested_.due)) {
        // The hierarchy version is part of the test because a desk that disappears leaves the
        // list's own version unchanged.
        std::vector<DeskTimeStruct>& desks = ComputersToBreak.Edit();
        for (auto it = desks.begin(); it != desks.end(); ++it) {
            DeskBehaviour* desk = it->Desk.get();
            if (!desk) {
                // The desk was sold: drop the entry, due or not.
                desks.erase(it);
                break;
            }
            if (it->Time > _CurrentTime) continue;
            // Removed whether or not the desk breaks, so an entry for an unoccupied desk is used
            // up and not tried again.
            desks.erase(it);
            // A desk whose employee left meanwhile stays whole.
            if (desk->Worker) desk->BreakDesk();
            break;
        }
        breakRested_.due = EarliestDue(ComputersToBreak, [](const DeskTimeStruct& e) { return !e.Desk; });
        breakRested_.list = ComputersToBreak.version();
        breakRested_.lives = engine::detail::hierarchyVersion;
    }
}

void TimeService::SetDailyTasks() {
    FactoryBehaviour* factory = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    // Without a factory there is nobody to plan for, and the lists stay as they are.
    if (!factory) return;
    // Copies: planning may hire, fire or place nothing, but the lists must not move under us.
    const auto employees = factory->AllEmployees;
    for (const auto& e : employees)
        if (e) e->GenerateFullDayTasks();

    if (TutorialGates::SpawnDirt) {
        const float chance = factory->ChanceDirt;
        const auto rooms = factory->AllRooms;
        for (const auto& room : rooms) {
            if (!room || room->Type != RoomType::Office) continue;
            // A draw above the chance skips the office: with a chance of 0.3, a draw of 0.5 skips
            // it and 0.2 goes on.
            if (chance < engine::Random::value()) continue;
            const float t = engine::Random::Range(0.f, MaximumTimeDay);
            // A time already past is dropped, not drawn again, so a plan made during the day holds
            // fewer entries. At 60 of 144 seconds a draw of 40 is lost and one of 90 is kept.
            if (t > _CurrentTime) RoomsToGetDirty.emplace_back(t, room.get());
        }
    }
    if (TutorialGates::BreakComputer) {
        const float chance = factory->ChanceBrokenComputer;
        const auto desks = factory->BreakableDesks;
        for (const auto& desk : desks) {
            if (!desk) continue;
            if (chance < engine::Random::value()) continue;
            const float t = engine::Random::Range(0.f, MaximumTimeDay);
            // Whether somebody works at the desk is checked on release, not here: a desk empty now
            // can still break if it is occupied by then.
            if (t > _CurrentTime) ComputersToBreak.emplace_back(t, desk.get());
        }
    }
}

void TimeService::LoadBreakAndDirt(const SaveData& save) {
    LoadBreakAndDirt(save.NumberOfDirt, save.NumberOfBrokenComputer);
}

void TimeService::LoadBreakAndDirt(int numberOfDirt, int numberOfBrokenComputer) {
    // Set before anything is queued: the restored entries carry time 0 and are due at once against
    // 10:00, and the plan at the end covers only the hours after it.
    set_CurrentTime(GetTimeAtHour(10));
    FactoryBehaviour* factory = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    if (factory) {
        // Drawn among the offices only (the same office may come up again), and among the occupied,
        // whole desks without repeats: the restore ends also when the tower has fewer than the save
        // counted, restoring as many as it can.
        std::vector<RoomBehaviour*> offices;
        for (const auto& room : factory->AllRooms)
            if (room && room->Type == RoomType::Office) offices.push_back(room.get());
        if (!offices.empty()) {
            for (int i = 0; i < numberOfDirt; ++i) {
                const int index = engine::Random::Range(0, static_cast<int>(offices.size()));
                RoomsToGetDirty.emplace_back(0.f, offices[static_cast<std::size_t>(index)]);
            }
        }
        if (numberOfBrokenComputer > 0) {
            std::vector<DeskBehaviour*> candidates;
            for (const auto& desk : factory->BreakableDesks) {
                DeskBehaviour* d = desk.get();
                if (!d || !d->Worker || d->State == DeskState::Broken) continue;
                const bool scheduled = std::any_of(ComputersToBreak.begin(), ComputersToBreak.end(),
                                                   [&](const DeskTimeStruct& s) { return s.Desk == d; });
                if (!scheduled && std::find(candidates.begin(), candidates.end(), d) == candidates.end())
                    candidates.push_back(d);
            }
            // Counts the whole list, entries from before this call included: with 2 already
            // waiting and 3 saved, one desk is added.
            while (static_cast<int>(ComputersToBreak.size()) < numberOfBrokenComputer && !candidates.empty()) {
                const int index = engine::Random::Range(0, static_cast<int>(candidates.size()));
                ComputersToBreak.emplace_back(0.f, candidates[static_cast<std::size_t>(index)]);
                candidates.erase(candidates.begin() + index);
            }
        }
    }
    // Planned last, since breakdowns drawn for the day would otherwise count towards the saved
    // number in the loop above.
    SetDailyTasks();
}

void TimeService::ClearEventList() {
    // Drops what is still waiting; dirt and broken desks that were already released stay.
    RoomsToGetDirty.clear();
    ComputersToBreak.clear();
}

void TimeService::SpawnDirtNow(bool tutorial) {
    FactoryBehaviour* factory = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    if (!factory) return;
    // The tutorial dirties its fifth office; otherwise the first one.
    const int wanted = tutorial ? 5 : 1;
    int offices = 0;
    for (const auto& room : factory->AllRooms) {
        if (!room || room->Type != RoomType::Office) continue;
        if (++offices < wanted) continue;
        // Dated one to two seconds back, so the next step finds it due. A negative time early in
        // the day does no harm, as it is only compared. With fewer offices than wanted, nothing is
        // queued.
        RoomsToGetDirty.emplace_back(engine::Random::Range(_CurrentTime - 2, _CurrentTime - 1), room.get());
        return;
    }
}

void TimeService::BreakComputerNow(bool tutorial) {
    FactoryBehaviour* factory = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    if (!factory) return;
    const auto& desks = factory->BreakableDesks;
    constexpr std::size_t kTutorialDesk = 14;
    if (tutorial && desks.size() > kTutorialDesk && desks[kTutorialDesk]) {
        ComputersToBreak.emplace_back(_CurrentTime - 2, desks[kTutorialDesk].get());
        return;
    }
    // Fewer desks than the tutorial expects: the first breakable desk takes it.
    if (desks.empty() || !desks.front()) return;
    ComputersToBreak.emplace_back(engine::Random::Range(_CurrentTime, _CurrentTime + 1), desks.front().get());
}

// Pair each call with LoadStartTime: a second stop in between would save the time scale of 1 set
// here in place of the real one.
void TimeService::SaveStopTime() {
    running_ = false;
    savedTime_ = _CurrentTime;
    savedTimeScale_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(1);
}

void TimeService::LoadStartTime() {
    // Time changes made during the stop, such as by ForceSetTime, are undone here, and listeners
    // are told of the restored time.
    set_CurrentTime(savedTime_);
    engine::Time::SetTimeScale(savedTimeScale_);
    running_ = true;
}

void TimeService::ForceSetTime(float hour) {
    set_CurrentTime(GetTimeAtHour(hour));
    // Tints even with ChangeBackgroundColor off. CurrentHour and CurrentMinute follow only with
    // the next Step.
    TintSky();
}

engine::Color TimeService::GetTimeColor() const {
    return SkyColor.Evaluate(MaximumTimeDay > 0 ? _CurrentTime / MaximumTimeDay : 0.f);
}

float TimeService::GetRemainingTimeOfDay(float workingHours) const {
    const auto& factory = LoadPartsOfConfig::GeneralFactory;
    // The result is a ratio, not a duration: the end of work divided by the current time. With
    // starts between 8 and 10 and 8 working hours, work ends at 17:00, or 102 of 144 seconds; at
    // 60 seconds this gives 1.7, and after 102 it gives 1.
    const float t = GetTimeAtHour((factory.WorkStartHourMin + factory.WorkStartHourMax) * 0.5f + workingHours);
    if (t < _CurrentTime) return 1.f;
    // At the very start of a day the ratio is taken against one game minute, not against 0.
    return t / std::max(_CurrentTime, GetTimeForMinutes(1));
}

void TimeService::ForceNewDay() {
    if (FactoryBehaviour* factory = factoryService ? factoryService->CurrentFactory.get() : nullptr)
        factory->ForceNewDayOnEmployees();
    // The hour is set before planning, which drops times already past. EventNewDay is not raised
    // on this path.
    set_CurrentTime(GetTimeAtHour(engine::Random::Range(1.f, 20.f)));
    SetDailyTasks();
}

void TimeService::TintSky() {
    // The reference is empty once its camera is gone, and the main camera is then looked up again;
    // with none, the tint is skipped.
    if (!mainCamera) mainCamera = engine::Camera::main();
    if (engine::Camera* camera = mainCamera.get()) camera->backgroundColor = GetTimeColor();
}

void TimeService::OnRegister() {
    mainCamera = engine::Camera::main();
    // The flag keeps a repeated registration from subscribing twice and tells OnDestroy whether
    // there is a handler to remove.
    if (!subscribedToScenes_) {
        subscribedToScenes_ = true;
        engine::SceneManager::sceneLoaded().Add(this, &TimeService::OnSceneLoaded);
    }
}

void TimeService::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) { mainCamera = engine::Camera::main(); }

void TimeService::OnInitializedAll() {
    // The day length comes first, because GetTimeAtHour computes 5:00 from it.
    MaximumTimeDay = static_cast<float>(LoadPartsOfConfig::GeneralFactory.GameDayInSeconds);
    set_CurrentTime(GetTimeAtHour(5));
    factoryService = ServiceManager::TryGetService<FactoryService>();
}

void TimeService::OnDestroy() {
    if (subscribedToScenes_) engine::SceneManager::sceneLoaded().Remove(this, &TimeService::OnSceneLoaded);
    subscribedToScenes_ = false;
}

}  // namespace game
