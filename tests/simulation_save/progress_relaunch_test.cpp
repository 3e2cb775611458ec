// The player's progress that the services above the tower keep (tickets, boss shop, buffs, the
// mini quest) through the local save file, and the tower finding those services after a relaunch.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/io/datetime.h"
#include "framework/registry/service_manager.h"
#include "progression/boss_point_service.h"
#include "progression/buff_service.h"
#include "progression/mini_quest_service.h"
#include "progression/quest_service.h"
#include "progression/ticket_service.h"
#include "save_fixture.h"
#include "simulation/progress_effects.h"

namespace save_test {
namespace {

using engine::DateTime;
using game::ServiceManager;

// The getters look the service up on every call. A relaunch resets the registry and registers new
// services, so a pointer kept from before it would refer to the old run.
class ProgressRelaunchTest : public FixedClockSaveTest {
  protected:
    static game::TicketService* Tickets() { return ServiceManager::GetService<game::TicketService>(); }
    static game::BuffService* Buffs() { return ServiceManager::GetService<game::BuffService>(); }
    static game::BossPointService* Boss() { return ServiceManager::GetService<game::BossPointService>(); }
    static game::MiniQuestService* MiniQuests() { return ServiceManager::GetService<game::MiniQuestService>(); }
};

TEST_F(ProgressRelaunchTest, TicketsUnlocksBuffsAndTheMiniQuestComeBackAndTheTowerReadsThem) {
    Launch();
    users->User()->TutorialDone = true;
    ASSERT_FALSE(Tickets()->AllTickets.empty());
    // The first ticket of the loaded configuration serves, so the test depends on no particular
    // id. The check above it guards begin() on an empty map.
    const int ticketId = Tickets()->AllTickets.begin()->first;
    Tickets()->AddTicket(ticketId, 3);
    // These are copies taken before the quit, so they can be compared with what the new services
    // report.
    const auto tickets = Tickets()->GetSaveData();
    // The employee must start locked. Otherwise the unlock found after the relaunch would prove
    // nothing about the save.
    ASSERT_FALSE(Boss()->IsEmployeeUnlocked(game::EmployeeSubType::Designer_Level));
    Boss()->ForceUnlockEmployee(game::EmployeeSubType::Designer_Level);
    Buffs()->GetBuff(0, false);  // the speed offer
    ASSERT_FLOAT_EQ(game::StaffBuffs::SpeedModifier, game::LoadPartsOfConfig::PremiumPrice.SkipASpeedboost);
    MiniQuests()->ForceQuest(5);
    const std::optional<game::MiniQuestSaveData> quest = MiniQuests()->GetSaveData();
    ASSERT_TRUE(quest.has_value());

    Relaunch();
    EXPECT_EQ(Tickets()->GetSaveData(), tickets);
    EXPECT_EQ(Tickets()->AllTickets.at(ticketId).CurrentAmount, 3);
    // From here the services are asked for under the interfaces, not the concrete types, so the
    // test covers both the restored state and the lookup. Each ASSERT_NE ends the test before a
    // null pointer is used.
    auto* unlocks = ServiceManager::TryGetService<game::BossShopBonuses>();
    ASSERT_NE(unlocks, nullptr);
    EXPECT_TRUE(unlocks->IsEmployeeUnlocked(game::EmployeeSubType::Designer_Level));
    auto* buffs = ServiceManager::TryGetService<game::StaffBuffs>();
    ASSERT_NE(buffs, nullptr);
    EXPECT_TRUE(buffs->IsBuffActiveShopId(0));
    EXPECT_FLOAT_EQ(game::StaffBuffs::SpeedModifier, game::LoadPartsOfConfig::PremiumPrice.SkipASpeedboost)
        << "the restored buff speeds the staff up again";
    EXPECT_EQ(MiniQuests()->GetSaveData(), quest);
}

// A plain function pointer hides the two template types, so differently typed pairs fit into one
// parameter list.
struct Provision {
    const char* name;
    bool (*foundUnderItsInterface)();
};

// True if the service is registered and the interface lookup yields the same object. The cast
// comes before the comparison because a base part may lie at another address than the whole
// object. A missing service gives false.
template <class Service, class Interface>
bool FoundAs() {
    auto* service = ServiceManager::TryGetService<Service>();
    return service && ServiceManager::TryGetService<Interface>() == static_cast<Interface*>(service);
}

class ProvisionTest : public ProgressRelaunchTest, public ::testing::WithParamInterface<Provision> {};

// The second check repeats the first on the new registry, which StartServices has filled again.
TEST_P(ProvisionTest, TheTowerFindsTheServiceUnderWhatItReadsOfItBeforeAndAfterARelaunch) {
    Launch();
    EXPECT_TRUE(GetParam().foundUnderItsInterface());
    Relaunch();
    EXPECT_TRUE(GetParam().foundUnderItsInterface());
}

// The last argument names each case after its service, which GoogleTest requires to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Services, ProvisionTest,
                         ::testing::Values(Provision{"Tickets", &FoundAs<game::TicketService, game::TowerBonuses>},
                                           Provision{"BossShop",
                                                     &FoundAs<game::BossPointService, game::BossShopBonuses>},
                                           Provision{"Buffs", &FoundAs<game::BuffService, game::StaffBuffs>},
                                           Provision{"Quests", &FoundAs<game::QuestService, game::QuestBubbles>}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace save_test
