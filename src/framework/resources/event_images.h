#pragma once
// The asset catalogue's event pictures by the events sheet's image id, for code that cannot take
// the whole catalogue header (see resources_helper.h).
#include "engine/gfx/texture.h"

namespace game {

/// ResourcesHelper::EventImages() under imageId; null for an id the catalogue lacks.
engine::SpritePtr EventImageOf(int imageId);

}  // namespace game
