// The speech bubble, the arrows' labels and the locks.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/service_manager.h"
#include "tut_fixture.h"
#include "ui/hud/ui_main_top_new.h"
#include "ui/script/ui_probe.h"

namespace tut_test {
namespace {

using game::TutorialPopup;

// Gives each bubble test a finished scene with an open, empty-handed bubble, and a counter for
// handlers that report the end of a list. The bubble pointer is borrowed from the tutorial
// service.
class BubbleTest : public TutorialTest {
  protected:
    // The order matters: the bubble is created by the activation, which needs the scene, so its
    // pointer can be fetched only at the end. The assertion stops a test from running on a null
    // bubble.
    void SetUp() override {
        TutorialTest::SetUp();
        MakeScene();
        tutorial->ActivateTutorialShowcase();
        bubble = tutorial->tutorialShowcase.get();
        ASSERT_NE(bubble, nullptr);
    }
    // Hides the inherited Tap, so these tests press the click area exactly once and get no result
    // back. A failed press is recorded as fatal but leaves only this helper, not the test that
    // called it.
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

    // The bubble closed above, so it has to be opened again before it can take a new list.
    tutorial->ActivateTutorialShowcase();
    bubble->SetTexts({"last"});
    engine::EventToken token = engine::NewEventToken();
    // The handler sets a new list while the end of the old one is still being reported. The bubble
    // must therefore decide whether to close after its handlers have run, or it would close over
    // the new text.
    bubble->EventTextsDone.Add(token, [&] {
        ++done;
        bubble->SetTexts({"next"});
    });
    ui.Frames(1);
    Tap();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(BubbleShown());
    EXPECT_EQ(BubbleText(), "next");
}

// Pictures are queued by the index of their text, counted from 0: index 1 belongs to "b", so
// nothing shows at "a". At "c" there is no entry, and the earlier picture stays.
TEST_F(BubbleTest, APictureShowsAtItsTextAndStaysUntilAnotherIsQueued) {
    auto coin = engine::Sprites::Load("Graphics/UI/Tutorial/arrow");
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
    // The queue still holds the first picture, so the null given for the same index did not
    // replace it.
    EXPECT_EQ(bubble->SecondBubbleQueue.at(1), coin);
    bubble->ClearImages();
    EXPECT_TRUE(bubble->SecondBubbleQueue.empty());
    EXPECT_FALSE(ui.Shows("TutorialPopup/SecondBubble"));
}

// The handler is added before the second activation and must run exactly once: a count of 0 would
// mean the activation dropped it, and 2 would mean it was added twice or the back key also ended
// the list.
TEST_F(BubbleTest, ActivatingAgainReusesTheBubbleWithItsHandlersAndTheBackKeyLeavesItOpen) {
    bubble->SetTexts({"only"});
    engine::EventToken token = engine::NewEventToken();
    bubble->EventTextsDone.Add(token, [&] { ++done; });
    tutorial->ActivateTutorialShowcase();
    EXPECT_EQ(tutorial->tutorialShowcase.get(), bubble);
    ui.Frames(1);
    ui.Back();
    ui.Frames(2);
    EXPECT_TRUE(BubbleShown()) << "only tapping the texts away ends a list";
    Tap();
    EXPECT_EQ(done, 1);
}

// A popup of a middle layer behind the bubble: buttons with labels, one per centre height (pixels
// from the screen's bottom, 540 x 960).
engine::GameObject* PopupBehind(TutorialPopup* bubble, const std::vector<float>& heights,
                                std::vector<engine::ui::Button*>* buttons) {
    engine::Transform* bubbleLayer = bubble->transform()->parent();
    engine::GameObject* layer = engine::ui::NewUiObject("Layer03", bubbleLayer->parent());
    static_cast<engine::RectTransform*>(layer->transform())->StretchToParent();
    // Taking the bubble layer's own index pushes that layer one place back, so the new layer is
    // drawn before it and the bubble stays on top.
    layer->transform()->SetSiblingIndex(bubbleLayer->GetSiblingIndex());
    layer->AddComponent<game::PopupLayer>();
    engine::GameObject* popup = engine::ui::NewUiObject("UIShop", layer->transform());
    static_cast<engine::RectTransform*>(popup->transform())->StretchToParent();
    for (float y : heights) {
        engine::ui::Button* b = engine::ui::NewButton("Entry", popup->transform(), "Mechanical Keyboard",
                                                      engine::Color{0.8f, 0.8f, 0.8f, 1});
        auto* r = static_cast<engine::RectTransform*>(b->transform());
        // Both anchors sit at the middle of the bottom edge, so the anchored y is the height above
        // the bottom. A row at 265 with height 90 covers 220 to 310.
        r->set_anchorMin({0.5f, 0});
        r->set_anchorMax({0.5f, 0});
        r->set_anchoredPosition({0, y});
        r->set_sizeDelta({460, 90});
        buttons->push_back(b);
    }
    return popup;
}

// Keeps only the problems whose text mentions the bubble, so that faults the checker finds
// elsewhere in the scene do not fail these tests.
std::vector<std::string> BubbleFaults() {
    std::vector<std::string> out;
    for (const std::string& p : game::uiprobe::ScreenProblems())
        if (p.find("TutorialPopup") != std::string::npos) out.push_back(p);
    return out;
}

// Two rectangles meet only if they overlap by more than 3 pixels on both axes, which forgives
// touching edges and rounding. Spans of 0 to 100 and 97 to 200 overlap by 3 and do not count;
// starting at 96 they would. Separate spans give a negative overlap.
bool Meet(const engine::Rect& a, const engine::Rect& b) {
    return std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x) > 3 &&
           std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y) > 3;
}

