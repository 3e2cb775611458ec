// Bound texts: refreshed on activation once a table exists and by the language-loaded event while
// subscribed, never afterwards.
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "framework/translation/translation_text.h"
#include "translation_fixture.h"

namespace translation_test {
namespace {

using testing_support::LoopbackServer;
using testing_support::PumpUntil;

class TranslationTextTest : public TranslationTest {
  protected:
    // The engine owns these objects. Once the game object is destroyed, the other two pointers
    // must not be used either.
    struct Bound {
        engine::GameObject* object;
        engine::ui::Text* text;
        game::TranslationText* binding;
    };
    // The active flag is set before the components are added. An active label may therefore be
    // activated before its key is assigned, whereas an inactive one has its key in place when a
    // test activates it.
    static Bound Bind(const std::string& key, bool active = true) {
        auto* go = engine::GameObject::Create("Label");
        go->SetActive(active);
        auto* text = go->AddComponent<engine::ui::Text>();
        text->set_text("layout text");
        auto* binding = go->AddComponent<game::TranslationText>();
        binding->Key = key;
        return {go, text, binding};
    }
};

// Without a module the label keeps its layout text; the lookup's "not ready yet" message must not
// reach the screen.
TEST_F(TranslationTextTest, WithoutModuleTheTextStaysAsLaidOut) {
    Bound b = Bind("room");
    RunFrames(2);
    EXPECT_EQ(b.text->text(), "layout text");
}

// Follows one label through two tables. The first raise fills it in and also ends its
// subscription, so the second table stays unseen until the label is activated again and looks its
// key up itself.
TEST_F(TranslationTextTest, SubscribedTextFollowsTheFirstTableAndTheDownloadedOne) {
    LoopbackServer server;
    UseServer(server.Url(""));
    server.Reply("/api/project/key/versions", Answer("[]", 200));
    server.ReplyPrefix("/api/project/all/", Answer(R"({"content":{"en":{"room":"Chamber"}}})", 300));
    Bound b = Bind(" ROOM ");
    RunFrames(2);  // started: subscribed before any table exists
    game::TranslationModule* m = Boot();
    ASSERT_TRUE(PumpUntil([&] { return m->dataLoaded(); }));
    EXPECT_EQ(b.text->text(), "Room");

    // The raise dropped the subscription: the download's table reaches only re-activated texts.
    ASSERT_TRUE(PumpUntil([&] { return server.requestCount() >= 2 && !m->loadingData(); }));
    RunFrames(2);
    EXPECT_EQ(b.text->text(), "Room");
    b.object->SetActive(false);
    b.object->SetActive(true);
    EXPECT_EQ(b.text->text(), "Chamber");
}

TEST_F(TranslationTextTest, ActivationAfterTheTableSetsTheTextAtOnce) {
    game::TranslationModule* m = Boot();
    ASSERT_TRUE(PumpUntil([&] { return m->dataLoaded() && !m->loadingData(); }));
    Bound b = Bind("elevator_lift", false);
    EXPECT_EQ(b.text->text(), "layout text");
    b.object->SetActive(true);
    EXPECT_EQ(b.text->text(), "Lift");
}

// An object that is hidden or destroyed must leave the event at once, as a later raise would
// otherwise call into it. No frame runs between these calls and the counts.
TEST_F(TranslationTextTest, DeactivatedOrDestroyedTextsLeaveTheEvent) {
    Bound kept = Bind("room");
    Bound hidden = Bind("room");
    Bound gone = Bind("room");
    RunFrames(2);
    auto& e = game::TranslationModule::OnLanguageLoaded();
    EXPECT_EQ(e.size(), 3u);
    hidden.object->SetActive(false);
    engine::Object::DestroyImmediate(gone.object);
    EXPECT_EQ(e.size(), 1u);
    kept.object->SetActive(false);
    kept.object->SetActive(true);
    EXPECT_EQ(e.size(), 0u) << "start runs once: re-activation does not subscribe again";
}

}  // namespace
}  // namespace translation_test
