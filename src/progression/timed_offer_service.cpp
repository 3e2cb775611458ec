#include "progression/timed_offer_service.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "framework/feedback/blimp_data_block.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/helpers/date_text.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "progression/buff_service.h"
#include "progression/purchase.h"
#include "progression/ticket_service.h"
#include "simulation/user_service.h"

namespace game {

namespace {
using L = LoadPartsOfConfig;

engine::TimeSpan RunTime(const ::TimedOffer& offer) { return engine::TimeSpan::FromHours(offer.RunTimeInHours); }

bool Contains(const std::vector<std::int32_t>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

void TimedOfferService::OnInitializedAll() {
    userService_ = ServiceManager::TryGetService<UserService>();
    ticketService_ = ServiceManager::TryGetService<TicketService>();
    buffService_ = ServiceManager::TryGetService<BuffService>();
    screenAnimationService_ = ServiceManager::TryGetService<ScreenAnimationService>();
    if (userService_) userService_->EventOnLoadDone.RemoveThenAdd(this, &TimedOfferService::OnLoadDone);
}

void TimedOfferService::OnLoadDone() {
    initialized = true;
    const UserData* user = userService_ ? userService_->User() : nullptr;
    // StartTimedOffer records the id in TimedOfferStarted, so once offer 0 has started, later
    // loads do not start it again.
    if (user && user->TutorialStep >= kFirstOfferTutorialStep && !Contains(user->TimedOfferStarted, 0))
        StartTimedOffer(0);
}

// ---------------------------------------------------------------- state

const ::TimedOffer* TimedOfferService::RunningOffer() const {
    // Looks only at the flag and the id, not at the time. The id comes from the user's data and
    // the sheet may have shrunk since, so it is checked against the table before indexing.
    const UserData* user = userService_ ? userService_->User() : nullptr;
    if (!user || !user->TimedOfferRunning) return nullptr;
    const int id = user->TimedOfferId;
    if (id < 0 || id >= static_cast<int>(L::TimedOffers.size())) return nullptr;
    return &L::TimedOffers[static_cast<std::size_t>(id)];
}

const std::vector<std::shared_ptr<TimedOfferReward>>* TimedOfferService::RunningRewards() const {
    const ::TimedOffer* offer = RunningOffer();
    if (!offer) return nullptr;
    auto it = L::TimedOfferRewards.find(offer->RewardId);
    return it == L::TimedOfferRewards.end() ? nullptr : &it->second;
}

engine::DateTime TimedOfferService::GetOfferEndTime() const {
    const ::TimedOffer* offer = RunningOffer();
    if (!offer) return engine::DateTime::MinValue();
    const engine::DateTime start = userService_->User()->StartPointTimedOffer;
    try {
        // The sum can leave the range of DateTime. A positive run time then counts as never
        // ending; otherwise the end falls back to the start.
        return start + RunTime(*offer);
    } catch (const engine::DateTimeError&) {
        return offer->RunTimeInHours > 0 ? engine::DateTime::MaxValue() : start;
    }
}

// More than a query: finding the offer over, it resets the state and raises EventOfferExpired
// before returning false. The getters below call it first, so they can end the offer too.
bool TimedOfferService::OfferRunning() {
    const UserData* user = userService_ ? userService_->User() : nullptr;
    if (!user || !user->TimedOfferRunning) return false;
    // An offer the sheet no longer has, or whose time is over, ends with its event.
    if (!RunningOffer() || engine::DateTime::Now() > GetOfferEndTime()) {
        OfferExpired();
        return false;
    }
    return true;
}

void TimedOfferService::Update() {
    if (!initialized) return;
    const UserData* user = userService_ ? userService_->User() : nullptr;
    // Tests the flag first, so an offer that has ended is not expired again on the next frame.
    if (user && user->TimedOfferRunning && (!RunningOffer() || engine::DateTime::Now() > GetOfferEndTime()))
        OfferExpired();
}

// Time since the start, held between zero and the run time, so a clock set back before the start
// gives zero. Needs a user, which callers ensure through OfferRunning. The inner max keeps the
// upper bound from falling below the lower one, which std::clamp does not allow.
engine::TimeSpan TimedOfferService::Elapsed(const ::TimedOffer& offer) const {
    const engine::TimeSpan elapsed = engine::DateTime::Now() - userService_->User()->StartPointTimedOffer;
    return std::clamp(elapsed, engine::TimeSpan::Zero(), std::max(RunTime(offer), engine::TimeSpan::Zero()));
}

// Price at this moment, or -1 when no offer runs. With InitialPrice 100, LastPrice 40, 24 hours of
// run time and CheapestPriceAtHour 4, twelve hours in the share is 0.5 and the price 0.5 * 60 + 40
// = 70; past hour 20 it is 40.
int TimedOfferService::GetPriceForRunningOffer() {
    if (!OfferRunning()) return -1;
    const ::TimedOffer& offer = *RunningOffer();
    const engine::TimeSpan elapsed = Elapsed(offer);
    // Sorted because the clamp below needs its bounds in order, even when LastPrice is the higher
    // price.
    const int low = std::min(offer.InitialPrice, offer.LastPrice);
    const int high = std::max(offer.InitialPrice, offer.LastPrice);
    if (elapsed > engine::TimeSpan::FromHours(offer.RunTimeInHours - offer.CheapestPriceAtHour)) return offer.LastPrice;
    const float share = static_cast<float>(elapsed.Ticks()) / static_cast<float>(RunTime(offer).Ticks());
    const float price =
        (1.f - share) * static_cast<float>(offer.InitialPrice - offer.LastPrice) + static_cast<float>(offer.LastPrice);
    // A run time of zero makes the share 0/0, and converting the resulting NaN to int would be
    // undefined.
    if (!std::isfinite(price)) return offer.LastPrice;
    // The cast drops the fraction, so 69.9 becomes 69.
    return static_cast<int>(std::clamp(price, static_cast<float>(low), static_cast<float>(high)));
}

std::string TimedOfferService::GetRemainingTime() {
    if (!OfferRunning()) return "00:00:00";
    const ::TimedOffer& offer = *RunningOffer();
    // Elapsed never exceeds a positive run time, so the countdown does not go below zero.
    return FormatCountdown(RunTime(offer) - Elapsed(offer));
}

// Share of the run time used up, from 0 at the start to 1 at the end; also 1 when no offer runs.
float TimedOfferService::GetProgress() {
    if (!OfferRunning()) return 1.f;
    const ::TimedOffer& offer = *RunningOffer();
    const double run = static_cast<double>(RunTime(offer).Ticks());
    if (!(run > 0)) return 1.f;
    return std::clamp(static_cast<float>(static_cast<double>(Elapsed(offer).Ticks()) / run), 0.f, 1.f);
}

// ---------------------------------------------------------------- start and end

void TimedOfferService::StartTimedOffer(int id) {
    // Replaces whatever offer is running. A bought offer is refused, while one that merely started
    // before may start again.
    UserData* user = userService_ ? userService_->User() : nullptr;
    if (!user) return;
    if (id < 0 || id >= static_cast<int>(L::TimedOffers.size())) {
        engine::Log::Warning("Timed Offer does not exist!");
        return;
    }
    if (Contains(user->TimedOfferBought, id)) return;
    const ::TimedOffer& offer = L::TimedOffers[static_cast<std::size_t>(id)];
    // Written as a negated comparison so that NaN is refused as well.
    if (!(offer.RunTimeInHours > 0)) {
        engine::Log::Warning("Timed offer " + std::to_string(id) + " has no run time above 0; it does not start");
        return;
    }
    user->TimedOfferRunning = true;
    user->TimedOfferId = id;
    user->StartPointTimedOffer = engine::DateTime::Now();
    // Raised after the state is written, so handlers already see the offer running, but before its
    // id is in TimedOfferStarted.
    EventOfferStarted.Invoke();
    user->TimedOfferStarted.push_back(id);
    OpenPopup();
}

void TimedOfferService::OpenPopup() {
    if (!OfferRunning()) return;
    EventPopupWanted.Invoke();
}

void TimedOfferService::OfferExpired() {
    engine::Log::Warning("Offer Expired");
    // Reset first: a handler that asks whether an offer runs sees it ended.
    ResetOffer();
    EventOfferExpired.Invoke();
}

// Clears the running state only; TimedOfferStarted and TimedOfferBought keep their entries. The id
// -1 also fails the range check in RunningOffer.
void TimedOfferService::ResetOffer() {
    engine::Log::Warning("Reset Offer, TimedOfferRunning = false");
    UserData* user = userService_ ? userService_->User() : nullptr;
    if (!user) return;
    user->TimedOfferRunning = false;
    user->TimedOfferId = -1;
    user->StartPointTimedOffer = engine::DateTime::MinValue();
}

// ---------------------------------------------------------------- buying

bool TimedOfferService::RewardsGrantable(const ::TimedOffer& offer) const {
    // Run before payment, so the player is not charged for a reward that cannot be granted;
    // AddTicket, for one, throws on an unknown id. Currency rewards name no table entry and pass
    // unchecked.
    auto it = L::TimedOfferRewards.find(offer.RewardId);
    if (it == L::TimedOfferRewards.end()) {
        engine::Log::Error("Configuration error: the timed offer's rewards " + std::to_string(offer.RewardId) +
                           " are not in the sheet; the offer cannot be bought");
        return false;
    }
    for (const auto& reward : it->second) {
        if (auto* ticket = dynamic_cast<const TimedOfferTicketReward*>(reward.get())) {
            if (!ticketService_ || !ticketService_->AllTickets.count(ticket->Ticket)) {
                engine::Log::Error("Configuration error: the timed offer's reward names the ticket " +
                                   std::to_string(ticket->Ticket) +
                                   ", which does not exist; the offer cannot be bought");
                return false;
            }
        } else if (auto* buff = dynamic_cast<const TimedOfferBuffReward*>(reward.get())) {
            if (!buffService_ || !buffService_->GetAllShopBuffs().count(buff->BuffItemId)) {
                engine::Log::Error("Configuration error: the timed offer's reward names the shop buff " +
                                   std::to_string(buff->BuffItemId) +
                                   ", which does not exist; the offer cannot be bought");
                return false;
            }
        }
    }
    return true;
}

bool TimedOfferService::TryBuyRunningOffer() {
    if (!OfferRunning()) return false;
    UserData* user = userService_->User();
    const ::TimedOffer& offer = *RunningOffer();
    if (!RewardsGrantable(offer)) return false;
    // The price is worked out once here and travels in the quote, so the purchase does not follow
    // the moving price.
    const PurchaseAnswer quote = Quoted(HexavigesimalNumber(GetPriceForRunningOffer()), OfferType::HardCurrencyOffer);
    // The order matters: the bought id and the rewards are both read from the running state, which
    // ResetOffer wipes, so the reset comes last.
    const PurchaseAnswer answer = ItemPurchase::Buy(userService_, quote, [this, user] {
        user->TimedOfferBought.push_back(user->TimedOfferId);
        AddRewards();
        ResetOffer();
        return true;
    });
    if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) userService_->OpenNotEnoughPremiumPopup();
    if (!answer.Allowed()) return false;
    // Listeners get the same event for a purchase as for an offer that ran out.
    EventOfferExpired.Invoke();
    return true;
}

// Grants the running offer's rewards, so it must run before ResetOffer; without a running offer it
// grants nothing.
void TimedOfferService::AddRewards() {
    const auto* rewards = RunningRewards();
    if (!rewards) return;
    for (const auto& reward : *rewards) {
        if (auto* ticket = dynamic_cast<const TimedOfferTicketReward*>(reward.get())) {
            if (ticketService_) ticketService_->AddTicket(ticket->Ticket, ticket->Amount);
        } else if (auto* buff = dynamic_cast<const TimedOfferBuffReward*>(reward.get())) {
            // GetBuff is called once per unit, so an Amount of 3 means three calls.
            if (buffService_)
                for (int i = 0; i < buff->Amount; ++i) buffService_->GetBuff(buff->BuffItemId, false);
        } else if (auto* currency = dynamic_cast<const TimedOfferCurrencyReward*>(reward.get())) {
            if (screenAnimationService_) {
                BlimpDataBlock block;
                block.Amount = currency->RewardAmountText;
                block.Level = -1;
                const auto& sprites = ResourcesHelper::OfferSprites();
                // A currency without an entry leaves the block's default sprite.
                if (auto s = sprites.find(currency->CurrencyType); s != sprites.end()) block.Sprite = s->second;
                block.Type = currency->CurrencyType;
                // The animation is decoration: an exception from it is logged, so the currency
                // below is still added and the remaining rewards still follow.
                try {
                    screenAnimationService_->PlayGoodieAnimation({0, 0, 0}, block, nullptr);
                } catch (const std::exception& e) {
                    engine::Log::Error(std::string("Timed offer fly-in: ") + e.what());
                }
            }
            if (userService_) userService_->AddCurrency(currency->Amount, currency->CurrencyType);
        }
    }
    // Called once after the loop, when every reward has been handled, rather than once per reward.
    if (screenAnimationService_) screenAnimationService_->FireStoredFlowAnimations(0.25f);
}

}  // namespace game
