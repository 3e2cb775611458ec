#pragma once
// Screen effects that reward and purchase feedback rests on: the reward sparkle that flies from a
// point of the world to the head-up display counter of its currency, the purchase sparkle, icon
// fly-ins queued and fired one after another, quest bubbles in the bottom menu, full-screen effects,
// the prestige reset sequence and the marketing flyer that crosses the sky during the video bonus.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture.h"
#include "engine/ui/rect_transform.h"
#include "framework/feedback/blimp_data_block.h"
#include "framework/feedback/hud_anchors.h"
#include "framework/registry/i_service.h"

namespace game {

class QuestBubbleBehaviour;
class BlimpSparkle;

class ScreenAnimationService : public engine::Component, public IService {
  public:
    struct FlowEntry {
        engine::SpritePtr sprite;
        std::string text;
        engine::Ref<engine::RectTransform> target;
        engine::Vector3 startPosition;
        engine::Vector2 startSize;
    };

    engine::Ref<engine::Transform> popupCanvas;
    engine::Rect popupRect{};
    engine::Ref<TopBarAnchors> topUi;
    engine::Ref<BottomBarAnchors> botUi;
    engine::Ref<engine::Camera> mainCamera;
    bool foundUIs = false;

    // Scene settings (the defaults are the framework's own effect templates).
    engine::TemplateRef BlimpSparkleTemplate;
    engine::TemplateRef PurchaseSparkleTemplate;
    engine::TemplateRef QuestBubbleTemplate;
    engine::AudioClipPtr RewardSound;
    engine::TemplateRef UIFlowAnimationTemplate;
    engine::TemplateRef NyanMarketing;
    float NyanMarketingTimer = 2.6f;

    /// The popup layers from this one up hold the system's messages (no connection, the quit
    /// question, a configuration error): they stay in front of every effect, while the effects
    /// show in front of the game's own popups.
    static constexpr int kFirstLayerInFrontOfEffects = 13;
    /// The sorting order of a full-screen effect when the effects have no layer canvas of their own.
    static constexpr int kBigEffectOrder = 20;
    /// The object the effects are placed under: "Effects" in the popup root, kept just below the
    /// first system layer there is (the popup canvas itself without a popup module).
    engine::Transform* EffectParent();

    std::deque<FlowEntry> flowAnimations;
    static inline std::vector<engine::Ref<QuestBubbleBehaviour>> BubblePool;

    /// Whether the video work boost runs (the work-time service's flag once it has one).
    static inline std::function<bool()> VideoBonusActive;

    ScreenAnimationService();

    /// Reward sparkle from a world point to the counter of data.Type; done runs when it arrives
    /// (exactly once, also when the sparkle vanishes first).
    BlimpSparkle* PlayGoodieAnimation(engine::Vector3 position, const BlimpDataBlock& data, std::function<void()> done);
    void PlayPurchaseAnimation(const engine::SpritePtr& itemSprite, engine::RectTransform* target = nullptr);
    void PlayBubbleAnimation(engine::Vector3 position, engine::RectTransform* target, const engine::SpritePtr& bubble);
    /// The full-screen effect of a key ("TripleA", "Reset"); an unknown key raises std::out_of_range.
    engine::GameObject* PlayBigAnimation(const std::string& key);
    void PlayResetAnimation();
    void RegisterUIFlowAnimation(const engine::SpritePtr& sprite, const std::string& text,
                                 engine::RectTransform* target, engine::RectTransform* start);
    void FireStoredFlowAnimations(float timeBetween);
    void UIFlowAnimation(const engine::SpritePtr& sprite, const std::string& text, engine::RectTransform* target,
                         engine::Vector3 startPosition, engine::Vector2 startSize);
    void PlayUiAnimation(engine::Vector3 startPosition, engine::Transform* target, const engine::SpritePtr& sprite);

    /// Canvas position of a world point through the main camera.
    engine::Vector3 CanvasPosition(engine::Vector3 world) const;
    /// Where an object shows, in the popup canvas: an interface element through its own canvas,
    /// a world object through the main camera.
    engine::Vector3 CanvasPositionOf(engine::Transform* target) const;
    void FindUIs();

    void OnRegister() override;
    void OnUnRegister() override {}
    void OnInitializedAll() override {}
    void OnDestroy() override;

  private:
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    engine::Routine FindUIsRoutine();
    engine::Routine NyanMarketingRoutine();
    engine::Routine FlowRoutine(float timeBetween);
    void UnlockUIAfterReset();
    void SetResetButtons(bool interactable);
    engine::GameObject* Place(const engine::TemplateRef& tpl);
    bool listening_ = false;
    engine::RoutineHandle nyanRoutine_{};
    engine::Ref<engine::GameObject> effects_;
};

}  // namespace game
