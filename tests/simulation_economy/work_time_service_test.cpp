// Job durations, need-room times and the video work boost with its real-time check.
#include <string>
#include <vector>

#include "economy_fixture.h"
#include "engine/core/prefs.h"
#include "engine/gfx/texture.h"
#include "engine/io/json.h"
#include "framework/feedback/screen_animation_service.h"
#include "progression/ticket_service.h"
#include "simulation/i_rewarded_videos.h"
#include "simulation/save/save_data.h"
#include "simulation/user_service.h"
#include "support/scripted_ads.h"

namespace economy_test {
namespace {

using game::Employee;

// Checks how work durations are worked out from config, tickets, room levels and the town, and how
// a video boost is granted, extended, saved and noticed. The fixture writes known config values
// and pins the calendar clock before a test body runs, so expected results can be computed by
// hand. Boost tests deal with two kinds of time: the calendar clock, moved by hand, decides
// whether a boost has ended, while frames of real time let the once-a-second check run. The active
// flag therefore changes after both have moved on, not when the boost end is written.
class WorkTimeServiceTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        game::TimeService::MaximumTimeDay = 144.f;  // a game minute is 0.1 s
        auto& e = game::LoadPartsOfConfig::GeneralEmployee;
        e.DesignerBuffDuration = 30;
        e.TechnicianRepairTime = 60;
        e.JanitorCleanTime = 40;
        e.LeadWakeupTime = 20;
        game::LoadPartsOfConfig::GeneralFactory.VideoAdBoostTime = 10;
        // A pinned clock lets the tests compare boost ends with exact equality, since the service
        // and the test read the same moment.
        engine::DateTime::SetUtcNowForTests(engine::DateTime(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc));
        userService = game::ServiceManager::GetService<game::UserService>();
        userService->InitializedLoad();
    }

    // The tests use effect 2 to shorten work and effect 3 as the chance of a critical success. The
    // amount is a fraction: 0.25 takes a quarter off, 1 makes the roll certain.
    void Tickets(int effect, Employee role, float amount) {
        game::ServiceManager::GetService<game::TicketService>()->UpgradeTicket(effect, static_cast<int>(role), amount);
    }
    // Reads the room's effect from the same config as the service, so expectations built on it
    // still hold when the room tables are rebalanced.
    static double Effect(game::OfficeType type, int level) {
        return engine::culture::ParseDouble(game::LoadPartsOfConfig::GetRoomEffectValue(type, level));
    }

    /// Runs about `seconds` of real time in frames of a tenth of a second.
    void RunRealSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 10 + 0.5), 0.1); }

    game::UserService* userService = nullptr;
};

TEST_F(WorkTimeServiceTest, JobDurationsInGameSeconds) {
    // Starts as true so that the false below proves the call writes its output argument even when
    // no critical success is rolled.
    bool crit = true;
    EXPECT_FLOAT_EQ(workTimeService->GetDesignerBuffTime(0, crit), 3.f);
    EXPECT_FALSE(crit);
    // The room effect counts in game minutes and works in opposite directions: it is added to the
    // designer's buff but taken off the janitor's cleaning time.
    EXPECT_NEAR(workTimeService->GetDesignerBuffTime(1), (30 + Effect(game::OfficeType::Designer, 1)) * 0.1, 1e-4);
    EXPECT_FLOAT_EQ(workTimeService->GetTechnicianWorkTime(0), 6.f);
    EXPECT_FLOAT_EQ(workTimeService->GetJanitorWorkTime(0), 4.f);
    EXPECT_FLOAT_EQ(workTimeService->GetLeadWorkTime(0), 2.f);
    EXPECT_NEAR(workTimeService->GetJanitorWorkTime(1), (40 - Effect(game::OfficeType::Janitor, 1)) * 0.1, 1e-4);

    // The ticket work bonus shortens the three searching jobs.
    Tickets(2, Employee::Technician, 0.25f);
    // 60 minutes are 6 s, and a quarter less leaves 4.5 s.
    EXPECT_FLOAT_EQ(workTimeService->GetTechnicianWorkTime(0), 4.5f);
}

TEST_F(WorkTimeServiceTest, CriticalRollsMakeJobsInstantAndDoubleTheDesignersBuff) {
    for (Employee role : {Employee::Designer, Employee::Technician, Employee::Janitor, Employee::Lead})
        Tickets(3, role, 1.f);  // a sure critical success
    // Starts as false, the opposite of the expected answer, so an untouched argument would fail
    // the test.
    bool crit = false;
    // The designer's job is a buff, so success lengthens it: 30 minutes are 3 s, doubled to 6 s.
    // The other three roles get their work done in no time.
    EXPECT_FLOAT_EQ(workTimeService->GetDesignerBuffTime(0, crit), 6.f);
    EXPECT_TRUE(crit);
    EXPECT_EQ(workTimeService->GetTechnicianWorkTime(0), 0.f);
    EXPECT_EQ(workTimeService->GetJanitorWorkTime(0), 0.f);
    EXPECT_EQ(workTimeService->GetLeadWorkTime(0), 0.f);
}

