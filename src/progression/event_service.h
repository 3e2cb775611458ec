#pragma once
// Purchase-investment events between configured dates. While an event runs, the price of every
// granted store purchase adds to its investment; each reward step unlocks once the investment
// reaches its threshold and waits in RewardsToCollect until the player claims it.
//
// Which events run is fixed once, at initialisation, on the UTC clock: an event that begins or
// ends during play is taken up or dropped at the next start.
#include <vector>

#include "config/event_data.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/io/datetime.h"
#include "framework/registry/i_service.h"
#include "simulation/save/save_part.h"

namespace game {

struct SaveData;

class EventService : public IService, public SavePart {
  public:
    static constexpr const char* OverviewPopupPath = "Prefabs/Popups/UIEventOverview";

    /// Unlocked steps not yet claimed, in unlock order. Each is the service's own copy with its
    /// EventId and RewardLevel filled in.
    std::vector<EventRewardData> RewardsToCollect;
    /// The waiting list was checked again or a step was claimed.
    engine::Event<> EventCollectionReadyChanged;

    void OnRegister() override {}
    void OnUnRegister() override {}
    // The record's part kept here.
    Stage SavePartStage() const override { return Stage::Progress; }
    void ReadSavePart(const SaveData& save) override;
    void WriteSavePart(SaveData& save) const override;
    /// Reads the configured events, keeps those running now and follows the player's load.
    void OnInitializedAll() override;
    /// Takes these events (in sheet order) and keeps those with start <= utcNow < end as running.
    /// Empties the waiting list.
    void Initialize(std::vector<EventData> events, engine::DateTime utcNow);

    /// A granted store purchase: adds its price to every running event, then unlocks reached
    /// steps. A negative or non-finite price is logged and ignored.
    void OnPaymentSuccessful(float paymentValue);
    /// Appends every step that the running events' investments reach and that is not unlocked
    /// yet; raises EventCollectionReadyChanged (also when nothing unlocked).
    void CheckForCollection();

    /// The running events, in sheet order.
    std::vector<EventData*> GetAllEvents();
    bool IsAnyEventRunning() const { return !running_.empty(); }
    bool IsEventRunning(int eventId) const;
    /// The running event with the id; for an id that does not run now (a waiting step of an
    /// event that has ended) the configured event with that id that began last before the
    /// initialisation; null for an id no configured event has.
    EventData* GetEvent(int eventId);
    /// Whether any step waits for collection.
    bool CollectionReady() const { return !RewardsToCollect.empty(); }
    /// Removes the step (the list's own element, else the first equal one) and raises
    /// EventCollectionReadyChanged.
    void ConsumeReward(const EventRewardData& rewardToConsume);

    /// One entry per running event, and the waiting list.
    void SaveEvents(SaveData& data) const;
    /// Restores the running events' investment and unlocked index, takes the waiting list back and
    /// checks for steps the restored investment reaches. An entry saved before its event began
    /// (an earlier season under the same id) is ignored.
    void LoadSave(const SaveData& loadedSave);
    /// After the player's load: opens the event overview when an event runs and the tutorial is
    /// done.
    void OnUserLoad();

  private:
    EventData* Running(int eventId);

    /// Every configured event, in sheet order.
    std::vector<EventData> allEvents_;
    /// Pointers into allEvents_, in sheet order; one per event id.
    std::vector<EventData*> running_;
    engine::DateTime initializedAt_;
};

}  // namespace game
