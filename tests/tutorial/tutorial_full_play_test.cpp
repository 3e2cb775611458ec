// A new player plays the whole tutorial with the shipped sheets, following the arrows with the
// mouse, and then plays on freely.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/goody_box_behaviour.h"
#include "progression/goody_box_service.h"
#include "progression/mini_quest.h"
#include "progression/mini_quest_service.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/offline_simulation.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "tut_play.h"
#include "ui/hud/ui_main_top_new.h"

namespace tut_test {
namespace {

using game::TutorialService;

TEST_F(TutorialPlayTest, ANewPlayerFollowsTheArrowsFromStep1To45AndThenEveryButtonWorks) {
    MakeScene();
    Launch();
    ASSERT_TRUE(PlayOpening());
    ASSERT_TRUE(PlayFromStep(12, 45));
    // At every input the bubble kept clear of what the step is about and the arrows showed.
    EXPECT_TRUE(tutorialFaults.empty()) << ::testing::PrintToString(tutorialFaults);

    // The scripted purchases were within what the script hands out.
    EXPECT_GT(trainerPaid, 0);
    EXPECT_LE(trainerPaid, 50);
    EXPECT_GT(skipADayPaid, 0);
    EXPECT_LE(skipADayPaid, 50);
    EXPECT_GT(premiumResetPaid, 0) << "the first premium boost of the reset was paid";
    EXPECT_TRUE(resetReadyAtStep33) << "the reset cooldown has passed when step 33 asks for the reset";
    EXPECT_GE(User().AmountResets, 1);

    EXPECT_EQ(User().TutorialStep, 45);
    EXPECT_TRUE(User().TutorialDone);
    EXPECT_TRUE(User().GenerateRandomMiniQuests);
    EXPECT_TRUE(TutorialService::TutorialDone && TutorialService::NeedBathroom && TutorialService::NeedFunZone &&
                TutorialService::NeedKitchen && TutorialService::SpawnDirt && TutorialService::BreakComputer);
    EXPECT_TRUE(tutorial->TutorialArrows.empty());
    for (auto& b : bar->AllButtons) EXPECT_TRUE(b->interactable()) << b->gameObject()->name();
    for (auto& [name, b] : top->ButtonByName)
        // The mini-quest circle takes taps only while a quest shows (the top bar's own rule).
        if (name != "CircleBackground") {
            EXPECT_TRUE(b->interactable()) << name;
        }
    ASSERT_TRUE(top->GiftBox);
    EXPECT_TRUE(top->GiftBox->activeSelf()) << "the gift box shows once the tutorial is done";
    EXPECT_TRUE(game::ServiceManager::GetService<game::GoodyBoxService>()->SpawnBoxes);
    for (auto type : {game::RoomType::Diner, game::RoomType::Toilet, game::RoomType::Funzone})
        EXPECT_TRUE(TutorialService::CanUseNeedRoom(type));
    EXPECT_EQ(engine::Time::timeScale(), 1.f);

    // Offline earnings are paid at the next resume.
    User().LastTime = engine::DateTime::Now().AddSeconds(-2 * 3600);
    game::ServiceManager::GetService<game::OfflineSimulation>()->GenerateMoneyForWaitedTime();
    ui.Frames(5);
    EXPECT_TRUE(ui.Shows("UIOfflineCashPopup")) << "the offline earnings are offered";
}

}  // namespace
}  // namespace tut_test
