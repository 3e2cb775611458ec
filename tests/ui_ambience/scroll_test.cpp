// The scrolling rows: tiles shift only when the camera pans past a row's middle tile, clouds come
// with every new far tile (0 to 6 within their spread), and clouds left far behind are removed so
// that a camera that keeps panning does not pile them up.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ambience_fixture.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "ui/ambience/infinite_background_scroll.h"

namespace ambience_test {
namespace {

using game::InfiniteBackgroundScroll;

constexpr const char* kTestCloud = "Tests/Ambience/Cloud";
constexpr float kNearWidth = 2.f, kFarWidth = 4.f;

class ScrollTest : public AmbienceTest {
  protected:
    void SetUp() override {
        AmbienceTest::SetUp();
        engine::Templates::Register(
            kTestCloud, [](engine::Transform* parent) { return engine::GameObject::Create("TestCloud", parent); });
    }

    InfiniteBackgroundScroll* MakeScroll() {
        scroll = engine::GameObject::Create("Scroll")->AddComponent<InfiniteBackgroundScroll>();
        scroll->Foreground = Tile(200);
        scroll->Background = Tile(400);
        scroll->FarBackground = Tile(800);
        scroll->ForegroundYPosition = -3;
        scroll->BackgroundYPosition = -1;
        scroll->FarBackgroundYPosition = 2;
        scroll->Clouds = {engine::Templates::Load(kTestCloud)};
        RunFrames(1);
        return scroll;
    }

    /// The local x of a row's tiles, left to right.
    static std::vector<float> Xs(const std::array<engine::Ref<engine::GameObject>, 3>& row) {
        std::vector<float> out;
        for (auto& t : row) out.push_back(t->transform()->localPosition().x);
        return out;
    }
    static std::vector<std::string> Names(const std::array<engine::Ref<engine::GameObject>, 3>& row) {
        std::vector<std::string> out;
        for (auto& t : row) out.push_back(t->name());
        return out;
    }
    void MoveCameraTo(float x) {
        engine::Vector3 p = camera->transform()->position();
        camera->transform()->set_position({x, p.y, p.z});
        RunFrames(1);
    }

