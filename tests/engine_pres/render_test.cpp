// The headless backend draws a test scene whose pixels are checked at known spots.
#include <filesystem>

#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderer.h"
#include "engine/io/files.h"
#include "engine/io/resources.h"
#include "pres_fixture.h"

using namespace engine;
using namespace engine::ui;
using pres_test::Near;
using pres_test::PresTest;

namespace {

SpritePtr SolidSprite(Color c, int w = 100, int h = 100) {
    auto tex = std::make_shared<Texture2D>(w, h);
    std::vector<Color> px(static_cast<std::size_t>(w) * h, c);
    tex->SetPixels(px);
    return Sprite::Create(tex, {0, 0, static_cast<float>(w), static_cast<float>(h)});
}

class RenderTest : public PresTest {
  protected:
    Camera* MakeCamera(Color background) {
        GameObject* go = GameObject::Create("Main Camera");
        go->set_tag("MainCamera");
        go->transform()->set_position({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = 4.8f;  // 100 pixels per unit at 960 pixels height
        cam->backgroundColor = background;
        return cam;
    }
    SpriteRenderer* MakeSprite(const char* name, SpritePtr sprite, Vector3 pos, int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(pos);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = std::move(sprite);
        sr->sortingOrder = order;
        return sr;
    }
};

}  // namespace

TEST_F(RenderTest, SceneWithSpritesNestedLayoutTextAndButtonDrawsInPlace) {
    MakeCamera(Color::blue());
    // Sprites: a red one left of centre, a green one right of it, overlapping in the middle where
    // the sorting order puts green on top.
    MakeSprite("red", SolidSprite(Color::red()), {-0.6f, 2, 0}, 0);
    MakeSprite("green", SolidSprite(Color::green()), {0.2f, 2, 0}, 1);

    Canvas* canvas = NewCanvas("Canvas", RenderMode::ScreenSpaceOverlay, {1080, 1920}, 0);  // scale 0.5
    auto* panel = NewRect("Panel", canvas->transform(), {0, 0}, {1, 0}, {0, 100}, {-40, 400});
    panel->set_pivot({0.5f, 0});
    panel->set_anchoredPosition({0, 100});  // 20 px margins, from y 50 to 250 on screen
    NewImage("PanelBg", panel, Color::white());
    static_cast<RectTransform*>(panel->GetChild(0))->StretchToParent();
    panel->GetChild(0)->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    auto* column = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->padding = {20, 20, 20, 20};
    column->spacing = 20;
    auto* row = NewRect("Row", panel, {}, {}, {}, {});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 20;
    NewImage("Yellow", row, Color{1, 1, 0, 1});
    NewImage("Magenta", row, Color{1, 0, 1, 1});
    Button* button = NewButton("Button", panel, "PLAY", Color{0, 1, 1, 1});
    Text* label = button->GetComponentInChildren<Text>();
    label->fontSize = 60;
    label->color = Color::black();
    RunFrames(1);

    // Background and the two sprites (100 px each, centres at x 210 and 290, y 680).
    EXPECT_TRUE(Near(Pixel(5, 940), Color::blue()));
    EXPECT_TRUE(Near(Pixel(180, 680), Color::red()));
    EXPECT_TRUE(Near(Pixel(320, 680), Color::green()));
    EXPECT_TRUE(Near(Pixel(250, 680), Color::green()));  // overlap: higher sorting order wins
    // Panel: screen x 10..530, y 50..250; padding and spacing 10 px on screen: the row is
    // y 155..240 and the button y 60..145; the row's two images are x 20..265 and 275..520.
    EXPECT_TRUE(Near(Pixel(25, 55), Color::white()));
    EXPECT_TRUE(Near(Pixel(100, 200), Color{1, 1, 0, 1}));
    EXPECT_TRUE(Near(Pixel(440, 200), Color{1, 0, 1, 1}));
    EXPECT_TRUE(Near(Pixel(270, 150), Color::white()));   // spacing between row and button
    EXPECT_TRUE(Near(Pixel(270, 200), Color::white()));   // spacing inside the row
    EXPECT_TRUE(Near(Pixel(40, 70), Color{0, 1, 1, 1}));  // button, left of its label
    // The label's glyphs are dark pixels inside the button's centre band.
    int dark = 0;
    for (int x = 150; x < 390; ++x)
        for (int y = 80; y < 115; ++y)
            if (Pixel(x, y).r < 0.3f && Pixel(x, y).g < 0.3f) ++dark;
    EXPECT_GT(dark, 200);

    // The same frame as a PNG file that reads back with the same pixels.
    auto file = dataDir() / "shots" / "scene.png";
    std::string error;
    ASSERT_TRUE(gfx::FrameRenderer::SaveScreenshot(file, &error)) << error;
    auto bytes = files::ReadBytes(file);
    ASSERT_TRUE(bytes.has_value());
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(*bytes));
    EXPECT_EQ(back.width(), 540);
    EXPECT_EQ(back.height(), 960);
    EXPECT_TRUE(Near(back.GetPixel(100, 200), Color{1, 1, 0, 1}));
    EXPECT_TRUE(Near(back.GetPixel(180, 680), Color::red()));
}

TEST_F(RenderTest, MissingSpriteGetsAStablePlaceholderThatDraws) {
    log().Clear();
    SpritePtr a = Sprites::Load("Graphics/Nothing/Here");
    SpritePtr again = Sprites::Load("Graphics/Nothing/Here");
    SpritePtr other = Sprites::Load("Graphics/Nothing/Else");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isPlaceholder);
    EXPECT_EQ(a, again);
    EXPECT_EQ(a->name, "Here");
    EXPECT_NE(Sprites::PlaceholderColor("Graphics/Nothing/Here"), Sprites::PlaceholderColor("Graphics/Nothing/Else"));
    // Paths that would leave the assets folder also just give a placeholder.
    EXPECT_TRUE(Sprites::Load("../../etc/passwd")->isPlaceholder);
    // Drawn, the placeholder shows its colour (and its name in white in the middle).
    MakeCamera(Color::black());
    MakeSprite("missing", a, {0, 0, 0});
    RunFrames(1);
    EXPECT_TRUE(Near(Pixel(270 - 40, 480 + 40), Sprites::PlaceholderColor("Graphics/Nothing/Here"), 0.05f));
    (void)other;
}

