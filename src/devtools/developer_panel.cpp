/*
 * Builds the developer overlay in code and keeps its world labels up to date. BuildDeveloperPanel
 * creates a canvas with a DEV button and a hidden panel, puts the debug components on that panel
 * and connects the buttons to them. The DeveloperPanel component sits on the canvas, not on the
 * hidden part, so closing the panel doesn't switch it off. While a label switch is on,
 * RefreshLabels runs after each frame's updates and adds labels to desks or dirt spots that have
 * none; switching off destroys them.
 */
#include "devtools/developer_panel.h"

#include <string>

#include "devtools/debug_panels.h"
#include "devtools/pathfinding_debug.h"
#include "engine/core/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "framework/registry/service_manager.h"
#include "simulation/factory_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "ui/kit/widgets.h"

namespace game {

namespace ui = engine::ui;

namespace {

// These names also serve as markers: RefreshLabels looks for a child of this name to tell whether
// an object is already labelled.
constexpr const char* kDeskLabelName = "DeskStatus";
constexpr const char* kDirtLabelName = "DirtStatus";

// Looks at direct children only, which is enough because WorldLabel attaches its canvas directly
// to the labelled object.
bool HasChild(engine::Transform* parent, const char* name) {
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i)->gameObject()->name() == name) return true;
    return false;
}

/// A small world-space label above a tower object.
ui::Text* WorldLabel(engine::Transform* over, const char* name, float height, engine::Vector2 size) {
    // The canvas carries the given name, so HasChild can find it later. Callers reach this canvas
    // object as the parent of the returned text and put their status component there.
    ui::Canvas* canvas = ui::NewCanvas(name, ui::RenderMode::WorldSpace);
    engine::GameObject* go = canvas->gameObject();
    go->transform()->SetParent(over, false);
    canvas->sortingOrder = 20;
    canvas->rectTransform()->set_sizeDelta(size);
    // Sizes are given in canvas units and shrunk here: a desk label of 110 by 56 becomes 0.55 by
    // 0.28 in the labelled object's space.
    go->transform()->set_localScale({0.005f, 0.005f, 1});
    go->transform()->set_localPosition({0, height, -0.2f});
    ui::Image* back = ui::NewImage("Back", go->transform(), engine::Color{0.05f, 0.05f, 0.1f, 0.75f});
    // Keeps the background from catching clicks meant for the tower object behind it.
    back->raycastTarget = false;
    back->rectTransform()->StretchToParent();
    ui::Text* text = kit::Label(go->transform(), "Text", 22, kit::kWhite, kit::Wrap::Lines);
    return text;
}

template <class Label>
void DropLabels() {
    // The status component sits on the label's root, so destroying its game object removes
    // background and text with it.
    for (Label* label : engine::Object::FindObjectsOfType<Label>(true)) engine::Object::Destroy(label->gameObject());
}

void SetToggleLabel(ui::Button* button, const char* what, bool on) {
    if (ui::Text* label = kit::ButtonLabel(button)) label->set_text(std::string(what) + (on ? ": on" : ": off"));
}

ui::Button* Row(engine::Transform* panel, const char* name, kit::ButtonColour colour, const std::string& label, float x,
                float y, float width = 170) {
    ui::Button* button = kit::NewButton(panel, name, colour, {width, 52}, label);
    // Everything is anchored to the panel's top left corner, so x grows to the right and y is
    // negative going down. Rows are 60 apart with buttons 52 high, which leaves a gap of 8. Two
    // columns at x = 14 and x = 200 with a width of 170 leave 16 between them.
    kit::Place(static_cast<engine::RectTransform*>(button->transform()), {0, 1}, {0, 1}, {0, 1}, {x, y}, {width, 52});
    if (ui::Text* text = kit::ButtonLabel(button)) text->fontSize = 22;
    return button;
}

}  // namespace

void DeveloperPanel::TogglePanel() {
    if (Panel) Panel->SetActive(!Panel->activeSelf());
}

void DeveloperPanel::ToggleDeskLabels() {
    // The flag flips first, since RefreshLabels reads it: switching on labels the existing desks
    // at once, and switching off drops the labels without creating new ones.
    deskLabels_ = !deskLabels_;
    if (!deskLabels_) DropLabels<DEBUG_DeskStatus>();
    SetToggleLabel(DeskLabelsButton.get(), "Desk labels", deskLabels_);
    RefreshLabels();
}

void DeveloperPanel::ToggleDirtLabels() {
    dirtLabels_ = !dirtLabels_;
    if (!dirtLabels_) DropLabels<DEBUG_DirtStatus>();
    SetToggleLabel(DirtLabelsButton.get(), "Dirt labels", dirtLabels_);
    RefreshLabels();
}

