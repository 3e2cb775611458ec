// The class-wide lists of janitors, leads and technicians waiting for work.
#include <functional>
#include <string>

#include "simulation/employees/janitor_behaviour.h"
#include "simulation/employees/lead_behaviour.h"
#include "simulation/employees/technician_behaviour.h"
#include "staff_fixture.h"

namespace {

using game::Employee;
using game::EmployeeState;

// The list is reached through a callable, so each call reads its present state; a vector stored
// here would be fixed when kCases was built.
struct ListCase {
    Employee role;
    std::function<std::vector<game::EmployeeBehaviour*>()> members;
};

// Copies the entries into base-class pointers so that one signature serves all three lists. A
// result does not follow later changes to the list.
std::vector<game::EmployeeBehaviour*> Widen(const auto& list) { return {list.begin(), list.end()}; }

const ListCase kCases[] = {
    {Employee::Janitor, [] { return Widen(game::JanitorBehaviour::WaitingJanitors.Members()); }},
    {Employee::Lead, [] { return Widen(game::LeadBehaviour::WaitingLeads.Members()); }},
    {Employee::Technician, [] { return Widen(game::TechnicianBehaviour::WaitingTechnicians.Members()); }},
};

class WaitingListTest : public staff_test::StaffTest, public ::testing::WithParamInterface<ListCase> {
  protected:
    // Fetches a new copy on each call and compares addresses only, without touching the employee
    // behind the pointer.
    int Count(game::EmployeeBehaviour* e) {
        auto all = GetParam().members();
        return static_cast<int>(std::count(all.begin(), all.end(), e));
    }
};

TEST_P(WaitingListTest, ListedOnceWhileWaitingAndDroppedByAnyOtherState) {
    auto* e = SpawnWithProbe(GetParam().role);
    auto* other = SpawnWithProbe(GetParam().role);
    e->ChangeState(EmployeeState::WaitingForWork);
    // Entering the same state again must not add a second entry, so the count below is 1 and not
    // 2.
    e->ChangeState(EmployeeState::WaitingForWork);
    other->ChangeState(EmployeeState::WaitingForWork);
    EXPECT_EQ(Count(e), 1);
    EXPECT_EQ(GetParam().members().size(), 2u);

    e->ChangeState(EmployeeState::Work);
    EXPECT_EQ(Count(e), 0);
    EXPECT_EQ(Count(other), 1);
}

TEST_P(WaitingListTest, DestroyedMemberIsNeverHandedOut) {
    auto* e = SpawnWithProbe(GetParam().role);
    auto* other = SpawnWithProbe(GetParam().role);
    e->ChangeState(EmployeeState::WaitingForWork);
    other->ChangeState(EmployeeState::WaitingForWork);

    // The object still exists until the frame ends, so the next check shows that leaving the list
    // does not wait for the actual destruction.
    engine::Object::Destroy(e->gameObject());  // goes at the end of the frame
    EXPECT_EQ(Count(e), 0) << "not even in the frame of its destruction";
    RunFrames(1);
    auto left = GetParam().members();
    // Stops the test on a wrong size, because left[0] would be out of range on an empty vector.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], other);

    // No frame runs after this, so the list has to be empty as soon as the call returns.
    engine::Object::DestroyImmediate(other->gameObject());
    EXPECT_TRUE(GetParam().members().empty());
}

INSTANTIATE_TEST_SUITE_P(Roles, WaitingListTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ListCase>& info) {
                             return std::string(game::EnumName(info.param.role));
                         });

}  // namespace
