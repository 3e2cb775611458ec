/*
 * Checks when a popup with a closing animation really goes away. Its template has an animator
 * whose "Close" state raises an event at its end; until that event arrives the popup stays active
 * and counts as open. A popup without such a state closes as soon as it is asked. The waits are
 * counted in frames of a sixtieth of a second and set against the 0.5 s animation.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/ui/factory.h"
#include "framework/popup/popup_module.h"
#include "framework/popup/ui_popup.h"
#include "framework/registry/module_manager.h"
#include "support/engine_fixture.h"

namespace {

using game::IPopup;

/// A popup template whose animator has the given states; "Close" ends with the close event.
engine::TemplateRef AnimatedTemplate(bool withCloseState) {
    auto controller = std::make_shared<engine::AnimatorController>("Popup");
    controller->AddState("Open", 0.2f);
    if (withCloseState) {
        // The event sits at 0.5 s, the full length of the state, so the popup is hidden once the
        // animation has played out.
        controller->AddState("Close", 0.5f).Event(0.5f, "OnCloseAnimFinished");
        controller->AddTriggerTransition("", "Close", "Close");
    }
    // The lambda holds its own reference to the controller, because it runs later, when the popup
    // is instantiated. Instances of one template share that controller.
    return std::make_shared<engine::Template>("Animated", [controller](engine::Transform* parent) {
        auto* go = engine::ui::NewUiObject("Animated", parent);
        go->AddComponent<engine::Animator>()->set_runtimeAnimatorController(controller);
        go->AddComponent<game::UIPopup<>>();
        return go;
    });
}

class CloseAnimationTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ModuleManager::ResetForTests();
        module = game::PopupModule::CreateInScene();
        game::ModuleManager::RegisterModule<game::IPopupModule>(module);
    }
    void TearDown() override {
        // The module belongs to the scene, so it leaves the registry before the engine is torn
        // down.
        game::ModuleManager::ResetForTests();
        EngineTest::TearDown();
    }
    game::PopupModule* module = nullptr;
};

TEST_F(CloseAnimationTest, APopupWithACloseStateStaysCurrentUntilItsAnimationEnds) {
    IPopup* p = module->OpenPopup(AnimatedTemplate(true), nullptr, game::popup_layer::kMessage);
    RunFrames(2);
    p->OnClickClose();
    RunFrames(10);  // 0.17 s of the 0.5 s animation
    EXPECT_TRUE(p->GetGameObject()->activeSelf());
    EXPECT_EQ(module->CurrentPopup(), p);
    // About 20 frames of the animation remain, so the limit of 60 leaves ample room and still ends
    // the wait if the event never comes.
    EXPECT_TRUE(RunUntil([&] { return !p->GetGameObject()->activeSelf(); }, 60));
    EXPECT_EQ(module->CurrentPopup(), nullptr);
}

TEST_F(CloseAnimationTest, CloseAllLeavesAnimatingPopupsOpenUntilTheyFinish) {
    IPopup* animated = module->OpenPopup(AnimatedTemplate(true), nullptr, game::popup_layer::kMessage);
    IPopup* plain = module->OpenPopup(AnimatedTemplate(false), nullptr, game::popup_layer::kMessage);
    RunFrames(1);
    module->CloseAllPopups();
    EXPECT_FALSE(plain->GetGameObject()->activeSelf());  // no "Close" state: closes at once
    // The popup being animated is still listed as open after the call, so a caller can't take the
    // list to be empty right after closing all.
    EXPECT_EQ(module->OpenedPopups(), std::vector<IPopup*>{animated});
    EXPECT_TRUE(RunUntil([&] { return module->OpenedPopups().empty(); }, 60));
}

TEST_F(CloseAnimationTest, TheCloseAnimationRunsOnUnscaledTimeAlsoWhileTheGameStandsStill) {
    // Scale 0 would freeze an animation that ran on game time. Scale 4 would bring it to 1.33 s
    // within 20 frames, long past its end.
    for (float scale : {0.f, 4.f}) {
        engine::Time::SetTimeScale(scale);
        IPopup* p = module->OpenPopup(AnimatedTemplate(true), nullptr, game::popup_layer::kMessage);
        RunFrames(1);
        p->OnClickClose();
        RunFrames(20);  // 0.33 s of the 0.5 s animation, whatever the game's speed
        EXPECT_TRUE(p->GetGameObject()->activeSelf()) << "time scale " << scale;
        // Together with the 20 frames before, this allows 40 frames or 0.67 s for an animation of
        // 0.5 s.
        EXPECT_TRUE(RunUntil([&] { return !p->GetGameObject()->activeSelf(); }, 20)) << "time scale " << scale;
    }
    // The time scale is a global setting, so it is put back to normal.
    engine::Time::SetTimeScale(1);
}

}  // namespace
