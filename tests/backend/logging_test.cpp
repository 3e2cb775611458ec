// The game's log records on their way to the save-game server: queues that merge, survive restarts
// and are capped, the bulk every 300 s with its fallbacks, and the rows the game's events give.
#include <gtest/gtest.h>

#include <set>

#include "backend/logging_sub_module.h"
#include "backend/notification_sub_module.h"
#include "backend_fixture.h"
#include "engine/core/log.h"
#include "simulation/logging_service.h"

namespace backend_test {
namespace {

using game::BackendCoreModule;
using game::LoggingSubModul;
using testing_support::Answer;
using testing_support::SaveRequest;
using Json = nlohmann::json;

// The full bulk and the per-kind bulk both go to this route, so a count of requests on it includes
// both.
const char* kBulk = "api/savegame/log/bulk";

// The backend is started against the loopback server, but logging is left unregistered, so a test
// can first seed the player file or check what happens without the module. The queues and
// PlayerData are reached through static members. Queue() holds records not yet sent, Sent() those
// sent and not yet accepted, and the player file mirrors both.
class LoggingTest : public BackendTest {
  protected:
    // Both log routes are given a success answer before the backend starts; tests that need a
    // refusal, an error or a delay replace it later. The Sgid is set after StartBackend, which
    // returns once the request for the game record is answered.
    void SetUp() override {
        BackendTest::SetUp();
        AnswerSuccess(kBulk);
        AnswerSuccess("api/savegame/log/add");
        StartBackend();
        BackendCoreModule::PlayerData->Sgid = "sg-me";
    }
    // The order matters: logging an event without the notification module throws std::logic_error,
    // so that module is registered first.
    void RegisterLogging() {
        BackendCoreModule::RegisterSubModule<game::NotificationSubModule>();
        BackendCoreModule::RegisterSubModule<LoggingSubModul>();
    }
    // Only the item, value and money vary. Two calls with the same item are therefore equal events
    // that merge, while different items stay separate records.
    static void Event(const std::string& item, int value = 1, int money = 0) {
        LoggingSubModul::LogEvent("Purchase_Buff_" + item, "Purchase", "Buff", item, 1, value, money, 1, 7);
    }
    /// The game events of a bulk body, decoded from their string.
    static Json Items(const SaveRequest& r, const char* key = "items") {
        // The list is a JSON string inside the JSON body, so it has to be parsed a second time. A
        // missing key throws and fails the test.
        return Json::parse(r.json.at(key).get<std::string>());
    }
};

TEST_F(LoggingTest, EqualEventsOfOneIntervalMergeAndTheBulkCarriesThemAsStrings) {
    RegisterLogging();
    Event("3", 1, 40);
    Event("3", 1, 45);
    Event("4");
    // Three events give two records: the two for item 3 add up to value 1 + 1 = 2 and money 40 +
    // 45 = 85, and item 4 stands alone.
    ASSERT_EQ(LoggingSubModul::Queue().size(), 2u);
    EXPECT_EQ(LoggingSubModul::Queue()[0].value, 2);
    EXPECT_EQ(LoggingSubModul::Queue()[0].money, 85);
    // A queued record carries the time its interval ends, not the moment of the event.
    EXPECT_EQ(LoggingSubModul::Queue()[0].timestamp, LoggingSubModul::NextTimestamp().ToUnixSeconds());

    // One second more than the 300 s interval, so that the bulk is due.
    RunSeconds(301);
    ASSERT_TRUE(Pump([&] { return server->Received(kBulk).size() == 1; }));
    // The list is held in a local because the reference below points into it for the rest of the
    // test.
    const auto bulks = server->Received(kBulk);
    const SaveRequest& bulk = bulks[0];
    EXPECT_TRUE(bulk.gzipBody);
    std::vector<std::size_t> at;
    // The search includes the quotes and the colon, so looking for "items" cannot stop at
    // "items_achievement". Rising positions prove the order of the keys in the raw text, which the
    // parsed JSON would not show.
    for (const char* key : {"sgid", "deviceId", "items_achievement", "items", "items_user_level", "items_user_session"})
        at.push_back(bulk.text.find(std::string("\"") + key + "\":"));
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << bulk.text;
    // A kind without records is still sent, as the text of an empty list.
    EXPECT_EQ(bulk.json.at("items_achievement"), "[]");
    const Json items = Items(bulk);
    ASSERT_EQ(items.size(), 2u);
    // Numbers travel as strings, although the queue and the player file hold them as integers.
    EXPECT_EQ(items[0].at("money"), "85");
    EXPECT_EQ(items[0].at("value"), "2");
    EXPECT_EQ(items[0].at("text"), "Purchase_Buff_3");
    // The game's own texts come out byte for byte in the plain wire form.
    EXPECT_NE(bulk.text.find(R"({\"item\":\"3\",\"text\":\"Purchase_Buff_3\",\"money\":\"85\")"), std::string::npos)
        << bulk.text;

    // The same event in the next interval is a record of its own; an interval with nothing sends nothing.
    ASSERT_TRUE(Pump([&] { return LoggingSubModul::Sent().empty(); }));
    RunSeconds(301);
    EXPECT_EQ(server->Received(kBulk).size(), 1u);
    Event("3");
    EXPECT_EQ(LoggingSubModul::Queue().size(), 1u);
}

TEST_F(LoggingTest, AServerTextWithQuotesStaysOneValue) {
    RegisterLogging();
    // Pasted into the list unescaped, this item would close its own string and object and open a
    // second one. Properly escaped, it comes back as one record with the same text.
    LoggingSubModul::LogEvent("Buy_Premium_pack\"},{\"x", "Buy", "Premium", "pack\"},{\"x", 1, 1, 100, 1, 3);
    RunSeconds(301);
    ASSERT_TRUE(Pump([&] { return server->Received(kBulk).size() == 1; }));
    const Json items = Items(server->Received(kBulk).at(0));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].at("item"), "pack\"},{\"x");
}

