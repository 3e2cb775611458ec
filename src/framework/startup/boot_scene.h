#pragma once
// The boot scene ("Boot") and the game scene ("Game").

namespace game {

/// Registers both scenes with the engine (once per process).
void RegisterStartupScenes();

}  // namespace game
