#pragma once
// The top bar's view: the three balances, the science bar with the worker text, the happiness
// slider with its multiplier, the video-boost part, the buff area, the gift box, the timed offer
// and the mini-quest circle. Its controller (MainTop) feeds every value in; the view only shows
// them, animates them smoothly and raises an event for each button. Its buttons are kept by object
// name so that the tutorial and the reset effect can lock them ("OptionsButton" and "InfoButton"
// are left out: they stay usable whatever is locked).
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/gfx/particles.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/feedback/hud_anchors.h"

namespace game {

class WorkTimeService;

class UIMainTopNew : public TopBarAnchors {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIMainTopNew";
    /// Seconds the mini-quest circle takes to scale in or out.
    static constexpr float kMiniQuestScaleSeconds = 0.4f;

    // ---- balances (the fly-in targets are the anchors' three images and worker text)
    engine::Ref<engine::ui::Text> MoneyText, PremiumText, BossText;
    // ---- science bar
    engine::Ref<engine::ui::Slider> ScienceBar;
    engine::Ref<engine::ui::Image> EmployeeFillBar;
    // ---- happiness
    engine::Ref<engine::ui::Slider> HappinessSlider, HappinessSliderNew, HappinessSliderText;
    engine::Ref<engine::ui::Text> HappinessMultiplierText;
    engine::Ref<engine::RectTransform> NormalHappinessBar, PartyHappinessBar;
    // ---- video boost
    engine::Ref<engine::GameObject> HappinessPointerNoVideo, VideoBoostPart, NewTimerObject;
    engine::Ref<engine::ui::Image> VideoButtonImage;
    engine::Ref<engine::ui::Text> VideoTimerText, RemainingVideoBoostTime;
    engine::Ref<engine::ui::RawImage> PartyImage;
    std::vector<engine::Ref<engine::ui::RawImage>> RainbowBorder;
    engine::Ref<engine::Animator> PartyDiscoAnimator;
    // (ProductivityAnchor, where the video boost's picture flies, is the anchors'.)
    // ---- buffs, gift box, timed offer, mini quest
    engine::Ref<engine::RectTransform> BuffArea;
    engine::Ref<engine::GameObject> GiftBox;
    engine::Ref<engine::ParticleSystem> GiftBoxParticles;
    engine::Ref<engine::ui::Text> GiftBoxTimer;
    engine::Ref<engine::ui::Image> GiftboxProgressBar;
    engine::Ref<engine::GameObject> TimedOfferBox;
    engine::Ref<engine::ui::Text> TimedOfferBoxTimer;
    engine::Ref<engine::Transform> MiniQuestPart;
    engine::Ref<engine::ui::Image> MiniQuestFill;
    engine::Ref<engine::ui::Button> MiniQuestButton;

    // ---- events, one per button
    engine::Event<> EventResetClick, EventVideoButtonClick, EventInfoButtonClick, EventOptionsButtonClick,
        EventPremiumButtonClick, EventMoneyButtonClick, EventMiniQuestClick, EventGiftBoxClick,
        EventTimedOfferBoxClicked;

    /// Every button under the view that was active at its creation, and those by object name
    /// (without "OptionsButton" and "InfoButton").
    std::vector<engine::Ref<engine::ui::Button>> AllButtons;
    std::map<std::string, engine::Ref<engine::ui::Button>> ButtonByName;

    // ---- animation state
    float currentScience = 0;
    float wantedProgress = 0.5f;
    float wantedSunValue = 0.5f;
    bool currentlyShown = false;

