// A frame redraws only the screen tiles where something else is drawn than before: whatever
// changes from frame to frame, the picture must come out as a drawing of the whole frame does.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/gfx/camera.h"
#include "engine/gfx/painter.h"
#include "engine/gfx/renderer.h"
#include "pres_fixture.h"

using namespace engine;
using namespace engine::ui;
using engine::gfx::Bitmap;
using engine::gfx::Bounds;
using engine::gfx::FrameRenderer;
using engine::gfx::Painter;
using engine::gfx::Quad;
using engine::gfx::Rgba;
using pres_test::PresTest;

namespace {

/// A picture with a pattern and, with a hole, a transparent band across its middle.
SpritePtr PatternSprite(int w, int h, bool hole, float alpha = 1) {
    // The hole covers the rows strictly between h / 3 and h / 2 in integer division: at height 40
    // these are rows 14 to 19. Elsewhere the alpha parameter applies, so a value below 1 makes the
    // whole picture see-through.
    auto tex = std::make_shared<Texture2D>(w, h);
    std::vector<Color> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y) * w + x] = Color{(x % 7) / 7.f, (y % 5) / 5.f, ((x ^ y) & 15) / 15.f,
                                                            hole && y > h / 3 && y < h / 2 ? 0.f : alpha};
    tex->SetPixels(px);
    return Sprite::Create(tex, {0, 0, static_cast<float>(w), static_cast<float>(h)});
}

/// The first differing pixel, or an empty text when the pictures are equal.
std::string FirstDifference(const Bitmap& got, const Bitmap& want) {
    // The sizes are compared first because the loop below reads both pictures at the coordinates
    // of the first.
    if (got.width() != want.width() || got.height() != want.height())
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) + ", drawn in full " +
               std::to_string(want.width()) + "x" + std::to_string(want.height());
    for (int row = 0; row < got.height(); ++row)
        for (int x = 0; x < got.width(); ++x) {
            const Rgba a = got.At(x, row), b = want.At(x, row);
            if (!(a == b))
                return "pixel (" + std::to_string(x) + ", row " + std::to_string(row) + ") is (" + std::to_string(a.r) +
                       ", " + std::to_string(a.g) + ", " + std::to_string(a.b) + ", " + std::to_string(a.a) +
                       "), drawn in full (" + std::to_string(b.r) + ", " + std::to_string(b.g) + ", " +
                       std::to_string(b.b) + ", " + std::to_string(b.a) + ")";
        }
    return {};
}

/// What the scene holds; each step changes some of it.
struct Stage {
    // Plain pointers into the scene, used by the steps to reach what they change; Stage does not
    // own the objects.
    Camera* camera = nullptr;
    SpriteRenderer* walker = nullptr;   // small, moves about
    SpriteRenderer* panel = nullptr;    // opaque, hides what lies behind it
    SpriteRenderer* behind = nullptr;   // partly behind the panel
    SpriteRenderer* glass = nullptr;    // see-through, over the others
    SpriteRenderer* spinner = nullptr;  // turned
    // Null until the step in which a sprite appears fills it in, so a step that uses it has to
    // come later in the table.
    SpriteRenderer* newcomer = nullptr;
    std::vector<SpriteRenderer*> crowd;  // small see-through figures all over the screen
    Image* badge = nullptr;
    Text* label = nullptr;
    RectTransform* badgeRect = nullptr;
};

// One change and what is expected of the frame after it. When partial is false, only the picture
// is checked and not how much of it was redrawn.
struct Step {
    const char* name;
    std::function<void(Stage&)> change;
    // A small change redraws only part of the frame.
    bool partial;
};

