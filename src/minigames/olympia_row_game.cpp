/*
 * Runs one race from building the stage to handing over the result. Awake looks up the services
 * and builds the stage with the rowers frozen; the bar's buttons then lead into GameStart,
 * EnergyDrink and Fan. FixedUpdate drives the chair and detects the end, FinishRoutine waits, and
 * GameOver passes MakeResult's record and points to OlympiaService. The flags tie these together:
 * GameStarted gates the physics step, accelerationPhaseOver decides which skill may be used, and
 * finishing_ blocks a second start. The skill routines act on the run through EnergyBoost and the
 * body's drag.
 */
#include "minigames/olympia_row_game.h"

#include <cmath>

#include "config/load_parts_of_config.h"
#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/io/culture.h"
#include "engine/physics/physics.h"
#include "framework/enum_names.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/feedback/sound_system.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "minigames/olympia_service.h"
#include "minigames/ui_olympia_game.h"
#include "minigames/ui_olympia_victory.h"
#include "simulation/user_service.h"
#include "ui/camera_controller.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr const char* kRowAnimation = "olympia_buerostuhlrudern";
constexpr const char* kWorkAnimation = "work_designer-programmer";

// Null in gives null out, so a caller can pass on an object that was not created and test just the
// result.
engine::spine::SkeletonAnimation* SkeletonOf(GameObject* go) {
    return go ? go->GetComponentInChildren<engine::spine::SkeletonAnimation>(true) : nullptr;
}

// Size in world units: 512 pixels at 100 pixels per unit are 5.12. Without a sprite it is 0, and
// tiles spaced by it would then stand on one spot.
float Width(const engine::SpritePtr& s) { return s ? s->rect().width / s->pixelsPerUnit() : 0.f; }
float Height(const engine::SpritePtr& s) { return s ? s->rect().height / s->pixelsPerUnit() : 0.f; }

template <class T>
const T& Pick(const std::vector<T>& list) {
    // The result is a reference, so the value for an empty list has to outlive the call; hence the
    // static. Otherwise the reference points into the list and lasts no longer than the list's
    // element.
    static const T none{};
    if (list.empty()) return none;
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

GameObject* SpriteObject(const std::string& name, engine::Transform* parent, Vector3 local,
                         const engine::SpritePtr& sprite, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(local);
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = sprite;
    renderer->sortingOrder = order;
    if (sprite) renderer->size = sprite->worldSize();
    return go;
}

}  // namespace

// Without the service the stamina is 0, so the push lasts no longer than 0 seconds and the first
// step after the start already counts as coasting.
int OlympiaRowGame::Stamina() const { return olympia_ ? olympia_->GetOlympiaAttribute(OlympiaAttribute::Stamina) : 0; }
int OlympiaRowGame::Coolness() const {
    return olympia_ ? olympia_->GetOlympiaAttribute(OlympiaAttribute::Coolness) : 0;
}
// 1 is the neutral factor: the skills then last as long as their level alone gives.
float OlympiaRowGame::SkillModifier() const { return olympia_ ? olympia_->GetAllSkillModifier() : 1.f; }

void OlympiaRowGame::Awake() {
    popupModule_ = ModuleManager::GetModule<IPopupModule>();
    olympia_ = ServiceManager::TryGetService<OlympiaService>();
    userService_ = ServiceManager::TryGetService<UserService>();
    floatingTexts_ = ServiceManager::TryGetService<FloatingTextService>();
    // Comes last because the stage needs the lookups above: the profile for the skin, the popup
    // module for the bar and the olympia service for the force K.
    BuildStage();
}

