/*
 * Turns a stream of injected events into input that stays steady for a whole frame. Events are
 * queued as they arrive and touch nothing else; BeginFrame then clears last frame's edges, ages
 * the touches, applies the queue and finally derives a touch from the mouse. The query methods
 * read the one shared state, so BeginFrame has to run once per frame, before they are asked. A
 * second change of the same button, key or finger goes back into the queue, so that a quick tap
 * still shows as a press in one frame and a release in a later one.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "engine/core/world.h"
#include "engine/gfx/frame_renderer.h"

namespace engine {

bool Input::simulateMouseWithTouches = true;

namespace {
enum class Kind { MouseMove, MouseButton, Scroll, Touch, Key };
struct Pending {
    Kind kind;
    int code = 0;  // button, finger or key
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    // Holds the wheel amount instead of a position when the kind is Scroll.
    Vector2 pos;
};

struct TouchState {
    Touch touch;
    bool changedThisFrame = false;
};

struct State {
    std::deque<Pending> queue;
    // Indexed by button 0 to 2. The first array lasts while a button is held, the other two for
    // the frame of the change.
    bool mouse[3]{}, mouseDown[3]{}, mouseUp[3]{};
    Vector2 mousePos{0, 0}, scroll{0, 0};
    bool mouseSeen = false;
    std::set<int> keys, keysDown, keysUp;
    std::map<int, TouchState> touches;  // by finger id (from the platform)
    // Gives GetTouch its index, so it must name the same fingers as touches: whoever adds or
    // erases in one does so in the other.
    std::vector<int> order;             // fingers in arrival order
    double lastTime = 0;
    // Far in the past, so that secondsSinceInput is very large until an event is applied.
    double lastEventTime = -1.0e9;
};
State& S() {
    static State s;
    return s;
}
void Queue(Pending p) {
    gfx::FrameRenderer::Ensure();
    S().queue.push_back(p);
}
// Key of the mouse's touch in the map, apart from platform finger ids; the Touch itself reports
// finger 0. A platform finger sent as -1 would share this entry.
constexpr int kMouseFinger = -1;
}  // namespace

void Input::InjectMouseMove(Vector2 p) { Queue({Kind::MouseMove, 0, false, TouchPhase::Moved, p}); }
void Input::InjectMouseButton(int button, bool down) {
    Queue({Kind::MouseButton, button, down, TouchPhase::Began, {}});
}
void Input::InjectMouseButton(int button, bool down, Vector2 p) {
    // The move goes in first, so the button changes at p. If the move has to wait a frame, the
    // button waits behind it.
    InjectMouseMove(p);
    InjectMouseButton(button, down);
}
void Input::InjectScroll(Vector2 d) { Queue({Kind::Scroll, 0, false, TouchPhase::Moved, d}); }
void Input::InjectTouch(int finger, TouchPhase phase, Vector2 p) { Queue({Kind::Touch, finger, false, phase, p}); }
void Input::InjectKey(KeyCode key, bool down) {
    Queue({Kind::Key, static_cast<int>(key), down, TouchPhase::Began, {}});
}

void Input::ResetInputAxes() {
    State& s = S();
    // Events not yet applied are dropped too. lastTime stays, so the next frame's time step is
    // still measured from the previous BeginFrame.
    s.queue.clear();
    std::fill(std::begin(s.mouse), std::end(s.mouse), false);
    std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
    std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
    s.keys.clear(), s.keysDown.clear(), s.keysUp.clear();
    s.touches.clear();
    s.order.clear();
    s.scroll = {};
    s.mousePos = {};
    s.mouseSeen = false;
    s.lastEventTime = -1.0e9;
}

bool Input::mousePresent() { return S().mouseSeen; }

// Counts from the frame that took the event up, not from the moment it was injected.
double Input::secondsSinceInput() { return World::Get().unscaledTime() - S().lastEventTime; }

namespace {
// The queued events of one frame, in order; what has to wait for the next frame stays queued.
void ApplyEvents(State& s, float dt) {
    // What has already changed this frame. Each button or key may change once per frame, which
    // keeps its down and up edges from falling in the same frame.
    std::set<int> buttonsChanged, keysChanged, fingersChanged, fingersDeferred;
    bool mouseDeferred = false;
    std::deque<Pending> later;
    while (!s.queue.empty()) {
        Pending p = s.queue.front();
        s.queue.pop_front();
        switch (p.kind) {
            case Kind::MouseMove:
                // A move after a press or release waits a frame, so the press keeps its position.
                if (mouseDeferred || !buttonsChanged.empty()) {
                    later.push_back(p);
                    // From here on the later moves and button events of this frame wait too, or
                    // they would overtake this one.
                    mouseDeferred = true;
                    break;
                }
                s.mousePos = p.pos;
                s.mouseSeen = true;
                break;
            case Kind::Scroll:
                // Several wheel events in a frame add up; they need not wait for buttons or moves.
                s.scroll += p.pos;
                s.mouseSeen = true;
                break;
            case Kind::MouseButton: {
                if (p.code < 0 || p.code > 2) break;
                // Different buttons may change together: press 0, press 1 both apply. With press
                // 0, release 0, press 1 the last two wait, keeping their order.
                if (mouseDeferred || buttonsChanged.count(p.code)) {
                    later.push_back(p);
                    mouseDeferred = true;
                    break;
                }
                s.mouseSeen = true;
                // A repeated press of a held button gives no second down edge.
                if (s.mouse[p.code] == p.down) break;
                buttonsChanged.insert(p.code);
                s.mouse[p.code] = p.down;
                (p.down ? s.mouseDown : s.mouseUp)[p.code] = true;
                break;
            }
            case Kind::Key: {
                // Press, release, press of one key in a single frame takes three frames: each pass
                // applies one change and puts the rest back in order.
                if (keysChanged.count(p.code)) {
                    later.push_back(p);
                    break;
                }
                bool held = s.keys.count(p.code) > 0;
                // Key repeat while held ends here, without a new down edge.
                if (held == p.down) break;
                keysChanged.insert(p.code);
                if (p.down)
                    s.keys.insert(p.code), s.keysDown.insert(p.code);
                else
                    s.keys.erase(p.code), s.keysUp.insert(p.code);
                break;
            }
            case Kind::Touch: {
                auto it = s.touches.find(p.code);
                bool begin = p.phase == TouchPhase::Began;
                // Moves of one finger in one frame add up; anything after a change of phase waits.
                bool coalesce = p.phase == TouchPhase::Moved && it != s.touches.end() &&
                                it->second.touch.phase == TouchPhase::Moved;
                // Began, Moved, Ended arriving together are spread over three frames. Once one
                // event of a finger waits, its later ones must wait too, even moves that could be
                // added up.
                if (fingersDeferred.count(p.code) || (fingersChanged.count(p.code) && !coalesce)) {
                    later.push_back(p);
                    fingersDeferred.insert(p.code);
                    break;
                }
                if (begin) {
                    // A finger that is already down cannot begin again; its entry has to end and
                    // be erased first.
                    if (it != s.touches.end()) break;
                    Touch t;
                    t.fingerId = p.code;
                    t.position = t.rawPosition = p.pos;
                    t.phase = TouchPhase::Began;
                    t.deltaTime = dt;
                    s.touches[p.code] = {t, true};
                    s.order.push_back(p.code);
                } else {
                    // Moves and ends of a finger that never began are dropped.
                    if (it == s.touches.end()) break;
                    Touch& t = it->second.touch;
                    // Must come before the position is overwritten. Going from x 10 to 14 and then
                    // 20 in one frame adds 4 and 6, a delta of 10.
                    t.deltaPosition += p.pos - t.position;
                    t.position = p.pos;
                    if (p.phase == TouchPhase::Moved) {
                        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
                    } else {
                        // An ended finger keeps its entry, so it can be read for this frame; the
                        // next BeginFrame erases it.
                        t.phase = p.phase;
                    }
                }
                fingersChanged.insert(p.code);
                break;
            }
        }
    }
    s.queue = std::move(later);
}
}  // namespace

void Input::BeginFrame() {
    State& s = S();
    double now = World::Get().unscaledTime();
    float dt = static_cast<float>(now - s.lastTime);
    s.lastTime = now;
    // Events held back from the last frame count again here, as they are still in the queue.
    if (!s.queue.empty()) s.lastEventTime = now;
    // Edges and scroll last one frame and must be cleared before ApplyEvents sets the new ones.
    std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
    std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
    s.keysDown.clear();
    s.keysUp.clear();
    s.scroll = {};
    // Touches that ended last frame go; the others become stationary until they move.
    for (auto it = s.touches.begin(); it != s.touches.end();) {
        TouchPhase ph = it->second.touch.phase;
        if (ph == TouchPhase::Ended || ph == TouchPhase::Canceled) {
            // Comes before the map erase, which would invalidate the iterator this key is read
            // from.
            std::erase(s.order, it->first);
            it = s.touches.erase(it);
        } else {
            it->second.touch.phase = TouchPhase::Stationary;
            it->second.touch.deltaPosition = {};
            it->second.touch.deltaTime = dt;
            it->second.changedThisFrame = false;
            ++it;
        }
    }
    // Taken before the events move the mouse, to give the mouse touch its delta.
    Vector2 mouseBefore = s.mousePos;
    // Most frames bring no events: the sets and the queue of what waits are then left unbuilt.
    if (!s.queue.empty()) ApplyEvents(s, dt);
    // The mouse as touch: held button 0 is a finger of its own.
    if (simulateMouseWithTouches) {
        auto it = s.touches.find(kMouseFinger);
        // Needs the press edge, not just a held button: switching the simulation on in mid-hold
        // creates no touch until the next press.
        if (s.mouseDown[0] && it == s.touches.end()) {
            Touch t;
            t.fingerId = 0;
            t.position = t.rawPosition = s.mousePos;
            t.phase = TouchPhase::Began;
            t.deltaTime = dt;
            s.touches[kMouseFinger] = {t, true};
            // Placed in front, so the mouse is touch 0 even when fingers are already down.
            s.order.insert(s.order.begin(), kMouseFinger);
        } else if (it != s.touches.end()) {
            Touch& t = it->second.touch;
            t.deltaPosition = s.mousePos - mouseBefore;
            t.position = s.mousePos;
            // Release wins over movement: a drag that ends this frame reports Ended, with the last
            // delta still filled in.
            if (s.mouseUp[0])
                t.phase = TouchPhase::Ended;
            else if (t.deltaPosition.sqrMagnitude() > 0)
                t.phase = TouchPhase::Moved;
        }
    }
}

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouse[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouseUp[b]; }
Vector3 Input::mousePosition() { return {S().mousePos.x, S().mousePos.y, 0}; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

int Input::touchCount() { return static_cast<int>(S().order.size()); }
Touch Input::GetTouch(int index) {
    State& s = S();
    // A bad index gives a default Touch, whose phase is Began, so check touchCount first.
    if (index < 0 || index >= static_cast<int>(s.order.size())) return {};
    return s.touches[s.order[index]].touch;
}
std::vector<Touch> Input::touches() {
    std::vector<Touch> out;
    for (int i = 0; i < touchCount(); ++i) out.push_back(GetTouch(i));
    return out;
}

bool Input::GetKey(KeyCode k) { return S().keys.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyDown(KeyCode k) { return S().keysDown.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyUp(KeyCode k) { return S().keysUp.count(static_cast<int>(k)) > 0; }
// Mouse buttons count as keys here; fingers from the platform do not.
bool Input::anyKey() { return !S().keys.empty() || S().mouse[0] || S().mouse[1] || S().mouse[2]; }
bool Input::anyKeyDown() { return !S().keysDown.empty() || S().mouseDown[0] || S().mouseDown[1] || S().mouseDown[2]; }

}  // namespace engine
