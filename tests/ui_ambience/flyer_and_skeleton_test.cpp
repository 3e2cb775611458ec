// The marketing flyer's path and removal; a skeleton's tint following its colour field; the random
// colourful skin of an interface figure.
#include <map>
#include <set>
#include <string>

#include "ambience_fixture.h"
#include "engine/anim/skeleton.h"
#include "engine/core/random.h"
#include "framework/feedback/nyan_marketing_movement.h"
#include "ui/ambience/skeleton_tint.h"

namespace ambience_test {
namespace {

using game::NyanMarketingMovement;

class FlyerTest : public AmbienceTest {
  protected:
    /// A flyer under the camera at a local position; the target it will draw is read ahead from
    /// the shared generator (its start draws exactly one number).
    NyanMarketingMovement* Launch(engine::Vector3 at, engine::Vector3& target) {
        const engine::Random::State state = engine::Random::GetState();
        target = {30, engine::Random::Range(-10.f, 10.f), 20};
        // Putting the state back makes the flyer's own draw repeat the number just read. Nothing
        // else may draw from the generator until the flyer has started, or the returned target
        // would be the wrong one.
        engine::Random::SetState(state);
        engine::GameObject* go = engine::GameObject::Create("Flyer", camera->transform());
        go->transform()->set_localPosition(at);
        return go->AddComponent<NyanMarketingMovement>();
    }
};

TEST_F(FlyerTest, AFlyerHeadsForItsTargetTurnedAndAtItsSpeed) {
    const engine::Vector3 from{-30, 5, 20};
    engine::Vector3 target;
    NyanMarketingMovement* flyer = Launch(from, target);
    engine::Ref<engine::GameObject> go(flyer->gameObject());
    RunFrames(1, 0.1);  // starts, then moves one frame
    const engine::Vector3 direction = (target - from).normalized();
    ExpectNear(flyer->direction, direction);
    // The flyer covers 60 units in x and at most 15 in y, so the x part of its direction is at
    // least about 0.97 wherever the target lands.
    EXPECT_GT(flyer->direction.x, 0.9f);  // rightwards across the view
    EXPECT_NEAR(go->transform()->localRotationZ(), NyanMarketingMovement::Angle(from, target) + 180, 1e-3);
    // The speed is 15 units a second: 1.5 units after the first frame of 0.1 s, and 15 after all
    // ten. The starting frame already counts as movement.
    ExpectNear(go->transform()->localPosition(), from + direction * (15 * 0.1f), 1e-3f);
    RunFrames(9, 0.1);
    ExpectNear(go->transform()->localPosition(), from + direction * 15.f, 1e-3f);
}

TEST_F(FlyerTest, TheTurnIsTheAngleBetweenThePositionsPlusAHalfTurn) {
    // (-30, 5, 20) and (30, -5, 20): cos = -525 / 1325.
    const float angle = NyanMarketingMovement::Angle({-30, 5, 20}, {30, -5, 20});
    // Both positions have a squared length of 900 + 25 + 400 = 1325, and their dot product is -900
    // - 25 + 400 = -525. The angle is about 113.3 degrees.
    EXPECT_NEAR(angle, std::acos(-525.f / 1325.f) * engine::mathf::Rad2Deg, 1e-3);
    // A position at the origin has no direction and would mean a division by zero, so the angle is
    // defined as 0.
    EXPECT_EQ(NyanMarketingMovement::Angle({0, 0, 0}, {30, -5, 20}), 0.f);
}

TEST_F(FlyerTest, AFlyerIsRemovedTenSecondsAfterPassingXTen) {
    engine::Vector3 target;
    NyanMarketingMovement* flyer = Launch({-30, 5, 20}, target);
    // The flyer destroys its own object, so the test holds a reference that turns false when that
    // happens. The plain flyer pointer must not be used after that.
    engine::Ref<engine::GameObject> go(flyer->gameObject());
    // It keeps on along its direction past the target's x too.
    int frames = 0;
    while (go && go->transform()->localPosition().x < 10 && frames < 1000) RunFrames(1, 0.05), ++frames;
    ASSERT_TRUE(go);
    ASSERT_GE(go->transform()->localPosition().x, 10.f);
    // The two runs bracket the ten seconds: the flyer is still there after 9.75 s and gone by
    // 10.25 s. The margin takes up the frame in which the crossing is noticed.
    RunFrames(195, 0.05);  // 9.75 s
    EXPECT_TRUE(go);
    EXPECT_GT(go->transform()->localPosition().x, 30.f);
    RunFrames(10, 0.05);
    EXPECT_FALSE(go);
}

// ---- skeletons ----------------------------------------------------------------------------------

class SkeletonTest : public AmbienceTest {
  protected:
    // The skins include one on either side of the permitted range, colourful_0 and colourful_5,
    // and a default, so a choice that strays outside it shows up.
    static engine::spine::SkeletonDataPtr Data() {
        return engine::spine::SkeletonData::Create(
            "figure",
            {"default", "colourful_0", "colourful_1", "colourful_2", "colourful_3", "colourful_4", "colourful_5"},
            {"walk"});
    }
};

TEST_F(SkeletonTest, TheTintFollowsTheColourFieldWithinAFrame) {
    engine::GameObject* go = engine::GameObject::Create("Figure");
    auto* skeleton = go->AddComponent<engine::spine::SkeletonAnimation>();
    skeleton->skeletonDataAsset = Data();
    skeleton->Initialize(true);
    auto* tint = go->AddComponent<game::SkeletonAnimationColorController>();
    RunFrames(1);
    EXPECT_EQ(skeleton->skeleton().color(), engine::Color::white());

    const engine::Color halfRed{1, 0, 0, 0.5f};
    tint->SkeletonColor = halfRed;
    RunFrames(1);
    EXPECT_EQ(skeleton->skeleton().color(), halfRed);
    // Set from elsewhere, the tint is put back in the next frame.
    skeleton->skeleton().SetColor(engine::Color::blue());
    RunFrames(1);
    EXPECT_EQ(skeleton->skeleton().color(), halfRed);

    // Without its skeleton the controller just stops.
    engine::Object::DestroyImmediate(skeleton);
    // The colour is changed once more so that the controller has something to pass on. The frames
    // must run without touching the destroyed skeleton, and the controller itself stays on the
    // object.
    tint->SkeletonColor = engine::Color::green();
    RunFrames(3);
    EXPECT_TRUE(go->GetComponent<game::SkeletonAnimationColorController>());
}

TEST_F(SkeletonTest, ARandomSkinIsOnlyEverColourfulOneToFourAndTheChooserGoes) {
    std::map<std::string, int> seen;
    std::vector<engine::Ref<engine::GameObject>> figures;
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* go = engine::GameObject::Create("Figure");
        auto* graphic = go->AddComponent<engine::spine::SkeletonGraphic>();
        graphic->skeletonDataAsset = Data();
        go->AddComponent<game::ChoseRandomSkin>();
        // The skin is read before a frame has run, so the choice is made as the component is
        // added. The component's own removal may wait for the next frame.
        ++seen[graphic->skeleton().skinName()];
        figures.emplace_back(go);
    }
    RunFrames(1);
    // The count has to be checked before the loop below, because looking up a missing name in the
    // map would add it. Four names in all, with one to four each present, rule out every other
    // skin.
    EXPECT_EQ(seen.size(), 4u);
    for (int n = 1; n <= 4; ++n) EXPECT_GT(seen["colourful_" + std::to_string(n)], 0) << n;
    for (auto& f : figures) {
        ASSERT_TRUE(f);
        EXPECT_EQ(f->GetComponent<game::ChoseRandomSkin>(), nullptr);
        EXPECT_NE(f->GetComponent<engine::spine::SkeletonGraphic>(), nullptr);
    }
}

}  // namespace
}  // namespace ambience_test
