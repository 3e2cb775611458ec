// Scripted input: what a script may say, the line a bad step names, and a script that presses
// the screen through the same input as the mouse.
#include <filesystem>
#include <ostream>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/ui/selectable.h"
#include "framework/registry/service_manager.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "ui/message_popups.h"
#include "ui/script/ui_probe.h"
#include "ui/script/ui_script.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// One script that must be refused. The error holds the start of the message, up to the part that
// tells this fault from others, so the rest of the wording can change without touching the case.
struct BadScript {
    const char* name;
    const char* text;
    const char* error;
    friend void PrintTo(const BadScript& b, std::ostream* os) { *os << b.name; }
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, IsRefusedNamingItsLine) {
    std::string error;
    EXPECT_FALSE(game::UiScript::Parse(GetParam().text, &error));
    // rfind with position 0 can match only at the very start, so this is a prefix test. The line
    // number stands first in each message and is therefore checked as well.
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Script, BadScriptTest,
    ::testing::Values(
        BadScript{"UnknownStep", "wait 1\n# fine\n\nclick 3 4\n", "line 4: unknown step \"click\""},
        BadScript{"WaitWithoutNumber", "wait\n", "line 1: wait takes"},
        BadScript{"WaitOfAFraction", "wait 2.5\n", "line 1: wait takes a whole number"},
        BadScript{"NegativeSeconds", "wait -1s\n", "line 1: wait takes seconds"},
        BadScript{"TapWithOneNumber", "tap 3\n", "line 1: tap takes a pixel"},
        BadScript{"TapOfWords", "tap left top\n", "line 1: tap takes a pixel"},
        BadScript{"DragOfNoFrames", "drag 1 2 3 4 0\n", "line 1: drag takes a whole number"},
        BadScript{"WheelWithoutNotches", "wheel 10 10\n", "line 1: wheel takes"},
        BadScript{"OtherKey", "key enter\n", "line 1: key knows only \"back\""},
        BadScript{"BackKeyLater", "key back later UICloseGamePopup\n", "line 1: key back takes \"until PATH\""},
        BadScript{"PressOfNothing", "press   \n", "line 1: press takes an object path"},
        BadScript{"ScreenshotOfNothing", "screenshot\n", "line 1: screenshot takes a file path"},
        BadScript{"WaitUntilWithoutLimit", "wait until step 12\n", "line 1: wait until takes \"step N\""},
        BadScript{"WaitUntilOfSomethingElse", "wait until money 5 within 3s\n", "line 1: wait until takes"},
        BadScript{"WaitUntilStepPastTheEnd", "wait until step 46 within 3s\n",
                  "line 1: wait until step takes a step of 1 to 45"},
        BadScript{"WaitUntilStepOfAWord", "wait until step twelve within 3s\n", "line 1: wait until step takes"},
        BadScript{"WaitUntilLimitInFrames", "wait until popup UIReset within 600\n",
                  "line 1: wait until takes a limit in game seconds"},
        BadScript{"WaitUntilNoTime", "wait until object Factory within 0s\n",
                  "line 1: wait until takes a limit in game seconds"},
        BadScript{"WaitUntilAfterTheLimit", "wait until popup UIReset within 3s later\n", "line 1: wait until takes"},
        BadScript{"PressArrowOfNothing", "press-arrow\n", "line 1: press-arrow takes the arrow's label"},
        BadScript{"TapTextsAwayWithoutLimit", "tap-texts-away\n", "line 1: tap-texts-away takes a limit"},
        BadScript{"TapTextsAwayInFrames", "tap-texts-away within 60\n", "line 1: tap-texts-away takes a limit"},
        BadScript{"ExpectInteractableOfNothing", "expect-interactable\n", "line 1: expect-interactable takes"},
        BadScript{"ReadClockOfSomething", "read-clock now\n", "line 1: read-clock takes nothing"},
        BadScript{"PressIfShownOfNothing", "press  if shown\n", "line 1: press takes an object path"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptTest, ReadsEveryStep) {
    std::string error;
    // Neighbouring literals join into one string, so the last step, split over two of them, is
    // still one line. Thirteen lines give thirteen steps.
    auto script = game::UiScript::Parse(
        "wait 3\nwait 0.5s\npress Popup/Close Button\ntap 10 20\ndrag 1 2 3 4\ndrag 1 2 3 4 7\n"
        "wheel 5 6 -2\nkey back\nscreenshot shots/a b.png\nkey back until UICloseGamePopup\n"
        "wait until step 12 within 90s\nwait until popup UIReset within 2.5s\nwait until object UIReset/ResetButton "
        "within 1s\n",
        &error);
    ASSERT_TRUE(script) << error;
    using K = game::UiScript::Step::Kind;
    using U = game::UiScript::Step::Until;
    const auto& s = script->steps();
    ASSERT_EQ(s.size(), 13u);
    EXPECT_EQ(s[10].kind, K::WaitUntil);
    EXPECT_EQ(s[10].until, U::Step);
    EXPECT_EQ(s[10].step, 12);
    // The amount has a meaning for each kind of step: game seconds for a wait until, frames for a
    // drag and notches for the wheel.
    EXPECT_EQ(s[10].amount, 90);
    EXPECT_EQ(s[11].until, U::Popup);
    EXPECT_EQ(s[11].text, "UIReset");
    EXPECT_EQ(s[11].amount, 2.5);
    EXPECT_EQ(s[12].until, U::Object);
    EXPECT_EQ(s[12].text, "UIReset/ResetButton");
    EXPECT_EQ(s[0].kind, K::Wait);
    EXPECT_EQ(s[1].kind, K::WaitSeconds);
    // The path runs to the end of the line, so a name with a space in it needs no quotes.
    EXPECT_EQ(s[2].text, "Popup/Close Button");
    EXPECT_EQ(s[4].amount, 10) << "a drag takes ten frames unless told";
    EXPECT_EQ(s[5].amount, 7);
    EXPECT_EQ(s[6].amount, -2);
    // Lines count from 1 and steps from 0. They differ by just one here because this script has no
    // blank or comment lines.
    EXPECT_EQ(s[8].line, 9);
    // The parser turns a relative file path into an absolute one, so it no longer depends on the
    // working directory when the picture is taken.
    EXPECT_EQ(std::filesystem::path(s[8].text), std::filesystem::absolute("shots/a b.png"));
    EXPECT_EQ(s[9].text, "UICloseGamePopup");
}

class ScriptRunTest : public UiTest {
  protected:
    /// Runs the script to its end, a frame for each frame it asks for.
    game::UiScript Run(const std::string& text) {
        std::string error;
        auto script = game::UiScript::Parse(text, &error);
        EXPECT_TRUE(script) << error;
        // The test goes on after a failed EXPECT, so a script that did not parse must be stopped
        // here before it is used. An ASSERT would not compile in a function that returns a value.
        if (!script) return game::UiScript();
        // BeforeFrame carries out what is due and returns true while the script wants another
        // frame. The limit of 2000 frames keeps a script that never ends from hanging the tests;
        // such a script comes back unfinished, and the caller's checks then judge it.
        for (int frames = 0; script->BeforeFrame() && frames < 2000; ++frames) ui.Frames(1);
        return *script;
    }
};

TEST_F(ScriptRunTest, PressesWidgetsAndTakesPicturesThroughTheInput) {
    const auto shot = dataDir() / "shots" / "quit.png";
    // The back key with no popup open brings up the quit question, which is then photographed and
    // closed with its own button.
    const game::UiScript script =
        Run("key back\nwait 2\nscreenshot " + shot.string() + "\npress UICloseGamePopup/CloseButton\nwait 1\n");
    EXPECT_FALSE(script.failed()) << script.error();
    // file_size throws when the file is not there, so this checks both that the picture was
    // written and that it is not just an empty shell.
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    EXPECT_FALSE(ui.Shows("UICloseGamePopup"));
    // Closing the question must count as a no, not as leave to quit.
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(ScriptRunTest, TheBackKeyClosesWhatALaunchOpenedUntilTheQuitQuestionShows) {
    // The second argument is the popup's layer. Two popups on different layers mean the back key
    // must be pressed for each of them before the quit question can come.
    Open(game::NoConnectionPopup::LoadTemplate(), 2);
    Open(game::NoConnectionPopup::LoadTemplate(), 13);
    const game::UiScript script = Run("key back until UICloseGamePopup\npress UICloseGamePopup/CloseButton\n");
    EXPECT_FALSE(script.failed()) << script.error();
    EXPECT_TRUE(popups->OpenedPopups().empty());
    // Tagged to stay, a popup never lets the quit question come.
    Open(game::NoConnectionPopup::LoadTemplate(), 2)->GetGameObject()->set_tag(game::PopupModule::kIgnoreEscCloseTag);
    // The step gives up after twelve presses, so a popup that ignores the back key ends the script
    // with an error instead of an endless loop.
    const game::UiScript stuck = Run("key back until UICloseGamePopup\n");
    EXPECT_EQ(stuck.error(), "line 1: UICloseGamePopup did not show after 12 presses of the back key");
}

TEST_F(ScriptRunTest, AWaitUntilGoesOnOnceItsConditionHoldsAndRunsOutAfterItsGameSeconds) {
    Open(game::NoConnectionPopup::LoadTemplate(), 2);
    // The step is set once here, and the cases below measure their step numbers against this 7.
    game::ServiceManager::GetService<game::UserService>()->User()->TutorialStep = 7;
    struct Case {
        const char* wait;
        const char* error;  // empty: the wait is met
    };
    const Case cases[] = {
        {"wait until popup NoConnectionPopup within 1s", ""},
        {"wait until object NoConnectionPopup/CloseButton within 1s", ""},
        {"wait until step 7 within 1s", ""},
        {"wait until step 6 within 1s", ""},  // a step passed over counts
        {"wait until step 8 within 0.5s", "line 2: wait until step 8 ran out after 0.5 game seconds (the step is 7)"},
        {"wait until popup UIReset within 0.5s",
         "line 2: wait until popup UIReset ran out after 0.5 game seconds (open: NoConnectionPopup)"},
        {"wait until object UIReset/ResetButton within 0.5s",
         "line 2: wait until object UIReset/ResetButton ran out after 0.5 game seconds (nothing shown is named so)"},
    };
    for (const Case& c : cases) {
        const game::UiScript script = Run(std::string("wait 1\n") + c.wait + "\nwait 1\n");
        EXPECT_EQ(script.error(), c.error) << c.wait;
        // The first character of an empty string is its terminator, so this is false for the waits
        // that are met and true for those that run out.
        EXPECT_EQ(script.timedOut(), *c.error != 0) << c.wait;
        // A script that ran out is also done: it asks for no more frames, whatever steps were
        // left.
        EXPECT_TRUE(script.done()) << c.wait;
    }
    // A press of what may have closed by itself, and a wait for something to go.
    EXPECT_EQ(Run("press NoSuchPopup/CloseButton if shown\nwait until gone NoSuchPopup within 1s\n").error(), "");
    // The popup is still open from the start of the test, so the wait runs out; the next script
    // closes it and gives it two seconds to leave.
    EXPECT_EQ(Run("wait until gone NoConnectionPopup within 0.5s\n").error(),
              "line 1: wait until gone NoConnectionPopup ran out after 0.5 game seconds (it still shows)");
    EXPECT_EQ(
        Run("press NoConnectionPopup/CloseButton if shown\nwait until gone NoConnectionPopup within 2s\n").error(), "");
    // A game that stands still (as under the reset popup) still lets a wait run out.
    int stillFrame = 0;
    // The freeze is held under the address of this variable, and the release must give the same
    // address. It comes straight after the run, so that the world does not stay frozen for
    // whatever follows.
    engine::World::Get().FreezeTimeScale(&stillFrame);
    const game::UiScript frozen = Run("wait until popup UIReset within 0.5s\n");
    engine::World::Get().ReleaseTimeScale(&stillFrame);
    EXPECT_TRUE(frozen.timedOut()) << frozen.error();
}

TEST_F(ScriptRunTest, ExpectInteractableNamesEveryButtonThatTakesNoPresses) {
    game::IPopup* popup = Open(game::NoConnectionPopup::LoadTemplate(), 2);
    EXPECT_EQ(Run("expect-interactable NoConnectionPopup\n").error(), "");
    engine::GameObject* confirm = ui.Find("NoConnectionPopup/ConfirmButton");
    ASSERT_NE(confirm, nullptr);
    // Only this one button is locked. The popup's others still take presses, so the error must
    // list this path and no other.
    confirm->GetComponent<engine::ui::Button>()->set_interactable(false);
    const game::UiScript locked = Run("wait 1\nexpect-interactable NoConnectionPopup\n");
    EXPECT_EQ(locked.error(), "line 2: these do not take presses: " + game::uiprobe::PathOf(confirm)) << locked.error();
    // A failed expectation is an error but not a wait that ran out, and the two must stay
    // distinguishable.
    EXPECT_FALSE(locked.timedOut());
    // The button itself may be named.
    EXPECT_NE(Run("expect-interactable NoConnectionPopup/ConfirmButton\n").error(), "");
    popup->OnClickClose();
}

TEST_F(ScriptRunTest, AStepThatCannotBeDoneStopsTheScriptNamingItsLine) {
    // Both popups have the same name and the same buttons, so a path that starts at the popup's
    // name fits two objects, and the press must refuse to choose.
    Open(game::NoConnectionPopup::LoadTemplate(), 2);
    Open(game::NoConnectionPopup::LoadTemplate(), 2);  // a second instance, above the first
    struct Case {
        const char* step;
        const char* error;
    };
    // A leading slash asks for an object at the very top. The popup hangs deeper, below
    // POPUPS/PopupRoot and its layer, so that path finds nothing although the popup is on screen.
    const Case cases[] = {
        {"press NoSuchPopup/CloseButton", "line 3: cannot press: nothing on screen is named NoSuchPopup/CloseButton"},
        {"press NoConnectionPopup/CloseButton", "line 3: cannot press: NoConnectionPopup/CloseButton names 2 objects"},
        {"press /NoConnectionPopup", "line 3: cannot press: nothing on screen is named /NoConnectionPopup"},
    };
    for (const Case& c : cases) {
        const game::UiScript script = Run(std::string("wait 1\n\n") + c.step + "\nkey back\n");
        EXPECT_TRUE(script.failed()) << c.step;
        // Only the start is compared, because the message may go on with details after the part
        // given in the case.
        EXPECT_EQ(script.error().rfind(c.error, 0), 0u) << script.error();
    }
    // A widget of the lower popup lies under the upper one's blocker.
    popups->CloseCurrentPopup();
    Open(game::NoConnectionPopup::LoadTemplate(), 4);
    // Both layers hold a popup of this name, so the path starts with Layer02 to mean the lower
    // one. It then names a single object, and being covered is the only reason left to refuse the
    // press.
    game::UiScript covered = Run("press Layer02/NoConnectionPopup/ConfirmButton\n");
    EXPECT_EQ(covered.error().rfind("line 1: cannot press: POPUPS/PopupRoot/Layer02/NoConnectionPopup/Frame/Body/"
                                    "ConfirmButton is covered by POPUPS/PopupRoot/Layer04/",
                                    0),
              0u)
        << covered.error();
}

}  // namespace
}  // namespace ui_test
