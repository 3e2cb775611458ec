#pragma once
// One reward of the goody-box table.
#include <string>

#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/offer_type.h"

namespace game {

struct GoodyBoxData {
    int RewardId = 0;
    /// Weight in the random draw, relative to the sum of all rewards.
    float Chance = 0;
    /// OtherOffer for cards of a ticket drawn from a pool.
    OfferType RewardType = OfferType::BossPointOffer;
    HexavigesimalNumber Amount;
    /// When set, the reward is PercentageAmount of the player's balance in that currency.
    bool Percentage = false;
    float PercentageAmount = 0;
    bool TicketPool = false;
    std::string PoolName;
    /// The card drawn from the pool when a box of this reward was last tapped.
    int TicketId = 0;
};

}  // namespace game
