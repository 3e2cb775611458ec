/*
 * Steps named animations on skeletons and draws each as a flat figure made of simple shapes, or as
 * a sprite where a world skeleton has one for its pose. Constructing a skeleton makes sure a
 * per-frame system exists; that system advances the enabled world skeletons first and the active
 * UI ones after them. A step moves the track times in AnimationState, fires Start, Complete and
 * End handlers, and turns track 0's time into the bob value. Drawing reads bob as its phase and
 * derives colours, mark and pose from the text of the skin and animation names. The walk lists are
 * shared by the whole process and take no lock, so creating, destroying and stepping skeletons
 * belong on one thread.
 */
#include "engine/anim/skeleton.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/painter.h"

namespace engine::spine {
namespace {
/// The live skeletons of one kind in creation order. The per-frame walk steps those that lived
/// when it began: one created meanwhile waits for the next frame and one destroyed meanwhile
/// leaves a hole that is closed after the walk, so nothing is copied per frame.
template <class T>
struct Registry {
    std::vector<T*> items;
    // Depth of nested walks. Holes are closed when it falls back to 0, so an inner walk can't
    // shift the items under an outer one.
    int walking = 0;
    bool holes = false;
    void Add(T* t) { items.push_back(t); }
    void Remove(T* t) {
        if (walking == 0) {
            std::erase(items, t);
            return;
        }
        // Overwriting with null keeps the length and the indexes that a running walk relies on;
        // erasing would move the next item into a place already visited.
        std::replace(items.begin(), items.end(), t, static_cast<T*>(nullptr));
        holes = true;
    }
    template <class F>
    void Walk(F&& f) {
        // The clean-up sits in a destructor so that it also runs when f throws; otherwise walking
        // would stay above 0 and Remove would leave holes from then on.
        struct Guard {
            Registry& r;
            ~Guard() {
                if (--r.walking == 0 && r.holes) {
                    std::erase(r.items, nullptr);
                    r.holes = false;
                }
            }
        } guard{*this};
        ++walking;
        // The count is fixed before the first call. With 5 items at the start, one added by f
        // lands at index 5 and the loop stops before it.
        const std::size_t n = items.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Most skeletons are off (their figure is off screen); asking early for the ones
            // ahead keeps the walk from waiting on memory for each of them.
            if (i + 8 < n) __builtin_prefetch(items[i + 8]);
            if (T* t = items[i]) f(t);
        }
    }
};
/// The world skeletons that are on (OnEnable ran, OnDisable has not), in creation order: most
/// figures are off screen and switched off, so the frame's walk visits only the few that step.
/// As with the registry, a skeleton created during a walk waits for the next frame; one switched
/// on during it is stepped in this walk when its place lies ahead, and one switched off leaves a
/// hole that is closed after the walk.
struct StepList {
    struct Entry {
        // Creation number of the skeleton and the sort key of items. A hole keeps its seq, so the
        // binary searches in On and Off still work during a walk.
        uint64_t seq;
        SkeletonAnimation* s;  // null: switched off or gone while a walk ran
    };
    std::vector<Entry> items;
    // Index of the entry being stepped. It is a member and not a loop local because On has to
    // shift it when it inserts during a walk.
    std::size_t cursor = 0;
    int walking = 0;
    bool holes = false;
    // The number the next constructed skeleton receives. Walk also reads it as the border between
    // skeletons that existed at its start and later ones.
    uint64_t nextSeq = 1;

    static bool Before(const Entry& e, uint64_t seq) { return e.seq < seq; }
    // Puts the skeleton at its creation-order place, found by binary search, so switching one off
    // and on again doesn't change the order of stepping.
    void On(SkeletonAnimation* s, uint64_t seq) {
        auto it = std::lower_bound(items.begin(), items.end(), seq, Before);
        // The seq is already listed: either the skeleton is on, or it was switched off during this
        // walk and its hole is refilled in place.
        if (it != items.end() && it->seq == seq) {
            it->s = s;
            return;
        }
        const auto pos = static_cast<std::size_t>(it - items.begin());
        items.insert(it, Entry{seq, s});
        // An insert at or before the cursor pushes the entry being stepped one place right. With
        // cursor 2 and an insert at 1, that entry moves to 3; the cursor follows, and the loop
        // goes on at 4 instead of stepping it twice.
        if (walking > 0 && pos <= cursor) ++cursor;
    }
    // A seq that isn't listed is ignored, so the destructor may call this after OnDisable already
    // did.
    void Off(uint64_t seq) {
        auto it = std::lower_bound(items.begin(), items.end(), seq, Before);
        if (it == items.end() || it->seq != seq) return;
        if (walking == 0) {
            items.erase(it);
            return;
        }
        it->s = nullptr;
        holes = true;
    }
    template <class F>
    void Walk(F&& f) {
        // This return must stay ahead of the guard, whose destructor sets walking to 0 and would
        // close the holes under the outer walk.
        if (walking > 0) return;  // a step does not start another walk
        struct Guard {
            StepList& l;
            ~Guard() {
                l.walking = 0;
                if (l.holes) {
                    std::erase_if(l.items, [](const Entry& e) { return e.s == nullptr; });
                    l.holes = false;
                }
            }
        } guard{*this};
        walking = 1;
        // A skeleton constructed by f gets a seq of at least this limit. It may enter items at
        // once, but the test below passes over it until the next walk.
        const uint64_t limit = nextSeq;
        // The size is read again on each turn because On can lengthen the list from within f. Off
        // doesn't shorten it while walking is set.
        for (cursor = 0; cursor < items.size(); ++cursor) {
            if (cursor + 4 < items.size()) __builtin_prefetch(items[cursor + 4].s);
            // A copy and not a reference, since an insert made by f can move the vector's storage.
            const Entry e = items[cursor];
            if (e.s && e.seq < limit) f(e.s);
        }
    }
};
// The list is built on first use, which a SkeletonAnimation's constructor triggers. It therefore
// exists before the first skeleton is complete and outlives even one with static lifetime, whose
// destructor still calls Off.
StepList& WorldSkeletons() {
    static StepList l;
    return l;
}
Registry<SkeletonGraphic>& UiSkeletons() {
    static Registry<SkeletonGraphic> l;
    return l;
}
// Adds the frame system once, however many skeletons are constructed. The flag is not reset, so
// the system stays for the rest of the run.
void EnsureSystem() {
    static bool added = false;
    if (added) return;
    added = true;
    FrameSystems::Add(FramePhase::PostUpdate, [] {
        SkeletonAnimation::StepWorld();
        World& w = World::Get();
        UiSkeletons().Walk([&w](SkeletonGraphic* s) {
            // UI skeletons are registered from construction to destruction, not by being enabled,
            // so the inactive ones are filtered out here.
            if (s->isActiveAndEnabled())
                s->Step(static_cast<float>(s->unscaledTime ? w.unscaledDeltaTime() : w.deltaTime()));
        });
    });
}
// static_cast<int>(std::floor(x)) in a few instructions: the cut towards zero, one less for a
// negative x with a fraction (above 2^23 every float is whole, so the compare is exact).
int FloorToInt(float x) {
    const int cut = static_cast<int>(x);
    // -1.5 is cut to -1, and since -1.5 < -1 the result is -2; -2.0 stays -2 and 1.7 gives 1. The
    // test against the smallest int keeps cut - 1 from overflowing. x has to lie within the range
    // of int.
    return x < static_cast<float>(cut) && cut != std::numeric_limits<int>::min() ? cut - 1 : cut;
}
// FNV-1a hash with unsigned wrap-around. Unlike std::hash its result is fixed by the algorithm, so
// a skin name leads to the same colours in each run.
uint32_t Fnv(std::string_view s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}
}  // namespace

