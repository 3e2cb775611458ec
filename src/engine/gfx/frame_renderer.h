#pragma once
// Draws every frame: each camera's background, world renderers in sorting order and the canvases
// drawn through it, then the overlay canvases. Frames are drawn only while a display is installed
// (window or headless), and layout runs only then; without a display the canvases are laid out when
// something needs them (a drawing asked for, a pointer's raycast). A run without a window can ask
// for frames to be drawn only when one is due (DrawOnlyWhenAsked, RequestFrame).
#include <filesystem>
#include <string>

#include "engine/core/math.h"
#include "engine/gfx/bitmap.h"

namespace engine::gfx {

class FrameRenderer {
  public:
    /// Registers the engine's input and drawing steps with the frame loop (once per process).
    static void Ensure();
    /// Draws the current state into the frame now (also without a display).
    static const Bitmap& RenderNow();
    /// The last drawn frame (empty before the first).
    static const Bitmap& lastFrame();
    /// Pixel of the last frame at screen point (x, y), origin bottom left.
    static Color ReadPixel(int x, int y);
    /// Writes the last frame (drawing one first when there is none) as PNG. Needs an image codec.
    static bool SaveScreenshot(const std::filesystem::path& file, std::string* error = nullptr);
    /// Frames rasterised; frames that would have come out unchanged are not drawn again.
    static uint64_t framesDrawn();
    static uint64_t framesSkipped();
    /// The next frame is drawn even if it looks unchanged, and drawn in full.
    static void Invalidate();
    /// The share of the frame's pixels the last frame drew again (1: all of it, 0: none, it came
    /// out unchanged). Frames redraw only the screen tiles where something else is drawn than
    /// the frame before.
    static double lastDrawnShare();
    /// Draws the current state in full into a bitmap (made the screen's size), the frame and its
    /// records left alone: what a frame drawn in parts must equal.
    static void DrawInFull(Bitmap& into);

    /// Without a window, draw a frame only when one is due (RequestFrame, RenderNow, a screenshot)
    /// instead of every changed frame; a window draws as before. Nothing but the pictures depends
    /// on it. Off by default.
    static void SetDrawOnlyWhenAsked(bool on);
    static bool drawOnlyWhenAsked();
    /// A frame is due to be drawn: the drawing step of the coming frame (or of the one running, when
    /// it has not drawn yet) draws it also when frames are drawn only when asked. A screenshot step
    /// asks before the frame it writes; lastFrame() then holds it.
    static void RequestFrame();
    /// Runs the canvases' layout now unless it already ran since the last frame's drawing step.
    static void EnsureLayout();
};

}  // namespace engine::gfx
