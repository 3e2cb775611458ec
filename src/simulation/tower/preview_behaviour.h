#pragma once
// The see-through copy of a room shown while the player chooses where to build. A need room's
// preview shows the upgraded look while the room's shop buff runs.
#include "engine/core/object.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class PreviewBehaviour : public engine::Component {
  public:
    /// The pillar shown beside the preview, set by the side-slot pillar; may be none.
    engine::Ref<engine::GameObject> PillarObject;
    /// The preview's picture.
    engine::Ref<engine::SpriteRenderer> SpriteRenderer;
    /// The premium shop buff that upgrades the previewed need room; -1 for none.
    int BuffId = -1;

    void DestroyPreview();
    void DestroyPillar();

    void Awake() override;
};

}  // namespace game