TEST_F(LoggingTest, RecordsLeftInThePlayerFileGoOutAtOnceAndARefusedBulkStaysPending) {
    // This is the form a record has in the player file, with plain integers. It has to be in
    // PlayerData before RegisterLogging for the sub-module to find it.
    Json kept = {{"text", "Collect_GoodieBox_video"},
                 {"action", "Collect"},
                 {"target", "GoodieBox"},
                 {"item", "video"},
                 {"value", 1},
                 {"money", 5},
                 {"currency", 0},
                 {"userLevel", 2},
                 {"timestamp", 100},
                 {"statRelevant", 1}};
    BackendCoreModule::PlayerData->LogDataList = {kept};
    // The request itself succeeds here, but the reply says no. That is a different path from the
    // HTTP error that sets off the fallbacks.
    server->Route(kBulk, [](const SaveRequest&) { return Json{{"Success", false}, {"Error", {{"Message", "busy"}}}}; });
    RegisterLogging();
    // No seconds are run first: the record must arrive within the pump's 10 seconds instead of
    // waiting for the 300 s interval.
    ASSERT_TRUE(Pump([&] { return server->Received(kBulk).size() == 1; }));
    EXPECT_EQ(Items(server->Received(kBulk)[0]).at(0).at("item"), "video");
    ASSERT_TRUE(Pump([&] { return LoggingSubModul::UnsentLogs(); }));
    // A refused record stays in Sent().
    EXPECT_EQ(LoggingSubModul::Sent().size(), 1u);

    // Sent again at the end of the interval, without a new record; accepted this time.
    AnswerSuccess(kBulk);
    RunSeconds(301);
    ASSERT_TRUE(Pump([&] { return LoggingSubModul::Sent().empty(); }));
    // One refused bulk and one accepted one. A per-kind bulk would have come in on the same route
    // and made this three, so a refusal does not start the fallback.
    EXPECT_EQ(server->Received(kBulk).size(), 2u);
    EXPECT_TRUE(BackendCoreModule::PlayerData->LogDataList.empty());
}

