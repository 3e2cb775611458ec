#pragma once
// The premium shop's plane of the complete shop: its three tabs (buffs, packages, premium
// currency) are there for the shop's openers, but the plane has no offers yet, so it shows the
// shop's not-ready notice.
#include "ui/shop/shop_plane_controller.h"

namespace game {

class PremiumPlaneController : public ShopPlaneController {
  public:
    static constexpr int kBuffsTab = 0, kPackagesTab = 1, kPremiumTab = 2;
    void OnEnable() override;
    void TabClickAddition(int tabId) override;
};

}  // namespace game
