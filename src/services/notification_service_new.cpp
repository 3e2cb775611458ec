/*
 * Builds a fresh set of local reminders when the game quits and hands it to the device.
 * OnInitializedAll has to run first: it registers the channel the notes name, looks up the
 * services and fills the pool of random notes. OnGameQuit then withdraws the old rows, fixes now_
 * and runs the Generate methods, which pick a row, a moment and two translation keys. They all end
 * in Schedule, which compares the moment with the shared now_ and translates the keys. The row
 * number ties a note to its request code, so scheduling and withdrawing must agree on it.
 */
#include "services/notification_service_new.h"

#include <algorithm>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "framework/helpers/list_extensions.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/quest_service.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"

namespace game {

using engine::DateTime;
using engine::TimeSpan;
using TK = TranslationKeys;

namespace {
// The translation keys for the random notes end in 0 to 3, so raising this number needs matching
// keys for the new suffixes.
constexpr int kRandomNotes = 4;
// Bounds the repeated draws of one GetRandomNotes call in total, not per note, so the loop ends
// even if the generator keeps returning indices already taken.
constexpr int kMaxRepeatedDraws = 10000;
}  // namespace

engine::notifications::Channel NotificationServiceNew::ChannelSettings() {
    engine::notifications::Channel c;
    c.id = kChannelId;
    c.name = "Default Channel";
    c.description = "Channel for Offline Notifications";
    c.showsBadge = true;
    c.showsLights = false;
    c.vibrates = true;
    c.highPriority = false;
    c.style = "popup";
    c.privacy = "public";
    return c;
}

// A service that is not found stays null. Without the user service OnGameQuit does nothing;
// without the quest service just the project rows drop out.
void NotificationServiceNew::OnInitializedAll() {
    engine::notifications::Device().RegisterChannel(ChannelSettings());
    questService_ = ServiceManager::TryGetService<QuestService>();
    userService_ = ServiceManager::TryGetService<UserService>();
    GenerateRandomNotes();
}

void NotificationServiceNew::GenerateRandomNotes() {
    // Clearing first keeps a second initialization from doubling the pool, which would let the
    // same note be drawn twice under different indices.
    randomPushNotes_.clear();
    for (int n = 0; n < kRandomNotes; ++n)
        randomPushNotes_.push_back(
            {TK::RandomPushNoteHead + std::to_string(n), TK::RandomPushNoteBody + std::to_string(n)});
}

// Draws indices and rejects those already taken, so the notes come back distinct and in random
// order. Asking for more than the pool holds returns a copy of the pool in its stored order, which
// is empty before initialization. Zero or a negative amount gives an empty list. The result can
// also be shorter than amount once the repeat limit is reached, so callers must check its size.
std::vector<NotificationServiceNew::RandomNote> NotificationServiceNew::GetRandomNotes(int amount) const {
    if (amount > static_cast<int>(randomPushNotes_.size())) return randomPushNotes_;
    std::vector<RandomNote> notes;
    std::vector<int> taken;
    int repeated = 0;
    while (static_cast<int>(notes.size()) < amount && repeated < kMaxRepeatedDraws) {
        const int index = ListExtensions::RandomGen().Next(0, static_cast<std::int32_t>(randomPushNotes_.size()));
        if (std::find(taken.begin(), taken.end(), index) != taken.end()) {
            ++repeated;
            continue;
        }
        taken.push_back(index);
        notes.push_back(randomPushNotes_[static_cast<std::size_t>(index)]);
    }
    return notes;
}

// Walks the codes 9101 to 9116. A row above kRows would be scheduled but not withdrawn here, so a
// new row means raising kRows too.
void NotificationServiceNew::CancelLastSet() {
    // Fixed codes per row: also a set that an earlier run left on the device is withdrawn.
    for (int row = 1; row <= kRows; ++row) engine::notifications::Device().Cancel(kFirstRequestCode + row);
}

void NotificationServiceNew::OnGameQuit() {
    UserData* user = userService_ ? userService_->User() : nullptr;
    if (!user) return;
    // Comes before the check of the player's choice, so switching notifications off also removes
    // reminders that are still pending on the device.
    CancelLastSet();
    if (!user->ReceiveNotifications) return;
    ++quitCalls;
    // Read once for the whole set, so the offsets of all groups count from the same moment and
    // Schedule judges them against it.
    now_ = DateTime::Now();
    // A moment that is no date (a damaged profile) costs its own group of notes, not the set.
    const std::pair<const char*, void (NotificationServiceNew::*)()> groups[] = {
        {"project", &NotificationServiceNew::GenerateProjectPushes},
        {"daily", &NotificationServiceNew::GenerateDailyPushes},
        {"monthly", &NotificationServiceNew::GenerateMonthlyPushes},
        {"offer", &NotificationServiceNew::GenerateOfferNotifications},
        {"gift box", &NotificationServiceNew::GenerateGiftBoxNotification}};
    for (const auto& [name, generate] : groups) {
        // The catch sits inside the loop, so the remaining groups still run. Rows a group
        // scheduled before it threw stay scheduled.
        try {
            (this->*generate)();
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("The ") + name + " notifications are left out: " + e.what());
        }
    }
}

