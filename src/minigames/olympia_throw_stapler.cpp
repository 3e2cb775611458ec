/*
 * Runs one stapler throw from stage building to result popup. BuildStage sets the scene and wires
 * the bar's buttons; GameStart plays the throw animation, and ThrowRoutine calls Throw part-way
 * through it. Throw only hands a wanted velocity to StaplerBehaviour, whose LateUpdate applies it
 * and sets Started, the flag without which FixedUpdate's end tests do not count. From then on
 * physics moves the stapler, the two skills change its velocity, and FixedUpdate adds riders and
 * perhaps a bird. GameOver latches finishing_, freezes the stapler, computes the result and leaves
 * the sign and popup to ResultRoutine.
 */
#include "minigames/olympia_throw_stapler.h"

#include <cmath>
#include <cstdio>

#include "config/load_parts_of_config.h"
#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "engine/io/culture.h"
#include "framework/feedback/sound_system.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "minigames/olympia_service.h"
#include "minigames/olympia_templates.h"
#include "minigames/ui_olympia_game.h"
#include "minigames/ui_olympia_victory.h"
#include "simulation/user_service.h"
#include "ui/camera_controller.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;

// Both collision handlers react only to objects with this tag; contacts with anything else make no
// sound and no feathers.
constexpr const char* kHitboxTag = "Hitbox";
// Used to play the throw and to look up its length, so the release moment follows the animation
// that is really shown.
constexpr const char* kThrowAnimation = "olympia_tackerweitwurf";

engine::spine::SkeletonAnimation* SkeletonOf(GameObject* go) {
    return go ? go->GetComponentInChildren<engine::spine::SkeletonAnimation>(true) : nullptr;
}

// Order matters: the skin name is read while the skeleton initialises, so it is set first, and the
// forced rebuild discards the running animation, so loop and animation come last.
void SetPose(engine::spine::SkeletonAnimation* skeleton, const std::string& skin, const char* animation, bool loop) {
    if (!skeleton) return;
    skeleton->initialSkinName = skin;
    skeleton->Initialize(true);
    skeleton->loop = loop;
    skeleton->SetAnimationName(animation);
}

// Two decimals per coordinate: {1.5, 0, -5} gives "(1.50, 0.00, -5.00)". Text too long for the
// buffer is cut, still terminated.
std::string PositionText(Vector3 p) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buffer;
}

}  // namespace

// ---------------------------------------------------------------- the stapler

void StaplerBehaviour::Awake() {
    // References already set by the template are kept; the lookup only fills empty ones.
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    if (!collider) collider = GetComponent<engine::SphereCollider>();
    if (collider) collider->set_enabled(false);
}

// A zero wanted velocity means that no launch has been ordered yet. The body gets its velocity
// before Started turns true, because FixedUpdate would otherwise take the still motionless stapler
// for one that has stopped and end the run.
void StaplerBehaviour::LateUpdate() {
    if (Started) return;
    if (WantedVelocity.x == 0 && WantedVelocity.y == 0 && WantedVelocity.z == 0) return;
    if (rb) rb->set_velocity(WantedVelocity);
    Started = true;
    StartRoutine(ColliderOn());
}

// The delay lets the stapler get away from where it was created before its contacts count.
engine::Routine StaplerBehaviour::ColliderOn() {
    for (int i = 0; i < 3; ++i) co_await engine::WaitForEndOfFrame();
    if (collider) collider->set_enabled(true);
}

// Turns RotationTransform by script, apart from the body's physics: at 540 degrees a second a
// frame of 0.02 s adds 10.8 degrees. GameOver stops the spin by setting the speed to 0.
void StaplerBehaviour::Update() {
    if (RotationTransform) RotationTransform->Rotate(engine::Time::deltaTime() * RotationSpeed);
}

void StaplerBehaviour::PlayOpenAnimation() {
    if (Skeleton) {
        Skeleton->Initialize();
        Skeleton->state().SetAnimation(0, "aufklapp", false);
    }
}

