// The skeleton controller: skins by sub-type, animations by name, completions and visibility.
#include <functional>
#include <set>
#include <string>

#include "engine/gfx/camera.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "staff_fixture.h"

namespace {

using game::Employee;
using game::EmployeeSkeletonController;
using game::EmployeeSubType;

// Tests the component that dresses, animates and hides an employee's figure. Skin tests compare
// random picks with a table; animation tests watch the entry on track 0; visibility tests read
// whether the animator is enabled. Those last ones move a camera or a figure, run frames and look
// again, because the answer is refreshed in LateUpdate and not at the moment of the change.
// Objects get their LateUpdate in the order they were created, so the creation order in the later
// tests is part of what they check. With no camera in the world a figure counts as visible, which
// is why the animation tests set none up.
struct SkinCase {
    Employee role;
    EmployeeSubType subType;
    std::string base;
    int variants;
};

// Each base is also used as the test's name, so it must be unique and free of underscores or
// spaces. The count covers numbers from 0 up: BasisJanitor with 3 means BasisJanitor_0 to
// BasisJanitor_2. Adding a skin variant means raising the count here as well.
const SkinCase kSkins[] = {
    {Employee::Janitor, EmployeeSubType::Basis_Janitor, "BasisJanitor", 3},
    {Employee::Support, EmployeeSubType::Basis_Support, "BasisSupport", 2},
    {Employee::Artist, EmployeeSubType::Artist_Sound, "ArtistSound", 2},
    {Employee::Marketing, EmployeeSubType::Marketing_Online, "MarketingOnline", 2},
    {Employee::Programmer, EmployeeSubType::Basis_Programmer, "BasisProgrammer", 4},
    {Employee::Technician, EmployeeSubType::Basis_Technician, "BasisTechnician", 4},
    {Employee::Default, EmployeeSubType::Default, "investor", 2},
};

class SkinTest : public staff_test::StaffTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(SkinTest, RandomSkinIsAVariantOfTheSubTypesBaseName) {
    const SkinCase& c = GetParam();
    EXPECT_EQ(EmployeeSkeletonController::SkinBaseName(c.role, c.subType), c.base);
    EXPECT_EQ(EmployeeSkeletonController::SkinVariantCount(c.base), c.variants);

    auto* go = engine::GameObject::Create("Figure");
    auto* animator = go->AddComponent<engine::spine::SkeletonAnimation>();
    animator->skeletonDataAsset = game::EmployeeSkeletonData();
    auto* controller = go->AddComponent<EmployeeSkeletonController>();
    controller->Animator = engine::Ref<engine::spine::SkeletonAnimation>(animator);
    auto* owner = go->AddComponent<game::EmployeeBehaviour>();
    owner->Type = c.role;
    owner->SubType = c.subType;
    // With an owner set, the role and sub-type come from the employee; the controller's own
    // SubType stays untouched in this test.
    controller->OwnEmployee = engine::Ref<game::EmployeeBehaviour>(owner);

