#pragma once
// One buff card of the premium shop: the buff's name, picture, duration and effect, its price on
// the buy button, the discount badge and the timer part. The premium plane fills it; the buy
// button reports the card's shop id and the picture the purchase flies from.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace game {

class ShopBuffItem : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> HeadName, DurationText, PriceText;
    engine::Ref<engine::ui::Image> BuffImage, EffectImage, PriceImage, ShopBadge;
    engine::Ref<engine::GameObject> TimerPart;
    engine::Ref<engine::ui::Outline> PriceOutline;
    /// The buff shop id and the rectangle of the card's picture.
    engine::Event<int, engine::RectTransform*> ButtonClickEvent;
    int BuffShopId = 0;

    void ShowTimer(bool on);
    void ShowShopBadge(bool on);
    /// The card's buy button.
    void OnPurchaseButtonClick();
};

}  // namespace game
