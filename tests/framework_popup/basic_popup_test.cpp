/*
 * Opens message popups through a popup module and checks their texts, the order of their close and
 * confirm handlers, and how they treat unsuitable records. The fixture's trail receives "closed"
 * from the module's event and further entries from handlers in the tests, so one comparison shows
 * which came first. Since the module reuses a hidden popup for the same template, the tests also
 * cover what must not carry over from one opening to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/popup/popup_errors.h"
#include "framework/popup/popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "support/engine_fixture.h"

namespace {

using game::UIBasicPopup;
using game::UIBasicPopupData;

// The strings are taken by value and moved into the record, so callers can pass literals or
// temporaries without a further copy.
std::shared_ptr<UIBasicPopupData> Message(std::string head, std::string body, std::string button) {
    auto d = std::make_shared<UIBasicPopupData>();
    d->HeadText = std::move(head);
    d->BodyText = std::move(body);
    d->ButtonText = std::move(button);
    return d;
}

// Not a UIBasicPopupData, so casting it to the message popup's record type has to fail.
class OtherData : public game::IPopupData {};

class BasicPopupTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ModuleManager::ResetForTests();
        module = game::PopupModule::CreateInScene();
        game::ModuleManager::RegisterModule<game::IPopupModule>(module);
        // Subscribed before a popup is opened, so the trail includes the first close of a test.
        module->EventPopupClosed().Add([this](game::IPopup*) { trail.push_back("closed"); });
    }
    void TearDown() override {
        game::ModuleManager::ResetForTests();
        EngineTest::TearDown();
    }
    // Takes the base record type so that any popup data can be passed. The result is null if the
    // opened popup isn't a UIBasicPopup.
    UIBasicPopup* OpenMessage(std::shared_ptr<game::IPopupData> data) {
        return dynamic_cast<UIBasicPopup*>(
            module->OpenPopup(UIBasicPopup::LoadTemplate(), std::move(data), game::popup_layer::kMessage));
    }

    game::PopupModule* module = nullptr;
    std::vector<std::string> trail;
};

TEST_F(BasicPopupTest, ShowsTheTextsOfTheRecord) {
    UIBasicPopup* p = OpenMessage(Message("Not enough money", "You need 3 A more.", "OK"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->TitleText->text(), "Not enough money");
    EXPECT_EQ(p->BodyText->text(), "You need 3 A more.");
    EXPECT_EQ(p->ButtonText->text(), "OK");
    // The message layer is number 4, and the popup becomes a direct child of that layer's object.
    EXPECT_EQ(p->GetGameObject()->transform()->parent(), module->LayerObject(4)->transform());
    // The message popup keeps its own record, not the base's.
    EXPECT_EQ(p->Data(), nullptr);
    EXPECT_EQ(p->popupData()->HeadText, "Not enough money");
}

TEST_F(BasicPopupTest, ConfirmClosesFirstThenRunsTheCallersHandlerOnce) {
    UIBasicPopup* p = OpenMessage(Message("h", "b", "ok"));
    engine::EventToken token = engine::NewEventToken();
    int runs = 0;
    // The token identifies this handler in the event, so that adding it again under the same token
    // replaces it instead of making it run twice.
    p->ConfirmEvent.RemoveThenAdd(token, [&] {
        ++runs;
        trail.push_back("handler");
    });
    p->OnClickConfirm();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(trail, (std::vector<std::string>{"closed", "handler"}));
    EXPECT_FALSE(p->GetGameObject()->activeSelf());
}

TEST_F(BasicPopupTest, ACallerCanRunItsHandlerBeforeTheClose) {
    UIBasicPopup* p = OpenMessage(Message("h", "b", "ok"));
    p->ConfirmEvent.Add([&] { trail.push_back("shop opened"); });
    // Handlers run in the order they were added, and the popup's own close comes first by default.
    // Taking it out and adding it again moves it to the end: close, shop becomes shop, close.
    p->ConfirmEvent.Remove(p, &UIBasicPopup::OnClickClose);
    p->ConfirmEvent.Add(p, &UIBasicPopup::OnClickClose);
    p->OnClickConfirm();
    EXPECT_EQ(trail, (std::vector<std::string>{"shop opened", "closed"}));
}

// A reused popup would keep its old subscribers unless opening it clears them. Both events get a
// counting handler to show that neither survives.
TEST_F(BasicPopupTest, ASecondOpeningRunsNoneOfTheFirstOpeningsHandlers) {
    UIBasicPopup* first = OpenMessage(Message("first", "one", "ok"));
    int oldRuns = 0;
    first->ConfirmEvent.Add([&] { ++oldRuns; });
    first->ClickCloseEvent.Add([&] { ++oldRuns; });
    module->CloseAllPopups();  // runs ClickCloseEvent: the popup stays open
    // One run, from the handler on ClickCloseEvent. The one on ConfirmEvent isn't touched by a
    // close request.
    EXPECT_EQ(oldRuns, 1);
    EXPECT_TRUE(first->GetGameObject()->activeSelf());
    // Another popup on the layer hides it without its close logic.
    auto other = std::make_shared<engine::Template>("Other", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("Other", parent);
        go->AddComponent<game::UIPopup<>>();
        return go;
    });
    module->OpenPopup(other, nullptr, game::popup_layer::kMessage, game::kCloseOthers, game::kShowBlocker);
    EXPECT_FALSE(first->GetGameObject()->activeSelf());
    // Counting starts again here, so the final check covers just the second opening.
    oldRuns = 0;

    UIBasicPopup* second = OpenMessage(Message("second", "two", "fine"));
    // The rest of the test depends on getting the same instance: a new popup would have no old
    // handlers to lose.
    ASSERT_EQ(second, first);
    EXPECT_EQ(second->TitleText->text(), "second");
    second->OnClickConfirm();
    EXPECT_EQ(oldRuns, 0);
    EXPECT_FALSE(second->GetGameObject()->activeSelf());
}

TEST_F(BasicPopupTest, ACloseRequestWithoutClickCloseHandlersClosesAtOnce) {
    UIBasicPopup* p = OpenMessage(Message("h", "b", "ok"));
    p->OnClickClose();
    EXPECT_FALSE(p->GetGameObject()->activeSelf());
    EXPECT_EQ(module->CurrentPopup(), nullptr);
}

TEST_F(BasicPopupTest, RecordsOfTheWrongKindAreRefused) {
    UIBasicPopup* p = OpenMessage(Message("kept", "b", "ok"));
    // A record of the wrong type and a missing record raise different errors. In both cases the
    // check has to come before anything is written, as the old title and record must still be
    // there afterwards.
    EXPECT_THROW(p->OnOpen(std::make_shared<OtherData>()), game::InvalidCastError);
    EXPECT_THROW(p->OnOpen(nullptr), game::NullReferenceError);
    EXPECT_EQ(p->TitleText->text(), "kept");
    EXPECT_EQ(p->popupData()->HeadText, "kept");
}

// The generic base is more lenient than the message popup: it refuses a wrong type too, but
// accepts null.
TEST_F(BasicPopupTest, ThePopupBaseStoresTypedRecords) {
    struct Probe : game::UIPopup<UIBasicPopupData> {};
    auto* go = engine::GameObject::Create("probe");
    auto* probe = go->AddComponent<Probe>();
    auto rec = Message("a", "b", "c");
    probe->OnOpen(rec);
    // Compares shared pointers, so the popup must hold the very same record and not a copy.
    EXPECT_EQ(probe->Data(), rec);
    EXPECT_THROW(probe->OnOpen(std::make_shared<OtherData>()), game::InvalidCastError);
    EXPECT_EQ(probe->Data(), rec);
    // Null clears the stored record, whereas the failed cast before it left the record alone.
    probe->OnOpen(nullptr);
    EXPECT_EQ(probe->Data(), nullptr);
}

}  // namespace
