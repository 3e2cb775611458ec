#include "tutorial/tutorial_service.h"

#include "framework/registry/service_manager.h"
#include "progression/buff_service.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"

namespace game {

bool TutorialService::IsDone(const UserData& user) { return user.TutorialDone || TutorialDone; }

void TutorialService::OnInitializedAll() {
    if (subscribed_) return;
    subscribed_ = true;
    engine::SceneManager::sceneLoaded().Add(this, &TutorialService::OnLoadComplete);
}

void TutorialService::OnDestroy() {
    if (subscribed_) engine::SceneManager::sceneLoaded().Remove(this, &TutorialService::OnLoadComplete);
    subscribed_ = false;
}

void TutorialService::OnLoadComplete(engine::Scene& scene, engine::LoadSceneMode) {
    if (scene.name == "Game") StartRoutine(WaitRoutine());
}

engine::Routine TutorialService::WaitRoutine() {
    // The scene's objects have run their first frame by then.
    co_await engine::WaitForEndOfFrame();
    TutorialPreparation();
}

void TutorialService::TutorialPreparation() {
    auto* users = ServiceManager::TryGetService<UserService>();
    auto* factoryService = ServiceManager::TryGetService<FactoryService>();
    FactoryBehaviour* tower = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    // A restored run keeps exactly what it saved, also a tower without floors.
    if (!users || !users->User() || users->GetSaveData() || !tower || tower->BuildingLevel() > 0) return;
    tower->BuildTutorialOffice();
    if (auto* buffs = ServiceManager::TryGetService<BuffService>()) buffs->ForceSetLoaded(true);
}

}  // namespace game
