// The error window: only errors and exceptions, once the game is initialised; ten entries, then
// the text starts again; the count survives a close; lines of other threads come on the next frame
// on the main thread; a missing template or an error while the window opens never loops.
#include <gtest/gtest.h>

#include <thread>

#include "devtools/exception_window.h"
#include "engine/gfx/camera.h"
#include "engine/sdl/backends.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "support/engine_fixture.h"
#include "support/ui_driver.h"
#include "ui/popups/system_popups.h"

namespace dev_tools_test {
namespace {

// Sets up just what the window needs, without booting the game: a display, a main camera, the
// popup module and the manager that listens to the log. The tests call OnInitialized themselves,
// so they can also log before it.
class ExceptionWindowTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::sdl::InstallHeadlessBackend(540, 960);
        auto* camera = engine::GameObject::Create("Main Camera");
        camera->set_tag("MainCamera");
        camera->AddComponent<engine::Camera>();
        game::ModuleManager::ResetForTests();
        auto* popups = game::PopupModule::CreateInScene<game::FactoryPopups>();
        game::UseGamePopupParts(popups);
        // Registered under the interface, since that is the type by which modules are looked up.
        game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
        manager = engine::GameObject::Create("ExceptionManager")->AddComponent<game::ExceptionManager>();
        manager->UIExceptionWindow = game::UIExceptionWindow::LoadTemplate();
    }
    // The world is cleared before the registry, as the popup module in it is a scene object.
    void TearDown() override {
        engine::World::Reset();
        game::ModuleManager::ResetForTests();
        EngineTest::TearDown();
    }
    game::UIExceptionWindow* Window() const { return manager->popup.get(); }
    // Empty text stands for "no window", so a test can compare without checking for null first.
    std::string Shown() const { return Window() ? Window()->OutputText->text() : std::string(); }
    // The expected form of one entry: Entry("e1") is "Error - e1 || " and a line break.
    static std::string Entry(const std::string& condition, const char* type = "Error") {
        return std::string(type) + " - " + condition + " || \n";
    }
    // Both ends are included: Errors(1, 10) logs ten entries, e1 to e10.
    void Errors(int from, int to) const {
        for (int i = from; i <= to; ++i) engine::Log::Error("e" + std::to_string(i));
    }

    game::ExceptionManager* manager = nullptr;
    testing_support::UiDriver ui;
};

// Logs each kind in turn and checks that only the exception opens the window.
TEST_F(ExceptionWindowTest, OnlyErrorsAndExceptionsAfterInitialisationAreShown) {
    engine::Log::Error("before the game is initialised");
    manager->OnInitialized();
    ui.Frames(1);
    EXPECT_EQ(Window(), nullptr) << "an early error is dropped, not kept for later";

    engine::Log::Warning("a warning");
    engine::Log::Info("a line");
    engine::Log::Write(engine::LogType::Assert, "an assertion");
    EXPECT_EQ(Window(), nullptr);

    // On the main thread the window opens within the log call itself, so no frame is run before
    // the check.
    engine::Log::Exception("BadThing", "it broke");
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->Layer(), 5);
    // The exception's name and message are joined by a colon to form the condition of the entry.
    EXPECT_EQ(Shown(), Entry("BadThing: it broke", "Exception"));
    engine::Log::Warning("another warning");
    EXPECT_EQ(Window()->errorCounter, 1);
}

// Ten entries fill the window; the next one clears the text and counts as number 1 of a new round.
TEST_F(ExceptionWindowTest, TheEleventhEntryStartsTheTextAgain) {
    manager->OnInitialized();
    Errors(1, 10);
    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += Entry("e" + std::to_string(i));
    EXPECT_EQ(Shown(), ten);
    Errors(11, 11);
    EXPECT_EQ(Shown(), Entry("e11"));
    EXPECT_EQ(Window()->errorCounter, 1);
}

// Text and count are separate: closing drops the text but not the count. After e1 to e7 and a
// close, e8 stands alone with the count at 8, so e11 starts the text again although just three
// entries are visible.
TEST_F(ExceptionWindowTest, TheCountSurvivesACloseAndTheReopenedWindowShowsTheNewEntryAlone) {
    manager->OnInitialized();
    Errors(1, 7);
    game::UIExceptionWindow* first = Window();
    first->OnClickClose();
    // Time for the closing to finish; the window then goes inactive but is kept for reuse, so the
    // pointer stays usable.
    ui.Frames(60);
    ASSERT_FALSE(first->gameObject()->activeSelf());

    Errors(8, 8);
    EXPECT_EQ(Window(), first) << "the same window from the pool";
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(Shown(), Entry("e8"));
    EXPECT_EQ(first->errorCounter, 8);
    Errors(9, 10);
    EXPECT_EQ(Shown(), Entry("e8") + Entry("e9") + Entry("e10"));
    Errors(11, 11);
    EXPECT_EQ(Shown(), Entry("e11"));
}

TEST_F(ExceptionWindowTest, ALineOfAnotherThreadIsShownOnTheNextFrame) {
    manager->OnInitialized();
    std::thread worker([] { engine::Log::Error("from a worker"); });
    // The join makes sure the line has been logged before the check, so a missing window means it
    // is waiting for the frame and not that the worker was late.
    worker.join();
    EXPECT_EQ(Window(), nullptr) << "nothing of the interface is touched off the main thread";
    ui.Frames(1);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Shown(), Entry("from a worker"));
}

// Three errors without a template give one warning, not three, and the warning itself must not set
// off another attempt.
TEST_F(ExceptionWindowTest, AMissingTemplateIsLoggedOnce) {
    manager->UIExceptionWindow = nullptr;
    manager->OnInitialized();
    Errors(1, 3);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(log().Count("The exception window has no template", engine::LogType::Warning), 1);
}

TEST_F(ExceptionWindowTest, AnErrorWhileTheWindowOpensStaysInTheLog) {
    // A window whose building logs an error of its own.
    engine::Templates::Register("Tests/NoisyExceptionWindow", [](engine::Transform* parent) {
        engine::Log::Error("while building the window");
        return game::UIExceptionWindow::LoadTemplate()->Instantiate(parent);
    });
    // Replaces the template set by the fixture; it is loaded by name, and its builder runs only
    // when the window opens.
    manager->UIExceptionWindow = engine::Templates::Load("Tests/NoisyExceptionWindow");
    manager->OnInitialized();
    Errors(1, 1);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Shown(), Entry("e1"));
    EXPECT_EQ(log().Count("while building the window", engine::LogType::Error), 1);
    // The block on nested errors must end with the opening: a later error is added as usual, and
    // the count has not been disturbed.
    Errors(2, 2);
    EXPECT_EQ(Shown(), Entry("e1") + Entry("e2"));
}

}  // namespace
}  // namespace dev_tools_test
