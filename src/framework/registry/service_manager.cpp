/*
 * Runs the lifecycle calls of the stored services and keeps the registries they live in. Storage
 * decides order and ownership; Provisions adds further lookup keys and is emptied along with it.
 * Unlike in ModuleManager, bulk teardown goes forwards, first registered first.
 */
#include "framework/registry/service_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace game {

ServiceManager::Registry& ServiceManager::Storage() {
    static Registry registry;
    return registry;
}

ServiceManager::Registry& ServiceManager::Provisions() {
    static Registry provisions;
    return provisions;
}

engine::GameObject* ServiceManager::HostObject() {
    if (auto* host = engine::GameObject::Find(kHostName)) return host;
    return engine::GameObject::Create(kHostName);
}

void ServiceManager::WarnDuplicate(const std::string& typeName) {
    engine::Log::Warning("Service " + typeName + " already registered!");
}

void ServiceManager::UnRegister(std::type_index key) {
    auto* e = Storage().Find(key);
    if (!e) return;
    if (e->alive()) e->iface->OnUnRegister();
    // Has to precede the removal from Storage, which frees the entry e points to. OnUnRegister ran
    // before both, while lookups could still find the service.
    Provisions().RemoveFor(e->iface);
    Storage().Remove(key);
}

void ServiceManager::UnRegisterAll() {
    auto& reg = Storage();
    for (std::size_t i = 0; i < reg.size(); ++i) {
        auto& e = reg.at(i);
        if (!e.alive()) continue;
        if (e.component && e.component->gameObject()) engine::Object::Destroy(e.component->gameObject());
        e.iface->OnUnRegister();
    }
    reg.Clear();
    Provisions().Clear();
}

void ServiceManager::OnInitializedAll() {
    auto& reg = Storage();
    // By index: a service may register another one while it initialises.
    for (std::size_t i = 0; i < reg.size(); ++i) {
        // Entries are held by unique_ptr, so this reference stays valid when a registration makes
        // the list grow.
        auto& e = reg.at(i);
        if (e.alive()) e.iface->OnInitializedAll();
    }
}

std::vector<IService*> ServiceManager::Services() {
    std::vector<IService*> out;
    auto& reg = Storage();
    for (std::size_t i = 0; i < reg.size(); ++i)
        if (reg.at(i).alive()) out.push_back(reg.at(i).iface);
    return out;
}

// Destroyed components count too: with three services stored and one of them destroyed this gives
// 3, while Services() lists 2.
std::size_t ServiceManager::Count() { return Storage().size(); }

void ServiceManager::ResetForTests() {
    Storage().Clear();
    Provisions().Clear();
}

}  // namespace game
