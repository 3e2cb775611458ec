#pragma once
// Floating texts: the short numbers and words that pop out of employees, investors, rooms and
// vending machines. Shown by preset, each with its own template; pooled per preset and never
// destroyed; texts more than 12 units from the camera are not shown at all; every text runs on
// unscaled time, so it finishes also while the time scale is 0.
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/gfx/camera.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "framework/registry/i_service.h"

namespace game {

enum class FloatingTextPresets : int {
    ProgrammerMoney = 0,
    BuffedProgrammerMoney = 1,
    MarketingMoney = 2,
    TrainerPoints = 3,
    ArtistHappiness = 4,
    BasicText = 5,
    CriticalSuccess = 6,
    DecreaseHappiness = 7,
    BossPoints = 8,
};

/// The preset's name ("ProgrammerMoney") and template suffix ("Programmer").
const char* FloatingTextPresetName(FloatingTextPresets preset);
const char* FloatingTextTemplateSuffix(FloatingTextPresets preset);

/// A look for a floating text; nothing builds one yet.
struct FloatingTextPreset {
    engine::Color TextColor;
    engine::Color OutlineColor;
    bool UseImage = false;
    std::string ImageURL;
    FloatingTextPreset(engine::Color text, engine::Color outline, bool useImage, std::string imageUrl)
        : TextColor(text), OutlineColor(outline), UseImage(useImage), ImageURL(std::move(imageUrl)) {}
};

class FloatingTextService;

/// One text inside its container: fades in, holds, fades out, scales and rises over ShowTime.
/// Without upwardsAnimation the container is thrown up and falls back under the 2D physics.
class FloatingTextBehaviour : public engine::Component {
  public:
    static inline std::vector<engine::Ref<FloatingTextBehaviour>> AllFloatingTexts;
    static inline FloatingTextService* OwnService = nullptr;

    float ShowTime = 1.5f;
    engine::Vector3 TravelDistance{};
    engine::Ref<engine::ui::Outline> Outlines;
    engine::Ref<engine::ui::Text> Text;
    engine::Ref<engine::ui::Image> Image;
    engine::Ref<engine::ui::CanvasGroup> Group;
    FloatingTextPresets Preset = FloatingTextPresets::BasicText;
    engine::Vector3 EndScale{1, 1, 1};
    engine::Vector3 StartScale{1, 1, 1};
    /// The container's 2D body, which carries the throw (its mass and gravity scale are the
    /// template's); not simulated unless thrown.
    engine::Ref<engine::Rigidbody2D> Body;

    bool started() const { return started_; }
    float timer() const { return timer_; }
    float alpha() const { return Group ? Group->alpha : 1; }
    bool throwing() const { return Body && Body->simulated; }
    engine::Vector2 throwVelocity() const { return Body ? Body->velocity() : engine::Vector2{}; }

    void SetText(const std::string& text);
    void SetTextColor(engine::Color c);
    void SetOutlineColor(engine::Color c);
    void SetImage(const engine::SpritePtr& sprite);
    void Go();
    void ChangeAlpha(float value);
    /// Starts the throw: velocity zero, simulation on, then the force (fx, fy) for one physics step.
    void Throw(engine::Vector2 force);

    /// The container the service places and hides.
    engine::GameObject* Container() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    bool started_ = false;
    float timer_ = 0;
    engine::Vector3 startPosition_{};
};

class FloatingTextService : public engine::Component, public IService {
  public:
    static constexpr float kMaxCameraDistance = 12;
    static constexpr const char* kTemplatePrefix = "Prefabs/FloatingText/TextContainer_";

    std::map<FloatingTextPresets, engine::TemplateRef> LoadedTemplates;
    engine::Ref<engine::Camera> mainCamera;
    static inline std::map<FloatingTextPresets, std::vector<engine::Ref<FloatingTextBehaviour>>> floatingPool;

    void ShowFloatingText(engine::Transform* anchor, engine::Vector3 offset, FloatingTextPresets preset,
                          const std::string& text, bool setAsChild = false, bool upwardsAnimation = false);
    void ShowFloatingTextPosition(engine::Vector3 position, FloatingTextPresets preset, const std::string& text);
    void DestroyFloatingText(FloatingTextBehaviour* text);
    static void DestroyAllFloatingTexts();

    void OnRegister() override;
    void OnUnRegister() override {}
    void OnInitializedAll() override;
    void OnDestroy() override;

    /// The hidden texts of a preset (destroyed ones left out).
    static std::size_t PooledCount(FloatingTextPresets preset);

  private:
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    FloatingTextBehaviour* Take(FloatingTextPresets preset, const engine::Vector3& position);
    engine::Camera* MeasuringCamera();
    bool listening_ = false;
};

/// Registers the nine floating-text templates ("Prefabs/FloatingText/TextContainer_" + suffix).
void RegisterFloatingTextTemplates();

}  // namespace game