void StaplerBehaviour::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag(kHitboxTag)) return;
    // A collision may come without contact points; the stapler's own position then places the
    // sound.
    const Vector3 at = collision.contactCount() > 0 ? collision.GetContact(0).point : transform()->position();
    SoundSystem::PlaySound(StaplerHitFloor, at, 30, MixerGroups::Office, 1);
}

// ---------------------------------------------------------------- signs, riders, the bird

void OlympiaSignBehaviour::Update() {
    // The drop is measured in the parent's space. A sign placed at y 10 with speed 5 needs about 2
    // s to reach the 0.05 limit; one placed below the limit, as the best-distance sign at -4,
    // lands at its first update.
    if (!fall) return;
    Vector3 p = transform()->localPosition();
    p.y -= Speed * engine::Time::deltaTime();
    transform()->set_localPosition(p);
    if (p.y > 0.05f) return;
    // Cleared before the routine starts, so that the landing animation and the text run once.
    fall = false;
    if (Skeleton) {
        Skeleton->Initialize();
        Skeleton->state().SetAnimation(0, "sign", false);
    }
    StartRoutine(TextRoutine());
}

// Waits a second, then fades the text in over another. Elapsed seconds serve directly as alpha, so
// 0.4 s gives 0.4. The test for more than 1 comes first in the loop, so the last pass sets full
// alpha before TextShown turns true.
engine::Routine OlympiaSignBehaviour::TextRoutine() {
    co_await engine::WaitForSeconds(1);
    if (Text) Text->set_text(FinalText);
    float elapsed = 0;
    for (;;) {
        if (elapsed > 1) {
            if (Text) Text->color = engine::Color{0, 0, 0, 1};
            textShown_ = true;
            co_return;
        }
        elapsed += engine::Time::deltaTime();
        if (Text) Text->color = engine::Color{0, 0, 0, std::min(1.f, elapsed)};
        co_await engine::NextFrame();
    }
}

// The sprite is read here and not in Awake because SpawnBalloonRider assigns it after adding the
// component.
void BalloonflyerBehaviour::Start() {
    const float v = engine::Random::Range(-3.f, 3.f);
    velocity = {v, 0, 0};
    // Leftward riders are mirrored by negating the x scale; the balloon, a child, is mirrored with
    // them.
    if (v < 0) {
        Vector3 s = transform()->localScale();
        transform()->set_localScale({-s.x, s.y, s.z});
    }
    if (BalloonSprite) {
        // The balloon the rider hangs from.
        GameObject* balloon = GameObject::Create("Balloon", transform());
        balloon->transform()->set_localPosition({0, 1.25f, 0.01f});
        auto* renderer = balloon->AddComponent<engine::SpriteRenderer>();
        renderer->sprite = BalloonSprite;
        renderer->sortingOrder = 4;
    }
}

void BalloonflyerBehaviour::Update() {
    transform()->set_position(transform()->position() + velocity * engine::Time::deltaTime());
}

void DeadBirdBehaviour::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag(kHitboxTag)) return;
    engine::Log::Info("Collision Enter Dead Bird! - Hitbox");
    if (!DeadBirdFeatherPrefab || !OlympiaGame) return;
    // The feathers belong to the game and not to the bird, so they stay at the point of impact
    // while the bird moves on.
    GameObject* feathers = DeadBirdFeatherPrefab->Instantiate(OlympiaGame->transform());
    if (!feathers) return;
    feathers->set_name("Feathers");
    const Vector3 at = collision.contactCount() > 0 ? collision.GetContact(0).point : transform()->position();
    feathers->transform()->set_position(at);
    engine::Log::Info(feathers->name() + " " + PositionText(feathers->transform()->position()));
}

// ---------------------------------------------------------------- the game

float OlympiaThrowStapler::SkillModifier() const { return olympia_ ? olympia_->GetAllSkillModifier() : 1.f; }

// The services must be fetched before BuildStage, which reads them. User and Olympia services may
// be absent: the skin then falls back to a default and the attributes to 0.
void OlympiaThrowStapler::Awake() {
    popupModule_ = ModuleManager::GetModule<IPopupModule>();
    olympia_ = ServiceManager::TryGetService<OlympiaService>();
    userService_ = ServiceManager::TryGetService<UserService>();
    BuildStage();
}

