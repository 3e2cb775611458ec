#pragma once
// Event logging to the save-game server; nothing is sent until the server logging is built.
#include "backend/i_sub_module.h"

namespace game {

class LoggingSubModul : public ISubModule {};

}  // namespace game
