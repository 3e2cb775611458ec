// Rect transforms, canvas scaling and the layout groups.
#include "pres_fixture.h"

using namespace engine;
using namespace engine::ui;
using pres_test::PresTest;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own canvas. The
// expected numbers rely on root measuring 540 x 960, with one canvas unit to a pixel.
class LayoutTest : public PresTest {
  protected:
    void SetUp() override {
        PresTest::SetUp();
        canvas = NewCanvas("Canvas");
        root = canvas->rectTransform();
    }
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
};

// Corner 0 is the bottom left and corner 2 the top right, so their difference is the size. This
// holds only for an unrotated rectangle; on the overlay canvas the result is in screen pixels,
// with y pointing up.
Rect WorldRect(RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

}  // namespace

TEST_F(LayoutTest, AnchorsPivotAndSizeGiveTheWorldCorners) {
    struct Case {
        // The size is a delta on the span between the anchors: with equal anchors it is the size
        // itself, and on a stretched axis it is added, so -30 on the 540 px width leaves 510. In
        // the first case the centre (270, 480) minus half of 100 x 50 gives the corner (220, 455).
        Vector2 amin, amax, pivot, pos, size;
        Rect expected;  // screen pixels
    } cases[] = {
        // Centred 100 x 50 box.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {220, 455, 100, 50}},
        // Top-left corner, pivot top-left, inset by (10, -20).
        {{0, 1}, {0, 1}, {0, 1}, {10, -20}, {80, 40}, {10, 900, 80, 40}},
        // Stretched over the full width with 15 px margins, 60 px high at the bottom.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-30, 60}, {15, 0, 510, 60}},
        // Stretched both ways.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
    };
    for (const auto& c : cases) {
        auto* rt = NewRect("r", root, c.amin, c.amax, c.pos, c.size);
        rt->set_pivot(c.pivot);
        // NewRect got the position before the pivot was changed, so it is written again to make it
        // refer to the final pivot.
        rt->set_anchoredPosition(c.pos);
        Rect r = WorldRect(rt);
        EXPECT_NEAR(r.x, c.expected.x, 0.01f);
        EXPECT_NEAR(r.y, c.expected.y, 0.01f);
        EXPECT_NEAR(r.width, c.expected.width, 0.01f);
        EXPECT_NEAR(r.height, c.expected.height, 0.01f);
    }
}

