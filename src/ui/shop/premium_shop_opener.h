#pragma once
// Opens the complete shop on its premium tab when the player's record asks for it
// (UserService::PremiumShopWanted: a "not enough premium" message confirmed, an event screen).
namespace game {

/// The complete shop on the premium tab, or the no-connection notice while the server is out of
/// reach.
void OpenPremiumShop();
/// Subscribes OpenPremiumShop to UserService::PremiumShopWanted (once, however often called).
void InstallPremiumShopOpener();

}  // namespace game
