// The system popups as a player meets them: what they show, what their buttons and the back key
// do, and that a closing popup cannot be answered twice.
#include <memory>

#include "engine/core/application.h"
#include "framework/translation/translation_manager.h"
#include "ui/message_popups.h"
#include "ui/popups/system_popups.h"
#include "ui/popups/ui_close_game_popup.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// The tests run on the wording the game ships, since the texts are loaded once the scene stands.
// Popups are opened through the inherited Open, which runs two frames before it returns, so a test
// can read and press them straight away.
class SystemPopupTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        LoadShippedTexts();
    }
    template <class P>
    P* OpenAs(const engine::TemplateRef& t, int layer, game::PopupDataPtr data = nullptr) {
        // The cast gives null when the template holds another type of popup, so the tests check
        // the result before they use it.
        return dynamic_cast<P*>(Open(t, layer, std::move(data))->PopupComponent());
    }
    // This reads the object's own active flag. The tests call it after a popup has closed, so they
    // count on a closed popup being hidden and not destroyed.
    static bool IsOpen(const engine::Component* p) { return p->gameObject()->activeSelf(); }
    std::shared_ptr<game::UIConfirmPopupData> Question() {
        auto d = std::make_shared<game::UIConfirmPopupData>();
        d->HeadText = "Remove Floor";
        d->BodyText = "Remove this floor? Everything on it is lost and nothing is paid back.";
        d->ConfirmButtonText = "Remove";
        d->DeclineButtonText = "Keep";
        return d;
    }
};

