#pragma once
// A game world as start-up leaves it (services, shipped configuration, the local save backend, the
// popup module, a main camera, the top bar's two reset buttons) with a tower built from its
// template, and the reset screen started the way the reset popup starts it.
#include <gtest/gtest.h>

#include <vector>

#include "backend/backend_core_module.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/popup/popup_module.h"
#include "progression/boss_point_service.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/user_service.h"
#include "support/game_fixture.h"
#include "ui/hud/screen_animation_reset.h"
#include "ui/hud/ui_main_top_new.h"

namespace reset_test {

class ResetScreenTest : public testing_support::GameTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// The player load, then the tower (which restores itself from the loaded record).
    void Launch();
    /// A quit (the backend's quit save), then a new world on the same game folder, and Launch().
    void Relaunch();

    /// An office on the next floor with a programmer at each of its first desks.
    game::OfficeRoomBehaviour* AddOffice(int programmers);
    /// Money as start money plus extra.
    void SetMoneyAboveStart(double extra);
    /// The reset popup's confirm: the payout, then the reset screen. The screen or none.
    game::ScreenAnimationReset* StartReset();
    /// Frames until the screen reaches the phase (or is gone); false when it does not in time.
    bool RunUntilPhase(int phase, int maxFrames = 600);
    /// Frames covering the given real seconds.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60 + 0.5)); }

    double BossPoints() const { return users->GetCurrency(game::OfferType::BossPointOffer).GetDouble(); }

    game::BackendCoreModule* backend = nullptr;
    game::PopupModule* popups = nullptr;
    game::UserService* users = nullptr;
    game::BossPointService* boss = nullptr;
    game::TicketService* tickets = nullptr;
    game::FactoryService* factoryService = nullptr;
    game::ScreenAnimationService* animations = nullptr;
    game::FactoryBehaviour* tower = nullptr;
    game::UIMainTopNew* topBar = nullptr;
    engine::Ref<game::ScreenAnimationReset> screen;
    /// Resets seen since SetUp (or the last Relaunch).
    int resets = 0;

  private:
    void AddSceneModules();
};

}  // namespace reset_test
