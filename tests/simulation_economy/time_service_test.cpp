// The in-game clock: conversions, the per-frame step with its day roll-over, the release of due
// dirt spots and breakdowns, the day plan, the restore after loading and freezing.
#include <cmath>
#include <string>
#include <vector>

#include "economy_fixture.h"
#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "simulation/save/save_data.h"
#include "simulation/tasks/task_idle.h"

namespace economy_test {
namespace {

using game::TimeService;

// `name` is used as the suffix of the generated test name, so it must be unique within the suite
// and made of characters googletest accepts there: letters and digits, no spaces.
struct ConversionCase {
    std::string name;
    float hours;  // argument of GetTimeAtHour
    // In game seconds. With a 144-second day an hour lasts 144 / 24 = 6 seconds, so 10 hours give
    // 60.
    float expected;
};

// Needs no services or tower, because the conversions are static and are called here with nothing
// but the static day length set. That length outlives a test, so it is put back afterwards for
// whatever runs next in the same process.
class ClockConversionTest : public ::testing::TestWithParam<ConversionCase> {
  protected:
    void SetUp() override {
        saved_ = TimeService::MaximumTimeDay;
        TimeService::MaximumTimeDay = 144.f;
    }
    void TearDown() override { TimeService::MaximumTimeDay = saved_; }

  private:
    float saved_ = 144.f;
};

TEST_P(ClockConversionTest, GameSecondsOfAnHour) {
    EXPECT_NEAR(TimeService::GetTimeAtHour(GetParam().hours), GetParam().expected, 1e-4);
}

// The last two cases pin the upper edge: 23.99 hours still give 23.99 * 6 = 143.94, while 24 wraps
// to 0 instead of giving 144, the full day length.
INSTANTIATE_TEST_SUITE_P(Day144, ClockConversionTest,
                         ::testing::Values(ConversionCase{"Midnight", 0, 0}, ConversionCase{"OneHour", 1, 6},
                                           ConversionCase{"TenOClock", 10, 60},
                                           ConversionCase{"JustBeforeMidnight", 23.99f, 143.94f},
                                           ConversionCase{"HourTwentyFourIsTheNextDay", 24, 0}),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

// A minute is 144 / 1440 = 0.1 game seconds, so 90 minutes give 9.
TEST_F(ClockConversionTest, MinutesAndDurationTexts) {
    EXPECT_NEAR(TimeService::GetTimeForMinutes(1), 0.1f, 1e-6);
    EXPECT_NEAR(TimeService::GetTimeForMinutes(90), 9.f, 1e-5);
    // 5 hours are 30 seconds and 7.5 minutes are 0.75. Converting the sum of 30.75 back gives
    // 5.125 hours, whose fraction is 7.5 minutes; the text cuts that to 7 and does not round up.
    EXPECT_EQ(
        TimeService::GetGameTimeFromRealTime(TimeService::GetTimeAtHour(5) + TimeService::GetTimeForMinutes(7.5f)),
        "5h:7m");
    // 27 hours are 162 seconds: one day of 144 and 18 left over, which is 3 hours. From a full day
    // on, the text shows days and hours in place of hours and minutes.
    EXPECT_EQ(TimeService::GetGameTimeFromRealTime(27 * 6.f), "1d:3h");
}

// Fixes the day at 144 seconds so that the times in the tests can be worked out by hand: 6 seconds
// an hour, whatever the configuration says. The assignment must follow the base set-up, which
// first saves the previous length for its TearDown to restore.
class TimeServiceTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        TimeService::MaximumTimeDay = 144.f;
    }

    /// An office with `desks` occupied desks.
    game::OfficeRoomBehaviour* OfficeWithStaff(int desks) {
        // Desks join the tower's breakable list in creation order, so with equal offices the index
        // of a desk tells its office: with 4 desks each, index 14 is the third desk of the fourth
        // office.
        auto* office = AddOffice();
        for (int i = 0; i < desks; ++i) Hire(game::Employee::Programmer, AddDesk(office));
        return office;
    }

