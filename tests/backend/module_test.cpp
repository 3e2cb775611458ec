// The module host: set-up, the sub-module registry, events, disposal and the module log.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "backend/backend_core_module.h"
#include "backend/logging_sub_module.h"
#include "backend/notification_sub_module.h"
#include "backend/payment_sub_module.h"
#include "backend_fixture.h"
#include "engine/core/engine.h"
#include "engine/io/gzip.h"

namespace backend_test {

// Counts the calls the host makes on it. It has no SubModuleEnableFlag of its own, so it also
// shows that a sub-module can register without one.
struct CountingSubModule : game::ISubModule {
    // Static because the host creates the instances itself. The counts therefore carry over
    // between tests, and a test sets those it reads to zero first.
    static inline int registered = 0, unregistered = 0, checked = 0;
    void OnRegister() override { ++registered; }
    void OnUnRegister() override { ++unregistered; }
    void CheckOnImportantEvents() override { ++checked; }
};

// Throws from OnRegister, the point at which the host must give up the registration.
struct FailingSubModule : game::ISubModule {
    void OnRegister() override { throw std::runtime_error("no payment lists"); }
};

}  // namespace backend_test

// A failing class that would set a flag, as a registered sub-module of the game would.
template <>
struct game::SubModuleEnableFlag<backend_test::FailingSubModule> {
    // Points at a real flag so that a test can see whether it was set. The specialization must
    // stand in namespace game and before the first RegisterSubModule with this type, which is why
    // the test namespace is closed and opened again around it.
    static bool* Get() { return &BackendCoreModule::PaymentEnabled; }
};

