/*
 * Starts the UI test environment, fetches the game's services once per test and keeps plain
 * pointers to them for the tests built on top. A test changes the game through these services,
 * opens a screen with OpenPath and then compares the widgets, or Money(), with what the services
 * hold. The base SetUp has to succeed before the services are fetched, and a derived SetUp has to
 * call this one first.
 */
#pragma once
// The progression screens as a player meets them: the scene "Game" with its popup module, and
// the services behind the screens.
#include <string>

#include "engine/core/templates.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_manager.h"
#include "progression/event_service.h"
#include "progression/goody_box_service.h"
#include "progression/quest_service.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "ui_input/ui_fixture.h"

namespace progress_test {

class ProgressTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // A failed assertion in the base leaves that function alone, so its result is checked
        // before the services are used.
        if (HasFatalFailure()) return;
        users = game::ServiceManager::GetService<game::UserService>();
        quests = game::ServiceManager::GetService<game::QuestService>();
        events = game::ServiceManager::GetService<game::EventService>();
        tickets = game::ServiceManager::GetService<game::TicketService>();
        goody = game::ServiceManager::GetService<game::GoodyBoxService>();
        factory = game::ServiceManager::GetService<game::FactoryService>();
        user = users->User();
    }

    /// Opens a template by its path as the head-up display and the menus do.
    template <class T>
    T* OpenPath(const std::string& path, int layer, game::PopupDataPtr data = nullptr) {
        // Returns null when nothing was opened or when the popup's component is not a T. The two
        // frames let the new popup settle before a test reads it.
        game::IPopup* popup = popups->OpenPopup(engine::Templates::Load(path), std::move(data), layer,
                                                game::kCloseOthers, game::kShowBlocker);
        ui.Frames(2);
        return popup ? dynamic_cast<T*>(popup->PopupComponent()) : nullptr;
    }
    double Money() const { return factory->GetCurrentMoney().GetDouble(); }

    // Null until SetUp has run. The fixture never deletes what these point to.
    game::UserService* users = nullptr;
    game::QuestService* quests = nullptr;
    game::EventService* events = nullptr;
    game::TicketService* tickets = nullptr;
    game::GoodyBoxService* goody = nullptr;
    game::FactoryService* factory = nullptr;
    game::UserData* user = nullptr;
};

}  // namespace progress_test
