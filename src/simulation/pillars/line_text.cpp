/*
 * Copies the stored colours onto whichever of the texts, outlines and line still exist; a changed
 * colour field shows only after UpdateColors runs again.
 */
#include "simulation/pillars/line_text.h"

#include "engine/gfx/renderer.h"
#include "engine/ui/graphic.h"

namespace game {

void LineText::UpdateColors() {
    if (auto* o = InnerTextOutline.get()) o->effectColor = TextOutlineColor;
    if (auto* o = BelowTextOutline.get()) o->effectColor = TextOutlineColor;
    if (auto* t = InnerLineText.get()) t->color = TextColor;
    if (auto* t = BelowLineTexT.get()) t->color = TextColor;
    if (auto* line = LineRenderer.get()) line->color = LineColor;
}

}  // namespace game
