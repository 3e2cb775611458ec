#pragma once
// The scene "Game" with a new player's tower (five offices, the first three staffed), the shipped
// texts, and the tower's popups as a player reaches them: by tapping a room or the shaft.
#include <string>

#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/room_type.h"
#include "ui_input/ui_fixture.h"

namespace game {
class OfficeRoomBehaviour;
class NeedRoomBehaviour;
class UserService;
class BossPointService;
class FactoryService;
class TicketService;
class IPopup;
}  // namespace game

namespace ui_rooms {

class RoomsTest : public ui_test::UiTest {
  protected:
    void SetUp() override;

    game::OfficeRoomBehaviour* Office(int floor) const;
    /// Places a need room on the next floor and returns it.
    game::NeedRoomBehaviour* AddNeedRoom(game::RoomType type);
    /// Taps a room away from its desks, as a finger would.
    void TapRoom(engine::Component* room);
    /// Taps the shaft beside a floor.
    void TapShaft(int floor = 1);
    /// The open popup whose component is P, or none.
    template <class P>
    P* OpenPopup() const;
    int LayerOf(const char* path) const;

    void SetMoney(double value);
    double Money() const;
    void SetBossPoints(double value);
    double BossPoints() const;

    game::UserService* user = nullptr;
    game::BossPointService* boss = nullptr;
    game::FactoryService* factory = nullptr;
    game::TicketService* tickets = nullptr;
};

template <class P>
P* RoomsTest::OpenPopup() const {
    for (game::IPopup* p : popups->ActivePopups())
        if (auto* typed = dynamic_cast<P*>(p->PopupComponent())) return typed;
    return nullptr;
}

}  // namespace ui_rooms
