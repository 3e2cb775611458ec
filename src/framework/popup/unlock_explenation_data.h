#pragma once
// The record of the explanation of a locked feature ("Prefabs/Popups/UIUnlockExplanation").
#include <string>
#include <vector>

#include "engine/gfx/texture.h"
#include "framework/popup/i_popup.h"

namespace game {

class UnlockExplenationData : public IPopupData {
  public:
    std::string HeadText;
    std::string BodyText;
    std::string ButtonText;
    std::vector<engine::SpritePtr> UnlockSprites;
};

}  // namespace game
