#pragma once
// A competitor's spy: floats into an office on a balloon from ten units to one side, lands at a
// desk, walks between the office's desks and slows the office's work while it is there. It
// leaves by itself after its time, or when the player taps the office (FoundSpy), which pays the
// row's reward through the spy service.
#include <vector>

#include "config/config_rows.h"
#include "engine/anim/skeleton.h"
#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/gfx/renderer.h"
#include "simulation/tower/office_spy.h"

namespace game {

class OfficeRoomBehaviour;
class SpyService;

class SpyBehaviour : public OfficeSpy {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/Spy";
    static constexpr const char* kBalloonSpritePath = "Graphics/Tower/spy_balloon";
    static constexpr const char* kAppearSoundPath = "Sounds/Factory/spy_appear";
    static constexpr const char* kVanishSoundPath = "Sounds/Factory/spy_vanish";
    static constexpr const char* kFlyAnimation = "olympia_balloonflyer";
    static constexpr const char* kWalkAnimation = "walk";
    static constexpr const char* kVanishAnimation = "vanish_spy";
    /// Units to the side of the office where the flight starts.
    static constexpr float kEntryOffset = 10.f;
    /// Closer than this to a goal counts as arrived.
    static constexpr float kLandingDistance = 0.1f;
    /// Seconds from leaving to the object's end.
    static constexpr float kVanishSeconds = 5.f;

    engine::Ref<OfficeRoomBehaviour> ChosenOffice;
    engine::Ref<engine::spine::SkeletonAnimation> SkeletonRig;
    /// The balloon it flies in with (shown until it lands).
    engine::Ref<engine::SpriteRenderer> Balloon;
    /// Units per second of scaled time.
    float Speed = 2;
    /// Seconds it stays once landed.
    float TimeToLife = 0;
    float lifeCounter = 0;
    /// The share of work speed the office loses.
    float DistractionValue = 0;
    ::Spy Values;
    engine::Ref<game::SpyService> SpyService;
    engine::Vector3 currentGoal{};
    bool hasGoal = false;
    bool landed = false;
    bool vanished = false;
    engine::Vector3 normalScale{1, 1, 1};
    engine::AudioClipPtr AppearSound, VanishSound;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// The spy leaves: the office works at full speed again and the object goes 5 s later.
    void RemoveSpy();
    /// The player caught the spy: it leaves and its reward is paid (once).
    void FoundSpy() override;

    /// Registers the spy template when none is registered at its path.
    static engine::TemplateRef LoadTemplate();

  private:
    void SetAnimation(const char* name, bool loop);
    /// The desk positions of the office (its own position when it has none).
    std::vector<engine::Vector3> Goals() const;
    void NextGoal();
    void ReleaseOffice();
};

}  // namespace game
