/*
 * Gathers the template registration of the two full-screen effects into one call.
 */
#include "ui/hud/hud_effects.h"

#include "ui/hud/screen_animation_reset.h"
#include "ui/hud/triple_a_effect.h"

namespace game {

void RegisterHudEffectTemplates() {
    TripleAEffect::RegisterTemplate();
    ScreenAnimationReset::RegisterTemplate();
}

}  // namespace game
