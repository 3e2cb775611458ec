/*
 * Exercises the popup module's bookkeeping: which popup is current, how hidden instances are
 * reused, how layers and their blockers are made and ordered, and how the back key and a tap on
 * the blocker close things. Popups come from small templates, and the module pools instances per
 * template. CountingPopup tells two ways of closing apart: one that was asked to close has a
 * raised count, one that the module simply hid has not. The back key tests swap in a module of
 * another type, which can ask whether to quit.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/factory.h"
#include "framework/popup/popup_errors.h"
#include "framework/popup/popup_module.h"
#include "framework/popup/ui_popup.h"
#include "framework/registry/module_manager.h"
#include "support/engine_fixture.h"
#include "ui/popups/system_popups.h"
#include "ui/popups/ui_close_game_popup.h"

namespace {

using game::IPopup;
using game::PopupModule;

/// A popup that counts its own close requests.
class CountingPopup : public game::UIPopup<> {
  public:
    int closeRequests = 0;
    int opens = 0;
    // Counts first and then lets the base do the closing, so the popup behaves like an ordinary
    // one.
    void OnClickClose() override {
        ++closeRequests;
        UIPopup::OnClickClose();
    }
    // A reused instance goes through here again, so the count shows how often it was handed out.
    void OnOpen(game::PopupDataPtr data) override {
        ++opens;
        UIPopup::OnOpen(std::move(data));
    }
};

// The name is captured by value because the lambda runs at a later opening, when the caller's
// string may be gone.
engine::TemplateRef PopupTemplate(const std::string& name) {
    return std::make_shared<engine::Template>(name, [name](engine::Transform* parent) {
        engine::GameObject* go = engine::ui::NewUiObject(name, parent);
        go->AddComponent<CountingPopup>();
        return go;
    });
}

class PopupModuleTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ModuleManager::ResetForTests();
        CreateModule<PopupModule>();
    }
    void TearDown() override {
        game::ModuleManager::ResetForTests();
        EngineTest::TearDown();
    }
    template <class M>
    M* CreateModule() {
        // Creates the module in the scene and makes it the sole registered one. The registry is
        // emptied first, so a fixture can call this again with another type, and the module
        // pointer moves along so that Open and BlockerShown work on the new module.
        auto* m = PopupModule::CreateInScene<M>();
        module = m;
        game::ModuleManager::ResetForTests();
        game::ModuleManager::RegisterModule<game::IPopupModule>(m);
        return m;
    }
    IPopup* Open(const engine::TemplateRef& t, int layer, bool closeOthers = false, bool blocker = true) {
        return module->OpenPopup(t, nullptr, layer, closeOthers, blocker);
    }
    // Gives null for a popup of another class, so use it just for popups made by PopupTemplate.
    static CountingPopup* Counting(IPopup* p) { return dynamic_cast<CountingPopup*>(p); }
    // False both when the layer has no blocker yet and when its blocker is hidden. Tests that need
    // the difference ask LayerBlocker directly.
    bool BlockerShown(int layer) const {
        engine::GameObject* b = module->LayerBlocker(layer);
        return b && b->activeSelf();
    }

    PopupModule* module = nullptr;
    engine::TemplateRef a = PopupTemplate("A"), b = PopupTemplate("B"), c = PopupTemplate("C"), d = PopupTemplate("D");
};

// Opens A on layer 2 and B, C and D on layer 4, then closes them from the top to see who takes
// over.
TEST_F(PopupModuleTest, ClosingMakesTheEarliestPopupOfTheHighestLayerCurrent) {
    IPopup* pa = Open(a, 2);
    IPopup* pb = Open(b, 4);
    IPopup* pc = Open(c, 4);
    IPopup* pd = Open(d, 4);
    EXPECT_EQ(module->CurrentPopup(), pd);

    pd->OnClickClose();
    // B and C are both left on layer 4, and B was opened earlier, so it takes over even though C
    // was opened last.
    EXPECT_EQ(module->CurrentPopup(), pb);
    EXPECT_EQ(module->CurrentMaxLayer(), 4);
    EXPECT_FALSE(pd->GetGameObject()->activeSelf());
    EXPECT_TRUE(BlockerShown(4));

    // With B and C gone layer 4 is empty: its blocker disappears and the current popup drops to
    // layer 2, where A's blocker is still shown.
    pb->OnClickClose();
    pc->OnClickClose();
    EXPECT_EQ(module->CurrentPopup(), pa);
    EXPECT_EQ(module->CurrentMaxLayer(), 2);
    EXPECT_FALSE(BlockerShown(4));
    EXPECT_TRUE(BlockerShown(2));

    pa->OnClickClose();
    EXPECT_EQ(module->CurrentPopup(), nullptr);
    // Zero is also a valid layer number, so test CurrentPopup for null to find out whether
    // something is open.
    EXPECT_EQ(module->CurrentMaxLayer(), 0);
    EXPECT_TRUE(module->OpenedPopups().empty());
}

// Opening makes a popup current whatever its layer. The layer decides only when a popup closes and
// a successor is needed.
TEST_F(PopupModuleTest, TheLastOpenedPopupIsCurrentEvenBehindAnother) {
    IPopup* pa = Open(a, 4);
    IPopup* pb = Open(b, 2);
    EXPECT_EQ(module->CurrentPopup(), pb);
    pb->OnClickClose();
    EXPECT_EQ(module->CurrentPopup(), pa);
}

TEST_F(PopupModuleTest, HiddenInstancesAreReusedOldestFirst) {
    IPopup* first = Open(a, 4);
    IPopup* second = Open(a, 4);
    ASSERT_NE(first, second);
    EXPECT_EQ(module->InstantiatedPopups(a).size(), 2u);

    // Closed in the reverse of the order they were made, so the reuse of the first shows that age
    // counts and not the time of closing.
    second->OnClickClose();
    first->OnClickClose();
    IPopup* again = Open(a, 4);
    EXPECT_EQ(again, first);
    EXPECT_EQ(module->InstantiatedPopups(a).size(), 2u);
    EXPECT_EQ(Counting(first)->opens, 2);
    // A hidden instance is still pooled but not active.
    EXPECT_EQ(module->ActivePopups(), std::vector<IPopup*>{first});
}

TEST_F(PopupModuleTest, AReusedInstanceMovesToTheRequestedLayer) {
    // Starts on layer 3, so the instance has to be given a new parent when it is reused on layer
    // 4.
    IPopup* p = Open(a, 3);
    EXPECT_EQ(p->GetGameObject()->transform()->parent(), module->LayerObject(3)->transform());
    p->OnClickClose();
    IPopup* again = Open(a, 4);
    ASSERT_EQ(again, p);
    EXPECT_EQ(p->Layer(), 4);
    EXPECT_EQ(p->GetGameObject()->transform()->parent(), module->LayerObject(4)->transform());
}

TEST_F(PopupModuleTest, BlockerFollowsTheRequestAndStaysForLaterPopupsWithout) {
    Open(a, 4, false, true);
    // Asking for no blocker doesn't remove one that an earlier popup on the layer still needs.
    Open(b, 4, false, false);
    EXPECT_TRUE(BlockerShown(4));

    Open(c, 6, false, false);
    // The blocker object is made along with the layer and merely stays hidden.
    EXPECT_NE(module->LayerBlocker(6), nullptr);
    EXPECT_FALSE(BlockerShown(6));
}

TEST_F(PopupModuleTest, CloseOthersHidesTheLayerWithoutTheirCloseLogic) {
    IPopup* p1 = Open(a, 4);
    IPopup* p2 = Open(b, 4);
    IPopup* other = Open(c, 2);
    std::vector<IPopup*> closed, opened;
    // Subscribed after the first three openings, so the lists record just what the next call
    // causes.
    module->EventPopupClosed().Add([&](IPopup* p) { closed.push_back(p); });
    module->EventPopupOpened().Add([&](IPopup* p) { opened.push_back(p); });

    IPopup* fresh = Open(d, 4, true);
    // The hidden popups are reported in the order they were opened, and the module's closed event
    // fires even though their own OnClickClose isn't called.
    EXPECT_EQ(closed, (std::vector<IPopup*>{p1, p2}));
    EXPECT_EQ(opened, std::vector<IPopup*>{fresh});
    EXPECT_EQ(Counting(p1)->closeRequests, 0);
    EXPECT_EQ(Counting(p2)->closeRequests, 0);
    EXPECT_FALSE(p1->GetGameObject()->activeSelf());
    // Closing others is limited to the requested layer, so the popup on layer 2 stays.
    EXPECT_TRUE(other->GetGameObject()->activeSelf());
    EXPECT_EQ(module->CurrentPopup(), fresh);
    EXPECT_TRUE(BlockerShown(4));
}

TEST_F(PopupModuleTest, CloseOthersAlsoHidesAnOpenInstanceOfTheSameTemplate) {
    IPopup* p1 = Open(a, 4);
    IPopup* p2 = Open(a, 4, true);
    // The hidden instance is free again, so it is the one handed out.
    EXPECT_EQ(p1, p2);
    // The layer is cleared before an instance is looked for. In the opposite order p1 would still
    // be busy and a second instance would be made.
    EXPECT_EQ(module->InstantiatedPopups(a).size(), 1u);
    EXPECT_EQ(module->OpenedPopups(), std::vector<IPopup*>{p1});
}

// Unlike closing others on a layer, this goes through each popup's OnClickClose, so a popup can
// react or delay.
TEST_F(PopupModuleTest, CloseAllAsksEveryOpenPopup) {
    IPopup* ps[] = {Open(a, 2), Open(b, 4), Open(c, 9)};
    module->CloseAllPopups();
    for (IPopup* p : ps) {
        EXPECT_EQ(Counting(p)->closeRequests, 1);
        EXPECT_FALSE(p->GetGameObject()->activeSelf());
    }
    EXPECT_EQ(module->CurrentPopup(), nullptr);
    // Closing all popups of one layer throws, so callers have to use the version without an
    // argument.
    EXPECT_THROW(module->CloseAllPopups(4), game::NotImplementedError);
}

TEST_F(PopupModuleTest, LayersMadeOnDemandAreNamedAndOrdered) {
    // Set before the first layer is made, because a layer receives its canvas on creation.
    module->UseCanvasSorting = true;
    std::vector<engine::ui::Canvas*> made;
    module->EventNewCanvasCreated.Add([&](engine::ui::Canvas* cv) { made.push_back(cv); });
    for (int i = 0; i < 10; ++i) Open(PopupTemplate("P" + std::to_string(i)), i);

    engine::GameObject* l7 = module->LayerObject(7);
    ASSERT_NE(l7, nullptr);
    EXPECT_EQ(l7->name(), "Layer07");
    EXPECT_EQ(l7->transform()->GetSiblingIndex(), 7);
    auto* cv = l7->GetComponent<engine::ui::Canvas>();
    ASSERT_NE(cv, nullptr);
    EXPECT_TRUE(cv->overrideSorting);
    // Layer 7 sorts at the main canvas's order plus 6, one less than its number.
    EXPECT_EQ(cv->sortingOrder, module->MainCanvas()->sortingOrder + 6);
    EXPECT_EQ(module->LayerObject(0)->GetComponent<engine::ui::Canvas>(), nullptr);
    // Ten layers give nine canvases, as layer 0 has none of its own.
    EXPECT_EQ(made.size(), 9u);
    Open(a, 15);
    // The number is padded to two digits, so 7 becomes "07" and 15 stays as it is.
    EXPECT_EQ(module->LayerObject(15)->name(), "Layer15");
}

TEST_F(PopupModuleTest, HigherLayersDrawInFrontWhateverOrderTheyWereOpenedIn) {
    // Without canvas sorting the hierarchy order is the draw order.
    for (int layer : {15, 4, 9, 2, 13}) Open(PopupTemplate("L" + std::to_string(layer)), layer);
    std::vector<int> order;
    // The layers were opened out of order. Reading their sibling indexes from the lowest layer to
    // the highest shows where they were inserted.
    for (int layer : {2, 4, 9, 13, 15}) order.push_back(module->LayerObject(layer)->transform()->GetSiblingIndex());
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
    // is_sorted accepts equal neighbours, so this adds that no two layers share an index.
    EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
}

// Layers placed in the scene are picked up by OnRegister, which is called again here because the
// fixture registered the module before they existed.
TEST_F(PopupModuleTest, LayersOfTheSceneAreNumberedInHierarchyOrder) {
    engine::Transform* root = module->PopupRoot.get();
    auto* first = engine::ui::NewUiObject("Menus", root)->AddComponent<game::PopupLayer>();
    auto* second = engine::ui::NewUiObject("Messages", root)->AddComponent<game::PopupLayer>();
    module->OnRegister();
    EXPECT_EQ(module->LayerObject(0), first->gameObject());
    EXPECT_EQ(module->LayerObject(1), second->gameObject());
    // Registering also gives a scene layer its blocker, hidden until a popup asks for it.
    ASSERT_NE(module->LayerBlocker(1), nullptr);
    EXPECT_FALSE(BlockerShown(1));
    IPopup* p = Open(a, 1);
    EXPECT_EQ(p->GetGameObject()->transform()->parent(), second->transform());
}

TEST_F(PopupModuleTest, MissingTemplatesFailWithTheirMessages) {
    IPopup* p = Open(a, 4);
    try {
        module->OpenPopup(nullptr, nullptr, game::popup_layer::kMessage, game::kCloseOthers, game::kShowBlocker);
        // Without this line the test would pass if the call didn't throw at all.
        FAIL() << "no error";
    } catch (const game::NullReferenceError& e) {
        EXPECT_STREQ(e.what(), "Popup prefab is null! Did you maybe forget assigning a reference?");
    }
    // The layer was cleared before the template was looked at.
    EXPECT_FALSE(p->GetGameObject()->activeSelf());

    auto plain = std::make_shared<engine::Template>(
        "Plain", [](engine::Transform* parent) { return engine::ui::NewUiObject("Plain", parent); });
    try {
        Open(plain, 4);
        FAIL() << "no error";
    } catch (const game::NullReferenceError& e) {
        EXPECT_STREQ(e.what(), "No popup component on prefab!!");
    }
    // The component is looked for after the object was created, so the object remains in the scene
    // but never enters the pool.
    EXPECT_NE(engine::GameObject::Find("Plain"), nullptr);
    EXPECT_TRUE(module->InstantiatedPopups(plain).empty());
}

TEST_F(PopupModuleTest, ADestroyedPopupIsForgotten) {
    IPopup* p = Open(a, 4);
    module->DestroyPopup(p);
    // One frame lets the destruction take effect before the lists are read.
    RunFrames(1);
    EXPECT_TRUE(module->OpenedPopups().empty());
    EXPECT_TRUE(module->InstantiatedPopups(a).empty());
    IPopup* fresh = Open(a, 4);
    EXPECT_NE(fresh, nullptr);
    // The pool holds just the new instance; the destroyed one isn't offered again.
    EXPECT_EQ(module->InstantiatedPopups(a).size(), 1u);
}

class BackKeyTest : public PopupModuleTest {
  protected:
    void SetUp() override {
        PopupModuleTest::SetUp();
        // The base set-up has already created a plain module. The reset clears the world, so the
        // module pointer is stale until CreateModule sets it again on the next step.
        engine::World::Reset();
        factory = CreateModule<game::FactoryPopups>();
        factory->CloseGamePopup = game::UICloseGamePopup::LoadTemplate();
        game::UseGamePopupParts(factory);
        RunFrames(1);
    }
    // Press and release get a frame each. Without the release a second call would look like a key
    // still held down and not like a new press.
    void PressBack() {
        engine::Input::InjectKey(engine::KeyCode::Escape, true);
        RunFrames(1);
        engine::Input::InjectKey(engine::KeyCode::Escape, false);
        RunFrames(1);
    }
    game::FactoryPopups* factory = nullptr;
};

TEST_F(BackKeyTest, ClosesTheCurrentPopupUnlessTaggedToStay) {
    IPopup* pa = Open(a, 4);
    IPopup* pb = Open(b, 4);
    // The tag sits on the current popup, so the key does nothing at all: it doesn't fall through
    // to the untagged popup opened before it.
    pb->GetGameObject()->set_tag(PopupModule::kIgnoreEscCloseTag);
    PressBack();
    EXPECT_TRUE(pb->GetGameObject()->activeSelf());
    EXPECT_EQ(Counting(pb)->closeRequests, 0);

    pb->GetGameObject()->set_tag("Untagged");
    PressBack();
    EXPECT_FALSE(pb->GetGameObject()->activeSelf());
    EXPECT_EQ(module->CurrentPopup(), pa);
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(BackKeyTest, WithNothingOpenItAsksToQuitAndAgainClosesTheQuestion) {
    // With no popup open the key opens the question instead of quitting. It appears on layer 15,
    // above the layers the other popups here use.
    PressBack();
    IPopup* quit = module->CurrentPopup();
    ASSERT_NE(dynamic_cast<game::UICloseGamePopup*>(quit), nullptr);
    EXPECT_EQ(quit->Layer(), 15);
    EXPECT_TRUE(BlockerShown(15));

    // Now the question is the current popup, so the same key closes it like any other and no quit
    // is requested.
    PressBack();
    EXPECT_EQ(module->CurrentPopup(), nullptr);
    EXPECT_FALSE(quit->GetGameObject()->activeSelf());
    EXPECT_FALSE(engine::Application::quitRequested());

    PressBack();
    // The hidden question is reused, and quitting takes a click on its own button.
    ASSERT_EQ(module->CurrentPopup(), quit);
    dynamic_cast<game::UICloseGamePopup*>(quit)->OnQuitButtonClick();
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(BackKeyTest, ATapOnTheBlockerClosesTheCurrentPopup) {
    IPopup* p = Open(a, 4);
    // The popup object itself has no graphic, so a tap anywhere lands on the layer's blocker.
    engine::Input::InjectMouseButton(0, true, {20, 20});
    // Frames run after both the press and the release, so the input is handled as a complete
    // click.
    RunFrames(2);
    engine::Input::InjectMouseButton(0, false, {20, 20});
    RunFrames(2);
    EXPECT_FALSE(p->GetGameObject()->activeSelf());
}

}  // namespace
