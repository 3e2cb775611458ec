#pragma once
// The in-game clock. A scene component of the boot scene, registered as a service.
//
// The time of day advances with the scaled frame time; a day lasts MaximumTimeDay game seconds, an
// hour a 24th and a minute a 60th of an hour. Each frame the clock tints the sky, raises the hour
// event, releases at most one due dirt spot and one due computer breakdown, and at the end of a day
// raises the new-day event and plans every employee's day and the day's dirt and breakdowns.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "framework/registry/i_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"

namespace engine {
class Camera;
}

namespace game {

class FactoryService;
struct SaveData;

/// Timed entries in their order, held in a vector. Any change made through the list (any access
/// that could change it) bumps its version, so that the clock can tell that the list is as it was
/// when it last looked instead of looking again every frame.
template <class T>
class DueList {
  public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    DueList() = default;
    DueList(std::initializer_list<T> items) : items_(items) {}
    DueList(const DueList& o) : items_(o.items_) {}
    DueList& operator=(const DueList& o) {
        items_ = o.items_;
        ++version_;
        return *this;
    }
    DueList& operator=(std::initializer_list<T> items) {
        items_ = items;
        ++version_;
        return *this;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T& operator[](std::size_t i) { return Edit()[i]; }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    iterator begin() { return Edit().begin(); }
    iterator end() { return Edit().end(); }
    template <class... A>
    T& emplace_back(A&&... args) {
        return Edit().emplace_back(std::forward<A>(args)...);
    }
    iterator erase(const_iterator it) { return Edit().erase(it); }
    void clear() { Edit().clear(); }

    /// The entries to change; counts as a change.
    std::vector<T>& Edit() {
        ++version_;
        return items_;
    }
    uint64_t version() const { return version_; }

  private:
    std::vector<T> items_;
    uint64_t version_ = 1;
};

/// Colour keys over the day (time 0..1), interpolated linearly; empty gives the sky blue.
struct SkyGradient {
    struct Key {
        float Time = 0;
        engine::Color Color;
    };
    std::vector<Key> Keys;
    engine::Color Evaluate(float time) const;
    /// Night blue, dawn, daylight, dusk and night again.
    static SkyGradient Default();
};

class TimeService : public engine::Component, public IService {
  public:
    /// Length of a game day in game seconds; the configured value from service initialisation on.
    static inline float MaximumTimeDay = 144.f;

    /// 0 for hour 24, else MaximumTimeDay / 24 x hour.
    static float GetTimeAtHour(float hour);
    /// Game seconds of that many game minutes.
    static float GetTimeForMinutes(float minutes) { return MaximumTimeDay / 24.f / 60.f * minutes; }
    /// "1d:3h" for 27 game hours, "5h:7m" below a day; time in game seconds.
    static std::string GetGameTimeFromRealTime(float time);

    engine::Event<float> EventTimeChanged;
    engine::Event<> EventHourChanged;
    engine::Event<> EventNewDay;

    float CurrentTime() const { return _CurrentTime; }
    /// Stores, then raises EventTimeChanged.
    void set_CurrentTime(float value);
    float CurrentHour() const { return _CurrentHour; }
    /// Raises EventHourChanged when the hour differs, then stores it.
    void set_CurrentHour(float value);
    float CurrentMinute = 0;

    bool ChangeBackgroundColor = true;
    SkyGradient SkyColor = SkyGradient::Default();
    DueList<DirtTimeStruct> RoomsToGetDirty;
    DueList<DeskTimeStruct> ComputersToBreak;
    FactoryService* factoryService = nullptr;
    engine::Ref<engine::Camera> mainCamera;

    bool IsRunning() const { return running_; }

    /// Restore after loading: 10:00, the saved dirt spots and broken computers due at once.
    void LoadBreakAndDirt(const SaveData& save);
    void LoadBreakAndDirt(int numberOfDirt, int numberOfBrokenComputer);
    /// Plans every employee's day and the rest of the day's dirt spots and breakdowns.
    void SetDailyTasks();
    void ClearEventList();
    void SpawnDirtNow(bool tutorial);
    void BreakComputerNow(bool tutorial);
    /// Freezes the clock (time scale 1 meanwhile) and restores it.
    void SaveStopTime();
    void LoadStartTime();
    void ForceSetTime(float hour);
    engine::Color GetTimeColor() const;
    float GetRemainingTimeOfDay(float workingHours) const;
    /// Every employee starts a new day at a random hour between 1:00 and 20:00.
    void ForceNewDay();

    /// One clock step by the given scaled frame time (the per-frame update).
    void Step(float deltaTime);

    void OnRegister() override;
    void OnUnRegister() override {}
    void OnInitializedAll() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void TintSky();
    /// Releases the first dirt spot and handles the first breakdown entry that are due, as the
    /// frame's step does.
    void ReleaseDue();
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    float _CurrentTime = 0;
    float _CurrentHour = 10;
    bool running_ = true;
    float savedTime_ = 0;
    float savedTimeScale_ = 1;
    bool subscribedToScenes_ = false;
    // What the lists held when last looked at: nothing due before these times (and every desk of
    // a breakdown there then), so a frame before them whose lists and objects are as they were
    // has nothing to do.
    struct Rested {
        uint64_t list = 0;   // the list's version then (0: never looked)
        uint64_t lives = 0;  // the objects' hierarchy version then (a desk that goes bumps it)
        float due = 0;
    } dirtRested_, breakRested_;
};

}  // namespace game