// The text is only stored here; the sign shows it after landing. Without a template or an instance
// the result is null, which callers must accept.
engine::GameObject* OlympiaThrowStapler::MakeSign(engine::Transform* parent, Vector3 local, const std::string& text) {
    GameObject* sign = SignPrefab ? SignPrefab->Instantiate(parent) : nullptr;
    if (!sign) return nullptr;
    sign->transform()->set_localPosition(local);
    if (auto* behaviour = sign->GetComponent<OlympiaSignBehaviour>()) behaviour->FinalText = text;
    return sign;
}

// The thrower comes first, since the riders are placed around it and the camera follows it.
void OlympiaThrowStapler::BuildStage() {
    UserData* user = userService_ ? userService_->User() : nullptr;
    const std::string skin = user ? user->ChosenOlympiaCharacter : std::string("programmer_0");

    GameObject* thrower =
        PlayerPrefab ? PlayerPrefab->Instantiate(transform()) : GameObject::Create("Player", transform());
    thrower->transform()->set_localPosition(StartPoint);
    player = thrower;
    SetPose(SkeletonOf(thrower), skin, "idle", true);

    const int strength = olympia_ ? olympia_->GetOlympiaAttribute(OlympiaAttribute::Strength) : 0;
    const int precision = olympia_ ? olympia_->GetOlympiaAttribute(OlympiaAttribute::Precision) : 0;
    // Speed is 5 * (strength + precision)^0.4. A sum of 32 gives 4 * 5 = 20, which the default
    // throw angle turns into (10, 10, 0). Doubling the sum raises the speed by only about a third.
    // The clamp at 0 matters because a negative base with a fractional exponent yields NaN.
    throwSpeed = std::pow(static_cast<float>(std::max(0, strength + precision)), 0.4f) * 5;

    if (popupModule_) {
        auto data = std::make_shared<OlympiaGamePopupData>();
        data->SkillIconOne = SkillIconOne;
        data->SkillIconTwo = SkillIconTwo;
        data->SkillIconGrayOne = SkillIconOneGray;
        data->SkillIconGrayTwo = SkillIconTwoGray;
        currentUi = dynamic_cast<UIOlympiaGame*>(popupModule_->OpenPopup(
            UIOlympiaGame::LoadTemplate(), data, popup_layer::kMinigame, kKeepOthers, kNoBlocker));
    }
    // If the popup did not open or is of another type, currentUi is empty and nothing is wired.
    // Handlers added here must also be removed in Unwire.
    if (UIOlympiaGame* bar = currentUi.get()) {
        bar->StartClick.RemoveThenAdd(this, &OlympiaThrowStapler::GameStart);
        bar->SkillOneClick.RemoveThenAdd(this, &OlympiaThrowStapler::SpecialWind);
        bar->SkillTwoClick.RemoveThenAdd(this, &OlympiaThrowStapler::SpecialFire);
    }

    // The upper bound is excluded, so the stage starts with 2, 4 or 6 riders.
    const int riders = 2 * engine::Random::Range(1, 4);
    for (int i = 0; i < riders; ++i) SpawnBalloonRider();

    if (CameraController* camera = CameraController::Main()) camera->FollowSceneObject(thrower);
    if (Hitbox) Hitbox->transform()->set_localPosition(StartPoint);

    // The best distance is used directly as the sign's x, so a best of 12.3 stands at x 12.3.
    // Without an earlier best there is no sign.
    if (user && user->OlympiaThrowBest > 0) {
        bestSign_ = MakeSign(transform(), {user->OlympiaThrowBest, -4, 6},
                             engine::culture::FormatGeneral(user->OlympiaThrowBest));
        if (bestSign_) bestSign_->transform()->set_localScale({1.5f, 1.5f, 1.5f});
    }
}

