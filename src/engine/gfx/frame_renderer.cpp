#include "engine/gfx/frame_renderer.h"

#include <algorithm>
#include <climits>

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
    // Tile signatures of the last drawn frame, and what its drawing changed (empty: all of it).
    std::vector<uint64_t> tiles;
    std::vector<FrameRect> changed;
    double drawnShare = 0;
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
            painter.FillRect(vp, Color{cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1});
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

// Screen tiles whose signatures are compared from frame to frame: small enough that a walking
// figure redraws little more than itself.
constexpr int kTile = 16;
// More rectangles than this cost more in checks per drawing call than they save: the closest
// ones are merged then.
constexpr std::size_t kMaxRects = 32;

long Area(const Bounds& b) { return static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0); }
Bounds Union(const Bounds& a, const Bounds& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
bool Overlap(const Bounds& a, const Bounds& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// Merges the pair of rectangles whose box adds the least area until few enough are left; a box
// takes in whatever it overlaps, so that the rectangles stay apart (a piece drawn twice would
// blend twice).
void MergeClosest(std::vector<Bounds>& rects) {
    // Pairs cost the square of the count each time: changes scattered that widely get one box.
    if (rects.size() > 3 * kMaxRects) {
        Bounds box = rects.front();
        for (const Bounds& r : rects) box = Union(box, r);
        rects.assign(1, box);
    }
    while (rects.size() > kMaxRects) {
        std::size_t bi = 0, bj = 1;
        long best = LONG_MAX;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const long waste = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (waste < best) best = waste, bi = i, bj = j;
            }
        Bounds box = Union(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<long>(bj));
        rects.erase(rects.begin() + static_cast<long>(bi));
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t k = 0; k < rects.size(); ++k)
                if (Overlap(box, rects[k])) {
                    box = Union(box, rects[k]);
                    rects.erase(rects.begin() + static_cast<long>(k));
                    grew = true;
                    break;
                }
        }
        rects.push_back(box);
    }
}

// The changed tiles as few rectangles (pixel bounds from the bottom): runs of tiles along each
// row, a run stacked on an equal one below grown upwards. Empty when the whole frame is to be
// drawn (too much of it changed, or too scattered to be worth the pieces).
std::vector<Bounds> ChangedArea(const std::vector<uint64_t>& now, const std::vector<uint64_t>& before, int cols,
                                int rows, int W, int H) {
    std::vector<Bounds> rects;  // in tiles until the end
    std::vector<std::size_t> open, next;
    int changedTiles = 0;
    for (int ty = 0; ty < rows; ++ty) {
        next.clear();
        const std::size_t row = static_cast<std::size_t>(ty) * cols;
        for (int tx = 0; tx < cols;) {
            if (now[row + tx] == before[row + tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < cols && now[row + end] != before[row + end]) ++end;
            changedTiles += end - tx;
            auto grown = std::find_if(open.begin(), open.end(),
                                      [&](std::size_t i) { return rects[i].x0 == tx && rects[i].x1 == end; });
            if (grown != open.end()) {
                rects[*grown].y1 = ty + 1;
                next.push_back(*grown);
            } else {
                rects.push_back({tx, ty, end, ty + 1});
                next.push_back(rects.size() - 1);
            }
            tx = end;
        }
        open.swap(next);
    }
    if (changedTiles * 10 >= cols * rows * 7) return {};
    MergeClosest(rects);
    long merged = 0;
    for (const Bounds& r : rects) merged += Area(r);
    if (merged * 10 >= static_cast<long>(cols) * rows * 7) return {};
    for (Bounds& r : rects) r = {r.x0 * kTile, r.y0 * kTile, std::min(r.x1 * kTile, W), std::min(r.y1 * kTile, H)};
    return rects;
}

// Draws the frame unless it would come out as the last one did. A cheap first pass walks the
// same drawing without touching pixels and yields a signature of everything that would be drawn
// (what, where, which picture in which revision), for the whole frame and for each screen tile;
// equal signatures leave the frame as it is, otherwise only the tiles whose signature changed are
// drawn again (a figure walking redraws the few tiles around it).
bool Draw(Bitmap& frame) {
    int W = Screen::width(), H = Screen::height();
    if (frame.width() != W || frame.height() != H) {
        frame.Resize(W, H, {0, 0, 0, 255});
        S().valid = false;
    }
    Painter painter(frame);
    painter.SetTileSize(kTile);
    painter.SetSignatureMode(true);
    DrawInto(painter, W, H);
    uint64_t signature = painter.signature();
    if (S().valid && signature == S().signature) {
        ++S().skipped;
        S().drawnShare = 0;
        return false;
    }
    std::vector<Bounds> area;
    const std::vector<uint64_t>& tiles = painter.tileSignatures();
    if (S().valid && S().tiles.size() == tiles.size())
        area = ChangedArea(tiles, S().tiles, painter.tileColumns(), painter.tileRows(), W, H);
    S().changed.clear();
    long drawnPixels = 0;
    for (const Bounds& b : area) {
        S().changed.push_back({b.x0, H - b.y1, b.x1 - b.x0, b.y1 - b.y0});
        drawnPixels += static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0);
    }
    S().drawnShare = area.empty() ? 1.0 : static_cast<double>(drawnPixels) / (static_cast<double>(W) * H);
    painter.SetSignatureMode(false);
    painter.ResetClip();
    painter.SetRegion(std::move(area));
    DrawInto(painter, W, H);
    S().tiles = tiles;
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
    // An unchanged picture is not shown again, unless the display lost it: then all of it is.
    const bool lost = d->NeedsPresent();
    if (Draw(S().frame) && !lost)
        d->Present(S().frame, S().changed);
    else if (lost)
        d->Present(S().frame);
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

const Bitmap& FrameRenderer::lastFrame() { return S().frame; }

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
    // Written by replacing the file: only a file, or nothing yet, may be at the path.
    std::string why;
    switch (files::KindOf(file, &why)) {
        case files::PathKind::Missing:
        case files::PathKind::File:
            break;
        case files::PathKind::Folder:
            if (error) *error = "a folder is at that path";
            return false;
        case files::PathKind::Other:
            if (error) *error = "that path is not a regular file";
            return false;
        case files::PathKind::Unknown:
            if (error) *error = why;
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

uint64_t FrameRenderer::framesDrawn() { return S().drawn; }

uint64_t FrameRenderer::framesSkipped() { return S().skipped; }

void FrameRenderer::Invalidate() { S().valid = false; }

double FrameRenderer::lastDrawnShare() { return S().drawnShare; }

void FrameRenderer::DrawInFull(Bitmap& into) {
    const int W = Screen::width(), H = Screen::height();
    if (into.width() != W || into.height() != H) into.Resize(W, H, {0, 0, 0, 255});
    LayOut();
    // The same two passes as a frame, so that the occlusion culling takes part as there.
    Painter painter(into);
    painter.SetSignatureMode(true);
    DrawInto(painter, W, H);
    painter.SetSignatureMode(false);
    painter.ResetClip();
    DrawInto(painter, W, H);
}

void FrameRenderer::SetDrawOnlyWhenAsked(bool on) { S().onlyWhenAsked = on; }

bool FrameRenderer::drawOnlyWhenAsked() { return S().onlyWhenAsked; }

void FrameRenderer::RequestFrame() { S().requested = true; }

void FrameRenderer::EnsureLayout() {
    // Laid out by this frame's or the last frame's drawing step, nothing is stale yet.
    if (S().laidOutValid) return;
    LayOut();
}

}  // namespace engine::gfx
