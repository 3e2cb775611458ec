#pragma once
// Text styling shared by the popups built in code.
#include "engine/ui/graphic.h"

namespace game {

/// A centred label that ignores taps; with bestFit it shrinks down to minSize to fit its box.
inline engine::ui::Text* StyleLabel(engine::ui::Text* t, int size, engine::FontStyle style, engine::Color color,
                                    bool bestFit = true, int minSize = 14) {
    t->fontSize = size;
    t->fontStyle = style;
    t->color = color;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    t->resizeTextForBestFit = bestFit;
    t->resizeTextMinSize = minSize;
    t->resizeTextMaxSize = size;
    return t;
}

}  // namespace game
