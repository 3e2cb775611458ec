#pragma once
// Registers the transport controller and cabin templates under their resource paths (once).
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

void RegisterTransportTemplates();

/// The picture a cabin or capsule shows around its riders: `height` world units high, standing a
/// little under the riders' feet (`feet`, in the cabin's space), behind the riders and in front of
/// the shaft.
void AddCabinPicture(engine::GameObject* cabin, const std::string& path, float height, engine::Vector3 feet);

}  // namespace game
