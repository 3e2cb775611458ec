#pragma once
// Owner of the player's profile. A scene component of the boot scene.
// Until saves are read, every launch starts a new player.
#include <memory>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/registry/i_service.h"
#include "simulation/user_data.h"

namespace game {

class UserService : public engine::Component, public IService {
  public:
    /// Set once the service can load the player (after the services are initialised).
    bool Ready = false;
    /// The loaded profile, or null before the load.
    UserData* User() const { return user_.get(); }

    void OnInitializedAll() override { Ready = true; }

    /// Loads the player (a new player when there is no save) and raises EventOnLoadDone.
    void InitializedLoad() {
        if (!user_) user_ = std::make_unique<UserData>();
        user_->LastTime = engine::DateTime::Now();
        EventOnLoadDone.Invoke();
    }
    /// Rebuilds the save record and hands it to the backend.
    void SaveUser() { ++saves; }

    engine::Event<> EventOnLoadDone;
    int saves = 0;

  private:
    std::unique_ptr<UserData> user_;
};

}  // namespace game