SkeletonDataPtr SkeletonData::Create(std::string n, std::vector<std::string> skins, std::vector<std::string> anims) {
    auto d = std::make_shared<SkeletonData>();
    d->name = std::move(n);
    d->skins = std::move(skins);
    // Makes sure that "default" is a known skin; when the list lacks it, it goes in front and the
    // given ones keep their order.
    if (std::find(d->skins.begin(), d->skins.end(), "default") == d->skins.end())
        d->skins.insert(d->skins.begin(), "default");
    for (auto& a : anims) {
        Animation anim;
        // An entry is "name" or "name:seconds". "walk:1.2" gives the name "walk" and 1.2; without
        // a colon, substr takes the whole text and the duration keeps the default of Animation.
        // Text after the colon that isn't a number reads as 0.
        auto colon = a.find(':');
        anim.name = a.substr(0, colon);
        if (colon != std::string::npos) anim.duration = std::strtof(a.c_str() + colon + 1, nullptr);
        d->animations.push_back(anim);
    }
    return d;
}
// Returns the first match, so of two animations with the same name the later one can't be reached.
// The result points into animations, and track entries keep it, so that list must not change while
// they play.
const Animation* SkeletonData::FindAnimation(std::string_view n) const {
    for (auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}
bool SkeletonData::HasSkin(std::string_view n) const { return std::find(skins.begin(), skins.end(), n) != skins.end(); }

// ---------------------------------------------------------------- AnimationState
const Animation* AnimationState::Find(std::string_view n) const {
    const Animation* a = data_ ? data_->FindAnimation(n) : nullptr;
    // Missing data ends here too, in the same way as an unknown name: both throw.
    if (!a) throw std::invalid_argument("Animation not found: " + std::string(n));
    return a;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view n, bool loop) {
    // Looked up before anything is touched, so an unknown name throws and leaves the running
    // animation and the queue as they were.
    const Animation* anim = Find(n);
    if (track < 0) track = 0;
    if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(track + 1);
    Track& t = tracks_[track];
    if (t.current) {
        TrackEntry* old = t.current.get();
        // The entry's own End handlers run before those of the state, and both while the old entry
        // is still the current one of its track.
        old->End.Invoke(old);
        End.Invoke(old);
        // Moved aside and not destroyed: this call may come from one of the old entry's own
        // handlers, and StartEntry or Settle may still hold its pointer. AdvanceTracks frees it
        // later.
        retired_.push_back(std::move(t.current));
    }
    // Queued entries that haven't begun are dropped without an End event.
    t.queue.clear();
    auto e = std::make_unique<TrackEntry>();
    e->animation_ = anim;
    e->loop = loop;
    e->track_ = track;
    t.current = std::move(e);
    // The track owns the entry. Start fires in the next update and not here, so the caller can
    // still attach handlers or set the entry's time scale first.
    return t.current.get();
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view n, bool loop, float delay) {
    if (track < 0) track = 0;
    // With nothing to wait for, the animation becomes current at once and delay is not used.
    if (static_cast<int>(tracks_.size()) <= track || !tracks_[track].current) return SetAnimation(track, n, loop);
    const Animation* anim = Find(n);
    auto e = std::make_unique<TrackEntry>();
    e->animation_ = anim;
    e->loop = loop;
    e->track_ = track;
    e->delay = delay;
    tracks_[track].queue.push_back(std::move(e));
    // The pointer stays good when the queue grows or the entry becomes current, because only the
    // unique_ptr moves and not the entry.
    return tracks_[track].queue.back().get();
}

// Ends the current entry and drops the queue, but leaves the empty track in the vector so that
// higher track numbers keep their index. An unknown track number does nothing.
void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
    Track& t = tracks_[track];
    if (t.current) {
        TrackEntry* old = t.current.get();
        old->End.Invoke(old);
        End.Invoke(old);
        retired_.push_back(std::move(t.current));
    }
    t.queue.clear();
}

void AnimationState::ClearTracks() {
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
}

void AnimationState::Update(float dt) { Advance(dt); }

// Moves the entry's time and returns how many completions this step reached, with the length used
// in end. For a loop of length 1 that goes from 0.9 to 2.2, the cycle count rises from 0 to 2 and
// the result is 2.
inline int AnimationState::StepEntry(TrackEntry* e, float dt, float& end) {
    float step = dt * timeScale * e->timeScale;
    float before = e->trackTime;
    // A negative step, from a negative time scale for instance, counts as 0: time stands still
    // instead of running backwards.
    e->trackTime += std::max(0.f, step);
    end = e->animationEnd();
    // Avoids a division by zero. A looping entry without length then completes about 160 times in
    // a step of 0.016, and Complete fires as often.
    if (end <= 0) end = 0.0001f;
    // A one-shot completes once, which completed_ guards. Its trackTime keeps growing past end,
    // and Settle measures the delay of a queued entry by that.
    if (!e->loop) return e->completed_ == 0 && e->trackTime >= end ? 1 : 0;
    // The cycles counted at the end of the last update are those at its time, unless the time or
    // the length was set since.
    int cyclesBefore = before == e->cycleTime_ && end == e->cycleEnd_ ? e->cycles_ : FloorToInt(before / end);
    int cyclesNow = FloorToInt(e->trackTime / end);
    e->cycleTime_ = e->trackTime;
    e->cycleEnd_ = end;
    e->cycles_ = cyclesNow;
    // Both counts use the same end and the time doesn't go back within a step, so the difference
    // is zero or more.
    return cyclesNow - cyclesBefore;
}

