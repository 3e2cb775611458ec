/*
 * Sets up the common ground of the reward tests: it runs the shared game setup, loads the user,
 * and then keeps raw pointers to the registered services, so that test bodies and derived fixtures
 * work on the same objects. Boss points are read through the user service's currency lookup but
 * written straight into the user record, so a test can set a balance without earning or buying
 * anything.
 */
#pragma once
// Every game service on the shipped configuration, with a new player's profile loaded.
#include "framework/registry/service_manager.h"
#include "progression/boss_point_service.h"
#include "progression/buff_service.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "support/game_fixture.h"

namespace rewards_test {

class RewardsTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal assertion in the base setup only leaves that function, so without this check the
        // service lookups below would run on a half-built game.
        if (HasFatalFailure()) return;
        users = game::ServiceManager::GetService<game::UserService>();
        users->InitializedLoad();
        tickets = game::ServiceManager::GetService<game::TicketService>();
        boss = game::ServiceManager::GetService<game::BossPointService>();
        buffs = game::ServiceManager::GetService<game::BuffService>();
        factory = game::ServiceManager::GetService<game::FactoryService>();
    }

    game::HexavigesimalNumber BossPoints() const { return users->GetCurrency(game::OfferType::BossPointOffer); }
    void SetBossPoints(double value) { users->User()->set_CurrentBossPoints(game::HexavigesimalNumber(value, true)); }
    double BossPointsValue() const { return BossPoints().GetDouble(); }

    game::UserService* users = nullptr;
    game::TicketService* tickets = nullptr;
    game::BossPointService* boss = nullptr;
    game::BuffService* buffs = nullptr;
    game::FactoryService* factory = nullptr;
};

}  // namespace rewards_test