// Before the throw, riders are scattered around the player, from 6 behind to 16 ahead. Once a
// stapler exists they appear 10 to 20 ahead of it: at x 30 that is between 40 and 50, in its path.
void OlympiaThrowStapler::SpawnBalloonRider() {
    const bool thrown = static_cast<bool>(stapler);
    const float baseX =
        thrown ? stapler->transform()->position().x : (player ? player->transform()->position().x : 0.f);
    const float offset = thrown ? engine::Random::Range(10.f, 20.f) : engine::Random::Range(-6.f, 16.f);
    const float z = engine::Random::Range(-2.f, 2.f);
    const float y = engine::Random::Range(2.f, 5.f);
    GameObject* rider = PlayerPrefab ? PlayerPrefab->Instantiate(transform()) : nullptr;
    if (!rider) return;
    rider->set_name("BalloonRider");
    rider->transform()->set_position({baseX + offset, y, z});
    SetPose(SkeletonOf(rider), OlympiaService::GetRandomEmployee(), "olympia_balloonflyer", true);
    auto* flyer = rider->AddComponent<BalloonflyerBehaviour>();
    static const char* const kBalloons[] = {"Graphics/Olympia/balloon_red", "Graphics/Olympia/balloon_yellow",
                                            "Graphics/Olympia/balloon_blue"};
    flyer->BalloonSprite = OlympiaBalloonSprite(kBalloons[engine::Random::Range(0, 3)]);
    // Counts riders created, and is not lowered afterwards.
    ++riders_;
}

void OlympiaThrowStapler::GameStart() {
    // Both flags are needed: GameOver clears gameStarted, so finishing_ alone keeps a finished
    // game from starting again.
    if (gameStarted || finishing_) return;
    gameStarted = true;
    UserData* user = userService_ ? userService_->User() : nullptr;
    auto* skeleton = SkeletonOf(player.get());
    // SetPose rebuilds the skeleton, so the chosen skin must be given again or the thrower would
    // change looks.
    SetPose(skeleton, user ? user->ChosenOlympiaCharacter : std::string("programmer_0"), kThrowAnimation, false);
    if (player)
        if (auto* body = player->GetComponent<engine::Rigidbody>()) body->set_velocity({0.2f, 0, 0});
    if (currentUi && currentUi->StartButton) currentUi->StartButton->gameObject()->SetActive(false);
    StartRoutine(ThrowRoutine());
}

engine::Routine OlympiaThrowStapler::ThrowRoutine() {
    // One second stands in when the skeleton or animation is not found; the release then comes
    // after 0.65 s.
    float length = 1;
    if (auto* skeleton = SkeletonOf(player.get()); skeleton && skeleton->skeletonDataAsset)
        if (const auto* animation = skeleton->skeletonDataAsset->FindAnimation(kThrowAnimation))
            length = animation->duration;
    co_await engine::WaitForSeconds(kReleaseShare * length);
    Throw();
}

void OlympiaThrowStapler::Throw() {
    // One stapler per run: a second call, or one after the game has ended, does nothing.
    if (!gameStarted || stapler) return;
    // The thrower has been moving since GameStart, so the release point is its present position
    // and not StartPoint.
    const Vector3 from = player ? player->transform()->position() : Vector3{};
    GameObject* go = StaplerPrefab ? StaplerPrefab->Instantiate(transform()) : nullptr;
    if (!go) return;
    go->transform()->set_position({from.x, from.y, -5});
    stapler = go;
    staplerRigidbody = go->GetComponent<engine::Rigidbody>();
    staplerBehaviour = go->GetComponent<StaplerBehaviour>();
    const Vector3 wanted = throwAngle * throwSpeed;
    if (staplerBehaviour) {
        staplerBehaviour->WantedVelocity = wanted;
        // A throw without speed lies where it fell: it counts as launched, so that the end tests
        // end the run at once.
        if (wanted.x == 0 && wanted.y == 0 && wanted.z == 0) staplerBehaviour->Started = true;
    }
    if (CameraController* camera = CameraController::Main()) camera->FollowSceneObject(go);
}

