/*
 * Keeps the gift box's clock and contents. The clock is derived on demand from the profile's last
 * collection time plus the cooldown, so progress, timer and readiness follow from that one saved
 * date. A tap on a ready box fills currentRewards from a scripted row or from the wheels and asks
 * for the popup; CollectRewards later pays that list and writes the new date. OnInitializedAll has
 * to run first, since it looks up the services and hooks the profile load that lets Update
 * publish.
 */
#include "progression/timed_reward_service.h"

#include <algorithm>
#include <exception>
#include <set>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/helpers/date_text.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_manager.h"
#include "progression/buff_service.h"
#include "progression/ticket_service.h"
#include "simulation/user_service.h"

namespace game {

namespace {
using L = LoadPartsOfConfig;

/// The currency a gift-box row pays, when it is a currency row.
std::optional<OfferType> RowCurrency(const ::RandomTimedRewards& row) {
    // Ticket and buff rows give no currency, so the duplicate check in RouletteWheel never removes
    // them and two wheels may both pay a ticket.
    if (row.Type != "Currency") return std::nullopt;
    return OfferTypeFromCode(row.TypeSpecific);
}
}  // namespace

void TimedRewardService::OnInitializedAll() {
    userService_ = ServiceManager::TryGetService<UserService>();
    ticketService_ = ServiceManager::TryGetService<TicketService>();
    buffService_ = ServiceManager::TryGetService<BuffService>();
    screenAnimationService_ = ServiceManager::TryGetService<ScreenAnimationService>();
    if (userService_) {
        // The handler holds a Ref and tests it when called, so a load reported after this
        // component is gone does nothing.
        engine::Ref<TimedRewardService> self(this);
        userService_->EventOnLoadDone.RemoveThenAdd(engine::EventToken{this, 0}, [self] {
            if (auto* service = self.get()) service->initialized = true;
        });
    }
}

// ---------------------------------------------------------------- the clock

engine::TimeSpan TimedRewardService::Cooldown() const {
    return engine::TimeSpan::FromHours(L::GeneralFactory.RewardBoxCooldownInHours);
}

// This writes to the profile, so even plain queries such as RewardReady can move the saved date.
// With a 4-hour cooldown, a last collection at 18:00 and a clock set back to 12:00, the date
// becomes 12:00 and the box is due after 16:00 instead of 22:00.
void TimedRewardService::HoldClock(engine::DateTime now) {
    UserData* user = userService_ ? userService_->User() : nullptr;
    if (user && user->LastRewardBoxOpened > now) user->LastRewardBoxOpened = now;
}

engine::DateTime TimedRewardService::EndTimeAt(engine::DateTime now) {
    HoldClock(now);
    const UserData* user = userService_ ? userService_->User() : nullptr;
    // Without a profile the default date stands in for the last collection.
    const engine::DateTime last = user ? user->LastRewardBoxOpened : engine::DateTime();
    try {
        return last + Cooldown();
    } catch (const engine::DateTimeError&) {
        // The sum left the range of dates: a positive cooldown then ends at the latest date, a
        // negative one at the collection itself.
        return Cooldown() > engine::TimeSpan::Zero() ? engine::DateTime::MaxValue() : last;
    }
}

float TimedRewardService::ProgressAt(engine::DateTime now, engine::DateTime end) const {
    if (now > end) return 1.f;
    const engine::TimeSpan cooldown = Cooldown();
    // Reached with a zero cooldown when now equals end; returning here avoids a division by zero.
    if (cooldown <= engine::TimeSpan::Zero()) return 1.f;
    // With 1 hour left of a 4-hour cooldown the result is 1 - 0.25 = 0.75.
    const double left = static_cast<double>((end - now).Ticks());
    return std::clamp(static_cast<float>(1.0 - left / static_cast<double>(cooldown.Ticks())), 0.f, 1.f);
}

std::string TimedRewardService::TimerAt(engine::DateTime now, engine::DateTime end) const {
    if (now > end) return "00:00:00";
    return FormatCountdown(std::min(end - now, Cooldown()));
}

engine::DateTime TimedRewardService::GetEndTime() { return EndTimeAt(engine::DateTime::Now()); }

bool TimedRewardService::RewardReady() {
    const engine::DateTime now = engine::DateTime::Now();
    // Strictly later, as in Update, ProgressAt and TimerAt: at the exact end time the box is not
    // ready yet.
    return now > EndTimeAt(now);
}

float TimedRewardService::GetProgress() {
    const engine::DateTime now = engine::DateTime::Now();
    return ProgressAt(now, EndTimeAt(now));
}

std::string TimedRewardService::GetTimeProgress() {
    const engine::DateTime now = engine::DateTime::Now();
    return TimerAt(now, EndTimeAt(now));
}

void TimedRewardService::Update() {
    if (!initialized) return;
    // One reading of the clock serves the whole frame, so progress, timer and the ready event
    // cannot disagree.
    const engine::DateTime now = engine::DateTime::Now();
    const engine::DateTime end = EndTimeAt(now);
    EventProgressChanged.Invoke(ProgressAt(now, end));
    EventTimerChanged.Invoke(TimerAt(now, end));
    if (now > end) {
        if (!sendEvents) {
            sendEvents = true;
            EventRewardReady.Invoke(true);
        }
    } else {
        // Re-arms the event; after a collection the new end time brings Update here, so the next
        // ready period is announced again.
        sendEvents = false;
    }
}

// ---------------------------------------------------------------- opening

void TimedRewardService::OnBoxClick() {
    if (!RewardReady()) {
        OpenCooldownPopup();
        return;
    }
    // A tap while an uncollected box is open discards its contents and fills it anew.
    currentRewards.clear();
    popupDescriptionText.clear();
    openPreconstructed_.reset();
    const UserData* user = userService_ ? userService_->User() : nullptr;
    // A negative saved counter counts as 0, which keeps the index below valid. With 3 scripted
    // rows, counters 0 to 2 take a row and 3 goes to the wheels.
    const int counter = user ? std::max(user->PreconstructedRewardBoxCounter, 0) : 0;
    if (counter < static_cast<int>(L::PreconstructedTimedRewards.size())) {
        const ::PreconstructedTimedRewards& row = L::PreconstructedTimedRewards[static_cast<std::size_t>(counter)];
        openPreconstructed_ = counter;
        // The braces build the rewards from left to right, so they keep the row's order; one that
        // failed is left out and the next moves up.
        for (auto reward : {GenerateReward(row.RewardTypeOne, row.RewardSpecificOne, row.AmountOne),
                            GenerateReward(row.RewardTypeTwo, row.RewardSpecificTwo, row.AmountTwo),
                            GenerateReward(row.RewardTypeThree, row.RewardSpecificThree, row.AmountThree)})
            if (reward) currentRewards.push_back(std::move(reward));
        popupDescriptionText = TranslationManager::GetTranslation(row.TranslationKey);
    } else {
        RouletteWheel();
    }
    // Set before the popup is requested, so a handler that collects at once finds the box open.
    boxOpen_ = true;
    OpenPopup();
}

std::shared_ptr<TimedRewards> TimedRewardService::GenerateReward(const std::string& rewardType,
                                                                 const std::string& rewardSpecific,
                                                                 const std::string& amount) {
    std::shared_ptr<TimedRewards> reward;
    if (rewardType == "Currency")
        reward = std::make_shared<TimedCurrencyReward>(rewardType, rewardSpecific, amount, userService_,
                                                       screenAnimationService_);
    else if (rewardType == "Ticket")
        reward = std::make_shared<TimedTicketReward>(rewardType, rewardSpecific, amount, ticketService_);
    else if (rewardType == "Buff")
        reward = std::make_shared<TimedBuffReward>(rewardType, rewardSpecific, amount, buffService_);
    else
        engine::Log::Error("Configuration error: the gift-box reward type \"" + rewardType +
                           "\" is unknown; the reward is left out");
    // A reward of a known type whose texts named nothing is dropped here, so callers need to test
    // only for null.
    return reward && reward->IsSet() ? reward : nullptr;
}

void TimedRewardService::RouletteWheel() {
    // Shared by all wheels, so a currency won on one is barred from those after it.
    std::set<OfferType> currencies;
    for (int wheel = 0; wheel < kWheels; ++wheel) {
        auto it = L::RandomTimedRewards.find(wheel);
        if (it == L::RandomTimedRewards.end()) {
            engine::Log::Error("Configuration error: no gift-box reward names the wheel " + std::to_string(wheel));
            continue;
        }
        std::vector<const ::RandomTimedRewards*> candidates;
        for (const ::RandomTimedRewards& row : it->second)
            if (row.Chance > 0) candidates.push_back(&row);
        // Each pass either leaves the loop or removes the row that failed to build, so it ends
        // after at most one pass per candidate.
        while (true) {
            // Only rows that can still be taken, so that every draw ends.
            std::erase_if(candidates, [&](const ::RandomTimedRewards* row) {
                std::optional<OfferType> currency = RowCurrency(*row);
                return currency && currencies.count(*currency);
            });
            if (candidates.empty()) break;
            int sum = 0;
            for (const auto* row : candidates) sum += row->Chance;
            const int r = engine::Random::Range(0, sum);
            int running = 0;
            auto drawn = candidates.begin();
            // Picks the first row whose running sum exceeds r. With chances 50, 30 and 20, r = 49
            // takes the first row, while r = 50 passes it (50 is not above 50) and takes the
            // second at 80.
            for (; drawn != candidates.end(); ++drawn) {
                running += (*drawn)->Chance;
                if (running > r) break;
            }
            if (drawn == candidates.end()) break;
            const ::RandomTimedRewards& row = **drawn;
            std::shared_ptr<TimedRewards> reward = GenerateReward(row.Type, row.TypeSpecific, row.Amount);
            if (!reward) {
                // Only the pointer leaves the list; the sheet's row stays. The next draw uses the
                // sum of the remaining chances.
                candidates.erase(drawn);
                continue;
            }
            if (auto* currency = dynamic_cast<TimedCurrencyReward*>(reward.get()))
                currencies.insert(currency->CurrencyType);
            currentRewards.push_back(std::move(reward));
            break;
        }
    }
}

void TimedRewardService::OpenPopup() { EventGiftPopupWanted.Invoke(*this); }

void TimedRewardService::OpenCooldownPopup() { EventCooldownPopupWanted.Invoke(); }

// ---------------------------------------------------------------- collecting

void TimedRewardService::CollectRewards(const std::vector<engine::RectTransform*>& rewardRecs) {
    if (!boxOpen_) return;
    // Cleared before paying, so a second click or a call from within a payout pays nothing more.
    boxOpen_ = false;
    for (std::size_t i = 0; i < currentRewards.size(); ++i) {
        // Caught per reward: one that throws does not stop the others, and the cooldown still
        // starts.
        try {
            currentRewards[i]->Add(i < rewardRecs.size() ? rewardRecs[i] : nullptr);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Gift box: a reward could not be paid: ") + e.what());
        }
    }
    if (UserData* user = userService_ ? userService_->User() : nullptr) {
        // The cooldown starts at the collection, and a scripted box counts only once collected.
        user->LastRewardBoxOpened = engine::DateTime::Now();
        // Set from the index remembered at opening, not incremented: collecting box 2 stores 3.
        if (openPreconstructed_) user->PreconstructedRewardBoxCounter = *openPreconstructed_ + 1;
    }
    openPreconstructed_.reset();
    // Raised before the list is cleared, so handlers can still read the rewards just paid.
    EventRewardsCollected.Invoke();
    currentRewards.clear();
    EventRewardReady.Invoke(false);
}

}  // namespace game