class PartialRedrawTest : public PresTest {
  protected:
    SpriteRenderer* MakeSprite(const char* name, SpritePtr sprite, Vector3 pos, int order) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(pos);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = std::move(sprite);
        sr->sortingOrder = order;
        return sr;
    }
    // Sets up a scene in which sprites overlap in several ways: one partly under an opaque one, a
    // see-through one above the others, a turned one, and interface elements as well. The sorting
    // orders here are what the later steps rely on.
    Stage Build() {
        Stage s;
        GameObject* camera = GameObject::Create("Main Camera");
        camera->transform()->set_position({0, 0, -10});
        s.camera = camera->AddComponent<Camera>();
        s.camera->orthographicSize = 4.8f;  // 100 pixels a unit
        s.camera->clearFlags = CameraClearFlags::SolidColor;
        s.camera->backgroundColor = Color{0.2f, 0.3f, 0.5f, 1};
        s.behind = MakeSprite("behind", PatternSprite(90, 70, false), {-1.1f, 1.3f, 0}, 0);
        s.panel = MakeSprite("panel", PatternSprite(150, 120, false), {-0.4f, 1.0f, 0}, 1);
        s.walker = MakeSprite("walker", PatternSprite(24, 40, true), {0.5f, -1.2f, 0}, 2);
        s.glass = MakeSprite("glass", PatternSprite(60, 60, false, 0.5f), {1.1f, -0.9f, 0}, 3);
        s.spinner = MakeSprite("spinner", PatternSprite(50, 30, false), {-1.5f, -2.5f, 0}, 2);
        s.spinner->transform()->set_localEulerAngles({0, 0, 27});
        // A grid of 8 columns and 6 rows: figure 9 has column 1 and row 1 and stands at (-1.75,
        // -2.8). Being spread so widely, they later give many separate changed places at once.
        for (int i = 0; i < 48; ++i)
            s.crowd.push_back(MakeSprite("crowd", PatternSprite(9, 7, false, 0.6f),
                                         {-2.4f + (i % 8) * 0.65f, -4.2f + (i / 8) * 1.4f, 0}, 4));
        Canvas* canvas = NewCanvas("Canvas");
        s.badgeRect = NewRect("Badge", canvas->transform(), {0, 0}, {0, 0}, {140, 120}, {90, 40});
        s.badge = s.badgeRect->gameObject()->AddComponent<Image>();
        s.badge->color = Color{0.9f, 0.6f, 0.1f, 0.8f};
        s.label = NewText("Label", canvas->transform(), "Floor 12", 20, Color::white());
        auto* labelRect = static_cast<RectTransform*>(s.label->transform());
        labelRect->set_anchorMin({0, 1}), labelRect->set_anchorMax({0, 1});
        labelRect->set_anchoredPosition({150, -60}), labelRect->set_sizeDelta({220, 40});
        return s;
    }
};

