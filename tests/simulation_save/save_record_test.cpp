// The save record's JSON form: written and read back field for field, the new player's record, and
// records with unknown and missing keys.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/datetime.h"
#include "engine/io/json.h"
#include "framework/types/employee_key_struct.h"
#include "simulation/save/save_data.h"
#include "simulation/save/templates.h"
#include "support/game_fixture.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::json::Json;
using game::HexavigesimalNumber;
using game::SaveData;
using game::UserData;

// Local times are written with their offset, so the offset is pinned to two hours and the expected
// texts do not depend on the machine's time zone.
class SaveRecordTest : public testing_support::ConfigTest {
  protected:
    void SetUp() override {
        ConfigTest::SetUp();
        engine::DateTime::SetLocalOffsetForTests(engine::TimeSpan::FromHours(2));
    }
    // The offset is static, so it is given back before the next test.
    void TearDown() override {
        engine::DateTime::SetLocalOffsetForTests(std::nullopt);
        ConfigTest::TearDown();
    }

    // Writes the record and reads the text into a fresh one, so a member that is not written shows
    // up as its default. A caller that wants to check the format gets the JSON through the text
    // pointer.
    static SaveData RoundTrip(const SaveData& in, std::string* text = nullptr) {
        std::string written = engine::json::ToText(in);
        if (text) *text = written;
        SaveData out;
        engine::json::FromText(written, out);
        return out;
    }
};

/// A record with every member away from its default.
SaveData FullRecord() {
    SaveData s;
    // The profile is held by pointer and has to exist before the reference below can be bound to
    // it.
    s.UserData = std::make_shared<UserData>();
    UserData& u = *s.UserData;
    // A tick is 100 nanoseconds, so 1234567 ticks are 0.1234567 seconds: all seven decimals have
    // to survive the text form.
    u.LastTime = DateTime(2026, 3, 5, 14, 22, 11, 0, DateTimeKind::Local).AddTicks(1234567);
    u.LastOffer = DateTime(2026, 3, 5, 12, 0, 0, 0, DateTimeKind::Utc);
    u.TodaysOffersBought = std::vector<bool>{true, false, true};
    u.TotalGatheredBossPoints = HexavigesimalNumber::Raw(12.5, 3);
    u.TutorialStep = 45;
    u.TutorialDone = true;
    u.AmountResets = 4;
    u.ChosenOlympiaCharacter = "artist_2";
    u.OlympiaSkillThrowTwo = 7;
    // 0.1f has no exact binary form, so this also covers a float whose decimal text must lead back
    // to the same value.
    u.OlympiaRowBest = 0.1f;
    u.LockedHeightGoals = {3, 9};
    // Writes into an existing entry, so the default list must already hold at least five.
    u.StreakProgress[4] = game::QuestState::Completed;
    u.PaymentQueue = {{"premium_pack_1", {101, 102}}, {"starter", {7}}};
    u.UnlockedVendingMachines = {game::VendingMachineType::Coffee, game::VendingMachineType::BubbleTea};
    u.UnlockedInvestor = {game::InvestorType::Jump};
    u.RunningQuest = std::make_shared<game::QuestData>();
    u.RunningQuest->Name = "quest_3";
    u.RunningQuest->QuestId = 3;
    u.RunningQuest->StartPoint = DateTime(2026, 1, 2, 3, 4, 5, 0, DateTimeKind::Utc);
    // An enum is the key here. JSON object keys are texts, so its number is written as a string.
    u.RunningQuest->NeededBubbles = {{game::EmployeeSubType::Artist_3D, HexavigesimalNumber::Raw(5, 1)}};
    u.RunningQuest->ProgressBubbles = {{game::EmployeeSubType::Basis_Programmer, HexavigesimalNumber(3)}};
    u.RunningQuest->State = game::QuestState::Running;
    u.CurrentPremiumResetCounter = 2;
    u.set_CurrentBossPoints(HexavigesimalNumber::Raw(1.25, 2));
    u.set_CurrentPremium(77);

    s.Money = HexavigesimalNumber::Raw(3.5, 4);
    s.ElevatorType = game::ElevatorType::Lift;
    s.LiftCabinUnlocked = true;
    s.CabinCount = 3;
    s.BuildLevels = {{0, 6, 2}, {1, 0, 1}};
    s.BuildMachines = {{2, 1, 4}};
    s.BuildInvestors = {{1, 0, true}};
    // This list and the next run in step, one entry per desk: 6 with 16 is a staffed desk, 0 with
    // 999 an empty one.
    s.Employees = {6, 6, 0, 0};
    s.SubEmployees = {16, 7, 999, 999};
    s.NumberOfDirt = 2;
    s.NumberOfBrokenComputer = 1;
    s.NumberOfMaxExmployees = 40;
    s.SciencePoints = HexavigesimalNumber::Raw(9.75, 1);
    s.Happiness = 62.5f;
    s.SavedBuffs = {{3, 12.5f}};
    s.MaxLevels = 20;
    // Larger than 32 bits can hold (4294967295 at most), so a read through a narrower type would
    // change it. The reward's item id uses the same number for the same reason.
    s.MoneyBoosts = 5000000000LL;
    s.ScienceBoosts = 2;
    s.UnlockedEmployees = std::vector<game::EmployeeSubType>{game::EmployeeSubType::Support_QA};
    s.UnlockedLift = 2;
    s.UnlockedRoomUpgrades = std::vector<game::RoomUpgradeStruct>{{2, game::OfficeType::Trainer}};
    s.UnlockedNeedRooms = {game::RoomType::Toilet};
    s.TicketSave = {{12, 3, 1}};
    s.EventSave = {{4, 19.99f, 2}};
    game::EventRewardData reward;
    reward.EventId = 4;
    reward.RewardLevel = 1;
    reward.ItemId = {5000000000LL};
    reward.Amount = {2};
    reward.Threshold = 9.5f;
    s.UnlockedEventRewards = {reward};
    s.VideoBoostEnding = DateTime(2026, 3, 5, 15, 0, 0, 0, DateTimeKind::Local);
    s.Setting = game::EnviromentSetting(game::SettingAttribute::DirtChance, game::SettingAttribute::IdleTime, 0.3f);
    // A copy of the quest and not the same pointer, so the profile and the run hold separate
    // objects with equal content.
    s.RunningQuest = std::make_shared<game::QuestData>(*u.RunningQuest);
    // The six values have no names of their own in the JSON; they are written as numbered items,
    // Item4 being the fourth.
    s.MiniQuestData =
        game::MiniQuestSaveData("Hire", "SC", "0", "1.5 A", HexavigesimalNumber(2), HexavigesimalNumber(5));
    return s;
}

