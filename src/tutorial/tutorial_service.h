#pragma once
// The scripted tutorial. A scene component of the boot scene.
//
// The guided steps are not built yet: until they are, every gate answers as for a finished
// tutorial, and nothing of the tutorial (done mark, step, counter) is written into the profile.
// What the first step does for a new player still happens: once the scene "Game" has loaded and
// no saved run was restored, the tower gets its first offices.
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "framework/registry/i_service.h"
#include "simulation/types/room_type.h"

namespace game {

class UserData;

class TutorialService : public engine::Component, public IService {
  public:
    static inline bool TutorialDone = true;
    /// Whether the clock's day plan may schedule dirt spots and computer breakdowns.
    static inline bool SpawnDirt = true;
    static inline bool BreakComputer = true;
    /// Whether employees may use need rooms of the type yet.
    static bool CanUseNeedRoom(RoomType) { return true; }
    /// Whether the player's tutorial is finished, as the parts that read the profile's mark ask
    /// it (the offline earnings, hiring during a restore).
    static bool IsDone(const UserData& user);

    void OnInitializedAll() override;
    void OnDestroy() override;

    /// The first step for a new player: the current tower builds the starting offices. Nothing
    /// happens when a saved run was restored or the tower has floors already.
    void TutorialPreparation();

  private:
    void OnLoadComplete(engine::Scene& scene, engine::LoadSceneMode mode);
    engine::Routine WaitRoutine();
    bool subscribed_ = false;
};

}  // namespace game
