// Attribution: the app start and the three events with their callback parameters, the sandbox in a
// development build, and nothing sent: one log line each, without the secret.
#include <gtest/gtest.h>

#include "backend/payment_sub_module.h"
#include "engine/core/application.h"
#include "engine/io/http.h"
#include "engine/store/attribution.h"
#include "framework/registry/service_manager.h"
#include "platform_fixture.h"
#include "progression/boss_point_service.h"
#include "services/tracking_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_data.h"

namespace platform_test {
namespace {

namespace attribution = engine::attribution;

// A missing key gives a visible marker, so a failed comparison tells it apart from a parameter
// that is there but blank.
std::string Param(const attribution::Parameters& parameters, const std::string& key) {
    const std::string* v = attribution::Find(parameters, key);
    return v ? *v : "<none>";
}

class TrackingTest : public PlatformTest {
  protected:
    game::TrackingService* tracking() const { return game::ServiceManager::GetService<game::TrackingService>(); }
};

TEST_F(TrackingTest, TheAppStartCarriesTheUserAndGameIdsInProduction) {
    // As a release build starts it (a Debug build of the tests is a development build).
    attribution::ResetForTests();
    // The build kind is global, so it is saved here and put back right after the start, ahead of
    // the first ASSERT, which could leave the case early.
    const bool development = engine::Application::isDevelopmentBuild();
    engine::Application::SetDevelopmentBuild(false);
    // Called by hand to run the start again under the chosen build kind, after ResetForTests has
    // cleared what was recorded before.
    tracking()->OnInitializedAll();
    engine::Application::SetDevelopmentBuild(development);
    ASSERT_TRUE(attribution::Started());
    const attribution::Config& start = attribution::StartConfig();
    EXPECT_EQ(start.appToken, "t4wz1m7kx3c9");
    EXPECT_EQ(start.environment, attribution::Environment::Production);
    // The size is asserted first because the next lines index into the list; they also fix the
    // order, user before game.
    ASSERT_EQ(start.startParameters.size(), 2u);
    EXPECT_EQ(start.startParameters[0], (std::pair<std::string, std::string>{"userID", "0"}));
    EXPECT_EQ(start.startParameters[1], (std::pair<std::string, std::string>{"puregameID", "1207"}));
    ASSERT_TRUE(start.secret.has_value());
    EXPECT_EQ(start.secret->id, 1);
    // The same number that the log check in the purchase case searches for, so that search looks
    // for a value really in use.
    EXPECT_EQ(start.secret->info4, 1643029874u);
}

// The same start as above with the flag the other way round; the environment alone is checked.
TEST_F(TrackingTest, ADevelopmentBuildReportsToTheSandbox) {
    attribution::ResetForTests();
    const bool development = engine::Application::isDevelopmentBuild();
    engine::Application::SetDevelopmentBuild(true);
    tracking()->OnInitializedAll();
    engine::Application::SetDevelopmentBuild(development);
    EXPECT_EQ(attribution::StartConfig().environment, attribution::Environment::Sandbox);
}

// The event carries the level the player bought from: MaxLevels goes from 12 to 13, and Level
// still says 12.
TEST_F(TrackingTest, AFloorBoughtFromTwelveReportsLevelTwelve) {
    auto* factory = game::ServiceManager::GetService<game::FactoryService>();
    auto* bossShop = game::ServiceManager::GetService<game::BossPointService>();
    factory->set_MaxLevels(12);
    // Twice the price, so the purchase cannot fail for want of points.
    user->set_CurrentBossPoints(bossShop->GetpriceMoreLevel() * 2.0);
    bool bought = false;
    bossShop->TryBuyMaxLevel([&](bool ok) { bought = ok; });
    ASSERT_TRUE(bought);
    EXPECT_EQ(factory->MaxLevels(), 13);
    // Also shows that setting up the case reported no event of its own; back() below needs at
    // least one.
    ASSERT_EQ(attribution::Events().size(), 1u);
    const attribution::Event& e = attribution::Events().back();
    EXPECT_EQ(e.token, "k3rw8d");
    ASSERT_EQ(e.callbackParameters.size(), 3u);
    // Level is checked by position as well as by key, while the two ids may come in either order
    // after it.
    EXPECT_EQ(e.callbackParameters[0].first, "Level");
    EXPECT_EQ(Param(e.callbackParameters, "Level"), "12");
    EXPECT_EQ(Param(e.callbackParameters, "userID"), "0");
    EXPECT_EQ(Param(e.callbackParameters, "puregameID"), "1207");

    // A purchase the boss points cannot pay reports nothing.
    user->set_CurrentBossPoints(game::HexavigesimalNumber());
    bossShop->TryBuyMaxLevel([](bool) {});
    // Still the one event from the purchase that succeeded, so the report depends on the outcome
    // and not on the attempt.
    EXPECT_EQ(attribution::Events().size(), 1u);
}

TEST_F(TrackingTest, ThePurchaseAndTutorialEventsAndNothingSentButOneLogLineEach) {
    auto product = std::make_shared<engine::store::Product>();
    product->definition.id = "hollowmarch03";
    product->transactionID = "TX-77";
    game::PayPackage package;
    package.Price = 4.99f;
    // Taken as a baseline, since other requests may already be under way; only a change counts.
    const std::size_t inFlight = engine::http::PendingCount();
    tracking()->TrackPurchaseEvent(product, package, "EUR");
    tracking()->TrackTutorialComplete();
    ASSERT_EQ(attribution::Events().size(), 2u);
    const attribution::Event& purchase = attribution::Events()[0];
    EXPECT_EQ(purchase.token, "x7fa2e");
    ASSERT_TRUE(purchase.revenue.has_value());
    // The price is a float, and 4.99f widened to double is about 4.9899998. Comparing with a plain
    // 4.99 would fail, so the expected value takes the same conversion.
    EXPECT_DOUBLE_EQ(*purchase.revenue, static_cast<double>(4.99f));
    EXPECT_EQ(purchase.currency, "EUR");
    EXPECT_EQ(purchase.transactionId, "TX-77");
    EXPECT_EQ(Param(purchase.callbackParameters, "userID"), "0");
    EXPECT_EQ(attribution::Events()[1].token, "b5gy0t");
    EXPECT_EQ(Param(attribution::Events()[1].callbackParameters, "puregameID"), "1207");

    EXPECT_EQ(engine::http::PendingCount(), inFlight) << "no request goes out";
    EXPECT_EQ(log().Count("Attribution (not sent): event x7fa2e, revenue 4.99 EUR"), 1);
    EXPECT_EQ(log().Count("Attribution (not sent): event b5gy0t"), 1);
    // Goes through every captured line, not just the two event lines, so a secret or user id
    // logged by any other step fails too.
    for (const auto& line : log().lines()) {
        EXPECT_EQ(line.text.find("1643029874"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("userID 0"), std::string::npos) << "the id shows as set or unset: " << line.text;
    }
}

// Needs no fixture, as the parser is static and works on the text alone. With five numbers the
// first is the id, so "2, 1, 2, 3, 4" gives id 2; with four the id is 1.
TEST(AppSecretSetting, ReadsAnIdAndFourNumbersOrFourNumbers) {
    EXPECT_EQ(game::TrackingService::ParseAppSecret("2, 1, 2, 3, 4")->id, 2);
    EXPECT_EQ(game::TrackingService::ParseAppSecret("1,2,3,4")->id, 1);
    // Each entry breaks one rule, among them too few numbers, a letter, a negative number, six
    // numbers and a gap between commas. All must give no value rather than a partly filled secret.
    for (const char* bad : {"", "1, 2, 3", "1, 2, x, 4", "1, -2, 3, 4", "1, 2, 3, 4, 5, 6", "1,,2,3"})
        EXPECT_FALSE(game::TrackingService::ParseAppSecret(bad).has_value()) << bad;
}

}  // namespace
}  // namespace platform_test