TEST_F(RenderTest, SpriteFileInAssetsIsLoaded) {
    auto assets = dataDir() / "assets";
    std::filesystem::create_directories(assets / "Graphics");
    Texture2D tex(4, 2);
    for (int x = 0; x < 4; ++x) tex.SetPixel(x, 0, Color::red()), tex.SetPixel(x, 1, Color::green());
    auto png = tex.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(files::WriteBytes(assets / "Graphics" / "Strip.png", png));
    Resources::SetAssetsRootForTests(assets);
    SpritePtr s = Sprites::Load("Graphics/Strip");
    Resources::SetAssetsRootForTests({});
    ASSERT_FALSE(s->isPlaceholder);
    EXPECT_EQ(s->rect().width, 4);
    EXPECT_TRUE(Near(s->texture()->GetPixel(1, 0), Color::red()));
    EXPECT_TRUE(Near(s->texture()->GetPixel(1, 1), Color::green()));
    // SVG pictures are drawn at their own size.
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><rect width='20' height='10' "
        "fill='#0000ff'/></svg>";
    ASSERT_TRUE(files::WriteText(assets / "Graphics" / "Flag.svg", svg));
    Resources::SetAssetsRootForTests(assets);
    SpritePtr flag = Sprites::Load("Graphics/Flag");
    Resources::SetAssetsRootForTests({});
    ASSERT_FALSE(flag->isPlaceholder);
    EXPECT_EQ(flag->rect().width, 20);
    EXPECT_TRUE(Near(flag->texture()->GetPixel(10, 5), Color::blue()));
    // JPEG keeps the size and, roughly, the colours.
    Texture2D big(32, 32);
    std::vector<Color> px(32 * 32, Color{0.2f, 0.6f, 0.9f, 1});
    big.SetPixels(px);
    Texture2D jpg(1, 1);
    ASSERT_TRUE(jpg.LoadImage(big.EncodeToJPG(90)));
    EXPECT_EQ(jpg.width(), 32);
    EXPECT_TRUE(Near(jpg.GetPixel(16, 16), Color{0.2f, 0.6f, 0.9f, 1}, 0.06f));
    EXPECT_FALSE(jpg.LoadImage({1, 2, 3}));
    EXPECT_EQ(jpg.width(), 32);
}

