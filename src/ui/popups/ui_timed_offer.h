#pragma once
// The timed offer's popup: the price scale (initial, half, last price and when the last price
// begins), the current price, the time left, the progress and the offer's rewards, and a buy
// button. It closes when the offer ends or is bought.
#include <vector>

#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"

namespace game {

class TimedOfferService;
class UserService;

class UITimedOffer : public UIPopup<> {
  public:
    engine::Ref<engine::ui::Text> TimeRemainingValue, CurrentPriceValue, LowestPriceAtValue, HeadText, BoxNameText,
        DiscountText, HighestValueText, MediumValueText, LowestValueText;
    /// The buy button's image (green when affordable, red otherwise).
    engine::Ref<engine::ui::Image> ButtonImage;
    /// The share of the run at the last price, and the time passed (filled bars).
    engine::Ref<engine::ui::Image> GreenFillBar, TimeProgressBar;
    std::vector<engine::Ref<engine::ui::Image>> RewardImages;
    std::vector<engine::Ref<engine::ui::Text>> RewardAmountTexts;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void OnDisable() override;
    void Update() override;
    /// Buys the offer; the popup closes when that succeeds.
    void OnPurchaseButtonClick();

    /// Registers the popup at its path when nothing is registered there, and returns the template.
    static engine::TemplateRef LoadTemplate();

  private:
    TimedOfferService* timedOfferService_ = nullptr;
    UserService* userService_ = nullptr;
};

}  // namespace game