inline void AnimationState::Advance(float dt) {
    // Most states play one started entry on track 0; some play nothing.
    if (retired_.empty() && tracks_.size() <= 1) {
        // This short path skips AdvanceTracks and is valid only with nothing retired to free, at
        // most one track, and an entry whose Start has already fired.
        if (tracks_.empty()) return;
        TrackEntry* e = tracks_[0].current.get();
        if (!e) return;
        if (e->started_) {
            float end;
            const int newCompletions = StepEntry(e, dt, end);
            // A waiting queue needs Settle even without a new completion, because the next entry's
            // delay can run out in a later frame than the one that completed.
            if (newCompletions > 0 || !tracks_[0].queue.empty()) Settle(0, e, newCompletions, end);
            return;
        }
    }
    AdvanceTracks(dt);
}

void AnimationState::AdvanceTracks(float dt) {
    // Entries ended since the last full pass are freed here, before this pass calls any handler.
    // Pointers to an ended entry must not be kept beyond this point.
    retired_.clear();
    // Handlers can add tracks and so move the vector, which is why the size is read again and each
    // access goes through the index instead of a held reference.
    for (std::size_t ti = 0; ti < tracks_.size(); ++ti) {
        TrackEntry* e = tracks_[ti].current.get();
        if (!e) continue;
        // If a Start handler replaced or cleared the entry, this track is left alone for the pass;
        // a replacement starts in the next update.
        if (!e->started_ && !StartEntry(ti, e)) continue;
        float end;
        const int newCompletions = StepEntry(e, dt, end);
        if (newCompletions > 0 || !tracks_[ti].queue.empty()) Settle(ti, e, newCompletions, end);
    }
}

bool AnimationState::StartEntry(std::size_t ti, TrackEntry* e) {
    // Set ahead of the handlers, so an update made from inside one doesn't fire Start a second
    // time.
    e->started_ = true;
    e->Start.Invoke(e);
    Start.Invoke(e);
    // Comparing with e is valid even after a swap, because the replaced entry lives on in
    // retired_.
    return tracks_[ti].current.get() == e;
}

// Fires Complete once per new cycle, then lets the next queued entry take over if its delay has
// passed. The loop ends as soon as a handler changes the track, so an ended entry gets no further
// Complete.
void AnimationState::Settle(std::size_t ti, TrackEntry* e, int newCompletions, float end) {
    for (int k = 0; k < newCompletions && tracks_[ti].current.get() == e; ++k) {
        ++e->completed_;
        e->Complete.Invoke(e);
        Complete.Invoke(e);
    }
    // A queued animation follows once the current one has completed and its delay passed.
    Track& t = tracks_[ti];
    if (t.current.get() == e && !t.queue.empty() && e->completed_ > 0) {
        TrackEntry* next = t.queue.front().get();
        // Time since the latest completion. For a one-shot of length 2 at time 2.5 it is 0.5: a
        // queued entry with delay 0.3 takes over now, one with delay 1 waits until time 3.
        float over = e->trackTime - end * std::max(1, e->completed_);
        if (over >= next->delay) {
            e->End.Invoke(e);
            End.Invoke(e);
            retired_.push_back(std::move(t.current));
            // The new current entry isn't stepped in this pass, and the surplus in over isn't
            // passed on to it; it gets its Start and first step in the next update.
            t.current = std::move(t.queue.front());
            t.queue.erase(t.queue.begin());
        }
    }
}

// Joins the names of the current animations in track order, such as "walk, use", and skips empty
// tracks.
std::string AnimationState::ToString() const {
    std::string out;
    for (auto& t : tracks_) {
        if (!t.current || !t.current->animation()) continue;
        if (!out.empty()) out += ", ";
        out += t.current->animation()->name;
    }
    return out.empty() ? "<none>" : out;
}

void Skeleton::SetSkin(std::string_view n) {
    // Without data there is nothing to check against, and any name is accepted.
    if (data_ && !data_->HasSkin(n)) throw std::invalid_argument("Skin not found: " + std::string(n));
    skin_ = std::string(n);
}

namespace {
bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII text.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
// The clamp matters for factors above 1, where a bright channel would leave the 0..1 range. Alpha
// is not shaded.
Color Shade(Color c, float f) {
    return {std::clamp(c.r * f, 0.f, 1.f), std::clamp(c.g * f, 0.f, 1.f), std::clamp(c.b * f, 0.f, 1.f), c.a};
}
Color Bytes(int r, int g, int b) {
    return Color::FromBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}
}  // namespace