TEST_F(LoggingTest, AFailedBulkFallsBackToItsKindThenToSingleRecordsTenASecond) {
    RegisterLogging();
    for (int i = 0; i < 25; ++i) Event(std::to_string(i));
    // The error meets both the full bulk and the per-kind bulk that follows it, which pushes the
    // records on to the single route.
    server->Override(kBulk, Answer::Error(500));
    RunSeconds(301);
    ASSERT_TRUE(Pump([&] { return server->Received(kBulk).size() == 2; }));
    // The per-kind bulk carries only its kind.
    const SaveRequest kind = server->Received(kBulk)[1];
    EXPECT_EQ(kind.json.size(), 3u);
    EXPECT_EQ(Items(kind).size(), 25u);

    // Scaled time stands still while the first ten arrive: the next ten wait for one second of it.
    engine::Time::SetTimeScale(0);
    // Gathers the items of the single requests from index `from` up to but not including `to`. A
    // set is used so that the order within a batch of ten does not matter, and the size check
    // turns a short batch into a mismatch instead of a read past the end.
    auto items = [&](std::size_t from, std::size_t to) {
        std::set<std::string> out;
        const auto singles = server->Received("api/savegame/log/add");
        for (std::size_t i = from; i < to && i < singles.size(); ++i) out.insert(singles[i].json.at("item"));
        return out;
    };
    // Both ends are included here, unlike in items: range(15, 24) is the ten names that items(0,
    // 10) should give.
    auto range = [](int from, int to) {
        std::set<std::string> out;
        for (int i = from; i <= to; ++i) out.insert(std::to_string(i));
        return out;
    };
    ASSERT_TRUE(Pump([&] { return server->Received("api/savegame/log/add").size() >= 10; }));
    // Extra frames give an eleventh request the chance to show up before the exact count is
    // checked.
    RunFrames(10);
    EXPECT_EQ(server->Received("api/savegame/log/add").size(), 10u);
    // Newest first.
    EXPECT_EQ(items(0, 10), range(15, 24));
    // The player file keeps those not sent yet, oldest first.
    const auto& kept = BackendCoreModule::PlayerData->LogDataList;
    // 25 records less the ten sent leave items 0 to 14. `kept` is a reference, so the last check
    // of the test sees the same list emptied.
    ASSERT_EQ(kept.size(), 15u);
    EXPECT_EQ(kept.front().at("item"), "0");
    EXPECT_EQ(kept.back().at("item"), "14");
    engine::Time::SetTimeScale(1);
    // A single frame of one scaled second releases just one batch; time is then stopped again so
    // that the third cannot follow.
    RunFrames(1, 1.0);
    engine::Time::SetTimeScale(0);
    ASSERT_TRUE(Pump([&] { return server->Received("api/savegame/log/add").size() >= 20; }));
    EXPECT_EQ(items(10, 20), range(5, 14));
    engine::Time::SetTimeScale(1);
    RunFrames(1, 1.0);
    ASSERT_TRUE(Pump([&] { return server->Received("api/savegame/log/add").size() >= 25; }));
    EXPECT_EQ(items(20, 25), range(0, 4));
    EXPECT_EQ(server->Received("api/savegame/log/add")[0].json.at("value"), "1");
    EXPECT_TRUE(LoggingSubModul::Sent().empty());
    EXPECT_TRUE(kept.empty());
}

TEST_F(LoggingTest, APauseQueuesTheSessionAndRecordsInFlightAndOfflineSurviveInThePlayerFile) {
    RegisterLogging();
    BackendCoreModule::Offline = true;
    Event("9");
    RunSeconds(301);
    // The interval ends while offline: nothing is sent and the record stays unsent.
    EXPECT_TRUE(server->Received(kBulk).empty());
    EXPECT_TRUE(LoggingSubModul::UnsentLogs());

    backend->OnQuitSaving.Add([] {});
    backend->OnApplicationPause(true);
    const auto& file = *BackendCoreModule::PlayerData;
    ASSERT_EQ(file.UserSessionLogDataList.size(), 1u);
    const Json session = file.UserSessionLogDataList[0];
    EXPECT_EQ(session.at("userLevel"), 1);
    // The playtime must agree with the session's own start and end.
    EXPECT_EQ(session.at("playtime").get<int>(), session.at("end").get<int>() - session.at("start").get<int>());
    ASSERT_EQ(file.LogDataList.size(), 1u);
    EXPECT_EQ(file.LogDataList[0].at("item"), "9");

    // A record in flight is in the player file too.
    BackendCoreModule::Offline = false;
    // The slow answer keeps the record in flight while the checks below run.
    server->Override(kBulk, Answer::Slow(3000));
    LoggingSubModul::SendBulk();
    EXPECT_EQ(LoggingSubModul::Sent().size(), 1u);
    // Still one entry: moving from the queue to Sent() neither drops the record from the file nor
    // doubles it.
    EXPECT_EQ(BackendCoreModule::PlayerData->LogDataList.size(), 1u);
}

