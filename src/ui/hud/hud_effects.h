#pragma once
// The head-up display's full-screen effects (the Triple-A effect, the reset screen), which the
// screen effects play as the big effects "TripleA" and "Reset". The composition root registers
// their templates before the screen effects start.

namespace game {

/// Registers both effects' templates and animation events (once per process).
void RegisterHudEffectTemplates();

}  // namespace game
