// The optional sub-modules a game may register: moving a save between devices, friends, messages
// and high scores, against the loopback save-game server.
#include <gtest/gtest.h>

#include "backend/module_protocol.h"
#include "backend/notification_sub_module.h"
#include "backend/unregistered_sub_modules.h"
#include "backend_fixture.h"
#include "engine/io/files.h"

namespace backend_test {
namespace {

using game::BackendCoreModule;
using game::FriendsSubModule;
using game::HighscoreSubModul;
using game::MessageSubModule;
using game::MultiDeviceSubModule;
using testing_support::Answer;
using testing_support::SaveRequest;
using Json = nlohmann::json;

// Adds to the backend fixture a started, registered module with a fixed save-game id and helpers
// to script replies and inspect requests. Each test registers the sub-modules it needs itself,
// after setting up replies that the registration may already ask for.
class OptionalSubModuleTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        StartBackend();
        // Replaces the id with a known one. The friends search relies on it, since it recognises
        // the player's own entry by this id.
        BackendCoreModule::PlayerData->Sgid = "sg-me";
    }
    /// Answers the route with the JSON, recording nothing else.
    void Reply(const std::string& route, Json reply) {
        // The reply is captured by value because the route keeps the handler long after this call
        // has returned. Calling Reply again for the same route gives the new answer from then on.
        server->Route(route, [reply](const SaveRequest&) { return reply; });
    }
    /// Waits until the route has received n requests; gives them.
    std::vector<SaveRequest> WaitFor(const std::string& route, std::size_t n = 1) {
        // A gtest ASSERT can be used only in functions returning void, so a timeout is reported
        // with EXPECT and the list is returned anyway. A caller's at() then throws if the request
        // is missing. The list can hold more than n entries.
        EXPECT_TRUE(Pump([&] { return server->Received(route).size() >= n; })) << route;
        return server->Received(route);
    }
    /// The keys of a flat body, in the order they were written.
    static std::vector<std::string> Keys(const SaveRequest& r) {
        std::vector<std::string> keys;
        for (auto it = r.json.begin(); it != r.json.end(); ++it) keys.push_back(it.key());
        // nlohmann::json sorts keys: read the order from the text instead.
        std::sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
            // Sorts by where each quoted key with its colon first occurs in the text. For
            // {"sgid":"a","type":"b"} the positions are 1 and 12, so sgid comes first. This holds
            // for flat bodies; a nested object with the same key could match earlier.
            return r.text.find("\"" + a + "\":") < r.text.find("\"" + b + "\":");
        });
        return keys;
    }
    // The status of 0 is what the friend tests later read back from GetFriendStatus, where it
    // differs from the -1 given for an unknown user.
    static Json User(const std::string& sgid, const std::string& name) {
        return {{"SgId", sgid}, {"Name", name}, {"Type", 0}, {"Status", 0}};
    }
};

// ---------------------------------------------------------------- high scores

