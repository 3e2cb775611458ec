#pragma once
// The inactive-office experiment of a developer run: the key D thins out the lower offices. The
// offices among the first UserData.ActiveLevels rooms of the tower's list lose the staff of every
// desk, except that those among the first UserData.SupportEmployeeThreshold rooms keep their
// leads, janitors, technicians and designers. Each employee is dismissed the way firing does it
// (the employee leaves, a free desk takes the place, the counts follow), and every such desk shows
// the inactive table "Prefabs/Experimental/InactiveTable" instead of itself until someone is
// hired there again. The next save keeps the free desks: the change goes into the save of this
// run's folder, which the log says.
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "framework/registry/i_service.h"

namespace game {

class FactoryService;
class UserService;
class DeskBehaviour;

class InactiveFactoryService : public engine::Component, public IService {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Experimental/InactiveTable";
    /// The name of the table's object on a desk.
    static constexpr const char* kTableName = "InactiveTable";

    engine::TemplateRef DebugObject;
    FactoryService* factoryService = nullptr;
    UserService* userService = nullptr;

    void OnRegister() override;
    void OnUnRegister() override {}
    void OnInitializedAll() override;
    void Update() override;

    /// Does the replacement; returns how many desks went inactive.
    int DeactivateFactory();
    /// Whether the desk shows the inactive table.
    static bool IsInactive(const DeskBehaviour& desk);

    /// Registers the table's template (once per process) and returns it.
    static engine::TemplateRef LoadTemplate();
};

}  // namespace game
