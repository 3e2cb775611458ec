#pragma once
// The gift box's two popups: the gift popup with the three rewards and a collect button, and the
// cooldown popup with the time left, which turns into the gift popup when the box becomes ready.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"

namespace game {

class TimedRewardService;

class TimedGiftData : public IPopupData {
  public:
    std::vector<engine::SpritePtr> Sprites;
    std::vector<std::string> Amounts;
    /// Empty for a drawn box.
    std::string DescriptionText;
};

class UITimedGift : public UIPopup<TimedGiftData> {
  public:
    static constexpr int kRewards = 3;
    /// The collect button, with the reward boxes in reward order (where their fly-ins start).
    engine::Event<std::vector<engine::RectTransform*>> EventCollectClick;

    engine::Ref<engine::ui::Text> HeadText, RewardHeadText, ButtonText, ExplanationText;
    std::vector<engine::Ref<engine::ui::Image>> ItemImages;
    std::vector<engine::Ref<engine::ui::Text>> AmountTexts;
    std::vector<engine::Ref<engine::RectTransform>> RewardBoxes;

    void Awake() override;
    /// Shows the record; one without three pictures or three amounts is logged, and what it has
    /// is shown.
    void OnOpen(PopupDataPtr data) override;
    void OnCollectClick();

    /// Registers the popup at the path (with or without the description line) when nothing is
    /// registered there, and returns the template.
    static engine::TemplateRef LoadTemplate(const std::string& path, bool withDescription);
};

class UIGiftBoxCooldown : public UIPopup<> {
  public:
    engine::Ref<engine::ui::Text> HeadText, DescriptionText, ButtonText, ProgressText;
    /// A horizontally filled bar.
    engine::Ref<engine::ui::Image> ProgressSlider;

    void Awake() override;
    /// Follows the gift box's timer, progress and readiness while open.
    void OnOpen(PopupDataPtr data) override;
    void OnDisable() override;
    void UpdateTimerText(std::string text);
    void UpdateTimer(float progress);
    /// Ready: this popup closes and the gift popup opens.
    void OnBoxReady(bool ready);

    static engine::TemplateRef LoadTemplate(const std::string& path);

  private:
    void Unsubscribe();
    TimedRewardService* timedRewardService_ = nullptr;
};

}  // namespace game
