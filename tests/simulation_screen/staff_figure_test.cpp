// Staff figures: every role looks its own, every animation the work and the errands play takes a
// pose of its own, and the figure on screen changes with the pose.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/sdl/backends.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/employees/employee_templates.h"
#include "support/engine_fixture.h"

namespace {

using engine::spine::FigurePose;

// One row of the table below. The rows are brace-initialised by position, so the order of the two
// members matters.
struct PoseCase {
    const char* animation;
    FigurePose pose;
};

class FigurePoseTest : public ::testing::TestWithParam<PoseCase> {};

// Runs once per row and calls the mapping directly, so it needs no engine, scene or figure.
TEST_P(FigurePoseTest, AnimationTakesItsPose) {
    EXPECT_EQ(engine::spine::PoseOfAnimation(GetParam().animation), GetParam().pose);
}

// The rows fix both whole names and longer ones that share a start: "work" must give Type while
// "work_artist" gives Paint, so matching on "work" alone is not enough. The last row fixes the
// fallback, an unknown name stands. Animation names must not repeat, because each test is named
// after its row.
INSTANTIATE_TEST_SUITE_P(
    Animations, FigurePoseTest,
    ::testing::Values(PoseCase{"walk", FigurePose::Walk}, PoseCase{"still", FigurePose::Stand},
                      PoseCase{"idle_designer-technician-trainer", FigurePose::Stand},
                      PoseCase{"work", FigurePose::Type}, PoseCase{"work_designer-programmer", FigurePose::Type},
                      PoseCase{"work_backend_developer", FigurePose::Type}, PoseCase{"work_artist", FigurePose::Paint},
                      PoseCase{"work_online_marketing", FigurePose::Phone},
                      PoseCase{"work_marketing", FigurePose::Phone}, PoseCase{"work_technician", FigurePose::Repair},
                      PoseCase{"work_janitor", FigurePose::Clean}, PoseCase{"trash", FigurePose::Clean},
                      PoseCase{"work_trainer", FigurePose::Exercise}, PoseCase{"beatothers_lead", FigurePose::Beating},
                      PoseCase{"beat", FigurePose::Beaten}, PoseCase{"exhausted", FigurePose::Exhausted},
                      PoseCase{"hide", FigurePose::Hide}, PoseCase{"jump", FigurePose::Jump},
                      PoseCase{"fallschirm_investor_loop", FigurePose::Parachute},
                      PoseCase{"spiel_golf_investor_loop", FigurePose::Golf},
                      PoseCase{"bogenschieszen_investor_start", FigurePose::Archery},
                      PoseCase{"entertainother_designer", FigurePose::Cheer}, PoseCase{"use", FigurePose::Use},
                      PoseCase{"no_such_animation", FigurePose::Stand}),
    [](const ::testing::TestParamInfo<PoseCase>& info) {
        std::string name;
        // GoogleTest allows only letters, digits and underscores here, so
        // "work_designer-programmer" becomes "work_designer_programmer". The cast matters because
        // isalnum is undefined for negative char values.
        for (char c : std::string(info.param.animation)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(StaffFigureLook, EveryRoleAndSubTypeWearsItsOwnOutfit) {
    // Maps an outfit key to the skin base that claimed it first.
    std::map<std::string, std::string> outfitOwner;
    for (const auto& [role, subType] : game::EmployeeTemplateKeys()) {
        const std::string base = game::EmployeeSkeletonController::SkinBaseName(role, subType);
        engine::spine::FigureLook look = engine::spine::LookOfSkin(base + "_0");
        char key[64];
        // The key holds the colour to three decimals plus the mark, for example "0.250 0.500 0.125
        // 3". Two roles may therefore share a colour if their marks differ, but colours that round
        // alike count as equal.
        std::snprintf(key, sizeof key, "%.3f %.3f %.3f %d", look.outfit.r, look.outfit.g, look.outfit.b,
                      static_cast<int>(look.mark));
        // emplace leaves an existing entry alone, so on a clash it->second still names the earlier
        // role for the message.
        auto [it, fresh] = outfitOwner.emplace(key, base);
        EXPECT_TRUE(fresh) << base << " looks like " << it->second;
        // Every skin of the shipped figure data is one the look reads.
        EXPECT_TRUE(game::EmployeeSkeletonData()->HasSkin(base + "_0")) << base;
    }
    // Variants of one role differ in the person, not in the outfit.
    engine::spine::FigureLook a = engine::spine::LookOfSkin("BasisProgrammer_0");
    engine::spine::FigureLook b = engine::spine::LookOfSkin("BasisProgrammer_1");
    EXPECT_EQ(a.outfit, b.outfit);
    EXPECT_TRUE(a.hair != b.hair || a.skin != b.skin);
}

class StaffFigureDrawTest : public testing_support::EngineTest {};

TEST_F(StaffFigureDrawTest, TheFigureOnScreenChangesWithThePose) {
    // A square picture with an orthographic size of 1 shows two world units each way, that is 100
    // pixels per unit.
    engine::sdl::InstallHeadlessBackend(200, 200);
    auto* camGo = engine::GameObject::Create("Cam");
    camGo->transform()->set_position({0, 0.6f, -10});
    camGo->AddComponent<engine::Camera>()->orthographicSize = 1.f;
    auto* go = engine::GameObject::Create("Figure");
    auto* figure = go->AddComponent<engine::spine::SkeletonAnimation>();
    // The animations declared here are the same six that the loop below plays; keep both lists in
    // step.
    figure->skeletonDataAsset = engine::spine::SkeletonData::Create(
        "employee", {"BasisJanitor_1"}, {"still", "walk", "work_janitor", "exhausted", "beat", "hide"});
    figure->initialSkinName = "BasisJanitor_1";
    figure->Initialize(true);
    std::vector<std::vector<engine::gfx::Rgba>> pictures;
    const char* animations[] = {"still", "walk", "work_janitor", "exhausted", "beat", "hide"};
    for (const char* a : animations) {
        figure->SetAnimationName(a);
        RunFrames(1);
        const auto& frame = engine::gfx::FrameRenderer::RenderNow();
        // Compares with all earlier pictures, not just the previous one: six poses make 15
        // comparisons.
        for (const auto& earlier : pictures) EXPECT_NE(earlier, frame.pixels()) << a << " looks like an earlier pose";
        // Stores a copy, so that later renders cannot alter the pictures already taken.
        pictures.push_back(frame.pixels());
    }
    // The janitor's outfit colour is on screen, on the tunic.
    engine::Color outfit, face;
    engine::spine::SkinColors("BasisJanitor_1", outfit, face);
    // The loop ended on "hide", so the figure is put back to standing before the tunic is sampled.
    figure->SetAnimationName("still");
    RunFrames(1);
    engine::gfx::FrameRenderer::RenderNow();
    // With the camera at height 0.6, this point lies 12 pixels left of the picture's centre and 20
    // below it.
    engine::Vector3 body =
        camGo->GetComponent<engine::Camera>()->WorldToScreenPoint({-0.12f, 0.4f, 0});  // tunic, clear of the arms
    engine::Color c = engine::gfx::FrameRenderer::ReadPixel(static_cast<int>(body.x), static_cast<int>(body.y));
    EXPECT_NEAR(c.r, outfit.r, 0.02f);
    EXPECT_NEAR(c.g, outfit.g, 0.02f);
    EXPECT_NEAR(c.b, outfit.b, 0.02f);
}

}  // namespace