// The look depends on nothing but the text of the skin name, so DrawFigure can work it out anew at
// each draw and get the same person.
FigureLook LookOfSkin(std::string_view skin) {
    FigureLook look;
    // "Base_variant": the base names the role and sub-type, the variant the person.
    std::string_view base = skin.substr(0, skin.rfind('_'));
    int variant = 0;
    // "Programmer_2" gives the base "Programmer" and variant 2. Without an underscore the whole
    // name is the base and the variant is 0, as it is for a suffix that doesn't start with a
    // number.
    if (auto us = skin.rfind('_'); us != std::string_view::npos)
        variant = std::atoi(std::string(skin.substr(us + 1)).c_str());
    struct Role {
        std::string_view key;
        Color outfit;
        FigureMark mark;
    };
    static const Role roles[] = {
        {"investor", Bytes(70, 74, 86), FigureMark::TopHat},   {"Programmer", Bytes(58, 110, 196), FigureMark::Glasses},
        {"Artist", Bytes(150, 82, 180), FigureMark::Beret},    {"Designer", Bytes(232, 140, 52), FigureMark::Scarf},
        {"Janitor", Bytes(74, 160, 92), FigureMark::Cap},      {"Lead", Bytes(48, 52, 66), FigureMark::Tie},
        {"Marketing", Bytes(214, 72, 84), FigureMark::Badge},  {"Technician", Bytes(226, 178, 40), FigureMark::HardHat},
        {"Trainer", Bytes(236, 96, 40), FigureMark::Headband}, {"Support", Bytes(40, 168, 170), FigureMark::Headset},
    };
    // Grey outfit for a name that matches no role; the mark then keeps the default of FigureLook.
    look.outfit = Bytes(140, 140, 150);
    // Roles are matched in any letter case ("programmer_0" and "BasisProgrammer_0"), "leader" as Lead.
    std::string lower(base);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first row that matches wins, so the order of the table matters: "MarketingLead" gets the
    // Lead row, which stands above Marketing.
    for (const Role& r : roles)
        if (Has(base, r.key) || Has(lower, Lower(r.key))) {
            look.outfit = r.outfit;
            look.mark = r.mark;
            break;
        }
    // Sub-types wear their role's colour in another shade and their own mark.
    if (Has(base, "Frontend") || Has(base, "Online") || Has(base, "Writer") || Has(base, "3D") || Has(base, "QA"))
        look.outfit = Shade(look.outfit, 1.25f);
    // Tested apart from the lighter group above, so a base with words from both gets both factors,
    // 1.25 * 0.72 = 0.9 unless a channel was clamped. Unlike the roles, these words match only in
    // the letter case shown.
    if (Has(base, "Backend") || Has(base, "Social") || Has(base, "Level") || Has(base, "Admin"))
        look.outfit = Shade(look.outfit, 0.72f);
    if (Has(base, "Sound")) look.mark = FigureMark::Headphones;
    // Comes after the shading, so trousers taken from the outfit follow its final shade.
    look.trousers = Has(base, "Lead") || Has(base, "investor") ? Shade(look.outfit, 0.8f) : Bytes(52, 58, 80);
    static const Color skins[] = {Bytes(247, 214, 186), Bytes(222, 172, 128), Bytes(176, 122, 84), Bytes(120, 80, 56)};
    static const Color hairs[] = {Bytes(60, 40, 28), Bytes(222, 184, 96), Bytes(30, 28, 30), Bytes(170, 80, 40)};
    const int v = std::abs(variant);
    // The hash gives each base a starting tone and the variant counts on from there. With a hash
    // remainder of 3, variant 2 picks index 5 % 4 = 1; variants 0 to 3 of one base run through all
    // four tones.
    look.skin = skins[(v + static_cast<int>(Fnv(base) % 4)) % 4];
    // Stepping by 3 modulo 4 goes through the hairs in the opposite direction to the skins, so the
    // two don't change in step. The shift leaves 24 bits, which keeps the cast to int positive.
    look.hair = hairs[(v * 3 + static_cast<int>(Fnv(base) >> 8)) % 4];
    return look;
}

void SkinColors(std::string_view skin, Color& body, Color& head) {
    FigureLook look = LookOfSkin(skin);
    body = look.outfit;
    head = look.skin;
}

// Picks the pose by the first key contained in the animation name, in exact letter case. An empty
// or unknown name gives Stand.
FigurePose PoseOfAnimation(std::string_view a) {
    struct Rule {
        std::string_view key;
        FigurePose pose;
    };
    // Most specific first: "work_marketing" before "work".
    static const Rule rules[] = {
        {"walk", FigurePose::Walk},
        {"beatothers", FigurePose::Beating},
        {"beat", FigurePose::Beaten},
        {"exhausted", FigurePose::Exhausted},
        {"hide", FigurePose::Hide},
        {"fallschirm", FigurePose::Parachute},
        {"jump", FigurePose::Jump},
        {"golf", FigurePose::Golf},
        {"bogen", FigurePose::Archery},
        {"entertain", FigurePose::Cheer},
        {"work_artist", FigurePose::Paint},
        {"marketing", FigurePose::Phone},
        {"work_technician", FigurePose::Repair},
        {"work_janitor", FigurePose::Clean},
        {"trash", FigurePose::Clean},
        {"work_trainer", FigurePose::Exercise},
        {"work", FigurePose::Type},
        {"use", FigurePose::Use},
        {"buerostuhlrudern", FigurePose::Row},
        {"tackerweitwurf", FigurePose::Throw},
        {"balloonflyer", FigurePose::Hang},
    };
    // A key that contains another has to stand above it: with "beat" ahead of "beatothers", the
    // animation "beatothers" would show Beaten instead of Beating.
    for (const Rule& r : rules)
        if (Has(a, r.key)) return r.pose;
    return FigurePose::Stand;
}

namespace {
// A flat figure from simple shapes: legs, a tunic in the role's colour, arms, a head with hair
// and the role's mark, posed for the animation and moved by its phase (0..1 per cycle).
struct FigurePainter {
    gfx::Painter& p;
    Vector2 base;  // between the feet
    float h;       // figure height in pixels
    float f;       // +1 facing right, -1 left
    Color tint;

    // Turns figure units into pixels: x counts forward from between the feet, y upward, both as
    // shares of the height. With base (100, 50), h 200 and f -1, At(0.1, 0.5) is (80, 150).
    // Mirroring happens here, so poses are written facing right.
    Vector2 At(float x, float y) const { return {base.x + f * x * h, base.y + y * h}; }
    // A thick line with round ends, between points already in pixels; thick is a share of the
    // height. n is the normal at half thickness. Points closer than 0.01 pixel draw nothing, which
    // also avoids dividing by zero.
    void Limb(Vector2 a, Vector2 b, float thick, Color c) {
        Vector2 d = b - a;
        float len = d.magnitude();
        if (len < 0.01f) return;
        Vector2 n{-d.y / len * thick * h * 0.5f, d.x / len * thick * h * 0.5f};
        p.FillQuad(gfx::Quad{{a - n, a + n, b + n, b - n}}, c * tint);
        p.FillCircle(a, thick * h * 0.5f, c * tint);
        p.FillCircle(b, thick * h * 0.5f, c * tint);
    }
    void Box(float x0, float y0, float x1, float y1, Color c) {
        Vector2 a = At(x0, y0), b = At(x1, y1);
        // When the figure faces left, At swaps the left and right edges, so the rectangle is
        // rebuilt from the smaller corner and absolute sizes.
        p.FillRect({std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)}, c * tint);
    }
    void Dot(float x, float y, float r, Color c) { p.FillCircle(At(x, y), r * h, c * tint); }
};

