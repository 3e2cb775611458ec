// The work cycles at the desk: their yields with and without a critical roll, under a designer's
// buff, at a broken desk, and their texts, bubbles and events.
#include <gtest/gtest.h>

#include "engine/io/culture.h"
#include "progression/boss_point_service.h"
#include "simulation/employees/artist_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/employees/programmer_behaviour.h"
#include "simulation/money_service.h"
#include "simulation/tasks/task_idle.h"
#include "simulation/tasks/task_marketing_work.h"
#include "simulation/tasks/task_programmer_work.h"
#include "simulation/tasks/task_support_work.h"
#include "simulation/tasks/task_trainer_work.h"
#include "simulation/user_service.h"
#include "tasks_fixture.h"

namespace tasks_test {
namespace {

using game::Employee;
using game::FloatingTextPresets;
using game::HexavigesimalNumber;

// One row of the suite: the role whose cycle runs, and whether SetCrit forces its critical roll to
// succeed or to fail.
struct CycleCase {
    Employee role;
    bool crit;
};

// Joins the role name and a suffix, as in Programmer_Critical. The suffix keeps the two rows of a
// role apart, since gtest needs unique parameter names.
std::string CaseName(const testing::TestParamInfo<CycleCase>& info) {
    return std::string(game::EnumName(info.param.role)) + (info.param.crit ? "_Critical" : "_Plain");
}

class WorkCycleTest : public TasksTest, public testing::WithParamInterface<CycleCase> {
  protected:
    game::MoneyService* money() { return game::ServiceManager::TryGetService<game::MoneyService>(); }

