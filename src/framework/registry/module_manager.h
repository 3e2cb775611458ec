#pragma once
// The process-wide registry of framework modules, keyed by the type each was registered under: an
// interface (IConfigModule, IPopupModule...) or a class (BackendCoreModule...). A module is found
// under that key, or under an interface it was provided under (Provide); asking for a missing one
// gives null.
//
// A component module type is taken from the loaded scenes when an active one exists, otherwise it
// is added to a root object "MODULES" (created when missing). Other types are created with their
// parameterless constructor and owned by the registry.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_name.h"
#include "framework/registry/i_module.h"
#include "framework/registry/registry_store.h"

namespace game {

class ModuleManager {
  public:
    static constexpr const char* kHostName = "MODULES";

    template <class T>
    static T* RegisterModule() {
        static_assert(std::is_base_of_v<IModule, T>, "a module implements IModule");
        if (auto* e = Storage().template FindType<T>()) {
            WarnDuplicate(e->typeName);
            return e->alive() ? static_cast<T*>(e->typed) : nullptr;
        }
        auto e = NewEntry<T>();
        T* module;
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            if (T* found = engine::Object::FindObjectOfType<T>())
                module = found;
            else
                module = HostObject()->template AddComponent<T>();
        } else {
            auto owned = std::make_unique<T>();
            module = owned.get();
            e->owned = std::move(owned);
        }
        StoreEntry<T>(std::move(e), module);
        static_cast<IModule*>(module)->OnRegister();
        return module;
    }

    /// Registers an instance the caller keeps. A failure (T already stored, or OnRegister throwing)
    /// is written as a warning and the given module is returned all the same; a module stored
    /// before its OnRegister failed stays stored.
    template <class T>
    static T* RegisterModule(T* module) {
        static_assert(std::is_base_of_v<IModule, T>, "a module implements IModule");
        try {
            if (Storage().template FindType<T>())
                throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                            engine::ShortTypeName<T>());
            if (!module) throw std::invalid_argument("Value cannot be null. Parameter name: module");
            StoreEntry<T>(NewEntry<T>(), module);
            static_cast<IModule*>(module)->OnRegister();
        } catch (const std::exception& ex) {
            WarnCannotRegister(ex);
        }
        return module;
    }

    /// Registers an instance and hands its ownership to the registry. When it cannot be stored
    /// (T already stored) it is deleted after the warning and null is returned.
    template <class T>
    static T* RegisterModule(std::unique_ptr<T> module) {
        static_assert(std::is_base_of_v<IModule, T>, "a module implements IModule");
        T* raw = module.get();
        try {
            if (Storage().template FindType<T>())
                throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                            engine::ShortTypeName<T>());
            if (!module) throw std::invalid_argument("Value cannot be null. Parameter name: module");
            auto e = NewEntry<T>();
            e->owned = std::move(module);
            StoreEntry<T>(std::move(e), raw);
            static_cast<IModule*>(raw)->OnRegister();
        } catch (const std::exception& ex) {
            WarnCannotRegister(ex);
            if (module) return nullptr;  // never stored, deleted here
        }
        return raw;
    }

    /// Makes a registered module also found under Interface, a class it derives from: a lower
    /// layer declares what it needs of a higher one's module and looks it up by it. The provision
    /// ends with the module's registration (UnregisterModule, UnregisterAllModules, ResetForTests);
    /// providing an interface again replaces the earlier provision.
    template <class Interface, class T>
    static void Provide(T* module) {
        static_assert(std::is_base_of_v<Interface, T>, "a module is provided under a class it derives from");
        static_assert(std::is_base_of_v<IModule, T>, "a module implements IModule");
        if (!module) throw std::invalid_argument("Module " + engine::ShortTypeName<Interface>() + " has no instance");
        Provisions().template AddAs<Interface>(module);
    }

    /// The module stored under exactly T, or else the one provided under T; null when none (also
    /// when its component was destroyed).
    template <class T>
    static T* GetModule() {
        auto* e = Storage().template FindType<T>();
        if (!e) e = Provisions().template FindType<T>();
        return e && e->alive() ? static_cast<T*>(e->typed) : nullptr;
    }

    /// Calls Dispose of the module under T and removes it; nothing when none.
    template <class T>
    static void UnregisterModule() {
        UnregisterModule(typeid(T));
    }
    static void UnregisterModule(std::type_index key);

    /// Disposes and removes every module, the last registered first.
    static void UnregisterAllModules();

    /// Calls OnGameInitialized on every module in order; an error ends the loop and is raised again.
    static void OnFinishLoading();

    /// The modules in registration order (destroyed components left out).
    static std::vector<IModule*> Modules();
    static std::size_t Count();

    /// Forgets every module without calling anything (tests, between cases).
    static void ResetForTests();

  private:
    using Registry = detail::RegistryStore<IModule>;
    static Registry& Storage();
    // The interfaces modules are provided under; apart, so that they are neither iterated nor
    // disposed twice.
    static Registry& Provisions();
    static engine::GameObject* HostObject();
    static void WarnDuplicate(const std::string& typeName);
    static void WarnCannotRegister(const std::exception& ex);

    template <class T>
    static std::unique_ptr<Registry::Entry> NewEntry() {
        auto e = std::make_unique<Registry::Entry>();
        e->key = typeid(T);
        e->typeName = engine::ShortTypeName<T>();
        return e;
    }
    template <class T>
    static void StoreEntry(std::unique_ptr<Registry::Entry> e, T* module) {
        e->iface = static_cast<IModule*>(module);
        e->typed = module;
        Registry::Track(*e, module);
        Storage().Add(std::move(e));
    }
};

}  // namespace game
