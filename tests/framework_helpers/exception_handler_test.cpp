// The exception handler module: collecting log errors, the error file and the reports.
#include <gtest/gtest.h>

#include <thread>

#include "engine/io/files.h"
#include "engine/io/hash.h"
#include "engine/io/settings.h"
#include "framework/exception_handler/exception_handler_module.h"
#include "framework/registry/module_manager.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"

using namespace game;

namespace {

// Feeds the exception handler module through the log and checks what comes out at its callbacks,
// in the error file and at a loopback server. The module hands out one message and queues later
// ones until HandleNextException asks for more. The fixture registers a new module for each test
// and gathers its messages in received_. Registry, log address and settings are set through static
// calls and would outlast a test, so TearDown resets them. HarmlessError stands for a type that is
// handed out but neither saved nor reported.
class HarmlessError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ExceptionHandlerTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Drops modules left registered earlier, so that only the module created next listens to
        // the log.
        ModuleManager::ResetForTests();
        module_ = ModuleManager::RegisterModule<ExceptionHandlerModule>();
        // The callback holds this, so the module has to be gone before the fixture is; TearDown
        // therefore resets the registry first.
        module_->AddCallback(token_, [this](const ExceptionMessage& m) { received_.push_back(m); });
    }
    void TearDown() override {
        ModuleManager::ResetForTests();
        ExceptionHandlerModule::SetErrorLogUrl("");
        // Drops any settings document a test put in place, so that its remote log address does not
        // reach the next test.
        engine::Settings::Reload();
        EngineTest::TearDown();
    }
    std::filesystem::path ErrorFile() const { return dataDir() / "error.log"; }

    ExceptionHandlerModule* module_ = nullptr;
    engine::EventToken token_ = engine::NewEventToken();
    std::vector<ExceptionMessage> received_;
};

TEST_F(ExceptionHandlerTest, OnlyErrorsAndExceptionsOfTypeAndMessageAreHandled) {
    engine::Log::Warning("Warning: ignored");
    engine::Log::Info("Plain: ignored");
    // The text before the colon becomes the type, so an error without a colon has no type and is
    // passed over.
    engine::Log::Error("no colon here");
    engine::Log::Error("Trailing:");  // nothing after the colon: not a message
    EXPECT_TRUE(received_.empty());
    EXPECT_FALSE(std::filesystem::exists(ErrorFile()));

    // For a logged exception the type is the class name without its namespace. The colon inside
    // "bad: value" therefore stays in the message and splits nothing.
    engine::Log::Exception(std::invalid_argument("bad: value"));
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].Type, "invalid_argument");
    EXPECT_EQ(received_[0].Message, "bad: value");
    EXPECT_EQ(received_[0].LogType, engine::LogType::Exception);
    EXPECT_TRUE(received_[0].IsCritical);
    EXPECT_FALSE(received_[0].Timestamp.empty());
    auto saved = engine::json::Parse(*engine::files::ReadText(ErrorFile()));
    EXPECT_EQ(saved.at("Type"), "invalid_argument");
    EXPECT_EQ(saved.at("Message"), "bad: value");
    // The file leaves IsCritical out; that flag is there for the callbacks.
    EXPECT_FALSE(saved.contains("IsCritical"));
}

TEST_F(ExceptionHandlerTest, MessagesWaitForTheReceiverOnePerType) {
    engine::Log::Error("First: one");
    engine::Log::Error("Second: a");
    engine::Log::Error("Second: b");     // same type while queued: dropped
    engine::Log::Error("First: again");  // First is current, not queued: queued once more
    ASSERT_EQ(received_.size(), 1u);     // nobody asked for the next one yet
    // The two are "Second: a" and "First: again"; "First: one" has already been handed out.
    EXPECT_EQ(module_->QueuedCount(), 2u);

    module_->HandleNextException();
    module_->HandleNextException();
    // The queue is empty by this third call, which hands out nothing, so the total stays at 3.
    module_->HandleNextException();
    ASSERT_EQ(received_.size(), 3u);
    EXPECT_EQ(received_[1].Message, "a");
    EXPECT_EQ(received_[2].Message, "again");
    // The file parses as one object with the latest message, so each write replaces the one
    // before.
    EXPECT_EQ(engine::json::Parse(*engine::files::ReadText(ErrorFile())).at("Message"), "again");
}

