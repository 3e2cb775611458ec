/*
 * Replaces desks of the lower offices with an inactive table when D is pressed. OnRegister loads
 * the table's template and OnInitializedAll looks up the two services that supply the tower and
 * the user's limits. DeactivateFactory then walks the rooms from the highest index down, dismisses
 * staff where the limits ask for it and hangs the table on the desk. That child object is the only
 * mark of an inactive desk, so a second press skips desks that have it.
 */
#include "devtools/inactive_factory_service.h"

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/input/input.h"
#include "framework/registry/service_manager.h"
#include "simulation/factory_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"

namespace game {

namespace {

constexpr const char* kTableSprite = "Graphics/Desks/inactive_table";

bool SupportingRole(Employee role) {
    return role == Employee::Lead || role == Employee::Janitor || role == Employee::Technician ||
           role == Employee::Designer;
}

engine::GameObject* BuildInactiveTable(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(InactiveFactoryService::kTableName, parent);
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    // The pixels per unit follow from the picture: 100 pixels high gives 100 / 0.5 = 200, which
    // makes it half a unit tall. A missing picture or a zero height uses 100 instead, so the scale
    // is never zero.
    engine::SpritePtr source = engine::Sprites::Load(kTableSprite);
    // As tall as a desk (0.5 world units), whatever the picture's pixel size.
    const float ppu = source && source->rect().height > 0 ? source->rect().height / 0.5f : 100.f;
    renderer->sprite = source ? engine::Sprite::Create(source->texture(), source->rect(), {0.5f, 0.5f}, ppu) : nullptr;
    renderer->drawMode = engine::SpriteDrawMode::Sliced;
    renderer->size = {0.6f, 0.5f};
    renderer->sortingOrder = 1;
    return go;
}

/// Hides the desk's own look under the table (the table is the desk's child and goes with it).
void ShowTable(DeskBehaviour* desk, const engine::TemplateRef& table) {
    // The desk's own renderers go off before the table is added. In the other order the table, a
    // child by then, would be switched off with them. Inactive children are included, so a part
    // activated later stays hidden too.
    for (engine::SpriteRenderer* own : desk->GetComponentsInChildren<engine::SpriteRenderer>(true))
        own->set_enabled(false);
    if (table) table->Instantiate(desk->transform());
}

}  // namespace

engine::TemplateRef InactiveFactoryService::LoadTemplate() {
    static const bool registered = [] {
        engine::Templates::Register(kTemplatePath, BuildInactiveTable);
        return true;
    }();
    (void)registered;
    return engine::Templates::Load(kTemplatePath);
}

// Reads the state from the names of the desk's direct children and stores nothing, so a fresh desk
// without the table counts as active. The table must therefore keep the name kTableName.
bool InactiveFactoryService::IsInactive(const DeskBehaviour& desk) {
    engine::Transform* t = desk.transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->name() == kTableName) return true;
    return false;
}

void InactiveFactoryService::OnRegister() { DebugObject = LoadTemplate(); }

void InactiveFactoryService::OnInitializedAll() {
    factoryService = ServiceManager::TryGetService<FactoryService>();
    userService = ServiceManager::TryGetService<UserService>();
}

void InactiveFactoryService::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::D)) DeactivateFactory();
}

int InactiveFactoryService::DeactivateFactory() {
    FactoryBehaviour* tower = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    const UserData* user = userService ? userService->User() : nullptr;
    // Without a tower or a user there are no rooms or limits to work from, so nothing changes and
    // the count is 0.
    if (!tower || !user) return 0;
    const int activeLevels = user->ActiveLevels, supportThreshold = user->SupportEmployeeThreshold;
    // Dismissing changes the tower's lists: walk a copy.
    const std::vector<engine::Ref<RoomBehaviour>> rooms = tower->AllRooms;
    int replaced = 0, dismissed = 0;
    for (int i = static_cast<int>(rooms.size()) - 1; i >= 0; --i) {
        // With 12 rooms, ActiveLevels 8 and a threshold of 3, rooms 11 to 8 are skipped, 7 to 3
        // lose all staff, and 2 to 0 keep their supporting roles. Testing here instead of starting
        // at ActiveLevels - 1 also copes with a limit larger than the room list.
        if (i >= activeLevels) continue;
        auto* office = dynamic_cast<OfficeRoomBehaviour*>(rooms[static_cast<std::size_t>(i)].get());
        if (!office || office->Type != RoomType::Office) continue;
        for (std::size_t position = 0; position < office->Desks.size(); ++position) {
            DeskBehaviour* desk = office->Desks[position].get();
            if (!desk || IsInactive(*desk)) continue;
            const bool staffed = !desk->Free || desk->Worker;
            // Only staffed desks are spared; an empty desk below the threshold still gets the
            // table.
            if (staffed && i < supportThreshold && SupportingRole(desk->Type)) continue;
            if (staffed) {
                // As firing does: the employee leaves and a free desk takes the place.
                desk->SellEmployee();
                ++dismissed;
                // The dismissal puts another desk into the same slot, so the pointer is read
                // again. If the slot is empty or its desk is about to be destroyed, the dismissal
                // counts but no table is placed, and the two totals differ.
                desk = office->Desks[position].get();
                if (!desk || desk->IsPendingDestroy()) continue;
            }
            ShowTable(desk, DebugObject);
            ++replaced;
        }
    }
    engine::Log::Info("Inactive offices: " + std::to_string(replaced) + " desks inactive, " +
                      std::to_string(dismissed) + " employees dismissed; the change goes into the save in " +
                      engine::Application::persistentDataPath().string());
    return replaced;
}

}  // namespace game