void OlympiaRowGame::BuildStage() {
    UserData* user = userService_ ? userService_->User() : nullptr;
    const std::string skin = user ? user->ChosenOlympiaCharacter : std::string("programmer_0");
    transform()->set_localPosition({0, -3, 0});
    const engine::SpritePtr tile = OfficeSprite.empty() ? nullptr : OfficeSprite[0];
    // The first office picture sets the grid for all tiles, although each tile later picks its own
    // picture. The pictures in OfficeSprite must share one size for the tiles to meet edge to
    // edge.
    spriteSize = Width(tile);
    spriteHeigth = Height(tile);

    // The player's chair, mirrored: rowers push backwards.
    GameObject* player = PlayerPrefab ? PlayerPrefab->Instantiate(nullptr) : GameObject::Create("Player");
    Player = player;
    if (EnergyGlow) {
        EnergyGlow->transform()->SetParent(player->transform(), false);
        EnergyGlow->transform()->set_localPosition({0.05f, 0.75f, 0});
        EnergyGlow->transform()->set_localScale({3, 3, 3});
        EnergyGlow->SetActive(false);
    }
    // Index 0 is the player and 1 and 2 are the team mates, in the same order as PlayerSkeletons.
    energyGlows[0] = EnergyGlow;
    player->transform()->SetParent(transform(), false);
    player->transform()->set_localPosition(StartPoint);
    player->transform()->set_localScale({-1, 1, 1});
    PlayerSkeletons[0] = SkeletonOf(player);

    // Two team mates ride along half a unit and one unit behind.
    for (int k = 1; k <= 2; ++k) {
        // The mates are children of the player's object, so they move with it and need no driving
        // of their own.
        GameObject* mate = PlayerPrefab ? PlayerPrefab->Instantiate(player->transform())
                                        : GameObject::Create("Player", player->transform());
        // The parent is mirrored by its x scale of -1, so a positive offset here lies behind the
        // chair: k = 1 is half a unit back and k = 2 a whole one.
        mate->transform()->set_localPosition({k * 0.5f, 0, 0});
        mate->transform()->set_localScale({1, 1, 1});
        // Just the player's body may be simulated; a mate with its own body would move apart from
        // its parent. It is removed at once, so that no physics step sees it.
        if (auto* body = mate->GetComponent<engine::Rigidbody>()) engine::Object::DestroyImmediate(body);
        GameObject* glow = EnergyGlowPrefab ? EnergyGlowPrefab->Instantiate(mate->transform()) : nullptr;
        if (glow) {
            glow->transform()->set_localPosition({0.05f, 0.75f, 0});
            glow->transform()->set_localScale({3, 3, 3});
            glow->SetActive(false);
        }
        energyGlows[static_cast<std::size_t>(k)] = glow;
        auto* skeleton = SkeletonOf(mate);
        if (skeleton) {
            // The skin is set before Initialize(true), which rebuilds the skeleton with it. The
            // loop flag and the animation follow, since they belong to the rebuilt skeleton.
            skeleton->initialSkinName = skin;
            skeleton->Initialize(true);
            skeleton->loop = true;
            skeleton->SetAnimationName(kRowAnimation);
        }
        mate->set_name(mate->name() + "_" + std::to_string(k));
        PlayerSkeletons[static_cast<std::size_t>(k)] = skeleton;
    }

    // The floors: office tiles and, at the end of each, the goal tile.
    std::vector<OlympiaOffice*> otherRows;
    // The loop below includes both ends, so the player's own floor comes on top of this sum: one
    // below and one over give r = 0, 1 and 2, with the player on r = 1.
    const int rows = NumberOfRowsBelow + NumberOfRowsOver;
    const float playroomWidth = Width(PlayroomSprite.empty() ? nullptr : PlayroomSprite[0]);
    for (int r = 0; r <= rows; ++r) {
        const float y = spriteHeigth * static_cast<float>(r);
        for (int j = 0; j < NumberOfOffices; ++j) {
            GameObject* office =
                OfficePrefab ? OfficePrefab->Instantiate(transform()) : GameObject::Create("Office", transform());
            office->transform()->set_localPosition({spriteSize * static_cast<float>(j), y, 0});
            if (auto* o = office->GetComponent<OlympiaOffice>()) {
                if (o->spriteRenderer) o->spriteRenderer->sprite = Pick(OfficeSprite);
                // The player's floor is left out, so no desks or workers are placed in the way of
                // the chair.
                if (r != NumberOfRowsBelow) otherRows.push_back(o);
            }
        }
        const bool own = r == NumberOfRowsBelow;
        const engine::SpritePtr goalSprite = Pick(own ? PlayroomSprite : OtherEndSprite);
        // Centre of the last office tile plus half of both widths, which sets the goal tile
        // against its edge. With 4 offices of width 4 and a play room of width 6 this is 12 + 5 =
        // 17; the tile's left edge is then 14, where the last office ends.
        const float x = spriteSize * static_cast<float>(NumberOfOffices - 1) + (playroomWidth + spriteSize) * 0.5f;
        GameObject* goal = SpriteObject("goal", transform(), {x, y, 0}, goalSprite, 0);
        // Each floor writes this again with the same value, since x does not depend on the row. It
        // is a world position, unlike the local x above, because MakeResult compares it with the
        // player's world position.
        EndPoint.x = goal->transform()->position().x;
    }
    // StartPoint is relative to the lowest floor, so the chair is lifted to its own one here: a
    // tile height of 3 and one row below turn y = -0.6 into 2.4.
    player->transform()->set_localPosition(player->transform()->localPosition() +
                                           Vector3{0, spriteHeigth * static_cast<float>(NumberOfRowsBelow), 0});

    // The colleagues at their desks on the other floors, each starting its work at its own moment.
    const auto& desks = ResourcesHelper::DeskTemplates();
    for (OlympiaOffice* office : otherRows)
        for (auto& place : office->DeskSpace) {
            if (!place) continue;
            const auto type = static_cast<AllEmployeeSkins>(engine::Random::Range(0, 7));
            const std::string name(EnumName(type));
            const std::string workerSkin = name + "_" + std::to_string(engine::Random::Range(0, 4));
            // A skin without a desk template still gets its worker; just the desk is left out.
            if (auto it = desks.find(name); it != desks.end())
                if (GameObject* desk = ResourcesHelper::LoadTemplate(it->second)->Instantiate(place.get()))
                    desk->transform()->set_localPosition({0.1f, 0.6f, 0});
            GameObject* worker = PlayerPrefab ? PlayerPrefab->Instantiate(place.get()) : nullptr;
            auto* skeleton = SkeletonOf(worker);
            if (!skeleton) continue;
            worker->transform()->set_localPosition({0, 0, 0});
            skeleton->initialSkinName = workerSkin;
            skeleton->Initialize(true);
            skeleton->loop = true;
            skeleton->SetAnimationName(kWorkAnimation);
            // Holds the first pose until WorkerStart sets the speed to 1 after a random delay of
            // up to 0.6 seconds. Without the delays the workers would all move in step.
            skeleton->timeScale = 0;
            deskWorkers_.emplace_back(skeleton);
            StartRoutine(
                WorkerStart(engine::Ref<engine::spine::SkeletonAnimation>(skeleton), engine::Random::Range(0.f, 0.6f)));
        }

    if (auto* own = PlayerSkeletons[0].get()) {
        own->initialSkinName = skin;
        own->Initialize(true);
        own->loop = true;
        own->SetAnimationName(kRowAnimation);
    }
    // Done after all three skeletons are set up, because FreezeRowers passes over empty entries.
    // The rowers hold still until GameStart.
    FreezeRowers(true);

    // The shaft and its stairs beside the floors.
    const float top = static_cast<float>(rows) * 1.5f;
    if (auto t = engine::Templates::Load("Prefabs/Factory/Elevators/shaft_bottom"))
        t->Instantiate(transform())->transform()->set_localPosition({-3, 0, 0});
    if (auto t = engine::Templates::Load("Prefabs/Factory/Elevators/shaft_top"))
        t->Instantiate(transform())->transform()->set_localPosition({-3, top, 0});
    // The middle piece is stretched between the two ends: with rows = 2, top is 3, so a height of
    // 3 centred at 1.5 reaches from 0 to 3. With fewer than two rows its height is 0. A shaft
    // template that does not load is skipped.
    if (auto t = engine::Templates::Load("Prefabs/Factory/Elevators/shaft_center")) {
        GameObject* centre = t->Instantiate(transform());
        centre->transform()->set_localPosition({-3, top * 0.5f, 0});
        if (auto* renderer = centre->GetComponentInChildren<engine::SpriteRenderer>(true))
            renderer->size = {1.25f, rows >= 2 ? top : 0.f};
    }
    // Includes both ends, so rows = 2 gives stairs at heights 0, 1.5 and 3.
    for (int i = 0; i <= rows; ++i)
        SpriteObject("stairs_" + std::to_string(i), transform(), {-3, i * 1.5f, 0}, StairsSprite, 2);

    // The bar.
    if (popupModule_) {
        auto data = std::make_shared<OlympiaGamePopupData>();
        data->SkillIconOne = SkillIconOne;
        data->SkillIconTwo = SkillIconTwo;
        data->SkillIconGrayOne = SkillIconOneGray;
        data->SkillIconGrayTwo = SkillIconTwoGray;
        // currentUi stays empty when no popup opens or it is of another type, so each later use of
        // the bar tests it first.
        currentUi = dynamic_cast<UIOlympiaGame*>(popupModule_->OpenPopup(
            UIOlympiaGame::LoadTemplate(), data, popup_layer::kMinigame, kKeepOthers, kNoBlocker));
    }
    if (UIOlympiaGame* bar = currentUi.get()) {
        // The bar now refers to this object. GameOver and OnDestroy must remove the same three
        // handlers, or a click could reach a game that is gone.
        bar->StartClick.RemoveThenAdd(this, &OlympiaRowGame::GameStart);
        bar->SkillOneClick.RemoveThenAdd(this, &OlympiaRowGame::EnergyDrink);
        bar->SkillTwoClick.RemoveThenAdd(this, &OlympiaRowGame::Fan);
    }
    if (CameraController* camera = CameraController::Main()) {
        camera->FollowSceneObject(player);
        // The floors stand low in the world: the camera looks at them from above the bar.
        engine::Vector3 at = camera->transform()->position();
        // World height of the player's floor plus a fixed distance. With this object at -3, a tile
        // height of 3 and one row below, it is -3 + 3 + 1.6 = 1.6. x and z are kept.
        at.y = transform()->position().y + spriteHeigth * static_cast<float>(NumberOfRowsBelow) + kCameraAboveRow;
        camera->transform()->set_position(at);
    }
    // Coolness counts twice and the root flattens high values: stamina 4, coolness 6 and F = 1
    // give sqrt(16) * 0.5 = 2. The maximum with 0 keeps a negative sum out of the root, which
    // would give NaN. K is fixed here for the whole run, while FixedUpdate reads the stamina anew
    // at each step.
    K = std::sqrt(static_cast<float>(std::max(0, Stamina() + 2 * Coolness()))) * F * 0.5f;
    playerRigidbody = player->GetComponent<engine::Rigidbody>();
}

