// The complete shop's frame: which shop and tab its openers show, the notice, the button lock the
// tutorial takes and gives back, and the card grids fitted to the screen.
#include <vector>

#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "framework/translation/translation_manager.h"
#include "shop_fixture.h"
#include "tutorial/tutorial_service.h"
#include "ui/shop/premium_plane_controller.h"
#include "ui/shop/shop_plane_controller.h"

namespace shop_test {
namespace {

using game::UICompleteShopController;

TEST_F(ShopTest, TheFirstOpeningShowsTheOfficeShopAndALaterOneTheShopLastChosen) {
    UICompleteShopController* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(ui.Shows("UICompleteShop/OfficePlane"));
    EXPECT_TRUE(ui.Shows("UICompleteShop/OfficeShopSelected"));
    EXPECT_FALSE(ui.Shows("UICompleteShop/BossPlane"));
    EXPECT_TRUE(ui.Shows("OfficePlane/Page1")) << "the daily offers first";
    EXPECT_TRUE(ui.ScreenIsClean("UICompleteShop"));

    ASSERT_TRUE(ui.Press("UICompleteShop/BossShop"));
    EXPECT_TRUE(ui.Shows("UICompleteShop/BossPlane"));
    ASSERT_TRUE(ui.Press("UICompleteShop/CloseButton"));
    EXPECT_FALSE(ui.Shows("UICompleteShop"));
    OpenShop();
    EXPECT_TRUE(ui.Shows("UICompleteShop/BossPlane")) << "the shop last chosen stays";
    EXPECT_TRUE(ui.Shows("BossPlane/Page0"));
}

// The top bar's premium button opens the shop by its path, then picks shop 0 and its tab 2: one
// shop event and one tab event. Without a store the premium plane says it is not ready.
TEST_F(ShopTest, AnOpenerPickingAShopAndATabRaisesEachEventOnce) {
    UICompleteShopController* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    std::vector<int> shops, tabs;
    shop->EventTabChanged.Add([&](int i) { shops.push_back(i); });
    shop->Plane(0)->EventPlaneChanged.Add([&](int i) { tabs.push_back(i); });
    shop->OnShopButtonClick(UICompleteShopController::kPremiumShop);
    shop->Plane(0)->OnTabClicked(game::PremiumPlaneController::kPremiumTab);
    ui.Frames(1);
    EXPECT_EQ(shops, std::vector<int>{0});
    EXPECT_EQ(tabs, std::vector<int>{2});
    EXPECT_TRUE(ui.Shows("PremiumPlane/Page2"));
    // The desktop has no store.
    EXPECT_EQ(ui.Text("UICompleteShop/ShopEmptyNotReadyText"),
              game::TranslationManager::GetTranslation("purchases_not_available"));

    // The office shop's tab 0 takes the notice away again.
    ASSERT_TRUE(ui.Press("UICompleteShop/OfficeShop"));
    ASSERT_TRUE(ui.Press("OfficePlane/Tab0"));
    EXPECT_FALSE(ui.Shows("UICompleteShop/ShopEmptyNotReadyPart"));
}

TEST_F(ShopTest, ThePremiumShopOfTheUserServiceOpensOnItsThirdTab) {
    users->OpenPremiumShop();
    ui.Frames(2);
    EXPECT_TRUE(ui.Shows("UICompleteShop/PremiumPlane"));
    EXPECT_TRUE(ui.Shows("PremiumPlane/Tab2Selected"));
}

TEST_F(ShopTest, TheTutorialsLockSurvivesShopSwitchesUntilTheTutorialIsDone) {
    UICompleteShopController* shop = OpenShop();
    game::TutorialService::TutorialDone = false;
    shop->RecollectButtons();
    shop->LockAllCurrentButtons();
    ASSERT_FALSE(ui.Interactable("UICompleteShop/BossShop"));
    // The tutorial lets one button through and the player switches shops.
    shop->ButtonsByName.at("BossShop").get()->set_interactable(true);
    ASSERT_TRUE(ui.Press("UICompleteShop/BossShop"));
    EXPECT_FALSE(ui.Interactable("UICompleteShop/PremiumShop"));
    EXPECT_FALSE(ui.Interactable("UICompleteShop/CloseButton"));

    game::TutorialService::TutorialDone = true;
    shop->OnShopButtonClick(UICompleteShopController::kOfficeShop);
    EXPECT_TRUE(ui.Interactable("UICompleteShop/PremiumShop"));
    EXPECT_TRUE(ui.Interactable("UICompleteShop/CloseButton"));
}

// A button a plane switched off on purpose is no button the lock took: neither a shop switch nor
// the close switches it on (the floor at the highest tower stays unsold).
TEST_F(ShopTest, GivingBackTheLockLeavesTheFloorAtTheMoonDisabled) {
    factory->set_MaxLevels(game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon);
    Give(1000000, game::OfferType::BossPointOffer);
    UICompleteShopController* shop = OpenShop();
    ASSERT_TRUE(ui.Press("UICompleteShop/BossShop"));
    ASSERT_FALSE(ui.Interactable("BossPlane/BuyLevelButton"));
    shop->LockAllCurrentButtons();
    shop->UnlockAllCurrentButtons();
    EXPECT_FALSE(ui.Interactable("BossPlane/BuyLevelButton"));
    EXPECT_TRUE(ui.Interactable("BossPlane/BuyMoneyButton"));
    ASSERT_TRUE(ui.Press("UICompleteShop/OfficeShop"));
    ASSERT_TRUE(ui.Press("UICompleteShop/BossShop"));
    EXPECT_FALSE(ui.Interactable("BossPlane/BuyLevelButton"));
    shop->OnClickClose();
    EXPECT_FALSE(BossPlane()->BuyLevelButton.get()->interactable()) << "closing gives back only the lock";
}

TEST_F(ShopTest, ButtonsByNameHoldsTheFirstButtonOfAName) {
    UICompleteShopController* shop = OpenShop();
    ASSERT_TRUE(ui.Press("UICompleteShop/BossShop"));
    ASSERT_TRUE(ui.Press("BossPlane/Tab1"));
    shop->RecollectButtons();
    // Every employee card's buy button is called "PurchaseButton".
    int named = 0;
    for (auto& ref : shop->allButtons) named += ref.get()->gameObject()->name() == "PurchaseButton";
    ASSERT_GT(named, 1);
    engine::ui::Button* first = nullptr;
    for (auto& ref : shop->allButtons)
        if (ref.get()->gameObject()->name() == "PurchaseButton") {
            first = ref.get();
            break;
        }
    EXPECT_EQ(shop->ButtonsByName.at("PurchaseButton").get(), first);
}

TEST_F(ShopTest, AGridsCellsFillTheViewportsWidthAndKeepThePlanesShape) {
    auto* root = engine::ui::NewRect("Viewport", HudCanvas(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 600});
    auto* scroll = root->gameObject()->AddComponent<engine::ui::ScrollRect>();
    scroll->viewport = root;
    auto* content = engine::ui::NewRect("Content", root, {0, 1}, {1, 1}, {0, 0}, {0, 0});
    auto* grid = content->gameObject()->AddComponent<engine::ui::GridLayoutGroup>();
    grid->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->spacing = {20, 10};
    grid->padding.left = grid->padding.right = 30;
    auto* plane = root->gameObject()->AddComponent<game::ShopPlaneController>();
    plane->AspectRatio = 1.25f;
    plane->UpgradeGridLayoutGroup(grid);
    EXPECT_FLOAT_EQ(grid->cellSize.x, 300);
    EXPECT_FLOAT_EQ(grid->cellSize.y, 375);
}

}  // namespace
}  // namespace shop_test