// Paints from back to front without any depth: legs, tunic, head, mark, held things, then the
// arms. Moving a block changes what covers what.
void DrawFigure(gfx::Painter& painter, Vector2 base, float w, float hgt, const Skeleton& sk, std::string_view animation,
                float phase, Color tint) {
    (void)w;
    FigureLook look = LookOfSkin(sk.skinName());
    FigurePose pose = PoseOfAnimation(animation);
    // The person fills most of the figure's box; the rest is room for hats and raised arms.
    FigurePainter fp{painter, base, hgt * 0.86f, sk.ScaleX < 0 ? -1.f : 1.f, sk.color() * tint};
    // Scaled like fp.h above, because the hands at the end size themselves by hgt directly.
    hgt *= 0.86f;
    // Keeps the fraction of the phase, so 2.25 gives 0.25. Poses that sway use swing, which runs
    // from -1 to 1; those that build up and start over use cyc.
    const float cyc = phase - std::floor(phase);
    const float swing = std::sin(cyc * 2 * mathf::PI);
    const Color dark{0.12f, 0.12f, 0.14f, 1}, white{1, 1, 1, 1};

    // Where the body sits: hip height, lean and crouch by pose.
    float hip = 0.36f, lean = 0, drop = 0;
    switch (pose) {
        case FigurePose::Type:
        case FigurePose::Paint:
        case FigurePose::Phone:
            drop = 0.1f;  // seated at the desk
            break;
        case FigurePose::Row:
            drop = 0.1f;
            lean = -0.06f + 0.05f * swing;
            break;  // on the office chair
        // The pieces meet at -0.12 when cyc is 0.55 and at 0.2 when it is 0.7, so the body doesn't
        // jump between them. The arm further down uses the same two times and has to change with
        // them.
        case FigurePose::Throw:
            // Winding up (leaning back) until the release at 65 %, then following through.
            lean =
                cyc < 0.55f ? -0.12f * (cyc / 0.55f) : (cyc < 0.7f ? -0.12f + 0.32f * ((cyc - 0.55f) / 0.15f) : 0.2f);
            drop = 0.03f;
            break;
        case FigurePose::Hang:
            drop = -0.04f + 0.02f * swing;
            break;
        case FigurePose::Hide:
            drop = 0.22f;
            break;
        case FigurePose::Beaten:
            drop = 0.12f + 0.02f * swing;
            lean = -0.08f;
            break;
        case FigurePose::Exhausted:
            drop = 0.06f;
            lean = 0.1f;
            break;
        case FigurePose::Jump:
        case FigurePose::Parachute:
            drop = -0.08f - 0.06f * std::fabs(swing);
            break;
        case FigurePose::Exercise:
            drop = -0.05f * std::fabs(swing);
            break;
        case FigurePose::Walk:
            drop = 0.015f * std::fabs(swing);
            break;
        default:
            drop = 0.008f * swing;
            break;  // breathing
    }
    // A positive drop lowers the body and a negative one lifts it: Type sits at 0.36 - 0.1 = 0.26,
    // and Jump reaches 0.36 + 0.14 = 0.5 at full swing. Tunic, head and most hands are placed from
    // this value.
    hip -= drop;

    if (pose == FigurePose::Row) {
        // The office chair: seat, post and the wheeled foot, under the rower.
        const Color frame{0.22f, 0.23f, 0.27f, 1}, seat{0.16f, 0.2f, 0.32f, 1};
        fp.Box(-0.18f, hip - 0.06f, 0.16f, hip + 0.01f, seat);
        fp.Box(-0.2f, hip - 0.02f, -0.15f, hip + 0.3f, seat);  // backrest
        fp.Box(-0.025f, 0.06f, 0.025f, hip - 0.06f, frame);
        fp.Box(-0.16f, 0.04f, 0.16f, 0.07f, frame);
        fp.Dot(-0.15f, 0.025f, 0.025f, dark);
        fp.Dot(0.15f, 0.025f, 0.025f, dark);
    }

    // Legs.
    Vector2 hipL = fp.At(-0.05f, hip), hipR = fp.At(0.05f, hip);
    Vector2 footL = fp.At(-0.07f, 0.02f), footR = fp.At(0.07f, 0.02f);
    if (pose == FigurePose::Walk) {
        // The feet swing against each other and pass at the middle of the step, when swing is 0.
        footL = fp.At(-0.12f * swing, 0.02f);
        footR = fp.At(0.12f * swing, 0.02f);
    } else if (pose == FigurePose::Type || pose == FigurePose::Paint || pose == FigurePose::Phone) {
        footL = fp.At(0.14f, 0.02f);  // knees forward under the desk
        footR = fp.At(0.18f, 0.02f);
    } else if (pose == FigurePose::Row) {
        // The feet push off the floor in turn.
        footL = fp.At(0.2f + 0.1f * swing, 0.02f);
        footR = fp.At(0.2f - 0.1f * swing, 0.02f);
    } else if (pose == FigurePose::Hang) {
        // Placed from the hip and not from the floor, so the legs dangle along with the body.
        footL = fp.At(-0.05f + 0.03f * swing, hip - 0.34f);
        footR = fp.At(0.06f + 0.03f * swing, hip - 0.33f);
    } else if (pose == FigurePose::Throw) {
        footL = fp.At(-0.12f, 0.02f);  // the stride of the throw
        footR = fp.At(0.12f, 0.02f);
    } else if (pose == FigurePose::Hide || pose == FigurePose::Beaten) {
        footL = fp.At(-0.1f, 0.02f);
        footR = fp.At(0.1f, 0.02f);
    } else if (pose == FigurePose::Jump || pose == FigurePose::Parachute || pose == FigurePose::Exercise) {
        // The feet leave the floor together with the hip: at hip 0.5 they are at 0.2.
        footL = fp.At(-0.1f, hip - 0.3f);
        footR = fp.At(0.1f, hip - 0.3f);
    }
    fp.Limb(hipL, footL, 0.09f, look.trousers);
    fp.Limb(hipR, footR, 0.09f, look.trousers);

    // Tunic.
    const float top = hip + 0.3f;
    // The tunic takes half the lean and the head the whole of it, so with lean 0.1 they shift by
    // 0.05 and 0.1 and the body looks slanted instead of moved.
    const float x0 = -0.16f + lean * 0.5f, x1 = 0.16f + lean * 0.5f;
    fp.Box(x0, hip - 0.2f, x1, top, look.outfit);
    fp.Dot(x0 + 0.04f, top - 0.03f, 0.04f, look.outfit);
    fp.Dot(x1 - 0.04f, top - 0.03f, 0.04f, look.outfit);
    if (look.mark == FigureMark::Tie)
        fp.Limb(fp.At(lean * 0.5f, top - 0.02f), fp.At(lean * 0.5f, top - 0.17f), 0.04f, {0.8f, 0.16f, 0.2f, 1});
    if (look.mark == FigureMark::Badge)
        fp.Box(0.03f + lean * 0.5f, top - 0.12f, 0.1f + lean * 0.5f, top - 0.07f, white);
    if (look.mark == FigureMark::Scarf) fp.Box(x0, top - 0.05f, x1, top + 0.01f, {0.95f, 0.85f, 0.3f, 1});

    // Head.
    Vector2 neck{lean + 0.0f, top};
    float hx = neck.x + (pose == FigurePose::Exhausted ? 0.06f : 0.f), hy = top + 0.12f;
    if (pose == FigurePose::Exhausted) hy -= 0.04f;
    const float r = 0.115f;
    // The full head is painted in hair colour first; the smaller face, set forward and lower, then
    // leaves a rim of hair at the back and top.
    fp.Dot(hx, hy, r, look.hair);
    fp.Dot(hx + 0.02f, hy - 0.02f, r * 0.9f, look.skin);
    fp.Dot(hx - 0.05f, hy + 0.05f, r * 0.55f, look.hair);  // hair at the back of the head
    // Eye (closed line when exhausted or beaten), then the mark.
    if (pose == FigurePose::Exhausted || pose == FigurePose::Beaten)
        fp.Box(hx + 0.04f, hy - 0.005f, hx + 0.09f, hy + 0.01f, dark);
    else
        fp.Dot(hx + 0.065f, hy, 0.018f, dark);
    // Marks worn on the head. Tie, Badge and Scarf were already painted with the tunic and end in
    // the default case.
    switch (look.mark) {
        case FigureMark::Glasses:
            fp.Box(hx + 0.03f, hy - 0.025f, hx + 0.11f, hy + 0.025f, {0.15f, 0.15f, 0.2f, 0.8f});
            break;
        case FigureMark::Beret:
            fp.Box(hx - 0.11f, hy + 0.07f, hx + 0.09f, hy + 0.12f, {0.75f, 0.15f, 0.3f, 1});
            break;
        case FigureMark::Cap:
            fp.Box(hx - 0.1f, hy + 0.06f, hx + 0.08f, hy + 0.12f, Shade(look.outfit, 0.7f));
            fp.Box(hx + 0.05f, hy + 0.06f, hx + 0.15f, hy + 0.08f, Shade(look.outfit, 0.7f));
            break;
        case FigureMark::HardHat:
            fp.Box(hx - 0.12f, hy + 0.05f, hx + 0.12f, hy + 0.13f, {0.98f, 0.82f, 0.1f, 1});
            break;
        case FigureMark::Headband:
            fp.Box(hx - 0.11f, hy + 0.04f, hx + 0.1f, hy + 0.07f, {0.95f, 0.2f, 0.2f, 1});
            break;
        case FigureMark::Headset:
            fp.Dot(hx - 0.01f, hy, 0.035f, dark);
            fp.Limb(fp.At(hx - 0.01f, hy - 0.02f), fp.At(hx + 0.08f, hy - 0.07f), 0.015f, dark);
            break;
        case FigureMark::Headphones:
            fp.Dot(hx - 0.02f, hy, 0.045f, dark);
            fp.Box(hx - 0.08f, hy + 0.1f, hx + 0.05f, hy + 0.12f, dark);
            break;
        case FigureMark::TopHat:
            fp.Box(hx - 0.1f, hy + 0.08f, hx + 0.1f, hy + 0.1f, dark);
            fp.Box(hx - 0.07f, hy + 0.1f, hx + 0.07f, hy + 0.22f, dark);
            break;
        default:
            break;
    }

    // Arms and what the hands hold.
    Vector2 shoulder = fp.At(lean * 0.5f + 0.02f, top - 0.05f);
    // Hands hang beside the hip unless the pose moves them; Stand moves neither and Use only the
    // front one.
    Vector2 handF = fp.At(0.04f, hip - 0.05f), handB = fp.At(-0.06f, hip - 0.05f);
    auto hand = [&](float x, float y) { return fp.At(x, y); };
    // Tools are painted inside this switch, ahead of the arms below, so sleeve and hand cover the
    // grip.
    switch (pose) {
        case FigurePose::Walk:
            handF = hand(0.12f * swing, hip - 0.02f);
            handB = hand(-0.12f * swing, hip - 0.02f);
            break;
        case FigurePose::Type:
            handF = hand(0.24f, top - 0.14f + 0.02f * swing);
            handB = hand(0.2f, top - 0.15f - 0.02f * swing);
            break;
        case FigurePose::Paint:
            // Hand, brush and brush tip share the offset 0.04 * swing and have to keep it in
            // common, or the brush would slide out of the hand.
            handF = hand(0.22f + 0.04f * swing, top + 0.05f);
            fp.Limb(handF, hand(0.3f + 0.04f * swing, top + 0.14f), 0.02f, {0.55f, 0.35f, 0.2f, 1});
            fp.Dot(0.3f + 0.04f * swing, top + 0.14f, 0.02f, {0.9f, 0.2f, 0.5f, 1});
            handB = hand(0.12f, top - 0.14f);
            break;
        case FigurePose::Phone:
            handF = hand(hx + 0.06f, hy - 0.03f);
            fp.Box(hx + 0.05f, hy - 0.09f, hx + 0.09f, hy + 0.02f, dark);
            handB = hand(0.2f, top - 0.15f + 0.02f * swing);
            break;
        case FigurePose::Repair:
            handF = hand(0.22f, hip + 0.05f + 0.05f * swing);
            fp.Limb(handF, hand(0.3f, hip + 0.12f + 0.05f * swing), 0.035f, {0.6f, 0.62f, 0.66f, 1});
            handB = hand(0.16f, hip);
            break;
        case FigurePose::Clean:
            handF = hand(0.14f + 0.06f * swing, hip);
            handB = hand(0.1f + 0.06f * swing, top - 0.08f);
            fp.Limb(hand(0.08f + 0.06f * swing, top + 0.02f), hand(0.24f + 0.08f * swing, 0.03f), 0.025f,
                    {0.65f, 0.45f, 0.25f, 1});
            fp.Box(0.16f + 0.08f * swing, 0.f, 0.32f + 0.08f * swing, 0.05f, {0.85f, 0.85f, 0.9f, 1});
            break;
        case FigurePose::Exercise:
        case FigurePose::Cheer:
        case FigurePose::Jump:
            handF = hand(0.18f, top + 0.15f + 0.06f * swing);
            handB = hand(-0.18f, top + 0.15f - 0.06f * swing);
            break;
        case FigurePose::Parachute: {
            handF = hand(0.14f, top + 0.2f);
            handB = hand(-0.14f, top + 0.2f);
            Color canopy{0.95f, 0.35f, 0.3f, 1};
            fp.Limb(handF, hand(0.3f, top + 0.5f), 0.01f, dark);
            fp.Limb(handB, hand(-0.3f, top + 0.5f), 0.01f, dark);
            fp.Box(-0.36f, top + 0.5f, 0.36f, top + 0.58f, canopy);
            fp.Dot(0.f, top + 0.58f, 0.22f, canopy);
            break;
        }
        case FigurePose::Beating:
            handF = hand(0.26f, top + 0.02f + 0.1f * swing);
            handB = hand(-0.04f, hip);
            break;
        case FigurePose::Beaten:
            handF = hand(0.08f, hy + 0.08f);
            handB = hand(-0.06f, hy + 0.1f);
            fp.Dot(hx - 0.1f + 0.05f * swing, hy + 0.2f, 0.03f, {1, 0.85f, 0.1f, 1});
            fp.Dot(hx + 0.12f - 0.05f * swing, hy + 0.22f, 0.025f, {1, 0.85f, 0.1f, 1});
            break;
        case FigurePose::Exhausted:
            handF = hand(0.1f, hip - 0.15f);
            handB = hand(-0.02f, hip - 0.15f);
            // Uses cyc, so the drop falls through the cycle and starts again at the top instead of
            // moving up and down.
            fp.Dot(hx + 0.12f, hy + 0.04f - 0.04f * cyc, 0.022f, {0.45f, 0.75f, 1, 1});  // sweat
            break;
        case FigurePose::Hide:
            handF = hand(0.1f, hy + 0.04f);
            handB = hand(0.04f, hy + 0.08f);
            break;
        case FigurePose::Use:
            handF = hand(0.26f, top - 0.06f);
            break;
        case FigurePose::Golf:
            handF = hand(0.06f + 0.1f * swing, hip - 0.02f);
            handB = handF;
            fp.Limb(handF, hand(0.1f + 0.25f * swing, 0.02f), 0.02f, {0.7f, 0.7f, 0.72f, 1});
            break;
        case FigurePose::Archery:
            handF = hand(0.28f, top - 0.02f);
            // Uses cyc as well: the hand draws back slowly from 0.06 to 0.02 and snaps forward
            // when the cycle wraps.
            handB = hand(0.06f - 0.04f * cyc, top - 0.02f);
            fp.Limb(hand(0.3f, top + 0.16f), hand(0.3f, top - 0.2f), 0.02f, {0.55f, 0.35f, 0.2f, 1});
            break;
        case FigurePose::Row:
            // Both arms pull back along the floor and reach forward again.
            handF = hand(-0.05f - 0.14f * swing, hip - 0.02f);
            handB = hand(-0.09f - 0.14f * swing, hip + 0.01f);
            break;
        case FigurePose::Throw: {
            // The throwing arm swings from behind the head over to the front; the stapler leaves
            // the hand at 65 % of the throw.
            float a = cyc < 0.55f ? cyc / 0.55f : 1.f;
            // a is the wind-up and b the swing. At cyc 0.55 the hand is at x -0.28, at 0.7 at x
            // 0.24; when the stapler disappears at 0.65, b is about 0.67 and x about 0.07.
            float b = cyc < 0.55f ? 0.f : std::min(1.f, (cyc - 0.55f) / 0.15f);
            float x = -0.08f - 0.2f * a + 0.52f * b, y = top + 0.05f + 0.12f * a + 0.05f * b;
            handF = hand(x, y);
            handB = hand(0.2f - 0.12f * b, top - 0.06f);
            if (cyc < 0.65f) fp.Box(x - 0.04f, y - 0.02f, x + 0.04f, y + 0.03f, {0.75f, 0.1f, 0.12f, 1});
            break;
        }
        case FigurePose::Hang:
            // Both hands on the balloon's string above the head.
            handF = hand(0.02f, top + 0.3f);
            handB = hand(-0.02f, top + 0.26f);
            fp.Limb(hand(0.f, top + 0.24f), hand(0.f, top + 0.5f), 0.008f, dark);
            break;
        case FigurePose::Stand:
            break;
    }
    Color sleeve = Shade(look.outfit, 0.88f);
    // The back arm comes first and darker, at about 0.75 of the outfit's colour, so it reads as
    // lying behind the front one.
    fp.Limb(shoulder, handB, 0.07f, Shade(sleeve, 0.85f));
    // The hand is already in pixels, while Dot expects figure units, so the painter is called
    // directly and the tint multiplied in here.
    fp.p.FillCircle(handB, hgt * 0.035f, look.skin * fp.tint);
    fp.Limb(shoulder, handF, 0.07f, sleeve);
    fp.p.FillCircle(handF, hgt * 0.035f, look.skin * fp.tint);
}
}  // namespace