// The worker is taken as a Ref and tested after the wait, because it may have been destroyed in
// the meantime.
engine::Routine OlympiaRowGame::WorkerStart(engine::Ref<engine::spine::SkeletonAnimation> worker, float delay) {
    co_await engine::WaitForSeconds(delay);
    if (worker) worker->timeScale = 1;
}

void OlympiaRowGame::FreezeRowers(bool frozen) {
    // Setting the speed to 0 holds the current pose, and 1 goes on from there, so the animation
    // need not be set again.
    for (auto& skeleton : PlayerSkeletons)
        if (skeleton) skeleton->timeScale = frozen ? 0.f : 1.f;
}

// Takes a translation key, not finished text. Without the text service or the player nothing is
// shown.
void OlympiaRowGame::ShowText(const std::string& key) {
    if (floatingTexts_ && Player)
        floatingTexts_->ShowFloatingText(Player->transform(), {}, FloatingTextPresets::BasicText,
                                         TranslationManager::GetTranslation(key), true, false);
}

void OlympiaRowGame::GameStart() {
    // A second click during the run and one during the wait for the result are both ignored;
    // either would restart the clock.
    if (GameStarted || finishing_) return;
    GameStarted = true;
    if (currentUi && currentUi->StartButton) currentUi->StartButton->gameObject()->SetActive(false);
    timeSinceStart = 0;
    if (floatingTexts_ && Player)
        floatingTexts_->ShowFloatingText(Player->transform(), {}, FloatingTextPresets::BasicText, "GO!", false, false);
    FreezeRowers(false);
    engine::Camera* camera = engine::Camera::main();
    SoundSystem::PlaySound(GameStartClip, camera ? camera->transform()->position() : Vector3{}, 40,
                           MixerGroups::Employees, 1);
}

