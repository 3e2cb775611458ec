// The reset screen over the running game, as the executable starts it: the count with a premium
// boost, then the shield of the new town, drawn headless (HM_SCREENSHOT_DIR=docs/screens keeps
// the pictures).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include "simulation/employees/employee_data.h"
#include "simulation/tower/factory_behaviour.h"

#include "backend/backend_core_module.h"
#include "backend/notification_sub_module.h"
#include "backend/payment_service.h"
#include "config/load_parts_of_config.h"
#include "engine/core/engine.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "engine/ui/selectable.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/startup/game_entry.h"
#include "framework/startup/game_manager.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "progression/boss_point_service.h"
#include "services/ad_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"
#include "tutorial/tutorial_service.h"
#include "ui/hud/screen_animation_reset.h"

namespace {

using engine::gfx::FrameRenderer;
using testing_support::LoopbackServer;
using testing_support::PumpUntil;

// Runs the game from its start scene on a headless 540 by 960 display, drives one reset to its end
// and saves two pictures on the way. SetUp and TearDown clear the process-wide state around
// BootIntoTheGame, which points the settings at a port where nothing listens and waits for the
// Game scene. The test then sets staff, money, a boost and the town's setting before PayOutReset,
// because payout and texts are worked out from them. After that it moves from phase to phase, by
// waiting or by pressing the tap button, and checks labels and pixel brightness at each stop.
class ResetScreenShotTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::sdl::InstallHeadlessBackend(540, 960);
        ResetStatics();
    }
    void TearDown() override {
        engine::World::Reset();
        ResetStatics();
        // Drops the settings document that BootIntoTheGame put in place, so later tests read the
        // real settings again.
        engine::Settings::Reload();
        EngineTest::TearDown();
    }
    // These registries, events and flags belong to the process, not to a world, so they outlive
    // World::Reset. Clearing them both before and after a test keeps it independent of what ran
    // earlier and leaves nothing for the next one. A new static that start-up touches needs a line
    // here.
    static void ResetStatics() {
        game::ServiceManager::ResetForTests();
        game::ModuleManager::ResetForTests();
        game::TranslationModule::ResetStaticsForTests();
        game::TranslationManager::ResetForTests();
        game::NotificationSubModule::OnSupportActive().Clear();
        game::NotificationSubModule::OnUserBlocked().Clear();
        game::BackendCoreModule::ResetStaticsForTests();
        game::PaymentService::PaymentInProgress = false;
        game::AdService::VideoInProgress = false;
        game::TutorialService::TutorialDone = false;
    }
    /// The executable's start with no server answering: shipped sheets and texts.
    void BootIntoTheGame() {
        std::ifstream in(engine::Resources::SourceAssetsDir() / "settings.json");
        std::stringstream text;
        text << in.rdbuf();
        auto settings = nlohmann::json::parse(text.str());
        // The shipped settings are kept except for the addresses and the timeout, so the boot
        // follows the normal path but gets no answer from a server. The document has to be
        // replaced before the start scene loads.
        const std::string nobody = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
        settings["config"]["baseUrl"] = nobody;
        settings["config"]["allowPlainHttp"] = true;
        settings["config"]["timeoutSeconds"] = 2;
        settings["translation"]["baseUrl"] = nobody;
        engine::Settings::SetDocumentForTests(settings.dump());
        game::RegisterGameContent();
        engine::SceneManager::LoadSceneImmediate(game::StartSceneName());
        auto* manager = engine::Object::FindObjectOfType<game::GameManager>();
        ASSERT_NE(manager, nullptr);
        // Held as a Ref, not a raw pointer, because the wait below needs to notice when the
        // loading screen is destroyed.
        engine::Ref<engine::GameObject> loading = manager->LoadScreenObject;
        // Both conditions matter: the scene can be active while the loading screen still covers
        // it.
        ASSERT_TRUE(PumpUntil([&] { return engine::SceneManager::GetActiveScene().name == "Game" && !loading; }, 30));
    }
    void Screenshot(const char* name) {
        const char* dir = std::getenv("HM_SCREENSHOT_DIR");
        // An unset and an empty variable both fall back to the test's own data directory.
        std::filesystem::path file = (dir && *dir ? std::filesystem::path(dir) : dataDir()) / name;
        std::string error;
        ASSERT_TRUE(FrameRenderer::SaveScreenshot(file, &error)) << error;
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
    }
    /// Pixels of the frame's band of rows that are far from the backdrop's dark blue.
    static int BrightPixels(int yFrom, int yTo) {
        // Samples every third pixel in both directions, so the result counts samples and not
        // pixels. For rows 300 to 700 that is 134 rows of 167 columns, 22,378 samples, of which
        // the test wants more than 2,000 bright.
        int n = 0;
        for (int y = yFrom; y < yTo; y += 3)
            for (int x = 20; x < 520; x += 3) {
                engine::Color c = FrameRenderer::ReadPixel(x, y);
                if (c.r + c.g + c.b > 1.5f) ++n;
            }
        return n;
    }
};

