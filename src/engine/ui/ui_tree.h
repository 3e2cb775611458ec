#pragma once
// Walks canvases in drawing order: what is drawn, where it is clipped, and what the pointer hits.
#include <vector>

#include "engine/core/math.h"

namespace engine::gfx {
class Painter;
}

namespace engine::ui {

class Canvas;
class Graphic;

struct UiItem {
    Graphic* graphic = nullptr;
    Canvas* batch = nullptr;
    Rect clip{};
    bool clipped = false;
    float alpha = 1;
    bool blocksRaycasts = true;
    bool draw = true;
    int depth = 0;
};

/// Root canvases and nested canvases with their own sorting, in drawing order (first drawn first):
/// camera and world canvases before overlay ones, then by sorting order, then by creation.
std::vector<Canvas*> CanvasBatches();
/// The graphics of one batch in drawing order.
void CollectItems(Canvas* batch, std::vector<UiItem>& out);
/// Sizes root canvases to the screen and runs layout everywhere.
void UpdateAllCanvases();
/// Draws one batch.
void DrawBatch(gfx::Painter& painter, Canvas* batch);

}  // namespace engine::ui