// The steps run in this order on one scene and none is undone, so each starts from what the
// earlier ones left. Moving a step can change what it tests: behind is covered by the panel only
// until their sorting orders swap.
const Step kSteps[] = {
    {"a figure walks a few pixels",
     [](Stage& s) {
         // A move of 0.03 units is 3 pixels at 100 pixels a unit, so the old and new places
         // overlap and both need redrawing.
         s.walker->transform()->set_position({0.53f, -1.2f, 0});
     },
     true},
    {"a figure walks under the see-through one",
     [](Stage& s) {
         s.walker->transform()->set_position({0.97f, -1.05f, 0});
     },
     true},
    {"a figure walks behind the opaque panel",
     [](Stage& s) {
         s.behind->transform()->set_position({-0.8f, 1.15f, 0});
     },
     true},
    {"a sprite appears",
     [](Stage& s) {
         // The object is made while frames are already running, so the redraw has to notice a
         // drawing call that had no counterpart in the frame before.
         GameObject* go = GameObject::Create("newcomer");
         go->transform()->set_position({1.6f, 2.9f, 0});
         s.newcomer = go->AddComponent<SpriteRenderer>();
         s.newcomer->sprite = PatternSprite(40, 40, true);
         s.newcomer->sortingOrder = 5;
     },
     true},
    {"the sorting order of two overlapping sprites swaps",
     [](Stage& s) {
         // Neither sprite moves. Only the order of the calls differs, and behind, now 2 against 0,
         // comes out on top of the panel.
         s.behind->sortingOrder = 2;
         s.panel->sortingOrder = 0;
     },
     true},
    {"the panel takes a tint",
     [](Stage& s) {
         // The tint's alpha is 1, so the panel stays opaque and just its colours change.
         s.panel->color = Color{1, 0.5f, 0.5f, 1};
     },
     true},
    {"the see-through sprite fades",
     [](Stage& s) {
         s.glass->color = Color{1, 1, 1, 0.3f};
     },
     true},
    {"the turned sprite turns on",
     [](Stage& s) {
         s.spinner->transform()->set_localEulerAngles({0, 0, 33});
     },
     true},
    {"a sprite disappears", [](Stage& s) { s.newcomer->gameObject()->SetActive(false); }, true},
    {"an interface image moves and changes colour",
     [](Stage& s) {
         // Both the place and the colour change in one frame, so the spot the image leaves must be
         // redrawn as well as the one it reaches.
         s.badgeRect->set_anchoredPosition({151, 127});
         s.badge->color = Color{0.3f, 0.8f, 0.4f, 0.6f};
     },
     true},
    {"a text changes", [](Stage& s) { s.label->set_text("Floor 13!"); }, true},
    {"the text's colour changes",
     [](Stage& s) {
         s.label->color = Color{1, 1, 0, 0.7f};
     },
     true},
    {"nothing changes", [](Stage&) {}, true},
    // More changed places than pieces a frame is drawn in: the nearest are drawn as one.
    {"a crowd all over the screen moves",
     [](Stage& s) {
         // Each figure shifts by 3 pixels across and 2 up from where it stands. Even with 48 of
         // them moving, the share redrawn must stay under half.
         for (SpriteRenderer* figure : s.crowd) {
             Vector3 p = figure->transform()->position();
             figure->transform()->set_position({p.x + 0.03f, p.y + 0.02f, 0});
         }
     },
     true},
    {"the camera moves",
     [](Stage& s) {
         // Moving the camera shifts every sprite on the screen, so no small share is expected of
         // this step.
         s.camera->transform()->set_position({0.07f, 0.13f, -10});
     },
     false},
    {"the background colour changes",
     [](Stage& s) {
         s.camera->backgroundColor = Color{0.5f, 0.3f, 0.2f, 1};
     },
     false},
    {"the screen is resized", [](Stage&) { engine::sdl::InstallHeadlessBackend(480, 800); }, false},
    {"after the resize a figure walks",
     [](Stage& s) {
         // Runs at the size the step before has set, and expects that a single frame after the
         // resize is enough for partial redraws to work again.
         s.walker->transform()->set_position({0.4f, -1.0f, 0});
     },
     true},
    {"the panel is removed", [](Stage& s) { s.panel->gameObject()->SetActive(false); }, true},
};

// Compares each frame as the renderer built it up with a full drawing of the same scene. An error
// in an early step would stay on the screen, so the comparison follows every step rather than
// coming once at the end.
TEST_F(PartialRedrawTest, EveryFrameEqualsTheWholeFrameDrawnInFull) {
    Stage stage = Build();
    // The scene has been on the screen before the first step, so that step already has an earlier
    // frame to differ from.
    RunFrames(2);
    Bitmap full;
    FrameRenderer::DrawInFull(full);
    ASSERT_EQ(FirstDifference(FrameRenderer::lastFrame(), full), "");
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        step.change(stage);
        // Exactly one frame for each step: after a second one, the share read below would describe
        // a frame in which nothing had changed.
        RunFrames(1);
        // The comparison relies on this call leaving lastFrame and lastDrawnShare as RunFrames set
        // them, since both are read afterwards.
        FrameRenderer::DrawInFull(full);
        // Stops the whole test at the first difference, as the steps after it build on the same
        // scene and picture.
        ASSERT_EQ(FirstDifference(FrameRenderer::lastFrame(), full), "");
        if (step.partial) {
            EXPECT_LT(FrameRenderer::lastDrawnShare(), 0.5);
        }
    }
}

