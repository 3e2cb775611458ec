#pragma once
// The game's services registered in start-up order without the boot scene: every service is
// created by the registry (components on the services object). For tests, benchmarks and tools
// that run the simulation without booting.

namespace game {

void RegisterGameServicesInStartupOrder();

}  // namespace game
