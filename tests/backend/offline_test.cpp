// Offline mode: the repeat queue, the reconnection check, maintenance, support loads, and the
// servers the module refuses to talk to.
#include <gtest/gtest.h>
#include <algorithm>

#include "backend/api_calls.h"
#include "backend_fixture.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/io/gzip.h"
#include "engine/io/http.h"
#include "engine/io/settings.h"
#include "framework/registry/module_manager.h"

namespace backend_test {
namespace {

using game::ApiCalls;
using game::BackendCoreModule;
using testing_support::Answer;
using Strings = std::vector<std::string>;

// This changes only the reachability the engine reports. The loopback server keeps running, so the
// failures a test sees afterwards come from code that reads this value and not from a broken
// connection.
void SetNetwork(bool on) {
    engine::Application::SetInternetReachabilityOverride(on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                            : engine::NetworkReachability::NotReachable);
}

// The posts go out in the order A, B, C and their repeats come back as C, B, A, so the queue is
// emptied from its newest entry. A repeat here only records its name, which makes the order
// visible in calls.
TEST_F(BackendTest, PostsThatFailWithoutNetworkRepeatNewestFirstOnceTheCheckSucceeds) {
    StartBackend();
    RecordEvents();
    // The connection check needs a save-game id to use the load/local route. Without one it sends
    // the registration save instead, and the body compared below would not exist.
    BackendCoreModule::PlayerData->Sgid = "sg-1";
    SetNetwork(false);
    for (const char* name : {"A", "B", "C"}) Post(ApiCalls::GetAllNotifications, "{}", name);
    // The first failure switches to offline and raises the lost event after its own fail callback.
    // B and C fail while the state is already offline, so they add one entry each: three fails and
    // one lost make four.
    EXPECT_EQ(calls, (Strings{"fail", "lost", "fail", "fail"})) << "each fails at once; lost is raised once";
    EXPECT_TRUE(BackendCoreModule::Offline);
    EXPECT_EQ(backend->m_RepeatRequests.size(), 3u);

    RunSeconds(25);  // the check looks every 10 s and finds no network
    // A look that finds no network sends nothing. Otherwise the two looks in these 25 seconds
    // would have reached the server, which is still up.
    EXPECT_TRUE(server->Received().empty());
    calls.clear();
    SetNetwork(true);
    // With looks at 10 and 20 seconds already behind, the next is due at 30. Running from 25 to 35
    // covers it.
    RunSeconds(10);
    // The repeats follow the reply to the check, which comes from a server outside the simulated
    // clock, so passing ten seconds is not enough and the test has to wait for the result.
    ASSERT_TRUE(Pump([&] { return calls.size() == 3; }));
    EXPECT_EQ(calls, (Strings{"repeat:C", "repeat:B", "repeat:A"}));
    EXPECT_TRUE(backend->m_RepeatRequests.empty());
    EXPECT_FALSE(BackendCoreModule::Offline);
    EXPECT_FALSE(BackendCoreModule::m_ConnectionCheck);
    auto checks = server->Received("api/savegame/load/local");
    ASSERT_EQ(checks.size(), 1u) << "one check, not one per failure";
    // Comparing the raw text also fixes the key order and the absence of blanks, which a
    // comparison of parsed JSON would let through.
    EXPECT_EQ(checks[0].text,
              "{\"sgid\":\"sg-1\",\"deviceId\":\"" + engine::SystemInfo::deviceUniqueIdentifier() + "\"}");
    EXPECT_TRUE(checks[0].gzipBody);
}

TEST_F(BackendTest, ACheckThatFailsLooksAgainTenSecondsLater) {
    StartBackend();
    BackendCoreModule::PlayerData->Sgid = "sg-1";
    server->Override("api/savegame/load/local", Answer::Error(500));
    // Offline is entered directly while the network is reachable, so the 500 from the check route
    // is the one thing that can keep the module offline. The queued repeat shows whether the queue
    // is released too early.
    BackendCoreModule::SetOffline("", 0, Repeat("A"), false);
    // One second more than the ten-second interval, so that the look is certainly due.
    RunSeconds(11);
    ASSERT_TRUE(Pump([&] { return server->Received("api/savegame/load/local").size() == 1; }));
    // The server counts a request on arrival, before the client has handled the reply. Waiting for
    // no pending transfer and then two frames lets the failed check finish before the state is
    // read.
    ASSERT_TRUE(Pump([&] { return engine::http::PendingCount() == 0; }));
    RunFrames(2);
    EXPECT_TRUE(BackendCoreModule::Offline);
    EXPECT_TRUE(BackendCoreModule::m_ConnectionCheck) << "a failed check starts the next";
    // The repeat has to stay queued until a check succeeds. Running it after the 500 would use up
    // the entry while the module is still offline.
    EXPECT_TRUE(calls.empty());
    server->ClearOverrides();
    RunSeconds(11);
    ASSERT_TRUE(Pump([&] { return !BackendCoreModule::Offline; }));
    // Clearing the overrides does not clear the received requests, so the count is the failed
    // check plus the successful one.
    EXPECT_EQ(server->Received("api/savegame/load/local").size(), 2u);
    EXPECT_EQ(calls, Strings{"repeat:A"});
}

TEST_F(BackendTest, MaintenanceGoesOfflineOnceAndTheCheckEndsIt) {
    StartBackend();
    RecordEvents();
    BackendCoreModule::PlayerData->Sgid = "sg-1";
    // Just the notifications route reports maintenance. The check uses another route, which
    // answers normally and can therefore end the maintenance.
    server->Override("api/savegame/notifications", Answer::Maintenance());
    Post(ApiCalls::GetAllNotifications, "{}", "A");
    Post(ApiCalls::GetAllNotifications, "{}", "B");
    // Both posts meet the maintenance answer. The first gives fail, lost and maintenance:true, the
    // second adds a fail and no further event, which makes four entries.
    ASSERT_TRUE(Pump([&] { return calls.size() == 4; }));
    EXPECT_EQ(calls, (Strings{"fail", "lost", "maintenance:true", "fail"}));
    EXPECT_TRUE(BackendCoreModule::Maintenance);
    calls.clear();
    RunSeconds(11);
    ASSERT_TRUE(Pump([&] { return !BackendCoreModule::Offline; }));
    // The end of maintenance is announced before the queued repeats run, so a handler has seen the
    // new state by the time the requests come back.
    EXPECT_EQ(calls.front(), "maintenance:false");
    EXPECT_EQ(calls.size(), 3u) << "then both repeats";
    EXPECT_FALSE(BackendCoreModule::Maintenance);
}

TEST_F(BackendTest, ASupportLoadDropsOtherPostsButSendsItsSave) {
    StartBackend();
    AnswerSuccess("api/savegame/save");
    // Set after the start, so that the registration done by StartBackend is not affected by the
    // flag.
    backend->SupportLoad = true;
    // This post is dropped without success or failure. Code that waits for a callback of such a
    // request during a support load would wait for good.
    Post(ApiCalls::GetAllNotifications, "{}");
    Post(ApiCalls::Save, R"({"blobs":[]})");
    ASSERT_TRUE(Pump([&] { return !calls.empty(); }));
    // A late callback or request for the dropped post would show up in these extra frames. Without
    // them the test could end before noticing one.
    RunFrames(5);
    EXPECT_EQ(calls.size(), 1u) << "the notifications request ends without any callback";
    EXPECT_TRUE(server->Received("api/savegame/notifications").empty());
    EXPECT_EQ(server->Received("api/savegame/save").size(), 1u);
}

TEST_F(BackendTest, TheCheckBodyEscapesTheSaveGameIdFromTheFile) {
    StartBackend();
    // The id closes its own JSON string, continues with a second deviceId and ends in a backslash
    // that would swallow the closing quote. Pasted into the body as it stands, it would change the
    // structure; escaped, it comes back as one value.
    const std::string hostile = "sg\",\"deviceId\":\"forged\\";
    BackendCoreModule::PlayerData->Sgid = hostile;
    // A null repeat is allowed: the check still runs and ends the offline state, with nothing to
    // send again.
    BackendCoreModule::SetOffline("", 0, nullptr, false);
    RunSeconds(11);
    ASSERT_TRUE(Pump([&] { return !BackendCoreModule::Offline; }));
    auto checks = server->Received("api/savegame/load/local");
    ASSERT_EQ(checks.size(), 1u);
    // The body has to parse to an object before its keys are read, because nlohmann::json throws
    // when a string or number is indexed by key.
    ASSERT_TRUE(checks[0].json.is_object()) << checks[0].text;
    EXPECT_EQ(checks[0].json["sgid"], hostile);
    EXPECT_EQ(checks[0].json["deviceId"], engine::SystemInfo::deviceUniqueIdentifier());
}

TEST_F(BackendTest, WithoutASaveGameIdTheCheckIsTheRegistrationSave) {
    // Set before StartBackend, because the registration happens during the start and has to fail
    // there to leave the id empty.
    server->Override("api/savegame/save", testing_support::Answer::Error(500));
    StartBackend();
    ASSERT_TRUE(BackendCoreModule::SgId().empty()) << "the registration failed";
    server->Override("api/savegame/save", testing_support::Answer::Error(503));
    BackendCoreModule::SetOffline("", 0, nullptr, false);
    RunSeconds(11);
    // The request count rises when the server receives the save, while UploadRunning ends with the
    // client's handling of the reply. Both are needed before the offline state can be judged.
    ASSERT_TRUE(
        Pump([&] { return server->Received("api/savegame/save").size() == 1 && !BackendCoreModule::UploadRunning(); }));
    EXPECT_TRUE(server->Received("api/savegame/load/local").empty());
    EXPECT_TRUE(BackendCoreModule::Offline) << "a failed registration looks again";
    server->ClearOverrides();
    RunSeconds(11);
    // Once the route answers normally, the same registration save supplies the missing id and ends
    // the offline state in one step, so no load/local check has to follow.
    ASSERT_TRUE(Pump([] { return !BackendCoreModule::Offline; }));
    EXPECT_FALSE(BackendCoreModule::SgId().empty());
    EXPECT_FALSE(BackendCoreModule::m_ConnectionCheck);
}

// ---- Registration

TEST_F(BackendTest, RegisteringWithoutNetworkRaisesConnectionLostOnlyForAnEarlyHandler) {
    server->UseInSettings();
    SetNetwork(false);
    // The module is built by hand here because a handler has to be attached between creating the
    // component and registering it.
    backend = engine::GameObject::Create("BackendModule")->AddComponent<BackendCoreModule>();
    backend->SetApiKey("k", "k", "s", true, false);
    int early = 0;
    // The event is raised inside RegisterModule, before that call returns. A handler added
    // afterwards would miss it and would have to read Offline instead.
    backend->OnConnectionLost.Add([&] { ++early; });
    game::ModuleManager::RegisterModule<BackendCoreModule>(backend);
    EXPECT_EQ(early, 1);
    EXPECT_TRUE(BackendCoreModule::Offline);
    EXPECT_TRUE(BackendCoreModule::m_ConnectionCheck);
}

TEST_F(BackendTest, AnEmptyAddressMeansNoServerOfflineQuietlyAndNothingSent) {
    auto settings = server->Settings();
    settings["backend"]["baseUrl"] = "";
    // The document has to be in place before the module registers, since the address it finds
    // there decides whether it has a server at all.
    engine::Settings::SetDocumentForTests(settings.dump());
    backend = engine::GameObject::Create("BackendModule")->AddComponent<BackendCoreModule>();
    backend->SetApiKey("k", "k", "s", true, false);
    RecordEvents();
    game::ModuleManager::RegisterModule<BackendCoreModule>(backend);
    EXPECT_TRUE(BackendCoreModule::Offline);
    EXPECT_FALSE(BackendCoreModule::ServerConfigured());
    // With no server both calls fail without entering the repeat queue. There is no connection
    // that could come back, so 30 seconds pass without a check being started.
    Post(ApiCalls::Save, "{}");
    Get(ApiCalls::Time);
    RunSeconds(30);
    EXPECT_EQ(calls, (Strings{"fail", "fail"})) << "no lost connection, nothing repeated";
    EXPECT_FALSE(BackendCoreModule::m_ConnectionCheck);
    EXPECT_TRUE(backend->m_RepeatRequests.empty());
    // An empty address is a valid choice and logs no error, unlike a refused plain HTTP address,
    // which logs one.
    EXPECT_EQ(log().Count("", engine::LogType::Error), 0);
}

TEST_F(BackendTest, APlainHttpAddressIsRefusedUnlessAllowed) {
    auto settings = server->Settings();
    settings["backend"]["allowPlainHttp"] = false;
    engine::Settings::SetDocumentForTests(settings.dump());
    RegisterBackend();
    EXPECT_FALSE(BackendCoreModule::ServerConfigured());
    // The message names the setting that has to be changed, so whoever reads the log can find the
    // cause.
    EXPECT_EQ(log().Count("backend.allowPlainHttp", engine::LogType::Error), 1);
    Post(ApiCalls::Save, "{}");
    RunFrames(30);
    // RecordEvents was not called in this test, so calls holds the outcome of the post alone.
    EXPECT_EQ(calls, Strings{"fail"});
    EXPECT_TRUE(server->Received().empty());
}

TEST_F(BackendTest, AnHttpsServerWithAnUntrustedCertificateReceivesNothing) {
    testing_support::SaveGameServer tls(testing_support::LoopbackOptions{.tls = true});
    auto settings = tls.Settings();
    // Plain HTTP is forbidden here to show that an https address does not depend on that setting.
    settings["backend"]["allowPlainHttp"] = false;
    engine::Settings::SetDocumentForTests(settings.dump());
    RegisterBackend();
    RecordEvents();
    ASSERT_TRUE(BackendCoreModule::ServerConfigured());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // address begins with this prefix.
    ASSERT_EQ(game::ApiCalls::BaseUrl.rfind("https://", 0), 0u);
    Post(ApiCalls::Save, "{}");
    ASSERT_TRUE(Pump([&] {
        // The list is searched and not compared as a whole, because the recorded events stand in
        // it too. Waiting for no pending transfer makes the following check for received requests
        // final.
        return std::find(calls.begin(), calls.end(), "fail") != calls.end() && engine::http::PendingCount() == 0;
    }));
    // The certificate is rejected during the TLS handshake, which comes before any HTTP data, so
    // neither the headers nor the body of the save reach the server.
    EXPECT_TRUE(tls.Received().empty());
}

TEST_F(BackendTest, TheLiveSwitchPicksTheServerAndTheKey) {
    testing_support::SaveGameServer develop;
    // The two servers expect different keys, so picking the right address with the wrong key would
    // not pass as a correct switch.
    develop.SetApiKey("develop-key");
    auto settings = server->Settings();
    settings["backend"]["developBaseUrl"] = develop.baseUrl();
    engine::Settings::SetDocumentForTests(settings.dump());
    for (bool live : {true, false}) {
        SCOPED_TRACE(live ? "live" : "develop");
        // Module state is static and would carry over from the live round into the develop round.
        // The module manager is reset for the same reason before the second registration.
        BackendCoreModule::ResetStaticsForTests();
        backend = engine::GameObject::Create("BackendModule")->AddComponent<BackendCoreModule>();
        // The develop key comes first and the live key second. The flag after the third text
        // selects both the key and the address.
        backend->SetApiKey("develop-key", testing_support::SaveGameServer::kApiKey, "s", live, false);
        game::ModuleManager::ResetForTests();
        game::ModuleManager::RegisterModule<BackendCoreModule>(backend);
        ASSERT_TRUE(Pump([&] { return backend->GameInfos.has_value(); }));
    }
    // One request on each server after two rounds means that neither round contacted the other's
    // server.
    EXPECT_EQ(server->Received("api/game/info").size(), 1u);
    EXPECT_EQ(develop.Received("api/game/info").size(), 1u);
}

}  // namespace
}  // namespace backend_test
