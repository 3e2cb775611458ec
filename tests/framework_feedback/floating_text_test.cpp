/*
 * Checks the floating texts from the call that shows one to its return to a pool. The fixture
 * registers a service and an anchor; each test shows texts through the service, runs frames of
 * 0.05 s and then looks at the static list of texts and the static pool counts. A text that has
 * finished is switched off and kept for its preset, so the tests tell running texts from pooled
 * ones by their started state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "feedback_fixture.h"
#include "framework/feedback/floating_text_service.h"

namespace {

using game::FloatingTextBehaviour;
using game::FloatingTextPresets;
using game::FloatingTextService;

class FloatingTextTest : public feedback_test::FeedbackTest {
  protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        auto* go = engine::GameObject::Create("FloatingTexts");
        // Registering comes first, then the test calls OnInitializedAll itself, so the service is
        // set up before a test shows its first text.
        service = game::ServiceManager::Register<FloatingTextService>(go->AddComponent<FloatingTextService>());
        service->OnInitializedAll();
        anchor = engine::GameObject::Create("Employee")->transform();
    }
    /// The running texts of the world, newest last.
    static std::vector<FloatingTextBehaviour*> Running() {
        // The static list keeps pooled texts as well, so its size counts the texts ever made while
        // this result holds just those in use. Empty entries are skipped before started() is
        // asked.
        std::vector<FloatingTextBehaviour*> out;
        for (auto& r : FloatingTextBehaviour::AllFloatingTexts)
            if (r && r->started()) out.push_back(r.get());
        return out;
    }
    FloatingTextService* service = nullptr;
    engine::Transform* anchor = nullptr;
};

TEST_F(FloatingTextTest, OnlyTextsNearTheCameraAreShown) {
    struct Case {
        float distance;
        bool shown;
    };
    // The camera stands at x = 0, so the anchor's x is the distance: 12.5 shows nothing, 12 still
    // does. No text has been made yet, so a shown one has to lengthen the list.
    for (Case c : {Case{12.5f, false}, Case{12.f, true}}) {
        anchor->set_position({c.distance, 0, 0});
        std::size_t before = FloatingTextBehaviour::AllFloatingTexts.size();
        service->ShowFloatingText(anchor, {}, FloatingTextPresets::ProgrammerMoney, "+5", false, true);
        EXPECT_EQ(FloatingTextBehaviour::AllFloatingTexts.size() > before, c.shown) << c.distance;
    }
}

TEST_F(FloatingTextTest, FadesRisesAndReturnsToItsPoolOnUnscaledTime) {
    engine::Time::SetTimeScale(0);  // the game stands still; the text does not
    service->ShowFloatingText(anchor, {}, FloatingTextPresets::TrainerPoints, "+1 SP", false, true);
    ASSERT_EQ(Running().size(), 1u);
    // The pointer is still read after the text has finished. That works because finishing
    // deactivates the container and pools the text instead of destroying it.
    FloatingTextBehaviour* t = Running()[0];
    EXPECT_EQ(t->Text->text(), "+1 SP");
    struct Step {
        int frames;  // of 0.05 s
        float alpha;
    };
    // The steps add up: 2 frames reach 0.1 s at half alpha, 2 more reach 0.2 s at full alpha, 16
    // more reach 1.0 s still full, and 5 more reach 1.25 s at half again. So the text fades in
    // over 0.2 s and fades out between 1.0 s and 1.5 s.
    const Step steps[] = {{2, 0.5f}, {2, 1.f}, {16, 1.f}, {5, 0.5f}};
    float y0 = t->transform()->localPosition().y;
    for (const Step& s : steps) {
        RunFrames(s.frames, 0.05);
        EXPECT_NEAR(t->alpha(), s.alpha, 1e-3) << "at " << t->timer();
    }
    EXPECT_GT(t->transform()->localPosition().y, y0);
    EXPECT_EQ(FloatingTextService::PooledCount(FloatingTextPresets::TrainerPoints), 0u);
    RunFrames(6, 0.05);  // 1.5 s, give or take the sum of the frame times
    EXPECT_EQ(FloatingTextService::PooledCount(FloatingTextPresets::TrainerPoints), 1u);
    EXPECT_FALSE(t->Container()->activeSelf());
    EXPECT_FALSE(t->started());
    // The scale goes back to 1 because the rest of the program reads it through the static Time
    // class.
    engine::Time::SetTimeScale(1);
}

TEST_F(FloatingTextTest, TextsArePooledPerPreset) {
    auto show = [&] { service->ShowFloatingText(anchor, {}, FloatingTextPresets::BasicText, "hi"); };
    show();
    show();
    // Two texts shown at the same time need two objects, since the pool is still empty at the
    // second call.
    std::size_t made = FloatingTextBehaviour::AllFloatingTexts.size();
    EXPECT_EQ(made, 2u);
    // 40 frames of 0.05 s are 2 s, enough for both texts to finish and go back to the pool.
    RunFrames(40, 0.05);
    EXPECT_EQ(FloatingTextService::PooledCount(FloatingTextPresets::BasicText), 2u);
    show();
    show();
    // The list has not grown, so both new texts came from the pool, and the inequality below shows
    // that they are two different objects.
    EXPECT_EQ(FloatingTextBehaviour::AllFloatingTexts.size(), made);
    EXPECT_EQ(Running().size(), 2u);
    EXPECT_NE(Running()[0], Running()[1]);
    // Another preset has its own pool.
    service->ShowFloatingText(anchor, {}, FloatingTextPresets::BossPoints, "+1 BP");
    EXPECT_EQ(FloatingTextBehaviour::AllFloatingTexts.size(), made + 1);
}

TEST_F(FloatingTextTest, ThrownTextsFlyUpAndChildTextsFollowTheirAnchor) {
    // Without the two trailing flags this preset is thrown by a rigid body on the container; the
    // call further down passes both as true and gets a text tied to its anchor.
    service->ShowFloatingText(anchor, {}, FloatingTextPresets::ProgrammerMoney, "+1");
    FloatingTextBehaviour* thrown = Running().back();
    EXPECT_TRUE(thrown->throwing());
    ASSERT_NE(thrown->Container()->GetComponent<engine::Rigidbody2D>(), nullptr) << "the body carries the throw";
    engine::Vector3 start = thrown->Container()->transform()->position();
    RunFrames(3, 0.05);
    EXPECT_GT(thrown->throwVelocity().y, 0);
    EXPECT_GT(thrown->Container()->transform()->position().y, start.y);
    // It falls back under gravity.
    RunFrames(120, 0.05);
    // The 120 frames are 6 s. The container keeps its position for this check even if the text has
    // finished by then.
    EXPECT_LT(thrown->Container()->transform()->position().y, start.y);

    service->ShowFloatingText(anchor, {}, FloatingTextPresets::BasicText, "go", true, true);
    FloatingTextBehaviour* child = Running().back();
    EXPECT_FALSE(child->throwing());
    anchor->set_position({2, 1, 0});
    // No frame runs between moving the anchor and this check, so the container has to follow at
    // once and not in an update.
    EXPECT_EQ(child->Container()->transform()->position(), (engine::Vector3{2, 1, 0}));
}

TEST_F(FloatingTextTest, AThrownTextLandsNearItsEmployeeNotOutsideTheTower) {
    // An office is 3.7 units wide: a text thrown from a desk stays over the tower.
    float farthest = 0;
    // Forty throws are measured and the farthest sideways distance of all of them is kept, so one
    // throw that goes straight up does not decide the result.
    for (int i = 0; i < 40; ++i) {
        service->ShowFloatingText(anchor, {}, FloatingTextPresets::ProgrammerMoney, "+10");
        FloatingTextBehaviour* thrown = Running().back();
        // Follows one text for at most 30 frames, or 1.5 s, and stops once it is no longer
        // started, because a pooled text's position says nothing about the throw.
        for (int frame = 0; frame < 30 && thrown->started(); ++frame) {
            RunFrames(1, 0.05);
            farthest =
                std::max(farthest, std::abs(thrown->Container()->transform()->position().x - anchor->position().x));
        }
        // Another 0.5 s lets the text end before the next one is shown, so that back() is the new
        // one.
        RunFrames(10, 0.05);
    }
    EXPECT_GT(farthest, 0.2f) << "thrown sideways";
    // The limit of 1.3 lies below half an office's width, 3.7 / 2 = 1.85.
    EXPECT_LT(farthest, 1.3f);
}

TEST_F(FloatingTextTest, ClearingAllTextsNeverHandsOneOutTwice) {
    for (int i = 0; i < 3; ++i) service->ShowFloatingText(anchor, {}, FloatingTextPresets::CriticalSuccess, "crit");
    FloatingTextService::DestroyAllFloatingTexts();
    // The second call finds texts that are already pooled. Had it pooled them again, the count
    // would be 6 and the same object could be handed out twice.
    FloatingTextService::DestroyAllFloatingTexts();
    EXPECT_EQ(FloatingTextService::PooledCount(FloatingTextPresets::CriticalSuccess), 3u);
    for (int i = 0; i < 3; ++i) service->ShowFloatingText(anchor, {}, FloatingTextPresets::CriticalSuccess, "again");
    auto running = Running();
    ASSERT_EQ(running.size(), 3u);
    EXPECT_NE(running[0], running[1]);
    EXPECT_NE(running[1], running[2]);
    EXPECT_NE(running[0], running[2]);
    // Three texts went in and three came out, so the pool has to be empty again.
    EXPECT_EQ(FloatingTextService::PooledCount(FloatingTextPresets::CriticalSuccess), 0u);
}

TEST_F(FloatingTextTest, APresetWithoutTemplateLogsItsName) {
    service->LoadedTemplates.erase(FloatingTextPresets::DecreaseHappiness);
    // The point is about 1.4 units from the camera, well inside the 12 units used above, so
    // distance is not why no text runs. The missing template is logged under the preset's name and
    // the call returns without a text.
    service->ShowFloatingTextPosition({1, 1, 0}, FloatingTextPresets::DecreaseHappiness, "-3");
    EXPECT_TRUE(log().Contains("Key not in dictionary DecreaseHappiness"));
    EXPECT_TRUE(Running().empty());
}

}  // namespace
