#pragma once
// Helpers on scene objects and components: drawing layers, deferred calls through routines,
// scene searches and field copies between components.
#include <functional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace game {

class SceneObjectExtension {
  public:
    /// Sets the drawing layer of obj and of all its descendants.
    static void SetLayerRecursively(engine::GameObject* obj, int newLayer);
};

class ComponentRoutineExtensions {
  public:
    /// Calls action(args...) at the end of the current frame, through a routine on component
    /// (so nothing happens when the component goes first). Arguments are copied now.
    template <class F, class... Args>
    static engine::RoutineHandle CallAfterOneFrame(engine::Component* component, F&& action, Args&&... args) {
        return CallAfterInstruction(component, engine::WaitForEndOfFrame(), std::forward<F>(action),
                                    std::forward<Args>(args)...);
    }

    /// Waits for the given engine wait (timed wait, end of frame...), then calls action(args...).
    template <class F, class... Args>
    static engine::RoutineHandle CallAfterInstruction(engine::Component* component, engine::Wait wait, F&& action,
                                                      Args&&... args) {
        std::function<void()> call = BindCall(std::forward<F>(action), std::forward<Args>(args)...);
        return component->StartRoutine(AfterWait(std::move(wait), std::move(call)));
    }

    /// Steps routine once per frame, without waiting for what it waits on, until it ends; then
    /// calls action(args...). The first step runs at once.
    template <class F, class... Args>
    static engine::RoutineHandle CallAfterInstruction(engine::Component* component, engine::Routine routine, F&& action,
                                                      Args&&... args) {
        std::function<void()> call = BindCall(std::forward<F>(action), std::forward<Args>(args)...);
        return component->StartRoutine(AfterSteppedRoutine(std::move(routine), std::move(call)));
    }

    /// Every component of type T in the active scene: each root object and its descendants,
    /// inactive ones included, in root order. The scene argument is not consulted.
    template <class T>
    static std::vector<T*> FindObjectsInScene(const engine::Component* component, const engine::Scene* scene = nullptr);

  private:
    template <class F, class... Args>
    static std::function<void()> BindCall(F&& action, Args&&... args) {
        return [f = std::forward<F>(action), tup = std::make_tuple(std::forward<Args>(args)...)]() mutable {
            std::apply(f, tup);
        };
    }
    static engine::Routine AfterWait(engine::Wait wait, std::function<void()> call);
    static engine::Routine AfterSteppedRoutine(engine::Routine routine, std::function<void()> call);
    static std::vector<engine::GameObject*> ActiveSceneRoots();
};

template <class T>
std::vector<T*> ComponentRoutineExtensions::FindObjectsInScene(const engine::Component*, const engine::Scene*) {
    std::vector<T*> out;
    for (engine::GameObject* root : ActiveSceneRoots()) {
        auto part = root->GetComponentsInChildren<T>(true);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

class ComponentExtension {
  public:
    /// Names of the fields a record type declares through Fields() (the engine's JSON record
    /// declaration, base fields included).
    template <class T>
    static std::vector<std::string_view> GetAllFields() {
        if constexpr (requires { T::Fields(); }) {
            std::vector<std::string_view> names;
            std::apply([&](const auto&... f) { (names.push_back(f.name), ...); }, T::Fields());
            return names;
        } else {
            return {};
        }
    }

    /// Adds a T to destination and copies every field of GetAllFields<T>() from source. Gives
    /// none (and adds nothing) when source is no T.
    template <class T>
    static T* CopyComponent(const engine::Component* source, engine::GameObject* destination) {
        const T* from = dynamic_cast<const T*>(source);
        if (!from || !destination) return nullptr;
        T* copy = destination->AddComponent<T>();
        if constexpr (requires { T::Fields(); }) {
            std::apply([&](const auto&... f) { ((copy->*(f.member) = from->*(f.member)), ...); }, T::Fields());
        }
        return copy;
    }
};

}  // namespace game