    // Chooses by the type the spawned employee reports, not by the test parameter. A role added to
    // the suite needs a case here, because the test uses the result directly, and another in its
    // switch of expected yields.
    game::TaskPtr CycleFor(game::EmployeeBehaviour* e, float seconds) {
        switch (e->Type) {
            case Employee::Programmer:
                return std::make_shared<game::Task_ProgrammerWork>(e, seconds);
            case Employee::Artist:
                return std::make_shared<game::Task_ArtistWork>(e, seconds);
            case Employee::Marketing:
                return std::make_shared<game::Task_MarketingWork>(e, seconds);
            case Employee::Support:
                return std::make_shared<game::Task_SupportWork>(e, seconds);
            case Employee::Trainer:
                return std::make_shared<game::Task_TrainerWork>(e, seconds);
            default:
                return nullptr;
        }
    }
};

// One cycle of each yielding role runs for its time and then delivers exactly one yield, doubled
// by a critical roll, with the critical text shown before the yield's text.
TEST_P(WorkCycleTest, DeliversItsYieldOnceAtTheEnd) {
    const auto [role, crit] = GetParam();
    // Replaces the 100 set by SetUp, so happiness gains are measured from a middle value. Nothing
    // below depends on the exact length of the cycle, only on it outlasting its first frame and
    // ending.
    happiness->SetHappiness(50);
    // Support happiness comes from the artists at work; marketing money from the programmers.
    if (role == Employee::Support) SpawnSeated(Employee::Artist, {5, 0, 0})->ChangeState(game::EmployeeState::Work);
    // The helper's own loop is off, so it would not start working by itself; ChangeState puts it
    // in the state that counts.
    if (role == Employee::Marketing)
        SpawnSeated(Employee::Programmer, {5, 0, 0})->ChangeState(game::EmployeeState::Work);
    auto* e = SpawnSeated(role, {0, 0, 0});
    ASSERT_NE(e, nullptr);
    // The finish events are static and shared by all employees of a role, so the handlers below
    // recognise this one by its id.
    e->Id = 7;
    // SetUp left the role at -2. A critical case therefore adds 4 to reach 2, and a plain case
    // adds 0.
    SetCrit(role, crit);

    auto task = CycleFor(e, 1.f);
    const float factor = crit ? 2.f : 1.f;
    const auto moneyBefore = factoryService->GetCurrentMoney();
    const auto pointsBefore = factoryService->GetSciencePoints();
    const float happyBefore = happiness->currentHappiness();
    const float bubblesBefore = Bubbles();
    int programmerEvents = 0, marketingEvents = 0, trainerEvents = 0;
    // One token serves all four subscriptions. The handlers capture locals of this test by
    // reference, so each must be removed before those locals go out of scope.
    auto token = engine::NewEventToken();
    // The comparison adds 1 for a matching id and 0 for another, so a final count of 1 means
    // exactly one finish was reported.
    game::Task_ProgrammerWork::OnTaskFinished.Add(token, [&](int id, bool) { programmerEvents += id == 7; });
    game::Task_MarketingWork::OnTaskFinished.Add(token, [&](int id, float) { marketingEvents += id == 7; });
    game::Task_TrainerWork::OnTaskFinished.Add(token, [&](int id) { trainerEvents += id == 7; });
    // Programmer money is added as a currency (with its event); marketing money goes straight
    // onto the tower's balance.
    auto* users = game::ServiceManager::TryGetService<game::UserService>();
    int currencyEvents = 0;
    users->EventAddedCurrency.Add(token, [&](game::OfferType, HexavigesimalNumber) { ++currencyEvents; });

    // Expected yields, read before the cycle changes the balances they depend on.
    float share = 0;
    // The share is passed only because the call takes it; the test does not read it afterwards.
    const auto marketingMoney = money()->GetMarketingMoney(0, share);
    const float supportHappiness = money()->GetSupportHappiness(0);

    // These are the steps of Run written out, so that the employee's state can be checked between
    // the pick-up and the first step.
    engine::World::Get().Tick(0.05);
    task->PickUp();
    EXPECT_EQ(e->currentState(), game::EmployeeState::Work);
    task->DoTask();
    EXPECT_FALSE(task->Finished) << "a cycle of 1 s does not end in its first frame";
    // StepUntilFinished returns -1 when the frame limit runs out, so a positive result means the
    // cycle really ended.
    EXPECT_GT(StepUntilFinished(*task), 0);

    std::string yieldText;
    FloatingTextPresets preset = FloatingTextPresets::BasicText;
    // Each branch checks the balance its role changes, then leaves the preset and text of the
    // yield for the common comparison of floating texts further down.
    switch (role) {
        case Employee::Programmer: {
            // This rate is read after the cycle, unlike the marketing and support yields, which
            // were saved beforehand. The flag false asks for the unbuffed rate.
            auto expected = money()->GetProgrammerMoney(0, false) * factor;
            EXPECT_EQ(factoryService->GetCurrentMoney().ToString(), (moneyBefore + expected).ToString());
            EXPECT_EQ(programmerEvents, 1);
            preset = FloatingTextPresets::ProgrammerMoney;
            yieldText = expected.ToString();
            break;
        }
        case Employee::Marketing: {
            auto expected = marketingMoney * factor;
            EXPECT_EQ(factoryService->GetCurrentMoney().ToString(), (moneyBefore + expected).ToString());
            EXPECT_EQ(marketingEvents, 1);
            preset = FloatingTextPresets::MarketingMoney;
            yieldText = expected.ToString();
            break;
        }
        case Employee::Trainer: {
            auto expected = money()->GetTrainerPoints(0) * factor;
            EXPECT_EQ(factoryService->GetSciencePoints().ToString(), (pointsBefore + expected).ToString());
            EXPECT_EQ(trainerEvents, 1);
            preset = FloatingTextPresets::TrainerPoints;
            yieldText = expected.ToString();
            break;
        }
        // Both roles add to happiness and show the same preset; only the source of the amount
        // differs. Support uses the value saved before the cycle.
        case Employee::Artist:
        case Employee::Support: {
            const float amount =
                (role == Employee::Artist ? money()->GetArtistHappiness(0) : supportHappiness) * factor;
            // Without this check a yield of zero would also satisfy the comparison of the
            // happiness difference.
            EXPECT_GT(amount, 0.f);
            // The difference of two floats carries rounding error, hence the small tolerance
            // instead of equality.
            EXPECT_NEAR(happiness->currentHappiness() - happyBefore, amount, 1e-4);
            preset = FloatingTextPresets::ArtistHappiness;
            yieldText = engine::culture::FormatGeneral(amount);
            break;
        }
        default:
            FAIL();
    }
    EXPECT_EQ(currencyEvents, role == Employee::Programmer ? 1 : 0);
    users->EventAddedCurrency.Remove(token);
    // Trainers emit no project bubble; every other cycle emits one.
    EXPECT_FLOAT_EQ(Bubbles() - bubblesBefore, role == Employee::Trainer ? 0.f : 1.f);

    // The whole list is compared: one entry for a plain cycle, two for a critical one. A missing,
    // additional or swapped text fails the test.
    auto texts = ShownTexts();
    std::vector<std::pair<FloatingTextPresets, std::string>> expectedTexts;
    if (crit) expectedTexts.emplace_back(FloatingTextPresets::CriticalSuccess, "");
    expectedTexts.emplace_back(preset, yieldText);
    EXPECT_EQ(texts, expectedTexts);

    // These events are static and outlive the test; a handler left behind would write to dead
    // counters when a later test finishes a cycle.
    game::Task_ProgrammerWork::OnTaskFinished.Remove(token);
    game::Task_MarketingWork::OnTaskFinished.Remove(token);
    game::Task_TrainerWork::OnTaskFinished.Remove(token);
}

// Five roles, each plain and critical, give ten cases.
INSTANTIATE_TEST_SUITE_P(Roles, WorkCycleTest,
                         testing::Values(CycleCase{Employee::Programmer, false}, CycleCase{Employee::Programmer, true},
                                         CycleCase{Employee::Artist, false}, CycleCase{Employee::Artist, true},
                                         CycleCase{Employee::Marketing, false}, CycleCase{Employee::Marketing, true},
                                         CycleCase{Employee::Support, false}, CycleCase{Employee::Support, true},
                                         CycleCase{Employee::Trainer, false}, CycleCase{Employee::Trainer, true}),
                         CaseName);

// A cycle picked up at a broken desk, or whose computer breaks before it ends, yields nothing.
TEST_F(TasksTest, BrokenDeskCycleYieldsNothing) {
    auto* e = SpawnSeated(Employee::Programmer);
    ASSERT_NE(e, nullptr);
    auto cycle = std::make_shared<game::Task_ProgrammerWork>(e, 1.f);
    // Taken once before both runs, so the single comparison at the end covers the cycle started at
    // a broken desk and the one interrupted halfway.
    const auto before = factoryService->GetCurrentMoney().ToString();

    Break(e->Desk.get());
    // Run returns 1 only when the task is finished by its very first step, before any further
    // frame is ticked.
    EXPECT_EQ(Run(*cycle), 1) << "at a broken desk the cycle ends in its first frame";

    // The desk is repaired by hand and the same task object is picked up again, so the pick-up
    // also has to clear the finished state of the first run.
    e->Desk->State = game::DeskState::Ok;
    engine::World::Get().Tick(0.05);
    Start(*cycle);
    // Start has made only the first step of a 1 s cycle, so the computer breaks while the cycle is
    // under way.
    Break(e->Desk.get());
    // The interrupted cycle must still finish; otherwise its owner would be stuck with it.
    EXPECT_GT(StepUntilFinished(*cycle), 0);
    EXPECT_EQ(factoryService->GetCurrentMoney().ToString(), before);
}

// The default task is one object: each pick-up starts a full cycle again.
TEST_F(TasksTest, EachPickUpRunsAFullCycle) {
    auto* e = SpawnSeated(Employee::Programmer);
    ASSERT_NE(e, nullptr);
    auto cycle = std::make_shared<game::Task_ProgrammerWork>(e, 1.f);
    int paid = 0;
    auto token = engine::NewEventToken();
    // The id is ignored because this test spawns a single employee.
    game::Task_ProgrammerWork::OnTaskFinished.Add(token, [&](int, bool) { ++paid; });
    const int first = Run(*cycle);
    const int second = Run(*cycle);
    game::Task_ProgrammerWork::OnTaskFinished.Remove(token);
    // A 1 s cycle in frames of 0.05 s takes about 20 frames at happiness 100. More than 10 rules
    // out a cycle that ends early.
    EXPECT_GT(first, 10);
    // Equal frame counts show that neither elapsed time nor the finished flag carries over from
    // the first run.
    EXPECT_EQ(second, first);
    EXPECT_EQ(paid, 2);
}

// A buffed programmer is paid at the buffed rate and shows the buffed text: with the designer
// factor 2 and no money boost, twice the programmer money.
TEST_F(TasksTest, BuffedProgrammerEarnsTheBuffedRate) {
    auto* e = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer);
    ASSERT_NE(e, nullptr);
    // The configuration is static and shared with other tests, so the old factor is kept here and
    // put back after the cycle.
    auto saved = game::LoadPartsOfConfig::GeneralEmployee.DesignerBuffMulti;
    game::LoadPartsOfConfig::GeneralEmployee.DesignerBuffMulti = 2;
    e->BuffProgrammer(1000, 2);
    ASSERT_TRUE(e->Buffed);
    auto* money = game::ServiceManager::TryGetService<game::MoneyService>();
    // Asked for with false, so the rate stays unbuffed although the programmer already has the
    // buff. The expected payment is this value times 2.
    const auto unbuffed = money->GetProgrammerMoney(0, false);
    const auto before = factoryService->GetCurrentMoney();
    bool reportedBuffed = false;
    auto token = engine::NewEventToken();
    game::Task_ProgrammerWork::OnTaskFinished.Add(token, [&](int, bool buffed) { reportedBuffed = buffed; });

