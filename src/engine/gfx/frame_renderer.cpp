#include "engine/gfx/frame_renderer.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/debug_lines.h"
#include "engine/gfx/painter.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_tree.h"

namespace engine::gfx {
namespace {
struct State {
    Bitmap frame;
    uint64_t drawn = 0;
    uint64_t skipped = 0;
    // Signature of what the frame shows; an equal one next time means the same picture.
    uint64_t signature = 0;
    bool valid = false;
    bool onlyWhenAsked = false;
    bool requested = false;
    // The canvases were laid out since the last drawing step.
    bool laidOutValid = false;
};
State& S() {
    static State s;
    return s;
}

void DrawInto(Painter& painter, int W, int H) {
    auto cameras = Camera::allCameras();
    auto batches = ui::CanvasBatches();
    if (cameras.empty()) painter.Clear(Color::black());
    std::vector<Renderer*> renderers;
    for (Renderer* r : Renderer::All()) {
        FrameRendererAccess::SetVisible(r, false);
        if (r->isActiveAndEnabled() && !r->IsPendingDestroy()) renderers.push_back(r);
    }
    std::sort(renderers.begin(), renderers.end(), [](Renderer* a, Renderer* b) {
        if (a->sortingLayerID != b->sortingLayerID) return a->sortingLayerID < b->sortingLayerID;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        float za = a->transform()->position().z, zb = b->transform()->position().z;
        if (za != zb) return za > zb;  // farther first
        return a->sequence() < b->sequence();
    });
    for (Camera* cam : cameras) {
        Rect vp{cam->rect.x * W, cam->rect.y * H, cam->rect.width * W, cam->rect.height * H};
        painter.SetClip(vp);
        if (cam->clearFlags == CameraClearFlags::SolidColor)
            painter.FillRect(
                vp, Color{cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1});
        for (Renderer* r : renderers) {
            r->Render(painter, *cam);
            FrameRendererAccess::SetVisible(r, true);
        }
        painter.ResetClip();
        for (ui::Canvas* b : batches)
            if (b->EffectiveMode() != ui::RenderMode::ScreenSpaceOverlay && b->EffectiveCamera() == cam)
                ui::DrawBatch(painter, b);
        painter.SetClip(vp);
        DebugLines::Render(painter, *cam);
        painter.ResetClip();
    }
    for (ui::Canvas* b : batches)
        if (b->EffectiveMode() == ui::RenderMode::ScreenSpaceOverlay) ui::DrawBatch(painter, b);
}

// Draws the frame unless it would come out as the last one did. A cheap first pass walks the
// same drawing without touching pixels and yields a signature of everything that would be drawn
// (what, where, which picture in which revision); equal signatures leave the frame as it is.
bool Draw(Bitmap& frame) {
    int W = Screen::width(), H = Screen::height();
    if (frame.width() != W || frame.height() != H) {
        frame.Resize(W, H, {0, 0, 0, 255});
        S().valid = false;
    }
    Painter painter(frame);
    painter.SetSignatureMode(true);
    DrawInto(painter, W, H);
    uint64_t signature = painter.signature();
    if (S().valid && signature == S().signature) {
        ++S().skipped;
        return false;
    }
    painter.SetSignatureMode(false);
    painter.ResetClip();
    DrawInto(painter, W, H);
    S().signature = signature;
    S().valid = true;
    ++S().drawn;
    return true;
}

void LayOut() {
    ui::UpdateAllCanvases();
    S().laidOutValid = true;
}

void RenderStep() {
    Display* d = Backends::display();
    // Nobody sees the canvases: they are laid out when something asks for them.
    S().laidOutValid = false;
    if (!d) return;
    LayOut();
    if (!d->isWindow() && S().onlyWhenAsked && !S().requested) return;
    S().requested = false;
    // An unchanged picture is not shown again, unless the display lost it.
    if (Draw(S().frame) || d->NeedsPresent()) d->Present(S().frame);
}

void InputStep() {
    if (Display* d = Backends::display()) d->PumpEvents();
    Input::BeginFrame();
    ui::EventSystem::ProcessFrame();
}
}  // namespace

void FrameRenderer::Ensure() {
    static bool added = false;
    if (added) return;
    added = true;
    FrameSystems::Add(FramePhase::Input, InputStep);
    FrameSystems::Add(FramePhase::Render, RenderStep);
    // A fresh world starts with no held keys, touches or queued input of the old one.
    World::Resetting().Add([] { Input::ResetInputAxes(); });
}

const Bitmap& FrameRenderer::RenderNow() {
    LayOut();
    Draw(S().frame);
    return S().frame;
}

const Bitmap& FrameRenderer::lastFrame() {
    return S().frame;
}

Color FrameRenderer::ReadPixel(int x, int y) {
    const Bitmap& f = S().frame;
    return ToColor(f.At(x, f.height() - 1 - y));
}

bool FrameRenderer::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
    ImageCodec* codec = Backends::imageCodec();
    if (!codec) {
        if (error) *error = "no image encoder is installed";
        return false;
    }
    if (S().frame.empty()) RenderNow();
    auto bytes = codec->EncodePng(S().frame);
    if (bytes.empty()) {
        if (error) *error = "the frame could not be encoded";
        return false;
    }
    return files::WriteBytes(file, bytes, error);
}

uint64_t FrameRenderer::framesDrawn() {
    return S().drawn;
}

uint64_t FrameRenderer::framesSkipped() {
    return S().skipped;
}

void FrameRenderer::Invalidate() {
    S().valid = false;
}

void FrameRenderer::SetDrawOnlyWhenAsked(bool on) {
    S().onlyWhenAsked = on;
}

bool FrameRenderer::drawOnlyWhenAsked() {
    return S().onlyWhenAsked;
}

void FrameRenderer::RequestFrame() {
    S().requested = true;
}

void FrameRenderer::EnsureLayout() {
    // Laid out by this frame's or the last frame's drawing step, nothing is stale yet.
    if (S().laidOutValid) return;
    LayOut();
}

}  // namespace engine::gfx
