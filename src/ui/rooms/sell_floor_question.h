#pragma once
// The question the room popups ask before a floor is sold: a sold floor takes its room (an
// office with its specialisation and upgrades, or a side room) and nothing is paid back, so one
// tap must not do it. Shared by the office popups and the side-room popup.
#include <functional>

namespace game {

class FactoryBehaviour;
class IPopupModule;

/// When the floor at the level may not be sold a message says why; otherwise a confirmation
/// opens whose yes calls onConfirmed (which checks again: staff may be hired while it is open).
void AskToSellFloor(IPopupModule& popups, FactoryBehaviour& tower, int level, std::function<void()> onConfirmed);

}  // namespace game