TEST_F(LayoutTest, LocalPositionAndAnchoredPositionFollowEachOther) {
    auto* rt = NewRect("r", root, {0, 0}, {0, 0}, {50, 60}, {10, 10});
    // Anchor at the canvas's bottom-left corner: (-270, -480) from the canvas pivot.
    EXPECT_NEAR(rt->localPosition().x, -220, 0.01f);
    rt->set_localPosition({0, 0, 0});
    EXPECT_NEAR(rt->anchoredPosition().x, 270, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition().y, 480, 0.01f);
    // A parent that grows keeps the child's anchored position.
    auto* parent = NewRect("p", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // The child hangs from the parent's top-right corner. Widening the parent from 100 to 200
    // about its centre moves that corner from x 320 to 370, so the child goes from 315 to 365.
    auto* child = NewRect("c", parent, {1, 1}, {1, 1}, {-5, -5}, {10, 10});
    parent->set_sizeDelta({200, 100});
    EXPECT_NEAR(child->position().x, 270 + 100 - 5, 0.01f);
    EXPECT_EQ(child->anchoredPosition(), (Vector2{-5, -5}));
}

// Rectangles are kept between reads: a rectangle read once must still follow every later
// change above it.
TEST_F(LayoutTest, AKeptRectangleFollowsEveryChangeAboveIt) {
    struct Case {
        const char* change;
        void (*apply)(RectTransform* parent, RectTransform* other, RectTransform* child);
        // The grandchild fills the child, and the child is its parent's size less (20, 10), so a
        // parent of 260 x 140 must give 240 x 130. The inset case sets only the width, to 90,
        // while the height stays 100, which gives 70 x 90.
        Vector2 size;  // of the grandchild afterwards
    } cases[] = {
        {"the parent is resized",
         [](RectTransform* p, RectTransform*, RectTransform*) {
             p->set_sizeDelta({260, 140});
         },
         {240, 130}},
        {"the parent is stretched over the canvas",
         [](RectTransform* p, RectTransform*, RectTransform*) { p->StretchToParent(); },
         {520, 950}},
        {"the parent's edge inset changes",
         [](RectTransform* p, RectTransform*, RectTransform*) {
             p->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 5, 90);
         },
         {70, 90}},
        {"the child moves to another parent",
         [](RectTransform*, RectTransform* o, RectTransform* c) { c->SetParent(o, false); },
         {280, 40}},
        {"the parent is moved (the size stays)",
         [](RectTransform* p, RectTransform*, RectTransform*) {
             p->set_anchoredPosition({40, -30});
         },
         {180, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        auto* parent = NewRect("parent", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
        auto* other = NewRect("other", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 50});
        auto* child = NewRect("child", parent, {0, 0}, {1, 1}, {0, 0}, {-20, -10});
        auto* grandchild = NewRect("grandchild", child, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // This read is part of the test: it makes the grandchild's rectangle a kept one before the
        // change. Without it the later read could be the first, and a stale value would go
        // unnoticed.
        ASSERT_EQ(grandchild->rect().size(), (Vector2{180, 90}));
        c.apply(parent, other, child);
        EXPECT_EQ(grandchild->rect().size(), c.size);
        EXPECT_EQ(grandchild->ParentSize(), child->rect().size());
    }
}

TEST_F(LayoutTest, ARootRectangleFollowsTheScreen) {
    // Without a display the screen's size is set by hand; a root rectangle and what hangs below
    // it follow it even when they were read before.
    engine::gfx::Backends::SetDisplay(nullptr);
    engine::Screen::SetSize(400, 300);
    // With no parent the anchors span the screen itself, so top is 400 - 40 = 360 wide and below
    // is 300 - 100 = 200 high.
    auto* top = NewRect("top", nullptr, {0, 0}, {1, 1}, {0, 0}, {-40, 0});
    auto* below = NewRect("below", top, {0, 0}, {1, 1}, {0, 0}, {0, -100});
    ASSERT_EQ(below->rect().size(), (Vector2{360, 200}));
    engine::Screen::SetSize(640, 480);
    EXPECT_EQ(top->rect().size(), (Vector2{600, 480}));
    EXPECT_EQ(below->rect().size(), (Vector2{600, 380}));
}

TEST_F(LayoutTest, ScalerMatchesReferenceResolution) {
    struct Case {
        Vector2 ref;
        // The match picks the axis: 0 takes the width, 1 the height. On the 540 x 960 screen a
        // reference of 270 x 960 gives 540 / 270 = 2 by width and 960 / 960 = 1 by height; 1080 x
        // 1920 has the screen's proportions, so both give 0.5.
        float match;
        float scale;
    } cases[] = {{{1080, 1920}, 0, 0.5f}, {{1080, 1920}, 1, 0.5f}, {{270, 960}, 0, 2.f}, {{270, 960}, 1, 1.f}};
    for (const auto& c : cases) {
        Canvas* cv = NewCanvas("Scaled", RenderMode::ScreenSpaceOverlay, c.ref, c.match);
        EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-4f);
        Rect r = cv->rectTransform()->rect();
        EXPECT_NEAR(r.width * c.scale, 540, 0.01f);
        EXPECT_NEAR(r.height * c.scale, 960, 0.01f);
    }
}

TEST_F(LayoutTest, VerticalGroupWithPaddingSpacingAndFixedChildren) {
    auto* box = NewRect("box", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 300});
    auto* v = box->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->padding = {10, 20, 5, 15};
    v->spacing = 4;
    // With control off the group places the children but leaves their sizes alone, which is why b
    // is still 80 wide and the heights 30 and 40 enter the sum.
    v->childControlWidth = v->childControlHeight = false;
    v->childForceExpandWidth = v->childForceExpandHeight = false;
    v->childAlignment = TextAnchor::UpperCenter;
    RectTransform* a = NewRect("a", box, {}, {}, {}, {50, 30});
    RectTransform* b = NewRect("b", box, {}, {}, {}, {80, 40});
    RectTransform* hidden = NewRect("hidden", box, {}, {}, {}, {80, 40});
    // An inactive child takes neither height nor spacing: the preferred height is 94, with one gap
    // of 4 rather than two.
    hidden->gameObject()->SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    // Box spans x 170..370, y 330..630 on screen; inner width 170 centred at x 165 + 170/2 = 255 + 10.
    Rect ra = WorldRect(a), rb = WorldRect(b);
    EXPECT_NEAR(ra.yMax(), 630 - 5, 0.01f);
    EXPECT_NEAR(rb.yMax(), 630 - 5 - 30 - 4, 0.01f);
    EXPECT_NEAR(ra.center().x, 170 + 10 + 170 / 2.f, 0.01f);
    EXPECT_NEAR(rb.width, 80, 0.01f);
    EXPECT_NEAR(v->preferredHeight(), 5 + 30 + 4 + 40 + 15, 0.01f);
}

TEST_F(LayoutTest, HorizontalGroupSharesFlexibleSpace) {
    auto* row = NewRect("row", root, {0, 0}, {0, 0}, {150, 50}, {300, 100});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->padding = {10, 10, 0, 0};
    RectTransform* fixed = NewRect("fixed", row, {}, {}, {}, {});
    auto* le = fixed->gameObject()->AddComponent<LayoutElement>();
    le->preferredWidth_ = 60;
    RectTransform* flexA = NewRect("flexA", row, {}, {}, {}, {});
    RectTransform* flexB = NewRect("flexB", row, {}, {}, {}, {});
    // With forced expansion off, spare width is shared by the flexible weights alone, and the
    // child without one stays at its preferred 60.
    h->childForceExpandWidth = false;
    flexA->gameObject()->AddComponent<LayoutElement>()->flexibleWidth_ = 1;
    flexB->gameObject()->AddComponent<LayoutElement>()->flexibleWidth_ = 3;
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // 300 - 20 padding - 20 spacing = 260; 60 fixed, 200 shared 1:3.
    EXPECT_NEAR(WorldRect(fixed).width, 60, 0.01f);
    EXPECT_NEAR(WorldRect(flexA).width, 50, 0.01f);
    EXPECT_NEAR(WorldRect(flexB).width, 150, 0.01f);
    EXPECT_NEAR(WorldRect(flexB).xMax(), 300 - 10, 0.01f);
    EXPECT_NEAR(WorldRect(fixed).height, 100, 0.01f);  // controlled and expanded to the row's height
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
    auto* grid = NewRect("grid", root, {0, 1}, {0, 1}, {0, 0}, {230, 300});
    grid->set_pivot({0, 1});
    grid->set_anchoredPosition({0, 0});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {50, 40};
    g->spacing = {10, 5};
    g->padding = {5, 5, 5, 5};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(NewRect("cell", grid, {}, {}, {}, {}));
    // A fourth column would need 4 x 50 + 3 x 10 = 230, more than the inner 220. The fourth cell
    // therefore opens the second row, one cell height and one gap lower, with its top at 960 - 5 -
    // 45 = 910.
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // Width 230 - 10 padding fits 3 columns of 50 + 10.
    EXPECT_NEAR(WorldRect(cells[0]).x, 5, 0.01f);
    EXPECT_NEAR(WorldRect(cells[2]).x, 5 + 120, 0.01f);
    EXPECT_NEAR(WorldRect(cells[3]).x, 5, 0.01f);
    EXPECT_NEAR(WorldRect(cells[3]).yMax(), 960 - 5 - 45, 0.01f);
    EXPECT_NEAR(g->minHeight(), 10 + 2 * 40 + 5, 0.01f);
}

TEST_F(LayoutTest, SizeFitterTakesTheNestedGroupsPreferredSize) {
    auto* column = NewRect("column", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* v = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 5;
    v->childForceExpandHeight = false;
    auto* fit = column->gameObject()->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int r = 0; r < 2; ++r) {
        auto* row = NewRect("row", column, {}, {}, {}, {});
        auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
        h->spacing = 2;
        for (int i = 0; i < 3; ++i) {
            auto* cell = NewRect("cell", row, {}, {}, {}, {});
            auto* le = cell->gameObject()->AddComponent<LayoutElement>();
            // Only these leaves state a size. A row adds three of 20 and two gaps of 2, so it
            // prefers 64 x 30; the column takes the widest row and adds the heights with one gap
            // of 5, which makes 64 x 65.
            le->preferredWidth_ = 20;
            le->preferredHeight_ = 30;
        }
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    EXPECT_NEAR(column->rect().width, 3 * 20 + 2 * 2, 0.01f);
    EXPECT_NEAR(column->rect().height, 2 * 30 + 5, 0.01f);
}

TEST_F(LayoutTest, TextLayoutIsKeptUntilWordsAreaOrSettingsChange) {
    Text* t = NewText("t", root, "Hello tower", 20);
    auto* rt = static_cast<RectTransform*>(t->transform());
    rt->set_sizeDelta({400, 100});
    // Taken by value, so later layouts cannot alter the glyphs that the counts are compared with.
    const auto first = t->Layout(1);
    EXPECT_EQ(t->Layout(1).glyphs.size(), first.glyphs.size());
    t->set_text("Hello tower and its staff");
    EXPECT_GT(t->Layout(1).glyphs.size(), first.glyphs.size());
    const float width = t->Layout(1).width;
    t->fontSize = 30;
    EXPECT_GT(t->Layout(1).width, width);
    // The size goes back to 20 so that only the pixel scale differs from the layout whose width
    // was kept.
    t->fontSize = 20;
    EXPECT_GT(t->Layout(2).width, 1.5f * width) << "a new pixel scale lays out again";
    rt->set_sizeDelta({60, 100});
    EXPECT_GT(t->Layout(1).lines, 1) << "a narrower area wraps";
    t->alignment = TextAnchor::UpperRight;
    EXPECT_GT(t->Layout(1).glyphs.front().x, 0.f);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 4;
    // Best fit replaces the set size of 20 with one no larger than 8, and Layout reports the
    // choice through its second argument.
    t->resizeTextMaxSize = 8;
    int used = 0;
    t->Layout(1, &used);
    EXPECT_LE(used, 8);
}

TEST_F(LayoutTest, TextPreferredSizeGrowsWithTheText) {
    Text* t = NewText("t", root, "Hi", 20);
    static_cast<RectTransform*>(t->transform())->set_sizeDelta({1000, 100});
    float shortWidth = t->preferredWidth();
    t->set_text("Hello there, tower");
    EXPECT_GT(t->preferredWidth(), shortWidth * 3);
    // Wrapping into a narrow rectangle makes it taller.
    float oneLine = t->preferredHeight();
    static_cast<RectTransform*>(t->transform())->set_sizeDelta({60, 100});
    EXPECT_GT(t->preferredHeight(), oneLine * 2);
    // Tags take no room.
    t->set_text("<b>Hi</b>");
    float tagged = t->preferredWidth();
    // As plain text all nine characters of the markup are drawn, against two before, so more than
    // double is a loose bound.
    t->supportRichText = false;
    EXPECT_GT(t->preferredWidth(), tagged * 2);
}