// ---------------------------------------------------------------- SkeletonAnimation
SkeletonAnimation::SkeletonAnimation() : stepSeq_(WorldSkeletons().nextSeq++) { EnsureSystem(); }
// Covers a skeleton destroyed while still on. During a walk this leaves a hole, so the walk
// doesn't reach the destroyed object.
SkeletonAnimation::~SkeletonAnimation() { WorldSkeletons().Off(stepSeq_); }
void SkeletonAnimation::OnEnable() {
    Renderer::OnEnable();
    // Uses the number from construction, so a skeleton that is enabled again returns to its old
    // place in the order.
    WorldSkeletons().On(this, stepSeq_);
}
void SkeletonAnimation::OnDisable() {
    WorldSkeletons().Off(stepSeq_);
    Renderer::OnDisable();
}

void SkeletonPlayback::Initialize(const SkeletonDataPtr& data, const std::string& skin, bool overwrite) {
    // Lets several callers ask for initialization without restarting a running animation. With
    // overwrite, the skeleton is rebuilt and its skin, scale and colour are set anew.
    if (initialized && !overwrite) return;
    skeleton = Skeleton(data);
    state.Reset(data);
    // Checked first because SetSkin throws on an unknown name; here such a name just leaves the
    // rebuilt skeleton's own skin.
    if (data && data->HasSkin(skin)) skeleton.SetSkin(skin);
    initialized = true;
}
namespace {
// The figure's bob follows the played share of track 0's animation.
inline void FollowTrack(SkeletonPlayback& p) {
    // With nothing on track 0 the bob keeps its last value.
    if (TrackEntry* e = p.state.GetCurrent(0)) {
        // Whole cycles plus the share of the current one: time 3 of a length of 2 gives 1.5, which
        // DrawFigure reduces to 0.5.
        p.bob = e->animationEnd() > 0 ? e->trackTime / e->animationEnd() : 0;
        // A one-shot animation holds its last pose once it has played.
        if (!e->loop) p.bob = std::min(p.bob, 0.999f);
    }
}
}  // namespace
void SkeletonPlayback::Step(const SkeletonDataPtr& data, const std::string& skin, float dt, float timeScale) {
    // Covers a skeleton stepped before its Awake ran.
    if (!initialized) Initialize(data, skin, false);
    // This time scale multiplies with those of the state and of the entry in StepEntry, so factors
    // of 0.5 and 2 cancel out.
    state.Update(dt * timeScale);
    FollowTrack(*this);
}
// The same work as Step, but through the inline AnimationState::Advance for the loop in StepWorld.
// A change to one belongs in the other too.
inline void SkeletonPlayback::Advance(const SkeletonDataPtr& data, const std::string& skin, float dt, float timeScale) {
    if (!initialized) Initialize(data, skin, false);
    state.Advance(dt * timeScale);
    FollowTrack(*this);
}