// The bird appears at BirdHeigth, level with the stapler in x, and takes over its forward speed so
// that both travel on together. birdSpawned is set only once a bird exists, so a failed creation
// leaves later rolls possible.
void OlympiaThrowStapler::SpawnBird() {
    if (!BirdPrefab || !stapler) return;
    GameObject* bird = BirdPrefab->Instantiate(transform());
    if (!bird) return;
    bird->transform()->set_localPosition(
        {stapler->transform()->position().x, BirdHeigth, stapler->transform()->localPosition().z + 0.5f});
    if (auto* body = bird->GetComponent<engine::Rigidbody>())
        body->set_velocity({staplerRigidbody ? staplerRigidbody->velocity().x : 0.f, 0, 0});
    // Without this link the bird's collision handler returns before making feathers.
    if (auto* dead = bird->GetComponent<DeadBirdBehaviour>()) dead->OlympiaGame = this;
    SoundSystem::PlaySound(BirdHitSound, bird->transform()->position(), 25, MixerGroups::Office, 1);
    bird_ = bird;
    birdSpawned = true;
}

void OlympiaThrowStapler::FixedUpdate() {
    if (!gameStarted || !stapler || !staplerRigidbody) return;
    const float step = engine::Time::fixedDeltaTime();
    const Vector3 position = stapler->transform()->position();
    // passedTens is the next ten to cross, starting at 0: waves come just past x 0, 10, 20 and so
    // on. Each step releases one wave at most, so a stapler that skips several tens catches up
    // over the following steps.
    if (position.x > static_cast<float>(passedTens) * 10) {
        ++passedTens;
        const int riders = engine::Random::Range(1, 4);
        for (int i = 0; i < riders; ++i) SpawnBalloonRider();
    }
    // Time at or above BirdHeigth adds up, and dropping below pauses the count without clearing
    // it. With the default settings each 2.75 s up there allows one roll at 50%, so 5.5 s give a
    // 75% chance of a bird.
    if (!birdSpawned && stapler->transform()->localPosition().y >= BirdHeigth) {
        birdCounter += step;
        if (birdCounter >= BirdTimer) {
            if (engine::Random::value() <= BirdChance) SpawnBird();
            birdCounter = 0;
        }
    }
    const bool started = staplerBehaviour && staplerBehaviour->Started;
    const Vector3 velocity = staplerRigidbody->velocity();
    // Forward speed is tested with its sign, so a stapler bounced backwards also ends the run.
    if (started && velocity.x <= kStopSpeed) {
        GameOver();
        return;
    }
    // Catches a stapler that still slides forward but no longer rises or falls. The timer sums
    // such steps over the whole flight, so moments near the top of an arc count too; with steps of
    // 0.02 s about 25 are enough.
    if (started && velocity.y >= -kStopSpeed && velocity.y <= kStopSpeed) {
        velocityCriticalTimer += step;
        if (velocityCriticalTimer >= kCriticalSeconds) GameOver();
    }
}

// Adds to the vertical speed and leaves the rest alone. The push is power per level * level *
// modifier: 2 * 3 * 1.5 would add 9. Level 0 adds nothing, yet the skill is spent.
void OlympiaThrowStapler::SpecialWind() {
    if (!stapler || skillWindUsed || !gameStarted || !staplerRigidbody) return;
    skillWindUsed = true;
    UserData* user = userService_ ? userService_->User() : nullptr;
    const float up = LoadPartsOfConfig::OlympiaValues.ThrowWindPowerPerLevel *
                     static_cast<float>(user ? user->OlympiaSkillThrowOne : 0) * SkillModifier();
    staplerRigidbody->set_velocity(staplerRigidbody->velocity() + Vector3{0, up, 0});
    if (currentUi) currentUi->DisableButtonSkillOne();
    if (WindPrefab) WindPrefab->Instantiate(stapler->transform());
}

