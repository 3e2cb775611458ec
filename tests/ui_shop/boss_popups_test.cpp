// The two boss-shop popups beside the complete shop: their order, their prices after purchases
// and after purchases elsewhere, and the floor at the highest tower.
#include <string>
#include <vector>

#include "framework/translation/translation_keys.h"
#include "shop_fixture.h"
#include "ui/kit/format.h"
#include "ui/shop/boss_shop_popups.h"
#include "ui/shop/shop_popups.h"

namespace shop_test {
namespace {

using game::BossShopItem;
using game::BossShopNewController;

class BossPopupTest : public ShopTest {
  protected:
    // Closes whatever popup is open. The controller is then looked up in the scene, so the result
    // is null if the popup did not appear.
    BossShopNewController* OpenNew() {
        popups->OpenPopup(engine::Templates::Load(game::UIBossShopNew::kTemplatePath), nullptr,
                          game::popup_layer::kScreen, game::kCloseOthers, game::kShowBlocker);
        ui.Frames(1);
        return engine::Object::FindObjectOfType<BossShopNewController>();
    }
    // Keeps the other popups, so it can be opened on top of the new one. The cast gives null if
    // the template carries a different component.
    game::UIBossShop* OpenOld() {
        game::IPopup* p = popups->OpenPopup(engine::Templates::Load(game::UIBossShop::kTemplatePath), nullptr,
                                            game::popup_layer::kScreen, game::kKeepOthers, game::kShowBlocker);
        ui.Frames(1);
        return dynamic_cast<game::UIBossShop*>(p->PopupComponent());
    }
    // Asks the service on every call, so after a purchase it gives the raised price. A name that
    // matches no offer gives an empty text.
    std::string PriceOf(const std::string& key) {
        for (auto& offer : bossPoints->GetAllBossOffers())
            if (offer->Name == key) return game::kit::Amount(offer->Price.Normalized());
        return {};
    }
};

TEST_F(BossPopupTest, TheNewPopupListsTheBoostsAndTheFloorFirstThenTheRestByPrice) {
    BossShopNewController* controller = OpenNew();
    ASSERT_NE(controller, nullptr);
    // More than four items are needed for the price loop to compare at least one pair.
    ASSERT_GT(controller->AllItems.size(), 4u);
    const auto& items = controller->AllItems;
    EXPECT_EQ(items[0].get()->Offer->OrderValue, 0);
    EXPECT_EQ(items[1].get()->Offer->OrderValue, 1);
    EXPECT_EQ(items[2].get()->Offer->OrderValue, 2);
    // The first three places are fixed by their order values, so item 3 opens the part sorted by
    // price and item 4 is the first with a neighbour to be compared with. Equal prices are
    // allowed.
    for (std::size_t i = 4; i < items.size(); ++i)
        EXPECT_FALSE(items[i].get()->Offer->Price < items[i - 1].get()->Offer->Price) << i;
    for (auto& ref : items) {
        const bool employee = dynamic_cast<game::BossShopOfferEmployee*>(ref.get()->Offer.get()) != nullptr;
        // Works in both directions: an employee must stand in the employee plane, and any other
        // offer must stand outside it.
        EXPECT_EQ(ref.get()->transform()->parent() == controller->EmployeePlane.get(), employee)
            << ref.get()->Offer->Name;
    }
}

TEST_F(BossPopupTest, BuyingTheMoneyBoostKeepsItsCardAtTheNextPriceAndAResearchBringsTheNextLevel) {
    Give(100000, game::OfferType::BossPointOffer);
    bossPoints->ForceUnlockEmployee(game::EmployeeSubType::Basis_Marketing);
    OpenNew();
    const std::string boost = "offer_" + game::TranslationKeys::BossMoneyBoost;
    // Kept from before the purchase, to prove later that the price really changed and does not
    // merely agree with the service.
    const std::string first = ui.Text(boost + "/PriceText");
    ASSERT_TRUE(ui.Press(boost + "/PurchaseButton"));
    ui.Frames(1);
    EXPECT_EQ(bossPoints->BoughtMoneyBoosts(), 1);
    ASSERT_TRUE(ui.Shows(boost));
    EXPECT_EQ(ui.Text(boost + "/PriceText"), PriceOf(game::TranslationKeys::BossMoneyBoost));
    EXPECT_NE(ui.Text(boost + "/PriceText"), first);

    auto* controller = engine::Object::FindObjectOfType<BossShopNewController>();
    // Searches the current list on every call and gives null when no marketing card of that level
    // exists. Results are not kept across a purchase, because the list of cards changes with it.
    auto research = [&](int level) -> BossShopItem* {
        for (auto& ref : controller->AllItems)
            if (auto* room = dynamic_cast<game::BossShopOfferRoom*>(ref.get()->Offer.get()))
                if (room->RoomStruct.Type == game::OfficeType::Marketing && room->RoomStruct.Level == level)
                    return ref.get();
        return nullptr;
    };
    ASSERT_NE(research(1), nullptr);
    research(1)->OnPurchaseClick();
    ui.Frames(1);
    // The bought level has to leave the list, not just look sold; otherwise it could be offered
    // twice.
    EXPECT_EQ(research(1), nullptr);
    EXPECT_NE(research(2), nullptr) << "the next level has a card of its own";
}

// Prices of this opening: the old popup builds its slots whenever it opens, so a boost bought
// elsewhere in between is shown (and charged) at its new price.
TEST_F(BossPopupTest, TheOldPopupShowsThePricesOfEachOpening) {
    Give(100000, game::OfferType::BossPointOffer);
    game::UIBossShop* shop = OpenOld();
    ASSERT_FALSE(shop->allSlots.empty());
    shop->OnClickClose();
    ui.Frames(1);
    // Bought through the service while the popup is closed, so no slot is there to notice the
    // change. The empty callback means that the result is not reported.
    bossPoints->TryBuyGoldBoost({});
    OpenOld();
    // Fetched only after the second opening, since the slots are built again each time.
    game::BuyBossShopItem* slot = shop->allSlots[0].get();
    // The price check makes sense only for the money boost, so the test stops here if another
    // offer stands first.
    ASSERT_EQ(slot->offer->Name, game::TranslationKeys::BossMoneyBoost);
    EXPECT_EQ(slot->PriceText.get()->text(), PriceOf(game::TranslationKeys::BossMoneyBoost));
}

TEST_F(BossPopupTest, NeitherPopupSellsAFloorAtTheMoon) {
    // With plenty of points, the floor limit is the only reason left for a disabled button.
    Give(100000, game::OfferType::BossPointOffer);
    factory->set_MaxLevels(game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon);
    OpenNew();
    EXPECT_FALSE(ui.Interactable("offer_" + game::TranslationKeys::BossLevelBoost + "/PurchaseButton"));
    // Opened beside the new popup, which stays in place.
    game::UIBossShop* old = OpenOld();
    int floors = 0;
    for (auto& ref : old->allSlots) {
        if (ref.get()->offer->Name != game::TranslationKeys::BossLevelBoost) continue;
        // Counted because the loop would also pass if the floor were missing from the list; the
        // final check requires exactly one such slot.
        ++floors;
        EXPECT_FALSE(ref.get()->PurchaseButton.get()->interactable());
    }
    EXPECT_EQ(floors, 1) << "listed, but not for sale";
}

}  // namespace
}  // namespace shop_test