    InfiniteBackgroundScroll* scroll = nullptr;
};

TEST_F(ScrollTest, RowsStartAroundTheCameraWithTheirTileWidths) {
    camera->transform()->set_position({5, 7, -10});
    MakeScroll();
    ExpectNear(scroll->transform()->position(), {5, 7, 0});
    EXPECT_FLOAT_EQ(scroll->foregroundSize, kNearWidth);
    EXPECT_FLOAT_EQ(scroll->backgroundSize, kFarWidth);
    EXPECT_EQ(Names(scroll->foregroundObjects),
              (std::vector<std::string>{"foreground_0", "foreground_1", "foreground_2"}));
    EXPECT_EQ(Xs(scroll->foregroundObjects), (std::vector<float>{-kNearWidth, 0, kNearWidth}));
    EXPECT_EQ(Xs(scroll->backgroundObjects), (std::vector<float>{-kFarWidth, 0, kFarWidth}));
    EXPECT_EQ(scroll->foregroundObjects[0]->transform()->localPosition().y, -3.f);
    EXPECT_EQ(scroll->backgroundObjects[0]->transform()->localPosition().z, 1.5f);
    EXPECT_EQ(scroll->foregroundObjects[1]->GetComponent<engine::SpriteRenderer>()->sortingOrder, 50);
    EXPECT_EQ(scroll->backgroundObjects[1]->GetComponent<engine::SpriteRenderer>()->sortingOrder, -1);
    EXPECT_EQ(scroll->farBackgroundObject->GetComponent<engine::SpriteRenderer>()->sortingOrder, -2);
    // The far backdrop travels with the camera's x.
    ExpectNear(scroll->farBackgroundObject->transform()->localPosition(), {5, 2, 5});
}

TEST_F(ScrollTest, ACameraThatDoesNotMoveNeverShiftsARow) {
    for (float x : {0.f, 5.f, -37.5f}) {
        SCOPED_TRACE(x);
        camera->transform()->set_position({x, 3, -10});
        MakeScroll();
        RunFrames(120);
        EXPECT_EQ(Names(scroll->backgroundObjects),
                  (std::vector<std::string>{"background_0", "background_1", "background_2"}));
        EXPECT_EQ(Names(scroll->foregroundObjects),
                  (std::vector<std::string>{"foreground_0", "foreground_1", "foreground_2"}));
        EXPECT_EQ(Xs(scroll->backgroundObjects), (std::vector<float>{-kFarWidth, 0, kFarWidth}));
        engine::Object::DestroyImmediate(scroll->gameObject());
    }
}

TEST_F(ScrollTest, PanningRightMovesTheLeftTileToTheRightEndAndBackLeftUndoesIt) {
    MakeScroll();
    const std::size_t before = scroll->LiveClouds().size();
    MoveCameraTo(0.5f);
    EXPECT_EQ(Names(scroll->backgroundObjects),
              (std::vector<std::string>{"background_1", "background_2", "background_0"}));
    EXPECT_EQ(Xs(scroll->backgroundObjects), (std::vector<float>{0, kFarWidth, 2 * kFarWidth}));
    EXPECT_EQ(Xs(scroll->foregroundObjects), (std::vector<float>{0, kNearWidth, 2 * kNearWidth}));
    // The new far tile brought 0 to 6 clouds, above it.
    const auto clouds = scroll->LiveClouds();
    ASSERT_GE(clouds.size(), before);
    EXPECT_LE(clouds.size() - before, 6u);

    // Back left past the new middle tile: the right tile returns to the left end.
    MoveCameraTo(0.4f);
    EXPECT_EQ(Names(scroll->backgroundObjects),
              (std::vector<std::string>{"background_0", "background_1", "background_2"}));
    EXPECT_EQ(Xs(scroll->backgroundObjects), (std::vector<float>{-kFarWidth, 0, kFarWidth}));
    EXPECT_EQ(Xs(scroll->foregroundObjects), (std::vector<float>{-kNearWidth, 0, kNearWidth}));
}

TEST_F(ScrollTest, PanningWithinTheMiddleTileOnTheSameSideShiftsNothing) {
    MakeScroll();
    MoveCameraTo(0.5f);  // one shift right: the middle tile now lies right of the camera
    const auto far = Names(scroll->backgroundObjects);
    const auto near = Names(scroll->foregroundObjects);
    MoveCameraTo(1.0f);
    MoveCameraTo(1.5f);
    EXPECT_EQ(Names(scroll->backgroundObjects), far);
    EXPECT_EQ(Names(scroll->foregroundObjects), near);
}

TEST_F(ScrollTest, CloudsComeInZeroToSixWithinTheirSpreadAboveThePoint) {
    MakeScroll();
    for (auto* c : scroll->LiveClouds()) engine::Object::DestroyImmediate(c);
    const engine::Vector3 p{3, 8, 10};
    std::vector<int> seen(7, 0);
    std::size_t total = 0;
    for (int i = 0; i < 300; ++i) {
        scroll->SpawnClouds(p);
        const std::size_t now = scroll->LiveClouds().size();
        const std::size_t added = now - total;
        ASSERT_LE(added, 6u);
        ++seen[added];
        total = now;
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[6], 0);
    for (auto* c : scroll->LiveClouds()) {
        const engine::Vector3 l = c->transform()->localPosition();
        EXPECT_EQ(c->transform()->parent(), scroll->transform());
        EXPECT_GE(l.y, p.y);
        EXPECT_LE(std::hypot(l.x - p.x, l.y - p.y), InfiniteBackgroundScroll::kCloudSpread + 1e-3f);
        EXPECT_GE(l.z, p.z);
        EXPECT_LE(l.z, p.z + 10);
    }
}

TEST_F(ScrollTest, CloudsFarOutOfReachAreRemovedWhileTheCameraKeepsPanning) {
    MakeScroll();
    int shifts = 0;
    std::string middle = scroll->backgroundObjects[1]->name();
    std::size_t mostAlive = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        MoveCameraTo(0.5f * static_cast<float>(frame + 1));
        if (scroll->backgroundObjects[1]->name() != middle) ++shifts, middle = scroll->backgroundObjects[1]->name();
        mostAlive = std::max(mostAlive, scroll->LiveClouds().size());
    }
    ASSERT_GT(shifts, 150);  // the camera crossed many tiles
    const float x = camera->transform()->position().x;
    for (auto* c : scroll->LiveClouds())
        EXPECT_LE(std::fabs(c->transform()->position().x - x), scroll->CloudReach() + 1e-3f);
    // Only the clouds of tiles near enough remain: at most six for each tile whose spread reaches
    // within reach of the camera (the camera passed about three clouds a tile on average).
    const float tilesInReach = 2 * (scroll->CloudReach() + InfiniteBackgroundScroll::kCloudSpread) / kFarWidth + 2;
    EXPECT_LE(static_cast<float>(mostAlive), 6 * tilesInReach);
    // The removed clouds are gone from the scene, not only from the list.
    std::size_t inScene = 0;
    for (engine::Transform* t : scroll->transform()->GetComponentsInChildren<engine::Transform>())
        if (t->gameObject()->name() == "TestCloud") ++inScene;
    EXPECT_EQ(inScene, scroll->LiveClouds().size());
}

}  // namespace
}  // namespace ambience_test