TEST_F(LoggingTest, QueuesAreCappedWithOneWarningAndNeedTheNotificationModule) {
    EXPECT_THROW(Event("1"), std::logic_error);
    RegisterLogging();
    testing_support::LogCapture log;
    BackendCoreModule::Offline = true;
    // Three records more than the cap, each with its own level. The oldest, levels 0 to 2, are
    // dropped, so the list starts at level 3, and the three drops give one warning between them.
    for (std::size_t i = 0; i < LoggingSubModul::kMaxRecordsPerKind + 3; ++i)
        LoggingSubModul::LogUserLevel(static_cast<int>(i), 0);
    EXPECT_EQ(BackendCoreModule::PlayerData->UserLevelLogDataList.size(), LoggingSubModul::kMaxRecordsPerKind);
    EXPECT_EQ(BackendCoreModule::PlayerData->UserLevelLogDataList.front().at("userLevel"), 3);
    EXPECT_EQ(log.Count("too many", engine::LogType::Warning), 1);
    // Offline is static, so it is put back before the test ends.
    BackendCoreModule::Offline = false;
}

// What the player file holds after each record is written in place; it must be what writing every
// list whole gives, with records in flight, merges and the cap among them.
TEST_F(LoggingTest, ThePlayerFileMirrorsInFlightMergedAndCappedRecords) {
    RegisterLogging();
    Event("in-flight");
    server->Override(kBulk, Answer::Slow(3000));
    LoggingSubModul::SendBulk();
    ASSERT_EQ(LoggingSubModul::Sent().size(), 1u);
    BackendCoreModule::Offline = true;
    Event("b", 1, 10);
    Event("c");
    Event("b", 1, 15);
    LoggingSubModul::LogAchievement("tower", 2, 3, 40, "Tower");
    for (std::size_t i = 0; i < LoggingSubModul::kMaxRecordsPerKind; ++i) LoggingSubModul::LogUserLevel(int(i), 0);
    // With the in-flight record, b and c, this makes three more events than the cap allows. The
    // cap counts the record in flight too, but that one stays at the front and queued ones give
    // way.
    for (std::size_t i = 0; i < LoggingSubModul::kMaxRecordsPerKind; ++i) Event("n" + std::to_string(i));

    const auto& file = *BackendCoreModule::PlayerData;
    ASSERT_EQ(file.LogDataList.size(), LoggingSubModul::kMaxRecordsPerKind);
    EXPECT_EQ(file.LogDataList.front().at("item"), "in-flight");
    EXPECT_EQ(file.LogDataList.back().at("item"), "n" + std::to_string(LoggingSubModul::kMaxRecordsPerKind - 1));
    // A copy, because `file` refers to the live data and would otherwise be compared with itself.
    const auto written = file;
    // Writing every list whole (as the quit does) changes nothing.
    LoggingSubModul::SetSaveData();
    EXPECT_EQ(file.LogDataList, written.LogDataList);
    EXPECT_EQ(file.UserLevelLogDataList, written.UserLevelLogDataList);
    EXPECT_EQ(file.AchievementLogDataList, written.AchievementLogDataList);
    EXPECT_EQ(file.UserSessionLogDataList, written.UserSessionLogDataList);
    BackendCoreModule::Offline = false;
}

TEST_F(LoggingTest, AMergedRecordIsWrittenInPlace) {
    RegisterLogging();
    BackendCoreModule::Offline = true;
    Event("b", 1, 10);
    Event("c");
    Event("b", 1, 15);
    const auto& list = BackendCoreModule::PlayerData->LogDataList;
    ASSERT_EQ(list.size(), 2u);
    // The second b finds the first one although c came between them, and b keeps its place: 10 +
    // 15 = 25.
    EXPECT_EQ(list[0].at("money"), 25);
    EXPECT_EQ(list[0].at("value"), 2);
    // A player file replaced meanwhile is written whole at the next record.
    BackendCoreModule::PlayerData->LogDataList.clear();
    Event("c");
    // Only the file was cleared; the queue still holds b and c. The new c merges there to value 2,
    // and both records return to the file.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].at("value"), 2);
    BackendCoreModule::Offline = false;
}

// ---------------------------------------------------------------- the game's rows

struct Row {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // The one service call under test; the other fields are the record it must leave in the queue.
    std::function<void(game::LoggingService&)> call;
    const char *text, *action, *target, *item;
    int currency;
    long long value;
    // An int, so amounts too large for it are expected at its maximum.
    int money;
};

class LoggingServiceRowTest : public LoggingTest, public testing::WithParamInterface<Row> {};

TEST_P(LoggingServiceRowTest, GivesItsRow) {
    RegisterLogging();
    game::LoggingService service;
    GetParam().call(service);
    // Exactly one record for each service call.
    ASSERT_EQ(LoggingSubModul::Queue().size(), 1u);
    const auto& r = LoggingSubModul::Queue()[0];
    EXPECT_EQ(r.text, GetParam().text);
    EXPECT_EQ(r.action, GetParam().action);
    EXPECT_EQ(r.target, GetParam().target);
    EXPECT_EQ(r.item, GetParam().item);
    EXPECT_EQ(r.currency, GetParam().currency);
    EXPECT_EQ(r.value, GetParam().value);
    EXPECT_EQ(r.money, GetParam().money);
    EXPECT_EQ(r.statRelevant, 1);
}

