#include "simulation/tower/dirt_behaviour.h"

namespace game {

void DirtBehaviour::Remove() {}
engine::Routine DirtBehaviour::Fade(engine::SkeletonAnimation*, float, bool) { co_return; }
void DirtBehaviour::Awake() {}
void DirtBehaviour::OnDestroy() {}

}  // namespace game