namespace backend_test {
namespace {

using game::BackendCoreModule;

// Goes from the flags through the registry to the events: registering sets only the flag of that
// sub-module, and a second registration of the same type changes nothing.
TEST_F(BackendTest, SubModulesRegisterOnceAndSetTheirFlagAfterOnRegister) {
    RegisterBackend();
    CountingSubModule::registered = CountingSubModule::unregistered = CountingSubModule::checked = 0;

    auto notifications = BackendCoreModule::RegisterSubModule<game::NotificationSubModule>();
    BackendCoreModule::RegisterSubModule<game::PaymentSubModule>();
    BackendCoreModule::RegisterSubModule<game::LoggingSubModul>();
    EXPECT_TRUE(BackendCoreModule::NotificationsEnabled && BackendCoreModule::PaymentEnabled &&
                BackendCoreModule::LoggingEnabled);
    // Flags of sub-modules that were not registered must stay off.
    EXPECT_FALSE(BackendCoreModule::MultiDeviceEnabled || BackendCoreModule::FriendsEnabled ||
                 BackendCoreModule::MessagesEnabled);
    EXPECT_EQ(BackendCoreModule::GetSubModule<game::NotificationSubModule>(), notifications.get());
    EXPECT_EQ(BackendCoreModule::GetSubModule<CountingSubModule>(), nullptr);

    auto first = BackendCoreModule::RegisterSubModule<CountingSubModule>();
    // The caller still gets an object, but it is a new one that the host does not keep: OnRegister
    // is not run on it and GetSubModule goes on returning the first.
    auto second = BackendCoreModule::RegisterSubModule<CountingSubModule>();
    EXPECT_EQ(CountingSubModule::registered, 1) << "the second is not registered";
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(BackendCoreModule::GetSubModule<CountingSubModule>(), first.get());
    EXPECT_EQ(log().Count("Module cannot be registered! An item with the same key", engine::LogType::Warning), 1);

    BackendCoreModule::CheckSubModuleEvents();
    // One call, although two objects were created: events reach only the registered one.
    EXPECT_EQ(CountingSubModule::checked, 1);
    EXPECT_EQ(log().Count("Event OnQuitSaving not subscribed to", engine::LogType::Error), 0)
        << "the logging sub-module keeps its queues at the quit save";
    EXPECT_EQ(log().Count("Event OnSaveLoaded not subscribed to", engine::LogType::Error), 0)
        << "the module's own game-record handler listens";
}

// The exception does not reach the caller. It becomes a warning, and the registry and the flags
// stay as they were.
TEST_F(BackendTest, ASubModuleWhoseRegistrationFailsIsNotKeptAndSetsNoFlag) {
    RegisterBackend();
    // Counted beforehand because the host may already hold sub-modules; only the difference
    // matters.
    const std::size_t before = BackendCoreModule::SubModuleCount();
    auto failed = BackendCoreModule::RegisterSubModule<FailingSubModule>();
    // A result that is not null does not mean success. Whether the sub-module was kept shows in
    // GetSubModule.
    EXPECT_NE(failed, nullptr);
    EXPECT_EQ(BackendCoreModule::GetSubModule<FailingSubModule>(), nullptr);
    EXPECT_EQ(BackendCoreModule::SubModuleCount(), before);
    // The flag is set only after OnRegister returns, so a throw leaves it off.
    EXPECT_FALSE(BackendCoreModule::PaymentEnabled);
    // The exception's own text ends up in the warning.
    EXPECT_EQ(log().Count("Module cannot be registered! no payment lists", engine::LogType::Warning), 1);
}

TEST_F(BackendTest, DisposeForgetsThePlayerAndTheSaveButKeepsModeAndFlags) {
    RegisterBackend();
    CountingSubModule::unregistered = 0;
    BackendCoreModule::RegisterSubModule<CountingSubModule>();
    BackendCoreModule::RegisterSubModule<game::NotificationSubModule>();
    BackendCoreModule::PlayerData->Sgid = "sg-1";
    // One key is pushed before a flush and one after it, so the buffer is emptied from both
    // states.
    BackendCoreModule::CloudSaveKeyBuffer->Push("UserData");
    BackendCoreModule::CloudSaveKeyBuffer->Flush();
    BackendCoreModule::CloudSaveKeyBuffer->Push("Other");
    // Set to true beforehand so that the check after Dispose can tell a kept mode from a reset
    // one.
    BackendCoreModule::Offline = true;
    BackendCoreModule::Maintenance = true;
    backend->Dispose();
    // The optional is empty from here on, so PlayerData must not be dereferenced after Dispose.
    EXPECT_FALSE(BackendCoreModule::PlayerData.has_value());
    EXPECT_FALSE(BackendCoreModule::CloudSaveKeyBuffer->Any());
    EXPECT_FALSE(backend->Initialized());
    EXPECT_EQ(CountingSubModule::unregistered, 1);
    EXPECT_TRUE(BackendCoreModule::Offline && BackendCoreModule::Maintenance && BackendCoreModule::SavingAllowed);
    EXPECT_TRUE(BackendCoreModule::NotificationsEnabled);
    // OnUnRegister has run, yet both sub-modules are still counted: Dispose tells them but does
    // not remove them.
    EXPECT_EQ(BackendCoreModule::SubModuleCount(), 2u);
}

// Ignores its input and the size limit. The fixed reply is a mark that shows whose compressor
// handled the answer.
struct EchoCompressor : game::BackendModuleGZipCompressor {
    std::optional<std::string> DecompressBounded(const engine::Bytes&, std::size_t) override {
        return "{\"Success\":true,\"From\":\"echo\"}";
    }
};

TEST_F(BackendTest, ACompressorGivenBeforeTheKeysIsTheOneUsed) {
    auto echo = std::make_shared<EchoCompressor>();
    // Must come before StartBackend(), since the point is that starting does not replace a
    // compressor already given.
    BackendCoreModule::SetCompressor(echo);
    StartBackend();
    EXPECT_EQ(BackendCoreModule::compressor.get(), echo.get());
    Get(game::ApiCalls::Time);
    ASSERT_TRUE(Pump([&] { return !calls.empty(); }));
    // Comparing pointers shows only that the compressor was kept; this text shows that it was also
    // used for a reply.
    EXPECT_EQ(calls[0], "success:{\"Success\":true,\"From\":\"echo\"}");
}

TEST_F(BackendTest, EventHandlersAddedTwiceRunTwiceAndAddsFromManyThreadsAreAllKept) {
    RegisterBackend();
    // Hides the fixture's calls, the list of recorded callbacks, within this test.
    int calls = 0;
    auto token = engine::NewEventToken();
    backend->OnMaintenance.Add(token, [&](bool) { ++calls; });
    // The same token does not replace the first handler; both are kept, so one Invoke counts two.
    backend->OnMaintenance.Add(token, [&](bool) { ++calls; });
    backend->OnMaintenance.Invoke(true);
    EXPECT_EQ(calls, 2);
    backend->OnMaintenance.Remove(token);
    backend->OnMaintenance.Invoke(true);
    // Remove takes away one of the two handlers under the token, so the next Invoke adds one: 2 +
    // 1 = 3.
    EXPECT_EQ(calls, 3);

    std::atomic<int> raised{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Eight threads add 200 handlers each, 8 * 200 = 1600. An addition lost between
            // threads would show as a smaller count.
            for (int i = 0; i < 200; ++i) backend->OnTimeDifferenceDetected.Add([&](std::int32_t) { ++raised; });
        });
    // All threads must be finished before Invoke, or handlers still being added would be missing
    // from the count.
    for (auto& t : threads) t.join();
    backend->OnTimeDifferenceDetected.Invoke(5);
    EXPECT_EQ(raised.load(), 1600);
}

TEST_F(BackendTest, TheModuleLogTimesItsLinesAndKeepsTheNewestFewThousand) {
    RegisterBackend();
    ASSERT_FALSE(game::ModuleProtocol::Protocoll().empty());
    // Copied, because the lines logged below push this one out of the list.
    const std::string first = game::ModuleProtocol::Protocoll().front();
    EXPECT_TRUE(first.rfind("[0.0", 0) == 0 && first.find(" - Module] OnRegister") != std::string::npos) << first;
    // Ten lines beyond the limit, numbered from 0, so the last is kMaxLines + 9. The oldest lines
    // make room for them.
    for (std::size_t i = 0; i < game::ModuleProtocol::kMaxLines + 10; ++i)
        game::ModuleProtocol::Log("Test", "line " + std::to_string(i));
    EXPECT_EQ(game::ModuleProtocol::Protocoll().size(), game::ModuleProtocol::kMaxLines);
    EXPECT_NE(game::ModuleProtocol::Protocoll().back().find("Test] line " +
                                                            std::to_string(game::ModuleProtocol::kMaxLines + 9)),
              std::string::npos);
    // ToString joins the lines with "; ", and each line starts with its time in brackets.
    EXPECT_NE(game::ModuleProtocol::ToString().find("; ["), std::string::npos);
    game::ModuleProtocol::SetEnabled(false);
    game::ModuleProtocol::Log("Test", "hidden");
    EXPECT_EQ(game::ModuleProtocol::ToString().find("hidden"), std::string::npos);
}

TEST_F(BackendTest, NoKeyReachesTheLogs) {
    StartBackend();
    // Every path fails, so that both a GET and a POST go through the code that writes errors.
    server->Override("*", testing_support::Answer::Error(500));
    Get(game::ApiCalls::Time);
    Post(game::ApiCalls::Save, "{}");
    ASSERT_TRUE(Pump([&] { return calls.size() == 2; }));
    // Each key is looked for in both places that keep text: the module's own log and the engine's.
    for (const std::string key :
         {testing_support::SaveGameServer::kApiKey, testing_support::SaveGameServer::kSecretKey}) {
        EXPECT_EQ(game::ModuleProtocol::ToString().find(key), std::string::npos);
        EXPECT_EQ(log().Count(key), 0);
    }
    // Shows that the failure really was logged, so the searches above did not simply run over a
    // log without errors.
    EXPECT_EQ(log().Count("SaveModule GetFromServer Error: HTTP/1.1 500"), 1);
}

}  // namespace
}  // namespace backend_test
