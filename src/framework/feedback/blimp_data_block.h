#pragma once
// One reward as the reward displays show it: picture, amount text, level and currency. The
// constructor sets nothing; callers fill the fields.
#include <string>

#include "engine/gfx/texture.h"
#include "framework/types/offer_type.h"

namespace game {

struct BlimpDataBlock {
    engine::SpritePtr Sprite;
    std::string Amount;
    int Level = 0;
    OfferType Type = OfferType::BossPointOffer;
};

}  // namespace game