// The painter limited to a region draws inside it what a whole drawing draws there, and leaves
// everything outside as it was, for every kind of drawing call.
TEST(PainterRegionTest, InsideTheRegionAsDrawnInFullOutsideUntouched) {
    Bitmap opaque(16, 16), holed(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            opaque.Set(x, y, {static_cast<uint8_t>(x * 13), static_cast<uint8_t>(y * 11), 90, 255});
            holed.Set(x, y,
                      {static_cast<uint8_t>(x * 5), 200, static_cast<uint8_t>(y * 9),
                       (x + y) % 5 ? uint8_t{255} : uint8_t{0}});
        }
    gfx::TextSettings ts;
    ts.fontSize = 18;
    ts.color = Color{1, 1, 1, 0.8f};
    const gfx::TextLayout text = gfx::LayoutText("Region 42", {120, 30}, ts);
    // The single list of calls used for both passes and for every region, so that only the region
    // can make the results differ.
    auto draw = [&](Painter& p) {
        p.Clear(Color{0.1f, 0.1f, 0.1f, 1});
        p.DrawQuad(Quad{{{10, 10}, {10, 70}, {90, 70}, {90, 10}}}, opaque, {0, 0, 1, 1}, Color::white());
        p.FillRect({30.3f, 5.6f, 50.2f, 40.1f}, Color{0.8f, 0.2f, 0.2f, 1});  // hides part of the quad
        p.DrawQuad(Quad{{{60, 20}, {40, 75}, {95, 95}, {115, 40}}}, holed, {0, 0, 1, 1}, Color{1, 0.7f, 0.7f, 0.9f});
        p.FillQuad(Quad{{{5, 60}, {25, 100}, {60, 90}, {40, 50}}}, Color{0.2f, 0.9f, 0.4f, 0.5f});
        // With tiling on, a uv size of 2.5 repeats the 16 texel picture two and a half times
        // across the 40 pixel square.
        p.DrawQuad(Quad{{{0, 0}, {0, 40}, {40, 40}, {40, 0}}}, holed, {0, 0, 2.5f, 2.5f}, Color::white(), true);
        p.FillCircle({100, 30}, 17.5f, Color{0.3f, 0.3f, 1, 0.7f});
        // The clip has fractional edges and holds for the text alone. It is reset at the end
        // because the lambda runs twice on the same painter.
        p.SetClip({20.5f, 15.5f, 100, 60});
        p.DrawText(text, {22, 70});
        p.ResetClip();
    };
    Bitmap full(128, 112, {0, 0, 0, 255});
    Painter whole(full);
    // The full picture is made with the same two passes as the limited ones below, so the region
    // is the only difference between them.
    whole.SetSignatureMode(true);
    draw(whole);
    whole.SetSignatureMode(false);
    draw(whole);

    // Rectangles in pixels with y upwards and the far edges left out: {40, 20, 41, 64} is a single
    // column, x = 40, from y 20 to 63. Most edges lie on multiples of 16 or 32, and this one does
    // not. The last region covers the whole target.
    const std::vector<Bounds> regions[] = {
        {{0, 0, 32, 32}},
        {{32, 32, 96, 64}, {96, 0, 128, 32}},
        {{0, 64, 64, 112}, {64, 96, 128, 112}, {40, 20, 41, 64}},
        {{0, 0, 128, 112}},
    };
    for (const auto& region : regions) {
        // Clear paints with full alpha, so a pixel drawn outside the region would no longer have
        // alpha 4 and would show up.
        const Rgba before{1, 2, 3, 4};
        Bitmap part(128, 112, before);
        Painter p(part);
        p.SetSignatureMode(true);
        draw(p);
        p.SetSignatureMode(false);
        // Set between the passes: the signature pass goes over the whole picture, and only the
        // pass that draws is limited.
        p.SetRegion(region);
        draw(p);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                bool inside = false;
                // A pixel counts as inside when at least one of the rectangles holds it.
                for (const Bounds& b : region) inside |= x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
                // The loop counts y upwards as the regions do, while At takes rows from the top,
                // so the row is flipped here and for the full picture.
                const Rgba got = part.At(x, part.height() - 1 - y);
                const Rgba want = inside ? full.At(x, full.height() - 1 - y) : before;
                ASSERT_TRUE(got == want) << "region of " << region.size() << " rectangles, pixel (" << x << ", " << y
                                         << ") " << (inside ? "inside" : "outside");
            }
    }
}

