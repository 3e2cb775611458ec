#pragma once
// The game's services as start-up leaves them, with a new player's profile, the game's popup
// module, the shipped texts and settings, and (unless a case asks for the desktop's) an ad network
// that the case drives by hand.
#include <memory>
#include <string>

#include "framework/popup/popup_module.h"
#include "support/game_fixture.h"
#include "support/scripted_ads.h"
#include "support/ui_driver.h"

namespace game {
class AdService;
class UserService;
class UserData;
}  // namespace game

namespace platform_test {

class PlatformTest : public testing_support::GameTest {
  protected:
    explicit PlatformTest(bool scriptedAds = true) : scriptedAds_(scriptedAds) {}
    void SetUp() override;
    void TearDown() override;

    /// The shipped settings with these changes (a JSON object merged over them).
    static void UseShippedSettings(const std::string& changes = "{}");
    /// Runs frames until the ad service has made its first load call (1.5 s of game time).
    void WaitForFirstLoad();
    /// The player has agreed to videos and a video is loaded.
    void MakeVideoReady();
    /// The open message popup's body text, or empty.
    std::string MessageBody() const;

    std::shared_ptr<testing_support::ScriptedAdNetwork> network;
    testing_support::UiDriver ui;
    game::FactoryPopups* popups = nullptr;
    game::AdService* ads = nullptr;
    game::UserService* users = nullptr;
    game::UserData* user = nullptr;

  private:
    bool scriptedAds_;
};

}  // namespace platform_test
