/*
 * Builds the world-space plus button for a free side-room slot and runs it until the slot is
 * taken. The template builder creates canvas and button, adds the component and routes clicks to
 * OnClickButton, which asks for the build popup through TowerPopupRequest. Start launches a
 * routine that removes the whole object once the connected room reports its slot as set or no
 * longer exists; ReplaceWithAir removes it at once.
 */
#include "simulation/pillars/ui_add_room_pillar.h"

#include "engine/gfx/camera.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/tower_popup_request.h"

namespace game {

namespace {

engine::GameObject* BuildAddRoomPillar(engine::Transform* parent) {
    engine::ui::Canvas* canvas = engine::ui::NewCanvas("UIAddRoomPillar", engine::ui::RenderMode::WorldSpace);
    engine::GameObject* root = canvas->gameObject();
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->set_localScale({0.01f, 0.01f, 1});
    // The round "+" the top bar's balances are topped up with: a side room can be added here.
    engine::ui::Button* button = engine::ui::NewButton("AddRoomButton", root->transform(), "");
    if (auto* face = button->GetComponent<engine::ui::Image>()) {
        face->sprite = engine::Sprites::Load("Graphics/UI/TopBar/plus");
        face->preserveAspect = true;
        face->rectTransform()->set_sizeDelta({80, 80});
    }
    // The button is made with a text label, but the sprite already shows the sign, so the label
    // objects are removed.
    for (engine::ui::Text* label : button->GetComponentsInChildren<engine::ui::Text>(true))
        engine::Object::Destroy(label->gameObject());
    // Awake of the component runs now: the button and canvas must exist first.
    auto* pillar = root->AddComponent<UIAddRoomPillar>();
    pillar->Canvas = engine::Ref<engine::ui::Canvas>(canvas);
    // Called again because Awake has already run without a Canvas and could not assign the camera.
    pillar->SetCameraToCanvas();
    engine::Ref<UIAddRoomPillar> self(pillar);
    button->onClick.Add([self] {
        if (auto* p = self.get()) p->OnClickButton();
    });
    return root;
}

}  // namespace

void RegisterAddRoomPillarTemplate() {
    if (!engine::Templates::Load(UIAddRoomPillar::kTemplatePath))
        engine::Templates::Register(UIAddRoomPillar::kTemplatePath, BuildAddRoomPillar);
}

void UIAddRoomPillar::Awake() {
    popupModule = ModuleManager::GetModule<IPopupModule>();
    SetCameraToCanvas();
}

void UIAddRoomPillar::SetCameraToCanvas() {
    if (auto* canvas = Canvas.get()) canvas->worldCamera = engine::Ref<engine::Camera>(engine::Camera::main());
}

void UIAddRoomPillar::Start() {
    // ConnectedRoom must be set between instantiation and Start. Without it no routine runs, and
    // the button stays until ReplaceWithAir or its parent's destruction.
    if (ConnectedRoom) StartRoutine(WaitForMachineRoutine());
}

engine::Routine UIAddRoomPillar::WaitForMachineRoutine() {
    co_await engine::WaitUntil([this] {
        auto* room = ConnectedRoom.get();
        // A destroyed room also ends the wait, so the button does not outlive the room it belongs
        // to.
        return !room || room->RoomSlotSet;
    });
    engine::Object::Destroy(gameObject());
}

void UIAddRoomPillar::OnClickButton() {
    // Hands over this component and the address of its BuildRoomTemplate, not a copy, so neither
    // pointer may be used after the button is destroyed.
    TowerPopupRequest::Wanted.Invoke({TowerPopupKind::SideRoomSlot, this, &BuildRoomTemplate, kBuildRoomPopupPath});
}

void UIAddRoomPillar::ReplaceWithAir() { engine::Object::Destroy(gameObject()); }

}  // namespace game
