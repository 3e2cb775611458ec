// A scripted new player over its first game days: whenever money and slots allow it hires, and
// when every desk is taken it builds the next floor. Its tower must grow floor by floor, the next
// purchase must never stay out of reach for long, and money never goes below zero.
//
// With HM_SCRIPTED_PLAYER_CSV set, the run writes one line per game hour (hour, money, staff,
// floors) to that file; tools/plot_scripted_player.py draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "config/load_parts_of_config.h"
#include "framework/registry/service_manager.h"
#include "play_fixture.h"
#include "progression/boss_point_service.h"
#include "simulation/employees/employee_data.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/tower/room_data.h"

namespace play_test {
namespace {

using game::Employee;
using game::HexavigesimalNumber;
using game::RoomType;

struct Sample {
    double hour;
    double money;
    int staff, floors;
};

class ScriptedPlayerTest : public PlayTest {
  protected:
    /// The roles hired in turn (those not unlocked are passed over).
    static constexpr Employee kHireOrder[] = {Employee::Programmer, Employee::Programmer, Employee::Janitor,
                                              Employee::Programmer, Employee::Technician, Employee::Marketing,
                                              Employee::Programmer, Employee::Lead,       Employee::Trainer,
                                              Employee::Artist,     Employee::Designer,   Employee::Support};

    game::DeskBehaviour* FreeDesk() const {
        for (auto& room : tower->AllRooms)
            if (auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(room.get()))
                for (auto& desk : office->Desks)
                    if (desk && desk->Free) return desk.get();
        return nullptr;
    }
    int RoomsOf(RoomType type) const {
        int n = 0;
        for (auto& room : tower->AllRooms) n += room && room->Type == type;
        return n;
    }
    /// Every fourth floor a need room (kitchen, toilet, fun zone in turn) once it is unlocked.
    RoomType NextFloorType() const {
        if (Floors() % 4 != 3) return RoomType::Office;
        const RoomType needs[] = {RoomType::Diner, RoomType::Toilet, RoomType::Funzone};
        const RoomType type = needs[(Floors() / 4) % 3];
        return shop->IsNeedRoomUnlocked(type) ? type : RoomType::Office;
    }
    Employee NextRole() {
        for (std::size_t tries = 0; tries < std::size(kHireOrder); ++tries) {
            const Employee role = kHireOrder[hireTurn_ % std::size(kHireOrder)];
            if (shop->IsEmployeeUnlocked(game::BasicSubType(role))) return role;
            ++hireTurn_;
        }
        return Employee::Programmer;
    }

    /// One look of the player: buys the next thing when it can. True when it bought.
    bool Play() {
        game::DeskBehaviour* desk = FreeDesk();
        if (desk && factoryService->CanBuyEmployee()) {
            const Employee role = NextRole();
            const HexavigesimalNumber price(
                game::LoadPartsOfConfig::GetEmployeePrice(role, factoryService->CountEmployeeType(role)));
            blocked_ = false;
            if (Money() < price) return false;
            if (!tower->HireWorker(game::EmployeeData(role, game::BasicSubType(role)), false, desk, true, true))
                return false;
            factoryService->UseMoney(price);
            ++hireTurn_;
            return true;
        }
        if (desk || Floors() >= factoryService->MaxLevels()) {
            // Waiting for slots or floors (science and the boss shop), not for money.
            blocked_ = true;
            return false;
        }
        blocked_ = false;
        const RoomType type = NextFloorType();
        const HexavigesimalNumber price = game::LoadPartsOfConfig::GetRoomPrice(Floors(), RoomsOf(type), type);
        if (Money() < price) return false;
        game::RoomDataPtr data = type == RoomType::Office
                                     ? game::RoomDataPtr(std::make_shared<game::OfficeRoomData>(type))
                                     : game::RoomDataPtr(std::make_shared<game::NeedRoomData>(type));
        if (!tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, Floors()}, false, true)) return false;
        tower->SetBuildingLevel(Floors() + 1);
        factoryService->UseMoney(price);
        return true;
    }

    game::BossPointService* shop = nullptr;
    bool blocked_ = false;
    std::size_t hireTurn_ = 0;
};

TEST_F(ScriptedPlayerTest, ANewPlayersTowerGrowsEveryDayWithoutRunningOutOfMoney) {
    Launch(nullptr);
    shop = game::ServiceManager::GetService<game::BossPointService>();
    ASSERT_EQ(Floors(), 0) << "a new player starts with an empty plot";
    constexpr int kDays = 3;
    std::vector<Sample> samples{{0, Money().GetDouble(), Staff(), Floors()}};
    std::vector<int> floorsAtDayEnd;
    double lastBuy = 0, longestWait = 0, nextSample = 1;
    bool negative = false;
    RunGame(24.0 * kDays, {}, [&] {
        const double now = GameHours();
        if (Play() || blocked_) lastBuy = now;
        longestWait = std::max(longestWait, now - lastBuy);
        negative = negative || Money() < HexavigesimalNumber(0);
        if (now >= nextSample) {
            samples.push_back({now, Money().GetDouble(), Staff(), Floors()});
            if (static_cast<int>(nextSample) % 24 == 0) floorsAtDayEnd.push_back(Floors());
            nextSample += 1;
        }
    });

    if (const char* csv = std::getenv("HM_SCRIPTED_PLAYER_CSV")) {
        std::ofstream out(csv);
        out << "hour,money,staff,floors\n";
        for (const Sample& s : samples) out << s.hour << ',' << s.money << ',' << s.staff << ',' << s.floors << '\n';
    }

    EXPECT_FALSE(negative);
    ASSERT_EQ(floorsAtDayEnd.size(), static_cast<std::size_t>(kDays));
    int before = 0;
    for (std::size_t day = 0; day < floorsAtDayEnd.size(); ++day) {
        EXPECT_GT(floorsAtDayEnd[day], before) << "no new floor on day " << day + 1;
        before = floorsAtDayEnd[day];
    }
    // The shipped prices make a new player wait the better part of a day for some floors.
    EXPECT_LT(longestWait, 24.0) << "game hours the next purchase stayed out of reach";
    EXPECT_TRUE(ErrorLines().empty()) << ::testing::PrintToString(ErrorLines());
}

}  // namespace
}  // namespace play_test
