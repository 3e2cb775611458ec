// The speech bubble, the arrows' labels and the locks.
#include <gtest/gtest.h>

#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/registry/service_manager.h"
#include "tut_fixture.h"
#include "ui/hud/ui_main_top_new.h"

namespace tut_test {
namespace {

using game::TutorialPopup;

// Starts each test with the scene built and the bubble activated. The bubble pointer is borrowed
// from the tutorial service, and done counts the runs of a test's EventTextsDone handler.
class BubbleTest : public TutorialTest {
  protected:
    void SetUp() override {
        TutorialTest::SetUp();
        MakeScene();
        tutorial->ActivateTutorialShowcase();
        bubble = tutorial->tutorialShowcase.get();
        ASSERT_NE(bubble, nullptr);
    }
    // Hides the Tap(int) of TutorialTest: this one asserts by itself and does neither the look at
    // the tutorial nor the optional back key.
    void Tap() {
        ASSERT_TRUE(ui.Press("TutorialPopup/ClickArea"));
        ui.Frames(1);
    }
    TutorialPopup* bubble = nullptr;
    int done = 0;
};

TEST_F(BubbleTest, TheLastTextClosesTheBubbleUnlessItsHandlerGivesANewList) {
    bubble->SetTexts({"one", "two"});
    ui.Frames(1);
    EXPECT_EQ(BubbleText(), "one");
    Tap();
    EXPECT_EQ(BubbleText(), "two");
    Tap();
    EXPECT_FALSE(BubbleShown()) << "no handler: the bubble closes";

    // The first half closed the bubble, so it is activated again before the handler case; the
    // pointer taken in SetUp stays in use.
    tutorial->ActivateTutorialShowcase();
    bubble->SetTexts({"last"});
    engine::EventToken token = engine::NewEventToken();
    bubble->EventTextsDone.Add(token, [&] {
        ++done;
        // The new list is given while the handler runs, that is, while the last text is being
        // tapped away. The checks below hold that this keeps the bubble open: one handler run,
        // then "next" on show.
        bubble->SetTexts({"next"});
    });
    ui.Frames(1);
    Tap();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(BubbleShown());
    EXPECT_EQ(BubbleText(), "next");
}

TEST_F(BubbleTest, APictureShowsAtItsTextAndStaysUntilAnotherIsQueued) {
    auto coin = engine::Sprites::Load("Graphics/UI/Tutorial/arrow");
    // The index counts texts from 0, so the picture belongs to "b": it is hidden at "a" and
    // appears after the first tap.
    bubble->SetImage(coin, 1);
    bubble->SetTexts({"a", "b", "c"});
    ui.Frames(1);
    EXPECT_FALSE(ui.Shows("TutorialPopup/SecondBubble"));
    Tap();
    EXPECT_TRUE(ui.Shows("TutorialPopup/SecondBubble"));
    EXPECT_EQ(bubble->IconBubble->sprite, coin);
    Tap();
    EXPECT_TRUE(ui.Shows("TutorialPopup/SecondBubble")) << "text 2 has no entry of its own";
    // A second picture for a queued index is refused; clearing empties the queue.
    bubble->SetImage(nullptr, 1);
    EXPECT_EQ(bubble->SecondBubbleQueue.at(1), coin);
    bubble->ClearImages();
    EXPECT_TRUE(bubble->SecondBubbleQueue.empty());
    EXPECT_FALSE(ui.Shows("TutorialPopup/SecondBubble"));
}

TEST_F(BubbleTest, ActivatingAgainReusesTheBubbleWithItsHandlersAndTheBackKeyLeavesItOpen) {
    bubble->SetTexts({"only"});
    engine::EventToken token = engine::NewEventToken();
    // Added before the second activation. The count of 1 at the end shows that the handler
    // survived it and was not attached twice.
    bubble->EventTextsDone.Add(token, [&] { ++done; });
    tutorial->ActivateTutorialShowcase();
    EXPECT_EQ(tutorial->tutorialShowcase.get(), bubble);
    ui.Frames(1);
    ui.Back();
    ui.Frames(2);
    EXPECT_TRUE(BubbleShown()) << "only tapping the texts away ends a list";
    // The list has a single text, so one tap finishes it, and done would already be 1 before this
    // if the back key had counted as a tap.
    Tap();
    EXPECT_EQ(done, 1);
}

TEST_F(TutorialTest, ArrowLabelsAreUniqueAndRemovalEmptiesTheTable) {
    MakeScene();
    engine::Transform* target = bar->Button("ButtonEmployees")->transform();
    ASSERT_NE(tutorial->AddArrow("x", game::TutorialService::ArrowKind::Clickable, target), nullptr);
    // A different kind does not help: the label alone decides, and the repeated one yields null.
    EXPECT_EQ(tutorial->AddArrow("x", game::TutorialService::ArrowKind::Tiny, target), nullptr);
    // Uses the unused label "y", so the null result comes from the missing target and not from a
    // repeated label.
    EXPECT_EQ(tutorial->AddArrow("y", game::TutorialService::ArrowKind::Tiny, nullptr), nullptr)
        << "a missing target is logged, not a crash";
    tutorial->DestroyArrow("x");
    ui.Frames(1);
    // The entry outlives its arrow, so finding a label in the table does not prove that an arrow
    // is on screen; HasArrow therefore checks the reference as well.
    EXPECT_EQ(tutorial->TutorialArrows.count("x"), 1u) << "the label stays until the full removal";
    tutorial->RemoveTutorialArrows();
    EXPECT_TRUE(tutorial->TutorialArrows.empty());
}

TEST_F(TutorialTest, LockingLeavesTheTopBarsOptionsAndInfoUsable) {
    // Without the fixture's own top bar, the one built below by hand is the one under test, and
    // its button table holds just what the test puts in.
    MakeScene(false);
    // A top bar whose table holds the circle but, as it should, not its options and info buttons.
    engine::GameObject* top = engine::ui::NewUiObject("UIMainTopNew", popups->MainCanvas()->transform());
    auto* view = top->AddComponent<game::UIMainTopNew>();
    engine::ui::Button* circle = engine::ui::NewButton("CircleBackground", top->transform(), "");
    engine::ui::Button* options = engine::ui::NewButton("OptionsButton", top->transform(), "");
    engine::ui::Button* info = engine::ui::NewButton("InfoButton", top->transform(), "");
    // Only the circle enters the table. The checks expect locking to reach it and to leave the two
    // buttons outside the table alone.
    view->ButtonByName["CircleBackground"] = engine::Ref<engine::ui::Button>(circle);
    tutorial->LockAllUIs();
    EXPECT_FALSE(circle->interactable());
    EXPECT_TRUE(options->interactable());
    EXPECT_TRUE(info->interactable());
    for (auto& b : bar->AllButtons) EXPECT_FALSE(b->interactable()) << b->gameObject()->name();
    tutorial->UnlockAllUIs();
    EXPECT_TRUE(circle->interactable());
    // Unlocking has to restore the whole bottom bar; the message names the button that stayed
    // locked.
    for (auto& b : bar->AllButtons) EXPECT_TRUE(b->interactable()) << b->gameObject()->name();
}

}  // namespace
}  // namespace tut_test