void SkeletonAnimation::set_figureSize(Vector2 size) {
    // Setting the same size again doesn't wake the watcher.
    if (size.x == figureSize_.x && size.y == figureSize_.y) return;
    figureSize_ = size;
    if (Transform* t = transform()) t->WakePoseWatcher();
}

void SkeletonAnimation::Awake() { Initialize(); }

std::string SkeletonAnimation::AnimationName() const {
    auto* self = const_cast<SkeletonAnimation*>(this);
    TrackEntry* e = self->play_.state.GetCurrent(0);
    return e ? e->animationName() : std::string();
}
void SkeletonAnimation::SetAnimationName(std::string_view n) {
    // Without this the state may have no data yet, and SetAnimation would throw for a valid name.
    Initialize();
    if (n.empty()) {
        play_.state.ClearTrack(0);
        return;
    }
    // Setting the name that is already current doesn't restart it. That includes a finished
    // one-shot, which stays current until something follows it.
    if (AnimationName() == n) return;
    play_.state.SetAnimation(0, n, loop);
}

void SkeletonAnimation::Step(float dt) { play_.Step(skeletonDataAsset, initialSkinName, dt, timeScale); }

void SkeletonAnimation::StepWorld() {
    // The frame's times, the same for every skeleton of the walk.
    const World& w = World::Get();
    const float scaled = static_cast<float>(w.deltaTime()), unscaled = static_cast<float>(w.unscaledDeltaTime());
    WorldSkeletons().Walk([scaled, unscaled](SkeletonAnimation* s) {
        if (s->isActiveAndEnabled())
            s->play_.Advance(s->skeletonDataAsset, s->initialSkinName, s->unscaledTime ? unscaled : scaled,
                             s->timeScale);
    });
}

