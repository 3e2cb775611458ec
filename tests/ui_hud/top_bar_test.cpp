// The top bar on the game scene: balances, the worker text and the bars follow the services, the
// multiplier follows the video boost, the buff entries follow the running buffs, the buttons open
// what they should, and the Triple-A effect streams its coins and boss points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "backend/backend_core_module.h"
#include "engine/store/store.h"
#include "engine/ui/factory.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/registry/service_manager.h"
#include "progression/buff_service.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "support/scripted_store.h"
#include "topbar_fixture.h"
#include "ui/hud/buff_items.h"
#include "ui/hud/triple_a_effect.h"
#include "ui/kit/format.h"
#include "ui/popups/top_bar_popups.h"
#include "ui/popups/ui_reset.h"

namespace topbar_test {
namespace {

using game::HexavigesimalNumber;

// Amounts are compared through the same formatter the bar uses, so the checks follow the services'
// values and not a fixed spelling. The first block covers a new player, the second the same texts
// after each value has changed.
TEST_F(TopBarTest, BalancesWorkerTextAndBarsFollowTheServices) {
    EXPECT_EQ(Text("UIMainTopNew/MoneyText"), game::kit::Amount(factory->GetCurrentMoney())) << "a new player's money";
    EXPECT_EQ(Text("UIMainTopNew/PremiumText"), std::to_string(users->User()->CurrentPremium()));
    EXPECT_EQ(Text("UIMainTopNew/BossText"), game::kit::Amount(users->User()->CurrentBossPoints()));
    EXPECT_EQ(Text("UIMainTopNew/ScienceText"),
              std::to_string(tower->AllEmployees.size()) + " / " + std::to_string(factory->MaxEmployees()));

    factory->AddMoney(HexavigesimalNumber(1250000));
    users->AddCurrency(40, game::OfferType::HardCurrencyOffer);
    users->AddCurrency(HexavigesimalNumber(2500), game::OfferType::BossPointOffer);
    factory->set_MaxEmployees(31);
    factory->set_CurrentEmployees(17);
    EXPECT_EQ(Text("UIMainTopNew/MoneyText"), game::kit::Amount(factory->GetCurrentMoney()));
    EXPECT_EQ(Text("UIMainTopNew/PremiumText"), std::to_string(users->User()->CurrentPremium()));
    // The expected value is a plain 2500, not the balance read back, so this holds only if a new
    // player starts with no boss points.
    EXPECT_EQ(Text("UIMainTopNew/BossText"), game::kit::Amount(HexavigesimalNumber(2500)));
    EXPECT_EQ(Text("UIMainTopNew/ScienceText"), "17 / 31");

    // The bars move toward their targets over the frames; far more science than the next slot
    // costs fills the bar, never more.
    const double cost = factory->GetNewEmployeeCost().GetDouble();
    ASSERT_GT(cost, 0);
    // Adds only the difference, so the total lands on half the cost whatever the player already
    // holds: with a cost of 100 and 20 points held, 30 are added and the bar aims at 0.5.
    factory->AddSciencePoints(HexavigesimalNumber(cost * 0.5) - factory->GetSciencePoints());
    game::ServiceManager::GetService<game::HappinessService>()->SetHappiness(80);
    ui.Frames(240);
    EXPECT_NEAR(bar->ScienceBar->value(), 0.5f, 0.01f);
    EXPECT_NEAR(bar->EmployeeFillBar->fillAmount, 0.5f, 0.01f);
    // Happiness counts to 100 and the slider to 1, so 80 settles near 0.8. The wait ends inside a
    // tolerance, not on the exact value.
    ASSERT_TRUE(ui.Until([&] { return std::fabs(bar->HappinessSliderNew->value() - 0.8f) < 0.02f; }, 600));
    // The slider may still be slightly off 0.8, so the expected multiplier is worked out from the
    // value it shows now.
    const float sun = bar->HappinessSliderNew->value();
    EXPECT_EQ(Text("UIMainTopNew/HappinessMultiplierText"), game::UIMainTopNew::MultiplierText(sun, false));
    // Points beyond the cost (a slot not taken yet) fill the bar, never more.
    mainTop->UpdatePoints(HexavigesimalNumber(cost * 1000));
    ui.Frames(240);
    EXPECT_NEAR(bar->ScienceBar->value(), 1.f, 1e-3f);
    // The tolerance above would let 1.0005 pass; this second check rejects any overshoot.
    EXPECT_LE(bar->ScienceBar->value(), 1.f);

    game::ServiceManager::GetService<game::HappinessService>()->SetHappiness(0);
    // Waiting until the new slider is under 0.08 puts it below the other slider's floor of 0.1, so
    // the next check really meets the floor.
    ASSERT_TRUE(ui.Until([&] { return bar->HappinessSliderNew->value() < 0.08f; }, 600));
    EXPECT_FLOAT_EQ(bar->HappinessSlider->value(), 0.1f) << "the sun never shows less than a tenth";
    EXPECT_TRUE(ui.ScreenIsClean("UIMainTopNew"));
}

TEST_F(TopBarTest, TheMultiplierAndTheTimersSwitchWithTheVideoBoostAtOnce) {
    // Happiness settled where the slider stands: the routine writes nothing more.
    game::ServiceManager::GetService<game::HappinessService>()->SetHappiness(bar->HappinessSliderNew->value() * 100);
    ui.Frames(2);
    const float sun = bar->HappinessSliderNew->value();
    // Kept for both directions: the text must differ from it while the boost runs and return to it
    // afterwards.
    const std::string plain = game::UIMainTopNew::MultiplierText(sun, false);
    EXPECT_EQ(Text("UIMainTopNew/HappinessMultiplierText"), plain);

    workTime->VideoBoostEnding = engine::DateTime::Now().AddMinutes(90);
    // Setting the end time alone is not relied on; this call brings the static flag
    // videoBonusActive in line with it, and the flag is asserted before the texts are read.
    workTime->CheckVideoBoost();
    ui.Frames(2);
    ASSERT_TRUE(game::WorkTimeService::videoBonusActive);
    EXPECT_NE(Text("UIMainTopNew/HappinessMultiplierText"), plain) << "no change of happiness needed";
    EXPECT_EQ(Text("UIMainTopNew/HappinessMultiplierText"), game::UIMainTopNew::MultiplierText(sun, true));
    EXPECT_TRUE(ui.Shows("UIMainTopNew/VideoTimerText"));
    EXPECT_FALSE(ui.Shows("UIMainTopNew/VideoButtonImage"));
    EXPECT_TRUE(ui.Shows("UIMainTopNew/PartyHappinessBar"));
    EXPECT_FALSE(ui.Shows("UIMainTopNew/NormalHappinessBar"));
    // By now a little less than 90 minutes is left, about 01:29:59. Comparing only the first four
    // characters leaves room for the seconds that pass while the test runs.
    EXPECT_EQ(Text("UIMainTopNew/VideoTimerText").substr(0, 4), "01:2") << "hours, minutes and seconds";
    EXPECT_EQ(Text("UIMainTopNew/RemainingVideoBoostTime"), "01:29") << "hours and minutes from an hour on";

    // A boost beyond a day counts its hours on.
    workTime->VideoBoostEnding = engine::DateTime::Now().AddHours(26).AddSeconds(30);
    // The boost is already active, so moving its end needs no new check; one frame is enough for
    // the timer to show the new time.
    ui.Frames(1);
    // The 30 extra seconds keep the time left above 26 hours; without them the first moment that
    // passes would turn the text into 25:59.
    EXPECT_EQ(Text("UIMainTopNew/VideoTimerText").substr(0, 6), "26:00:");

    workTime->VideoBoostEnding = engine::DateTime::Now().AddSeconds(-1);
    workTime->CheckVideoBoost();
    ui.Frames(2);
    EXPECT_EQ(Text("UIMainTopNew/HappinessMultiplierText"), plain);
    EXPECT_FALSE(ui.Shows("UIMainTopNew/VideoTimerText"));
    // This text is emptied when the boost ends, while the timer above is hidden, so each is
    // checked in its own way.
    EXPECT_EQ(bar->RemainingVideoBoostTime->text(), "");
}

// ---------------------------------------------------------------- buff entries

std::vector<int> EntryOrder(const game::UIMainTopNew* bar, const game::MainTop* top) {
    std::vector<std::pair<int, int>> bySibling;
    // The map is walked in its own order, which says nothing about the screen, so each id is
    // paired with its sibling index. Empty references are skipped.
    for (const auto& [id, entry] : top->currentBuffs)
        if (entry) bySibling.emplace_back(entry->transform()->GetSiblingIndex(), id);
    // Pairs sort by their first member, the sibling index: (2, id 5) and (0, id 8) give the ids 8,
    // 5.
    std::sort(bySibling.begin(), bySibling.end());
    std::vector<int> ids;
    for (auto [index, id] : bySibling) ids.push_back(id);
    (void)bar;
    return ids;
}

TEST_F(TopBarTest, BuffEntriesAppearInTheServicesOrderAndGoWhenTheirBuffEnds) {
    // Enough premium currency for all the purchases below, so that none fails for lack of it.
    users->AddCurrency(5000, game::OfferType::HardCurrencyOffer);
    // Buffs are bought by their shop key, but the bar's entries are keyed by InternalBuffId, so
    // the ids are looked up first.
    const int timedShort = buffs->GetAllShopBuffs().at(3).InternalBuffId;
    const int timedLong = buffs->GetAllShopBuffs().at(6).InternalBuffId;
    const int untilReset = buffs->GetAllShopBuffs().at(13).InternalBuffId;
    const int tripleA = buffs->GetAllShopBuffs().at(11).InternalBuffId;
    ASSERT_TRUE(buffs->BuyBuff(3));
    ASSERT_TRUE(buffs->BuyBuff(6));
    ASSERT_TRUE(buffs->BuyBuff(13));
    ASSERT_TRUE(buffs->BuyBuff(11));
    ui.Frames(2);
    // The buffs were bought in the order short, long, until reset. The expected order is the exact
    // reverse, so entries merely appended as they were bought would fail here.
    EXPECT_EQ(EntryOrder(bar, mainTop), (std::vector<int>{untilReset, timedLong, timedShort}))
        << "until-reset first, then the longest left; none for the one-time buff";
    // The static list is counted as well as the map, so an entry left behind outside currentBuffs
    // would show up.
    EXPECT_EQ(game::BuffItem::allBuffItems.size(), 3u);
    EXPECT_EQ(mainTop->GetBuffRectTransform(tripleA), bar->BuffArea.get()) << "the one-time buff flies to the area";
    EXPECT_EQ(mainTop->GetBuffStatusRect(tripleA), bar->BuffArea.get()) << "no entry: the area, not a failure";
    EXPECT_EQ(mainTop->GetBuffRectTransform(untilReset), mainTop->currentBuffs.at(untilReset)->transform());
    game::BuffItem* reset = mainTop->currentBuffs.at(untilReset).get();
    EXPECT_EQ(reset->TimerText->text(), "\u221e");

    // The short buff runs out: its entry goes, the others keep their order.
    const float left = buffs->GetAllInternalBuffs().at(timedShort).RemainingDuration;
    // One second more than the short buff has left takes it past its end; the long buff must still
    // have time after the same pass.
    buffs->CountdownPass(left + 1);
    ui.Frames(2);
    EXPECT_EQ(EntryOrder(bar, mainTop), (std::vector<int>{untilReset, timedLong}));
    EXPECT_EQ(game::BuffItem::allBuffItems.size(), 2u);
    const float longLeft = buffs->GetAllInternalBuffs().at(timedLong).RemainingDuration;
    EXPECT_EQ(mainTop->currentBuffs.at(timedLong)->TimerText->text(), game::BuffItem::RemainingText(longLeft));
}

TEST(BuffItemText, TheTimeLeftReadsWithTheAddedSecondAndBeyondADay) {
    // One second is added before the text is made. 125 becomes 126, two minutes and six seconds,
    // so "02:06"; 59.5 becomes 60.5, so "01:00"; 3725 becomes 3726 and reads as hours and minutes,
    // "01:02". Hours do not wrap at 24, and a negative rest shows zero.
    struct Case {
        float seconds;
        const char* shown;
    };
    for (const Case& c : {Case{3725, "01:02"}, Case{125, "02:06"}, Case{59.5f, "01:00"}, Case{0, "00:01"},
                          Case{90000, "25:00"}, Case{-5, "00:00"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(game::BuffItem::RemainingText(c.seconds), c.shown);
    }
}

TEST_F(TopBarTest, TappingABuffEntryUnfoldsItAndFoldsTheOpenOne) {
    users->AddCurrency(5000, game::OfferType::HardCurrencyOffer);
    ASSERT_TRUE(buffs->BuyBuff(3));
    ASSERT_TRUE(buffs->BuyBuff(13));
    ui.Frames(2);
    game::BuffItem* a = mainTop->currentBuffs.at(buffs->GetAllShopBuffs().at(13).InternalBuffId).get();
    game::BuffItem* b = mainTop->currentBuffs.at(buffs->GetAllShopBuffs().at(3).InternalBuffId).get();
    // Three clicks cover the three cases: opening with none open, opening while another is open,
    // and closing the open one. At most one entry is unfolded at a time.
    a->OnBuffClick();
    EXPECT_TRUE(a->extended);
    b->OnBuffClick();
    EXPECT_FALSE(a->extended);
    EXPECT_TRUE(b->extended);
    b->OnBuffClick();
    EXPECT_FALSE(b->extended);
}

// ---------------------------------------------------------------- buttons

/// A stand-in for the complete shop that records the tab it is asked for.
class ShopStandIn : public game::UIPopup<>, public game::IShopNavigation {
  public:
    void ShowShopTab(int shop, int tab) override {
        shown = shop;
        // The parameter hides the field of the same name, so the field needs this-> to be written.
        this->tab = tab;
    }
    // Starts at -1 because 0 is a real shop and a real tab, so a shop that was opened but never
    // asked for a tab cannot pass as correct.
    int shown = -1, tab = -1;
};

TEST_F(TopBarTest, ButtonsOpenTheirPopupsAndTheShopOnlyOnline) {
    // The shop is opened through its template path, so registering a builder under that path puts
    // the recording class in its place.
    engine::Templates::Register(game::MainTop::kCompleteShopPath, [](engine::Transform* parent) {
        engine::GameObject* go = engine::ui::NewUiObject("UICompleteShop", parent);
        go->AddComponent<ShopStandIn>();
        return go;
    });
    // Searches the open popups afresh on each call, because the shop is closed between the cases
    // and an earlier pointer would no longer be valid.
    auto shop = [&]() -> ShopStandIn* {
        for (game::IPopup* p : popups->ActivePopups())
            if (auto* s = dynamic_cast<ShopStandIn*>(p->PopupComponent())) return s;
        return nullptr;
    };
    struct Case {
        const char* button;
        int tab;
    };
    // A device with a store: offline, its shop cannot sell. (Without a store the shop's premium
    // tab says so, online or not.)
    engine::store::SetStandardPurchasingModule(std::make_shared<testing_support::ScriptedStore>());
    // The destructor also runs when an ASSERT leaves the test early, so the scripted store does
    // not stay installed for later tests.
    struct DesktopAgain {
        ~DesktopAgain() { engine::store::SetStandardPurchasingModule(nullptr); }
    } desktopAgain;
    for (const Case& c : {Case{"UIMainTopNew/PremiumButton", 2}, Case{"UIMainTopNew/MoneyButton", 0}}) {
        SCOPED_TRACE(c.button);
        // A configured server that cannot be reached: no shop.
        game::ApiCalls::BaseUrl = "http://127.0.0.1:9/";
        game::BackendCoreModule::Offline = true;
        // The press itself must succeed: the button reacts while offline, and only the shop stays
        // away.
        ASSERT_TRUE(ui.Press(c.button));
        EXPECT_EQ(shop(), nullptr) << "no shop while offline";
        game::ApiCalls::BaseUrl.clear();
        // Offline only because no server is configured (the desktop game): the shop opens.
        ASSERT_TRUE(ui.Press(c.button));
        // Offline is still set during the press above and cleared only afterwards, so the empty
        // server address alone makes the difference between the two presses.
        game::BackendCoreModule::Offline = false;
        ASSERT_NE(shop(), nullptr);
        EXPECT_EQ(shop()->Layer(), 3);
        EXPECT_EQ(shop()->shown, 0) << "the premium shop";
        EXPECT_EQ(shop()->tab, c.tab);
        // Without this the next case would find the shop left open here and its offline check
        // would fail.
        popups->CloseAllPopups();
        ui.Frames(2);
    }

    struct PopupCase {
        const char* button;
        const char* popup;
    };
    for (const PopupCase& c :
         {PopupCase{"UIMainTopNew/BossBar", "UIReset"}, PopupCase{"UIMainTopNew/OptionsButton", "UIOptionMenu"},
          PopupCase{"UIMainTopNew/InfoButton", "UIInfoPopup"}, PopupCase{"UIMainTopNew/VideoButton", "UIPartyMode"}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(ui.Press(c.button));
        // Popups take some frames to open and, further down, to close, so visibility is checked
        // only after a wait.
        ui.Frames(12);
        ASSERT_TRUE(ui.Shows(c.popup));
        ASSERT_NE(popups->CurrentPopup(), nullptr);
        EXPECT_EQ(popups->CurrentPopup()->Layer(), 2);
        EXPECT_TRUE(ui.ScreenIsClean(c.popup));
        ui.Back();
        ui.Frames(20);
        EXPECT_FALSE(ui.Shows(c.popup));
    }

    // Locked olympia opens nothing; a locked top bar leaves options and info usable.
    mainTop->OnOlympiaClick();
    EXPECT_EQ(popups->CurrentPopup(), nullptr);
    // The lock goes through the ButtonByName map, so what that map holds decides which buttons a
    // locked bar loses.
    for (auto& [name, button] : bar->ButtonByName) button->set_interactable(false);
    EXPECT_TRUE(ui.Interactable("UIMainTopNew/OptionsButton"));
    EXPECT_TRUE(ui.Interactable("UIMainTopNew/InfoButton"));
    EXPECT_FALSE(ui.Interactable("UIMainTopNew/BossBar"));
}

TEST_F(TopBarTest, TheMiniQuestCircleScalesInOnceAndOut) {
    EXPECT_FALSE(bar->currentlyShown);
    bar->ShowMiniQuestPart();
    ui.Frames(3);
    // Called three frames into the first animation, so a restart or a doubled animation could show
    // in the final scale.
    bar->ShowMiniQuestPart();  // a second show changes nothing
    ui.Frames(40);
    EXPECT_FLOAT_EQ(bar->MiniQuestPart->localScale().x, 1.f);
    EXPECT_TRUE(bar->MiniQuestButton->interactable());
    bar->HideMiniQuestPart();
    ui.Frames(40);
    EXPECT_FLOAT_EQ(bar->MiniQuestPart->localScale().x, 0.f);
    EXPECT_FALSE(bar->MiniQuestButton->interactable());
    // At time 0 the formula gives 1.2 * (1 - 0.841), about 0.19, so the circle does not begin at
    // zero size.
    EXPECT_NEAR(game::UIMainTopNew::MiniQuestScale(0, true), 1.2f * (1 - std::sin(1.f)), 1e-5f)
        << "showing starts small and swells past its size";
}

// ---------------------------------------------------------------- Triple-A

TEST_F(TopBarTest, TheTripleAEffectStreamsTwentyCoinsAndFortyBossPointsAndGoes) {
    auto* animations = game::ServiceManager::GetService<game::ScreenAnimationService>();
    engine::GameObject* go = animations->PlayBigAnimation("TripleA");
    ASSERT_NE(go, nullptr);
    // The reference turns false once the effect is destroyed, which the last check relies on; a
    // raw pointer would dangle there.
    engine::Ref<game::TripleAEffect> effect(go->GetComponent<game::TripleAEffect>());
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect.get()->topUi.get(), bar);
    // Set before the first frame runs, so no coin can move at the normal speed and leave the lists
    // before they are counted.
    effect.get()->CoinSpeed = 0;  // nothing arrives: every coin and icon made stays countable
    ui.Frames(150);               // the timeline starts both streams
    EXPECT_EQ(effect.get()->CoinObjects.size(), 20u);
    EXPECT_EQ(effect.get()->BossPointObjects.size(), 40u);
    // A direct call adds a second stream of 40 to the one the timeline started, which makes 80.
    effect.get()->BossPointEffect();
    ui.Frames(25);
    EXPECT_EQ(effect.get()->BossPointObjects.size(), 80u) << "each call a further stream";

    // On their way they arrive: a coin vanishes, an icon ends on its trigger first.
    effect.get()->CoinSpeed = 1e6f;
    ui.Frames(1);
    EXPECT_TRUE(effect.get()->CoinObjects.empty());
    EXPECT_TRUE(effect.get()->BossPointObjects.empty());
    // The icons have already left the effect's list, yet animators remain in the scene: leaving
    // the list is not the same as being destroyed.
    EXPECT_FALSE(engine::Object::FindObjectsOfType<engine::Animator>().empty());
    // With the 176 frames already run this makes 536, about 8.9 s at 60 frames a second, well past
    // the effect's lifetime.
    ui.Frames(6 * 60);
    EXPECT_FALSE(effect) << "gone 6.4 s after it was made";
}

}  // namespace
}  // namespace topbar_test

namespace topbar_test {
namespace {

TEST_F(TopBarTest, TheBuffPaneListsCardsCheapestFirstAndHidesARunningUntilResetBuff) {
    auto* canvas = engine::ui::NewCanvas("Shop", engine::ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
    engine::GameObject* go = engine::ui::NewUiObject("BuffPane", canvas->transform());
    auto* pane = go->AddComponent<game::BuffPlaneControllerNew>();
    // The pane gets one frame to build its cards before they are counted.
    ui.Frames(1);
    ASSERT_EQ(pane->allSlots.size(), buffs->GetAllShopBuffs().size());
    for (std::size_t i = 1; i < pane->allSlots.size(); ++i) {
        const game::ShopBuffs& a = pane->allSlots[i - 1].get()->OwnData;
        const game::ShopBuffs& b = pane->allSlots[i].get()->OwnData;
        // The order is strict: cheaper first, and the lower shop id first at equal prices. Price
        // 10 with id 4 comes before price 10 with id 7, and both before price 25 with id 2. A card
        // listed twice would fail too.
        EXPECT_TRUE(a.Price < b.Price || (a.Price == b.Price && a.BuffShopId < b.BuffShopId))
            << a.BuffShopId << " before " << b.BuffShopId;
    }
    game::BuffItemAnchor* kitchen = nullptr;
    for (const auto& slot : pane->allSlots) {
        game::BuffItemAnchor* card = slot.get();
        // Compares two truths, so it fails both when the Triple-A card has the wrong type and when
        // another card has the special one.
        EXPECT_EQ(dynamic_cast<game::BuffItemAnchorBP*>(card) != nullptr, card->OwnData.InternalBuffId == 5)
            << "the Triple-A card shows money and boss points";
        // The card is found by shop id, because its place in the list depends on the prices.
        if (card->OwnData.BuffShopId == 13) kitchen = card;
    }
    ASSERT_NE(kitchen, nullptr);
    const int premium = users->User()->CurrentPremium();
    // Exactly the price is added after the balance was noted, so the balance ends where it began
    // only if the purchase charges the price once.
    users->AddCurrency(kitchen->OwnData.Price, game::OfferType::HardCurrencyOffer);
    kitchen->OnButtonClick();
    EXPECT_TRUE(buffs->IsBuffActiveShopId(13));
    EXPECT_FALSE(kitchen->gameObject()->activeSelf()) << "bought until the reset: not offered again";
    EXPECT_EQ(users->User()->CurrentPremium(), premium);
}

}  // namespace
}  // namespace topbar_test