namespace shop_test {
namespace {

// The stand-alone shop popups of the bottom menu's shop items.
TEST_F(ShopTest, ThePremiumShopShowsItsTaxNoteOnThePackagesOnlyAndTheOfficeShopOpensOnItsSupplies) {
    popups->OpenPopup(engine::Templates::Load(game::UIPremiumShop::kTemplatePath), nullptr, game::popup_layer::kScreen,
                      game::kCloseOthers, game::kShowBlocker);
    ui.Frames(1);
    // Read before any tab is pressed, so this also fixes that the premium shop opens on its
    // packages.
    EXPECT_TRUE(ui.Shows("UIPremiumShop/TaxText"));
    ASSERT_TRUE(ui.Press("UIPremiumShop/BuffsTab"));
    EXPECT_FALSE(ui.Shows("UIPremiumShop/TaxText"));
    EXPECT_TRUE(ui.Shows("UIPremiumShop/BuffsPane"));

    // Opened while the premium shop is still up; closing the others replaces it, and the checks
    // that follow concern the office shop alone.
    popups->OpenPopup(engine::Templates::Load(game::UIOfficeShop::kTemplatePath), nullptr, game::popup_layer::kScreen,
                      game::kCloseOthers, game::kShowBlocker);
    ui.Frames(1);
    EXPECT_TRUE(ui.Shows("UIOfficeShop/OfficeSupplyPane"));
    // The supplies and their boss bar must be there without a press on a tab, before the upgrade
    // tab is tried.
    EXPECT_TRUE(ui.Shows("OfficeSupplyPane/BossBar/Slot_0"));
    ASSERT_TRUE(ui.Press("UIOfficeShop/UpgradeTab"));
    EXPECT_TRUE(ui.Shows("UIOfficeShop/UpgradePane"));
    EXPECT_TRUE(ui.ScreenIsClean("UIOfficeShop"));
}

}  // namespace
}  // namespace shop_test