    auto cycle = std::make_shared<game::Task_ProgrammerWork>(e, 0.2f);
    EXPECT_GT(Run(*cycle), 0);
    game::Task_ProgrammerWork::OnTaskFinished.Remove(token);
    // Put back ahead of the checks, because the ASSERT_FALSE below leaves the test when it fails.
    game::LoadPartsOfConfig::GeneralEmployee.DesignerBuffMulti = saved;

    EXPECT_EQ(factoryService->GetCurrentMoney().ToString(), (before + unbuffed * 2.0).ToString());
    EXPECT_TRUE(reportedBuffed);
    auto texts = ShownTexts();
    ASSERT_FALSE(texts.empty());
    // The list runs oldest first, so the last entry is the text shown most recently.
    EXPECT_EQ(texts.back().first, FloatingTextPresets::BuffedProgrammerMoney);
}

// The balancing example: no office effect, one bought money boost (0.5), no tickets and the
// designer factor 2 pay 1.5 times the programmer money unbuffed and 4 times buffed; the money
// boost counts twice for a buffed programmer.
TEST_F(TasksTest, MoneyBoostCountsTwiceForABuffedProgrammer) {
    auto* users = game::ServiceManager::TryGetService<game::UserService>();
    auto* boss = game::ServiceManager::TryGetService<game::BossPointService>();
    if (!users->User()) users->InitializedLoad();
    // A large balance, so that the purchase below does not fail for lack of points.
    users->AddCurrency(HexavigesimalNumber(1e9), game::OfferType::BossPointOffer);
    bool bought = false;
    // The outcome arrives through the callback, which has to run within this call for the next
    // check to see it.
    boss->TryBuyGoldBoost([&](bool ok) { bought = ok; });
    ASSERT_TRUE(bought);
    // This and the next check fix the inputs of the factors 1.5 and 4. If the configuration
    // changes, the test stops here instead of failing on a sum that is hard to explain.
    ASSERT_EQ(boss->GetGoldBoost().ToString(), HexavigesimalNumber(0.5).ToString());
    ASSERT_EQ(game::LoadPartsOfConfig::GetRoomEffectValue(game::OfficeType::Programmer, 0), "0");
    const auto saved = game::LoadPartsOfConfig::GeneralEmployee.DesignerBuffMulti;
    game::LoadPartsOfConfig::GeneralEmployee.DesignerBuffMulti = 2;
    // Taken from the configuration and not from the money service, so the expected payment does
    // not rest on the calculation being tested.
    const double base = game::LoadPartsOfConfig::GeneralEmployee.ProgrammerMoney;

    auto* e = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer);
    ASSERT_NE(e, nullptr);
    // The order matters: both passes use the same employee and nothing here removes the buff, so
    // the unbuffed pass has to come first.
    for (bool buffed : {false, true}) {
        SCOPED_TRACE(buffed ? "buffed" : "unbuffed");
        if (buffed) e->BuffProgrammer(1000, 2);
        // Read again in each pass, since the first pass has already raised the balance.
        const auto before = factoryService->GetCurrentMoney();
        auto cycle = std::make_shared<game::Task_ProgrammerWork>(e, 0.1f);
        EXPECT_GT(Run(*cycle), 0);
        // Unbuffed: 1 + 0.5 = 1.5. Buffed: (1 + 0.5 + 0.5) * 2 = 4. Counting the boost once would
        // give 3, and multiplying by 1.5 twice would give 4.5.
        auto expected = HexavigesimalNumber(base) * (buffed ? 4.0 : 1.5);
        expected.Apply();
        EXPECT_EQ(factoryService->GetCurrentMoney().ToString(), (before + expected).ToString());
    }
    game::LoadPartsOfConfig::GeneralEmployee.DesignerBuffMulti = saved;
}

