#pragma once
// What the executable needs of the game: its scenes and templates, and the first scene.
#include <string>

namespace game {

/// Registers the game's scenes and templates with the engine. Safe to call more than once.
void RegisterGameContent();
/// The scene the executable starts with.
std::string StartSceneName();
/// Why start-up stopped, or empty while it goes on (or has finished).
std::string StartupError();
/// Why the last save of the player's progress was not written, or empty when it was.
std::string SaveError();
/// The same as the player is told it, or empty.
std::string SaveErrorMessage();

}  // namespace game
