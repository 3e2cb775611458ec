#pragma once
// One of the ten daily ticket offers: three cards of a ticket for an in-game currency.
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/offer_type.h"
#include "progression/ticket.h"

namespace game {

class TicketShopOffer {
  public:
    /// Priced at the configured daily-offer price of the currency.
    TicketShopOffer(int id, OfferType type, game::Ticket* ticket);

    /// The offer's slot, 0 to 9; also its index in UserData::TodaysOffersBought.
    int Id = 0;
    /// The currency it is paid in.
    OfferType Type = OfferType::BossPointOffer;
    /// An element of TicketService::AllTickets.
    game::Ticket* Ticket = nullptr;
    /// The price shown.
    HexavigesimalNumber Price;
};

}  // namespace game
