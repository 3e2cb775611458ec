#pragma once
// The stapler long throw on a beach: the character throws a stapler as far as it can; it flies
// under gravity, lands and slides until it stops. Two skills help once a throw: wind pushes the
// flying stapler up, fire gives it forward speed and turns its fall into a rise. Balloon riders
// drift in the sky, a bird may be hit high up, and a sign drops onto the landing place showing the
// distance. With the game at the world's origin one unit along x is one metre.
//
// The game builds its stage when it is created (under the beach background); riders, the bird and
// the end tests run once a physics step.
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "engine/physics/physics.h"
#include "engine/ui/graphic.h"

namespace engine::spine {
class SkeletonAnimation;
}

namespace game {

class IPopupModule;
class OlympiaService;
class OlympiaThrowStapler;
class UIOlympiaGame;
class UIOlympiaVictoryData;
class UserService;

/// The flying stapler. Its collider stays off until three frames after the launch.
class StaplerBehaviour : public engine::Component, public engine::ICollisionHandler {
  public:
    engine::Ref<engine::Rigidbody> rb;
    /// The launch hand-over: the first late update with a non-zero wanted velocity launches.
    bool Started = false;
    engine::Vector3 WantedVelocity{};
    /// Degrees a second the stapler spins.
    float RotationSpeed = 540;
    engine::Ref<engine::spine::SkeletonAnimation> Skeleton;
    engine::Ref<engine::Transform> RotationTransform;
    engine::AudioClipPtr StaplerHitFloor;
    engine::Ref<engine::SphereCollider> collider;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    /// The fire skill's opening.
    void PlayOpenAnimation();
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    engine::Routine ColliderOn();
};

/// A sign that drops until it stands, then shows its text.
class OlympiaSignBehaviour : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> Text;
    engine::Ref<engine::spine::SkeletonAnimation> Skeleton;
    float Speed = 5;
    std::string FinalText;
    bool fall = true;

    void Update() override;
    /// The text shows (fully faded in).
    bool TextShown() const { return textShown_; }

  private:
    engine::Routine TextRoutine();
    bool textShown_ = false;
};

/// A balloon rider drifting sideways.
class BalloonflyerBehaviour : public engine::Component {
  public:
    engine::Vector3 velocity{};
    /// The balloon's picture (one of several colours).
    engine::SpritePtr BalloonSprite;

    void Start() override;
    void Update() override;
};

/// The bird a high throw may hit: it falls to the ground and leaves feathers.
class DeadBirdBehaviour : public engine::Component, public engine::ICollisionHandler {
  public:
    engine::Ref<OlympiaThrowStapler> OlympiaGame;
    engine::TemplateRef DeadBirdFeatherPrefab;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

class OlympiaThrowStapler : public engine::Component {
  public:
    // Template settings.
    engine::TemplateRef PlayerPrefab;
    engine::TemplateRef StaplerPrefab;
    engine::Vector3 StartPoint{};
    engine::Ref<engine::GameObject> Hitbox;
    engine::TemplateRef SignPrefab;
    engine::TemplateRef WindPrefab;
    engine::SpritePtr SkillIconOne, SkillIconOneGray, SkillIconTwo, SkillIconTwoGray;
    engine::Vector3 throwAngle{0.5f, 0.5f, 0};
    float BirdHeigth = 15;
    float BirdTimer = 2.75f;
    float BirdChance = 0.5f;
    engine::TemplateRef BirdPrefab;
    engine::AudioClipPtr BirdHitSound;

    // Run state.
    engine::Ref<engine::GameObject> player;
    float throwSpeed = 0;
    engine::Ref<engine::GameObject> stapler;
    engine::Ref<engine::Rigidbody> staplerRigidbody;
    bool gameStarted = false;
    bool skillWindUsed = false, skillFireUsed = false;
    engine::Ref<UIOlympiaGame> currentUi;
    float velocityCriticalTimer = 0;
    bool birdSpawned = false;
    float birdCounter = 0;
    engine::Ref<StaplerBehaviour> staplerBehaviour;
    int passedTens = 0;

    /// Share of the throw animation's length after which the stapler leaves the hand.
    static constexpr float kReleaseShare = 0.65f;
    /// Speeds at or below which the end tests count.
    static constexpr float kStopSpeed = 0.2f;
    /// Seconds of small vertical speed that end a run.
    static constexpr float kCriticalSeconds = 0.5f;
    /// Seconds the result sign shows before the result popup.
    static constexpr float kResultDelay = 3.5f;

    /// Builds the stage.
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The bar's buttons.
    void GameStart();
    void SpecialWind();
    void SpecialFire();

    /// Creates the stapler and launches it (the throw routine's end).
    void Throw();
    void SpawnBalloonRider();
    void SpawnBird();
    /// Ends the run: the bar closes, the sign drops and the result follows.
    void GameOver();
    /// The record and points of a throw of this distance (metres, before rounding); the best
    /// distance is updated.
    std::shared_ptr<UIOlympiaVictoryData> MakeResult(float distance, int& points);
    /// The throw has ended and its result is shown or due.
    bool Finishing() const { return finishing_; }
    /// The sign of the best distance, or none.
    engine::GameObject* BestSign() const { return bestSign_.get(); }
    engine::GameObject* ResultSign() const { return resultSign_.get(); }
    engine::GameObject* Bird() const { return bird_.get(); }
    int BalloonRiders() const { return riders_; }

  private:
    void BuildStage();
    void Unwire();
    float SkillModifier() const;
    engine::GameObject* MakeSign(engine::Transform* parent, engine::Vector3 local, const std::string& text);
    engine::Routine ThrowRoutine();
    engine::Routine ResultRoutine(std::shared_ptr<UIOlympiaVictoryData> record, int points);

    IPopupModule* popupModule_ = nullptr;
    OlympiaService* olympia_ = nullptr;
    UserService* userService_ = nullptr;
    engine::Ref<engine::GameObject> bestSign_, resultSign_, bird_;
    int riders_ = 0;
    bool finishing_ = false;
};

}  // namespace game
