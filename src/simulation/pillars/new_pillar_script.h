#pragma once
// Fills the side-room slot beside a need room: a plain pillar while investors are locked, the
// add-room button once they are unlocked.
#include "engine/core/object.h"

namespace game {

class NeedRoomBehaviour;

class NewPillarScript : public engine::Component {
  public:
    /// The copy shown while the player places a room.
    bool Preview = false;
    engine::Ref<NeedRoomBehaviour> ConnectedRoom;
    /// The pillar or button this made.
    engine::Ref<engine::GameObject> pillar;

    /// The pillar look of a world height: 1 on odd floors of the height, else 2.
    static int PillarLook(float worldHeight, int* parity = nullptr);

    void OnInvestorUnlocked();

    void Start() override;
    void OnDestroy() override;

  private:
    void Build();
    bool subscribed_ = false;
};

}  // namespace game
