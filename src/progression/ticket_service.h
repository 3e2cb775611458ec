#pragma once
// Tickets (upgrade cards) and their effect getters.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class TicketService : public IService {
  public:
};

}  // namespace game
