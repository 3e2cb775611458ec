// The sample consumer of the configuration module: its sheets come from the cache folder after a
// download and from the shipped samples when the download fails.
#include <gtest/gtest.h>

#include <string>

#include "config/config_module.h"
#include "config/sample/config_sample_consumer.h"
#include "engine/io/files.h"
#include "engine/io/settings.h"
#include "framework/registry/module_manager.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"

namespace {

using game::ConfigSampleConsumer;

// Runs the sample consumer against a loopback web server and checks where its two sheets end up
// coming from. A test first sets the server's replies, then calls Run, which adds the component,
// gives it the server address and pumps the engine until both sheets are loaded. The results are
// then read from two places: the configuration module held by ModuleManager and the lines the
// consumer logged. Module registry and settings are process-wide, so they are replaced before each
// test and put back after it.
class SampleConsumerTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ModuleManager::ResetForTests();
        engine::Settings::SetDocumentForTests(R"({"config": {"allowPlainHttp": true, "timeoutSeconds": 1}})");
    }
    void TearDown() override {
        game::ModuleManager::ResetForTests();
        engine::Settings::Reload();
        EngineTest::TearDown();
    }
    ConfigSampleConsumer* Run() {
        auto* consumer = engine::GameObject::Create("ConfigSample")->AddComponent<ConfigSampleConsumer>();
        consumer->WebServerUrl = server.baseUrl();
        // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
        // value; after a timeout the test still goes on with the pointer.
        EXPECT_TRUE(testing_support::PumpUntil([&] { return consumer->LoadedSheets() == 2; }));
        return consumer;
    }
    // The token is read from a default-built consumer, so the replies follow whatever token the
    // class starts with.
    std::string Token() const { return "/api/project/" + ConfigSampleConsumer().ApiToken; }

    testing_support::LoopbackServer server;
};

TEST_F(SampleConsumerTest, AfterADownloadTheSheetsComeFromTheCacheFolder) {
    // Develop mode takes the inactive version too.
    server.ReplyPrefix(
        Token() + "/versions$",
        {.status = 200,
         .body =
             R"([{"id":"s","version":"0.0.1","active":false,"last_config_modification":{"date":"2024-01-01 00:00:00"}}])",
         .headers = {}});
    // The path names the version offered by the list above. Each Content is itself JSON text
    // inside a JSON string, hence the escaped quotes: it is parsed a second time to give the rows.
    server.ReplyPrefix(
        Token() + "/config/0.0.1/structured$",
        {.status = 200,
         .body = R"({"configs":[{"Name":"Coworkers","Content":"[{\"Id\":4,\"Age\":40,\"Weight\":80,\"Gender\":1}]"},)"
                 R"({"Name":"Cars","Content":"[{\"Id\":2,\"Speed\":100,\"Acceleration\":3,\"Handling\":0.5}]"}]})",
         .headers = {}});
    auto* consumer = Run();
    auto* module = game::ModuleManager::GetModule<game::IConfigModule>();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetSheet<game::SampleCoworker>(ConfigSampleConsumer::kCoworkersId)->ConfigItems.at(0)->Age, 40);
    // Gender 1 in the reply is logged by its name, Female.
    EXPECT_TRUE(log().Contains("Coworker 4: Age 40, Weight 80, Gender Female"));
    EXPECT_TRUE(log().Contains("Car 2: Speed 100, Acceleration 3, Handling 0.5"));
    EXPECT_EQ(consumer->LoadedSheets(), 2);
}

TEST_F(SampleConsumerTest, AFailedDownloadLoadsTheShippedSamples) {
    // No replies: the version list answers 404, which is no version list.
    Run();
    auto* module = game::ModuleManager::GetModule<game::IConfigModule>();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetSheet<game::SampleCar>(ConfigSampleConsumer::kCarsId)->ConfigItems.size(), 2u);
    EXPECT_TRUE(log().Contains("Coworker 1: Age 27, Weight 58, Gender Female"));
    EXPECT_TRUE(log().Contains("Car 0: Speed 180, Acceleration 9.5, Handling 0.7"));
}

}  // namespace
