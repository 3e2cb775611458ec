/*
 * Keeps one process-wide switch, off at start, and lets three entry points build the developer
 * objects only while it is on. The switch has to be set before they are called: each reads it on
 * entry and returns at once when it is off.
 */
#include "devtools/developer_run.h"

#include "devtools/developer_panel.h"
#include "devtools/exception_window.h"
#include "devtools/inactive_factory_service.h"
#include "engine/core/object.h"
#include "engine/gfx/debug_lines.h"
#include "framework/registry/service_manager.h"

namespace game {

namespace {
bool gActive = false;
}

bool DeveloperRun::Active() { return gActive; }

void DeveloperRun::SetActive(bool on) {
    gActive = on;
    engine::DebugLines::SetShown(on);
}

std::filesystem::path DeveloperRun::FolderFor(const std::filesystem::path& gameFolder) {
    return gameFolder / kFolderName;
}

void AddDeveloperToolsToBootScene(engine::Component* manager, engine::Event<>& initialized) {
    if (!DeveloperRun::Active()) return;
    engine::GameObject* go = engine::GameObject::Create("ExceptionManager");
    // The manager has to outlive the boot scene, because errors raised in later scenes reach the
    // window through it.
    engine::Object::DontDestroyOnLoad(go);
    auto* exceptions = go->AddComponent<ExceptionManager>();
    exceptions->UIExceptionWindow = UIExceptionWindow::LoadTemplate();
    exceptions->ListenToStartup(manager, &initialized);
}

void AddDeveloperToolsToGameScene() {
    if (!DeveloperRun::Active()) return;
    BuildDeveloperPanel();
}

void RegisterDeveloperServices() {
    if (!DeveloperRun::Active()) return;
    ServiceManager::Register<InactiveFactoryService>();
}

}  // namespace game
