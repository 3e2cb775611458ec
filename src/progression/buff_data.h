#pragma once
// Records of the premium buffs: a running buff and a shop offer (the save entry is
// BuffDataStruct).
#include <functional>
#include <string>
#include <tuple>

#include "engine/gfx/texture.h"
#include "framework/types/offer_type.h"
#include "progression/types/effect_type.h"
#include "simulation/save/save_records.h"

namespace game {

/// One buff effect and its running state.
class InternalBuffs {
  public:
    int BuffId = 0;
    engine::SpritePtr BuffSprite;
    /// Real seconds left (Timed, OneTime); for TillReset one unit per purchase, never counted down.
    float RemainingDuration = 0;
    EffectType Type = EffectType::Timed;
    std::function<void(InternalBuffs&)> ApplyEvent;
    /// May be empty.
    std::function<void(InternalBuffs&)> RemoveEvent;
    std::string Description;

    bool IsActive() const { return RemainingDuration > 0.1f; }
};

/// One offer of the buff shop.
struct ShopBuffs {
    int BuffShopId = 0;
    engine::SpritePtr BuffShopSprite;
    std::string BuffName;
    std::string BuffDescription;
    int Price = 0;
    /// Seconds (or units) added to the running buff per purchase.
    float Duration = 0;
    OfferType Type = OfferType::HardCurrencyOffer;
    game::EffectType EffectType = game::EffectType::Timed;
    int InternalBuffId = 0;
    engine::SpritePtr EffectSprite;
    bool ShowDiscountBadge = false;
};

}  // namespace game