TEST_F(OptionalSubModuleTest, AHighScoreGoesOutAsTextAndOnlyASuccessfulRankReplyIsAnnounced) {
    BackendCoreModule::RegisterSubModule<HighscoreSubModul>();
    std::vector<std::string> seen;
    HighscoreSubModul::OnHighscoreLoaded().Add(
        [&](const game::HighscoreResponse& r) { seen.push_back("loaded:" + r.MyRank.UserName); });
    HighscoreSubModul::OnHighscoreLoadFailed().Add([&] { seen.push_back("failed"); });

    HighscoreSubModul::AddHighScore("tower", 1500);
    // The score is passed as a number but travels as JSON text, so the expected value is the
    // string and not 1500.
    const auto add = WaitFor("api/highscore/add").at(0);
    EXPECT_EQ(Keys(add), (std::vector<std::string>{"sgid", "type", "score", "deviceId"}));
    EXPECT_EQ(add.json.at("score"), "1500");

    // An HTTP success whose body says Success false raises neither event. It is a different case
    // from the HTTP error further down, which raises the failure event.
    Reply("api/highscore/load/myrank", {{"Success", false}, {"MyRank", {{"UserName", "x"}}}});
    HighscoreSubModul::LoadMyRank("tower");
    WaitFor("api/highscore/load/myrank");
    // WaitFor proves only that the request has arrived. The frames give the client time to handle
    // the reply, so the empty list means something.
    RunFrames(3);
    EXPECT_TRUE(seen.empty());

    // The keys are spelled myrank and username here and MyRank and UserName above. The name still
    // arrives in the response, so reading the reply does not depend on the case of the keys.
    Reply("api/highscore/load", {{"Success", true}, {"myrank", {{"username", "Ann"}, {"Ranking", 4}}}});
    HighscoreSubModul::LoadTopTenRanked("tower");
    ASSERT_TRUE(Pump([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded:Ann"}));

    // An override takes precedence over the reply set for the same route, so the earlier
    // successful answer need not be removed.
    server->Override("api/highscore/load", Answer::Error(500));
    HighscoreSubModul::LoadTopTenRanked("tower");
    ASSERT_TRUE(Pump([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), "failed");
}

// ---------------------------------------------------------------- friends

TEST_F(OptionalSubModuleTest, SearchingSendsOncePerNameAndDropsThePlayersOwnEntry) {
    BackendCoreModule::RegisterSubModule<FriendsSubModule>();
    Reply("api/savegame/searchuser",
          {{"Success", true},
           {"Users", Json::array({User("sg-1", "Anna Lee"), User("sg-me", "Me"), User("sg-me", "Me again")})}});
    std::vector<std::string> names;
    auto collect = [&](const std::vector<game::Friend>& list) {
        for (const auto& f : list) names.push_back(f.Name);
    };
    // An empty name sends nothing. The next two calls carry the same name and produce one request,
    // so the three calls together leave a single entry on the server.
    FriendsSubModule::SearchForUser("", collect);
    FriendsSubModule::SearchForUser("Anna \"the\" Lee", collect);
    FriendsSubModule::SearchForUser("Anna \"the\" Lee", collect);
    ASSERT_TRUE(Pump([&] { return !names.empty(); }));
    // A second request for the repeated name would arrive a little later, so a few frames pass
    // before the requests are counted.
    RunFrames(3);
    const auto sent = server->Received("api/savegame/searchuser");
    ASSERT_EQ(sent.size(), 1u);
    // A typed name with quotes stays one JSON string.
    EXPECT_EQ(sent[0].json.at("username"), "Anna \"the\" Lee");
    EXPECT_EQ(Keys(sent[0]), (std::vector<std::string>{"username", "sgid", "deviceId"}));
    // Only the first own entry goes.
    EXPECT_EQ(names, (std::vector<std::string>{"Anna Lee", "Me again"}));
}

TEST_F(OptionalSubModuleTest, FriendListsAreCachedAndAReplyNamingCreatedIsTheFriendsList) {
    BackendCoreModule::RegisterSubModule<FriendsSubModule>();
    Json friendEntry = User("sg-1", "Bo");
    // The mere presence of "created" in the reply text makes it a friends list. Without this field
    // the loaded user would not become a friend.
    friendEntry["created"] = 17;
    Reply("api/friends/load", {{"Success", true}, {"Users", Json::array({friendEntry})}});
    int answers = 0;
    // Adds the length of the list and not 1, so the count reaches 1 only when the callback
    // receives exactly the one friend.
    FriendsSubModule::LoadFriends([&](const std::vector<game::Friend>& l) { answers += static_cast<int>(l.size()); });
    ASSERT_TRUE(Pump([&] { return answers == 1; }));
    // 0 is the status stored for the friend, while -1 means that the id is not in the list.
    // Callers must not take 0 for "not found".
    EXPECT_EQ(FriendsSubModule::GetFriendStatus("sg-1"), 0);
    EXPECT_EQ(FriendsSubModule::GetFriendStatus("sg-9"), -1);

    // From the list, at once, without a request; without a callback it always asks.
    FriendsSubModule::LoadFriends([&](const std::vector<game::Friend>&) { ++answers; });
    // There is no wait before this line: the cached list is handed over inside LoadFriends itself.
    // A caller must therefore be ready for its callback before the call returns.
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(server->Received("api/friends/load").size(), 1u);
    FriendsSubModule::LoadFriends(nullptr);
    WaitFor("api/friends/load", 2);

    // Any reply that says "created" replaces the friends list, whatever it answers.
    Json other = User("sg-2", "Cy");
    // The word stands as a value here and not as a key, and the reply answers a search. It still
    // replaces the friends list, which leaves sg-2 as the sole entry and removes sg-1.
    other["note"] = "created";
    Reply("api/savegame/searchuser", {{"Success", true}, {"Users", Json::array({other})}});
    FriendsSubModule::SearchForUser("Cy", nullptr);
    ASSERT_TRUE(Pump([&] { return FriendsSubModule::GetFriendStatus("sg-2") == 0; }));
    EXPECT_EQ(FriendsSubModule::Friends().size(), 1u);

    bool friendly = false;
    // Returns the id of the friend with this name and reports the match through the second
    // argument.
    EXPECT_EQ(FriendsSubModule::IsUserFriendlyWithMessageReceiver("Cy", friendly), "sg-2");
    EXPECT_TRUE(friendly);
    // The comparison is case-sensitive, so "cy" does not match "Cy". A miss returns an empty id
    // and also sets the flag back to false, so an old value cannot survive the call.
    EXPECT_EQ(FriendsSubModule::IsUserFriendlyWithMessageReceiver("cy", friendly), "");
    EXPECT_FALSE(friendly);
}

TEST_F(OptionalSubModuleTest, BlockingMovesTheUserAndReportsSuccessEvenForAnUnknownName) {
    BackendCoreModule::RegisterSubModule<FriendsSubModule>();
    Reply("api/savegame/searchuser", {{"Success", true}, {"Users", Json::array({User("sg-3", "Dee")})}});
    // The search fills the list of searched users, from which blocking later takes the entry.
    // Without it there would be nobody to move.
    FriendsSubModule::SearchForUser("Dee", nullptr);
    ASSERT_TRUE(Pump([&] { return FriendsSubModule::SearchedUsers().size() == 1; }));

    std::vector<std::string> reports;
    auto report = [&](bool blocked, bool ok, const std::string& name) {
        reports.push_back(std::string(blocked ? "block " : "unblock ") + (ok ? "ok " : "refused ") + name);
    };
    // The user to move is found by the name in the reply, which is why the reply has to repeat
    // "Dee".
    Reply("api/message/block/block", {{"Success", true}, {"block", true}, {"Name", "Dee"}});
    FriendsSubModule::BlockUser("sg-3", report);
    ASSERT_TRUE(Pump([&] { return reports.size() == 1; }));
    EXPECT_TRUE(FriendsSubModule::SearchedUsers().empty());
    ASSERT_EQ(FriendsSubModule::BlockedUsers().size(), 1u);

    // No listed user has this name, so nothing moves and the blocked list stays at one entry. The
    // callback still reports success, because that follows the server's answer and not the change
    // in the lists.
    Reply("api/message/block/block", {{"Success", true}, {"block", true}, {"Name", "Nobody"}});
    FriendsSubModule::BlockUser("sg-4", report);
    ASSERT_TRUE(Pump([&] { return reports.size() == 2; }));
    EXPECT_EQ(FriendsSubModule::BlockedUsers().size(), 1u);

    // A refused unblock leaves the list as it was. Dee has to remain blocked until the server
    // agrees.
    Reply("api/message/block/unblock", {{"Success", false}, {"block", false}, {"Name", "Dee"}});
    FriendsSubModule::UnblockUser("sg-3", report);
    ASSERT_TRUE(Pump([&] { return reports.size() == 3; }));
    EXPECT_EQ(FriendsSubModule::BlockedUsers().size(), 1u);
    EXPECT_EQ(reports, (std::vector<std::string>{"block ok Dee", "block ok Nobody", "unblock refused Dee"}));
}

TEST_F(OptionalSubModuleTest, AcceptingAFriendRequestAnswersAcknowledgesTwiceAndMarksTheFriend) {
    BackendCoreModule::RegisterSubModule<FriendsSubModule>();
    Json friendEntry = User("sg-5", "Eve");
    friendEntry["created"] = 1;
    Reply("api/friends/load", {{"Success", true}, {"Users", Json::array({friendEntry})}});
    // Loads the friend first, because answering a request changes the status of an entry that is
    // already in the list.
    FriendsSubModule::LoadFriends(nullptr);
    ASSERT_TRUE(Pump([&] { return FriendsSubModule::GetFriendStatus("sg-5") == 0; }));

    game::Notification n;
    n.Id = "n-7";
    n.Type = "friend_new_request";
    n.Data = Json{{"SentBy", "sg-5"}, {"Status", 0}};
    // Makes the notification known to the notification sub-module before it is answered. The Data
    // is an object here; the text form is tried at the end of the test.
    game::NotificationSubModule::EvaluateNotifications(
        Json{{"Success", true},
             {"Notifications", Json::array({{{"nid", "n-7"}, {"Type", "friend_new_request"}, {"Data", n.Data}}})}}
            .dump());
    AnswerSuccess("api/friends/respond");
    AnswerSuccess("api/savegame/notifications/delivered");
    std::string answered;
    FriendsSubModule::RespondToFriendRequest(
        "sg-5", 1, [&](const std::string& r) { answered = r; }, "n-7");
    // The status changes to 1 inside the call, before the server has answered, so the list shows
    // the new state at once.
    EXPECT_EQ(FriendsSubModule::GetFriendStatus("sg-5"), 1);
    const auto respond = WaitFor("api/friends/respond").at(0);
    // The answer is passed as the number 1 but sent as text.
    EXPECT_EQ(respond.json.at("accepted"), "1");
    EXPECT_EQ(Keys(respond), (std::vector<std::string>{"sgidFriend", "sgid", "accepted", "deviceId"}));
    // Accepting causes two acknowledgements on the delivered route. The wait accepts two or more,
    // so the size is checked again afterwards.
    const auto acks = WaitFor("api/savegame/notifications/delivered", 2);
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks[1].json.at("nid"), "n-7");
    ASSERT_TRUE(Pump([&] { return !answered.empty(); }));

    // A status update copies the status given.
    n.Data = Json{{"SentBy", "sg-5"}, {"Status", 3}}.dump();  // payloads may come as JSON text too
    // Finds the friend through SentBy and takes over the status from the payload, in this case 3,
    // although the payload is a string that first has to be parsed.
    FriendsSubModule::UpdateFriendStatus(n);
    EXPECT_EQ(FriendsSubModule::GetFriendStatus("sg-5"), 3);
}

TEST_F(OptionalSubModuleTest, NameCheckAndNameChangeReportTheirOutcomes) {
    BackendCoreModule::RegisterSubModule<FriendsSubModule>();
    std::vector<std::string> events;
    FriendsSubModule::OnNameCheckSuccess().Add([&] { events.push_back("check ok"); });
    FriendsSubModule::OnNameCheckFailed().Add([&](const std::string& t) { events.push_back("check failed:" + t); });
    FriendsSubModule::OnNameChangeSuccess().Add([&] { events.push_back("change ok"); });
    FriendsSubModule::OnNameChangeFailed().Add([&](const std::string& t) { events.push_back("change failed:" + t); });

    // A server error reply of the check still reaches the check, with its form errors.
    server->Route("api/user/name/valid", [](const SaveRequest& r) {
        if (r.json.value("username", "") == "ok") return Json{{"Success", true}};
        return Json{{"Error", {{"Message", "invalid"}, {"Form_Errors", {{"UserName", {"too short"}}}}}}};
    });
    FriendsSubModule::StartCheckingName("ok");
    ASSERT_TRUE(Pump([&] { return events.size() == 1; }));
    const auto check = server->Received("api/user/name/valid").at(0);
    EXPECT_EQ(Keys(check), (std::vector<std::string>{"username"}));
    // The form errors have to be read from the body of a 400 reply as well. Handling that looked
    // at the status alone would lose the reason the player needs to see.
    server->Override(
        "api/user/name/valid",
        {.status = 400, .body = R"({"Error":{"Message":"invalid","Form_Errors":{"UserName":["too short"]}}})"});
    FriendsSubModule::StartCheckingName("x");
    ASSERT_TRUE(Pump([&] { return events.size() == 2; }));
    // While offline the check ends at once with its own error text and sends no request, which is
    // why the server still counts two. The flag is reset because the name change below needs the
    // connection.
    BackendCoreModule::Offline = true;
    FriendsSubModule::StartCheckingName("y");
    BackendCoreModule::Offline = false;
    EXPECT_EQ(server->Received("api/user/name/valid").size(), 2u);

    Reply("api/savegame/name/update", {{"Success", true}, {"UserName", "Anna Lee"}, {"BattleTag", 4242}});
    FriendsSubModule::StartSettingName("Anna Lee");
    // Three events come from the checks and the fourth from the name change.
    ASSERT_TRUE(Pump([&] { return events.size() == 4; }));
    // The player's name and battle tag are taken from the reply, so the server has the last word
    // on both.
    EXPECT_EQ(BackendCoreModule::PlayerName(), "Anna Lee");
    EXPECT_EQ(BackendCoreModule::BattleTag(), 4242);

    // Three failing replies give three different texts: valid JSON without an Error object gives
    // no_error_response, a body that does not parse gives no_response, and form errors are passed
    // on with a line break after each one.
    FriendsSubModule::SetNameAndCallEvent(R"({"Success":false})");
    FriendsSubModule::SetNameAndCallEvent("not json");
    FriendsSubModule::SetNameAndCallEvent(
        R"({"Success":false,"Error":{"Message":"taken","Form_Errors":{"UserName":["taken"]}}})");
    EXPECT_EQ(events, (std::vector<std::string>{
                          "check ok", "check failed:too short\n", "check failed:NameCheck_Offline", "change ok",
                          "change failed:no_error_response", "change failed:no_response", "change failed:taken\n"}));

    // Raising an event nobody listens to is a programming error.
    FriendsSubModule::OnNameCheckSuccess().Clear();
    // With the handler removed, a successful check has nobody to report to and throws. Handlers
    // have to be attached before a name check is started.
    EXPECT_THROW(FriendsSubModule::NameCheck(R"({"Success":true})"), std::logic_error);
}

// ---------------------------------------------------------------- messages

TEST_F(OptionalSubModuleTest, RegisteringAsksForTheCountThenTheFirstPage) {
    // The replies are set before registering because the registration itself sends both requests.
    Reply("api/message/count", {{"Success", true}, {"Count", 12}});
    Json m = {{"MessageId", "m1"}, {"Title", "hi"}};
    Reply("api/message/list", {{"Success", true}, {"Messages", Json::array({m})}});
    BackendCoreModule::RegisterSubModule<MessageSubModule>();
    // The amount comes from the count reply and not from the length of the list: 12 messages are
    // reported while one is loaded.
    ASSERT_TRUE(
        Pump([&] { return MessageSubModule::Messages().size() == 1 && MessageSubModule::MessageAmount() == 12; }));
    // Sent in this order (they may arrive in any).
    const std::string protocol = game::ModuleProtocol::ToString();
    // Compares positions in the protocol, which is written when a request starts. The order in
    // which the server receives the two could not prove the order of sending.
    EXPECT_LT(protocol.find("start POST message/count"), protocol.find("start POST message/list")) << protocol;
    const auto list = server->Received("api/message/list").at(0);
    // The page goes out as text and the limit as a number, and the server has to accept both
    // forms.
    EXPECT_EQ(list.json.at("page"), "0");
    EXPECT_EQ(list.json.at("limit"), 50);
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"page", "sgid", "limit", "deviceId"}));
}

