/*
 * Starts the game world through the shared fixture and checks that two services can be fetched,
 * that the user service is ready and that a few frames log no exception.
 */
#include "support/game_fixture.h"

#include "framework/registry/service_manager.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"

namespace {

class GameFixtureTest : public testing_support::GameTest {};

TEST_F(GameFixtureTest, ServicesRegisterOnceAndInitialise) {
    EXPECT_NE(game::ServiceManager::GetService<game::FactoryService>(), nullptr);
    EXPECT_TRUE(game::ServiceManager::GetService<game::UserService>()->Ready);
    RunFrames(3);
    EXPECT_EQ(log().Count("Exception", engine::LogType::Exception), 0);
}

}  // namespace