// Each tile's signature changes exactly where the drawing does: what is drawn there, where, and
// in which order.
TEST(PainterRegionTest, TileSignaturesChangeOnlyWhereTheDrawingDoes) {
    struct Fill {
        Rect r;
        Color c;
    };
    struct Case {
        const char* name;
        std::vector<Fill> first, second;  // over a black background, in this order
        // Tile numbers in ascending order. The 128 by 64 target has 4 columns and 2 rows, so a
        // rectangle at (100, 40) of size 20 lies in column 3 of row 1, which is tile 7.
        std::vector<int> changed;         // tiles of 32 px, bottom row first
    };
    // Red covers 4 to 24 both ways and stays within tile 0, while white starts at x 64 and lies in
    // tile 2.
    const Fill red{{4, 4, 20, 20}, Color::red()}, white{{64, 0, 10, 10}, Color::white()};
    const Fill overWhite{{68, 4, 10, 10}, Color::green()};
    // Moving red to x 20 makes it span 20 to 40, so tiles 0 and 1 both change. Swapping red and
    // white changes nothing, as each tile still sees the same calls in the same order; swapping
    // white and overWhite, which overlap in tile 2, changes that tile.
    const Case cases[] = {
        {"nothing", {red, white}, {red, white}, {}},
        {"the colour", {red, white}, {{red.r, Color::green()}, white}, {0}},
        {"within its tile", {red, white}, {{{6, 4, 20, 20}, Color::red()}, white}, {0}},
        {"into the next tile", {red, white}, {{{20, 4, 20, 20}, Color::red()}, white}, {0, 1}},
        {"to the far corner", {red, white}, {{{100, 40, 20, 20}, Color::red()}, white}, {0, 7}},
        {"the order of calls in different tiles", {red, white}, {white, red}, {}},
        {"the order of overlapping calls", {red, white, overWhite}, {red, overWhite, white}, {2}},
        {"a call goes", {red, white}, {red}, {2}},
    };
    Bitmap target(128, 64);
    // Uses a new painter each time, so that no signature carries over from one list of fills to
    // the next.
    auto sign = [&](const std::vector<Fill>& fills) {
        Painter p(target);
        p.SetTileSize(32);
        p.SetSignatureMode(true);
        p.FillRect({0, 0, 128, 64}, Color::black());
        for (const Fill& f : fills) p.FillRect(f.r, f.c);
        return p.tileSignatures();
    };
    for (const Case& c : cases) {
        const std::vector<uint64_t> first = sign(c.first), second = sign(c.second);
        // 4 columns by 2 rows make 8 tiles. Both lists are signed on the same target with the same
        // tile size, so one index serves both in the loop below.
        ASSERT_EQ(first.size(), 8u);
        std::vector<int> changed;
        for (std::size_t i = 0; i < first.size(); ++i)
            if (first[i] != second[i]) changed.push_back(static_cast<int>(i));
        // The tiles were gathered in ascending order, which is why the expected lists must be
        // sorted too. A mismatch here does not stop the remaining cases.
        EXPECT_EQ(changed, c.changed) << c.name;
    }
}

}  // namespace