TEST_F(ExceptionHandlerTest, HarmlessTypesAreHandedOutButNotWrittenOrReported) {
    testing_support::LoopbackServer server;
    ExceptionHandlerModule::SetErrorLogUrl(server.Url("/errors"));
    module_->AddToHarmless<HarmlessError>();
    // Adding the same type twice lists it once.
    module_->AddToHarmless<HarmlessError>();
    module_->AddToHarmless<int>();  // not an exception type
    EXPECT_EQ(module_->HarmlessExceptions(), std::vector<std::string>{"HarmlessError"});

    engine::Log::Exception(HarmlessError("fine"));
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_FALSE(received_[0].IsCritical);
    // The condition never holds, so this simply runs for 0.3 s and gives an unwanted request time
    // to arrive before the count is checked.
    testing_support::PumpUntil([] { return false; }, 0.3);
    EXPECT_FALSE(std::filesystem::exists(ErrorFile()));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ExceptionHandlerTest, ReportsAreSentOnlyWithSettingsAndSigned) {
    testing_support::LoopbackServer server;
    // The report address is the server root and the plain log goes to /errors, so the path tells
    // the two channels apart.
    engine::Settings::SetDocumentForTests(R"({"framework":{"exceptionHandler":{"remoteLogUrl":")" + server.Url("/") +
                                          R"("}}})");
    ExceptionHandlerModule::SetErrorLogUrl(server.Url("/errors"));

    engine::Log::Write(engine::LogType::Error, "Boom: first", "at Foo()");
    ASSERT_TRUE(testing_support::PumpUntil([&] { return server.RequestsTo("/errors").size() == 1; }));
    testing_support::PumpUntil([] { return false; }, 0.3);
    EXPECT_TRUE(server.RequestsTo("/").empty());  // no report settings yet
    auto plain = server.RequestsTo("/errors")[0];
    EXPECT_EQ(plain.Header("Content-Type"), "application/json");
    EXPECT_EQ(engine::json::Parse(plain.body).at("StackTrace"), "at Foo()");

    GraylogSettings s;
    s.Secret = "s3cret";
    s.GameId = "42";
    s.GameVersion = "1.2.3";
    s.DeviceModel = "Desk";
    module_->UseGraylog(s);
    // Finishes "Boom". Without this it would remain the current message, and "Crash" would wait in
    // the queue and never be sent.
    module_->HandleNextException();
    engine::Log::Write(engine::LogType::Exception, "Crash: second", "at Bar()");
    ASSERT_TRUE(testing_support::PumpUntil([&] { return server.RequestsTo("/").size() == 1; }));
    testing_support::PumpUntil([] { return false; }, 0.3);
    ASSERT_EQ(server.RequestsTo("/").size(), 1u);  // sent once
    auto form = engine::json::Parse(server.RequestsTo("/")[0].body);
    // The signed text is game id, stack trace and secret joined without separators: "42", "at
    // Bar()", "s3cret". Changing the order or adding a separator changes the digest.
    EXPECT_EQ(form.at("Signature"), engine::hash::Hex(engine::hash::Sha1("42at Bar()s3cret")));
    EXPECT_EQ(form.at("Game"), "42");
    EXPECT_EQ(form.at("Message"), "second");
    EXPECT_EQ(form.at("FullMessage"), "at Bar()");
    EXPECT_EQ(form.at("Code"), "12345");
    EXPECT_EQ(form.at("AppVersion"), "1.2.3");
    // Objects keep the order in which their members were added, so the first key shows the order
    // of the form.
    EXPECT_EQ(form.begin().key(), "Game");
    EXPECT_EQ(server.RequestsTo("/")[0].body.find("s3cret"), std::string::npos);
}

TEST_F(ExceptionHandlerTest, ErrorsFromOtherThreadsAreHandedOutOnTheMainThread) {
    std::thread::id receivedOn;
    module_->AddCallback(engine::NewEventToken(),
                         [&](const ExceptionMessage&) { receivedOn = std::this_thread::get_id(); });
    std::thread worker([] { engine::Log::Error("Worker: failed"); });
    // Joining first makes the checks below certain: the error has been logged, yet no frame has
    // run to hand it out.
    worker.join();
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(module_->QueuedCount(), 1u);
    // The main thread takes the message from the queue while frames run, so received_ is filled
    // there and needs no lock.
    RunFrames(2);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].Type, "Worker");
    EXPECT_EQ(receivedOn, std::this_thread::get_id());
}

TEST_F(ExceptionHandlerTest, DisposedModuleNoLongerListens) {
    // Unregistering ends the module's hold on the log, so the error below reaches no callback.
    ModuleManager::UnregisterAllModules();
    engine::Log::Error("Late: error");
    EXPECT_TRUE(received_.empty());
    // The static hash works with no module registered and gives SHA-1 in upper-case hex.
    EXPECT_EQ(ExceptionHandlerModule::Hash("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

}  // namespace
