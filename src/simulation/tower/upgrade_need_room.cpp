#include "simulation/tower/upgrade_need_room.h"

namespace game {

void UpgradeNeedRoom::OnTapped() {}
void UpgradeNeedRoom::OnShowRoomUIClick() {}
void UpgradeNeedRoom::Awake() {}

}  // namespace game
