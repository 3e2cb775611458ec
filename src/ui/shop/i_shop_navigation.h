#pragma once

namespace game {

/// What a shop popup offers its openers: choosing a shop and a tab of its plane. The complete
/// shop takes it up; a popup without it opens as it is.
class IShopNavigation {
  public:
    virtual ~IShopNavigation() = default;
    virtual void ShowShopTab(int shop, int tab) = 0;
};

}  // namespace game
