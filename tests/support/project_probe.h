#pragma once
// A running daily project that asks every sub-type producing bubbles for more than any test
// reaches: what the staff produce is read from its progress.
#include <memory>

#include "engine/io/datetime.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "progression/quest_service.h"
#include "simulation/user_service.h"

namespace testing_support {

inline std::shared_ptr<game::QuestData> StartProbeProject(game::QuestService& quests) {
    auto quest = std::make_shared<game::QuestData>();
    for (int i = 0; i <= static_cast<int>(game::EmployeeSubType::Basis_Support); ++i) {
        const auto type = static_cast<game::EmployeeSubType>(i);
        if (!game::ResourcesHelper::CanGenerateBubbles(type)) continue;
        quest->NeededBubbles[type] = game::HexavigesimalNumber(1, 20);
        quest->ProgressBubbles[type] = game::HexavigesimalNumber();
    }
    quest->StartPoint = engine::DateTime::Now();
    quest->State = game::QuestState::Running;
    quest->DayId = -1;  // no calendar day
    quests.RunningQuest = quest;
    // The profile's project is what a tower's load takes up.
    if (auto* users = game::ServiceManager::TryGetService<game::UserService>(); users && users->User())
        users->User()->RunningQuest = quest;
    return quest;
}

/// Every bubble the running project counted.
inline float ProjectBubbles(const game::QuestService& quests) {
    if (!quests.RunningQuest) return 0;
    game::HexavigesimalNumber sum;
    for (const auto& [type, progress] : quests.RunningQuest->ProgressBubbles) sum += progress;
    return sum.GetFloat();
}

}  // namespace testing_support
