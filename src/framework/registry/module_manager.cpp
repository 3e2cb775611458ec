/*
 * Holds the two registries behind ModuleManager and runs the lifecycle calls on what is stored.
 * The header's templates put entries into Storage, whose insertion order drives OnFinishLoading,
 * while Provisions serves lookups alone and gets no lifecycle calls. Bulk teardown walks the
 * insertion order backwards.
 */
#include "framework/registry/module_manager.h"

#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace game {

ModuleManager::Registry& ModuleManager::Storage() {
    static Registry registry;
    return registry;
}

ModuleManager::Registry& ModuleManager::Provisions() {
    static Registry registry;
    return registry;
}

engine::GameObject* ModuleManager::HostObject() {
    engine::Scene& active = engine::SceneManager::GetActiveScene();
    // With a loaded active scene just its roots count, so a host in another scene is not reused.
    // One pending destruction is skipped, as modules added to it would go with it.
    if (active.isLoaded) {
        for (engine::GameObject* root : active.GetRootGameObjects())
            if (root && !root->IsPendingDestroy() && root->name() == kHostName) return root;
    } else if (auto* found = engine::GameObject::Find(kHostName)) {
        return found;
    }
    return engine::GameObject::Create(kHostName);
}

void ModuleManager::WarnDuplicate(const std::string& typeName) {
    engine::Log::Warning("[Modules] - Module " + typeName + " already registered!");
}

void ModuleManager::WarnCannotRegister(const std::exception& ex) {
    engine::Log::Warning("Module cannot be registered! " + engine::ShortTypeName(typeid(ex)) + ": " + ex.what());
}

void ModuleManager::UnregisterModule(std::type_index key) {
    auto* e = Storage().Find(key);
    if (!e) return;
    // Copied out since Dispose may itself alter the registry; e is not read after that call.
    IModule* module = e->iface;
    if (e->alive()) module->Dispose();
    Provisions().RemoveFor(module);
    Storage().Remove(key);
}

void ModuleManager::UnregisterAllModules() {
    // A copy of the keys, as each removal shrinks the store: A, B, C are disposed as C, B, A.
    auto keys = Storage().Keys();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) UnregisterModule(*it);
    Storage().Clear();
    Provisions().Clear();
}

void ModuleManager::OnFinishLoading() {
    auto& reg = Storage();
    // The size is read on each pass, so a module registered by OnGameInitialized is appended and
    // reached too.
    for (std::size_t i = 0; i < reg.size(); ++i) {
        auto& e = reg.at(i);
        if (e.alive()) e.iface->OnGameInitialized();
    }
}

std::vector<IModule*> ModuleManager::Modules() {
    std::vector<IModule*> out;
    auto& reg = Storage();
    for (std::size_t i = 0; i < reg.size(); ++i)
        if (reg.at(i).alive()) out.push_back(reg.at(i).iface);
    return out;
}

std::size_t ModuleManager::Count() { return Storage().size(); }

void ModuleManager::ResetForTests() {
    Storage().Clear();
    Provisions().Clear();
}

}  // namespace game
