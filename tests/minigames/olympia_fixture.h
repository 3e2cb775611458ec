/*
 * Builds the world the minigame tests run in and takes it down again. SetUp fixes the screen and
 * the clock first, then creates the camera and the popup module, loads the user and fetches the
 * services, which tests reach through the member pointers. Clock, time scale, server time
 * difference and input are shared by the whole process, so TearDown puts them back before the base
 * fixture ends the world. Texts are loaded on request, and their statics are cleared just for the
 * tests that asked for them.
 */
#pragma once
// A new player in a started game world: every service on the shipped configuration, the game's
// popup module, a main camera with its controller and a fixed device clock (15:00 local time on
// 10 May 2024, two hours east of UTC).
#include <gtest/gtest.h>

#include <string>

#include "backend/backend_core_module.h"
#include "engine/core/engine.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/io/datetime.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "minigames/olympia_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "support/game_fixture.h"
#include "support/loopback_server.h"
#include "ui/camera_controller.h"
#include "ui/tower_view.h"

namespace olympia_test {

inline engine::DateTime LocalTime(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return engine::DateTime(year, month, day, hour, minute, second, 0, engine::DateTimeKind::Local);
}

class OlympiaTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal failure in the base SetUp returns from that function but not from this one, so
        // it is checked here before the world is used.
        if (HasFatalFailure()) return;
        // Pictures decode and texts lay out, but no frame is drawn (a screenshot installs a display).
        engine::sdl::InstallHeadlessBackend(540, 960);
        engine::gfx::Backends::SetDisplay(nullptr);
        engine::Screen::SetSize(540, 960);
        // The offset must be set before the clock, because SetClock converts local time to UTC
        // with it: 15:00 local becomes 13:00 UTC.
        engine::DateTime::SetLocalOffsetForTests(engine::TimeSpan(2, 0, 0));
        SetClock(LocalTime(2024, 5, 10, 15));
        auto* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->set_tag("MainCamera");
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        cameraObject->transform()->set_position({-1, 20, -10});
        controller = cameraObject->AddComponent<game::CameraController>();
        popups = game::ModuleManager::RegisterModule<game::IPopupModule>(
            game::PopupModule::CreateInScene<game::FactoryPopups>());
        users = game::ServiceManager::GetService<game::UserService>();
        // Loads the user that user() dereferences; tests may call that helper once SetUp is
        // through.
        users->InitializedLoad();
        olympia = game::ServiceManager::GetService<game::OlympiaService>();
        factory = game::ServiceManager::GetService<game::FactoryService>();
        factory->set_MaxLevels(40);
    }
    void TearDown() override {
        // Skipped for tests that never loaded texts, as they left the translation settings alone.
        if (textsLoaded_) {
            game::TranslationManager::ResetForTests();
            game::TranslationModule::ResetStaticsForTests();
            engine::Settings::Reload();
        }
        engine::Time::SetTimeScale(1);
        engine::DateTime::SetUtcNowForTests(std::nullopt);
        engine::DateTime::SetLocalOffsetForTests(std::nullopt);
        game::BackendCoreModule::ServerTimeDifference.reset();
        engine::Input::ResetInputAxes();
        GameTest::TearDown();
    }

    /// The shipped English texts (no translation server answers).
    void LoadShippedTexts() {
        // Set before anything else, so that TearDown cleans up even when the wait below fails.
        textsLoaded_ = true;
        game::TranslationManager::ResetForTests();
        game::TranslationModule::ResetStaticsForTests();
        engine::Settings::SetDocumentForTests(
            R"({"translation":{"baseUrl":"http://127.0.0.1:)" +
            std::to_string(testing_support::LoopbackServer::UnusedPort()) +
            R"(","projectKey":"key","version":"1.0"},"engine":{"http":{"defaultTimeoutSeconds":5}}})");
        engine::GameObject::Create("Boot")->AddComponent<game::TranslationManager>();
        // A failed wait ends this helper but not the calling test, which then goes on without
        // texts.
        ASSERT_TRUE(RunUntil(
            [] {
                return game::TranslationManager::Module() && game::TranslationManager::Module()->IsTranslationLoaded();
            },
            600));
    }

    /// Sets the device clock to a local time.
    static void SetClock(engine::DateTime local) { engine::DateTime::SetUtcNowForTests(local.ToUniversalTime()); }
    // Returns the live user data, so a test can write fields directly and the services see the
    // change at once.
    game::UserData& user() const { return *users->User(); }
    void SetBossPoints(double value) { user().set_CurrentBossPoints(game::HexavigesimalNumber(value, true)); }
    // Reads the balance through the user service rather than from the field, so it sees what a
    // purchase sees.
    double BossPoints() const { return users->GetCurrency(game::OfferType::BossPointOffer).GetDouble(); }

    /// The open popup of a type, or none.
    template <class T>
    T* Open() const {
        // Returns the first active popup of the type. The cast also matches derived types, so
        // asking for a base popup type finds those as well.
        for (game::IPopup* popup : popups->ActivePopups())
            if (auto* typed = dynamic_cast<T*>(popup)) return typed;
        return nullptr;
    }

    engine::Camera* camera = nullptr;
    game::CameraController* controller = nullptr;
    game::IPopupModule* popups = nullptr;
    game::UserService* users = nullptr;
    game::OlympiaService* olympia = nullptr;
    game::FactoryService* factory = nullptr;

  private:
    bool textsLoaded_ = false;
};

}  // namespace olympia_test
