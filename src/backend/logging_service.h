#pragma once
// The game's event logging to the save-game server.
#include "engine/core/object.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"

namespace game {

class LoggingService : public IService {
  public:
    /// The collection of offline money (video: the doubled collection). Nothing is sent until the
    /// server logging is built.
    void CollectOfflineMoney(const HexavigesimalNumber& amountMoney, bool video) {
        (void)amountMoney;
        (void)video;
    }
};

}  // namespace game
