// The role-buff look around an employee follows the running buffs and the figure's visibility.
#include "engine/gfx/camera.h"
#include "progression/buff_service.h"
#include "staff_fixture.h"

namespace {

using game::Employee;

class BuffLookTest : public staff_test::StaffTest {
  protected:
    /// Grants the first shop buff that runs the given internal buff.
    void Grant(int internalId) {
        auto* buffs = game::ServiceManager::GetService<game::BuffService>();
        for (const auto& [shopId, offer] : buffs->GetAllShopBuffs())
            if (offer.InternalBuffId == internalId) {
                buffs->GetBuff(shopId, false);
                return;
            }
        FAIL() << "no shop buff runs internal buff " << internalId;
    }
    static float Scale(game::EmployeeBehaviour* e) { return e->BuffGroup->transform()->localScale().x; }
};

TEST_F(BuffLookTest, ShownWhileABuffOfTheRoleRunsAndHiddenOffScreen) {
    auto* programmer = SpawnWithProbe(Employee::Programmer);
    auto* janitor = SpawnWithProbe(Employee::Janitor);
    EXPECT_EQ(Scale(programmer), 0.f) << "no buff running";

    Grant(2);  // the programmers' speed buff
    EXPECT_EQ(Scale(programmer), 1.f);
    EXPECT_EQ(Scale(janitor), 0.f) << "not a janitor's buff";

    auto* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->transform()->set_position({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>();
    RunFrames(1);
    EXPECT_TRUE(programmer->BuffGroup->activeSelf());
    programmer->transform()->set_position({200, 0, 0});
    RunFrames(1);
    EXPECT_FALSE(programmer->BuffGroup->activeSelf()) << "off screen";
    programmer->transform()->set_position({0, 0, 0});
    RunFrames(1);
    EXPECT_TRUE(programmer->BuffGroup->activeSelf());
    EXPECT_EQ(Scale(programmer), 1.f);
}

// The time skip speeds up the whole tower: the top bar's buff list shows it once, and no employee
// carries a mark of it; a role's own buff still shows on top of it.
TEST_F(BuffLookTest, TheTimeSkipMarksNoEmployee) {
    auto* programmer = SpawnWithProbe(Employee::Programmer);
    auto* janitor = SpawnWithProbe(Employee::Janitor);
    Grant(0);  // Skip a Day
    auto* buffs = game::ServiceManager::GetService<game::BuffService>();
    ASSERT_TRUE(buffs->IsBuffActive(0));
    EXPECT_EQ(Scale(programmer), 0.f);
    EXPECT_EQ(Scale(janitor), 0.f);
    Grant(2);
    EXPECT_EQ(Scale(programmer), 1.f) << "the programmers' own buff";
    EXPECT_EQ(Scale(janitor), 0.f);
}

}  // namespace
