// Pictures of the minigames as the player sees them: a throw in flight, a row and the result popup
// (written to HM_SCREENSHOT_DIR when set, else into the test's folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/gfx/backend.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/sdl/backends.h"
#include "minigames/olympia_fixture.h"
#include "minigames/olympia_row_game.h"
#include "minigames/olympia_throw_stapler.h"
#include "minigames/ui_olympia_game.h"
#include "minigames/ui_olympia_skills.h"
#include "minigames/ui_olympia_victory.h"

namespace olympia_test {
namespace {

// Walks through the minigames in one long session and saves a picture at each stop. Every stage
// builds on the one before: the menu over the tower, its upgrade tab, a throw up to its result,
// then a row. `Shot` brings in a display for a single frame and takes it away again, so the many
// frames between pictures run without one.
class ScreensTest : public OlympiaTest {
  protected:
    void SetUp() override {
        OlympiaTest::SetUp();
        if (HasFatalFailure()) return;
        LoadShippedTexts();
        user().OlympiaUnlocked = user().OlympiaRowUnlocked = true;
        // The tower's framing: its width in view.
        camera->orthographicSize = game::TowerView::kViewWidth * 0.5f / (540.f / 960.f);
    }
    void Shot(const char* name) {
        engine::sdl::InstallHeadlessBackend(540, 960);
        engine::gfx::FrameRenderer::Invalidate();
        // This frame is the one in the picture, and it moves the game on by one step as well.
        RunFrames(1);
        const char* dir = std::getenv("HM_SCREENSHOT_DIR");
        // An unset and an empty variable both fall back to the test's folder.
        std::filesystem::path file = (dir && *dir ? std::filesystem::path(dir) : dataDir()) / name;
        std::string error;
        ASSERT_TRUE(engine::gfx::FrameRenderer::SaveScreenshot(file, &error)) << error;
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
        engine::gfx::Backends::SetDisplay(nullptr);
    }
};

TEST_F(ScreensTest, TheMenuAThrowInFlightARowAndTheResult) {
    game::BuildTowerScene();
    RunFrames(2);
    // The day is settled before the count is set, because a new day hands the attempts back and
    // would wipe it.
    olympia->CheckDailyAttempts();
    user().OlympiaGameRawPlayedToday = 1;
    popups->OpenPopup(game::UIOlympiaSkills::LoadTemplate(), nullptr, game::popup_layer::kScreen, game::kKeepOthers,
                      game::kShowBlocker);
    RunFrames(2);
    Shot("minigame-menu.png");
    Open<game::UIOlympiaSkills>()->OnUpgradeClick();
    RunFrames(1);
    Shot("minigame-upgrades.png");
    Open<game::UIOlympiaSkills>()->OnClickClose();
    RunFrames(1);

    user().OlympiaStrength = 6;
    user().OlympiaPrecision = 6;
    user().OlympiaThrowBest = 21.4f;
    olympia->StartGame(game::OlympiaGames::ThrowStapler);
    RunFrames(1);
    auto* thrower = olympia->CurrentGameRoot()->GetComponentInChildren<game::OlympiaThrowStapler>();
    ASSERT_NE(thrower, nullptr);
    thrower->currentUi->StartButton->Press();
    // The stapler may not exist yet, so it is tested before its position is read.
    ASSERT_TRUE(RunUntil([&] { return thrower->stapler && thrower->stapler->transform()->position().x > 9; }, 300));
    thrower->currentUi->SkillOneButton->Press();
    RunFrames(3);
    Shot("minigame-throw.png");
    ASSERT_TRUE(RunUntil([&] { return Open<game::UIOlympiaVictory>() != nullptr; }, 900));
    // Gives the points time to finish shrinking to their normal size.
    RunFrames(60);
    Shot("minigame-result.png");
    Open<game::UIOlympiaVictory>()->BackButton->Press();
    RunFrames(1);

    user().OlympiaStamina = 3;
    olympia->StartGame(game::OlympiaGames::Row);
    RunFrames(1);
    auto* rower = olympia->CurrentGameRoot()->GetComponentInChildren<game::OlympiaRowGame>();
    ASSERT_NE(rower, nullptr);
    rower->currentUi->StartButton->Press();
    // The drink needs a run that has started and belongs to the push, so it is pressed early.
    RunFrames(20);
    rower->currentUi->SkillOneButton->Press();
    RunFrames(70);
    Shot("minigame-row.png");
}

}  // namespace
}  // namespace olympia_test