    std::set<std::string> seen;
    // Enough draws to see every variant: with four equally likely skins, the chance of missing one
    // in 200 draws is far below one in a billion.
    for (int i = 0; i < 200; ++i) {
        controller->SetRandomSkin();
        seen.insert(animator->skeleton().skinName());
    }
    std::set<std::string> expected;
    for (int v = 0; v < c.variants; ++v) expected.insert(c.base + "_" + std::to_string(v));
    // Comparing whole sets catches both a variant that never comes up and a name outside the
    // expected range.
    EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(SubTypes, SkinTest, ::testing::ValuesIn(kSkins),
                         [](const ::testing::TestParamInfo<SkinCase>& info) { return info.param.base; });

// Once armed, moves the camera to `to` in its next LateUpdate.
struct CameraMover : engine::Component {
    // Must be set before arming, as LateUpdate uses it without a check.
    engine::Transform* camera = nullptr;
    engine::Vector3 to{};
    bool armed = false;
    void LateUpdate() override {
        if (armed) camera->set_position(to);
        // One move per arming; otherwise the mover would pull the camera back in every later frame
        // and undo moves made by the test or by another mover.
        armed = false;
    }
};

class SkeletonControllerTest : public staff_test::StaffTest {
  protected:
    // Spawns a complete employee but switches its behaviour off, so that nothing but the test
    // picks animations or moves the figure. The controller stays enabled and keeps getting its
    // LateUpdate. The returned pointer belongs to the spawned object.
    EmployeeSkeletonController* Figure() {
        auto* e = Spawn(Employee::Programmer);
        e->set_enabled(false);  // the figure only
        return e->SkeletonController.get();
    }
};

TEST_F(SkeletonControllerTest, FigureWithoutEmployeeUsesItsOwnSubType) {
    auto* go = engine::GameObject::Create("Figure");
    auto* animator = go->AddComponent<engine::spine::SkeletonAnimation>();
    animator->skeletonDataAsset = game::EmployeeSkeletonData();
    auto* controller = go->AddComponent<EmployeeSkeletonController>();
    controller->Animator = engine::Ref<engine::spine::SkeletonAnimation>(animator);
    controller->SubType = EmployeeSubType::Designer_Level;
    controller->SetRandomSkin();
    // The variant is random, so just the start of the name is compared; rfind with position 0
    // returns 0 exactly when the name begins with the prefix.
    EXPECT_EQ(animator->skeleton().skinName().rfind("DesignerLevel_", 0), 0u) << animator->skeleton().skinName();
}

TEST_F(SkeletonControllerTest, SameAnimationKeepsItsPlaceAndOnlyChangesLoopAndSpeed) {
    auto* figure = Figure();
    auto& state = figure->Animator->state();
    figure->SetAnimation("walk", 1, true);
    RunFrames(20);
    auto* entry = state.GetCurrent(0);
    // Copied, because the entry is live and its time changes as the animation plays.
    float played = entry->trackTime;
    ASSERT_GT(played, 0.f);

    figure->SetAnimation("walk", 2.5f, false);
    // The same entry object means the animation was adjusted in place. A restart would show as a
    // jump back to time 0, visible as a hitch whenever a caller repeats its request.
    EXPECT_EQ(state.GetCurrent(0), entry);
    EXPECT_FLOAT_EQ(entry->trackTime, played);
    EXPECT_FALSE(entry->loop);
    EXPECT_FLOAT_EQ(entry->timeScale, 2.5f);

    figure->SetAnimation("still", 0.5f, true);
    auto* next = state.GetCurrent(0);
    EXPECT_EQ(next->animationName(), "still");
    // A different name does start from the beginning, with its own speed and loop flag.
    EXPECT_FLOAT_EQ(next->trackTime, 0.f);
    EXPECT_FLOAT_EQ(next->timeScale, 0.5f);
    EXPECT_EQ(figure->CurrentAnimation(), "still");
}

TEST_F(SkeletonControllerTest, RaisesEveryCompletionOfTrackZeroWithTheAnimationsName) {
    auto* figure = Figure();
    std::vector<std::string> completed;
    figure->EventAnimationComplete.Add([&](const std::string& name) { completed.push_back(name); });
    figure->SetAnimation("spiel_golf_investor_loop", 1, true);  // one second per loop
    // Long enough for four full loops but not a fifth, so the exact count shows that a looping
    // animation reports each pass once.
    RunFrames(250);
    EXPECT_EQ(completed, std::vector<std::string>(4, "spiel_golf_investor_loop"));
}

TEST_F(SkeletonControllerTest, OffScreenFiguresAreNotAnimatedAndRestartWhenSeenAgain) {
    auto* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->transform()->set_position({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>();
    auto* figure = Figure();
    std::vector<bool> events;
    // Subscribed before the first frame, so that the first answer is caught too: a figure that
    // starts in view still raises the event once.
    figure->EventBecameVisible.Add([&](bool v) { events.push_back(v); });
    figure->SetAnimation("walk", 1, true);
    RunFrames(2);
    EXPECT_EQ(events, std::vector<bool>{true}) << "in view from the start";
    EXPECT_TRUE(figure->Animator->enabled());

    figure->transform()->set_position({100, 0, 0});
    RunFrames(2);
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    EXPECT_FALSE(figure->Animator->enabled());

    figure->transform()->set_position({0, 0, 0});
    RunFrames(1);
    EXPECT_EQ(events, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(figure->Animator->enabled());
    // Fetched after the figure has come back and not kept from before, since showing it again may
    // put a new entry on the track. The name, loop flag and speed given to SetAnimation must
    // survive the time off screen.
    auto* entry = figure->Animator->state().GetCurrent(0);
    EXPECT_EQ(entry->animationName(), "walk");
    EXPECT_TRUE(entry->loop);
    EXPECT_FLOAT_EQ(entry->timeScale, 1.f);
}

// A figure that stands still keeps its last answer only while nothing it depends on changed:
// each step below changes one thing other than the figure's place.
TEST_F(SkeletonControllerTest, AStillFigureIsCheckedAgainWhenACameraOrItsSizeChanges) {
    auto* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->transform()->set_position({0, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // Half the screen's width, so that a later step can double the view by widening the rect
    // alone.
    camera->rect = {0, 0, 0.5f, 1};
    const float halfWidth = camera->view().halfW;
    // The gap of 0.5 is chosen to fit the size steps: a figure 0.6 wide reaches 0.3 to each side
    // and stays outside, one 10 wide reaches 5 and overlaps the view.
    const float x = halfWidth + 0.5f;  // just right of the view, inside it at twice the width
    auto* figure = Figure();
    figure->transform()->set_position({x, 0, 0});
    RunFrames(2);
    ASSERT_FALSE(figure->Animator->enabled());

    // One change and whether the figure should be animated after it.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool seen;
    };
    // Filled in by one step and used by those after it, so it lives outside the list and the
    // lambdas capture it by reference.
    engine::GameObject* second = nullptr;
    // Steps build on each other and can't be reordered freely: most undo the one before. The
    // expected answers alternate, starting from the hidden state asserted above, so a figure that
    // keeps a stale answer fails at every step.
    std::vector<Step> steps{
        {"camera moved onto it",
         [&] {
             cameraObject->transform()->set_position({x, 0, -10});
         },
         true},
        {"camera moved away",
         [&] {
             cameraObject->transform()->set_position({0, 0, -10});
         },
         false},
        {"camera zoomed out", [&] { camera->orthographicSize = 10; }, true},
        {"camera zoomed in", [&] { camera->orthographicSize = 5; }, false},
        {"view widened to the whole screen",
         [&] {
             camera->rect = {0, 0, 1, 1};
         },
         true},
        {"view narrowed again",
         [&] {
             camera->rect = {0, 0, 0.5f, 1};
         },
         false},
        {"figure grew",
         [&] {
             figure->Animator->set_figureSize({10, 2});
         },
         true},
        {"figure shrank",
         [&] {
             figure->Animator->set_figureSize({0.6f, 1.2f});
         },
         false},
        {"second camera over it",
         [&] {
             second = engine::GameObject::Create("Second");
             second->transform()->set_position({x, 0, -10});
             second->AddComponent<engine::Camera>();
         },
         true},
        {"second camera switched off", [&] { second->SetActive(false); }, false},
        {"second camera on again", [&] { second->SetActive(true); }, true},
        {"second camera destroyed", [&] { engine::Object::Destroy(second); }, false},
        {"every camera gone", [&] { engine::Object::Destroy(cameraObject); }, true},
    };
    for (auto& step : steps) {
        step.change();
        RunFrames(2);
        EXPECT_EQ(figure->Animator->enabled(), step.seen) << step.what;
    }
}

// A still figure is not called until something wakes it; a camera moved by a LateUpdate that runs
// before the figure's own check still reaches it in that frame, one that runs after it in the next.
TEST_F(SkeletonControllerTest, ACameraMovedDuringLateUpdateReachesStillFiguresInCallOrder) {
    auto* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->transform()->set_position({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>();
    // Created before the figure, so its LateUpdate runs ahead of the figure's check; the one
    // called late is created after it and runs behind.
    auto* early = engine::GameObject::Create("Early")->AddComponent<CameraMover>();
    auto* figure = Figure();
    auto* late = engine::GameObject::Create("Late")->AddComponent<CameraMover>();
    early->camera = late->camera = cameraObject->transform();
    figure->transform()->set_position({100, 0, 0});
    // Several frames without a change let the figure settle into its resting state, so what
    // follows tests the waking and not the first check.
    RunFrames(3);
    ASSERT_FALSE(figure->Animator->enabled());

    // The camera goes to the figure at x = 100, and the figure must notice within this same frame.
    early->to = {100, 0, -10};
    early->armed = true;
    RunFrames(1);
    EXPECT_TRUE(figure->Animator->enabled()) << "moved before the figure's check";

    late->to = {0, 0, -10};
    late->armed = true;
    // The figure's check is already over when the camera leaves, so it stays animated for this one
    // frame and is switched off in the next.
    RunFrames(1);
    EXPECT_TRUE(figure->Animator->enabled()) << "moved after the figure's check: seen next frame";
    RunFrames(1);
    EXPECT_FALSE(figure->Animator->enabled());
}

// A walking figure's own check changes no camera, so the cameras need not be looked at again
// right after it; they must be after any other call, and at the start of the next frame after a
// check called from outside the frame.
TEST_F(SkeletonControllerTest, ACameraMovedRightAfterAWalkingFiguresCheckStillReachesTheOthers) {
    // Shifts its object a tiny step each frame, which forces a visibility check per frame while a
    // few frames' drift of some thousandths keeps it in view.
    struct Walk : engine::Component {
        void Update() override {
            engine::Vector3 p = transform()->position();
            transform()->set_position({p.x + 0.001f, p.y, p.z});
        }
    };
    auto* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->transform()->set_position({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>();
    // Creation order is early, walker, mover, late. The mover thus acts right after the walker's
    // check, with one resting figure on either side of it.
    auto* early = Figure();
    auto* walker = Figure();
    walker->gameObject()->AddComponent<Walk>();
    auto* mover = engine::GameObject::Create("Mover")->AddComponent<CameraMover>();
    mover->camera = cameraObject->transform();
    auto* late = Figure();
    early->transform()->set_position({100, 0, 0});
    late->transform()->set_position({100, 0, 0});
    RunFrames(3);
    ASSERT_TRUE(walker->Animator->enabled());
    ASSERT_FALSE(early->Animator->enabled());
    ASSERT_FALSE(late->Animator->enabled());

    // Leaves the state that follows a walker's check, after which the cameras may be taken as
    // unchanged. The camera is then moved before the next frame, so that assumption must not carry
    // over into it.
    walker->LateUpdate();  // called from outside the frame
    cameraObject->transform()->set_position({100, 0, -10});
    RunFrames(1);
    EXPECT_TRUE(early->Animator->enabled()) << "moved between frames: seen by the first check";
    EXPECT_TRUE(late->Animator->enabled());

    mover->to = {0, 0, -10};
    mover->armed = true;
    // In this frame early checks first and still sees the camera at x = 100, the walker checks,
    // the mover takes the camera back to 0, and late must look at the cameras anew to find itself
    // out of view.
    RunFrames(1);
    EXPECT_FALSE(late->Animator->enabled()) << "moved after the walker's check, before this one's";
    EXPECT_TRUE(early->Animator->enabled()) << "its check ran before the move: seen next frame";
    RunFrames(1);
    EXPECT_FALSE(early->Animator->enabled());
}

TEST_F(SkeletonControllerTest, WithoutAnyCameraEveryFigureCountsAsOnScreen) {
    auto* figure = Figure();
    figure->Animator->set_enabled(false);  // as hiring from a save leaves it
    // Far outside any ordinary view, so the figure can't pass by happening to lie near the origin.
    // As the animator starts disabled, the controller itself has to switch it on.
    figure->transform()->set_position({1000, 1000, 0});
    RunFrames(3);
    EXPECT_TRUE(figure->Animator->enabled());
}

}  // namespace
