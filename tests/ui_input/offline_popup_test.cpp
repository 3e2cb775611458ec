// The offline earnings as a player answers them on screen: the back key collects the plain amount
// once, and a doubling whose video fails pays the plain amount once, at once.
#include <string>

#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/io/datetime.h"
#include "framework/registry/service_manager.h"
#include "services/ad_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/offline_simulation.h"
#include "simulation/user_service.h"
#include "support/scripted_ads.h"
#include "ui/popups/ui_offline_cash_popup.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using game::HexavigesimalNumber;

class OfflinePopupTest : public UiTest {
  protected:
    void SetUp() override {
        network = testing_support::ScriptedAdNetwork::Install();
        UiTest::SetUp();
        LoadShippedTexts();
        factoryService = game::ServiceManager::GetService<game::FactoryService>();
        offline = game::ServiceManager::GetService<game::OfflineSimulation>();
        ads = game::ServiceManager::GetService<game::AdService>();
    }
    /// The player has agreed to videos and one is loaded.
    void MakeVideoReady() {
        engine::PlayerPrefs::SetString("Marlix.VideoAdsActivated", "true");
        ASSERT_TRUE(ui.Until([&] { return network->current() != nullptr; }, 200));
        network->CompleteLoad();
        ASSERT_TRUE(ads->IsVideoReady());
    }
    /// An hour away offered in the popup; then the staff stop, so that only the offer pays.
    HexavigesimalNumber OfferAnHour() {
        game::ServiceManager::GetService<game::UserService>()->User()->LastTime =
            engine::DateTime::Now() - engine::TimeSpan::FromHours(1);
        offline->GenerateMoneyForWaitedTime();
        ui.Frames(2);
        for (auto& e : tower->AllEmployees) e->gameObject()->SetActive(false);
        money0 = factoryService->GetCurrentMoney();
        EXPECT_TRUE(ui.Shows("UIOfflineCashPopup"));
        return offline->calculatedMoney;
    }
    HexavigesimalNumber Paid() const { return factoryService->GetCurrentMoney() - money0; }

    game::FactoryService* factoryService = nullptr;
    game::OfflineSimulation* offline = nullptr;
    game::AdService* ads = nullptr;
    std::shared_ptr<testing_support::ScriptedAdNetwork> network;
    HexavigesimalNumber money0;
};

TEST_F(OfflinePopupTest, TheBackKeyCollectsThePlainAmountOnce) {
    const HexavigesimalNumber offered = OfferAnHour();
    ASSERT_GT(offered.GetDouble(), 1);
    EXPECT_TRUE(ui.ScreenIsClean("UIOfflineCashPopup"));
    ui.Back();
    ui.Back();  // a fast second press: the popup takes no input while it closes
    ui.Frames(240);
    EXPECT_EQ(Paid(), offered);
    EXPECT_FALSE(ui.Shows("UIOfflineCashPopup"));
}

TEST_F(OfflinePopupTest, ADoublingWhoseVideoFailsPaysThePlainAmountOnceAtOnce) {
    MakeVideoReady();
    const HexavigesimalNumber offered = OfferAnHour();
    ASSERT_TRUE(ui.Press("UIOfflineCashPopup/PremiumButton"));
    ASSERT_TRUE(ui.Press("UIOfflineCashPopup/CollectButton")) << "the closing popup is still on screen";
    ui.Frames(240);
    EXPECT_EQ(Paid(), HexavigesimalNumber()) << "the video is on";
    network->Watch(false);
    ui.Frames(240);
    EXPECT_EQ(Paid(), offered);
    network->Watch(true);
    ui.Frames(240);
    EXPECT_EQ(Paid(), offered) << "a late report pays nothing more";
}

}  // namespace
}  // namespace ui_test
