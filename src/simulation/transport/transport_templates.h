#pragma once
// Registers the transport controller and cabin templates under their resource paths (once).
namespace game {

void RegisterTransportTemplates();

}  // namespace game