    /// The button of an object name, or null.
    engine::ui::Button* Button(const std::string& name) const override {
        auto it = ButtonByName.find(name);
        return it == ButtonByName.end() ? nullptr : it->second.get();
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // ---- setters of the controller
    /// The science bar's target (the level is not shown).
    void SetScience(float progress, int level);
    void SetHappiness(float value);
    void ShowMiniQuestPart();
    void HideMiniQuestPart();
    void GiftBoxReady(bool ready);
    void UpdateGiftBoxTimer(std::string text);
    void UpdateGiftBoxProgress(float value);
    void ShowTimedOfferBox();
    void HideTimedOfferBox();
    /// Switches the boost's presentation and rewrites the multiplier in the matching formula.
    void VideoBonusChanged(bool active);

    // ---- button handlers (each raises its event)
    void OnResetClick() { Raise(EventResetClick); }
    void VideoButtonClick() { Raise(EventVideoButtonClick); }
    void OnInfoClick() { Raise(EventInfoButtonClick); }
    void OnOptionsClick() { Raise(EventOptionsButtonClick); }
    void AddPremiumButtonClick() { Raise(EventPremiumButtonClick); }
    void OnSoftCurrencyButtonClick() { Raise(EventMoneyButtonClick); }
    void OnMiniQuestClick() { Raise(EventMiniQuestClick); }
    void OnGiftBoxClick() { Raise(EventGiftBoxClick); }
    void OnTimedOfferClick() { Raise(EventTimedOfferBoxClicked); }
    void OutAnimationDone() {}
    void InAnimationDone() {}

    /// The multiplier text of a happiness value: 50 + 150 v without the boost, 200 + 200 v with it.
    static std::string MultiplierText(float happiness, bool boost);
    /// The scale of the mini-quest circle after elapsed seconds of showing (or hiding).
    static float MiniQuestScale(float elapsed, bool showing);

    /// Registers the template (once per process).
    static void RegisterTemplate();

  private:
    static void Raise(const engine::Event<>& e) {
        if (!e.empty()) e.Invoke();
    }
    engine::Routine ScienceRoutine();
    engine::Routine HappinessRoutine();
    engine::Routine VideoAttentionRoutine();
    engine::Routine MiniQuestRoutine(bool showing);
    void WriteHappiness(float v);
    /// Puts the multiplier beside the sun, on the side of the track with more room.
    void PlaceMultiplierText();
    bool BoostActive() const;

    WorkTimeService* workTime_ = nullptr;
    engine::RoutineHandle miniQuestRoutine_{};
};

/// The sparkle on the video-boost button: every 5 to 9 s, while no boost runs, it plays again.
class VideoBoostSparkleController : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> EffectSparkle;
    engine::Ref<engine::Animator> Animator;
    bool boostActive = false;

    void Awake() override;
    void OnDestroy() override;
    /// Bound in the sparkle's animation: plays the particles from the start.
    void OnPlayEffectSparkle();

  private:
    void OnBoostChanged(bool active) { boostActive = active; }
    engine::Routine SparkleRoutine();
    WorkTimeService* workTime_ = nullptr;
};

/// The compact, older top bar. Nothing creates it; it is kept for layouts that use it.
class UIMainTop : public engine::Component {
  public:
    engine::Event<> EventSettingClick, EventScienceClick, EventCalencerClick, EventResetClick, EventBossShopClick,
        EventOlympiaClick;
    engine::Ref<engine::ui::Text> ScienceText, MoneyText, BossText;
    engine::Ref<engine::ui::Image> ScienceBar, HappinessBar;
    engine::Ref<engine::RectTransform> HappinessBarHelper, BuffArea;
    engine::Ref<engine::GameObject> OlympiaButton, OlympiaNote;

    void OnSettingsClick() { Raise(EventSettingClick); }
    void OnScienceClick() { Raise(EventScienceClick); }
    void OnCalencerClick() { Raise(EventCalencerClick); }
    void OnResetClick() { Raise(EventResetClick); }
    void OnBossShopClick() { Raise(EventBossShopClick); }
    void OnOlympiaClick() { Raise(EventOlympiaClick); }
    void SetHappiness(float t);
    void ShowOlympia();
    void HideOlympia();

  private:
    static void Raise(const engine::Event<>& e) {
        if (!e.empty()) e.Invoke();
    }
};

}  // namespace game
