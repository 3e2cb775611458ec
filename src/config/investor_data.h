#pragma once
// The parameters of one investor kind, built once at start-up from its sheet row.
#include <string>

#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/investor_type.h"
#include "framework/types/offer_type.h"

namespace game {

struct InvestorData {
    InvestorType Type = InvestorType::Golf;
    /// Translated once, when the tables are built.
    std::string Name;
    HexavigesimalNumber PointsPerTick;
    int NumberOfTicks = 0;
    /// Length of the paying part of a visit; a tick lasts this divided by the number of ticks.
    float TimeForTicks = 0;
    HexavigesimalNumber PurchasePrice;
    OfferType PurchaseCurrency = OfferType::BossPointOffer;
    HexavigesimalNumber RefillPrice;
    OfferType RefillCurrency = OfferType::BossPointOffer;
};

}  // namespace game