// The game's records reach the queues once the logging sub-module is registered, not before.
TEST_F(LoggingTest, TheGameLogsOnceTheSubModuleIsRegistered) {
    BackendCoreModule::RegisterSubModule<game::NotificationSubModule>();
    game::LoggingService service;
    service.PurchaseBuff(4, 90);
    // The queue can be read before the sub-module is registered, and the first purchase must not
    // have entered it.
    EXPECT_TRUE(LoggingSubModul::Queue().empty());
    BackendCoreModule::RegisterSubModule<LoggingSubModul>();
    service.PurchaseBuff(4, 90);
    ASSERT_EQ(LoggingSubModul::Queue().size(), 1u);
    EXPECT_EQ(LoggingSubModul::Queue()[0].text, "Purchase_Buff_4");
}

using game::HexavigesimalNumber;
using game::OfferType;

// Offline money is turned into a whole number with steps of 1000 per exponent: 12.5 with exponent
// 1 gives 12500, while 3.0 with exponent 5 is 3 * 10^15 and is held at 2147483647. The two ticket
// rows differ only in the offer type, which decides the currency: 1 for hard currency, 0 for boss
// points.
INSTANTIATE_TEST_SUITE_P(
    Methods, LoggingServiceRowTest,
    testing::Values(
        Row{"UpgradeOfficeSupply", [](auto& s) { s.UpgradeOfficeSupply(12, 3); }, "Upgrade_Ticket_12", "Upgrade",
            "Ticket", "12", 0, 3, 0},
        Row{"PurchaseBuff", [](auto& s) { s.PurchaseBuff(4, 90); }, "Purchase_Buff_4", "Purchase", "Buff", "4", 1, 1,
            90},
        Row{"TicketOfferForPremium", [](auto& s) { s.PurchaseTicketOffer(5, OfferType::HardCurrencyOffer, 30, 3); },
            "Purchase_Ticket_5", "Purchase", "Ticket", "5", 1, 3, 30},
        Row{"TicketOfferForBossPoints", [](auto& s) { s.PurchaseTicketOffer(5, OfferType::BossPointOffer, 30, 3); },
            "Purchase_Ticket_5", "Purchase", "Ticket", "5", 0, 3, 30},
        Row{"BuyPremiumCurrency", [](auto& s) { s.BuyPremiumCurrency("hollowmarch03", 550); },
            "Buy_Premium_hollowmarch03", "Buy", "Premium", "hollowmarch03", 1, 1, 550},
        Row{"GoodieBoxWithVideo", [](auto& s) { s.CollectGoodieBox(OfferType::SoftCurrencyOffer, true, 70); },
            "Collect_GoodieBox_video", "Collect", "GoodieBox", "video", 0, 1, 70},
        Row{"OfflineMoney", [](auto& s) { s.CollectOfflineMoney(HexavigesimalNumber(12.5, 1), false); },
            "Collect_OfflineMoney_normal", "Collect", "OfflineMoney", "normal", 0, 1, 12500},
        Row{"OfflineMoneyBeyondTheWholeNumbers",
            [](auto& s) { s.CollectOfflineMoney(HexavigesimalNumber(3.0, 5), true); }, "Collect_OfflineMoney_video",
            "Collect", "OfflineMoney", "video", 0, 1, 2147483647},
        Row{"PartyTime", [](auto& s) { s.ActivatePartyTime(); }, "Start_Partymode", "Start", "PartyMode", "party", 0, 1,
            0},
        Row{"MiniQuest", [](auto& s) { s.MiniQuestCompleted(); }, "Completed_MiniQuest", "Completed", "MiniQuest",
            "MiniQuest", 0, 1, 0},
        Row{"UnlockContent", [](auto& s) { s.UnlockContent("Spy"); }, "Unlock_Spy", "Unlock", "Spy", "Spy", 0, 1, 0},
        Row{"PlayedOlympia", [](auto& s) { s.PlayedOlympia("Row"); }, "Played_Row", "Played", "Row", "Row", 0, 1, 0},
        Row{"AchievedMaxLevel", [](auto& s) { s.AchievedMaxLevel(25); }, "Reached_Level_25", "Reached", "Level", "25",
            0, 1, 0}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace backend_test