SpritePtr SkeletonAnimation::CurrentPoseSprite() const {
    if (PoseSprites.empty()) return SetupSprite;
    auto it = PoseSprites.find(AnimationName());
    // A missing or null sprite for the pose falls back to SetupSprite. If that is null as well,
    // Render draws the figure instead.
    return it != PoseSprites.end() && it->second ? it->second : SetupSprite;
}

void SkeletonAnimation::Render(gfx::Painter& p, const Camera& camera) {
    if (SpritePtr sprite = CurrentPoseSprite()) {
        // A thing: its pose's picture, squashed a little while a one-shot animation plays.
        Vector2 sz = sprite->worldSize();
        sz.x *= play_.skeleton.ScaleX;
        sz.y *= play_.skeleton.ScaleY;
        TrackEntry* e = play_.state.GetCurrent(0);
        if (e && !e->loop && play_.bob < 0.999f) {
            // k is 0 at both ends and 1 halfway, so the sprite is 8 % wider and 12 % flatter in
            // the middle and starts and ends at its normal size.
            const float k = std::sin(play_.bob * mathf::PI);
            sz.x *= 1 + 0.08f * k;
            sz.y *= 1 - 0.12f * k;
        }
        Vector2 pv = sprite->pivot();
        // The offset uses the size after the squash, so the pivot stays on the transform's
        // position and the sprite deforms around it.
        gfx::Quad q = gfx::WorldQuad(*transform(), {-pv.x * sz.x, -pv.y * sz.y, sz.x, sz.y}, camera);
        gfx::DrawSprite(p, q, *sprite, play_.skeleton.color(), false, false, sharedMaterial.get());
        return;
    }
    Vector3 pos = transform()->position();
    Vector3 scale = transform()->lossyScale();
    Vector3 s = camera.WorldToScreenPoint(pos);
    float upp = camera.unitsPerPixel();
    // World size divided by units per pixel: a height of 2 at scale 1 and 0.01 units per pixel
    // gives 200 pixels. The sign is taken off here and handed on through ScaleX.
    float w = figureSize_.x * std::fabs(scale.x * play_.skeleton.ScaleX) / upp;
    float h = figureSize_.y * std::fabs(scale.y * play_.skeleton.ScaleY) / upp;
    // A copy, so the mirroring for a negative world scale stays within this draw. Two negative
    // scales cancel out and the figure faces right again.
    Skeleton sk = play_.skeleton;
    if (scale.x < 0) sk.ScaleX = -sk.ScaleX;
    DrawFigure(p, {s.x, s.y}, w, h, sk, AnimationName(), play_.bob, Color::white());
}

// ---------------------------------------------------------------- SkeletonGraphic
SkeletonGraphic::SkeletonGraphic() {
    EnsureSystem();
    UiSkeletons().Add(this);
}
// Safe to run during the UI walk as well, where Remove leaves a hole.
SkeletonGraphic::~SkeletonGraphic() { UiSkeletons().Remove(this); }
void SkeletonGraphic::Initialize(bool overwrite) { play_.Initialize(skeletonDataAsset, initialSkinName, overwrite); }
void SkeletonGraphic::Awake() { Initialize(); }
void SkeletonGraphic::Step(float dt) { play_.Step(skeletonDataAsset, initialSkinName, dt, timeScale); }
void SkeletonGraphic::Draw(ui::UiDrawContext& ctx) {
    auto* rt = rectTransform();
    if (!rt) return;
    gfx::Quad q = ScreenQuad(rt->rect());
    // The screen quad may be turned or scaled, so width and height are measured along its edges:
    // corner 0 to 3 and corner 0 to 1. The feet stand at the middle of the edge from 0 to 3.
    float w = (q.corner[3] - q.corner[0]).magnitude(), h = (q.corner[1] - q.corner[0]).magnitude();
    Vector2 base = (q.corner[0] + q.corner[3]) * 0.5f;
    TrackEntry* e = play_.state.GetCurrent(0);
    // DrawFigure takes its own 0.86 off this height, so a rectangle 200 pixels high gives a figure
    // of about 146. The rest is room for hats and raised arms.
    DrawFigure(*ctx.painter, base, w, h * 0.85f, play_.skeleton, e ? e->animationName() : std::string(), play_.bob,
               DrawColor(ctx));
}

}  // namespace engine::spine