// One row of the visit table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct NeedTimeCase {
    std::string name;
    game::RoomType room;
    bool home;
    float expected;  // game minutes in an ordinary town
};

class NeedRoomTimeTest : public WorkTimeServiceTest, public ::testing::WithParamInterface<NeedTimeCase> {};

TEST_P(NeedRoomTimeTest, MinutesOfAVisit) {
    auto& n = game::LoadPartsOfConfig::NeedTime;
    // The six configured times differ from each other, so a swapped room or a mixed-up home flag
    // gives a wrong number.
    n.Home_Food = 90, n.Work_Food = 30, n.Home_Play = 60, n.Work_Play = 20, n.Home_Toilet = 45, n.Work_Toilet = 10;
    EXPECT_FLOAT_EQ(workTimeService->GetNeedRoomTime(GetParam().room, GetParam().home), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rooms, NeedRoomTimeTest,
                         ::testing::Values(NeedTimeCase{"KitchenAtHome", game::RoomType::Diner, true, 90},
                                           NeedTimeCase{"KitchenAtWork", game::RoomType::Diner, false, 30},
                                           NeedTimeCase{"FunZoneAtHome", game::RoomType::Funzone, true, 60},
                                           NeedTimeCase{"FunZoneAtWork", game::RoomType::Funzone, false, 20},
                                           NeedTimeCase{"ToiletAtHome", game::RoomType::Toilet, true, 45},
                                           NeedTimeCase{"ToiletAtWork", game::RoomType::Toilet, false, 10},
                                           NeedTimeCase{"AnyOtherRoom", game::RoomType::Office, false, 30}),
                         [](const ::testing::TestParamInfo<NeedTimeCase>& info) { return info.param.name; });

TEST_F(WorkTimeServiceTest, NeedRoomTimesFollowTheTown) {
    game::LoadPartsOfConfig::NeedTime.Work_Toilet = 10;
    game::LoadPartsOfConfig::NeedTime.Work_Food = 30;
    auto& s = game::LoadPartsOfConfig::NewGameSettings;
    // Equal minimum and maximum leave 0.2 as the single value in the range, which keeps the result
    // predictable.
    s.MinRollToiletTime = s.MaxRollToiletTime = 0.2f;
    s.MinRollKitchenTime = s.MaxRollKitchenTime = 0.2f;
    factoryService->Setting =
        game::EnviromentSetting(game::SettingAttribute::ToiletTime, game::SettingAttribute::KitchenTime, 0.5f);
    // The setting's first attribute shortens its visits and the second lengthens its own: 10 * 0.8
    // = 8 here, 30 * 1.2 = 36 for the kitchen.
    EXPECT_FLOAT_EQ(workTimeService->GetNeedRoomTime(game::RoomType::Toilet, false), 8.f);
    EXPECT_FLOAT_EQ(workTimeService->GetNeedRoomTime(game::RoomType::Diner, false), 36.f);
    // Other rooms stay at 30 and don't pick up the kitchen's town factor, which would give 36.
    EXPECT_FLOAT_EQ(workTimeService->GetNeedRoomTime(game::RoomType::Elevator, false), 30.f);
}

TEST_F(WorkTimeServiceTest, EarlyTutorialGrantsTheBoostWithoutAVideo) {
    int clicks = 0;
    workTimeService->EventVideoButtonClick.Add(engine::NewEventToken(), [&] { ++clicks; });
    const engine::DateTime now = engine::DateTime::Now();

    // Step 21 is the last one that grants the boost for free; together with 22 below it pins the
    // boundary from both sides.
    userService->User()->TutorialStep = 21;
    workTimeService->VideoButtonClick();
    EXPECT_EQ(workTimeService->VideoBoostEnding, now.AddMinutes(10));
    EXPECT_EQ(clicks, 1);

    // From step 22 on a video must be watched; with no ad network none is shown.
    userService->User()->TutorialStep = 22;
    workTimeService->VideoButtonClick();
    // Still ten minutes: a second grant would have stacked to twenty. The click event is raised
    // all the same, so listeners can't take it as proof of a boost.
    EXPECT_EQ(workTimeService->VideoBoostEnding, now.AddMinutes(10));
    EXPECT_EQ(clicks, 2);
}

class WorkTimeVideoTest : public WorkTimeServiceTest {
  protected:
    void SetUp() override {
        // Goes in before the base SetUp, so the scripted network is already installed when that
        // fetches the services and loads the user.
        ads = testing_support::ScriptedAdNetwork::Install();
        WorkTimeServiceTest::SetUp();
    }
    std::shared_ptr<testing_support::ScriptedAdNetwork> ads;
};

TEST_F(WorkTimeVideoTest, LaterInTheTutorialTheBoostComesWithTheVideosRewardOnly) {
    engine::PlayerPrefs::SetString(game::IRewardedVideos::kVideoAdsActivatedKey, "true");
    // The ad is requested while frames run, so the test waits for it to appear before completing
    // its load; the click below needs a loaded ad.
    ASSERT_TRUE(RunUntil([&] { return ads->current() != nullptr; }, 200));
    ads->CompleteLoad();
    userService->User()->TutorialStep = 22;
    const engine::DateTime before = workTimeService->VideoBoostEnding;

    workTimeService->VideoButtonClick();
    EXPECT_EQ(ads->shownAd(), ads->current());
    EXPECT_EQ(workTimeService->VideoBoostEnding, before) << "waiting for the video";
    ads->Watch(true);
    // No frame runs between the reward and this check, so the boost must be granted within the
    // reward's own callback.
    EXPECT_EQ(workTimeService->VideoBoostEnding, engine::DateTime::Now().AddMinutes(10));
}

TEST_F(WorkTimeServiceTest, BoostsStackEndToEndOrStartAgainFromNow) {
    // What flies onto the top bar's productivity when a boost starts.
    ASSERT_TRUE(workTimeService->VideoBoostProductivitySprite);
    EXPECT_EQ(workTimeService->VideoBoostProductivitySprite->name, "productivity");
    const engine::DateTime start = engine::DateTime::Now();
    workTimeService->AddTimeToOffline();
    engine::DateTime::AdvanceClockForTests(engine::TimeSpan(0, 1, 0));
    workTimeService->AddTimeToOffline();
    // The second boost is added to the running one's end, giving start + 20 minutes; counting from
    // the moment of the call would give start + 11.
    EXPECT_EQ(workTimeService->VideoBoostEnding, start.AddMinutes(20));

    engine::DateTime::AdvanceClockForTests(engine::TimeSpan(1, 0, 0));  // long expired
    // The clock now stands at start + 61 minutes, well past the old end at start + 20, so the new
    // ten minutes count from now.
    workTimeService->AddTimeToOffline();
    EXPECT_EQ(workTimeService->VideoBoostEnding, engine::DateTime::Now().AddMinutes(10));
}

TEST_F(WorkTimeServiceTest, TheFlagFollowsTheBoostOncePerRealSecond) {
    std::vector<bool> changes;
    workTimeService->EventVideoBonusChanged.Add(engine::NewEventToken(), [&](bool on) { changes.push_back(on); });
    // Lets the routine make its first check before there is a boost, so the next one is about a
    // second away and the flag can't turn on early.
    RunFrames(1);  // the routine starts
    workTimeService->AddTimeToOffline();
    EXPECT_FALSE(game::WorkTimeService::videoBonusActive);  // not before the next check

    RunRealSeconds(1.2);
    EXPECT_TRUE(game::WorkTimeService::videoBonusActive);
    EXPECT_TRUE(game::ScreenAnimationService::VideoBonusActive());

    engine::Time::SetTimeScale(0);  // real time: the boost runs out with the game paused as well
    RunRealSeconds(3);
    // One second more than the boost's ten minutes, so it has ended however little the frames
    // moved the clock.
    engine::DateTime::AdvanceClockForTests(engine::TimeSpan(0, 10, 1));
    RunRealSeconds(1.2);
    // The time scale is global, so it's put back before the checks.
    engine::Time::SetTimeScale(1);
    EXPECT_FALSE(game::WorkTimeService::videoBonusActive);
    EXPECT_FALSE(game::ScreenAnimationService::VideoBonusActive());
    // The event marks changes, not checks: the several checks during the three paused seconds add
    // no entries.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(WorkTimeServiceTest, ARunningBoostSurvivesARestart) {
    workTimeService->AddTimeToOffline();
    game::SaveData save;
    save.VideoBoostEnding = workTimeService->VideoBoostEnding;
    const std::string text = engine::json::Write(save).dump();

    // A new launch: a fresh service, the save read back from its text, a few minutes later.
    engine::Object::DestroyImmediate(workTimeService);
    // The flag is static and would outlive the service, so destroying the service has to clear it.
    EXPECT_FALSE(game::WorkTimeService::videoBonusActive);
    auto* restarted = engine::GameObject::Create("Services")->AddComponent<game::WorkTimeService>();
    restarted->OnRegister();
    game::SaveData loaded;
    engine::json::Read(engine::json::Parse(text), loaded);
    // The end time alone is carried over; the new service works out the flag from it at its next
    // check.
    restarted->VideoBoostEnding = loaded.VideoBoostEnding;
    engine::DateTime::AdvanceClockForTests(engine::TimeSpan(0, 4, 0));

    RunRealSeconds(1.5);
    EXPECT_TRUE(game::WorkTimeService::videoBonusActive);
    // 4 minutes plus 6 minutes and 1 second is just past the ten granted before the restart, so
    // the time spent between launches counts too.
    engine::DateTime::AdvanceClockForTests(engine::TimeSpan(0, 6, 1));
    RunRealSeconds(1.2);
    EXPECT_FALSE(game::WorkTimeService::videoBonusActive);
}

}  // namespace
}  // namespace economy_test
