#pragma once
// A backend module registered against the loopback save-game server, with a record of the
// callbacks and events in the order they came.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/backend_core_module.h"
#include "support/engine_fixture.h"
#include "support/save_game_server.h"

namespace backend_test {

class BackendTest : public testing_support::EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Creates the module with the keys of the server, registers it and waits until its request
    /// for the game record is answered. Settings come from the server unless given.
    game::BackendCoreModule* StartBackend(bool useLiveServer = true);
    /// The same without waiting and without touching the settings.
    game::BackendCoreModule* RegisterBackend(bool useLiveServer = true);

    /// Callbacks that append "success:<reply>", "fail" and "repeat:<name>" to calls.
    game::BackendCoreModule::SuccessCallback Success();
    game::BackendCoreModule::Callback Fail();
    game::BackendCoreModule::Callback Repeat(const std::string& name);
    /// Appends "lost" and "maintenance:<true|false>" to calls.
    void RecordEvents();

    void Post(const std::string& url, const std::string& json, const std::string& repeatName = "r");
    void Get(const std::string& url, const std::string& repeatName = "r");
    /// Frames of one second of scaled time (at time scale 1).
    void RunSeconds(int seconds);
    bool Pump(const std::function<bool()>& pred, double seconds = 10);
    /// The server answers the route with {"Success":true}.
    void AnswerSuccess(const std::string& route);

    std::unique_ptr<testing_support::SaveGameServer> server;
    game::BackendCoreModule* backend = nullptr;
    std::vector<std::string> calls;
};

}  // namespace backend_test
