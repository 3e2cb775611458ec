/*
 * Counts the tutorial as finished when either the profile or the running gate says so.
 */
#include "simulation/tutorial_gates.h"

#include "simulation/user_data.h"

namespace game {

bool TutorialGates::IsDone(const UserData& user) { return user.TutorialDone || Done; }

}  // namespace game
