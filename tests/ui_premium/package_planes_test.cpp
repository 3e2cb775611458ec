// The package plane of the premium-shop popup and the notes plane of the pane shop: which store
// packages they list, their texts, and what a press buys.
#include <gtest/gtest.h>

#include "framework/translation/translation_manager.h"
#include "premium_fixture.h"
#include "ui/shop/package_planes.h"
#include "ui/shop/shop_popups.h"

namespace premium_test {
namespace {

std::string Tr(const std::string& key) { return game::TranslationManager::GetTranslation(key); }

TEST_F(PremiumTest, ThePackagePlaneListsTheCurrencyPackagesThenARowOfTicketPackagesPerTicket) {
    DeliverPackages(StandardPackages());
    popups->OpenPopup(engine::Templates::Load(game::UIPremiumShop::kTemplatePath), nullptr, game::popup_layer::kScreen,
                      game::kCloseOthers, game::kShowBlocker);
    ui.Frames(2);
    auto* plane = engine::Object::FindObjectOfType<game::PackagePlaneController>();
    ASSERT_NE(plane, nullptr);
    const std::vector<std::string> cards = ShownCards(plane->PayItemContentArea.get());
    // Six currency cards and at least one row of three ticket cards make nine; the assertion also
    // keeps begin() + 6 and cards[6] below within the list.
    ASSERT_GE(cards.size(), 9u);
    EXPECT_EQ((std::vector<std::string>(cards.begin(), cards.begin() + 6)),
              (std::vector<std::string>{"hollowmarch01", "hollowmarch09", "hollowmarch02", "hollowmarch03",
                                        "hollowmarch04", "hollowmarch05"}));
    EXPECT_EQ((cards.size() - 6) % 3, 0u) << "three ticket packages a ticket";
    // The package name has 13 characters, so this compares just the end of the card's name and
    // leaves what stands before it unchecked. A shorter name would wrap the unsigned subtraction
    // and make substr throw.
    EXPECT_EQ(cards[6].substr(cards[6].size() - 13), "hollowmarch06");

    auto* machine = engine::Object::FindObjectOfType<game::PayItemAnchorItem>();
    ASSERT_NE(machine, nullptr);
    // Meant for names from the list checked above, because the result of Find is dereferenced
    // without a null check.
    auto item = [&](const std::string& name) {
        return plane->PayItemContentArea.get()->Find(name)->GetComponent<game::PayItemAnchorItem>();
    };
    EXPECT_EQ(item("hollowmarch09")->HeadText.get()->text(), Tr("random_machine"));
    EXPECT_EQ(item("hollowmarch02")->HeadText.get()->text(), "60 " + Tr("notes"));
    EXPECT_EQ(item("hollowmarch02")->PriceText.get()->text(), "4.99 €");

    auto* combo = engine::Object::FindObjectOfType<game::PayItemAnchorCombo>();
    ASSERT_NE(combo, nullptr);
    combo->OnButtonClick();
    // The scripted store has not answered the first press, so this second one arrives while that
    // purchase runs and must not start another.
    combo->OnButtonClick();
    ASSERT_EQ(store->purchasesStarted.size(), 1u) << "one store purchase a press while it runs";
    // The store is asked for a package alone; the ticket it is meant for travels beside it, as
    // text, in this parameter.
    EXPECT_EQ(payment->AdditionalOptionParameter(), std::to_string(combo->ReferredTicketId));
    EXPECT_TRUE(ui.ScreenIsClean("UIPremiumShop"));
}

TEST_F(PremiumTest, TheNotesListSellsTheCurrencyPackagesOnlyInTheServersOrder) {
    DeliverPackages(StandardPackages());
    game::IPopup* popup = popups->OpenPopup(engine::Templates::Load(game::UIBigShop::kTemplatePath), nullptr,
                                            game::popup_layer::kScreen, game::kCloseOthers, game::kShowBlocker);
    ASSERT_NE(popup, nullptr);
    ui.Frames(2);
    dynamic_cast<game::UIBigShop*>(popup->PopupComponent())->OnPaneButtonClick(3);
    ui.Frames(2);
    auto* notes = engine::Object::FindObjectOfType<game::NotePlaneController>();
    ASSERT_NE(notes, nullptr);
    std::vector<std::string> names;
    // The expected names keep the order of StandardPackages, with 06 to 08, 10 and the starter
    // pack left out; they are not sorted by price as on the package plane.
    for (auto& ref : notes->allButtons) names.push_back(ref.get()->ownData.PackageName);
    // Neither the ticket packages nor the starter pack: their cards would go to no ticket.
    EXPECT_EQ(names, (std::vector<std::string>{"hollowmarch03", "hollowmarch01", "hollowmarch02", "hollowmarch05",
                                               "hollowmarch04", "hollowmarch09"}));
    // Index 2 is hollowmarch02 by the order just checked. Its price is expected without a space
    // before the euro sign, although the store's text is "4.99 €", which the package plane shows
    // unchanged.
    game::NoteButton* pack02 = notes->allButtons[2].get();
    EXPECT_EQ(pack02->ButtonPriceText.get()->text(), "4.99€");
    EXPECT_EQ(pack02->MoneyAmountText.get()->text(), Tr("hollowmarch02") + " (60)");
    // The sixth button has no money picture of its own and keeps the template's.
    game::NoteButton* sixth = notes->allButtons[5].get();
    EXPECT_EQ(sixth->MoneySprite.get()->sprite, game::kit::KitSprite("shop_premium"));
    EXPECT_EQ(notes->CurrentNoteValue.get()->text(), std::to_string(user->CurrentPremium()));

    pack02->OnPurchaseClick();
    EXPECT_EQ(store->purchasesStarted, std::vector<std::string>{"hollowmarch02"});
}

}  // namespace
}  // namespace premium_test
