#pragma once
// Office-chair rowing: the player's character and two team mates sit on office chairs and row along
// a floor of offices toward a play room. After the start the chair is pushed for Stamina x 0.25
// seconds, then coasts and slows down by its body's drag; the run ends when the chair stops or
// passes the goal line, and the result is paid in olympia currency. Two skills help once a run: the
// energy drink raises the push for a while, the fan takes the drag away for a while.
//
// The game builds its stage when it is created (under the hills background). The push, the phase
// and end tests and the skills' durations all run in the physics step, so a run comes out the same
// at any frame rate.
#include <array>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"

namespace engine {
class Rigidbody;
namespace spine {
class SkeletonAnimation;
}
}  // namespace engine

namespace game {

class FloatingTextService;
class IPopupModule;
class OlympiaService;
class UIOlympiaGame;
class UIOlympiaVictoryData;
class UserService;

/// One office tile of the rowing floor: its picture and the places of its desks.
class OlympiaOffice : public engine::Component {
  public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::vector<engine::Ref<engine::Transform>> DeskSpace;
};

class OlympiaRowGame : public engine::Component {
  public:
    // Template settings.
    engine::TemplateRef OfficePrefab;
    std::vector<engine::SpritePtr> OfficeSprite;
    std::vector<engine::SpritePtr> PlayroomSprite;
    std::vector<engine::SpritePtr> OtherEndSprite;
    int NumberOfOffices = 4;
    int NumberOfRowsBelow = 1, NumberOfRowsOver = 1;
    engine::Vector3 StartPoint{-2.2f, -0.6f, 0};
    engine::TemplateRef FanPrefab;
    /// The glow inside the template (hidden), and the template its copies for the team are made from.
    engine::Ref<engine::GameObject> EnergyGlow;
    engine::TemplateRef EnergyGlowPrefab;
    engine::SpritePtr StairsSprite;
    engine::SpritePtr SkillIconOne, SkillIconOneGray, SkillIconTwo, SkillIconTwoGray;
    engine::TemplateRef PlayerPrefab;
    float F = 1;
    engine::AudioClipPtr GameStartClip;

    // Run state.
    std::array<engine::Ref<engine::GameObject>, 3> energyGlows;
    engine::Vector3 EndPoint{};
    bool GameStarted = false;
    engine::Ref<UIOlympiaGame> currentUi;
    engine::Ref<engine::GameObject> Player;
    std::array<engine::Ref<engine::spine::SkeletonAnimation>, 3> PlayerSkeletons;
    float timeSinceStart = 0;
    float spriteSize = 0, spriteHeigth = 0;
    bool accelerationPhaseOver = false;
    /// Pushing force of one physics step.
    float K = 0;
    float EnergyBoost = 1;
    engine::Ref<engine::Rigidbody> playerRigidbody;
    bool gameOver = false, reachedGoal = false;
    float beforeFanDrag = 0;
    bool SkillBoostUsed = false, SkillFanUsed = false;

    /// Seconds between the end of the run and the result.
    static constexpr float kFinishDelay = 1.25f;
    /// Height of the camera over the player's floor.
    static constexpr float kCameraAboveRow = 1.6f;
    /// A chair slower than this has stopped.
    static constexpr float kStopSpeed = 0.05f;

    /// Builds the stage.
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The bar's buttons.
    void GameStart();
    void EnergyDrink();
    void Fan();

    /// Ends the run: the bar closes and the result popup opens with the payout.
    void GameOver();
    /// The record and points of the run as it stands, and the best values updated.
    std::shared_ptr<UIOlympiaVictoryData> MakeResult(int& points);
    /// Every desk worker of the stage.
    const std::vector<engine::Ref<engine::spine::SkeletonAnimation>>& DeskWorkers() const { return deskWorkers_; }
    /// Whether the run has ended and its result is being shown (or is due).
    bool Finishing() const { return finishing_; }

  private:
    void BuildStage();
    void FreezeRowers(bool frozen);
    void ShowText(const std::string& key);
    int Stamina() const;
    int Coolness() const;
    float SkillModifier() const;
    engine::Routine FinishRoutine();
    engine::Routine DrinkRoutine(float seconds);
    engine::Routine FanRoutine(float seconds);
    engine::Routine WorkerStart(engine::Ref<engine::spine::SkeletonAnimation> worker, float delay);

    IPopupModule* popupModule_ = nullptr;
    OlympiaService* olympia_ = nullptr;
    UserService* userService_ = nullptr;
    FloatingTextService* floatingTexts_ = nullptr;
    std::vector<engine::Ref<engine::spine::SkeletonAnimation>> deskWorkers_;
    engine::Ref<engine::GameObject> fan_;
    bool finishing_ = false;
};

}  // namespace game