// The work animation follows the role and sub-type.
TEST_F(TasksTest, CycleAnimationsBySubType) {
    struct Row {
        Employee role;
        game::EmployeeSubType subType;
        std::string animation;
    };
    using S = game::EmployeeSubType;
    // The names cannot be derived from the sub-type: Artist_3D, Programmer_Frontend and Support_QA
    // share one animation, and Marketing_Social uses work_trainer.
    const Row rows[] = {
        {Employee::Artist, S::Artist_3D, "work_designer-programmer"},
        {Employee::Artist, S::Artist_Sound, "work_sounddesigner"},
        {Employee::Artist, S::Basis_Artist, "work_artist"},
        {Employee::Programmer, S::Programmer_Backend, "work_backend_developer"},
        {Employee::Programmer, S::Programmer_Frontend, "work_designer-programmer"},
        {Employee::Marketing, S::Marketing_Online, "work_online_marketing"},
        {Employee::Marketing, S::Marketing_Social, "work_trainer"},
        {Employee::Marketing, S::Basis_Marketing, "work_marketing"},
        {Employee::Support, S::Support_Admin, "work_server_admin"},
        {Employee::Support, S::Support_QA, "work_designer-programmer"},
        {Employee::Support, S::Basis_Support, "work_support"},
    };
    for (const auto& row : rows) {
        // No desk is needed, because the tasks are only constructed and never picked up. The
        // animation name must therefore be set by the constructor.
        auto* e = Spawn(row.role, {}, row.subType);
        ASSERT_NE(e, nullptr);
        game::TaskPtr task;
        // CycleFor belongs to WorkCycleTest and is not available in this fixture. A row with
        // another role needs its own line here, or the task stays null.
        if (row.role == Employee::Artist) task = std::make_shared<game::Task_ArtistWork>(e, 1.f);
        if (row.role == Employee::Programmer) task = std::make_shared<game::Task_ProgrammerWork>(e, 1.f);
        if (row.role == Employee::Marketing) task = std::make_shared<game::Task_MarketingWork>(e, 1.f);
        if (row.role == Employee::Support) task = std::make_shared<game::Task_SupportWork>(e, 1.f);
        EXPECT_EQ(task->AnimationName, row.animation) << game::EnumName(row.subType);
    }
}