// Two checks in one: the values survive a round trip, then the text itself is pinned. The second
// is needed because a format change made in both writer and reader would pass the first.
TEST_F(SaveRecordTest, FullRecordReadsBackFieldForField) {
    const SaveData in = FullRecord();
    std::string text;
    const SaveData out = RoundTrip(in, &text);

    // The whole record compares equal through its JSON value; the checks below pin the formats.
    EXPECT_EQ(engine::json::Write(out), engine::json::Write(in));
    ASSERT_TRUE(out.UserData);
    const UserData& u = *out.UserData;
    EXPECT_EQ(u.LastTime, in.UserData->LastTime);
    EXPECT_EQ(u.LastTime.Kind(), DateTimeKind::Local);
    EXPECT_EQ(u.LastOffer.Kind(), DateTimeKind::Utc);
    // FullRecord() leaves LastReset alone, so its default stands for the third kind of time beside
    // Local and Utc.
    EXPECT_EQ(u.LastReset.Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(u.CurrentBossPoints(), HexavigesimalNumber::Raw(1.25, 2));
    EXPECT_EQ(u.CurrentPremium(), 77);
    EXPECT_EQ(u.PaymentQueue.at("premium_pack_1"), (std::vector<int>{101, 102}));
    EXPECT_EQ(u.RunningQuest->NeededBubbles.at(game::EmployeeSubType::Artist_3D), HexavigesimalNumber::Raw(5, 1));
    EXPECT_EQ(out.MoneyBoosts, 5000000000LL);
    EXPECT_EQ(out.UnlockedEventRewards.at(0).ItemId, (std::vector<std::int64_t>{5000000000LL}));
    ASSERT_TRUE(out.MiniQuestData);
    EXPECT_EQ(*out.MiniQuestData, *in.MiniQuestData);
    ASSERT_TRUE(out.Setting);
    EXPECT_EQ(out.Setting->GetSettingValue(game::SettingAttribute::DirtChance),
              in.Setting->GetSettingValue(game::SettingAttribute::DirtChance));

    // The text is parsed again rather than compared as a string, so spacing does not matter.
    const Json j = engine::json::Parse(text);
    const Json& user = j["UserData"];
    // Local time carries the pinned offset of two hours. Below it, UTC ends in Z, and the
    // unspecified kind has no suffix at all.
    EXPECT_EQ(user["LastTime"], "2026-03-05T14:22:11.1234567+02:00");
    EXPECT_EQ(user["LastOffer"], "2026-03-05T12:00:00Z");
    EXPECT_EQ(user["LastReset"], "0001-01-01T00:00:00");
    // Number and exponent are stored as they are, not multiplied out: Raw(3.5, 4) stays 3.5 and 4.
    EXPECT_EQ(j["Money"], Json::parse(R"({"Number":3.5,"Exponent":4})"));
    EXPECT_EQ(j["ElevatorType"], 2) << "enums are numbers";
    EXPECT_EQ(user["UnlockedVendingMachines"], Json::parse("[1,5]"));
    EXPECT_EQ(user["PaymentQueue"], Json::parse(R"({"premium_pack_1":[101,102],"starter":[7]})"));
    // Artist_3D has the number 5, which becomes the key "5".
    EXPECT_EQ(user["RunningQuest"]["NeededBubbles"], Json::parse(R"({"5":{"Number":5.0,"Exponent":1}})"));
    EXPECT_EQ(j["MiniQuestData"]["Item4"], "1.5 A");
    EXPECT_EQ(j["MiniQuestData"]["Item6"], Json::parse(R"({"Number":5.0,"Exponent":0})"));
    // The first constructor argument is written as the positive effect, the second as the negative
    // one: DirtChance is 4 and IdleTime is 0.
    EXPECT_EQ(j["Setting"]["PositiveEffect"], 4);
    EXPECT_EQ(j["Setting"]["NegativeEffect"], 0);
    // 0.3f read as a double is about 0.30000001, so an exact comparison with 0.3 would fail.
    EXPECT_NEAR(j["Setting"]["EffectValue"].get<double>(), 0.3, 1e-6);
    // 77 is the premium balance set in FullRecord(), so the last key of the profile has to be
    // CurrentPremium.
    EXPECT_EQ(user.back(), 77) << "the two properties come last";
}

// A new player's record goes through the same round trip, so the template values are checked as
// the next start would read them.
TEST_F(SaveRecordTest, NewPlayerRecordHoldsTheTemplateValues) {
    SaveData s;
    s.UserData = game::Templates::GetUserTemplate();
    std::string text;
    const SaveData out = RoundTrip(s, &text);
    const UserData& u = *out.UserData;
    EXPECT_EQ(u.TodaysOffersBought, std::vector<bool>(10, false));
    EXPECT_EQ(u.StreakProgress, std::vector<game::QuestState>(30, game::QuestState::Failed));
    EXPECT_EQ(u.ChosenOlympiaCharacter, "programmer_0");
    // Only the sum of the four skills is pinned here, not how it is spread over them.
    EXPECT_EQ(u.OlympiaSkillRawOne + u.OlympiaSkillRawTwo + u.OlympiaSkillThrowOne + u.OlympiaSkillThrowTwo, 4);
    EXPECT_EQ(u.ActiveLevels, 10);
    EXPECT_EQ(u.NeedRoomThreshold, 3);
    EXPECT_EQ(u.SupportEmployeeThreshold, 3);
    EXPECT_TRUE(u.ReceiveNotifications);
    EXPECT_EQ(u.LastTime.Kind(), DateTimeKind::Local);
    EXPECT_EQ(u.LastOffer.Kind(), DateTimeKind::Local);
    // These times have never been set, and the minimum date stands for that.
    for (const DateTime& t : {u.LastDayOlympiaPlayed, u.StreakStarted, u.InvestorReady, u.LastReset, u.NextDailyQuest,
                              u.StartPointTimedOffer, u.LastRewardBoxOpened})
        EXPECT_EQ(t, DateTime::MinValue());

    const Json j = engine::json::Parse(text);
    // Backing fields, events and links to running objects belong to memory only. A key with one of
    // these names would mean that the writer had picked up an internal member.
    for (const char* hidden : {"_CurrentPremium", "_currentBossPoints", "BossPointsChanged", "EventPremiumChanged",
                               "CurrentFactory", "RunningMiniQuest"})
        EXPECT_FALSE(j["UserData"].contains(hidden)) << hidden;
    EXPECT_TRUE(j["UserData"].contains("CurrentBossPoints"));
    EXPECT_TRUE(j["UserData"].contains("CurrentPremium"));
    EXPECT_TRUE(j["UserData"]["RunningQuest"].is_null()) << "empty members are null";
    EXPECT_TRUE(j["MiniQuestData"].is_null());
    EXPECT_TRUE(j["UnlockedEmployees"].is_null());
    // A plain list without entries is written as an empty array, unlike UnlockedEmployees above,
    // which is null until it is set.
    EXPECT_EQ(j["BuildLevels"], Json::array());
    EXPECT_EQ(j["NumberOfLiftCabins"], 0);
}

// Records from a newer or an older game must both load: extra keys are skipped at the top level
// and inside the profile, and absent keys leave the member as it was constructed.
TEST_F(SaveRecordTest, UnknownKeysAreIgnoredAndMissingKeysKeepTheirDefaults) {
    SaveData out;
    // The unknown keys hold a nested object and a list, so skipping has to work for whole
    // structures and not just for single values.
    engine::json::FromText(R"({"UserData":{"TutorialStep":7,"SomethingNew":{"a":[1]},"CurrentPremium":12},
                               "Money":{"Number":2.0,"Exponent":1},"FutureList":[1,2,3]})",
                           out);
    ASSERT_TRUE(out.UserData);
    EXPECT_EQ(out.UserData->TutorialStep, 7);
    // This and the next value are not in the text, so they show that reading does not clear what
    // it does not find.
    EXPECT_EQ(out.UserData->SupportEmployeeThreshold, 3);
    EXPECT_EQ(out.UserData->OlympiaSkillRawOne, 1);
    EXPECT_EQ(out.UserData->CurrentPremium(), 12);
    EXPECT_EQ(out.Money, HexavigesimalNumber::Raw(2, 1));
    EXPECT_TRUE(out.BuildLevels.empty());
    // A missing town stays unset; no ordinary town is put in its place.
    EXPECT_FALSE(out.Setting);
}

