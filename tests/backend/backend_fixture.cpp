/*
 * Runs the backend module against a loopback save server and records what it reports back. SetUp
 * clears the module's static state and starts the server; a test then calls StartBackend, or
 * RegisterBackend alone when it wants to drive the start itself. The callbacks and event handlers
 * append short strings to one shared list, so a test can check both what happened and in which
 * order.
 */
#include "backend_fixture.h"

#include "engine/core/application.h"
#include "engine/io/gzip.h"
#include "engine/io/settings.h"
#include "framework/registry/module_manager.h"
#include "support/loopback_server.h"

namespace backend_test {

void BackendTest::SetUp() {
    EngineTest::SetUp();
    game::BackendCoreModule::ResetStaticsForTests();
    game::ModuleManager::ResetForTests();
    engine::Application::SetInternetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Lets the one-second frames of RunSeconds pass at full length.
    engine::Time::SetMaximumDeltaTime(1.0f);
    server = std::make_unique<testing_support::SaveGameServer>();
}

// The world goes first, while the server and the module registry still exist for anything its
// objects do as they are destroyed. The static state is reset after that, so nothing carries over
// into the next test.
void BackendTest::TearDown() {
    engine::World::Reset();
    server.reset();
    game::ModuleManager::ResetForTests();
    game::BackendCoreModule::ResetStaticsForTests();
    engine::Application::SetInternetReachabilityOverride(std::nullopt);
    engine::Settings::Reload();
    EngineTest::TearDown();
}

game::BackendCoreModule* BackendTest::RegisterBackend(bool useLiveServer) {
    backend = engine::GameObject::Create("BackendModule")->AddComponent<game::BackendCoreModule>();
    backend->SetApiKey(testing_support::SaveGameServer::kApiKey, testing_support::SaveGameServer::kApiKey,
                       testing_support::SaveGameServer::kSecretKey, useLiveServer, false);
    game::ModuleManager::RegisterModule<game::BackendCoreModule>(backend);
    return backend;
}

game::BackendCoreModule* BackendTest::StartBackend(bool useLiveServer) {
    // The settings have to point at the loopback server before the module exists and can send its
    // first request.
    server->UseInSettings();
    RegisterBackend(useLiveServer);
    // The game record comes once the save is chosen; a new player's registration goes up meanwhile.
    EXPECT_TRUE(Pump([&] { return backend->GameInfos.has_value() && !game::BackendCoreModule::UploadRunning(); }))
        << "the game record never came";
    // Drops the start-up requests, so a test finds only those it caused itself.
    server->ClearReceived();
    return backend;
}

// The callbacks hold the fixture's address, so they must not run after the test has ended.
game::BackendCoreModule::SuccessCallback BackendTest::Success() {
    return [this](const std::string& reply) { calls.push_back("success:" + reply); };
}

game::BackendCoreModule::Callback BackendTest::Fail() {
    return [this] { calls.push_back("fail"); };
}

game::BackendCoreModule::Callback BackendTest::Repeat(const std::string& name) {
    return [this, name] { calls.push_back("repeat:" + name); };
}

// Needs a registered backend, as it subscribes on the instance. Call it before the action whose
// events matter.
void BackendTest::RecordEvents() {
    backend->OnConnectionLost.Add([this] { calls.push_back("lost"); });
    backend->OnMaintenance.Add([this](bool on) { calls.push_back(on ? "maintenance:true" : "maintenance:false"); });
}

// The body is sent gzip-compressed. The server call takes fail before repeat here, while the one
// in Get takes repeat before fail.
void BackendTest::Post(const std::string& url, const std::string& json, const std::string& repeatName) {
    game::BackendCoreModule::StartRoutineToPostToServer(engine::gzip::Compress(json), url, Success(), Fail(),
                                                        Repeat(repeatName));
}

void BackendTest::Get(const std::string& url, const std::string& repeatName) {
    game::BackendCoreModule::StartRoutineToGetFromServer(url, Success(), Repeat(repeatName), Fail());
}

// One frame for each second: RunSeconds(5) runs five frames of 1.0 s, so timers advance in whole
// seconds.
void BackendTest::RunSeconds(int seconds) { RunFrames(seconds, 1.0); }

void BackendTest::AnswerSuccess(const std::string& route) {
    server->Route(route, [](const testing_support::SaveRequest&) { return nlohmann::json{{"Success", true}}; });
}

bool BackendTest::Pump(const std::function<bool()>& pred, double seconds) {
    return testing_support::PumpUntil(pred, seconds);
}

}  // namespace backend_test
