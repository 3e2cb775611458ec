/*
 * Shows the room buttons above the top floor and reports which one was pressed. Awake collects the
 * buttons, subscribes to the floor and boss services and applies their present state; Start adds
 * the menu's preview event, and OnDestroy undoes the subscriptions. Floor changes move the panel
 * and decide whether NewRoomPart is shown, while unlock events recolour the need-room buttons. A
 * click raises EventRoomButtonClick and hides the part for an unlocked room, until
 * UpdateVisibility runs again. BuildNewRoomPanel assembles the object tree that all this relies
 * on.
 */
#include "simulation/pillars/new_room_panel.h"

#include "config/load_parts_of_config.h"
#include "engine/gfx/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/registry/service_manager.h"
#include "progression/boss_point_service.h"
#include "simulation/factory_service.h"
#include "ui/menu/game_menu.h"

namespace game {

namespace {

// Ids outside 1 to 3 need no unlocking. For 1, 2 and 3 the boss service decides, and without that
// service they count as locked.
bool CountsAsUnlocked(BossPointService* boss, RoomType type) {
    const int id = static_cast<int>(type);
    if (id < 1 || id > 3) return true;
    return boss && boss->IsNeedRoomUnlocked(type);
}

}  // namespace

void NewRoomPanel::Awake() {
    // Inactive buttons are included, so a hidden part does not leave the list short. The map is
    // keyed by object name, which must match the names NeedRoomUnlocked looks up; of two buttons
    // with one name the later wins.
    for (auto* button : gameObject()->GetComponentsInChildren<engine::ui::Button>(true)) {
        AllButtons.emplace_back(button);
        ButtonByName[button->gameObject()->name()] = engine::Ref<engine::ui::Button>(button);
    }
    factoryService = ServiceManager::TryGetService<FactoryService>();
    bossService = ServiceManager::TryGetService<BossPointService>();
    if (factoryService) {
        factoryService->EventCurrentLevelsChanged.RemoveThenAdd(this, &NewRoomPanel::OnCurrentLevelChanged);
        factoryService->EventMaxLevelsChanged.RemoveThenAdd(this, &NewRoomPanel::OnMaxLevelChanged);
        // The events report only later changes, so the current floor count is applied by hand to
        // place the panel and set its visibility.
        OnCurrentLevelChanged(factoryService->CurrentLevels());
    }
    if (bossService) bossService->EventNeedRoomUnlocked.RemoveThenAdd(this, &NewRoomPanel::NeedRoomUnlocked);
    NeedRoomUnlocked();
}

void NewRoomPanel::Start() {
    SetCameraToCanvas();
    if (GameMenu* menu = Menu.get()) {
        menu->EventRemovePreview.RemoveThenAdd(this, &NewRoomPanel::OnRemovePreview);
        // Remembers the menu actually subscribed to, so OnDestroy unsubscribes from that one even
        // if Menu has been reassigned since.
        subscribedMenu_ = Menu;
    }
}

void NewRoomPanel::OnDestroy() {
    // The services may be gone already when the whole world is torn down.
    if (factoryService && ServiceManager::TryGetService<FactoryService>() == factoryService) {
        factoryService->EventCurrentLevelsChanged.Remove(this, &NewRoomPanel::OnCurrentLevelChanged);
        factoryService->EventMaxLevelsChanged.Remove(this, &NewRoomPanel::OnMaxLevelChanged);
    }
    // Comparing the stored pointer with the registered service first means a service that is
    // already gone is never dereferenced.
    if (bossService && ServiceManager::TryGetService<BossPointService>() == bossService)
        bossService->EventNeedRoomUnlocked.Remove(this, &NewRoomPanel::NeedRoomUnlocked);
    if (GameMenu* menu = subscribedMenu_.get()) menu->EventRemovePreview.Remove(this, &NewRoomPanel::OnRemovePreview);
    subscribedMenu_.reset();
}

void NewRoomPanel::SetCameraToCanvas() {
    if (auto* canvas = Canvas.get()) canvas->worldCamera = engine::Ref<engine::Camera>(engine::Camera::main());
}

// Shown only while another floor may be built. With 12 floors and a maximum of 12 the part is
// hidden; raising the maximum to 13 shows it again, unless MaxLevelMoon is 12 or less.
void NewRoomPanel::UpdateVisibility() {
    auto* part = NewRoomPart.get();
    if (!part || !factoryService) return;
    const int floors = factoryService->CurrentLevels();
    const bool atLimit = floors == factoryService->MaxLevels();
    const bool atMoon = floors >= LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    part->SetActive(!atLimit && !atMoon);
}

void NewRoomPanel::OnCurrentLevelChanged(int value) {
    UpdateVisibility();
    // One floor is 1.5 units high, so 10 floors put the panel at 15 - 1.9 = 13.1 in its parent's
    // space.
    transform()->set_localPosition({0, static_cast<float>(value) * 1.5f - 1.9f, 0});
}

void NewRoomPanel::OnMaxLevelChanged() {
    UpdateVisibility();
    if (auto* text = NextLevelBossPrice.get())
        text->set_text(bossService ? bossService->GetpriceMoreLevel().ToString() : std::string());
}

void NewRoomPanel::NeedRoomUnlocked() {
    static const std::pair<const char*, RoomType> kNeedRooms[] = {
        {"Kitchen", RoomType::Diner}, {"FunZone", RoomType::Funzone}, {"Toilet", RoomType::Toilet}};
    // A missing or destroyed button is skipped, so the panel also works with only some of the
    // three. Without a boss service they are all shown as locked.
    for (const auto& [name, type] : kNeedRooms) {
        auto it = ButtonByName.find(name);
        auto* button = it != ButtonByName.end() ? it->second.get() : nullptr;
        if (!button) continue;
        // Locked rooms only look disabled: the button stays clickable.
        if (bossService && bossService->IsNeedRoomUnlocked(type)) {
            button->colors.normalColor = engine::Color::white();
        } else {
            button->colors.normalColor = button->colors.disabledColor;
            button->colors.selectedColor = button->colors.disabledColor;
        }
    }
}

void NewRoomPanel::OnIconClick(int ID) {
    // While a preview is being placed, further clicks are ignored, so no second room can be
    // started from here.
    if (GameMenu* menu = Menu.get(); menu && menu->HasPreview()) return;
    const auto type = static_cast<RoomType>(ID);
    // Listeners are told about locked rooms as well, which is why the buttons stay clickable. Only
    // an unlocked choice hides the part; a locked one leaves it open for another pick.
    if (!EventRoomButtonClick.empty()) EventRoomButtonClick.Invoke(type);
    if (CountsAsUnlocked(bossService, type))
        if (auto* part = NewRoomPart.get()) part->SetActive(false);
}

void NewRoomPanel::OnRemovePreview() {
    // The same rule as for the floor events, the moon included: above it the panel stays hidden.
    UpdateVisibility();
}

// Menu is not assigned here. The caller has to set it before Start runs, otherwise the panel never
// hears that a preview was removed.
NewRoomPanel* BuildNewRoomPanel(engine::Transform* parent) {
    engine::ui::Canvas* canvas = engine::ui::NewCanvas("NewRoomPanel", engine::ui::RenderMode::WorldSpace);
    engine::GameObject* root = canvas->gameObject();
    // Inactive while it is put together: the panel's Awake reads its buttons and parts.
    root->SetActive(false);
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->set_localScale({0.01f, 0.01f, 1});
    engine::GameObject* part = engine::ui::NewUiObject("NewRoomPart", root->transform());
    auto* panel = root->AddComponent<NewRoomPanel>();
    // The click handlers hold this reference instead of the raw pointer, so a press after the
    // panel's destruction does nothing.
    engine::Ref<NewRoomPanel> self(panel);
    static const std::pair<const char*, RoomType> kButtons[] = {{"Office", RoomType::Office},
                                                                {"Kitchen", RoomType::Diner},
                                                                {"Toilet", RoomType::Toilet},
                                                                {"FunZone", RoomType::Funzone}};
    // The four buttons side by side, so that each can be pressed.
    float x = -225;
    for (const auto& [name, type] : kButtons) {
        engine::ui::Button* button = engine::ui::NewButton(name, part->transform(), name);
        if (auto* rect = dynamic_cast<engine::RectTransform*>(button->transform())) {
            rect->set_sizeDelta({140, 80});
            rect->set_anchoredPosition({x, 0});
        }
        // Centres fall at -225, -75, 75 and 225, symmetric about the middle; with a width of 140
        // each, neighbours are 10 apart.
        x += 150;
        button->onClick.Add([self, id = static_cast<int>(type)] {
            if (auto* p = self.get()) p->OnIconClick(id);
        });
    }
    engine::ui::Text* price = engine::ui::NewText("NextLevelBossPrice", root->transform(), "");
    // A label only: it must not take the presses of the buttons under it.
    price->raycastTarget = false;
    panel->Canvas = engine::Ref<engine::ui::Canvas>(canvas);
    panel->NewRoomPart = engine::Ref<engine::GameObject>(part);
    panel->NextLevelBossPrice = engine::Ref<engine::ui::Text>(price);
    // Must follow the assignments above: activation runs Awake, whose visibility update needs
    // NewRoomPart.
    root->SetActive(true);
    return panel;
}

}  // namespace game
