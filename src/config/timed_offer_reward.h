#pragma once
// The contents of a limited-time premium offer: currencies, ticket cards and shop buffs.
#include <string>

#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/offer_type.h"

namespace game {

/// The kind of a reward, declared in the order of the kinds' names, which orders an offer's list.
enum class TimedOfferRewardType { TimedOfferBuffReward, TimedOfferCurrencyReward, TimedOfferTicketReward };

constexpr const char* TimedOfferRewardTypeName(TimedOfferRewardType type) {
    switch (type) {
        case TimedOfferRewardType::TimedOfferBuffReward:
            return "TimedOfferBuffReward";
        case TimedOfferRewardType::TimedOfferCurrencyReward:
            return "TimedOfferCurrencyReward";
        case TimedOfferRewardType::TimedOfferTicketReward:
            return "TimedOfferTicketReward";
    }
    return "";
}

struct TimedOfferReward {
    virtual ~TimedOfferReward() = default;

    /// Copied from the sheet row.
    std::string RewardType;
    int RewardSpecific = 0;
    std::string RewardAmount;
    /// The display text: the big-number text of a currency, "x" and the count for cards and buffs.
    std::string RewardAmountText;
    TimedOfferRewardType Type = TimedOfferRewardType::TimedOfferCurrencyReward;
};

struct TimedOfferTicketReward : TimedOfferReward {
    int Ticket = 0;
    int Amount = 0;
};

struct TimedOfferCurrencyReward : TimedOfferReward {
    OfferType CurrencyType = OfferType::BossPointOffer;
    HexavigesimalNumber Amount;
};

struct TimedOfferBuffReward : TimedOfferReward {
    int BuffItemId = 0;
    int Amount = 0;
};

}  // namespace game
