#pragma once
#include "framework/registry/registry_store.h"

namespace game {

/// A framework module held by ModuleManager. OnRegister runs right after the module is stored,
/// OnGameInitialized from ModuleManager::OnFinishLoading, Dispose when it is removed.
class IModule {
  public:
    virtual ~IModule() = default;
    virtual void OnRegister() {}
    virtual void OnGameInitialized() {}
    virtual void Dispose() {}
};

}  // namespace game
