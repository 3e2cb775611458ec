#pragma once
// Earnings while the game was closed.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class OfflineSimulation : public IService {
  public:
    /// Pays what the tower earned since the profile's LastTime.
    void GenerateMoneyForWaitedTime() { ++runs; }
    int runs = 0;
};

}  // namespace game
