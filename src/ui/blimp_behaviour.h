#pragma once
// The height-goal blimps: airships that circle behind the tower at the height of the next goal and
// carry a sign with its reward ("- level -", the amount and a picture). The small blimps show the
// next goal, the great blimp the next great one beyond it.
//
// A new position or record is taken at once when forced, otherwise the blimp flies there and its
// sign changes by a routine that turns the sign off (1.5 s after it starts), replaces the record
// and turns it on again. EventTriggerAnimation is raised once, when such a routine turns the sign
// off, with the body's position and the record it was showing, and is then emptied: the height
// goals hang the reward fly-in of a reached goal on it.
#include <functional>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/graphic.h"
#include "framework/feedback/blimp_data_block.h"
#include "progression/goal_blimp.h"

namespace game {

class BlimpBehaviour : public GoalBlimp {
  public:
    static constexpr const char* kTemplatePath = kBlimpTemplatePath;
    static constexpr const char* kSpritePath = "Graphics/Ambience/blimp";
    /// The idle flight from side to side behind the tower.
    static constexpr const char* kIdleState = "BlimpIdleLR";
    static constexpr float kIdleSeconds = 16.f;
    /// Seconds from the start of a turn-off to the sign going off, and of the turn-on.
    static constexpr float kDisplayOffSeconds = 1.5f;
    static constexpr float kDisplayOnSeconds = 0.5f;
    /// Units per second of the flight to a new height.
    static constexpr float kFlySpeed = 1.5f;
    /// Share of the screen's height, from its top, that the top bar takes with its lowest widgets
    /// (the floor counter): the sky a blimp may fly in at the view's top lies below it.
    static constexpr float kTopBarShare = 0.25f;
    /// Units between the lanes of the blimps that show the same goal, so that their signs never
    /// lie on each other: the first lane flies where the view at the top shows it, the others far
    /// enough above that they pass under the top bar only while the view is scrolled down.
    static constexpr float kLaneSpacing = 5.f;
    /// How far the next floor's panel (its cards and price plate) reaches above that floor's height.
    static constexpr float kPanelReach = 0.8f;
    /// Seconds the sign takes to fold away (or open again) when it comes to a floor panel.
    static constexpr float kAsideSeconds = 0.25f;

    /// Between the blimp and its body: its lane, held where the screen shows it.
    engine::Ref<engine::Transform> LaneTransform;
    /// How far the airship reaches above its centre.
    float ReachAbove = 0.5f;
    /// Where its idle flight is centred, from the view's centre: the small blimps keep to the
    /// right side of the sky, the great blimp to the left, so that the two never meet.
    float SwayCentre = 0;
    /// Half the sign's width and height in world units.
    engine::Vector2 SignHalfSize{0.56f, 0.3f};
    engine::Ref<engine::Animator> Animator;
    /// The sign (switched on and off), the board that folds away, and its parts.
    engine::Ref<engine::GameObject> Display;
    engine::Ref<engine::Transform> Board;
    engine::Ref<engine::ui::Text> LevelText, AmountText;
    engine::Ref<engine::ui::Image> Icon;

    void SetNewPosition(engine::Vector3 position, bool force) override;
    void SetNewText(const BlimpDataBlock& record, bool force) override;
    void HideBlimp() override;
    void ShowBlimp() override;
    bool DisplayShown() const override { return displayOn_; }
    void PlayIdle(float normalizedTime) override;

    void Awake() override;
    /// Keeps the lane over the tower's column and, at the goal's height or below the top bar's
    /// lower edge as the view at the top shows it, whichever is lower, but above the next
    /// floor's panel.
    void LateUpdate() override;
    /// Back from inactive (a minigame): the sign as it should be, whole.
    void OnEnable() override;

    /// Registers the blimp template when none is registered at its path.
    static engine::TemplateRef LoadTemplate();
    /// The lane's offset from the blimp: over the view's centre x; the first lane held under the
    /// ceiling (the highest a body centre may stand at the view's top) and over the floor (the
    /// lowest, clear of the next floor's panel), each other lane its spacing times its number
    /// above the ceiling.
    static engine::Vector3 LaneOffset(engine::Vector3 blimp, float swayCentreX, float ceiling, float floor, int lane);
    /// Whether a sign centred at a point lies on a box (min and max corners, world units).
    static bool SignMeets(engine::Vector3 sign, engine::Vector2 halfSize, engine::Vector2 boxMin,
                          engine::Vector2 boxMax);
    /// The idle flight: the body from one side of the tower to the other and back.
    static engine::AnimatorControllerPtr IdleController(float halfWidth);

  private:
    /// Puts the record on the sign.
    void ShowRecord(const BlimpDataBlock& record);
    /// The board opened to a share of its height (1: whole, with its writing).
    void Fold(float open);
    /// Shows the board as the routines and the panels leave it.
    void ApplyFold();
    /// Whether the sign now lies on the next floor's panel or on the floor limit's panel, whose
    /// buttons and labels are drawn over it: where a short tower leaves no sky between the top bar
    /// and the panel the blimps fly behind it.
    bool SignOnAPanel();
    engine::Routine FlyRoutine(engine::Vector3 target);
    engine::Routine ChangeRoutine(BlimpDataBlock record);
    engine::Routine OffRoutine();
    engine::Routine OnRoutine();
    /// The sign goes off: the event once, then emptied.
    void SignOff();
    void StartDisplayRoutine(engine::Routine routine);
    engine::RoutineHandle fly_{}, display_{};
    bool displayOn_ = true;
    /// The routines' share of the board, and the share the panels leave it (0 while it passes
    /// behind one).
    float open_ = 1, aside_ = 1;
    /// The two panels, found once they stand.
    engine::Ref<engine::Component> newRoomPanel_, limitPanel_;
};

/// The great blimp: a larger airship with its own sign for the next great goal.
class GreatBlimpBehaviour : public BlimpBehaviour {
  public:
    static constexpr const char* kTemplatePath = kGreatBlimpTemplatePath;
    static constexpr const char* kSpritePath = "Graphics/Ambience/blimp_great";

    static engine::TemplateRef LoadTemplate();
};

}  // namespace game
