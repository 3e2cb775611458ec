// Pictures of the premium shop's money tabs as a player with a store sees them: the currency
// packages and the ticket packages (written to HM_SCREENSHOT_DIR when set, else to a temporary
// folder); tools/make_screens.sh puts them into docs/screens. The screen is checked as the
// play-through checks it: no text outside its box, no "nan", "inf" or missing translation.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/io/datetime.h"
#include "framework/registry/service_manager.h"
#include "premium_fixture.h"
#include "progression/event_service.h"

namespace premium_test {
namespace {

void Shot(const char* name) {
    const char* dir = std::getenv("HM_SCREENSHOT_DIR");
    const std::filesystem::path file =
        (dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(::testing::TempDir())) / name;
    engine::gfx::FrameRenderer::Invalidate();
    std::string error;
    ASSERT_TRUE(engine::gfx::FrameRenderer::SaveScreenshot(file, &error)) << error;
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

TEST_F(PremiumTest, PicturesOfTheCurrencyAndTheTicketPackages) {
    engine::DateTime::SetUtcNowForTests(engine::DateTime(2026, 7, 10, 12, 0, 0, 0, engine::DateTimeKind::Utc));
    game::ServiceManager::GetService<game::EventService>()->Initialize(game::LoadPartsOfConfig::GetEvents(),
                                                                       engine::DateTime::UtcNow());
    DeliverPackages(StandardPackages());
    user->InvestorUnlocked = true;
    ASSERT_NE(OpenPremium(game::PremiumPlaneController::kPremiumTab), nullptr);
    ui.Frames(10);
    EXPECT_TRUE(ui.ScreenIsClean("UICompleteShop"));
    Shot("premium-currency.png");
    ASSERT_NE(OpenPremium(game::PremiumPlaneController::kPackagesTab), nullptr);
    ui.Frames(10);
    EXPECT_TRUE(ui.ScreenIsClean("UICompleteShop"));
    Shot("premium-packages.png");
    engine::DateTime::SetUtcNowForTests(std::nullopt);
}

}  // namespace
}  // namespace premium_test
