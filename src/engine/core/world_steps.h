#pragma once
// The longest tick of World::Advance that a new world starts with (World::SetMaximumStep changes
// it for one world). The game keeps World::kDefaultMaximumStep; a test suite written for one tick
// a frame sets a longer one for all the worlds it makes.
namespace engine {

void SetInitialMaximumStep(double seconds);

}  // namespace engine
