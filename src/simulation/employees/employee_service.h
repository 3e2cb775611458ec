#pragma once
// An employee service that the game never registers; its service calls are not implemented.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class EmployeeService : public engine::Component, public IService {
  public:
    void OnRegister() override;
    void OnUnRegister() override;
    void OnInitializedAll() override;
    void Start() override {}
    void Update() override {}
};

}  // namespace game
