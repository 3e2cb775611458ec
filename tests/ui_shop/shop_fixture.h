#pragma once
// The shops as a player meets them: the scene "Game" with the shipped texts, the complete shop
// opened as the head-up display opens it, and the services it sells through.
#include <string>

#include "config/load_parts_of_config.h"
#include "framework/registry/service_manager.h"
#include "progression/boss_point_service.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "ui/shop/boss_shop_plane.h"
#include "ui/shop/office_shop_plane.h"
#include "ui/shop/ui_complete_shop_controller.h"
#include "ui_input/ui_fixture.h"

namespace shop_test {

class ShopTest : public ui_test::UiTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Opens the complete shop through the popup module as its openers do (layer 3, others of
    /// the layer closed, with the blocker).
    game::UICompleteShopController* OpenShop();
    game::BossShopPlaneController* BossPlane();
    game::OfficeShopPlane* OfficePlane();
    /// The balance of a currency as a plain number.
    double Balance(game::OfferType type) const;
    void Give(int amount, game::OfferType type) { users->AddCurrency(amount, type); }
    /// The bought flag of a daily offer (false when the list is missing or short).
    bool Bought(int id) const;

    game::UserService* users = nullptr;
    game::TicketService* tickets = nullptr;
    game::BossPointService* bossPoints = nullptr;
    game::FactoryService* factory = nullptr;
    game::UserData* user = nullptr;
};

}  // namespace shop_test