void OlympiaRowGame::FixedUpdate() {
    // Does nothing before the start and after the end, nor without a body to move.
    if (!GameStarted || !playerRigidbody) return;
    const float step = engine::Time::fixedDeltaTime();
    timeSinceStart += step;
    // A stamina of 8 gives 2 seconds of push. The step at exactly that time still pushes.
    const float pushSeconds = static_cast<float>(Stamina()) * 0.25f;
    if (timeSinceStart <= pushSeconds) {
        // One push a physics step: the same run at any frame rate.
        playerRigidbody->AddForce({K * EnergyBoost, 0, 0});
    } else {
        // Runs once, at the first step after the push. From here on the fan can be used and the
        // energy drink no longer can.
        if (!accelerationPhaseOver) {
            FreezeRowers(true);
            accelerationPhaseOver = true;
            if (currentUi) currentUi->DisableButtonSkillOne();
        }
        // Tested just while coasting. A chair still at rest at the start of the push would
        // otherwise end the run in its first step.
        if (playerRigidbody->velocity().magnitude() <= kStopSpeed) {
            playerRigidbody->set_velocity({0, 0, 0});
            gameOver = true;
        }
    }
    // Tested in both phases, so the goal also counts while the chair is still being pushed.
    // reachedGoal tells MakeResult which of its two scores applies.
    if (Player && Player->transform()->position().x + StartPoint.x > spriteSize * 4 + StartPoint.x) {
        gameOver = true;
        reachedGoal = true;
        playerRigidbody->set_velocity({0, 0, 0});
    }
    // gameOver is a signal within this step and is cleared at once. With GameStarted off the next
    // step returns early, so FinishRoutine is started once, and finishing_ stays set to keep
    // GameStart from running again.
    if (gameOver) {
        GameStarted = false;
        gameOver = false;
        finishing_ = true;
        StartRoutine(FinishRoutine());
    }
}