TEST_F(OptionalSubModuleTest, AMessageToSomeoneWhoIsNoFriendWaitsForTheSearch) {
    Reply("api/message/list", {{"Success", true}, {"Messages", Json::array()}});
    BackendCoreModule::RegisterSubModule<FriendsSubModule>();
    BackendCoreModule::RegisterSubModule<MessageSubModule>();
    Reply("api/savegame/searchuser", {{"Success", true}, {"Users", Json::array({User("sg-8", "Gil")})}});
    AnswerSuccess("api/message/write");
    bool called = false;
    // With a name but no receiver id the sender first has to learn the id. Gil is not in the
    // friends list, so a user search runs and the message is written once its reply has brought
    // sg-8.
    MessageSubModule::SendMessage("Gil", "Hello", "A \"quoted\" text", "", "", [&](bool) { called = true; });
    const auto sent = WaitFor("api/message/write").at(0);
    // At most one search may be sent for one message.
    EXPECT_LT(server->Received("api/savegame/searchuser").size(), 2u);
    EXPECT_EQ(sent.json.at("receiverId"), "sg-8");
    EXPECT_EQ(sent.json.at("text"), "A \"quoted\" text");
    // An empty item argument is sent as an empty JSON array and not as an empty string, so the
    // field still contains parsable JSON.
    EXPECT_EQ(sent.json.at("items"), "[]");
    EXPECT_EQ(Keys(sent), (std::vector<std::string>{"receiverId", "sgid", "title", "text", "deviceId", "items"}));
    RunFrames(3);
    // On the way through the search the callback is not called, even though the message was
    // written. Code that waits for it would hang.
    EXPECT_FALSE(called);

    // With a receiver id the message goes at once, with its items.
    game::Item a, b;
    a.Id = "7";
    a.Amount = 1;
    b.Id = "9";
    b.Amount = 5;
    // The ids are text in the items but become JSON numbers, so "7" is written as 7.
    const std::string items = MessageSubModule::GenerateItemJson({a, b});
    MessageSubModule::SendMessage("", "Gift", "", items, "sg-8", [&](bool ok) { called = ok; });
    const auto gift = WaitFor("api/message/write", 2).at(1);
    // The items field is a string that contains JSON, so it has to be parsed a second time.
    // Comparing parsed values ignores the order of the keys.
    EXPECT_EQ(Json::parse(gift.json.at("items").get<std::string>()),
              Json::parse(R"([{"id":7,"amount":1},{"id":9,"amount":5}])"));
    // With a known receiver id the callback does arrive, and it carries the success of the reply.
    ASSERT_TRUE(Pump([&] { return called; }));
}

