#pragma once
// States and triggers of daily projects, the streak and mini quests.
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

/// The state of a daily project and of each day of the streak calendar.
enum class QuestState : std::int32_t {
    Failed = 0,
    Running = 1,
    Completed = 2,
    Available = 3,
    Generated = 4,
};

template <>
struct EnumInfo<QuestState> {
    static constexpr EnumEntry<QuestState> entries[] = {
        {QuestState::Failed, "Failed"},       {QuestState::Running, "Running"},
        {QuestState::Completed, "Completed"}, {QuestState::Available, "Available"},
        {QuestState::Generated, "Generated"},
    };
};

/// The event kind a mini quest counts.
enum class MiniQuestTrigger : std::int32_t {
    Level = 0,
    Hire = 1,
    Box = 2,
    BP = 3,
    SC = 4,
    Science = 5,
    Machine = 6,
    Spy = 7,
};

template <>
struct EnumInfo<MiniQuestTrigger> {
    static constexpr EnumEntry<MiniQuestTrigger> entries[] = {
        {MiniQuestTrigger::Level, "Level"},     {MiniQuestTrigger::Hire, "Hire"},
        {MiniQuestTrigger::Box, "Box"},         {MiniQuestTrigger::BP, "BP"},
        {MiniQuestTrigger::SC, "SC"},           {MiniQuestTrigger::Science, "Science"},
        {MiniQuestTrigger::Machine, "Machine"}, {MiniQuestTrigger::Spy, "Spy"},
    };
};

}  // namespace game
