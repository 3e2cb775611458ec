#pragma once
// The full-screen sequence of a prestige reset (the big effect "Reset"): the gate with the boss
// point counter drops, the points for employees and for money count up with the ticket and
// premium bonuses and the total, the old tower is torn down once, the shield of the new town
// shows its modifiers, and the screen removes itself. Taps skip ahead phase by phase.
//
// The screen is driven by its animator: the template's timeline calls GateAnimationDropDone,
// StartBossPointParticles, TownAnimationDone and EffectDone, and the screen sets the booleans
// "FinishGateAnimation", "StartRemoveGate", "FinishTownAnimation" and "FinishAnimation". Every
// clock of the screen is real time, so it runs while the game stands still.
//
// The tower is reset exactly once per screen, whatever the order of taps, animation events and
// pause or quit saves (a reset done by such a save counts as the screen's own).
#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"
#include "framework/feedback/hud_anchors.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "progression/boss_point_service.h"
#include "simulation/user_service.h"

namespace game {

class BossPointService;
class FactoryService;
class TicketService;

class ScreenAnimationReset : public ResetScreenEffect {
  public:
    /// The template stored under "Reset" in the big effects.
    static constexpr const char* kTemplatePath = "Graphics/Effects/ScreenAnimationReset";
    /// Real seconds each of the two counts takes.
    static constexpr double kCountSeconds = 2;
    /// Real seconds from the start of the employee count to the start of the money count.
    static constexpr double kMoneyCountDelay = 1.5;
    /// Real seconds from the start of the money count to the reset of the tower.
    static constexpr double kResetDelay = 2;
    /// Real seconds from the reset to the new town.
    static constexpr double kNewTownDelay = 0.7;

    enum Phase { GateDropping = 0, Counting = 1, Counted = 2, NewTownShown = 3, TownAnimationOver = 4, Ended = 5 };

    // EventAnimationDone (the effect's) is raised once, when the screen ends.
    engine::Ref<engine::Animator> Animator;

    engine::Ref<engine::ui::Text> TapToSkipText, BossCounterHeader, ForEmployees, ForMoney, ForTickets, Total,
        PremiumResetBonus, PointsForEmployees, PointsForMoney, PointsForTickets, TotalPoints, PremiumPoints,
        PremiumOutline, PremiumRegularPoints;
    engine::Ref<engine::ui::RawImage> RainbowImage;
    engine::Ref<engine::ParticleSystem> BossPointParticles;

    // The new town's shield.
    engine::Ref<engine::ui::Text> NewTownName;
    engine::SpritePtr UpArrow, DownArrow;
    engine::Ref<engine::ui::Image> PositiveArrow, NegativeArrow, PositiveImage, NegativeImage;
    engine::Ref<engine::ui::Text> PositiveText, NegativeText;
    /// The panel of a town with modifiers and the panel of an ordinary town.
    engine::Ref<engine::GameObject> EffectSpace, EquivalentSpace;
    engine::Ref<engine::ui::Text> NoChangesText, StartText;

    /// While set, every frame shows the counting values.
    bool UpdateValuesResetWindow = false;
    float premiumMultiplier = 1;
    HexavigesimalNumber currentMoney, currentEmployee;
    int animationPhase = GateDropping;
    /// Set once the tower has been reset while this screen lives.
    bool resettedCompany = false;

    /// Resolves the services, sets the fixed texts and listens for the reset.
    void Awake() override;
    /// Starts the sequence: phase 0, counters at "0", the bonus texts of the coming reset.
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    /// Total = (1 + ticket boost) x (money points + employee points), and the premium total.
    void UpdateTotalValues();
    void SetTotalPremiumValue(const HexavigesimalNumber& value);

    // Animation events of the template's timeline.
    /// The gate is down: the count starts. A gate drop after a skip changes nothing.
    void GateAnimationDropDone();
    void StartBossPointParticles();
    void TownAnimationDone();
    void EffectDone();

    /// Skips ahead by phase: to the final values, to the reset and the new town, through the
    /// town's animation, and to the end.
    void OnScreenTap();
    /// Name, modifiers, arrows and effect texts of the town of the current tower.
    void FillNewCityShield();

    /// Registers the template and the screen's animation events (once per process).
    static void RegisterTemplate();

  private:
    engine::Routine CountUpRoutine();
    engine::Routine CountEmployeeRoutine();
    engine::Routine CountMoneyRoutine();
    engine::Routine CountRoutine(HexavigesimalNumber target, HexavigesimalNumber* value);
    /// Resets the tower unless this screen saw it reset already.
    void ResetCompanyOnce();
    void OnTowerReset() { resettedCompany = true; }
    HexavigesimalNumber EmployeePoints() const;
    HexavigesimalNumber MoneyPoints() const;
    HexavigesimalNumber PayoutPoints(int premiumResets) const;
    HexavigesimalNumber TicketBoost() const;
    void SetAnimatorBool(const char* name);
    void FitEffectTexts();

    BossPointService* bossPoints_ = nullptr;
    engine::Ref<UserService> users_;
    TicketService* tickets_ = nullptr;
    FactoryService* factory_ = nullptr;
    /// The payout's parts as they stood when the screen started: shown instead of the new
    /// tower's once a pause or quit save has reset the tower early.
    /// What the reset paid: the count runs up to exactly these figures.
    ResetPayout payout_;
    int startPremiumResets_ = 0;
    bool done_ = false;
};

}  // namespace game
