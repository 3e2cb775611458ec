#pragma once
// The full-screen effect of the Triple-A buff ("Graphics/Effects/TripleAEffect"): a caption, a
// burst, coins that fly from the top bar's money down to the effect's meeting point and boss-point
// icons that fly from there up to the top bar's boss points. Pure presentation: the currencies
// have changed before it starts. Its timeline calls ParticleBurst, CoinEffect and BossPointEffect;
// the effect removes itself 6.4 s after it was made.
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "engine/gfx/particles.h"
#include "engine/ui/graphic.h"

namespace game {

class UIMainTopNew;

class TripleAEffect : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "Graphics/Effects/TripleAEffect";
    /// Seconds from creation to the effect's removal.
    static constexpr float kLifetime = 6.4f;

    int CoinBursts = 4;
    int CoinsPerBurst = 5;
    /// Travel speed of coins and icons (canvas units per second here; world units where the
    /// effect lives in the world).
    float CoinSpeed = 5;
    float CoinOutputTime = 1;  // not read
    engine::TemplateRef CoinPrefab, BossPointPrefab;
    engine::Ref<engine::Transform> CoinParent, CoinTargets;
    engine::Ref<engine::ParticleSystem> Particles;
    engine::Ref<engine::ui::Text> BuffText;
    engine::Ref<UIMainTopNew> topUi;
    std::vector<engine::Ref<engine::GameObject>> CoinObjects;
    std::vector<std::pair<engine::Ref<engine::Animator>, engine::Vector3>> BossPointObjects;

    void Awake() override;
    void Update() override;

    // Called by the effect's timeline.
    void ParticleBurst();
    void CoinEffect();
    void BossPointEffect();

    /// Registers the effect, its coin and icon templates and its timeline events (once a process).
    static void RegisterTemplate();

  private:
    engine::Routine CoinRoutine();
    engine::Routine BossPointRoutine();
};

}  // namespace game
