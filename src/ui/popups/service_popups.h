#pragma once
// Opens the popups the lower layers' services ask for. The services do not open them themselves:
// each raises its request event (a box tapped, a reward to claim, a project failed, a feature
// unlocked, an offer started ...) and these handlers open the popup and wire its answer back to
// the service. The templates the services load by path themselves (the height goals' blimps, the
// payment wait, the ticket upgrade popups) are registered here too.
namespace game {

/// Registers those templates and subscribes the handlers to the services' requests (once,
/// however often called).
void InstallServicePopups();

}  // namespace game