// The comparison is strict, so a delivery equal to now_ is dropped as well. A dropped row leaves
// nothing on the device, since CancelLastSet has already cleared its code. The texts are
// translated here, so they are in the language in force at quitting.
void NotificationServiceNew::Schedule(int row, DateTime delivery, const std::string& headKey,
                                      const std::string& bodyKey) {
    // A moment that has passed would be shown at once, as old news.
    if (!(delivery > now_)) return;
    engine::notifications::Notification n;
    n.id = kFirstRequestCode + row;
    n.channel = kChannelId;
    n.title = TranslationManager::GetTranslation(headKey);
    n.text = TranslationManager::GetTranslation(bodyKey);
    n.smallIcon = kSmallIcon;
    n.largeIcon = kLargeIcon;
    n.delivery = delivery;
    engine::notifications::Device().Schedule(n);
}

void NotificationServiceNew::GenerateProjectPushes() {
    // Used without a null test, here and in the other groups: they rely on OnGameQuit having found
    // the service and its user.
    UserData* user = userService_->User();
    if (!user->QuestsUnlocked || !questService_) return;
    Schedule(1, questService_->GetStreakEndDay(), TK::PushStreakEndHead, TK::PushStreakEndText);
    Schedule(2, DateTime::Today().AddDays(1), TK::NewProjectPushHead, TK::NewProjectPushText);
    // Only a project still in progress finishes or runs out of time.
    const QuestData* quest = questService_->RunningQuest.get();
    if (!quest || quest->State != QuestState::Running) return;
    bool inTime = false;
    // QuestTimeNeeded also reports through inTime whether the project finishes before its
    // deadline. That picks the text and moment of row 3, so a project gets either the completion
    // note or the deadline note, not both.
    const TimeSpan needed = questService_->QuestTimeNeeded(inTime);
    if (inTime)
        Schedule(3, now_ + needed, TK::ProjectDonePushHead, TK::ProjectDonePushText);
    else
        Schedule(3, now_ + questService_->GetRemainingQuestTime(), TK::ProjectOverPushHead, TK::ProjectOverPushText);
}

void NotificationServiceNew::GenerateDailyPushes() {
    UserData* user = userService_->User();
    const std::vector<RandomNote> random = GetRandomNotes(2);
    // The size tests cover a pool with fewer than two notes; the missing rows are then left out.
    if (random.size() > 0) Schedule(4, now_.AddHours(2), random[0].headKey, random[0].bodyKey);
    if (random.size() > 1) Schedule(5, now_.AddHours(6), random[1].headKey, random[1].bodyKey);
    if (user->SpyUnlocked)
        Schedule(6, now_.AddHours(4), TK::PushSpyHead, TK::PushSpyText);
    else
        Schedule(6, now_.AddHours(4), TK::PushBoxHead, TK::PushBoxText);
    // One of three texts is drawn for the eight-hour reminder. They share row 7, so a set holds
    // one of them, and default takes the remaining draw.
    switch (ListExtensions::RandomGen().Next(0, 3)) {
        case 0:
            Schedule(7, now_.AddHours(8), TK::PushEightOneHead, TK::PushEightOneText);
            break;
        case 1:
            Schedule(7, now_.AddHours(8), TK::PushEightTwoHead, TK::PushEightTwoText);
            break;
        default:
            Schedule(7, now_.AddHours(8), TK::PushEightThreeHead, TK::PushEightThreeText);
            break;
    }
    Schedule(8, now_.AddHours(16), TK::PushSixteenHead, TK::PushSixteenText);
    Schedule(9, now_.AddHours(24), TK::PushTwentyFourHead, TK::PushTwentyFourText);
}

void NotificationServiceNew::GenerateMonthlyPushes() {
    Schedule(10, now_.AddDays(3), TK::PushThreeDaysHead, TK::PushThreeDaysText);
    Schedule(11, now_.AddDays(7), TK::PushSevenDaysHead, TK::PushSevenDaysText);
    Schedule(12, now_.AddDays(14), TK::PushFourteenDaysHead, TK::PushFourteenDaysText);
    Schedule(13, now_.AddDays(28), TK::PushTwentyEightDaysHead, TK::PushTwentyEightDaysText);
}

void NotificationServiceNew::GenerateOfferNotifications() {
    UserData* user = userService_->User();
    if (!user->TimedOfferRunning) return;
    const auto& offers = LoadPartsOfConfig::TimedOffers;
    // The id is used as an index into the offers, so a saved id outside the current sheet has to
    // be turned away before the lookup.
    if (user->TimedOfferId < 0 || user->TimedOfferId >= static_cast<std::int32_t>(offers.size())) {
        engine::Log::Warning("The running timed offer " + std::to_string(user->TimedOfferId) +
                             " is not in the offers sheet; it gets no notifications");
        return;
    }
    const ::TimedOffer& offer = offers[static_cast<std::size_t>(user->TimedOfferId)];
    const DateTime start = user->StartPointTimedOffer;
    // Counted from the start of the offer, not from now_: with RunTimeInHours at 48 this falls 24
    // hours after the start. If the player quits 30 hours in, the moment has passed and Schedule
    // drops it.
    Schedule(14, start.AddHours(offer.RunTimeInHours * 0.5), TK::OfferHalfHead, TK::OfferHalfText);
    Schedule(15, start.AddHours(offer.RunTimeInHours - offer.CheapestPriceAtHour), TK::OfferLowestHead,
             TK::OfferLowestText);
}

void NotificationServiceNew::GenerateGiftBoxNotification() {
    UserData* user = userService_->User();
    // With a cooldown of 4 hours and a box opened 1 hour before quitting, the note comes 3 hours
    // after quitting. If the box was opened 5 hours before, it is ready already and no note is
    // scheduled.
    Schedule(16, user->LastRewardBoxOpened.AddHours(LoadPartsOfConfig::GeneralFactory.RewardBoxCooldownInHours),
             TK::GiftBoxHead, TK::GiftBoxText);
}

}  // namespace game