TEST_F(OptionalSubModuleTest, DeletingSeveralMessagesRemovesOneLoadedMessagePerListedId) {
    Json m1 = {{"MessageId", "a"}}, m2 = {{"MessageId", "b"}};
    // The same id occurs twice on purpose, as the test is about how many loaded messages one
    // listed id removes.
    Reply("api/message/list", {{"Success", true}, {"Messages", Json::array({m1, m2, m1})}});
    BackendCoreModule::RegisterSubModule<MessageSubModule>();
    ASSERT_TRUE(Pump([&] { return MessageSubModule::Messages().size() == 3; }));
    // Each id in the reply removes one message. From a, b, a the first "a" leaves b, a and the
    // second leaves b.
    Reply("api/message/delete/many", {{"Success", true}, {"MessageIds", {"a", "a"}}});
    // An optional tells a callback that has not come yet from one that reported false, so the wait
    // cannot end on the initial value.
    std::optional<bool> result;
    MessageSubModule::DeleteMessages("a,a", [&](bool ok) { result = ok; });
    ASSERT_TRUE(Pump([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    ASSERT_EQ(MessageSubModule::Messages().size(), 1u);
    EXPECT_EQ(MessageSubModule::Messages()[0].MessageId, "b");
}

// ---------------------------------------------------------------- multi-device

TEST_F(OptionalSubModuleTest, TwoBackupSwapsRestoreTheSaveBeforeTheFirst) {
    BackendCoreModule::RegisterSubModule<MultiDeviceSubModule>();
    // The saved text is JSON itself, so the inner quotes belong to the value and must come back
    // unchanged.
    backend->SetSaveText("UserData", "\"current\"");
    int after = 0;
    // Without a backup nothing happens and the callback is not called.
    auto none = std::make_shared<MultiDeviceSubModule::BackupResult>();
    backend->StartRoutine(MultiDeviceSubModule::LoadBackup([&] { ++after; }, none));
    ASSERT_TRUE(Pump([&] { return none->done; }));
    // The routine ends normally without a backup, so done must not be read as proof that something
    // was loaded.
    EXPECT_EQ(after, 0);

    game::SaveGame backup;
    backup.Blobs = std::make_shared<game::BlobDictionary>();
    backup.Blobs->Set("UserData", "\"older\"");
    // The file has to look like a real backup: the save as JSON text, compressed with gzip. Plain
    // text would not exercise the reading path.
    ASSERT_TRUE(engine::files::WriteBytes("backup.dat", BackendCoreModule::CompressGZip(game::ToJsonText(backup))));
    // Loading a backup swaps it with the present save. The first round makes "older" current and
    // puts "current" into the backup, and the second round brings "current" back.
    for (const char* expected : {"\"older\"", "\"current\""}) {
        auto result = std::make_shared<MultiDeviceSubModule::BackupResult>();
        backend->StartRoutine(MultiDeviceSubModule::LoadBackup([&] { ++after; }, result));
        ASSERT_TRUE(Pump([&] { return result->done; }));
        EXPECT_EQ(result->error, "");
        EXPECT_EQ(backend->GetSavedText("UserData").value_or(""), expected);
    }
    // The callback ran once for each swap. The attempt without a backup added nothing.
    EXPECT_EQ(after, 2);
}

TEST_F(OptionalSubModuleTest, ATokenLoadMarksTheDeviceAndAFailedOneIsAnnounced) {
    BackendCoreModule::RegisterSubModule<MultiDeviceSubModule>();
    int notLoaded = 0;
    MultiDeviceSubModule::OnTokenSaveNotLoaded().Add([&] { ++notLoaded; });
    server->Override("api/savegame/loadbytoken", Answer::Error(500));
    MultiDeviceSubModule::StartSaveTransferLoading("T-1");
    // The mark is set when the transfer starts and does not wait for the reply, so it is already
    // there although this load is about to fail.
    EXPECT_TRUE(BackendCoreModule::PlayerData->MultiDevice);
    ASSERT_TRUE(Pump([&] { return notLoaded == 1; }));
    const auto sent = server->Received("api/savegame/loadbytoken").at(0);
    // The body identifies the new device and carries the token but no save-game id.
    EXPECT_EQ(Keys(sent),
              (std::vector<std::string>{"transferToken", "deviceId", "deviceName", "deviceModel", "deviceType",
                                        "operatingSystem", "operatingSystemFamily", "platform"}));
}

TEST_F(OptionalSubModuleTest, TheOfflineCheckMarksOfflinePlayOnlyWhileItsRegistrationLasts) {
    // Both flags are set before the registration, which starts the check. The check is expected to
    // report offline play for a player who is marked as using several devices and is offline.
    BackendCoreModule::PlayerData->MultiDevice = true;
    BackendCoreModule::Offline = true;
    BackendCoreModule::RegisterSubModule<MultiDeviceSubModule>();
    RunFrames(2);
    // The mark lives on the sub-module while its check runs. The field of similar name in the
    // player data is a separate value, which is looked at after the disposal.
    EXPECT_TRUE(MultiDeviceSubModule::ModuleOfflineMultiDevice);
    MultiDeviceSubModule::Dispose();
    RunFrames(2);
    // A disposal ends the check without writing into the identity.
    EXPECT_FALSE(BackendCoreModule::PlayerData->OfflineMultiDevice);
    // The flag is static, so it is put back before the fixture is torn down.
    BackendCoreModule::Offline = false;
}

}  // namespace
}  // namespace backend_test
