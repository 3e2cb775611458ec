#pragma once
// The store payment module. A scene component of the boot scene, registered under IPaymentModule.
#include "engine/core/object.h"
#include "framework/registry/i_module.h"

namespace game {

class IPaymentModule : public IModule {};

class PaymentModule : public engine::Component, public IPaymentModule {};

}  // namespace game