void DeveloperPanel::ToggleWaypoints() {
    if (!Pathfinding) return;
    // The object's own active flag is the state, so there is no separate field to keep in step
    // with it.
    const bool on = !Pathfinding->activeSelf();
    Pathfinding->SetActive(on);
    SetToggleLabel(WaypointsButton.get(), "Waypoints", on);
}

// Repeated every frame so that desks and dirt that appear later get labels too.
void DeveloperPanel::LateUpdate() { RefreshLabels(); }

void DeveloperPanel::RefreshLabels() {
    // The usual case is that both switches are off, and then the tower isn't searched.
    if (!deskLabels_ && !dirtLabels_) return;
    auto* factoryService = ServiceManager::TryGetService<FactoryService>();
    // Fetched anew on each call, so the labels follow whichever tower is current, and nothing
    // happens before one exists.
    FactoryBehaviour* tower = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    if (!tower) return;
    if (deskLabels_) {
        for (const auto& room : tower->AllRooms) {
            // Other room kinds give null here and are skipped.
            auto* office = dynamic_cast<OfficeRoomBehaviour*>(room.get());
            if (!office) continue;
            for (const auto& deskRef : office->Desks) {
                DeskBehaviour* desk = deskRef.get();
                // An object waiting to be destroyed gets no new label. The name check keeps this
                // per-frame pass from stacking a second label on the same desk.
                if (!desk || desk->IsPendingDestroy() || HasChild(desk->transform(), kDeskLabelName)) continue;
                ui::Text* text = WorldLabel(desk->transform(), kDeskLabelName, 0.45f, {110, 56});
                auto* status = text->transform()->parent()->gameObject()->AddComponent<DEBUG_DeskStatus>();
                status->Desk = deskRef;
                status->StatusText = engine::Ref<ui::Text>(text);
                // Fills in the text right away, so the label isn't empty until the component's
                // first regular update.
                status->Update();
            }
        }
    }
    if (dirtLabels_) {
        for (const auto& dirtRef : tower->AllDirt) {
            DirtBehaviour* dirt = dirtRef.get();
            // The same three conditions as for desks: the spot exists, isn't about to go and has
            // no label yet.
            if (!dirt || dirt->IsPendingDestroy() || HasChild(dirt->transform(), kDirtLabelName)) continue;
            ui::Text* text = WorldLabel(dirt->transform(), kDirtLabelName, 0.3f, {80, 32});
            auto* status = text->transform()->parent()->gameObject()->AddComponent<DEBUG_DirtStatus>();
            status->DirtToInspect = dirtRef;
            status->ShowText = engine::Ref<ui::Text>(text);
            status->Update();
        }
    }
}

