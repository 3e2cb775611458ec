#pragma once
// The object templates of the tower ("Prefabs/Factory/..."): the tower, rooms, previews, desks,
// dirt, shaft rooms, transports' shaft sprites, side rooms, pillars and the new-room panel.

namespace game {

/// The world-space panel with the buttons for a new main room (see NewRoomPanel).
inline constexpr const char* kNewRoomPanelPath = "Prefabs/Factory/NewRoomPanel";

/// Registers every tower template. Safe to call again.
void RegisterTowerTemplates();

}  // namespace game
