// The waypoint view: the graph's links as green (both ways) or red (one way) debug lines, random
// paths in red once there are more than two waypoints, drawn over the world into the frame.
#include <gtest/gtest.h>

#include "devtools/developer_run.h"
#include "devtools/pathfinding_debug.h"
#include "engine/core/random.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/debug_lines.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/sdl/backends.h"
#include "framework/registry/service_manager.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/pathfinding_service.h"
#include "support/engine_fixture.h"

namespace dev_tools_test {
namespace {

using engine::DebugLines;

// The view is reached only through services, the developer flag and the random state, so SetUp
// fixes each of them before a test places its waypoints.
class PathfindingViewTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::sdl::InstallHeadlessBackend(540, 960);
        game::ServiceManager::ResetForTests();
        game::ServiceManager::Register<game::PathfindingService>();
        game::DeveloperRun::SetActive(true);
        // Paths are picked at random; a fixed seed makes every run pick the same ones.
        engine::Random::InitState(11);
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->transform()->set_position({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        // Against black, a red value read back from the frame can only come from something drawn
        // over it.
        camera->backgroundColor = engine::Color::black();
    }
    void TearDown() override {
        // The world goes first, so components end while the developer flag and the services are
        // still in place.
        engine::World::Reset();
        game::DeveloperRun::SetActive(false);
        game::ServiceManager::ResetForTests();
        EngineTest::TearDown();
    }
    game::WaypointScript* Point(const char* name, engine::Vector3 at) const {
        auto* go = engine::GameObject::Create(name);
        go->transform()->set_position(at);
        return go->AddComponent<game::WaypointScript>();
    }
    void StartView() { view = engine::GameObject::Create("PathfindingDebug")->AddComponent<game::PATHFINDING_DEBUG>(); }
    // Colours are compared exactly, so kRed and kGreen must match the view's own values to the
    // digit.
    static int Count(engine::Color colour) {
        int n = 0;
        for (const auto& line : DebugLines::Live()) n += line.colour == colour;
        return n;
    }
    static constexpr engine::Color kRed{0.95f, 0.1f, 0.1f, 1}, kGreen{0.1f, 0.85f, 0.2f, 1};

    engine::Camera* camera = nullptr;
    game::PATHFINDING_DEBUG* view = nullptr;
};

TEST_F(PathfindingViewTest, WithTwoWaypointsOnlyTheGraphIsDrawnAndTheRoutineKeepsWaiting) {
    game::WaypointScript* a = Point("A", {-2, 0, 0});
    game::WaypointScript* b = Point("B", {2, 0, 0});
    game::WaypointScript::Link(a, b);
    RunFrames(1);
    StartView();
    // Ninety frames are a second and a half, longer than a line lives, so a count of exactly two
    // also shows that old drawings run out instead of piling up under new ones.
    RunFrames(90);
    EXPECT_EQ(Count(kGreen), 2) << "the link, once from each end";
    EXPECT_EQ(Count(kRed), 0) << "no path between fewer than three waypoints";

    // A third waypoint: the path routine, still waiting, now draws paths.
    game::WaypointScript* c = Point("C", {2, 3, 0});
    game::WaypointScript::Link(b, c);
    bool path = false;
    // Both links go both ways and so are green, which means that any red line here is a path. The
    // wait is bounded at 180 frames, about three seconds.
    for (int i = 0; i < 180 && !path; ++i) {
        RunFrames(1);
        path = Count(kRed) > 0;
    }
    EXPECT_TRUE(path);
}

TEST_F(PathfindingViewTest, AOneWayLinkIsOneRedLineDrawnIntoTheFrame) {
    game::WaypointScript* a = Point("A", {-2, 1, 0});
    game::WaypointScript* b = Point("B", {2, 1, 0});
    a->Neighbors.emplace_back(b);  // B does not list A
    RunFrames(1);
    // No view component exists in this test; the list is emptied and DrawGraph called directly, so
    // the single line found must come from that call.
    DebugLines::Clear();
    game::PATHFINDING_DEBUG::DrawGraph();
    const auto lines = DebugLines::Live();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, kRed);
    EXPECT_EQ(lines[0].from, a->transform()->position());
    EXPECT_EQ(lines[0].to, b->transform()->position());

    engine::gfx::FrameRenderer::Invalidate();
    engine::gfx::FrameRenderer::RenderNow();
    // The line runs from (-2, 1, 0) to (2, 1, 0), so its middle is (0, 1, 0). Screen coordinates
    // are cut to whole pixels for the read.
    const engine::Vector3 mid = camera->WorldToScreenPoint({0, 1, 0});
    const engine::Color pixel = engine::gfx::FrameRenderer::ReadPixel(static_cast<int>(mid.x), static_cast<int>(mid.y));
    EXPECT_GT(pixel.r, 0.8f);
    EXPECT_LT(pixel.g, 0.3f);

    // A second later the line has run out, and a hidden list draws nothing.
    RunFrames(61);
    EXPECT_TRUE(DebugLines::Live().empty());
    // Drawing again fills the list that has just run out; otherwise a dark pixel would prove
    // nothing about SetShown.
    game::PATHFINDING_DEBUG::DrawGraph();
    DebugLines::SetShown(false);
    engine::gfx::FrameRenderer::Invalidate();
    engine::gfx::FrameRenderer::RenderNow();
    EXPECT_LT(engine::gfx::FrameRenderer::ReadPixel(static_cast<int>(mid.x), static_cast<int>(mid.y)).r, 0.2f);
}

}  // namespace
}  // namespace dev_tools_test
