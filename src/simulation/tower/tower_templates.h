#pragma once
// The object templates of the tower ("Prefabs/Factory/..."): the tower, rooms, previews, desks,
// dirt, shaft rooms, transports' shaft sprites and side rooms.

namespace game {

/// Registers every tower template. Safe to call again.
void RegisterTowerTemplates();

}  // namespace game
