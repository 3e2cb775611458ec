/*
 * Checks how the tower takes on staff: which desk a new employee gets, when a hire is refused and
 * with what message, and whether staff list, head count and ids still agree after a dismissal, a
 * sold floor or a destroyed employee. Offices have to be built first, since they supply the desks,
 * and purchases are preceded by unlocking the subtype through BossPointService. HireWorker then
 * returns the desk's object, or null on refusal. Frames are run after removals, because these take
 * effect only then.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/translation/translation_manager.h"
#include "framework/types/employee.h"
#include "progression/boss_point_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_data.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "tower_fixture.h"

namespace tower_test {
namespace {

using game::Employee;
using game::EmployeeSubType;
using game::RoomType;

class HiringTest : public TowerTest {
  protected:
    game::OfficeRoomBehaviour* OfficeOn(int floor) const {
        // Gives null for a floor whose main room is not an office. The tests use the result
        // directly, so they must ask for office floors only.
        return dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(floor));
    }
    /// A purchase: no desk named, not a restore.
    engine::GameObject* Buy(Employee role, EmployeeSubType sub) {
        // The second argument is the preview flag. With null for the desk the tower picks the next
        // free one itself.
        return tower->HireWorker(game::EmployeeData(role, sub), false, nullptr, false, false);
    }
    game::BossPointService* bosses() const { return game::ServiceManager::GetService<game::BossPointService>(); }
};

// Nine hires across three offices with a diner in between show that desks fill floor by floor and
// that floors without desks are skipped.
TEST_F(HiringTest, EveryRoleIsHiredOntoTheNextFreeDeskInTowerOrder) {
    AddFloors({RoomType::Office, RoomType::Diner, RoomType::Office, RoomType::Office});
    const int roles[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    int hiredEvents = 0;
    tower->EventEmployeeHired.Add([&](Employee, EmployeeSubType) { ++hiredEvents; });
    for (std::size_t i = 0; i < std::size(roles); ++i) {
        const auto role = static_cast<Employee>(roles[i]);
        const EmployeeSubType sub = game::BasicSubType(role);
        // Without this the purchase would be turned down as not yet unlocked.
        bosses()->ForceUnlockEmployee(sub);
        // Offices on floors 0, 2 and 3 hold four desks each; the kitchen holds none.
        const int floor = i < 4 ? 0 : (i < 8 ? 2 : 3);
        engine::GameObject* go = Buy(role, sub);
        ASSERT_NE(go, nullptr) << game::EnumToString(role);
        auto* desk = go->GetComponent<game::DeskBehaviour>();
        ASSERT_NE(desk, nullptr);
        // i % 4 is the desk within the office: the sixth hire has i = 5, which means floor 2, desk
        // 1.
        EXPECT_EQ(OfficeOn(floor)->Desks[i % 4].get(), desk) << game::EnumToString(role);
        EXPECT_FALSE(desk->Free);
        EXPECT_EQ(desk->Type, role);
        ASSERT_TRUE(desk->Worker);
        EXPECT_EQ(desk->Worker->SubType, sub);
    }
    RunFrames(2);
    EXPECT_EQ(hiredEvents, 9);
    EXPECT_EQ(tower->AllEmployees.size(), 9u);
    EXPECT_EQ(factoryService->CurrentEmployees(), 9);
    // Eight hires fill floors 0 and 2 and the ninth takes desk 0 on floor 3, which leaves desk 1
    // as the next.
    EXPECT_EQ(tower->NextFreeDesk(nullptr), OfficeOn(3)->Desks[1].get());
    EXPECT_TRUE(OpenMessages().empty());
}

// A refused hire returns none, hires nobody and leaves the desk free.
struct RefusalCase {
    const char* name;
    // Applied after the first office has been filled, so a limit of 4 is already used up by the
    // four employees there.
    int maxEmployees;
    // The subtype of the hire that should fail. The role is Programmer in all cases.
    EmployeeSubType sub;
    // Zero builds no floor at all; with one, the only office is full before the attempt.
    int officeFloors;
    const char* head;  // the message's head key, or none
    // Looked at only when a head key is given.
    const char* body;
};

class HireRefusalTest : public HiringTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HireRefusalTest, ARefusedHireReturnsNoneAndSaysWhy) {
    const RefusalCase c = GetParam();
    // Just the basic subtype is unlocked, so Programmer_Backend remains locked for the case that
    // needs it.
    bosses()->ForceUnlockEmployee(EmployeeSubType::Basis_Programmer);
    std::vector<RoomType> floors(static_cast<std::size_t>(c.officeFloors), RoomType::Office);
    if (!floors.empty()) AddFloors(floors);
    // The first office is full, when there is one.
    if (c.officeFloors > 0) {
        for (int d = 0; d < 4; ++d) ASSERT_NE(Buy(Employee::Programmer, EmployeeSubType::Basis_Programmer), nullptr);
    }
    const auto before = tower->AllEmployees.size();
    // Set only now, so that the limit cannot get in the way of the four hires above.
    factoryService->set_MaxEmployees(c.maxEmployees);
    EXPECT_EQ(Buy(Employee::Programmer, c.sub), nullptr);
    RunFrames(2);
    EXPECT_EQ(tower->AllEmployees.size(), before);
    auto open = OpenMessages();
    // Running out of desks is refused silently, so the test ends once it has seen that no message
    // is open.
    if (!c.head) {
        EXPECT_TRUE(open.empty());
        return;
    }
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->popupData()->HeadText, game::TranslationManager::GetTranslation(c.head));
    EXPECT_EQ(open[0]->popupData()->BodyText, game::TranslationManager::GetTranslation(c.body));
    // With the lower office full, desk 0 upstairs is where the hire would have gone, so that is
    // the desk to check.
    if (c.officeFloors > 1) {
        EXPECT_TRUE(OfficeOn(1)->Desks[0]->Free);
    }
}

// Each case has one obstacle and no other: the first has free desks and an unlocked subtype, the
// second has free desks and 20 slots, and the last two lack only a desk.
INSTANTIATE_TEST_SUITE_P(
    Hires, HireRefusalTest,
    ::testing::Values(RefusalCase{"BeyondTheSlots", 4, EmployeeSubType::Basis_Programmer, 2, "not_possible",
                                  "additional_employee_science_description"},
                      RefusalCase{"LockedSubType", 20, EmployeeSubType::Programmer_Backend, 2, "not_unlocked_yet",
                                  "not_unlocked_employee_text"},
                      RefusalCase{"NoFreeDesk", 20, EmployeeSubType::Basis_Programmer, 1, nullptr, nullptr},
                      RefusalCase{"NoOffice", 20, EmployeeSubType::Basis_Programmer, 0, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(HiringTest, IdsStayUniqueAfterADismissal) {
    bosses()->ForceUnlockEmployee(EmployeeSubType::Basis_Programmer);
    AddFloors({RoomType::Office, RoomType::Office});
    for (int i = 0; i < 3; ++i) ASSERT_NE(Buy(Employee::Programmer, EmployeeSubType::Basis_Programmer), nullptr);
    // Dismissing the oldest is the telling case. If ids came from the number of staff, the next
    // hire would get the same id as someone still there.
    tower->KillEmployee(tower->AllEmployees.front().get());
    RunFrames(1);
    ASSERT_NE(Buy(Employee::Programmer, EmployeeSubType::Basis_Programmer), nullptr);
    std::set<int> ids;
    for (auto& e : tower->AllEmployees) ids.insert(e->Id);
    // A set drops duplicates, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(ids.size(), tower->AllEmployees.size());
}

TEST_F(HiringTest, ASoldFloorTakesItsRecordAndTheNextHireGoesBelow) {
    bosses()->ForceUnlockEmployee(EmployeeSubType::Basis_Programmer);
    AddFloors({RoomType::Office, RoomType::Office});
    // Compared as a difference later, so it does not matter what other rooms the tower has on
    // record.
    const auto records = tower->Data->Rooms.size();
    auto* top = OfficeOn(1);
    // Kept for comparing addresses only, because the record is gone after the sale.
    auto* topRecord = top->Data().get();
    for (int i = 0; i < 4; ++i) ASSERT_NE(Buy(Employee::Programmer, EmployeeSubType::Basis_Programmer), nullptr);
    // The four purchases above filled the lower office. This fifth hire names its desk, so someone
    // sits on the floor to be sold.
    ASSERT_NE(tower->HireWorker(game::EmployeeData(Employee::Programmer, EmployeeSubType::Basis_Programmer), false,
                                top->Desks[0].get(), false, false),
              nullptr);
    // A floor with an employee at a desk cannot be sold; once that employee is gone, it can.
    EXPECT_FALSE(tower->CanSellLevel(1));
    tower->KillEmployee(OfficeOn(1)->Desks[0]->Worker.get());
    RunFrames(1);
    ASSERT_TRUE(tower->CanSellLevel(1));
    tower->SellLevel(1);
    RunFrames(2);
    EXPECT_EQ(tower->BuildingLevel(), 1);
    EXPECT_EQ(tower->Data->Rooms.size(), records - 1);
    for (auto& r : tower->Data->Rooms) EXPECT_NE(r.get(), topRecord);
    // Every desk below is taken: no hire until a new floor is built, then it goes there.
    EXPECT_EQ(Buy(Employee::Programmer, EmployeeSubType::Basis_Programmer), nullptr);
    AddFloors({RoomType::Office});
    engine::GameObject* go = Buy(Employee::Programmer, EmployeeSubType::Basis_Programmer);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(OfficeOn(1)->Desks[0].get(), go->GetComponent<game::DeskBehaviour>());
    // Five were hired, one was dismissed and one came with the new floor.
    EXPECT_EQ(tower->AllEmployees.size(), 5u);
}

TEST_F(HiringTest, ATakenDeskIsRefusedAndKeepsItsEmployee) {
    bosses()->ForceUnlockEmployee(EmployeeSubType::Basis_Programmer);
    bosses()->ForceUnlockEmployee(EmployeeSubType::Basis_Artist);
    AddFloors({RoomType::Office});
    game::DeskBehaviour* taken = OfficeOn(0)->Desks[1].get();
    ASSERT_NE(tower->HireWorker(game::EmployeeData(Employee::Programmer, EmployeeSubType::Basis_Programmer), false,
                                taken, false, false),
              nullptr);
    // The slot is read again after the hire, so the checks do not depend on it still holding the
    // same desk object.
    taken = OfficeOn(0)->Desks[1].get();
    game::EmployeeBehaviour* seated = taken->Worker.get();
    ASSERT_NE(seated, nullptr);
    // A preview must be refused on a taken desk just like a real hire, because it could otherwise
    // displace the employee too.
    for (bool preview : {false, true}) {
        SCOPED_TRACE(preview);
        EXPECT_EQ(tower->HireWorker(game::EmployeeData(Employee::Artist, EmployeeSubType::Basis_Artist), preview, taken,
                                    false, false),
                  nullptr);
    }
    RunFrames(2);
    EXPECT_EQ(OfficeOn(0)->Desks[1].get(), taken);
    EXPECT_EQ(taken->Worker.get(), seated);
    ASSERT_EQ(tower->AllEmployees.size(), 1u);
    // The entry must refer to a living employee; the size alone would not reveal a dead reference.
    EXPECT_TRUE(tower->AllEmployees[0]);
    EXPECT_EQ(factoryService->CurrentEmployees(), 1);
}

TEST_F(HiringTest, ADestroyedEmployeeLeavesTheStaffListAndItsCount) {
    bosses()->ForceUnlockEmployee(EmployeeSubType::Basis_Programmer);
    AddFloors({RoomType::Office});
    for (int i = 0; i < 2; ++i) ASSERT_NE(Buy(Employee::Programmer, EmployeeSubType::Basis_Programmer), nullptr);
    // This bypasses KillEmployee, so the list and the count have to be corrected by the
    // destruction itself.
    engine::Object::Destroy(tower->AllEmployees.front()->gameObject());
    RunFrames(1);
    ASSERT_EQ(tower->AllEmployees.size(), 1u);
    // Shows that the dead entry was the one taken out, not the survivor.
    EXPECT_TRUE(tower->AllEmployees[0]);
    EXPECT_EQ(factoryService->CurrentEmployees(), 1);
}

}  // namespace
}  // namespace tower_test
