#include "engine/anim/skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/painter.h"

namespace engine::spine {
namespace {
std::vector<SkeletonAnimation*>& WorldSkeletons() {
    static std::vector<SkeletonAnimation*> l;
    return l;
}
std::vector<SkeletonGraphic*>& UiSkeletons() {
    static std::vector<SkeletonGraphic*> l;
    return l;
}
void EnsureSystem() {
    static bool added = false;
    if (added) return;
    added = true;
    FrameSystems::Add(FramePhase::PostUpdate, [] {
        World& w = World::Get();
        std::vector<Ref<SkeletonAnimation>> a(WorldSkeletons().begin(), WorldSkeletons().end());
        for (auto& r : a)
            if (auto* s = r.get(); s && s->isActiveAndEnabled())
                s->Step(static_cast<float>(s->unscaledTime ? w.unscaledDeltaTime() : w.deltaTime()));
        std::vector<Ref<SkeletonGraphic>> g(UiSkeletons().begin(), UiSkeletons().end());
        for (auto& r : g)
            if (auto* s = r.get(); s && s->isActiveAndEnabled())
                s->Step(static_cast<float>(s->unscaledTime ? w.unscaledDeltaTime() : w.deltaTime()));
    });
}
uint32_t Fnv(std::string_view s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}
}  // namespace

SkeletonDataPtr SkeletonData::Create(std::string n, std::vector<std::string> skins,
                                     std::vector<std::string> anims) {
    auto d = std::make_shared<SkeletonData>();
    d->name = std::move(n);
    d->skins = std::move(skins);
    if (std::find(d->skins.begin(), d->skins.end(), "default") == d->skins.end())
        d->skins.insert(d->skins.begin(), "default");
    for (auto& a : anims) {
        Animation anim;
        auto colon = a.find(':');
        anim.name = a.substr(0, colon);
        if (colon != std::string::npos) anim.duration = std::strtof(a.c_str() + colon + 1, nullptr);
        d->animations.push_back(anim);
    }
    return d;
}
const Animation* SkeletonData::FindAnimation(std::string_view n) const {
    for (auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}
bool SkeletonData::HasSkin(std::string_view n) const {
    return std::find(skins.begin(), skins.end(), n) != skins.end();
}

// ---------------------------------------------------------------- AnimationState
const Animation* AnimationState::Find(std::string_view n) const {
    const Animation* a = data_ ? data_->FindAnimation(n) : nullptr;
    if (!a) throw std::invalid_argument("Animation not found: " + std::string(n));
    return a;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view n, bool loop) {
    const Animation* anim = Find(n);
    if (track < 0) track = 0;
    if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(track + 1);
    Track& t = tracks_[track];
    if (t.current) {
        TrackEntry* old = t.current.get();
        old->End.Invoke(old);
        End.Invoke(old);
        retired_.push_back(std::move(t.current));
    }
    t.queue.clear();
    auto e = std::make_unique<TrackEntry>();
    e->animation_ = anim;
    e->loop = loop;
    e->track_ = track;
    t.current = std::move(e);
    return t.current.get();
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view n, bool loop, float delay) {
    if (track < 0) track = 0;
    if (static_cast<int>(tracks_.size()) <= track || !tracks_[track].current)
        return SetAnimation(track, n, loop);
    const Animation* anim = Find(n);
    auto e = std::make_unique<TrackEntry>();
    e->animation_ = anim;
    e->loop = loop;
    e->track_ = track;
    e->delay = delay;
    tracks_[track].queue.push_back(std::move(e));
    return tracks_[track].queue.back().get();
}

TrackEntry* AnimationState::GetCurrent(int track) {
    return track >= 0 && track < static_cast<int>(tracks_.size()) ? tracks_[track].current.get() : nullptr;
}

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

void AnimationState::Update(float dt) {
    retired_.clear();
    for (std::size_t ti = 0; ti < tracks_.size(); ++ti) {
        TrackEntry* e = tracks_[ti].current.get();
        if (!e) continue;
        if (!e->started_) {
            e->started_ = true;
            e->Start.Invoke(e);
            Start.Invoke(e);
            if (tracks_[ti].current.get() != e) continue;
        }
        float step = dt * timeScale * e->timeScale;
        float before = e->trackTime;
        e->trackTime += std::max(0.f, step);
        float end = e->animationEnd();
        if (end <= 0) end = 0.0001f;
        int cyclesBefore = static_cast<int>(std::floor(before / end));
        int cyclesNow = static_cast<int>(std::floor(e->trackTime / end));
        int newCompletions =
            e->loop ? cyclesNow - cyclesBefore : (e->completed_ == 0 && e->trackTime >= end ? 1 : 0);
        for (int k = 0; k < newCompletions && tracks_[ti].current.get() == e; ++k) {
            ++e->completed_;
            e->Complete.Invoke(e);
            Complete.Invoke(e);
        }
        // A queued animation follows once the current one has completed and its delay passed.
        Track& t = tracks_[ti];
        if (t.current.get() == e && !t.queue.empty() && e->completed_ > 0) {
            TrackEntry* next = t.queue.front().get();
            float over = e->trackTime - end * std::max(1, e->completed_);
            if (over >= next->delay) {
                e->End.Invoke(e);
                End.Invoke(e);
                retired_.push_back(std::move(t.current));
                t.current = std::move(t.queue.front());
                t.queue.erase(t.queue.begin());
            }
        }
    }
}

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
    if (data_ && !data_->HasSkin(n)) throw std::invalid_argument("Skin not found: " + std::string(n));
    skin_ = std::string(n);
}

void SkinColors(std::string_view skin, Color& body, Color& head) {
    uint32_t h = Fnv(skin);
    auto channel = [&](int shift) { return 0.25f + static_cast<float>((h >> shift) & 0xFF) / 255.f * 0.7f; };
    body = {channel(0), channel(8), channel(16), 1};
    head = {0.96f, 0.80f - static_cast<float>((h >> 24) & 0x3F) / 255.f, 0.62f, 1};
}

namespace {
// Body, head and (by the skin's hash) a hat: a figure that tells skins apart at a glance.
void DrawFigure(gfx::Painter& p, Vector2 base, float w, float hgt, const Skeleton& sk, float bob,
                Color tint) {
    Color body, head;
    SkinColors(sk.skinName(), body, head);
    Color c = sk.color() * tint;
    float lift = std::sin(bob * 2 * mathf::PI) * hgt * 0.03f;
    float bw = w * 0.6f, bh = hgt * 0.55f;
    p.FillRect({base.x - bw / 2, base.y + lift, bw, bh}, body * c);
    float r = w * 0.28f;
    Vector2 headCentre{base.x + (sk.ScaleX < 0 ? -1.f : 1.f) * w * 0.04f, base.y + lift + bh + r};
    p.FillCircle(headCentre, r, head * c);
    // An eye on the facing side shows the flip.
    p.FillCircle({headCentre.x + (sk.ScaleX < 0 ? -1.f : 1.f) * r * 0.45f, headCentre.y + r * 0.1f},
                 r * 0.15f, Color{0.1f, 0.1f, 0.1f, 1} * Color{1, 1, 1, c.a});
}
}  // namespace

// ---------------------------------------------------------------- SkeletonAnimation
SkeletonAnimation::SkeletonAnimation() {
    EnsureSystem();
    WorldSkeletons().push_back(this);
}
SkeletonAnimation::~SkeletonAnimation() {
    std::erase(WorldSkeletons(), this);
}

void SkeletonPlayback::Initialize(const SkeletonDataPtr& data, const std::string& skin, bool overwrite) {
    if (initialized && !overwrite) return;
    skeleton = Skeleton(data);
    state.Reset(data);
    if (data && data->HasSkin(skin)) skeleton.SetSkin(skin);
    initialized = true;
}
void SkeletonPlayback::Step(const SkeletonDataPtr& data, const std::string& skin, float dt, float timeScale) {
    Initialize(data, skin, false);
    state.Update(dt * timeScale);
    if (TrackEntry* e = state.GetCurrent(0))
        bob = e->animationEnd() > 0 ? e->trackTime / e->animationEnd() : 0;
}

void SkeletonAnimation::Initialize(bool overwrite) {
    play_.Initialize(skeletonDataAsset, initialSkinName, overwrite);
}
void SkeletonAnimation::Awake() {
    Initialize();
}

std::string SkeletonAnimation::AnimationName() const {
    auto* self = const_cast<SkeletonAnimation*>(this);
    TrackEntry* e = self->play_.state.GetCurrent(0);
    return e ? e->animationName() : std::string();
}
void SkeletonAnimation::SetAnimationName(std::string_view n) {
    Initialize();
    if (n.empty()) {
        play_.state.ClearTrack(0);
        return;
    }
    if (AnimationName() == n) return;
    play_.state.SetAnimation(0, n, loop);
}

void SkeletonAnimation::Step(float dt) {
    play_.Step(skeletonDataAsset, initialSkinName, dt, timeScale);
}

void SkeletonAnimation::Render(gfx::Painter& p, const Camera& camera) {
    Vector3 pos = transform()->position();
    Vector3 scale = transform()->lossyScale();
    Vector3 s = camera.WorldToScreenPoint(pos);
    float upp = camera.unitsPerPixel();
    float w = figureSize.x * std::fabs(scale.x * play_.skeleton.ScaleX) / upp;
    float h = figureSize.y * std::fabs(scale.y * play_.skeleton.ScaleY) / upp;
    Skeleton sk = play_.skeleton;
    if (scale.x < 0) sk.ScaleX = -sk.ScaleX;
    DrawFigure(p, {s.x, s.y}, w, h, sk, play_.bob, Color::white());
}

// ---------------------------------------------------------------- SkeletonGraphic
SkeletonGraphic::SkeletonGraphic() {
    EnsureSystem();
    UiSkeletons().push_back(this);
}
SkeletonGraphic::~SkeletonGraphic() {
    std::erase(UiSkeletons(), this);
}
void SkeletonGraphic::Initialize(bool overwrite) {
    play_.Initialize(skeletonDataAsset, initialSkinName, overwrite);
}
void SkeletonGraphic::Awake() {
    Initialize();
}
void SkeletonGraphic::Step(float dt) {
    play_.Step(skeletonDataAsset, initialSkinName, dt, timeScale);
}
void SkeletonGraphic::Draw(ui::UiDrawContext& ctx) {
    auto* rt = rectTransform();
    if (!rt) return;
    gfx::Quad q = ScreenQuad(rt->rect());
    float w = (q.corner[3] - q.corner[0]).magnitude(), h = (q.corner[1] - q.corner[0]).magnitude();
    Vector2 base = (q.corner[0] + q.corner[3]) * 0.5f;
    DrawFigure(*ctx.painter, base, w, h * 0.85f, play_.skeleton, play_.bob, DrawColor(ctx));
}

}  // namespace engine::spine
