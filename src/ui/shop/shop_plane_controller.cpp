/*
 * Switches a shop plane between its tabs and sizes its card grids. OnTabClicked goes through the
 * tabs by index, toggles each one's headers and page, then records the tab and raises
 * EventPlaneChanged. UpgradeGridLayoutGroup works apart from that: a caller hands it a grid, and
 * it derives the cell size from the nearest scroll view above it.
 */
#include "ui/shop/shop_plane_controller.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/registry/service_manager.h"

namespace game {

void ShopPlaneController::Awake() { animationService = ServiceManager::TryGetService<ScreenAnimationService>(); }

void ShopPlaneController::OnTabClicked(int tabId) {
    for (std::size_t i = 0; i < ActiveButtons.size(); ++i) {
        const bool selected = static_cast<int>(i) == tabId;
        if (engine::GameObject* active = ActiveButtons[i].get()) active->SetActive(selected);
        if (i < InactiveButtons.size())
            if (engine::GameObject* inactive = InactiveButtons[i].get()) inactive->SetActive(!selected);
        if (i < Planes.size())
            if (engine::GameObject* plane = Planes[i].get()) plane->SetActive(selected);
        // Runs before currentTab is updated, so an override still reads the previous tab there.
        if (selected) TabClickAddition(tabId);
    }
    currentTab = tabId;
    if (!EventPlaneChanged.empty()) EventPlaneChanged.Invoke(tabId);
}

void ShopPlaneController::UpgradeGridLayoutGroup(engine::ui::GridLayoutGroup* grid) {
    if (!grid) return;
    // Layout is brought up to date first, because the width read below depends on it.
    engine::ui::Canvas::ForceUpdateCanvases();
    auto* rect = static_cast<engine::RectTransform*>(grid->transform());
    engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    engine::ui::ScrollRect* scroll = nullptr;
    for (engine::Transform* t = grid->transform()->parent(); t && !scroll; t = t->parent())
        scroll = t->GetComponent<engine::ui::ScrollRect>();
    if (!scroll) return;
    engine::RectTransform* viewport = scroll->viewport.get();
    if (!viewport) viewport = static_cast<engine::RectTransform*>(scroll->transform());
    const float width = viewport->rect().width;
    const int columns = grid->constraintCount > 0 ? grid->constraintCount : 1;
    const float used = grid->spacing.x * static_cast<float>(columns - 1) + static_cast<float>(grid->padding.left) +
                       static_cast<float>(grid->padding.right);
    // Width 500 with 2 columns, spacing 20 and padding 10 on both sides gives used = 40 and cells
    // 230 wide.
    const float cellWidth = (width - used) / static_cast<float>(columns);
    grid->cellSize = {cellWidth, AspectRatio * cellWidth};
}

}  // namespace game