// A plain idle break stands in its idle pose, never in the walk.
TEST_F(TasksTest, IdleBreaksPlayTheIdleAnimationOfTheSubType) {
    using S = game::EmployeeSubType;
    struct Row {
        Employee role;
        S subType;
        const char* animation;
    };
    // Being a basic sub-type does not decide the pose: Basis_Programmer and Basis_Artist use the
    // plain one, while Basis_Support uses the longer name.
    const Row rows[] = {
        {Employee::Programmer, S::Basis_Programmer, "idle"},
        {Employee::Programmer, S::Programmer_Frontend, "idle"},
        {Employee::Artist, S::Basis_Artist, "idle"},
        {Employee::Programmer, S::Programmer_Backend, "idle_designer-technician-trainer"},
        {Employee::Marketing, S::Marketing_Social, "idle_designer-technician-trainer"},
        {Employee::Designer, S::Designer_Writer, "idle_designer-technician-trainer"},
        {Employee::Designer, S::Designer_Level, "idle_designer-technician-trainer"},
        {Employee::Artist, S::Artist_3D, "idle_designer-technician-trainer"},
        {Employee::Support, S::Support_Admin, "idle_designer-technician-trainer"},
        {Employee::Support, S::Basis_Support, "idle_designer-technician-trainer"},
    };
    for (const auto& [role, subType, animation] : rows) {
        SCOPED_TRACE(game::EnumName(subType));
        auto* e = Spawn(role, {}, subType);
        ASSERT_NE(e, nullptr);
        // The task can live on the stack because the test picks it up directly and no queue takes
        // ownership of it.
        game::Task_Idle idle(e, 1.f);
        EXPECT_EQ(idle.AnimationName, animation);
        // The name is checked before the pick-up and the skeleton after it, so both the choice of
        // the pose and its handover to the controller are covered.
        idle.PickUp();
        ASSERT_NE(e->SkeletonController, nullptr);
        EXPECT_EQ(e->SkeletonController->CurrentAnimation(), animation);
    }
}

}  // namespace
}  // namespace tasks_test
