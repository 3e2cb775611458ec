// Vending machines: the link to their need room, charges, refill and its price, the employee's
// stop at the machine.
#include <stdexcept>

#include "siderooms_fixture.h"
#include "simulation/employees/vending_buff_base.h"
#include "simulation/employees/vending_buffs.h"
#include "simulation/tasks/task_vending.h"
#include "ui/rooms/ui_add_side_room.h"
#include "ui/rooms/ui_side_room_popups.h"

namespace siderooms_test {
namespace {

using game::RoomType;
using game::VendingMachineType;

// Builds small towers, puts machines beside their floors and follows a charge from the machine to
// an employee's buff list. Floors count from 0, so the second kind given to AddFloors is floor 1,
// where the machine usually goes. UseCharge takes one charge and adds one buff, directly or at the
// end of a Task_Vending stop; Refill brings the charges back to the maximum. Employees come with
// their own loop off, so buffs they receive stay listed and can be counted.
class VendingMachineTest : public SideRoomsTest {};

TEST_F(VendingMachineTest, BesideANeedRoomItTakesTheRoomsSideSlot) {
    AddFloors({RoomType::Office, RoomType::Diner});
    auto* kitchen = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(1));
    ASSERT_NE(kitchen, nullptr);
    auto* machine = AddMachine(1, VendingMachineType::Energy);
    ASSERT_NE(machine, nullptr);
    EXPECT_TRUE(machine->Linked());
    // The link is checked from both ends: the machine reports it, and the room holds this very
    // machine and marks its slot as taken.
    EXPECT_EQ(kitchen->VendingMachine.get(), machine);
    EXPECT_TRUE(kitchen->VendingMachineSet);
    EXPECT_TRUE(kitchen->RoomSlotSet);
    // The expected maximum comes from the loaded config, so a change of balance there does not
    // break the test.
    const int sheetMax = game::LoadPartsOfConfig::VendingMachineData.at(VendingMachineType::Energy).MaxCharges;
    EXPECT_EQ(machine->maxCharges, sheetMax);
    EXPECT_EQ(machine->currentCharges(), sheetMax) << "a new machine is full";

