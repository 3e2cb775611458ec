#pragma once
// The builders of the complete shop's three planes, each under the frame's content area.
#include "engine/core/object.h"

namespace game {

class ShopPlaneController;
class UICompleteShopController;

ShopPlaneController* BuildPremiumPlane(engine::Transform* area, UICompleteShopController* shop);
ShopPlaneController* BuildBossShopPlane(engine::Transform* area, UICompleteShopController* shop);
ShopPlaneController* BuildOfficeShopPlane(engine::Transform* area, UICompleteShopController* shop);

/// The stand-alone shop popups and the ticket popups, registered with the complete shop.
void RegisterBossShopPopupTemplates();
void RegisterTicketPopupTemplates();
void RegisterShopPopupTemplates();

}  // namespace game
