/*
 * Lets tests work on the tower by floor number, set and read the player's balances, and ask on
 * which layer a popup is open. SetUp fetches the services after the base has built the scene, and
 * the balance helpers use these pointers without a null check, so they may run only after it
 * succeeded. Taps share one order: snap the view to the target's height, run a frame, tap at a
 * world position, then run two frames for the result.
 */
#include "rooms_fixture.h"

#include "framework/registry/service_manager.h"
#include "progression/boss_point_service.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_data.h"
#include "simulation/user_service.h"

namespace ui_rooms {

void RoomsTest::SetUp() {
    ui_test::UiTest::SetUp();
    // A fatal failure in the base ends only the base's function, so it is tested here before the
    // services are fetched.
    if (HasFatalFailure()) return;
    LoadShippedTexts();
    user = game::ServiceManager::GetService<game::UserService>();
    boss = game::ServiceManager::GetService<game::BossPointService>();
    factory = game::ServiceManager::GetService<game::FactoryService>();
    tickets = game::ServiceManager::GetService<game::TicketService>();
}

// Null when the floor's main room is not an office.
game::OfficeRoomBehaviour* RoomsTest::Office(int floor) const {
    return dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(floor));
}

game::NeedRoomBehaviour* RoomsTest::AddNeedRoom(game::RoomType type) {
    // The building level is both the number of floors and the index of the next one: with five
    // floors the room goes to floor 5 and the level becomes 6. A refused placement returns before
    // the level is raised.
    const int floor = tower->BuildingLevel();
    auto data = std::make_shared<game::NeedRoomData>(type);
    if (!tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, floor}, false, true)) return nullptr;
    tower->SetBuildingLevel(floor + 1);
    ui.Frames(2);
    return dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(floor));
}

void RoomsTest::TapRoom(engine::Component* room) {
    const engine::Vector3 p = room->transform()->position();
    controller->SnapTo(p.y);
    ui.Frames(1);
    // Left of the middle and above the desks: the room itself, not a desk or its status.
    ui.TapWorld({p.x - 0.5f, p.y + 0.4f, p.z});
    ui.Frames(2);
}

void RoomsTest::TapShaft(int floor) {
    controller->SnapTo(game::FactoryBehaviour::FloorY(floor));
    ui.Frames(1);
    ui.TapWorld({game::FactoryBehaviour::kShaftX, game::FactoryBehaviour::FloorY(floor), 0});
    ui.Frames(2);
}

int RoomsTest::LayerOf(const char* path) const {
    engine::GameObject* go = ui.Find(path);
    for (game::IPopup* p : popups->ActivePopups())
        if (p->GetGameObject() == go) return p->Layer().value_or(-1);
    // The same -1 stands for a popup that is not active and for one without a layer.
    return -1;
}

void RoomsTest::SetMoney(double value) { factory->SetMoney(game::HexavigesimalNumber(value)); }
double RoomsTest::Money() const { return factory->GetCurrentMoney().GetDouble(); }
void RoomsTest::SetBossPoints(double value) { user->User()->set_CurrentBossPoints(game::HexavigesimalNumber(value)); }
double RoomsTest::BossPoints() const { return user->User()->CurrentBossPoints().GetDouble(); }

}  // namespace ui_rooms