TEST_F(RenderTest, CameraConversionsRoundTrip) {
    Camera* cam = MakeCamera(Color::black());
    cam->transform()->set_position({1, 2, -10});
    Vector3 w{1.5f, 3, 0};
    Vector3 s = cam->WorldToScreenPoint(w);
    EXPECT_NEAR(s.x, 270 + 50, 1e-3f);
    EXPECT_NEAR(s.y, 480 + 100, 1e-3f);
    Vector3 v = cam->WorldToViewportPoint(w);
    EXPECT_NEAR(v.x, 320.f / 540, 1e-4f);
    Vector3 back = cam->ScreenToWorldPoint({s.x, s.y, 10});
    EXPECT_NEAR(back.x, w.x, 1e-4f);
    EXPECT_NEAR(back.y, w.y, 1e-4f);
    EXPECT_NEAR(back.z, 0, 1e-4f);
    EXPECT_EQ(Camera::main(), cam);
}

TEST_F(RenderTest, MaterialTintAndTextureOffsetAreHonoured) {
    MakeCamera(Color::black());
    auto tex = std::make_shared<Texture2D>(2, 1);
    tex->SetPixel(0, 0, Color::red());
    tex->SetPixel(1, 0, Color::green());
    auto sprite = Sprite::Create(tex, {0, 0, 2, 1}, {0.5f, 0.5f}, 0.02f);  // 100 x 50 units... 1 px = 0.5 units
    SpriteRenderer* sr = MakeSprite("strip", sprite, {0, 0, 0});
    RunFrames(1);
    EXPECT_TRUE(Near(Pixel(260, 480), Color::red()));
    EXPECT_TRUE(Near(Pixel(280, 480), Color::green()));
    sr->material()->mainTextureOffset = {0.5f, 0};
    RunFrames(1);
    EXPECT_TRUE(Near(Pixel(260, 480), Color::green()));
    EXPECT_TRUE(Near(Pixel(280, 480), Color::red()));
    sr->material()->SetColor("_Color", Color{1, 1, 1, 0.5f});
    RunFrames(1);
    EXPECT_TRUE(Near(Pixel(260, 480), Color{0, 0.5f, 0, 1}));
}

TEST_F(RenderTest, ImageFillAmountCropsAndGroupAlphaFades) {
    Canvas* canvas = NewCanvas("Canvas");
    Image* img = NewImage("bar", canvas->transform(), Color::white());
    auto* rt = static_cast<RectTransform*>(img->transform());
    rt->set_sizeDelta({200, 20});
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillAmount = 0.25f;
    RunFrames(1);
    EXPECT_TRUE(Near(Pixel(175, 480), Color::white()));  // first quarter: x 170..220
    EXPECT_TRUE(Near(Pixel(240, 480), Color::black()));
    img->fillAmount = 1;
    img->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    RunFrames(1);
    EXPECT_TRUE(Near(Pixel(240, 480), Color{0.5f, 0.5f, 0.5f, 1}, 0.02f));
}

TEST_F(RenderTest, ARadialFillShowsItsPictureOverTheCoveredPartOnly) {
    // A progress ring: its picture, filled from the top clockwise to half; the other half shows
    // what lies behind, not a flat square.
    Canvas* canvas = NewCanvas("Canvas");
    Image* ring = NewImage("ring", canvas->transform(), Color::white(), SolidSprite(Color{0.2f, 0.7f, 0.3f, 1}));
    static_cast<RectTransform*>(ring->transform())->set_sizeDelta({100, 100});
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->fillOrigin = static_cast<int>(Image::Origin360::Top);
    ring->fillClockwise = true;
    ring->fillAmount = 0.5f;
    RunFrames(1);
    EXPECT_TRUE(Near(Pixel(300, 480), Color{0.2f, 0.7f, 0.3f, 1})) << "the right half is covered";
    EXPECT_TRUE(Near(Pixel(240, 480), Color::black())) << "the left half is not";
    ring->fillAmount = 1;
    RunFrames(1);
    EXPECT_TRUE(Near(Pixel(240, 480), Color{0.2f, 0.7f, 0.3f, 1}));
}
