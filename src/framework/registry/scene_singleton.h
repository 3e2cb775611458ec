#pragma once
// Base of scene components that exist once: Instance() finds the component in the loaded scenes
// or creates an object named after the type with a new one.
//
//   class GameManager : public game::SceneSingleton<GameManager> { ... };
//
// A derived class that overrides Awake calls SceneSingleton<T>::Awake() unless it means to keep
// the instance from being stored (override RegisterInstance for that instead).
#include "engine/core/object.h"
#include "engine/core/type_name.h"

namespace game {

template <class T>
class SceneSingleton : public engine::Component {
  public:
    static T* Instance() {
        if (T* stored = instance_.get()) return stored;
        if (T* found = engine::Object::FindObjectOfType<T>()) {
            static_cast<SceneSingleton<T>*>(found)->RegisterInstance();
            return instance_.get();
        }
        auto* go = engine::GameObject::Create(engine::ShortTypeName<T>());
        return go->template AddComponent<T>();
    }

    /// The stored instance without finding or creating one (null when none).
    static T* StoredInstance() { return instance_.get(); }

    void Awake() override { RegisterInstance(); }

  protected:
    /// The creation step: stores this component as the instance.
    virtual void RegisterInstance() { instance_ = engine::Ref<T>(static_cast<T*>(this)); }

  private:
    static inline engine::Ref<T> instance_;
};

}  // namespace game
