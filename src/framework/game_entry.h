#pragma once
// What the executable needs of the game: its scenes and templates, and the first scene.
#include <string>

namespace game {

/// Registers the game's scenes and templates with the engine. Safe to call more than once.
void RegisterGameContent();
/// The scene the executable starts with.
std::string StartSceneName();

}  // namespace game