TEST_F(ResetScreenShotTest, TheCountAndTheNewTownAreDrawnOverTheGame) {
    BootIntoTheGame();
    auto* users = game::ServiceManager::GetService<game::UserService>();
    auto* factory = game::ServiceManager::GetService<game::FactoryService>();
    auto* boss = game::ServiceManager::GetService<game::BossPointService>();
    game::FactoryBehaviour* tower = factory->CurrentFactory.get();
    ASSERT_NE(tower, nullptr);
    // One more programmer on top of the first offices' staff.
    ASSERT_NE(tower->HireWorker(game::EmployeeData(game::Employee::Programmer, game::EmployeeSubType::Basis_Programmer),
                                false, nullptr, false, true),
              nullptr);
    // Twelve from the first offices plus the one hired above.
    ASSERT_EQ(factory->CurrentEmployees(), 13);
    factory->SetMoney(game::HexavigesimalNumber(game::LoadPartsOfConfig::GeneralFactory.StartMoney) +
                      game::HexavigesimalNumber(2500000));
    users->User()->set_CurrentPremium(1000);
    ASSERT_TRUE(boss->BuyPremiumResetBoost());
    // Before the tutorial ends a new tower keeps the town it is given.
    factory->Setting =
        game::EnviromentSetting(game::SettingAttribute::ResearchModifier, game::SettingAttribute::IdleTime, 0.5f);

    // The payout comes first and the screen second, the same order as the reset popup's confirm.
    ASSERT_TRUE(boss->PayOutReset());
    game::ServiceManager::GetService<game::ScreenAnimationService>()->PlayResetAnimation();
    engine::Ref<game::ScreenAnimationReset> screen = engine::Object::FindObjectOfType<game::ScreenAnimationReset>();
    ASSERT_TRUE(screen);
    game::ScreenAnimationReset* s = screen.get();
    EXPECT_EQ(s->ForEmployees.get()->text(), "Employees");
    EXPECT_EQ(s->ForMoney.get()->text(), "Money");
    EXPECT_EQ(s->TapToSkipText.get()->text(), "Tap to skip");
    EXPECT_EQ(s->PremiumResetBonus.get()->text(), "+ 100%");

    // Mid-count: the employee points are counted, the money points still rise.
    ASSERT_TRUE(PumpUntil([&] { return s->animationPhase == game::ScreenAnimationReset::Counting; }, 10));
    // At 60 frames a second this is 2.5 s into the count: past the employee part, which takes 2 s,
    // and before the tower's reset at 3.5 s.
    RunFrames(150);
    FrameRenderer::RenderNow();
    EXPECT_GT(BrightPixels(300, 700), 2000) << "the counter board is drawn";
    EXPECT_LT(FrameRenderer::ReadPixel(5, 5).b, 0.4f) << "the backdrop darkens the game";
    Screenshot("reset-screen-counting.png");

    // The tap area skips the rest of the count; the next tap resets the tower and shows the town.
    auto* tap = engine::GameObject::Find("TapArea")->GetComponent<engine::ui::Button>();
    ASSERT_NE(tap, nullptr);
    tap->Press();
    tap->Press();
    ASSERT_EQ(s->animationPhase, game::ScreenAnimationReset::NewTownShown);
    EXPECT_EQ(factory->CurrentEmployees(), 0) << "the old tower is gone";
    // The texts and the picture are taken only once the shield has stopped moving.
    ASSERT_TRUE(PumpUntil([&] { return s->animationPhase == game::ScreenAnimationReset::TownAnimationOver; }, 10));
    EXPECT_EQ(s->NewTownName.get()->text(), "Clever Sleepy Town");
    EXPECT_EQ(s->PositiveText.get()->text(), "15% more Science Points");
    EXPECT_EQ(s->NegativeText.get()->text(), "Idle breaks are 20% longer");
    EXPECT_EQ(s->StartText.get()->text(), "Start");
    RunFrames(30);
    FrameRenderer::RenderNow();
    EXPECT_GT(BrightPixels(250, 750), 2000) << "the shield is drawn";
    Screenshot("reset-screen-new-town.png");

    tap->Press();
    // The Ref turns empty when the screen is destroyed; the raw pointer s must not be used from
    // here on.
    ASSERT_TRUE(PumpUntil([&] { return !screen; }, 10));
}

}  // namespace