void OlympiaRowGame::EnergyDrink() {
    // Asked before the phase test, so a second click says that the skill is used even when the
    // phase has passed too. Fan keeps the same order.
    if (SkillBoostUsed) {
        ShowText(TranslationKeys::OlympiaSpecialAlreadyUsed);
        return;
    }
    // EnergyBoost has an effect just while the chair is pushed, so the drink is refused outside
    // that phase and stays unused.
    if (!GameStarted || accelerationPhaseOver) {
        ShowText(TranslationKeys::OlympiaSpecialNotReady);
        return;
    }
    ShowText(TranslationKeys::OlympiaSkillRawOne);
    SkillBoostUsed = true;
    if (currentUi) currentUi->DisableButtonSkillOne();
    UserData* user = userService_ ? userService_->User() : nullptr;
    // Grows with the skill's level and the general boost: a modifier of 1.2, 0.5 seconds a level
    // and level 3 give 1.8 seconds. At level 0 or without a profile it is 0, yet the skill counts
    // as used.
    const float seconds = SkillModifier() * LoadPartsOfConfig::OlympiaValues.RowEnergyDrinkDurationPerLevel *
                          static_cast<float>(user ? user->OlympiaSkillRawOne : 0);
    StartRoutine(DrinkRoutine(seconds));
}

void OlympiaRowGame::Fan() {
    if (SkillFanUsed) {
        ShowText(TranslationKeys::OlympiaSpecialAlreadyUsed);
        return;
    }
    // The reverse of the drink's condition: the fan works on the coasting chair, so it is refused
    // while the push lasts.
    if (!GameStarted || !accelerationPhaseOver) {
        ShowText(TranslationKeys::OlympiaSpecialNotReady);
        return;
    }
    ShowText(TranslationKeys::OlympiaSkillRawTwo);
    engine::Log::Info("Fan Used!");
    SkillFanUsed = true;
    if (playerRigidbody) {
        // The drag is saved before it is cleared, since FanRoutine puts this value back.
        // SkillFanUsed lets this happen once a run, so a drag of 0 is not saved over the real one.
        beforeFanDrag = playerRigidbody->drag;
        playerRigidbody->drag = 0;
    }
    if (currentUi) currentUi->DisableButtonSkillTwo();
    UserData* user = userService_ ? userService_->User() : nullptr;
    const float seconds = SkillModifier() * LoadPartsOfConfig::OlympiaValues.RowFanDurationPerLevel *
                          static_cast<float>(user ? user->OlympiaSkillRawTwo : 0);
    StartRoutine(FanRoutine(seconds));
}

// The skills' durations are counted in physics steps, like the push they change.
engine::Routine OlympiaRowGame::DrinkRoutine(float seconds) {
    for (auto& glow : energyGlows)
        if (glow) glow->SetActive(true);
    EnergyBoost = LoadPartsOfConfig::OlympiaValues.RowEnergyDrinkSpeedboost;
    // Waits one physics step at a time: 1 second at a step of 0.25 takes four waits. With 0
    // seconds the loop is skipped, and the boost is set and taken back with no physics step
    // between.
    for (double elapsed = 0; elapsed < seconds; elapsed += engine::Time::fixedDeltaTime())
        co_await engine::WaitForFixedUpdate();
    for (auto& glow : energyGlows)
        if (glow) glow->SetActive(false);
    // 1 is the neutral factor in the push, K * EnergyBoost.
    EnergyBoost = 1;
}

engine::Routine OlympiaRowGame::FanRoutine(float seconds) {
    // The fan is a child of the player and so travels with the chair. Its absence does not change
    // the effect on the drag.
    if (FanPrefab && Player) fan_ = FanPrefab->Instantiate(Player->transform());
    for (double elapsed = 0; elapsed < seconds; elapsed += engine::Time::fixedDeltaTime())
        co_await engine::WaitForFixedUpdate();
    // The body is tested again because it may have gone during the wait.
    if (playerRigidbody) playerRigidbody->drag = beforeFanDrag;
    if (fan_) engine::Object::Destroy(fan_.get());
}

