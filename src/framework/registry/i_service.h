#pragma once
#include "framework/registry/registry_store.h"

namespace game {

/// A game service held by ServiceManager. The calls run in this order over a run: OnRegister right
/// after the service is stored, OnInitializedAll once the configuration is loaded, OnUnRegister
/// when it is removed (nothing removes services during a run).
class IService {
  public:
    virtual ~IService() = default;
    virtual void OnRegister() {}
    virtual void OnUnRegister() {}
    virtual void OnInitializedAll() {}
};

}  // namespace game
