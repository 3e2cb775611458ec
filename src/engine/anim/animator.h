#pragma once
// Animators: controllers of named states (length, loop, speed) in layers, transitions on triggers,
// booleans and numbers (optionally after an exit time), animation events fired at set times that
// call named handlers on the object's components, and property curves (position, scale, rotation,
// alpha, colour) that states drive. They run after Update on game time (or unscaled time).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/object.h"

namespace engine {

class Animator;

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

enum class AnimatedProperty {
    PositionX,
    PositionY,
    PositionZ,
    AnchoredX,
    AnchoredY,
    ScaleX,
    ScaleY,
    ScaleZ,
    ScaleUniform,
    RotationZ,
    Alpha,
    ColorR,
    ColorG,
    ColorB,
    Active
};

struct PropertyCurve {
    std::string path;  // child path from the animator's object; empty for the object itself
    AnimatedProperty property = AnimatedProperty::PositionX;
    AnimationCurve curve;
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    float speed = 1;
    std::vector<AnimationEvent> events;
    std::vector<PropertyCurve> curves;
    AnimatorState& Event(float time, std::string function, std::string stringParameter = {});
    AnimatorState& Curve(AnimatedProperty property, AnimationCurve curve, std::string path = {});
};

struct AnimatorCondition {
    enum class Mode { Trigger, If, IfNot, Greater, Less, Equals, NotEqual };
    Mode mode = Mode::Trigger;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalized
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    std::vector<AnimatorState> states;
    std::string defaultState;
    std::vector<AnimatorTransition> transitions;
    const AnimatorState* Find(std::string_view name) const;
};

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

class AnimatorController {
  public:
    explicit AnimatorController(std::string name = "Controller");
    std::string name;
    std::vector<AnimatorLayer> layers;
    std::map<std::string, AnimatorControllerParameterType, std::less<>> parameters;

    /// Adds a state to a layer; the first state of a layer is its default.
    AnimatorState& AddState(std::string stateName, float length, bool loop = false, int layer = 0);
    AnimatorTransition& AddTransition(std::string from, std::string to, int layer = 0);
    /// A transition on a trigger (declares the trigger).
    AnimatorTransition& AddTriggerTransition(std::string from, std::string to, std::string trigger, int layer = 0);
    /// A transition when a bool parameter has a value (declares the bool).
    AnimatorTransition& AddBoolTransition(std::string from, std::string to, std::string parameter, bool value,
                                          int layer = 0);
    /// Back to another state when a state ends (exit time 1).
    AnimatorTransition& AddExitTransition(std::string from, std::string to, float exitTime = 1, int layer = 0);
    void AddParameter(std::string parameter, AnimatorControllerParameterType type);
};
using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

struct AnimatorStateInfo {
    std::string name;
    float length = 0;
    bool loop = false;
    float speed = 1;
    /// Played time over length: whole cycles before the point (keeps growing past 1 when not looping).
    float normalizedTime = 0;
    bool IsName(std::string_view n) const { return name == n; }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

/// Handlers that animation events call, by function name, on components of a type.
class AnimationEvents {
  public:
    template <class T>
    static void Register(const std::string& functionName, void (T::*fn)()) {
        Add(functionName, [fn](Component* c, const AnimationEvent&) {
            if (auto* t = dynamic_cast<T*>(c)) return (t->*fn)(), true;
            return false;
        });
    }
    template <class T>
    static void Register(const std::string& functionName, void (T::*fn)(const AnimationEvent&)) {
        Add(functionName, [fn](Component* c, const AnimationEvent& e) {
            if (auto* t = dynamic_cast<T*>(c)) return (t->*fn)(e), true;
            return false;
        });
    }
    template <class T>
    static void Register(const std::string& functionName, void (T::*fn)(const std::string&)) {
        Add(functionName, [fn](Component* c, const AnimationEvent& e) {
            if (auto* t = dynamic_cast<T*>(c)) return (t->*fn)(e.stringParameter), true;
            return false;
        });
    }
    using Handler = std::function<bool(Component*, const AnimationEvent&)>;
    static void Add(const std::string& functionName, Handler handler);
    /// Calls the handlers of every active component of the object; false when none took it.
    static bool Send(GameObject* target, const AnimationEvent& e);
};

class Animator : public Component {
  public:
    Animator();
    ~Animator() override;

    AnimatorControllerPtr runtimeAnimatorController() const { return controller_; }
    void set_runtimeAnimatorController(AnimatorControllerPtr controller);
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    /// Jumps to a state (normalizedTime within it); an unknown state logs a warning.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool HasState(int layer, std::string_view stateName) const;
    int layerCount() const;
    /// Puts every layer back into its default state.
    void Rebind();
    /// Advances by dt seconds now (also what the engine does every frame).
    void Advance(float dt);
    /// Events fired so far (tests and tools).
    int eventsFired() const { return eventsFired_; }

    void OnEnable() override;

  private:
    struct LayerState {
        const AnimatorState* state = nullptr;
        float time = 0;
        bool entered = true;
    };
    void Enter(LayerState& ls, const AnimatorState* s, float time);
    bool TryTransitions(int layer);
    bool Conditions(const AnimatorTransition& t, const LayerState& ls);
    void FireEvents(const AnimatorState& s, float from, float to, bool inclusiveFrom);
    void ApplyCurves(const AnimatorState& s, float t);
    AnimatorControllerPtr controller_;
    std::vector<LayerState> layers_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> bools_, triggers_;
    int eventsFired_ = 0;
    friend struct AnimatorAccess;
};

}  // namespace engine
