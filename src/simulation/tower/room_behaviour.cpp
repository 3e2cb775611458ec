/*
 * Implements what rooms share in the tower: giving up their grid cells, gathering dirt, playing
 * dust and being sold by a tap. New dirt is parented to one of the room's waypoints and offered at
 * once to a waiting janitor. A sale runs from the checks on the tap through a confirm popup to the
 * factory's SellLevel. The class-wide mode leaves SellRooms before the popup opens and returns to
 * it after a confirmed sale.
 */
#include "simulation/tower/room_behaviour.h"

#include "engine/anim/skeleton.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "framework/enum_names.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "simulation/employees/janitor_behaviour.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/tower_templates.h"

namespace game {

namespace {

/// The translation key of a room kind's name.
const std::string& RoomNameKey(RoomType type) {
    switch (type) {
        case RoomType::Office:
            return TranslationKeys::BaseOffice;
        case RoomType::Diner:
            return TranslationKeys::BaseKitchen;
        case RoomType::Toilet:
            return TranslationKeys::BaseRestroom;
        case RoomType::Funzone:
            return TranslationKeys::BaseFunzone;
        case RoomType::Elevator:
            return TranslationKeys::BaseElevator;
        default:
            return TranslationKeys::Room;
    }
}

}  // namespace

// The map is built on the first call, and every caller gets a reference to that same map, so
// changes are shared.
std::map<int, engine::Ref<RoomBehaviour>>& RoomBehaviour::AllRoomsByLevel() {
    static std::map<int, engine::Ref<RoomBehaviour>> map;
    return map;
}

void RoomBehaviour::Start() {
    if (DustLeft) DustLeft->gameObject()->SetActive(false);
    if (DustRight) DustRight->gameObject()->SetActive(false);
}

void RoomBehaviour::OnDestroy() {}

// Walks the Size rectangle from _Position: a 3 by 1 room at (1, 2) visits (1, 2), (2, 2) and (3,
// 2). The waypoint links are dropped even when there is no factory.
void RoomBehaviour::RemoveFromGrid() {
    if (Factory) {
        for (int i = 0; i < Size.x; ++i)
            for (int j = 0; j < Size.y; ++j) {
                auto it = Factory->RoomMap.find({_Position.x + i, _Position.y + j});
                // Erases a cell that holds this room or an empty reference; a cell that another
                // room has taken over stays.
                if (it != Factory->RoomMap.end() && (!it->second || it->second.get() == this))
                    Factory->RoomMap.erase(it);
            }
    }
    if (WaypointRoom) WaypointRoom->UnregisterNeighbors();
}

// ---- Dirt -------------------------------------------------------------------------------------

DirtBehaviour* RoomBehaviour::SpawnDirt() {
    const float offset = engine::Random::Range(-0.1f, 0.1f);
    const int count = WaypointRoom ? static_cast<int>(WaypointRoom->GetAllWaypoints().size()) : 0;
    return SpawnDirtAt(offset, engine::Random::Range(0, count));
}

DirtBehaviour* RoomBehaviour::SpawnDirtAt(float offsetX, int waypointIndex) {
    // A room without waypoints has nowhere to put a spot.
    if (!WaypointRoom || WaypointRoom->GetAllWaypoints().empty()) return nullptr;
    const auto& waypoints = WaypointRoom->GetAllWaypoints();
    RegisterTowerTemplates();
    engine::GameObject* go = engine::Templates::Instantiate(DirtBehaviour::kTemplatePath, nullptr);
    auto* dirt = go ? go->GetComponent<DirtBehaviour>() : nullptr;
    if (!dirt) return nullptr;
    // Clamping keeps any index usable: with four waypoints, 7 becomes 3 and -2 becomes 0. The list
    // is known to be non-empty here, so the upper bound is at least 0.
    WaypointScript* waypoint =
        waypoints[static_cast<std::size_t>(std::clamp(waypointIndex, 0, static_cast<int>(waypoints.size()) - 1))];
    go->transform()->SetParent(waypoint->transform(), false);
    dirt->DirtWaypoint = engine::Ref<WaypointScript>(waypoint);
    go->transform()->set_position(waypoint->transform()->position() + engine::Vector3{offsetX, 0.1f, -0.2f});
    dirt->FacingRight = offsetX > 0;
    // Must come after the position is set, because the janitor is chosen by distance to the spot.
    // NumberOfDirt then counts only spots that were really created.
    CallJanitor(dirt);
    ++NumberOfDirt;
    return dirt;
}

// Picks the nearest waiting janitor, but one whose desk is in this room beats any other. With an
// outsider at 1.0, then own janitors at 4.0 and 3.0, the choice moves to 4.0 and then 3.0; a later
// outsider at 0.5 is ignored. On equal distance the earlier one stays, and with nobody waiting the
// spot is left uncalled.
void RoomBehaviour::CallJanitor(DirtBehaviour* dirt) {
    if (!dirt) return;
    const engine::Vector3 at = dirt->transform()->position();
    JanitorBehaviour* choice = nullptr;
    float choiceDistance = 0;
    bool sameRoom = false;
    for (JanitorBehaviour* janitor : JanitorBehaviour::WaitingJanitors.Members()) {
        const float d = engine::Vector3::Distance(janitor->transform()->position(), at);
        const bool own = janitor->Desk && janitor->Desk->HomeRoom.get() == this;
        if (own) {
            // The first own janitor replaces an outsider whatever the distance; sameRoom is set
            // only afterwards, so later own ones must be nearer.
            if (!sameRoom || d < choiceDistance) {
                choice = janitor;
                choiceDistance = d;
            }
            sameRoom = true;
        } else if (!sameRoom && (!choice || d < choiceDistance)) {
            choice = janitor;
            choiceDistance = d;
        }
    }
    if (choice) choice->GetCalled(dirt);
}

// ---- Dust -------------------------------------------------------------------------------------

void RoomBehaviour::PlayDustAnimation() {
    // Start hides both dust objects, so each is activated before its animation is set. Applying
    // the state poses the skeleton right away.
    for (auto* dust : {&DustLeft, &DustRight}) {
        if (!*dust) continue;
        (*dust)->gameObject()->SetActive(true);
        (*dust)->SetAnimationName("animation");
        (*dust)->state().Apply((*dust)->skeleton());
    }
}

// ---- Selling ----------------------------------------------------------------------------------

void RoomBehaviour::OnTapped() {
    if (TowerTap::OverTag("Spy") || GameModeManager::CurrentMode != GameMode::SellRooms) return;
    if (!Factory) return;
    // A shaft cell one floor up means the tower goes on above. With shaft rooms on floors 0 to 4,
    // a tap on floor 3 finds (0, 4) and stops, while floor 4 passes.
    if (Factory->RoomMap.count({FactoryBehaviour::kShaftColumn, _Position.y + 1})) return;
    if (auto* office = dynamic_cast<OfficeRoomBehaviour*>(this); office && office->HasStaff()) return;
    // A side room stands beside its floor: the floor is sold only when its main room may go too.
    if (!Factory->CanSellLevel(_Position.y)) return;
    OpenConfirmSalePopup();
}

void RoomBehaviour::OpenConfirmSalePopup() {
    // Leaving SellRooms first keeps further room taps from opening a second popup. Only the
    // confirm handler below brings the mode back.
    GameModeManager::CurrentMode = GameMode::Default;
    auto* popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = TranslationManager::GetTranslation(TranslationKeys::Confirm);
    data->BodyText = TranslationManager::GetTranslation(RoomNameKey(Type)) + ": " +
                     TranslationManager::GetTranslation(TranslationKeys::SellRoomConfirm);
    data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::Confirm);
    auto* popup = dynamic_cast<UIBasicPopup*>(popupModule->OpenPopup(
        UIBasicPopup::LoadTemplate(), data, popup_layer::kOverScreen, kKeepOthers, kShowBlocker));
    if (!popup) return;
    // The popup hides itself first; then the floor goes and the selling mode comes back.
    engine::Ref<RoomBehaviour> self(this);
    // The handler holds a reference instead of a bare pointer, as the room may be gone by the time
    // the player confirms.
    popup->ConfirmEvent.Add([self] {
        if (!self) return;
        RoomBehaviour* room = self.get();
        room->SellRoom();
        room->ReEnableSellMode();
    });
}

// The whole floor is sold, not just this room, and SellLevel checks again whether it may go.
void RoomBehaviour::SellRoom() {
    if (Factory) Factory->SellLevel(_Position.y);
}

void RoomBehaviour::ReEnableSellMode() { GameModeManager::CurrentMode = GameMode::SellRooms; }

}  // namespace game
