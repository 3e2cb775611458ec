#pragma once
// The parameters of one vending-machine type, built once at start-up from its sheet row.
#include <string>

#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/offer_type.h"
#include "framework/types/vending_machine_type.h"

namespace game {

struct VendingMachineData {
    VendingMachineType Type = VendingMachineType::Energy;
    /// Translated once, when the tables are built.
    std::string Name;
    /// How long the buff acts on an employee, game seconds.
    float BuffDuration = 0;
    /// BuffDuration / NumberOfTicks.
    float TickTime = 0;
    OfferType RechargeCurrency = OfferType::BossPointOffer;
    HexavigesimalNumber RechargePrice;
    HexavigesimalNumber PurchasePrice;
    OfferType PurchaseCurrency = OfferType::BossPointOffer;
    float BuffEffect = 0;
    int MaxCharges = 0;
};

}  // namespace game