TEST_F(SaveRecordTest, ReadingAssignsTheBalancesThroughTheirSetters) {
    UserData u;
    int premiumEvents = 0, bossEvents = 0;
    // The handler adds 1 only for the value 5, so the count is 1 when the final balance is
    // announced exactly once. Calls with other values do not show here.
    u.EventPremiumChanged.Add([&](int v) { premiumEvents += v == 5; });
    u.BossPointsChanged.Add([&](HexavigesimalNumber v) { bossEvents += v == HexavigesimalNumber(9); });
    // Both balances go through their setters, which raise the events. A reader that wrote to the
    // fields directly would leave both counters at 0.
    engine::json::FromText(R"({"CurrentPremium":5,"CurrentBossPoints":{"Number":9.0,"Exponent":0}})", u);
    EXPECT_EQ(premiumEvents, 1);
    EXPECT_EQ(bossEvents, 1);
}

// When a town's positive and negative effect are the same attribute, they cancel out: the town
// reads back without an effect, and its chance is that of a default town despite the strength of
// 0.4.
TEST_F(SaveRecordTest, EqualTownEffectsReadBackAsAnOrdinaryTown) {
    SaveData in;
    in.Setting =
        game::EnviromentSetting(game::SettingAttribute::BreakChance, game::SettingAttribute::BreakChance, 0.4f);
    const SaveData out = RoundTrip(in);
    ASSERT_TRUE(out.Setting);
    EXPECT_FALSE(out.Setting->HasEffect());
    EXPECT_EQ(out.Setting->GetSettingValue(game::SettingAttribute::BreakChance),
              game::EnviromentSetting().GetSettingValue(game::SettingAttribute::BreakChance));
}

// Each unequal pair differs in one member only, first the sub-type and then the role, so a
// comparison that left out either one would fail.
TEST(EmployeeKeyStructTest, EqualOnlyWhenBothMembersAre) {
    using game::Employee;
    using game::EmployeeKeyStruct;
    using game::EmployeeSubType;
    EXPECT_EQ(EmployeeKeyStruct(Employee::Artist, EmployeeSubType::Artist_3D),
              EmployeeKeyStruct(Employee::Artist, EmployeeSubType::Artist_3D));
    EXPECT_NE(EmployeeKeyStruct(Employee::Artist, EmployeeSubType::Artist_3D),
              EmployeeKeyStruct(Employee::Artist, EmployeeSubType::Basis_Artist));
    EXPECT_NE(EmployeeKeyStruct(Employee::Artist, EmployeeSubType::Artist_3D),
              EmployeeKeyStruct(Employee::Designer, EmployeeSubType::Artist_3D));
}

}  // namespace
