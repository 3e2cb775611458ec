/*
 * Moves one spy through its visit to an office: a flight in from one side, strolls between desks,
 * then a vanishing act. The spy service fills in the office, the life time and the row before
 * Start runs; Start slows the office and picks the first goal, and Update then carries the figure
 * from goal to goal. Leaving through time-out or capture goes through RemoveSpy, and the vanished
 * flag makes that happen once. The office's ActiveSpy and RoomWorkSpeedMultiplier are shared with
 * the office and the service, so they are given back in one place, ReleaseOffice, which
 * destruction also reaches.
 */
#include "progression/spy_behaviour.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/gfx/texture.h"
#include "framework/feedback/sound_system.h"
#include "framework/helpers/list_extensions.h"
#include "progression/spy_service.h"
#include "simulation/tower/office_room_behaviour.h"

namespace game {

void SpyBehaviour::SetAnimation(const char* name, bool loop) {
    engine::spine::SkeletonAnimation* rig = SkeletonRig.get();
    if (!rig) return;
    rig->loop = loop;
    try {
        rig->state().SetAnimation(0, name, loop);
    } catch (const std::exception& e) {
        // A skeleton without the animation keeps its pose; the spy works all the same.
        engine::Log::Warning(std::string("Spy: ") + e.what());
    }
}

std::vector<engine::Vector3> SpyBehaviour::Goals() const {
    std::vector<engine::Vector3> goals;
    OfficeRoomBehaviour* office = ChosenOffice.get();
    if (!office) return goals;
    // Desk anchors that no longer exist are skipped. The result is empty only when the office
    // itself is gone, so Start may draw from it without a check while it holds an office.
    for (const auto& anchor : office->WaypointDesks)
        if (engine::Transform* t = anchor.get()) goals.push_back(t->position());
    if (goals.empty()) goals.push_back(office->transform()->position());
    return goals;
}

void SpyBehaviour::Start() {
    // Caught before its first frame.
    if (vanished) return;
    OfficeRoomBehaviour* office = ChosenOffice.get();
    SetAnimation(kFlyAnimation, true);
    // A dark coat: the figure drawn in a dim tint.
    if (engine::spine::SkeletonAnimation* rig = SkeletonRig.get()) rig->skeleton().SetColor({0.45f, 0.45f, 0.5f, 1});
    normalScale = transform()->localScale();
    // Without an office (a spy not sent by the service) there is nothing to slow down.
    if (!office) return;
    // Set outright, not multiplied in: a DistractionValue of 0.25 gives 0.75. ReleaseOffice can
    // therefore restore the speed by writing 1.
    office->RoomWorkSpeedMultiplier = 1 - DistractionValue;
    const engine::Vector3 at = office->transform()->position();
    if (engine::Random::value() >= 0.5f) {
        transform()->set_position({at.x - kEntryOffset, at.y, at.z});
    } else {
        // Coming from the right, the figure is mirrored to face the office. The sign stays in
        // normalScale, which is why NextGoal takes the absolute value of x before it chooses a
        // direction.
        normalScale.x = -normalScale.x;
        transform()->set_localScale(normalScale);
        transform()->set_position({at.x + kEntryOffset, at.y, at.z});
    }
    currentGoal = ListExtensions::GetRandom(Goals());
    hasGoal = true;
    office->ActiveSpy = engine::Ref<SpyBehaviour>(this);
    SoundSystem::PlaySound(AppearSound, transform()->position(), 25, MixerGroups::Employees, 1);
}

void SpyBehaviour::NextGoal() {
    // Another desk, each of the others with equal chance; an office with one place keeps the spy
    // standing there.
    std::vector<engine::Vector3> others;
    // Places closer than kLandingDistance to the current goal count as the same place, so two
    // desks 0.05 apart never send the spy back and forth between them.
    for (const engine::Vector3& goal : Goals())
        if (engine::Vector3::Distance(goal, currentGoal) >= kLandingDistance) others.push_back(goal);
    if (others.empty()) return;
    currentGoal = ListExtensions::GetRandom(others);
    const float x = std::fabs(normalScale.x);
    transform()->set_localScale({currentGoal.x > transform()->position().x ? x : -x, normalScale.y, normalScale.z});
}

void SpyBehaviour::Update() {
    if (vanished) return;
    const float dt = engine::Time::deltaTime();
    if (landed) {
        // The flight does not use up the stay: the counter starts with the landing. With a
        // TimeToLife of 20, a spy that flies for 5 seconds leaves about 25 seconds after it
        // appeared.
        lifeCounter += dt;
        if (lifeCounter >= TimeToLife) {
            RemoveSpy();
            return;
        }
    }
    if (!hasGoal) return;
    engine::Transform* t = transform();
    // MoveTowards stops at the goal instead of passing it, so a long frame cannot make the spy
    // overshoot and miss the arrival test below.
    t->set_position(engine::Vector3::MoveTowards(t->position(), currentGoal, Speed * dt));
    if (engine::Vector3::Distance(t->position(), currentGoal) >= kLandingDistance) return;
    // Runs on the first arrival only; later arrivals just choose the next desk.
    if (!landed) {
        landed = true;
        SetAnimation(kWalkAnimation, true);
        if (engine::SpriteRenderer* balloon = Balloon.get()) balloon->gameObject()->SetActive(false);
    }
    NextGoal();
}

void SpyBehaviour::ReleaseOffice() {
    // Safe to call repeatedly. RemoveSpy calls it at once and OnDestroy again about 5 seconds
    // later; if another spy has taken the office in between, ActiveSpy differs and that spy's
    // slowdown stays.
    OfficeRoomBehaviour* office = ChosenOffice.get();
    // Only the office's own spy gives it back its speed.
    if (!office || office->ActiveSpy.get() != this) return;
    office->ActiveSpy.reset();
    office->RoomWorkSpeedMultiplier = 1;
}

void SpyBehaviour::RemoveSpy() {
    if (vanished) return;
    // Set before anything else, so Update stops moving the figure and a further tap finds nothing
    // to catch while the object waits for its end. It also keeps Start from slowing the office
    // again.
    vanished = true;
    ReleaseOffice();
    SetAnimation(kVanishAnimation, false);
    if (engine::SpriteRenderer* balloon = Balloon.get()) balloon->gameObject()->SetActive(false);
    SoundSystem::PlaySound(VanishSound, transform()->position(), 25, MixerGroups::Employees, 1);
    engine::Object::Destroy(gameObject(), kVanishSeconds);
}

void SpyBehaviour::FoundSpy() {
    // A spy that has already left can be caught no more.
    if (vanished) return;
    // The object outlives this call by kVanishSeconds, so the service can still read its position
    // as the starting point of the reward's flight.
    RemoveSpy();
    if (game::SpyService* service = SpyService.get()) service->SpyFound(Values, gameObject());
}

void SpyBehaviour::OnDestroy() {
    // An office sold under a spy takes it along; an office that stays works at full speed again.
    ReleaseOffice();
}

namespace {

engine::spine::SkeletonDataPtr SpySkeletonData() {
    static const engine::spine::SkeletonDataPtr data = engine::spine::SkeletonData::Create(
        "spy", {"spy_0"},
        {std::string(SpyBehaviour::kFlyAnimation), std::string(SpyBehaviour::kWalkAnimation),
         std::string(SpyBehaviour::kVanishAnimation) + ":1.5"});
    return data;
}

engine::GameObject* BuildSpy(engine::Transform* parent) {
    auto* go = engine::GameObject::Create("Spy", parent);
    auto* rig = go->AddComponent<engine::spine::SkeletonAnimation>();
    rig->skeletonDataAsset = SpySkeletonData();
    rig->initialSkinName = "spy_0";
    rig->set_figureSize({0.6f, 1.2f});
    rig->loop = true;
    rig->sortingOrder = 6;
    auto* balloonObject = engine::GameObject::Create("Balloon", go->transform());
    balloonObject->transform()->set_localPosition({0, 1.55f, 0.01f});
    auto* balloon = balloonObject->AddComponent<engine::SpriteRenderer>();
    balloon->sprite = engine::Sprites::Load(SpyBehaviour::kBalloonSpritePath);
    balloon->sortingOrder = 6;
    auto* spy = go->AddComponent<SpyBehaviour>();
    spy->SkeletonRig = engine::Ref<engine::spine::SkeletonAnimation>(rig);
    spy->Balloon = engine::Ref<engine::SpriteRenderer>(balloon);
    spy->AppearSound = engine::AudioClips::Load(SpyBehaviour::kAppearSoundPath);
    spy->VanishSound = engine::AudioClips::Load(SpyBehaviour::kVanishSoundPath);
    return go;
}

}  // namespace

engine::TemplateRef SpyBehaviour::LoadTemplate() {
    // A template already registered at this path wins; BuildSpy is the fallback.
    if (auto existing = engine::Templates::Load(kTemplatePath)) return existing;
    engine::Templates::Register(kTemplatePath, BuildSpy);
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