void OlympiaThrowStapler::SpecialFire() {
    if (!stapler || skillFireUsed || !gameStarted || !staplerRigidbody) return;
    const Vector3 v = staplerRigidbody->velocity();
    // Fire works only on a falling stapler. The test precedes the used flag, so a click during the
    // rise does not spend the skill.
    if (!(v.y < 0)) return;
    skillFireUsed = true;
    UserData* user = userService_ ? userService_->User() : nullptr;
    const float forward = LoadPartsOfConfig::OlympiaValues.ThrowFireSpeedPerLevel *
                          static_cast<float>(user ? user->OlympiaSkillThrowTwo : 0) * SkillModifier();
    // With a forward gain of 5, a velocity of (12, -8) becomes (17, 8): the fall is mirrored into
    // an equally fast rise.
    staplerRigidbody->set_velocity({v.x + forward, -v.y, v.z});
    if (staplerBehaviour) staplerBehaviour->PlayOpenAnimation();
    if (currentUi) currentUi->DisableButtonSkillTwo();
}

// Called by GameOver and again by OnDestroy, so it must cope with a bar that is gone or already
// unwired.
void OlympiaThrowStapler::Unwire() {
    if (UIOlympiaGame* bar = currentUi.get()) {
        bar->StartClick.Remove(this, &OlympiaThrowStapler::GameStart);
        bar->SkillOneClick.Remove(this, &OlympiaThrowStapler::SpecialWind);
        bar->SkillTwoClick.Remove(this, &OlympiaThrowStapler::SpecialFire);
    }
}

std::shared_ptr<UIOlympiaVictoryData> OlympiaThrowStapler::MakeResult(float rawDistance, int& points) {
    UserData* user = userService_ ? userService_->User() : nullptr;
    const float distance = static_cast<float>(engine::culture::RoundHalfEven(rawDistance, 1));
    if (user && distance > user->OlympiaThrowBest) user->OlympiaThrowBest = distance;
    points = std::max(0, static_cast<int>(std::trunc(distance * 1.5f)));
    auto record = std::make_shared<UIOlympiaVictoryData>();
    record->StatNameOne = TranslationManager::GetTranslation(TranslationKeys::width);
    record->ResultOne = engine::culture::FormatGeneral(distance) + " m";
    record->BestValue = engine::culture::FormatGeneral(user ? user->OlympiaThrowBest : distance) + " m";
    record->BestHead = TranslationManager::GetTranslation(TranslationKeys::ThrowStaplerBest);
    record->RewardAmount = std::to_string(points);
    return record;
}

void OlympiaThrowStapler::GameOver() {
    // FixedUpdate can reach this from two tests; the latch makes sure that only one result is
    // produced.
    if (finishing_) return;
    finishing_ = true;
    Unwire();
    if (staplerBehaviour) staplerBehaviour->RotationSpeed = 0;
    // With this cleared FixedUpdate returns at once, so no riders, birds or end tests follow.
    gameStarted = false;
    if (staplerRigidbody) {
        staplerRigidbody->set_velocity({0, 0, 0});
        staplerRigidbody->set_angularVelocity({0, 0, 0});
    }
    if (UIOlympiaGame* bar = currentUi.get()) bar->OnClickClose();
    // Without a stapler the distance is 0. The absolute value below means that a backward landing
    // counts by its length.
    const float x = stapler ? stapler->transform()->position().x : StartPoint.x;
    int points = 0;
    // The best distance is stored here, before the delay, so it does not depend on the routine
    // finishing.
    auto record = MakeResult(std::fabs(x - StartPoint.x), points);
    StartRoutine(ResultRoutine(record, points));
}

// The record is passed by value so that the coroutine keeps it alive after GameOver has returned.
// The sign hangs on the stapler, which is at rest by now, and drops onto it from 10 above.
engine::Routine OlympiaThrowStapler::ResultRoutine(std::shared_ptr<UIOlympiaVictoryData> record, int points) {
    if (stapler) resultSign_ = MakeSign(stapler->transform(), {0, 10, -1}, record->ResultOne);
    co_await engine::WaitForSeconds(kResultDelay);
    if (olympia_) olympia_->OpenOlympiaEndPopup(record, points);
}

// Covers a game destroyed before its end, whose bar would otherwise keep handlers pointing at a
// dead component.
void OlympiaThrowStapler::OnDestroy() { Unwire(); }

}  // namespace game