TEST_F(SystemPopupTest, TheNoConnectionNoticeShowsItsTextsAndCloses) {
    auto* notice = OpenAs<game::NoConnectionPopup>(game::NoConnectionPopup::LoadTemplate(), 13);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(ui.Text("NoConnectionPopup/HeadText"), "No Connection");
    EXPECT_EQ(ui.Text("NoConnectionPopup/BodyText"), game::TranslationManager::GetTranslation("no_connection_text"));
    EXPECT_TRUE(ui.ScreenIsClean("NoConnectionPopup"));
    // The first round closes the notice opened above and the later ones open it again. The old
    // pointer is checked in each round, so a reopened notice has to be the same object.
    for (const char* how : {"back", "NoConnectionPopup/CloseButton", "NoConnectionPopup/ConfirmButton"}) {
        if (!IsOpen(notice)) Open(game::NoConnectionPopup::LoadTemplate(), 13);
        // The conversion makes this a comparison of text; two plain char pointers would be
        // compared by address.
        if (std::string(how) == "back")
            ui.Back();
        else
            ASSERT_TRUE(ui.Press(how));
        EXPECT_FALSE(IsOpen(notice)) << how;
    }
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(SystemPopupTest, TheQuitQuestionClosesOrQuits) {
    // With no popup open, the back key brings up the quit question.
    ui.Back();
    ASSERT_TRUE(ui.Shows("UICloseGamePopup"));
    EXPECT_EQ(ui.Text("UICloseGamePopup/HeadText"), "Quit Game");
    EXPECT_TRUE(ui.ScreenIsClean("UICloseGamePopup"));
    ASSERT_TRUE(ui.Press("UICloseGamePopup/CloseButton"));
    EXPECT_FALSE(ui.Shows("UICloseGamePopup"));
    EXPECT_FALSE(engine::Application::quitRequested()) << "the game goes on";
    // The question was closed a moment ago, so this also shows that it can be asked again.
    ui.Back();
    ASSERT_TRUE(ui.Press("UICloseGamePopup/QuitButton"));
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(SystemPopupTest, EachAnswerOfTheQuestionIsGivenOnceAndClosesIt) {
    struct Case {
        const char* button;
        int confirms, declines;
    };
    // The numbers are the events expected from two taps on the button. Confirm gives one confirm
    // and no decline, decline the reverse, and the close button gives neither: closing is not an
    // answer.
    for (const Case c : {Case{"ConfirmButton", 1, 0}, Case{"DeclineButton", 0, 1}, Case{"CloseButton", 0, 0}}) {
        auto* question = OpenAs<game::UIConfirmPopup>(game::UIConfirmPopup::LoadTemplate(), 4, Question());
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(ui.ScreenIsClean("UIConfirmPopup")) << c.button;
        int confirms = 0, declines = 0;
        // Both handlers hold references to counters that live for one round only. They must be
        // gone before the round ends, or a later answer would write to dead variables.
        question->ClickConfirmEvent.Add([&] { ++confirms; });
        question->ClickDeclineEvent.Add([&] { ++declines; });
        const std::string path = std::string("UIConfirmPopup/") + c.button;
        ASSERT_TRUE(ui.Press(path));
        // A fast second tap lands while the popup closes: it takes no input.
        ASSERT_TRUE(question->IsClosing()) << c.button;
        // The press itself is expected to succeed. That it had no effect shows only in the counts
        // below.
        ASSERT_TRUE(ui.Press(path));
        // These frames let the closing run to its end; until then the popup may still be active.
        ui.Frames(12);
        EXPECT_FALSE(IsOpen(question)) << c.button;
        EXPECT_EQ(confirms, c.confirms) << c.button;
        EXPECT_EQ(declines, c.declines) << c.button;
        EXPECT_TRUE(question->ClickConfirmEvent.empty()) << "hidden, it drops its subscribers";
    }
}

TEST_F(SystemPopupTest, APopupClosesAlsoWhileTheGameStandsStill) {
    // With a time scale of 0 scaled time does not advance, so a closing that waited for it would
    // never finish.
    engine::Time::SetTimeScale(0);
    auto* question = OpenAs<game::UIConfirmPopup>(game::UIConfirmPopup::LoadTemplate(), 4, Question());
    ASSERT_TRUE(ui.Press("UIConfirmPopup/DeclineButton"));
    EXPECT_TRUE(ui.Until([&] { return !IsOpen(question); }, 30));
}

TEST_F(SystemPopupTest, TheWaitForAPaymentShowsAnErrorAndWaitsAgainWhenReopened) {
    auto* wait = OpenAs<game::UIWaitingForPayment>(game::UIWaitingForPayment::LoadTemplate(), 5);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(ui.Text("UIWaitingForPayment/HeadText"), "Processing Purchase");
    EXPECT_TRUE(ui.Shows("UIWaitingForPayment/NyanMarketing"));
    EXPECT_FALSE(ui.Shows("UIWaitingForPayment/ConfirmButton"));
    wait->PaymentError("The store did not answer.");
    ui.Frames(1);
    EXPECT_EQ(ui.Text("UIWaitingForPayment/HeadText"), "Purchase Failed");
    EXPECT_EQ(ui.Text("UIWaitingForPayment/BodyText"), "The store did not answer.");
    EXPECT_FALSE(ui.Shows("UIWaitingForPayment/NyanMarketing"));
    EXPECT_TRUE(ui.ScreenIsClean("UIWaitingForPayment"));
    ASSERT_TRUE(ui.Press("UIWaitingForPayment/ConfirmButton"));
    EXPECT_FALSE(IsOpen(wait));

    // The same popup has just shown an error. Opening it must bring back the waiting heading and
    // picture and hide the confirm button again.
    Open(game::UIWaitingForPayment::LoadTemplate(), 5);
    EXPECT_EQ(ui.Text("UIWaitingForPayment/HeadText"), "Processing Purchase");
    EXPECT_TRUE(ui.Shows("UIWaitingForPayment/NyanMarketing"));
    EXPECT_FALSE(ui.Shows("UIWaitingForPayment/ConfirmButton"));
}

TEST_F(SystemPopupTest, TheCollectedSummaryShowsBothAmounts) {
    auto data = std::make_shared<game::UICollectedOfflineData>();
    data->Money = game::HexavigesimalNumber(999.999, "ZZ");
    data->Science = game::HexavigesimalNumber(12500);
    Open(game::UICollectedOffline::LoadTemplate(), 3, data);
    EXPECT_EQ(ui.Text("UICollectedOffline/MoneyText"), "999.999 ZZ");
    // The expected text comes from the same ToString, so this checks that the science amount lands
    // in its own field, while the money line above pins the written format.
    EXPECT_EQ(ui.Text("UICollectedOffline/ScienceText"), game::HexavigesimalNumber(12500).ToString());
    EXPECT_TRUE(ui.ScreenIsClean("UICollectedOffline"));
}

TEST_F(SystemPopupTest, AWidgetUnderAnotherLayerCannotBePressed) {
    Open(game::NoConnectionPopup::LoadTemplate(), 2);
    Open(game::UIConfirmPopup::LoadTemplate(), 4, Question());
    // The result is kept and not asserted, because the press has to fail and its message has to
    // give the reason: the question on layer 4 lies over the notice on layer 2.
    const ::testing::AssertionResult pressed = ui.Press("NoConnectionPopup/ConfirmButton");
    EXPECT_FALSE(pressed);
    EXPECT_NE(std::string(pressed.message()).find("covered by"), std::string::npos) << pressed.message();
    EXPECT_TRUE(ui.Shows("NoConnectionPopup"));
}

}  // namespace
}  // namespace ui_test
