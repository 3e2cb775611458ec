#pragma once
// The process-wide registry of game services, keyed by the type each was registered under.
//
//   ServiceManager::Register<MoneyService>();          // creates it (plain object or component)
//   ServiceManager::Register<TouchService>(inScene);   // takes an existing instance
//   ServiceManager::GetService<MoneyService>()->...    // throws ServiceNotRegisteredError if absent
//   ServiceManager::Provide<TowerBonuses>(tickets);     // also found as an interface it implements
//
// A type that derives from engine::Component is created as a component on the object "SERVICES"
// (found by name, created when missing); any other type is created with its parameterless
// constructor and owned by the registry. Services are iterated in registration order.
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_name.h"
#include "framework/registry/i_service.h"
#include "framework/registry/registry_store.h"

namespace game {

/// Asking for a service that is not registered: a programming error.
class ServiceNotRegisteredError : public engine::MissingReferenceError {
  public:
    using engine::MissingReferenceError::MissingReferenceError;
};

class ServiceManager {
  public:
    /// Host object of the component services the registry creates.
    static constexpr const char* kHostName = "SERVICES";

    template <class T>
    static T* Register() {
        static_assert(std::is_base_of_v<IService, T>, "a service implements IService");
        if (auto* e = Existing<T>()) return e->alive() ? static_cast<T*>(e->typed) : nullptr;
        auto e = NewEntry<T>();
        T* created;
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            created = HostObject()->template AddComponent<T>();
        } else {
            auto owned = std::make_unique<T>();
            created = owned.get();
            e->owned = std::move(owned);
        }
        return StoreEntry<T>(std::move(e), created);
    }

    /// Registers an instance the caller keeps (a scene component or a long-lived object).
    template <class T>
    static T* Register(T* service) {
        static_assert(std::is_base_of_v<IService, T>, "a service implements IService");
        if (auto* e = Existing<T>()) return e->alive() ? static_cast<T*>(e->typed) : nullptr;
        if (!service) throw std::invalid_argument("Service " + engine::ShortTypeName<T>() + " has no instance");
        return StoreEntry<T>(NewEntry<T>(), service);
    }

    /// Registers an instance and hands its ownership to the registry.
    template <class T>
    static T* Register(std::unique_ptr<T> service) {
        static_assert(std::is_base_of_v<IService, T>, "a service implements IService");
        if (auto* e = Existing<T>()) return e->alive() ? static_cast<T*>(e->typed) : nullptr;
        if (!service) throw std::invalid_argument("Service " + engine::ShortTypeName<T>() + " has no instance");
        auto e = NewEntry<T>();
        T* raw = service.get();
        e->owned = std::move(service);
        return StoreEntry<T>(std::move(e), raw);
    }

    /// Makes a registered service also found under Interface, a class it derives from. A lower
    /// layer declares what it needs of a higher one as such an interface and looks it up by it;
    /// the higher layer's service implements it and is provided under it. The provision ends with
    /// the service's registration (UnRegister, UnRegisterAll, ResetForTests). Providing an
    /// interface again replaces the earlier provision.
    template <class Interface, class T>
    static void Provide(T* service) {
        static_assert(std::is_base_of_v<Interface, T>, "a service is provided under a class it derives from");
        static_assert(std::is_base_of_v<IService, T>, "a service implements IService");
        if (!service) throw std::invalid_argument("Service " + engine::ShortTypeName<Interface>() + " has no instance");
        Provisions().template AddAs<Interface>(service);
    }

    /// The service stored under exactly T, or else the one provided under T. A component whose
    /// object was destroyed reads as null.
    template <class T>
    static T* GetService() {
        auto* e = FindEntry<T>();
        if (!e) throw ServiceNotRegisteredError("Service " + engine::ShortTypeName<T>() + " NOT registered!");
        return e->alive() ? static_cast<T*>(e->typed) : nullptr;
    }

    /// Like GetService, but null instead of the error.
    template <class T>
    static T* TryGetService() {
        auto* e = FindEntry<T>();
        return e && e->alive() ? static_cast<T*>(e->typed) : nullptr;
    }

    template <class T>
    static bool IsRegistered() {
        return FindEntry<T>() != nullptr;
    }

    /// Calls OnUnRegister of the service under T and removes it; nothing when none.
    template <class T>
    static void UnRegister() {
        UnRegister(typeid(T));
    }
    static void UnRegister(std::type_index key);

    /// For every service in order: destroys the object of a component service and calls
    /// OnUnRegister. An error ends the loop and is raised again (the registry then stays as it is);
    /// otherwise the registry is emptied.
    static void UnRegisterAll();

    /// Calls OnInitializedAll on every service in registration order. An error ends the loop, so
    /// the later services are not initialised, and reaches the caller.
    static void OnInitializedAll();

    /// The services in registration order (destroyed components left out).
    static std::vector<IService*> Services();
    static std::size_t Count();

    /// Forgets every service without calling anything (tests, between cases). Owned plain
    /// services are deleted; component services stay with their objects.
    static void ResetForTests();

  private:
    using Registry = detail::RegistryStore<IService>;
    static Registry& Storage();
    // The interfaces services are provided under; apart, so that they are neither iterated nor
    // initialised twice.
    static Registry& Provisions();
    template <class T>
    static Registry::Entry* FindEntry() {
        if (auto* e = Storage().template FindType<T>()) return e;
        return Provisions().template FindType<T>();
    }
    static engine::GameObject* HostObject();
    static void WarnDuplicate(const std::string& typeName);

    // The entry already stored under T (after writing the warning), or null.
    template <class T>
    static Registry::Entry* Existing() {
        auto* e = Storage().template FindType<T>();
        if (e) WarnDuplicate(e->typeName);
        return e;
    }
    template <class T>
    static std::unique_ptr<Registry::Entry> NewEntry() {
        auto e = std::make_unique<Registry::Entry>();
        e->key = typeid(T);
        e->typeName = engine::ShortTypeName<T>();
        return e;
    }
    template <class T>
    static T* StoreEntry(std::unique_ptr<Registry::Entry> e, T* service) {
        e->iface = static_cast<IService*>(service);
        e->typed = service;
        Registry::Track(*e, service);
        Storage().Add(std::move(e));
        static_cast<IService*>(service)->OnRegister();
        return service;
    }
};

}  // namespace game
