#pragma once
// The save-game server's payment lists; nothing is requested until the payment lists are built.
#include "backend/i_sub_module.h"

namespace game {

class PaymentSubModule : public ISubModule {};

}  // namespace game