TEST_F(BubbleTest, TheBubbleStandsWhereItCoversNeitherAPopupsButtonsNorWhatTheArrowPointsAt) {
    // The popup's button where the bubble usually stands, an arrow on it, a free strip higher up.
    std::vector<engine::ui::Button*> buttons;
    // With rows 90 high, these centres cover 220 to 310, 75 to 165 and 775 to 865. The strip from
    // 310 to 775 stays free, and the bubble is expected to move there.
    PopupBehind(bubble, {265, 120, 820}, &buttons);
    ASSERT_NE(tutorial->AddArrow("p", game::TutorialService::ArrowKind::Clickable, buttons[0]->transform()), nullptr);
    bubble->SetTexts({"Upgrade the card."});
    ui.Frames(4);
    engine::Rect drawn{}, entry{};
    ASSERT_TRUE(game::uiprobe::ScreenRect(ui.Find("TutorialPopup/Bubble"), &drawn));
    for (engine::ui::Button* b : buttons) {
        ASSERT_TRUE(game::uiprobe::ScreenRect(b->gameObject(), &entry));
        EXPECT_FALSE(Meet(drawn, entry)) << "the bubble covers the entry at " << entry.y;
    }
    EXPECT_FALSE(ui.Shows("TutorialPopup/Shade")) << "a free place needs no shade";
    EXPECT_TRUE(BubbleFaults().empty()) << ::testing::PrintToString(BubbleFaults());
    EXPECT_TRUE(ArrowOnTarget("p"));
}

