#pragma once
// The project service on the shipped configuration with a new player, the popup module and a
// fixed clock in a zone one hour east of UTC. Rewards can be swapped for counting ones.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/io/datetime.h"
#include "engine/sdl/backends.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "progression/quest_service.h"
#include "rewards_fixture.h"
#include "ui/popups/ui_quest_failed.h"
#include "ui/popups/ui_quest_reward.h"

namespace rewards_test {

/// A reward that counts its grants.
class CountingReward : public game::QuestReward_Base {
  public:
    void Add() override { ++adds; }
    engine::SpritePtr GetRewardImage() const override { return nullptr; }
    std::string GetRewardText() const override { return "counted"; }
    std::string GetRewardName() const override { return "counted"; }
    std::string GetRewardDescription() const override { return "counted"; }
    int adds = 0;
};

class QuestTest : public RewardsTest {
  protected:
    /// 9:00 local time on a Wednesday.
    static engine::DateTime Start() { return engine::DateTime(2027, 3, 10, 8, 0, 0, 0, engine::DateTimeKind::Utc); }

    void SetUp() override {
        engine::DateTime::SetUtcNowForTests(Start());
        engine::DateTime::SetLocalOffsetForTests(engine::TimeSpan::FromHours(1));
        RewardsTest::SetUp();
        if (HasFatalFailure()) return;
        engine::sdl::InstallHeadlessBackend(540, 960);
        auto* camera = engine::GameObject::Create("Main Camera");
        camera->set_tag("MainCamera");
        camera->AddComponent<engine::Camera>();
        popups = game::PopupModule::CreateInScene();
        game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
        quests = game::ServiceManager::GetService<game::QuestService>();
    }
    void TearDown() override {
        RewardsTest::TearDown();
        engine::DateTime::SetUtcNowForTests(std::nullopt);
        engine::DateTime::SetLocalOffsetForTests(std::nullopt);
    }

    game::UserData& User() const { return *users->User(); }

    /// Projects unlocked today, with the first streak reward set.
    void Unlock() {
        quests->UnlockDailyQuests();
        User().StreakRewardId = 0;
    }

    /// Starts today's project of the difficulty, asking for the given quotas instead of its own.
    std::shared_ptr<game::QuestData> StartProject(const std::map<game::EmployeeSubType, double>& quotas,
                                                  int difficulty = 0) {
        auto quest = quests->TodaysQuests.at(static_cast<std::size_t>(difficulty));
        quest->NeededBubbles.clear();
        quest->ProgressBubbles.clear();
        for (const auto& [type, quota] : quotas) {
            quest->NeededBubbles[type] = game::HexavigesimalNumber(quota);
            quest->ProgressBubbles[type] = game::HexavigesimalNumber();
        }
        EXPECT_TRUE(quests->QuestSelected(quest));
        return quest;
    }

    /// Replaces the reward of an id with a counting one.
    std::shared_ptr<CountingReward> Count(int rewardId) {
        auto reward = std::make_shared<CountingReward>();
        game::QuestService::QuestRewards[rewardId] = reward;
        return reward;
    }

    template <class P>
    std::vector<P*> Open() const {
        std::vector<P*> out;
        for (game::IPopup* p : popups->ActivePopups())
            if (auto* typed = dynamic_cast<P*>(p)) out.push_back(typed);
        return out;
    }
    /// Claims the only open reward popup.
    void Claim() {
        auto open = Open<game::UIQuestReward>();
        ASSERT_EQ(open.size(), 1u);
        open[0]->OnClaimClick();
        RunFrames(1);
    }

    static void AdvanceDays(double days) { engine::DateTime::AdvanceClockForTests(engine::TimeSpan::FromDays(days)); }

    game::PopupModule* popups = nullptr;
    game::QuestService* quests = nullptr;
};

}  // namespace rewards_test