    // Log written by event handlers, so that a test can compare the order of different events in
    // one go.
    std::vector<std::string> events;
};

TEST_F(TimeServiceTest, InitialisationTakesTheConfiguredDayAndStartsAtFive) {
    const float configured = static_cast<float>(game::LoadPartsOfConfig::GeneralFactory.GameDayInSeconds);
    // A wrong value on purpose: the check below can then pass only if initialisation writes the
    // configured length itself.
    TimeService::MaximumTimeDay = 1;
    timeService->OnInitializedAll();
    EXPECT_EQ(TimeService::MaximumTimeDay, configured);
    // Five o'clock is five twenty-fourths of the day, which would be 30 seconds in a 144-second
    // day.
    EXPECT_FLOAT_EQ(timeService->CurrentTime(), configured / 24 * 5);
}

TEST_F(TimeServiceTest, DayRollsOverOnceAndPlansTheNewDay) {
    auto* office = OfficeWithStaff(2);
    auto* employee = Tower()->AllEmployees.front().get();
    game::TutorialService::SpawnDirt = true;
    game::TutorialService::BreakComputer = true;
    // A chance of 1 makes each draw succeed, so the number of planned entries is exact and only
    // their times stay random.
    Tower()->ChanceDirt = 1;
    Tower()->ChanceBrokenComputer = 1;
    // A tenth of a second before midnight. The hour is set to match, since 143.9 / 6 is 23.98, and
    // the next step has one hour to leave.
    timeService->set_CurrentTime(143.9f);
    timeService->set_CurrentHour(23);
    // The hour setter raises before it stores, so the handler sees the hour being left.
    timeService->EventHourChanged.Add(engine::NewEventToken(), [&] {
        events.push_back("leaving hour " + std::to_string(static_cast<int>(timeService->CurrentHour())));
    });
    timeService->EventNewDay.Add(engine::NewEventToken(), [&] {
        // The time is logged as whole tenths to keep float noise out of the text: 0.2 becomes 2.
        // The count of timed tasks shows whether planning had already happened when the event was
        // raised.
        events.push_back("new day at " +
                         std::to_string(static_cast<int>(std::lround(timeService->CurrentTime() * 10))) + ", planned " +
                         std::to_string(employee->timedTasks.size()));
    });

    // 143.9 + 0.3 = 144.2, which wraps to 0.2: the surplus is carried into the new day, not
    // dropped.
    timeService->Step(0.3f);
    EXPECT_NEAR(timeService->CurrentTime(), 0.2f, 1e-4);
    // 144.2 / 6 is just over 24, so this frame still reports hour 24 although the time has already
    // wrapped. The next step brings it to 0, which is why the hour event is raised twice around
    // midnight but the day event once.
    EXPECT_EQ(timeService->CurrentHour(), 24.f);  // for the frame that ends the day
    EXPECT_FALSE(employee->timedTasks.empty());   // planned after the event
    timeService->Step(0.1f);
    EXPECT_EQ(timeService->CurrentHour(), 0.f);

    // The handler finds the clock already wrapped and no tasks planned yet, so a listener to the
    // new day must not count on the day's plan being there.
    EXPECT_EQ(events, (std::vector<std::string>{"leaving hour 23", "new day at 2, planned 0", "leaving hour 24"}));
    // The new day's draws: the office's dirt spot and both desks' breakdowns, later that day.
    ASSERT_EQ(timeService->RoomsToGetDirty.size(), 1u);
    EXPECT_EQ(timeService->RoomsToGetDirty[0].Room.get(), office);
    EXPECT_GT(timeService->RoomsToGetDirty[0].Time, 0.2f);
    ASSERT_EQ(timeService->ComputersToBreak.size(), 2u);
    for (const auto& entry : timeService->ComputersToBreak) EXPECT_GT(entry.Time, 0.2f);
    EXPECT_EQ(factoryService->currentDay(), 2);
    // The time is now 0.2 + 0.1 = 0.3 seconds, which is 0.05 hours or 3 minutes.
    EXPECT_NEAR(timeService->CurrentMinute, 0.3f / 6.f * 60.f, 1e-3);
}

TEST_F(TimeServiceTest, HourEventOnlyOnAChangeOfHour) {
    int hours = 0;
    timeService->EventHourChanged.Add(engine::NewEventToken(), [&] { ++hours; });
    timeService->set_CurrentTime(60.f);  // 10:00
    timeService->set_CurrentHour(10);
    for (int i = 0; i < 5; ++i) timeService->Step(1.f);  // 10:50
    EXPECT_EQ(hours, 0);
    // 65 + 1.5 = 66.5 seconds is 11.08 hours, so this is the first step that crosses an hour; the
    // five before it end at 65, or 10.83.
    timeService->Step(1.5f);
    EXPECT_EQ(hours, 1);
    EXPECT_EQ(timeService->CurrentHour(), 11.f);
}

TEST_F(TimeServiceTest, PerFrameUpdateFollowsTheScaledFrameTime) {
    timeService->set_CurrentTime(10.f);
    engine::Time::SetTimeScale(2);
    // Ten frames of 0.1 seconds at double speed add 2 game seconds. This runs the ordinary frame
    // loop instead of calling Step, so it also covers the hook that feeds the scaled frame time to
    // the clock.
    RunFrames(10, 0.1);
    EXPECT_NEAR(timeService->CurrentTime(), 12.f, 1e-3);
    // The time scale is engine-wide, not part of the service, so it is set back by hand.
    engine::Time::SetTimeScale(1);
}

TEST_F(TimeServiceTest, DueDirtComesOnePerFrameInListOrder) {
    auto* a = AddOffice();
    auto* b = AddOffice();
    auto* c = AddOffice();
    timeService->set_CurrentTime(50.f);
    // At 50 the entries for 10, 20 and 30 are overdue and the one for 70 is not. It stands first
    // to show that an entry still waiting does not block those behind it. Room `a` appears twice,
    // so entries are tracked one by one and not per room.
    timeService->RoomsToGetDirty = {{70.f, a}, {10.f, b}, {20.f, c}, {30.f, a}};

    // The rooms still listed after each frame. Three frames release b, c and the second a in turn,
    // and the fourth finds nothing due.
    std::vector<std::vector<game::RoomBehaviour*>> left;
    for (int frame = 0; frame < 4; ++frame) {
        timeService->Step(0.01f);
        std::vector<game::RoomBehaviour*> rooms;
        for (const auto& entry : timeService->RoomsToGetDirty) rooms.push_back(entry.Room.get());
        left.push_back(rooms);
    }
    using Rooms = std::vector<game::RoomBehaviour*>;
    EXPECT_EQ(left, (std::vector<Rooms>{{a, c, a}, {a, a}, {a}, {a}}));  // the one due at 70 waits
}

TEST_F(TimeServiceTest, BreakdownsNeedAnEmployeeAndASoldDeskEndsTheWalk) {
    auto* office = AddOffice();
    auto* staffed = AddDesk(office);
    Hire(game::Employee::Programmer, staffed);
    auto* empty = AddDesk(office);  // its employee was fired
    auto* sold = AddDesk(office);
    timeService->set_CurrentTime(50.f);
    // The order matters: the due staffed desk comes last, so it shows how many frames the two
    // entries before it use up.
    timeService->ComputersToBreak = {{10.f, empty}, {99.f, sold}, {20.f, staffed}};
    // Destroyed at once and not at the end of a frame, so the list already holds an entry without
    // a live desk when the next step runs. Its time of 99 is still far off, which shows that such
    // an entry goes without waiting to be due.
    engine::Object::DestroyImmediate(sold->gameObject());

    timeService->Step(0.01f);  // the fired employee's desk: dropped, not broken
    EXPECT_EQ(empty->State, game::DeskState::Ok);
    ASSERT_EQ(timeService->ComputersToBreak.size(), 2u);

    // The walk ends at the sold desk, so the staffed one behind it stays intact for one more frame
    // although it was due at 20.
    timeService->Step(0.01f);  // the sold desk is dropped before it is due, and nothing else happens
    ASSERT_EQ(timeService->ComputersToBreak.size(), 1u);
    EXPECT_EQ(staffed->State, game::DeskState::Ok);

    timeService->Step(0.01f);
    EXPECT_TRUE(timeService->ComputersToBreak.empty());
    EXPECT_EQ(staffed->State, game::DeskState::Broken);
    EXPECT_EQ(factoryService->GetNumberBrokenComputer(), 1);
}

// A clock with nothing due leaves its lists alone, yet sees every change: desks sold while it
// rests go one a frame, an entry added through the list is seen at once, a due one when its time
// comes.
TEST_F(TimeServiceTest, ARestingClockSeesSoldDesksAddedEntriesAndItsTime) {
    auto* office = AddOffice();
    auto* staffed = AddDesk(office);
    Hire(game::Employee::Programmer, staffed);
    auto* soldFirst = AddDesk(office);
    auto* soldNext = AddDesk(office);
    timeService->set_CurrentTime(50.f);
    // Nothing is due at 50, and the entry that will be due first stands last, behind the two desks
    // about to be sold.
    timeService->ComputersToBreak = {{90.f, soldFirst}, {95.f, soldNext}, {60.f, staffed}};
    for (int frame = 0; frame < 3; ++frame) timeService->Step(0.01f);
    ASSERT_EQ(timeService->ComputersToBreak.size(), 3u) << "nothing due yet";

    engine::Object::DestroyImmediate(soldFirst->gameObject());
    engine::Object::DestroyImmediate(soldNext->gameObject());
    timeService->Step(0.01f);
    EXPECT_EQ(timeService->ComputersToBreak.size(), 2u);
    timeService->Step(0.01f);
    EXPECT_EQ(timeService->ComputersToBreak.size(), 1u) << "the second sold desk goes in the next frame";

    // Written straight into the public list and not through a service call, so the clock may not
    // rely on being told about new entries.
    timeService->RoomsToGetDirty.emplace_back(0.f, office);
    timeService->Step(0.01f);
    EXPECT_TRUE(timeService->RoomsToGetDirty.empty()) << "an entry due at once is seen in the next frame";
    EXPECT_EQ(staffed->State, game::DeskState::Ok);

    // Six steps of 0.01 have brought the clock to 50.06; ten more seconds take it to 60.06, just
    // past the breakdown at 60.
    timeService->Step(10.f);
    EXPECT_EQ(staffed->State, game::DeskState::Broken) << "due at 60";
    EXPECT_TRUE(timeService->ComputersToBreak.empty());
}

TEST_F(TimeServiceTest, DayPlanDrawsDirtForOfficesAndBreakdownsForDesksWhenAllowed) {
    OfficeWithStaff(4);
    OfficeWithStaff(4);
    // Has the same component class as an office but another room type, so the dirt draw has to go
    // by `Type` and not by class.
    auto* side = engine::GameObject::Create("Vending")->AddComponent<game::OfficeRoomBehaviour>();
    side->Type = game::RoomType::VendingMachine;
    Tower()->AllRooms.emplace_back(side);
    Tower()->ChanceDirt = 1;
    Tower()->ChanceBrokenComputer = 1;
    timeService->set_CurrentTime(0.f);

    // Both tutorial switches are off from the fixture's set-up. They hold back dirt and breakdowns
    // only; the employees' own day is planned all the same.
    timeService->SetDailyTasks();  // held back (as the tutorial does before its steps 8 and 10)
    EXPECT_TRUE(timeService->RoomsToGetDirty.empty());
    EXPECT_TRUE(timeService->ComputersToBreak.empty());
    for (const auto& e : Tower()->AllEmployees) EXPECT_FALSE(e->timedTasks.empty());

    game::TutorialService::SpawnDirt = true;
    game::TutorialService::BreakComputer = true;
    timeService->SetDailyTasks();
    EXPECT_EQ(timeService->RoomsToGetDirty.size(), 2u);  // every office, not the side room
    EXPECT_EQ(timeService->ComputersToBreak.size(), 8u);
    for (const auto& entry : timeService->RoomsToGetDirty) {
        EXPECT_GT(entry.Time, 0.f);
        EXPECT_LE(entry.Time, 144.f);
        EXPECT_NE(entry.Room.get(), side);
    }

    // Planned late in the day, only the draws still ahead are kept.
    timeService->ClearEventList();
    // One second before the end of the day. A draw is kept if it falls in that last second, so
    // fewer than the eight desks are expected to get an entry.
    timeService->set_CurrentTime(143.f);
    timeService->SetDailyTasks();
    for (const auto& entry : timeService->ComputersToBreak) EXPECT_GT(entry.Time, 143.f);
    EXPECT_LT(timeService->ComputersToBreak.size(), 8u);
}

TEST_F(TimeServiceTest, LoadingTheSaveResumesAtTenWithItsDirtAndBreakdownsDue) {
    OfficeWithStaff(4);
    OfficeWithStaff(4);
    game::SaveData save;
    save.NumberOfDirt = 2;
    save.NumberOfBrokenComputer = 1;
    // Any time other than 60 will do; it shows that loading replaces the clock's time.
    timeService->set_CurrentTime(123.f);

    timeService->LoadBreakAndDirt(save);
    EXPECT_FLOAT_EQ(timeService->CurrentTime(), 60.f);
    ASSERT_EQ(timeService->RoomsToGetDirty.size(), 2u);
    ASSERT_EQ(timeService->ComputersToBreak.size(), 1u);
    for (const auto& entry : timeService->RoomsToGetDirty) EXPECT_EQ(entry.Room->Type, game::RoomType::Office);

    // Two dirt spots at one per frame need both frames. The breakdown is released alongside them,
    // so the two lists do not take turns.
    for (int frame = 0; frame < 2; ++frame) timeService->Step(0.01f);
    EXPECT_TRUE(timeService->RoomsToGetDirty.empty());
    EXPECT_EQ(factoryService->GetNumberBrokenComputer(), 1);
}

// The first counts describe the tower, the next two what the save claims, and the last two what
// should end up in the lists. `brokenDesks` are staffed but already broken, so they cannot be
// broken again.
struct RestoreCase {
    std::string name;
    int offices, staffedDesks, emptyDesks, brokenDesks;
    int savedDirt, savedBroken;
    std::size_t dirtRestored, brokenRestored;
};

// The base fixture is already a googletest fixture, so only the parameter interface is mixed in;
// TestWithParam would bring in a second Test base.
class TimeServiceRestoreTest : public TimeServiceTest, public ::testing::WithParamInterface<RestoreCase> {};

// A save counting more than the tower can take back still ends, restoring what fits.
TEST_P(TimeServiceRestoreTest, RestoreAlwaysEnds) {
    const RestoreCase& c = GetParam();
    game::OfficeRoomBehaviour* office = nullptr;
    for (int i = 0; i < c.offices; ++i) office = AddOffice();
    // Without an office the desks still need a home room. A diner provides one, so the tower has a
    // room, yet none that can take the dirt.
    if (!office) {
        office = engine::GameObject::Create("Kitchen")->AddComponent<game::OfficeRoomBehaviour>();
        office->Type = game::RoomType::Diner;
        Tower()->AllRooms.emplace_back(office);
    }
    for (int i = 0; i < c.staffedDesks; ++i) Hire(game::Employee::Programmer, AddDesk(office));
    for (int i = 0; i < c.emptyDesks; ++i) AddDesk(office);
    for (int i = 0; i < c.brokenDesks; ++i) {
        auto* desk = AddDesk(office);
        Hire(game::Employee::Programmer, desk);
        desk->State = game::DeskState::Broken;
    }
    timeService->LoadBreakAndDirt(c.savedDirt, c.savedBroken);
    EXPECT_EQ(timeService->RoomsToGetDirty.size(), c.dirtRestored);
    EXPECT_EQ(timeService->ComputersToBreak.size(), c.brokenRestored);
    std::vector<game::DeskBehaviour*> desks;
    // Each restored breakdown must belong to a distinct desk that has a worker and still works.
    // Otherwise the count could look right while some entries would break nothing.
    for (const auto& entry : timeService->ComputersToBreak) {
        EXPECT_TRUE(entry.Desk->Worker);
        EXPECT_EQ(entry.Desk->State, game::DeskState::Ok);
        EXPECT_EQ(std::find(desks.begin(), desks.end(), entry.Desk.get()), desks.end()) << "a desk drawn twice";
        desks.push_back(entry.Desk.get());
    }
}

// Dirt may fall twice in one office, as 3 spots fit into 2 offices, but a desk is drawn at most
// once. In the third case 5 breakdowns are saved, but of 6 desks 3 are empty and 1 is broken
// already, so 2 come back.
INSTANTIATE_TEST_SUITE_P(Counts, TimeServiceRestoreTest,
                         ::testing::Values(RestoreCase{"EverythingFits", 2, 4, 0, 0, 3, 4, 3, 4},
                                           RestoreCase{"DirtWithoutAnyOffice", 0, 2, 0, 0, 3, 1, 0, 1},
                                           RestoreCase{"FewerStaffedDesksThanSaved", 1, 2, 3, 1, 0, 5, 0, 2},
                                           RestoreCase{"NoTowerDesks", 1, 0, 0, 0, 1, 2, 1, 0}),
                         [](const ::testing::TestParamInfo<RestoreCase>& info) { return info.param.name; });

TEST_F(TimeServiceTest, TutorialForcesDirtAndBreakdowns) {
    std::vector<game::OfficeRoomBehaviour*> offices;
    for (int i = 0; i < 5; ++i) offices.push_back(OfficeWithStaff(4));  // 20 breakable desks
    timeService->set_CurrentTime(50.f);

    // True picks the fifth office, false the first.
    timeService->SpawnDirtNow(true);
    timeService->SpawnDirtNow(false);
    ASSERT_EQ(timeService->RoomsToGetDirty.size(), 2u);
    EXPECT_EQ(timeService->RoomsToGetDirty[0].Room.get(), offices[4]);
    EXPECT_EQ(timeService->RoomsToGetDirty[1].Room.get(), offices[0]);
    for (const auto& entry : timeService->RoomsToGetDirty) {
        // One to two seconds behind the clock at 50, so both spots are already due at the next
        // step.
        EXPECT_GE(entry.Time, 48.f);
        EXPECT_LE(entry.Time, 49.f);
    }

    timeService->BreakComputerNow(true);
    timeService->BreakComputerNow(false);
    ASSERT_EQ(timeService->ComputersToBreak.size(), 2u);
    // True takes the fifteenth desk and a time already past; false takes the first desk and a time
    // up to one second ahead, so that breakdown may need a short wait.
    EXPECT_EQ(timeService->ComputersToBreak[0].Desk.get(), Tower()->BreakableDesks[14].get());
    EXPECT_FLOAT_EQ(timeService->ComputersToBreak[0].Time, 48.f);
    EXPECT_EQ(timeService->ComputersToBreak[1].Desk.get(), Tower()->BreakableDesks[0].get());
    EXPECT_GE(timeService->ComputersToBreak[1].Time, 50.f);
    EXPECT_LE(timeService->ComputersToBreak[1].Time, 51.f);
}

TEST_F(TimeServiceTest, TutorialForcingInASmallTowerUsesWhatThereIs) {
    // The fixture creates its tower on first use, so these calls must come before the first office
    // is added. They have to return without a tower and leave nothing in the lists.
    timeService->SpawnDirtNow(true);  // no tower
    timeService->BreakComputerNow(true);
    OfficeWithStaff(2);
    timeService->SpawnDirtNow(true);  // fewer than five offices: nothing
    EXPECT_TRUE(timeService->RoomsToGetDirty.empty());
    // Unlike dirt, which is skipped when the fifth office does not exist, a breakdown falls back
    // to the first desk.
    timeService->BreakComputerNow(true);  // fewer than fifteen desks: the first one
    ASSERT_EQ(timeService->ComputersToBreak.size(), 1u);
    EXPECT_EQ(timeService->ComputersToBreak[0].Desk.get(), Tower()->BreakableDesks[0].get());
}

TEST_F(TimeServiceTest, FreezingKeepsTimeAndTimeScale) {
    timeService->set_CurrentTime(TimeService::GetTimeAtHour(14));
    engine::Time::SetTimeScale(2);
    // Stores the time (84 seconds at 14:00) and the time scale, then stops the clock and sets the
    // scale to 1.
    timeService->SaveStopTime();
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(timeService->IsRunning());

    // Setting the time by force still works while frozen: 12 * 6 = 72.
    timeService->ForceSetTime(12);
    EXPECT_FLOAT_EQ(timeService->CurrentTime(), 72.f);
    RunFrames(5, 0.5);  // frozen: no time passes
    EXPECT_FLOAT_EQ(timeService->CurrentTime(), 72.f);

    // Brings back the stored 84 and the double speed; the 72 forced in between is thrown away.
    timeService->LoadStartTime();
    EXPECT_FLOAT_EQ(timeService->CurrentTime(), 84.f);
    EXPECT_EQ(engine::Time::timeScale(), 2.f);
    EXPECT_TRUE(timeService->IsRunning());
    engine::Time::SetTimeScale(1);
}

TEST_F(TimeServiceTest, SkyFollowsTheDayAndForcedTimeTintsItAnyway) {
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->gameObject()->set_tag("MainCamera");
    timeService->mainCamera = camera;
    // With the automatic tint off, the colour checked next can only come from the forced time.
    // Noon is 72 / 144, so the sky is read at 0.5.
    timeService->ChangeBackgroundColor = false;
    timeService->ForceSetTime(12);
    EXPECT_EQ(camera->backgroundColor, timeService->SkyColor.Evaluate(0.5f));
    EXPECT_EQ(timeService->GetTimeColor(), timeService->SkyColor.Evaluate(0.5f));
    EXPECT_NE(timeService->SkyColor.Evaluate(0.f), timeService->SkyColor.Evaluate(0.5f));  // night is not day

    timeService->ChangeBackgroundColor = true;
    timeService->set_CurrentTime(0.f);
    timeService->Step(0.01f);
    // The step moves the clock before it tints, so the colour belongs to 0.01 seconds and not to
    // 0.
    EXPECT_EQ(camera->backgroundColor, timeService->SkyColor.Evaluate(0.01f / 144.f));
}

TEST_F(TimeServiceTest, RemainingTimeOfDayStaysFinite) {
    auto& general = game::LoadPartsOfConfig::GeneralFactory;
    general.WorkStartHourMin = 7;
    general.WorkStartHourMax = 9;
    // The start hour is the middle of the configured range, (7 + 9) / 2 = 8. Eight hours of work
    // end at 16:00, which is 96 seconds.
    const float end = TimeService::GetTimeAtHour(16);  // start 8 + 8 working hours
    timeService->set_CurrentTime(end + 1);
    // After the end of work the result stays at 1 and does not fall below it.
    EXPECT_EQ(timeService->GetRemainingTimeOfDay(8), 1.f);
    timeService->set_CurrentTime(end / 2);
    // The result is a ratio, not a duration: end over current time, here 96 / 48 = 2.
    EXPECT_FLOAT_EQ(timeService->GetRemainingTimeOfDay(8), 2.f);
    // At time 0 that ratio would divide by zero, so the result must be finite and still above 1.
    timeService->set_CurrentTime(0.f);  // the very start of the day
    const float atMidnight = timeService->GetRemainingTimeOfDay(8);
    EXPECT_TRUE(std::isfinite(atMidnight));
    EXPECT_GT(atMidnight, 1.f);
}

TEST_F(TimeServiceTest, ForcedNewDayRestartsEveryEmployeeAtARandomHour) {
    OfficeWithStaff(2);
    auto* employee = Tower()->AllEmployees.front().get();
    // A task left over from the old day. The test keeps its own shared pointer so that it can
    // search the employee's list for this very object afterwards.
    auto stale = std::make_shared<game::Task_Idle>(employee, 5.f);
    employee->tasks.push_back(stale);
    timeService->ForceNewDay();
    // The hour is random, so only its range is checked: from 1:00 to 20:00, or 6 to 120 seconds.
    EXPECT_GE(timeService->CurrentTime(), TimeService::GetTimeAtHour(1));
    EXPECT_LE(timeService->CurrentTime(), TimeService::GetTimeAtHour(20));
    EXPECT_EQ(std::find(employee->tasks.begin(), employee->tasks.end(), stale), employee->tasks.end());
    EXPECT_FALSE(employee->timedTasks.empty());  // the day is planned again
}

}  // namespace
}  // namespace economy_test
