/*
 * Tracks how much store money goes into each event running at start-up and turns reached
 * thresholds into claimable reward steps. Initialize picks the running events; payments raise
 * their investment, and CheckForCollection copies newly reached steps into RewardsToCollect, from
 * which ConsumeReward takes them. Investment and last unlocked index live in the event rows
 * themselves, which running_ points to. LoadSave overlays saved progress on those rows, so it has
 * to come after Initialize.
 */
#include "progression/event_service.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/io/culture.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/pillars/plain_popup_template.h"
#include "simulation/save/save_data.h"
#include "simulation/user_service.h"

namespace game {

void EventService::OnInitializedAll() {
    Initialize(LoadPartsOfConfig::GetEvents(), engine::DateTime::UtcNow());
    if (auto* users = ServiceManager::TryGetService<UserService>())
        users->EventOnLoadDone.RemoveThenAdd(this, &EventService::OnUserLoad);
}

// running_ holds pointers into allEvents_, so it is emptied before the vector is replaced and
// refilled from the new one. allEvents_ must not be resized or reordered afterwards, or those
// pointers go wrong.
void EventService::Initialize(std::vector<EventData> events, engine::DateTime utcNow) {
    RewardsToCollect.clear();
    running_.clear();
    allEvents_ = std::move(events);
    initializedAt_ = utcNow;
    for (EventData& event : allEvents_) {
        // The window is half open: an event from 10:00 to 12:00 runs at 10:00 sharp but not at
        // 12:00.
        if (!(event.EventStart <= utcNow && event.EventEnd > utcNow)) continue;
        if (Running(event.EventId)) {
            // Two rows of one id overlapping: the first keeps the id's investment and steps.
            engine::Log::Error("Configuration error: the events sheet has two running events with the id " +
                               std::to_string(event.EventId) + "; the later one is left out");
            continue;
        }
        running_.push_back(&event);
    }
}

EventData* EventService::Running(int eventId) {
    for (EventData* event : running_)
        if (event->EventId == eventId) return event;
    return nullptr;
}

bool EventService::IsEventRunning(int eventId) const {
    return std::any_of(running_.begin(), running_.end(), [&](const EventData* e) { return e->EventId == eventId; });
}

std::vector<EventData*> EventService::GetAllEvents() { return running_; }

EventData* EventService::GetEvent(int eventId) {
    if (EventData* event = Running(eventId)) return event;
    EventData* latest = nullptr;
    EventData* any = nullptr;
    for (EventData& event : allEvents_) {
        if (event.EventId != eventId) continue;
        if (!any) any = &event;
        // With seasons of one id starting in March, June and September and a start-up in July,
        // June wins: September has not begun and March is older. Only when none has begun does the
        // first configured row stand in.
        if (event.EventStart <= initializedAt_ && (!latest || event.EventStart > latest->EventStart)) latest = &event;
    }
    return latest ? latest : any;
}

void EventService::OnPaymentSuccessful(float paymentValue) {
    // A NaN investment would unlock every remaining step in CheckForCollection, because its "less
    // than the threshold" test is false for NaN.
    if (!std::isfinite(paymentValue) || paymentValue < 0) {
        engine::Log::Error("Event investment: the purchase price " + engine::culture::FormatGeneral(paymentValue) +
                           " is not a price and counts for no event");
        return;
    }
    for (EventData* event : running_) event->Investment += paymentValue;
    CheckForCollection();
}

void EventService::CheckForCollection() {
    for (EventData* event : running_) {
        if (!event->Rewards) continue;
        const std::vector<EventRewardData>& steps = *event->Rewards;
        for (int index = 0; index < static_cast<int>(steps.size()); ++index) {
            const EventRewardData& step = steps[static_cast<std::size_t>(index)];
            // CollectedRewards is the index of the last unlocked step, so index 0 unlocks only
            // while it is negative. With thresholds 5, 10 and 20, an investment of 12 and an index
            // of 0, only the step at 10 is added. Thresholds have to rise along the list:
            // unlocking a later step first would shut out those before it.
            if (event->Investment < step.Threshold || event->CollectedRewards >= index) continue;
            event->CollectedRewards = index;
            // The steps belong to the reward set, which other events may share: the waiting
            // list keeps its own copy.
            EventRewardData unlocked = step;
            unlocked.EventId = event->EventId;
            unlocked.RewardLevel = index + 1;
            RewardsToCollect.push_back(std::move(unlocked));
        }
    }
    EventCollectionReadyChanged.Invoke();
}

void EventService::ConsumeReward(const EventRewardData& rewardToConsume) {
    // The address is tried first, so that of two equal waiting steps the very one passed in goes.
    // The comparison by value serves callers that hold a copy.
    auto it = std::find_if(RewardsToCollect.begin(), RewardsToCollect.end(),
                           [&](const EventRewardData& r) { return &r == &rewardToConsume; });
    if (it == RewardsToCollect.end())
        it = std::find_if(RewardsToCollect.begin(), RewardsToCollect.end(), [&](const EventRewardData& r) {
            return r.EventId == rewardToConsume.EventId && r.RewardLevel == rewardToConsume.RewardLevel &&
                   r.ItemId == rewardToConsume.ItemId && r.Amount == rewardToConsume.Amount &&
                   r.Threshold == rewardToConsume.Threshold;
        });
    // If the argument is the list's own element, its reference no longer denotes that step after
    // the erase.
    if (it != RewardsToCollect.end()) RewardsToCollect.erase(it);
    EventCollectionReadyChanged.Invoke();
}

void EventService::SaveEvents(SaveData& data) const {
    // An event that has ended gets no entry, but its unclaimed steps are still saved with the
    // waiting list.
    data.EventSave.clear();
    for (const EventData* event : running_)
        data.EventSave.emplace_back(event->EventId, event->Investment, event->CollectedRewards);
    data.UnlockedEventRewards = RewardsToCollect;
}

void EventService::LoadSave(const SaveData& loadedSave) {
    // Events recur under their ids; an entry written before this season began is last season's.
    const bool knowsSaveTime = loadedSave.UserData != nullptr;
    const engine::DateTime savedAt =
        knowsSaveTime ? loadedSave.UserData->LastTime.ToUniversalTime() : engine::DateTime::MinValue();
    for (const EventSaveData& entry : loadedSave.EventSave) {
        EventData* event = Running(entry.EventId);
        if (!event) continue;
        if (knowsSaveTime && savedAt < event->EventStart) {
            engine::Log::Info("Event " + std::to_string(entry.EventId) +
                              ": the saved investment is from an earlier season and is not restored");
            continue;
        }
        event->Investment = std::isfinite(entry.Investment) && entry.Investment > 0 ? entry.Investment : 0.f;
        event->CollectedRewards = entry.RewardCollected;
    }
    // The saved list replaces the current one before the check, so newly reached steps are
    // appended to it rather than overwritten.
    RewardsToCollect = loadedSave.UnlockedEventRewards;
    CheckForCollection();
}

void EventService::OnUserLoad() {
    if (!IsAnyEventRunning()) return;
    auto* users = ServiceManager::TryGetService<UserService>();
    if (!users || !users->User() || !users->User()->TutorialDone) return;
    auto* popups = ModuleManager::GetModule<IPopupModule>();
    if (!popups) return;
    // The overview screen comes with the interface; a plain popup stands in for it until then.
    if (engine::TemplateRef overview = LoadPopupTemplateOrPlain(OverviewPopupPath))
        popups->OpenPopup(overview, nullptr, popup_layer::kScreen, kCloseOthers, kShowBlocker);
}

void EventService::ReadSavePart(const SaveData& save) { LoadSave(save); }

void EventService::WriteSavePart(SaveData& save) const { SaveEvents(save); }

}  // namespace game
