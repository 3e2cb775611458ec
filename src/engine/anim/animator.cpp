/*
 * Plays state machines described by an AnimatorController. The controller is built first, through
 * the Add calls; an Animator then binds to it and keeps its own time per layer, plus parameter
 * values shared by its layers. Once a frame, in the PostUpdate phase, a system registered by the
 * first Animator advances the enabled ones: transitions, then time, events and curves, then
 * transitions again. Events go through a global table of handlers by function name, and curves
 * write to the animator's transform or to children found by path. Handlers may destroy, disable or
 * rebind the animator, hence the repeated checks after events.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
// Being a local static, the list is built on first use, whichever animator is constructed first.
std::vector<Animator*>& Animators() {
    static std::vector<Animator*> list;
    return list;
}
std::unordered_map<std::string, std::vector<AnimationEvents::Handler>>& Handlers() {
    static std::unordered_map<std::string, std::vector<AnimationEvents::Handler>> h;
    return h;
}
void EnsureSystem() {
    static bool added = false;
    if (added) return;
    added = true;
    FrameSystems::Add(FramePhase::PostUpdate, [] {
        World& w = World::Get();
        // A copy of references is walked because event handlers may create or destroy animators
        // during the loop. A destroyed one reads as null, and one created now gets its first step
        // in the next frame.
        std::vector<Ref<Animator>> list(Animators().begin(), Animators().end());
        for (auto& ref : list) {
            Animator* a = ref.get();
            if (!a || !a->isActiveAndEnabled() || !a->runtimeAnimatorController()) continue;
            // Animators on unscaled time keep running while the game's time scale slows or stops
            // the others.
            double dt = a->updateMode == AnimatorUpdateMode::UnscaledTime ? w.unscaledDeltaTime() : w.deltaTime();
            a->Advance(static_cast<float>(dt));
        }
    });
}
}  // namespace

AnimatorState& AnimatorState::Event(float time, std::string function, std::string stringParameter) {
    events.push_back({time, std::move(function), std::move(stringParameter), 0, 0});
    // Sorting by time lets FireEvents fire in time order within a cycle; the stable sort keeps
    // events with equal times in the order they were added.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return *this;
}
AnimatorState& AnimatorState::Curve(AnimatedProperty property, AnimationCurve curve, std::string path) {
    curves.push_back({std::move(path), property, std::move(curve)});
    return *this;
}

const AnimatorState* AnimatorLayer::Find(std::string_view n) const {
    for (const auto& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

AnimatorController::AnimatorController(std::string n) : name(std::move(n)) { layers.emplace_back(); }

// The first state added to a layer becomes its default, and missing layers are created up to the
// index. The returned reference points into a vector, so finish using it before adding another
// state to that layer. Animators hold pointers to these states as well: add them all before
// binding the controller.
AnimatorState& AnimatorController::AddState(std::string stateName, float length, bool loop, int layer) {
    while (static_cast<int>(layers.size()) <= layer) layers.emplace_back();
    AnimatorLayer& l = layers[layer];
    if (l.states.empty()) l.defaultState = stateName;
    l.states.push_back(AnimatorState{std::move(stateName), length, loop, 1, {}, {}});
    return l.states.back();
}
// An empty from means any state. Transitions are tried in the order they were added, so the more
// urgent ones belong first.
AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to, int layer) {
    while (static_cast<int>(layers.size()) <= layer) layers.emplace_back();
    layers[layer].transitions.push_back({std::move(from), std::move(to), {}, false, 1});
    return layers[layer].transitions.back();
}
AnimatorTransition& AnimatorController::AddTriggerTransition(std::string from, std::string to, std::string trigger,
                                                             int layer) {
    // The name is copied here and moved into the condition below, so this call has to come first.
    AddParameter(trigger, AnimatorControllerParameterType::Trigger);
    AnimatorTransition& t = AddTransition(std::move(from), std::move(to), layer);
    t.conditions.push_back({AnimatorCondition::Mode::Trigger, std::move(trigger), 0});
    return t;
}
AnimatorTransition& AnimatorController::AddBoolTransition(std::string from, std::string to, std::string parameter,
                                                          bool value, int layer) {
    AddParameter(parameter, AnimatorControllerParameterType::Bool);
    AnimatorTransition& t = AddTransition(std::move(from), std::move(to), layer);
    t.conditions.push_back(
        {value ? AnimatorCondition::Mode::If : AnimatorCondition::Mode::IfNot, std::move(parameter), 0});
    return t;
}
AnimatorTransition& AnimatorController::AddExitTransition(std::string from, std::string to, float exitTime, int layer) {
    AnimatorTransition& t = AddTransition(std::move(from), std::move(to), layer);
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}
void AnimatorController::AddParameter(std::string parameter, AnimatorControllerParameterType type) {
    // Emplacing leaves an existing entry alone: a parameter declared twice keeps the type it was
    // given first.
    parameters.emplace(std::move(parameter), type);
}

void AnimationEvents::Add(const std::string& functionName, Handler handler) {
    Handlers()[functionName].push_back(std::move(handler));
}

bool AnimationEvents::Send(GameObject* target, const AnimationEvent& e) {
    auto it = Handlers().find(e.functionName);
    if (it == Handlers().end() || !target) return false;
    // Copied so that a handler may register another one under the same name without growing the
    // vector being walked.
    auto handlers = it->second;
    // Components may come and go while handlers run; walk a copy of live references.
    std::vector<Ref<Component>> comps;
    for (auto& c : target->components()) comps.emplace_back(c.get());
    bool any = false;
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        for (auto& h : handlers)
            if (h(c, e)) any = true;
    }
    return any;
}

Animator::Animator() {
    EnsureSystem();
    Animators().push_back(this);
}
Animator::~Animator() { std::erase(Animators(), this); }

void Animator::set_runtimeAnimatorController(AnimatorControllerPtr c) {
    // Parameter values belong to the old controller and are dropped, even when the same one is set
    // again. Set triggers, bools and floats after this call.
    controller_ = std::move(c);
    floats_.clear();
    bools_.clear();
    triggers_.clear();
    Rebind();
}

// Puts each layer into its default state at time 0, or into its first state if the default is not
// found. A layer without states gets a null state, which Advance skips. Parameter values are kept,
// so they survive switching the animator off and on.
void Animator::Rebind() {
    layers_.clear();
    if (!controller_) return;
    for (const auto& l : controller_->layers) {
        LayerState ls;
        const AnimatorState* s = l.Find(l.defaultState);
        if (!s && !l.states.empty()) s = &l.states.front();
        Enter(ls, s, 0);
        layers_.push_back(ls);
    }
}

void Animator::OnEnable() {
    // Like the engine's animators, an animator that is switched on again starts from its default states.
    if (controller_) Rebind();
}

int Animator::layerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }

bool Animator::HasParameter(std::string_view n) const {
    return controller_ && controller_->parameters.find(n) != controller_->parameters.end();
}

namespace {
void Missing(std::string_view name) { Log::Warning("Parameter '" + std::string(name) + "' does not exist."); }
}  // namespace

void Animator::SetTrigger(std::string_view n) {
    if (!HasParameter(n)) return Missing(n);
    triggers_[std::string(n)] = true;
}
void Animator::ResetTrigger(std::string_view n) {
    if (!HasParameter(n)) return Missing(n);
    triggers_[std::string(n)] = false;
}
void Animator::SetBool(std::string_view n, bool v) {
    if (!HasParameter(n)) return Missing(n);
    bools_[std::string(n)] = v;
}
// A parameter that is unknown or was never set reads as false without a warning. An IfNot
// condition therefore holds before the first SetBool.
bool Animator::GetBool(std::string_view n) const {
    auto it = bools_.find(n);
    return it != bools_.end() && it->second;
}
void Animator::SetFloat(std::string_view n, float v) {
    if (!HasParameter(n)) return Missing(n);
    floats_[std::string(n)] = v;
}
float Animator::GetFloat(std::string_view n) const {
    auto it = floats_.find(n);
    return it != floats_.end() ? it->second : 0.f;
}
// Integers share the float store, so a float and an integer of one name are the same value. Whole
// numbers are exact up to 16777216; reading back cuts off the fraction, 2.7 giving 2.
void Animator::SetInteger(std::string_view n, int v) { SetFloat(n, static_cast<float>(v)); }
int Animator::GetInteger(std::string_view n) const { return static_cast<int>(GetFloat(n)); }

bool Animator::HasState(int layer, std::string_view n) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return false;
    return controller_->layers[layer].Find(n) != nullptr;
}

// The entered flag makes the next step include its starting time, without which events placed
// exactly at that time would be missed.
void Animator::Enter(LayerState& ls, const AnimatorState* s, float time) {
    ls.state = s;
    ls.time = time;
    ls.entered = true;
}

void Animator::Play(std::string_view n, int layer, float normalizedTime) {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return;
    const AnimatorState* s = controller_->layers[layer].Find(n);
    if (!s) {
        Log::Warning("Animator.Play: state '" + std::string(n) + "' could not be found");
        return;
    }
    // The start is a fraction of the length: 0.5 in a state of 2 s starts at 1 s. An infinite or
    // NaN value starts at 0. Playing the current state again restarts it.
    Enter(layers_[layer], s, std::isfinite(normalizedTime) ? normalizedTime * s->length : 0);
    // Applied at once so that the new pose shows without waiting for the next step; the events
    // still wait for Advance.
    ApplyCurves(*s, layers_[layer].time);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= static_cast<int>(layers_.size()) || !layers_[layer].state) return info;
    const LayerState& ls = layers_[layer];
    info.name = ls.state->name;
    info.length = ls.state->length;
    info.loop = ls.state->loop;
    info.speed = ls.state->speed;
    // The value is not wrapped: a looping state of 2 s that has run for 5 s gives 2.5. A state
    // without length counts as finished, 1.
    info.normalizedTime = ls.state->length > 0 ? ls.time / ls.state->length : 1.f;
    return info;
}

// Tests without using up triggers; TryTransitions clears them once the move is certain. The exit
// time is compared with the unwrapped time, so in a looping state an exit time of 0.9 holds from
// 90% of the first cycle onwards.
bool Animator::Conditions(const AnimatorTransition& t, const LayerState& ls) {
    if (t.hasExitTime) {
        float n = ls.state->length > 0 ? ls.time / ls.state->length : 1.f;
        if (n < t.exitTime) return false;
    }
    for (const auto& c : t.conditions) {
        switch (c.mode) {
            case AnimatorCondition::Mode::Trigger: {
                auto it = triggers_.find(c.parameter);
                if (it == triggers_.end() || !it->second) return false;
                break;
            }
            case AnimatorCondition::Mode::If:
                if (!GetBool(c.parameter)) return false;
                break;
            case AnimatorCondition::Mode::IfNot:
                if (GetBool(c.parameter)) return false;
                break;
            case AnimatorCondition::Mode::Greater:
                if (!(GetFloat(c.parameter) > c.threshold)) return false;
                break;
            case AnimatorCondition::Mode::Less:
                if (!(GetFloat(c.parameter) < c.threshold)) return false;
                break;
            case AnimatorCondition::Mode::Equals:
                if (GetFloat(c.parameter) != c.threshold) return false;
                break;
            case AnimatorCondition::Mode::NotEqual:
                if (GetFloat(c.parameter) == c.threshold) return false;
                break;
        }
    }
    // A transition with neither a condition nor an exit time is never taken; otherwise it would
    // fire on every step.
    return !t.conditions.empty() || t.hasExitTime;
}

// Takes at most one transition per call, the first that fits.
bool Animator::TryTransitions(int layer) {
    LayerState& ls = layers_[layer];
    if (!ls.state) return false;
    const AnimatorLayer& l = controller_->layers[layer];
    for (const auto& t : l.transitions) {
        if (!t.from.empty() && t.from != ls.state->name) continue;
        if (t.from.empty() && t.to == ls.state->name) continue;  // any-state into itself: ignored
        if (!Conditions(t, ls)) continue;
        const AnimatorState* target = l.Find(t.to);
        if (!target) continue;
        // Only the triggers of the transition taken are cleared, and only once its target is known
        // to exist. Layers share the triggers, so a lower layer that uses one leaves it unset for
        // those after it.
        for (const auto& c : t.conditions)
            if (c.mode == AnimatorCondition::Mode::Trigger) triggers_[c.parameter] = false;
        Enter(ls, target, 0);
        return true;
    }
    return false;
}

// Fires the events after from and up to and including to, so neighbouring steps share no event.
// With steps 0.3 to 0.5 and 0.5 to 0.7, an event at 0.5 fires in the first only. inclusiveFrom
// adds the starting time itself for a state just entered.
void Animator::FireEvents(const AnimatorState& s, float from, float to, bool inclusiveFrom) {
    if (s.events.empty()) return;
    Ref<Animator> self(this);
    auto fireRange = [&](float a, float b, bool incl) {
        for (const auto& e : s.events) {
            // Checked before each event, because the handler of the previous one may have
            // destroyed or disabled the animator.
            if (!self || !isActiveAndEnabled()) return;
            bool after = incl ? e.time >= a : e.time > a;
            if (after && e.time <= b) {
                ++eventsFired_;
                AnimationEvents::Send(gameObject(), e);
            }
        }
    };
    if (!s.loop || s.length <= 0) {
        // Time runs on past the end of a state that does not loop, but the range is cut at its
        // length, so its events do not repeat.
        float end = std::min(to, s.length);
        if (from <= s.length) fireRange(from, end, inclusiveFrom);
        return;
    }
    // Looping: every event time repeats once per cycle.
    float L = s.length;
    // For a length of 1, an event at 0.25 and a step from 0.9 to 2.3, cycles 0 to 2 give the times
    // 0.25, 1.25 and 2.25; the last two lie in the range and fire.
    long k0 = static_cast<long>(std::floor(from / L)), k1 = static_cast<long>(std::floor(to / L));
    // Bounds the work of a huge step to 1001 cycles; later repeats in that step are dropped.
    k1 = std::min(k1, k0 + 1000);
    for (long k = k0; k <= k1; ++k) {
        for (const auto& e : s.events) {
            if (!self || !isActiveAndEnabled()) return;
            float t = e.time + static_cast<float>(k) * L;
            bool after = inclusiveFrom ? t >= from : t > from;
            if (after && t <= to) {
                ++eventsFired_;
                AnimationEvents::Send(gameObject(), e);
            }
        }
    }
}

namespace {
// Changes a single component and writes the others back as read, so separate curves can drive X
// and Y of one object.
void ApplyProperty(Transform* t, AnimatedProperty p, float v) {
    switch (p) {
        case AnimatedProperty::PositionX: {
            Vector3 lp = t->localPosition();
            t->set_localPosition({v, lp.y, lp.z});
            break;
        }
        case AnimatedProperty::PositionY: {
            Vector3 lp = t->localPosition();
            t->set_localPosition({lp.x, v, lp.z});
            break;
        }
        case AnimatedProperty::PositionZ: {
            Vector3 lp = t->localPosition();
            t->set_localPosition({lp.x, lp.y, v});
            break;
        }
        case AnimatedProperty::AnchoredX:
        case AnimatedProperty::AnchoredY:
            // A transform that is not a RectTransform has no anchored position, and the curve has
            // no effect on it.
            if (auto* rt = dynamic_cast<RectTransform*>(t)) {
                Vector2 a = rt->anchoredPosition();
                (p == AnimatedProperty::AnchoredX ? a.x : a.y) = v;
                rt->set_anchoredPosition(a);
            }
            break;
        case AnimatedProperty::ScaleX:
        case AnimatedProperty::ScaleY:
        case AnimatedProperty::ScaleZ:
        case AnimatedProperty::ScaleUniform: {
            Vector3 s = t->localScale();
            if (p == AnimatedProperty::ScaleX)
                s.x = v;
            else if (p == AnimatedProperty::ScaleY)
                s.y = v;
            else if (p == AnimatedProperty::ScaleZ)
                s.z = v;
            else
                s = {v, v, v};
            t->set_localScale(s);
            break;
        }
        case AnimatedProperty::RotationZ: {
            Vector3 e = t->localEulerAngles();
            t->set_localEulerAngles({e.x, e.y, v});
            break;
        }
        case AnimatedProperty::Active:
            // An interpolated curve between 0 and 1 switches the object as it crosses the middle;
            // exactly 0.5 counts as off.
            t->gameObject()->SetActive(v > 0.5f);
            break;
        case AnimatedProperty::Alpha:
            // A canvas group takes the alpha if there is one; otherwise the alpha goes into the
            // object's colour through the cases below.
            if (auto* g = t->gameObject()->GetComponent<ui::CanvasGroup>()) {
                g->alpha = v;
                break;
            }
            [[fallthrough]];
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB: {
            Color* c = nullptr;
            if (auto* g = t->gameObject()->GetComponent<ui::Graphic>())
                c = &g->color;
            else if (auto* sr = t->gameObject()->GetComponent<SpriteRenderer>())
                c = &sr->color;
            if (!c) break;
            if (p == AnimatedProperty::Alpha)
                c->a = v;
            else if (p == AnimatedProperty::ColorR)
                c->r = v;
            else if (p == AnimatedProperty::ColorG)
                c->g = v;
            else
                c->b = v;
            break;
        }
    }
}
}  // namespace

void Animator::ApplyCurves(const AnimatorState& s, float t) {
    if (s.curves.empty()) return;
    // A looping state wraps, 5 s in a state of 2 s being read at 1 s; any other holds its last
    // pose once past the end.
    float local = s.loop && s.length > 0 ? std::fmod(t, s.length) : std::min(t, s.length);
    for (const auto& pc : s.curves) {
        Transform* target = pc.path.empty() ? transform() : transform()->Find(pc.path);
        if (target) ApplyProperty(target, pc.property, pc.curve.Evaluate(local));
    }
}

void Animator::Advance(float dt) {
    if (!controller_) return;
    // Turns null if a handler destroys this animator, so the loop can leave before touching a
    // member again.
    Ref<Animator> self(this);
    // Handlers may swap the controller; the states being walked stay alive until the step ends.
    AnimatorControllerPtr keep = controller_;
    for (int layer = 0; layer < static_cast<int>(layers_.size()); ++layer) {
        // Tried before time moves, so a trigger set since the last step takes effect now and the
        // new state already receives this step's time.
        TryTransitions(layer);
        LayerState& ls = layers_[layer];
        if (!ls.state) continue;
        const AnimatorState* s = ls.state;
        float step = dt * speed * s->speed;
        float from = ls.time;
        bool incl = ls.entered;
        // Cleared before the events fire, because a handler may call Play, which sets it for the
        // new state. Clearing it afterwards would lose that state's starting events.
        ls.entered = false;
        // A negative speed holds the state still instead of running it backwards.
        ls.time += std::max(0.f, step);
        FireEvents(*s, from, ls.time, incl);
        // A handler may have rebound the layers, which empties the vector that ls points into.
        // From here on the layer is looked up again by index.
        if (!self || !controller_ || layer >= static_cast<int>(layers_.size())) return;
        // If a handler moved the layer to another state, the old state's curves must not overwrite
        // the new pose.
        if (layers_[layer].state == s) ApplyCurves(*s, layers_[layer].time);
        // A state that ended may leave at once (exit-time transitions).
        if (TryTransitions(layer)) {
            LayerState& now = layers_[layer];
            // The inclusive range from 0 to 0 fires just the events at time 0, in the same frame
            // as the change. Clearing the flag afterwards keeps the next step from firing them
            // again.
            FireEvents(*now.state, 0, 0, true);
            now.entered = false;
            if (!self) return;
            ApplyCurves(*now.state, 0);
        }
    }
}

}  // namespace engine