TEST_F(BubbleTest, OverAFullPopupTheBubbleDimsTheRestAndLiftsWhatTheArrowPointsAtUntilItCloses) {
    std::vector<float> rows;
    // Gives nine rows, centred from 60 to 860, with gaps of only 10 pixels between them. No place
    // is left where the bubble could stand without covering a button.
    for (float y = 60; y < 960; y += 100) rows.push_back(y);
    std::vector<engine::ui::Button*> buttons;
    PopupBehind(bubble, rows, &buttons);
    // The row centred at 760, high on the screen, which leaves the bubble room below it.
    engine::ui::Button* target = buttons[7];
    ASSERT_NE(tutorial->AddArrow("p", game::TutorialService::ArrowKind::Clickable, target->transform()), nullptr);
    bubble->SetTexts({"This is the Cards shop."});
    ui.Frames(4);
    EXPECT_TRUE(ui.Shows("TutorialPopup/Shade"));
    // The button is made without a canvas of its own, so finding one shows that the bubble lifted
    // it. The same check at the end expects it gone again.
    EXPECT_NE(target->GetComponent<engine::ui::Canvas>(), nullptr) << "the target is drawn over the shade";
    engine::Rect drawn{}, pointed{};
    ASSERT_TRUE(game::uiprobe::ScreenRect(ui.Find("TutorialPopup/Bubble"), &drawn));
    ASSERT_TRUE(game::uiprobe::ScreenRect(target->gameObject(), &pointed));
    EXPECT_FALSE(Meet(drawn, pointed));
    EXPECT_TRUE(BubbleFaults().empty()) << ::testing::PrintToString(BubbleFaults());
    EXPECT_TRUE(ArrowOnTarget("p"));
    // A tap still moves the text on (it reaches the bubble, not the lifted button).
    int pressed = 0;
    engine::EventToken token = engine::NewEventToken();
    // Counts clicks on the lifted button, to show that a tap on the bubble's click area does not
    // go through to it.
    target->onClick.Add(token, [&] { ++pressed; });
    Tap();
    EXPECT_EQ(pressed, 0) << "the tap was beside the button";
    EXPECT_FALSE(BubbleShown());
    EXPECT_EQ(target->GetComponent<engine::ui::Canvas>(), nullptr) << "put back once the bubble closes";
    EXPECT_FALSE(ui.Shows("TutorialPopup/Shade"));
}

// A label can be used once, whatever the kind of arrow, and a refused arrow comes back as null.
// DestroyArrow leaves the label in the table; RemoveTutorialArrows is what empties it.
TEST_F(TutorialTest, ArrowLabelsAreUniqueAndRemovalEmptiesTheTable) {
    MakeScene();
    engine::Transform* target = bar->Button("ButtonEmployees")->transform();
    ASSERT_NE(tutorial->AddArrow("x", game::TutorialService::ArrowKind::Clickable, target), nullptr);
    EXPECT_EQ(tutorial->AddArrow("x", game::TutorialService::ArrowKind::Tiny, target), nullptr);
    EXPECT_EQ(tutorial->AddArrow("y", game::TutorialService::ArrowKind::Tiny, nullptr), nullptr)
        << "a missing target is logged, not a crash";
    tutorial->DestroyArrow("x");
    ui.Frames(1);
    EXPECT_EQ(tutorial->TutorialArrows.count("x"), 1u) << "the label stays until the full removal";
    tutorial->RemoveTutorialArrows();
    EXPECT_TRUE(tutorial->TutorialArrows.empty());
}

// Builds its own top bar, so the scene is made without one. Locking reaches the top bar through
// its table of buttons, and a button that is not listed there stays usable.
TEST_F(TutorialTest, LockingLeavesTheTopBarsOptionsAndInfoUsable) {
    MakeScene(false);
    // A top bar whose table holds the circle but, as it should, not its options and info buttons.
    engine::GameObject* top = engine::ui::NewUiObject("UIMainTopNew", popups->MainCanvas()->transform());
    auto* view = top->AddComponent<game::UIMainTopNew>();
    engine::ui::Button* circle = engine::ui::NewButton("CircleBackground", top->transform(), "");
    engine::ui::Button* options = engine::ui::NewButton("OptionsButton", top->transform(), "");
    engine::ui::Button* info = engine::ui::NewButton("InfoButton", top->transform(), "");
    // Only the circle is entered, which makes it the one top bar button that the lock can find.
    view->ButtonByName["CircleBackground"] = engine::Ref<engine::ui::Button>(circle);
    tutorial->LockAllUIs();
    EXPECT_FALSE(circle->interactable());
    EXPECT_TRUE(options->interactable());
    EXPECT_TRUE(info->interactable());
    // The bottom bar has no such exceptions: each button in its list is locked, and unlocked again
    // below.
    for (auto& b : bar->AllButtons) EXPECT_FALSE(b->interactable()) << b->gameObject()->name();
    tutorial->UnlockAllUIs();
    EXPECT_TRUE(circle->interactable());
    for (auto& b : bar->AllButtons) EXPECT_TRUE(b->interactable()) << b->gameObject()->name();
}

}  // namespace
}  // namespace tut_test
