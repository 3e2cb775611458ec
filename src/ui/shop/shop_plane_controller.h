#pragma once
// The tabbed plane of a shop inside the complete shop: its own tab headers, one page per tab,
// card grids fitted to the width of their scroll view, and a hook for the derived planes on every
// tab switch.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/layout.h"

namespace game {

class UICompleteShopController;
class ScreenAnimationService;

class ShopPlaneController : public engine::Component {
  public:
    /// Raised with the tab index after every tab switch.
    engine::Event<int> EventPlaneChanged;
    /// Per tab: the header shown while it is selected, the clickable header shown while it is
    /// not, and its page.
    std::vector<engine::Ref<engine::GameObject>> ActiveButtons, InactiveButtons, Planes;
    /// The card grids of the plane, indexed by the derived plane.
    std::vector<engine::Ref<engine::ui::GridLayoutGroup>> AllGrids;
    /// Cell height over cell width of every grid of the plane.
    float AspectRatio = 1;
    int currentTab = -1;
    /// The frame that holds the plane.
    engine::Ref<UICompleteShopController> Controller;

    void Awake() override;
    /// Shows the tab's page and header and runs TabClickAddition for it; an index outside the
    /// tabs shows no page but is still taken as the current tab.
    void OnTabClicked(int tabId);
    /// Fits the grid's cells to the width of the scroll view above it, keeping AspectRatio.
    void UpgradeGridLayoutGroup(engine::ui::GridLayoutGroup* grid);
    virtual void TabClickAddition(int tabId) {}

  protected:
    engine::Ref<ScreenAnimationService> animationService;
};

}  // namespace game