    machine->OpenRoomPopup();
    RunFrames(1);
    // An assert, because the next line takes the front of the popup list, which must not be empty.
    ASSERT_EQ(OpenPopups(), std::vector<std::string>{"UIRefillMachine"});
    auto* refill = dynamic_cast<game::UIRefillMachine*>(popups->ActivePopups().front()->PopupComponent());
    ASSERT_NE(refill, nullptr);
    EXPECT_EQ(refill->currentRoom.get(), machine) << "the popup is bound to the machine that opened it";
}

TEST_F(VendingMachineTest, BesideAnOfficeItIsRefusedWithAClearError) {
    AddFloors({RoomType::Office, RoomType::Office});
    auto* machine = AddMachine(1, VendingMachineType::Coffee);
    ASSERT_NE(machine, nullptr);
    // The machine object is still made; the refusal shows in Linked and in exactly one error, so a
    // link step that logged again on a retry would fail here.
    EXPECT_FALSE(machine->Linked());
    EXPECT_EQ(log().Count("A vending machine must stand beside a need room", engine::LogType::Error), 1);
}

TEST_F(VendingMachineTest, ChargesRunDownToEmptyAndARefillFillsUp) {
    AddFloors({RoomType::Office, RoomType::Toilet});
    auto* machine = AddMachine(1, VendingMachineType::Love);
    ASSERT_NE(machine, nullptr);
    std::vector<int> raised;
    // Collects the value of each change, which lets the test check both the number of events and
    // the last value.
    machine->EventCurrentChargesChanged.Add([&](int v) { raised.push_back(v); });
    auto* e = SpawnEmployee(game::Employee::Programmer);
    ASSERT_NE(e, nullptr);

    const int full = machine->currentCharges();
    // More than one charge is needed for the part-used case at the end: with one, a single use
    // would leave the machine empty.
    ASSERT_GT(full, 1);
    for (int used = 1; used <= full; ++used) {
        machine->UseCharge(e);
        EXPECT_EQ(machine->currentCharges(), full - used);
        // No frame runs in this test, so no buff can expire and the list grows by one per charge.
        EXPECT_EQ(static_cast<int>(e->BuffList.size()), used) << "each charge gives one buff";
    }
    EXPECT_EQ(machine->ShownAnimation(), "empty");
    ASSERT_EQ(static_cast<int>(raised.size()), full);
    EXPECT_EQ(raised.back(), 0);

    // One use beyond empty: the count must stop at 0 and not reach -1, and no buff may be added.
    machine->UseCharge(e);
    EXPECT_EQ(machine->currentCharges(), 0) << "an empty machine gives nothing";
    EXPECT_EQ(static_cast<int>(e->BuffList.size()), full);
    machine->InteractMachine();
    EXPECT_EQ(machine->ShownAnimation(), "empty") << "an empty machine plays no use";

    machine->Refill();
    EXPECT_EQ(machine->currentCharges(), full);
    EXPECT_EQ(machine->ShownAnimation(), "full") << "the fill animation ends on full";
    EXPECT_EQ(raised.back(), full);

    // A refill of a full machine raises nothing; one of a part-used machine plays no fill.
    const auto before = raised.size();
    // The number of events is compared, since the charges alone would look the same with or
    // without a needless event.
    machine->Refill();
    EXPECT_EQ(raised.size(), before);
    machine->UseCharge(e);
    machine->Refill();
    EXPECT_EQ(machine->ShownAnimation(), "full");
    EXPECT_EQ(machine->currentCharges(), full);
}

TEST_F(VendingMachineTest, TheTicketBonusRaisesTheMaximumAndTheRefillPriceNeverTurnsNegative) {
    AddFloors({RoomType::Office, RoomType::Funzone});
    auto* machine = AddMachine(1, VendingMachineType::Chocolate);
    ASSERT_NE(machine, nullptr);
    const auto& sheet = game::LoadPartsOfConfig::VendingMachineData.at(VendingMachineType::Chocolate);
    const double price = sheet.RechargePrice.GetDouble();
    ASSERT_GT(price, 0);

    struct Case {
        int charges;
        double share;
    };
    // The price is the missing share of the sheet's maximum: full costs nothing, empty the whole
    // price. The half case needs an even maximum: 20 gives 10 charges and a share of 0.5, but 15
    // would give 7 charges and a share of 8/15.
    for (Case c : {Case{sheet.MaxCharges, 0.0}, Case{0, 1.0}, Case{sheet.MaxCharges / 2, 0.5}}) {
        SCOPED_TRACE(c.charges);
        machine->SetCharges(c.charges);
        EXPECT_NEAR(machine->GetRefillPrice().GetDouble(), price * c.share, price * 1e-6);
    }

    AddTicketBonus(401, 5);
    // The last case of the loop left the machine at half, and the raised maximum must not add
    // charges by itself.
    EXPECT_EQ(machine->GetRemainingCharges(), sheet.MaxCharges / 2) << "reading the charges changes none";
    EXPECT_EQ(machine->maxCharges, sheet.MaxCharges + 5) << "the maximum follows the ticket bonus";
    machine->Refill();
    EXPECT_EQ(machine->currentCharges(), sheet.MaxCharges + 5);
    // The machine now holds five charges more than the sheet's maximum. With a maximum of 20 the
    // missing share would be (20 - 25) / 20 = -0.25, a refill that pays the player, so the price
    // is held at zero.
    const auto overFull = machine->GetRefillPrice();
    EXPECT_FALSE(overFull < game::HexavigesimalNumber()) << "the price of a machine above the sheet's maximum";
    EXPECT_EQ(overFull.GetDouble(), 0.0);
}

TEST_F(VendingMachineTest, AStopTakesOneSecondAndGivesTheBuffAtItsEnd) {
    AddFloors({RoomType::Office, RoomType::Diner});
    auto* machine = AddMachine(1, VendingMachineType::Energy);
    ASSERT_NE(machine, nullptr);
    auto* e = SpawnEmployee(game::Employee::Artist);
    ASSERT_NE(e, nullptr);
    // A slow worker: the stop is one second all the same.
    e->set_WorkTimeMultiplier(3);
    const int full = machine->currentCharges();

    game::Task_Vending stop(e, 1, machine);
    // PickUp starts the stop: it sets the idle time and the Needs state but takes no charge yet.
    stop.PickUp();
    EXPECT_EQ(stop.IdleTime, 1.f);
    EXPECT_EQ(e->currentState(), game::EmployeeState::Needs);
    EXPECT_EQ(machine->currentCharges(), full) << "the charge is used at the end";
    int frames = 0;
    // The limit of 100 frames turns a stop that never ends into a failed count instead of a hang.
    while (!stop.Finished && frames < 100) {
        Frame(0.25);
        stop.DoTask();
        ++frames;
    }
    // Four frames of 0.25 reach exactly one second. If the multiplier of 3 counted, the number of
    // frames would differ.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(machine->currentCharges(), full - 1);
    ASSERT_EQ(e->BuffList.size(), 1u);
    EXPECT_NE(dynamic_cast<game::VendingBuffSpeed*>(e->BuffList.front().get()), nullptr);

    // A locked employee waits at the machine; an empty machine gives nothing.
    machine->SetCharges(0);
    game::Task_Vending atEmpty(e, 1, machine);
    atEmpty.PickUp();
    e->Locked = true;
    // Eight frames are two seconds, twice the length of a stop, so only the lock can be holding
    // the task open.
    for (int i = 0; i < 8; ++i) {
        Frame(0.25);
        atEmpty.DoTask();
    }
    EXPECT_FALSE(atEmpty.Finished);
    e->Locked = false;
    Frame(0.25);
    // One more frame of 0.25 is enough after unlocking, so the time spent locked counts towards
    // the second.
    atEmpty.DoTask();
    EXPECT_TRUE(atEmpty.Finished);
    // The one buff is still that of the first stop; the finished stop at the empty machine added
    // none.
    EXPECT_EQ(e->BuffList.size(), 1u);
}

TEST(VendingMachineSkins, EachTypeHasItsSkinAndAnyOtherIsOutOfRange) {
    const std::pair<VendingMachineType, const char*> cases[] = {
        {VendingMachineType::Energy, "energy"},         {VendingMachineType::Coffee, "coffee"},
        {VendingMachineType::Chocolate, "schokolade"},  {VendingMachineType::Love, "streicheln"},
        {VendingMachineType::Motivation, "motivation"}, {VendingMachineType::BubbleTea, "bubble_tea"}};
    for (const auto& [type, skin] : cases) EXPECT_EQ(game::VendingMachineRoomBehaviour::GetSkinName(type), skin);
    EXPECT_THROW(game::VendingMachineRoomBehaviour::GetSkinName(VendingMachineType::Unknown), std::out_of_range);
    // The unknown kind throws before the null employee and data can matter.
    EXPECT_THROW(game::MakeVendingBuff(VendingMachineType::Unknown, nullptr, nullptr), std::out_of_range);
}

TEST_F(VendingMachineTest, AFloorTakesOneSideRoomWhicheverKindComesSecond) {
    AddFloors({RoomType::Office, RoomType::Diner, RoomType::Toilet});
    ASSERT_NE(AddMachine(1, VendingMachineType::Energy), nullptr);
    ASSERT_NE(AddPlayground(2, game::InvestorType::Golf), nullptr);
    // These four calls try every pairing, a machine and a playground each after a machine on floor
    // 1 and after a playground on floor 2. A refusal answers null.
    EXPECT_EQ(AddMachine(1, VendingMachineType::Coffee), nullptr);
    EXPECT_EQ(AddPlayground(1, game::InvestorType::Bow), nullptr);
    EXPECT_EQ(AddMachine(2, VendingMachineType::Coffee), nullptr);
    EXPECT_EQ(AddPlayground(2, game::InvestorType::Jump), nullptr);
    int sideRooms = 0;
    // Counting the tower's rooms shows that a refused call left no room behind. Entries can be
    // empty, hence the test of r.
    for (auto& r : tower->AllRooms)
        sideRooms += r && (r->Type == RoomType::VendingMachine || r->Type == RoomType::Investor);
    EXPECT_EQ(sideRooms, 2);
    auto* kitchen = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(1));
    ASSERT_NE(kitchen, nullptr);
    ASSERT_TRUE(kitchen->VendingMachine);
    EXPECT_EQ(kitchen->VendingMachine->MachineType, VendingMachineType::Energy) << "the first one stays";
}

}  // namespace
}  // namespace siderooms_test
