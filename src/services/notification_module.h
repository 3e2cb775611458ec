#pragma once
// The framework's local-notification module. A scene component of the boot scene, registered
// under INotificationModule.
#include "engine/core/object.h"
#include "framework/registry/i_module.h"

namespace game {

class INotificationModule : public IModule {};

class NotificationModule : public engine::Component, public INotificationModule {};

}  // namespace game