engine::Routine OlympiaRowGame::FinishRoutine() {
    // GameStarted is off by now, so the time and the reason for the end stay as they were for
    // MakeResult.
    co_await engine::WaitForSeconds(kFinishDelay);
    GameOver();
}

std::shared_ptr<UIOlympiaVictoryData> OlympiaRowGame::MakeResult(int& points) {
    UserData* user = userService_ ? userService_->User() : nullptr;
    auto record = std::make_shared<UIOlympiaVictoryData>();
    const float x = Player ? Player->transform()->position().x : 0.f;
    // The start lies at a negative x, so its distance from 0 is added to count from the start:
    // from -2.2, a chair at 6.3 with the goal at 17 gives 8.5 / 17 = 0.5. The test keeps a goal at
    // 0 from dividing by zero.
    const float share = EndPoint.x != 0 ? (std::fabs(StartPoint.x) + x) / EndPoint.x : 0.f;
    const float percent = share * 100;
    if (reachedGoal) {
        const float t = timeSinceStart;
        // Seconds left of ten. A run of 7.25 seconds leaves 2.75, which pays 27 + 100 = 127
        // points; one of 25 seconds gives -150 + 100 = -50 and ends at 0 below.
        const float left = 10 - t;
        points = static_cast<int>(std::trunc(left * 10)) + 100;
        // The best value is the time left, not the time taken, so larger is better.
        if (user && left > user->OlympiaRowBest) user->OlympiaRowBest = left;
        record->StatNameOne = TranslationManager::GetTranslation(TranslationKeys::Time);
        record->ResultOne = engine::culture::FormatGeneral(engine::culture::RoundHalfEven(t, 2));
        record->StatNameTwo = TranslationManager::GetTranslation(TranslationKeys::width);
        record->ResultTwo = "100%";
        record->BestValue = engine::culture::FormatGeneral(user ? user->OlympiaRowBest : 0.f) + " s";
    } else {
        // Points are cut while the shown percentage is rounded: 63.8 percent pays 63 points and
        // reads 64%.
        points = static_cast<int>(std::trunc(percent));
        // Kept as a share from the start, so it is multiplied by 100 when shown. A run that
        // reaches the goal leaves this value alone.
        if (user && share > user->OlympiaRowProgressBest) user->OlympiaRowProgressBest = share;
        record->StatNameOne = TranslationManager::GetTranslation(TranslationKeys::width);
        record->ResultOne = engine::culture::FormatGeneral(engine::culture::RoundHalfEven(percent, 0)) + "%";
        record->BestValue = engine::culture::FormatGeneral(engine::culture::RoundHalfEven(
                                (user ? user->OlympiaRowProgressBest : 0.f) * 100.0, 0)) +
                            "%";
    }
    // A slow goal would pay a negative amount: a run pays nothing at worst.
    points = std::max(0, points);
    record->BestHead = TranslationManager::GetTranslation(TranslationKeys::RowBest);
    record->RewardAmount = std::to_string(points);
    return record;
}

void OlympiaRowGame::GameOver() {
    if (UIOlympiaGame* bar = currentUi.get()) {
        // The handlers go before the bar is closed, so closing it cannot call back into this game.
        bar->StartClick.Remove(this, &OlympiaRowGame::GameStart);
        bar->SkillOneClick.Remove(this, &OlympiaRowGame::EnergyDrink);
        bar->SkillTwoClick.Remove(this, &OlympiaRowGame::Fan);
        bar->OnClickClose();
    }
    int points = 0;
    // MakeResult also updates the best values in the profile, so it is called once for a finished
    // run.
    auto record = MakeResult(points);
    if (olympia_) olympia_->OpenOlympiaEndPopup(record, points);
}

void OlympiaRowGame::OnDestroy() {
    // The game can go while its bar is still open (a stage left before its end).
    if (UIOlympiaGame* bar = currentUi.get()) {
        bar->StartClick.Remove(this, &OlympiaRowGame::GameStart);
        bar->SkillOneClick.Remove(this, &OlympiaRowGame::EnergyDrink);
        bar->SkillTwoClick.Remove(this, &OlympiaRowGame::Fan);
    }
}

}  // namespace game
