#include "ui/tower_view.h"

#include <algorithm>

#include "config/load_parts_of_config.h"
#include "engine/core/templates.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "progression/goody_box_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/tower_templates.h"
#include "ui/camera_controller.h"
#include "ui/menu/new_room_panel.h"
#include "ui/rooms/tower_popups.h"
#include "ui/rooms/ui_add_side_room.h"
#include "ui/tower_tap_input.h"

namespace game {

void TowerView::ScrollRange(int floors, float halfHeight, float& minY, float& maxY) {
    // The lowest view shows the street under the ground floor. (Floors stand centred on their
    // height.) An empty tower shows at least as much street as the bottom bar covers: the next
    // floor's panel stands there, on the ground floor's place, whole above the bar.
    const float half = FactoryBehaviour::kFloorHeight * 0.5f;
    const float street = floors > 0 ? 1.4f : std::max(1.4f, 2 * halfHeight * kBottomBarShare);
    const float ground = FactoryBehaviour::FloorY(0) - half - street;
    minY = ground + halfHeight;
    // The highest shows the place of the next floor with some sky above it: a floor being bought
    // is placed (and looked at) before the floor count and this range grow. The sky holds the
    // goody boxes, which float a little above that place.
    const float top = std::max(FactoryBehaviour::FloorY(std::max(floors, 0)) + half + 0.8f,
                               GoodyBoxService::ContainerHeight(std::max(floors, 0)) + kGoodyBoxMargin);
    // A tower taller than the screen is looked at from its top: the sky kept there lies below
    // the top bar. A lower one stands whole between the bars.
    const float plain = top - halfHeight;
    maxY = plain > minY ? plain + 2 * halfHeight * kTopBarShare : minY;
}

void TowerView::Frame(bool lookAtTop) {
    engine::Camera* camera = engine::Camera::main();
    FactoryBehaviour* tower = Tower.get();
    if (!camera || !tower) return;
    const float aspect = camera->aspect() > 0 ? camera->aspect() : 0.5625f;
    camera->orthographicSize = kViewWidth * 0.5f / aspect;
    framedScreenW_ = engine::Screen::width();
    framedScreenH_ = engine::Screen::height();
    auto* controller = camera->GetComponent<CameraController>();
    if (!controller) return;
    float minY = 0, maxY = 0;
    ScrollRange(tower->BuildingLevel(), camera->orthographicSize, minY, maxY);
    const float y = camera->transform()->position().y;
    const bool wasAtTop = y >= controller->TopLimit() - 0.01f;
    controller->HomeX = kViewCentreX;
    controller->LowerLimit = minY;
    controller->TowerTop = maxY;
    // The view never rises above a tower at the floor limit (the moon).
    const int moonFloors = LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    if (moonFloors > 0) {
        float moonMin = 0, moonTop = 0;
        ScrollRange(moonFloors, camera->orthographicSize, moonMin, moonTop);
        controller->MoonTop = moonTop;
    }
    controller->SnapTo(lookAtTop || wasAtTop ? maxY : y);
}

void TowerView::Start() {
    if (FactoryBehaviour* tower = Tower.get()) {
        tower->EventBuildingLevelChanged.RemoveThenAdd(this, &TowerView::OnLevelChanged);
        tower->EventCameraTarget.RemoveThenAdd(this, &TowerView::OnCameraTarget);
    }
    Frame(true);
}

void TowerView::LateUpdate() {
    // A resized window keeps the tower's width in view.
    if (engine::Screen::width() != framedScreenW_ || engine::Screen::height() != framedScreenH_) Frame(false);
}

void TowerView::OnDestroy() {
    if (FactoryBehaviour* tower = Tower.get()) {
        tower->EventBuildingLevelChanged.Remove(this, &TowerView::OnLevelChanged);
        tower->EventCameraTarget.Remove(this, &TowerView::OnCameraTarget);
    }
}

void TowerView::OnLevelChanged() { Frame(false); }

void TowerView::OnCameraTarget(float y) {
    if (CameraController* camera = CameraController::Main()) camera->ForceToLookAt(y);
}

void TowerView::SetTower(FactoryBehaviour* tower) {
    if (FactoryBehaviour* old = Tower.get()) {
        old->EventBuildingLevelChanged.Remove(this, &TowerView::OnLevelChanged);
        old->EventCameraTarget.Remove(this, &TowerView::OnCameraTarget);
    }
    Tower = engine::Ref<FactoryBehaviour>(tower);
    AttachTowerTapInput(tower);
    if (tower) {
        tower->EventBuildingLevelChanged.RemoveThenAdd(this, &TowerView::OnLevelChanged);
        tower->EventCameraTarget.RemoveThenAdd(this, &TowerView::OnCameraTarget);
    }
    Frame(true);
}

void PrepareTowerScene() {
    engine::Camera* camera = engine::Camera::main();
    if (camera && !camera->GetComponent<CameraController>()) camera->gameObject()->AddComponent<CameraController>();
    RegisterTowerTemplates();
    RegisterNewRoomPanelTemplate();
}

TowerView* AttachTowerView(FactoryBehaviour* tower) {
    auto* view = engine::GameObject::Create("TowerView")->AddComponent<TowerView>();
    view->Tower = engine::Ref<FactoryBehaviour>(tower);
    AttachTowerTapInput(tower);
    // From now on: the tower's first rooms may ask for the camera before the view starts.
    if (tower) tower->EventCameraTarget.RemoveThenAdd(view, &TowerView::OnCameraTarget);
    return view;
}

void AddSceneHudStandIns() {
    // Until the head-up display creates it: the floor counter.
    engine::ui::Canvas* hud =
        engine::ui::NewCanvas("HeigthCounterCanvas", engine::ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
    BuildHeigthCounter(hud->transform());
}

FactoryBehaviour* BuildTowerScene() {
    PrepareTowerScene();
    // Creating the tower restores the saved run into it; a new player's first offices come after
    // that, from the tutorial, once the scene has loaded.
    engine::GameObject* go = engine::Templates::Instantiate(FactoryBehaviour::kTemplatePath);
    FactoryBehaviour* tower = go ? go->GetComponent<FactoryBehaviour>() : nullptr;
    if (!tower) return nullptr;
    AttachTowerView(tower);
    // What the game menu creates in the game: the panel that buys the next floor at the floor limit.
    RegisterTowerPopupTemplates();
    engine::Templates::Instantiate(BuyNextLevelPanel::kTemplatePath);
    AddSceneHudStandIns();
    return tower;
}

}  // namespace game