DeveloperPanel* BuildDeveloperPanel() {
    ui::Canvas* canvas = ui::NewCanvas("DeveloperTools", ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
    // Over the head-up display, under the popups (the delete question must cover it).
    canvas->sortingOrder = 5;
    engine::Transform* root = canvas->transform();
    auto* panel = canvas->gameObject()->AddComponent<DeveloperPanel>();

    ui::Button* open = kit::NewButton(root, "DevToolsButton", kit::ButtonColour::Orange, {84, 48}, "DEV");
    // Anchored to the left edge at 72 percent of the height, the same anchor as the panel, so the
    // two stay together on screens of other shapes.
    kit::Place(static_cast<engine::RectTransform*>(open->transform()), {0, 0.72f}, {0, 0.72f}, {0, 0.5f}, {6, 0},
               {84, 48});
    open->onClick.Add(panel, &DeveloperPanel::TogglePanel);

    // The panel begins at x = 96, which is 6 past the button's right edge at 6 + 84 = 90, and ends
    // at 480 of the 540 reference units.
    ui::Image* back = ui::NewImage("DevPanel", root, engine::Color{0.08f, 0.09f, 0.14f, 0.9f});
    // Between the bars: the top bar is drawn over this canvas.
    kit::Place(back->rectTransform(), {0, 0.72f}, {0, 0.72f}, {0, 1}, {96, -20}, {384, 470});
    engine::Transform* body = back->transform();
    panel->Panel = engine::Ref<engine::GameObject>(back->gameObject());

    ui::Text* head =
        kit::Label(body, "DevHeadText", 20, kit::kWhite, kit::Wrap::Lines, engine::TextAnchor::UpperLeft, 11);
    kit::Place(head->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-24, 70});
    head->set_text("Developer run, saves in " + engine::Application::persistentDataPath().string());
    panel->HeadText = engine::Ref<ui::Text>(head);

    // The debug components live on the panel's background object, so they are switched on and off
    // along with it.
    auto* currencys = back->gameObject()->AddComponent<DEBUG_Currencys>();
    currencys->BalanceTester = engine::Ref<BOT_BalanceTester>(back->gameObject()->AddComponent<BOT_BalanceTester>());
    back->gameObject()->AddComponent<FormulaTest>();
    panel->Currencys = engine::Ref<DEBUG_Currencys>(currencys);
    Row(body, "CashButton", kit::ButtonColour::Green, "Cash", 14, -88)
        ->onClick.Add(currencys, &DEBUG_Currencys::OnCashButtonClick);
    Row(body, "BoostButton", kit::ButtonColour::Green, "Video boost", 200, -88)
        ->onClick.Add(currencys, &DEBUG_Currencys::OnBotButtonClick);
    Row(body, "DeleteButton", kit::ButtonColour::Red, "Delete save", 14, -148)
        ->onClick.Add(currencys, &DEBUG_Currencys::OnDeleteClick);

    auto* numbers = back->gameObject()->AddComponent<DEBUGNUMBERTEST>();
    panel->NumberTest = engine::Ref<DEBUGNUMBERTEST>(numbers);
    Row(body, "NumberTestButton", kit::ButtonColour::Blue, "Number test", 200, -148)
        ->onClick.Add(numbers, &DEBUGNUMBERTEST::NumberTest);

    auto* speed = back->gameObject()->AddComponent<DEBUG_SpeedUI>();
    panel->Speed = engine::Ref<DEBUG_SpeedUI>(speed);
    // The speed row fills the same width as the two columns: minus from 14 to 94, the text from
    // 100 to 284, plus from 290 to 370.
    Row(body, "SpeedDownButton", kit::ButtonColour::Blue, "-", 14, -208, 80)
        ->onClick.Add(speed, &DEBUG_SpeedUI::DecreaseSpeed);
    ui::Text* speedText = kit::Label(body, "SpeedText", 26, kit::kWhite);
    kit::Place(speedText->rectTransform(), {0, 1}, {0, 1}, {0, 1}, {100, -208}, {184, 52});
    speed->SpeedText = engine::Ref<ui::Text>(speedText);
    Row(body, "SpeedUpButton", kit::ButtonColour::Blue, "+", 290, -208, 80)
        ->onClick.Add(speed, &DEBUG_SpeedUI::IncreaseSpeed);

    // The three switches are made with empty labels; SetToggleLabel writes their texts below, once
    // the buttons exist.
    panel->DeskLabelsButton =
        engine::Ref<ui::Button>(Row(body, "DeskLabelsButton", kit::ButtonColour::Orange, "", 14, -268));
    panel->DeskLabelsButton->onClick.Add(panel, &DeveloperPanel::ToggleDeskLabels);
    panel->DirtLabelsButton =
        engine::Ref<ui::Button>(Row(body, "DirtLabelsButton", kit::ButtonColour::Orange, "", 200, -268));
    panel->DirtLabelsButton->onClick.Add(panel, &DeveloperPanel::ToggleDirtLabels);
    panel->WaypointsButton =
        engine::Ref<ui::Button>(Row(body, "WaypointsButton", kit::ButtonColour::Orange, "", 14, -328));
    panel->WaypointsButton->onClick.Add(panel, &DeveloperPanel::ToggleWaypoints);
    // The shown states must match the real ones at the start. For the waypoints that is the
    // inactive object created further down.
    SetToggleLabel(panel->DeskLabelsButton.get(), "Desk labels", false);
    SetToggleLabel(panel->DirtLabelsButton.get(), "Dirt labels", false);
    SetToggleLabel(panel->WaypointsButton.get(), "Waypoints", false);

    ui::Text* note =
        kit::Label(body, "InactiveNote", 18, kit::kCream, kit::Wrap::Lines, engine::TextAnchor::UpperLeft, 10);
    // The last button row ends at -328 - 52 = -380 and the note at -392 - 66 = -458, just inside
    // the panel's height of 470. Another row needs a taller panel.
    kit::Place(note->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -392}, {-24, 66});
    note->set_text("Key D: the lower offices go inactive (staff dismissed); the change goes into this folder's save.");

    // Off until switched on: its routines start when it is enabled.
    engine::GameObject* pathfinding = engine::GameObject::Create("PathfindingDebug", root);
    // Deactivated before the component is added, so the component never sits on an active object
    // during setup.
    pathfinding->SetActive(false);
    pathfinding->AddComponent<PATHFINDING_DEBUG>();
    panel->Pathfinding = engine::Ref<engine::GameObject>(pathfinding);

    // Hidden last, after everything is connected; the first click on DEV shows it.
    back->gameObject()->SetActive(false);
    return panel;
}

}  // namespace game
