#pragma once
// The value records the save record nests: rooms, side rooms, buffs, tickets, events, the daily
// project and the mini-quest tuple. Keys are the field names as the save files spell them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "config/types/quest_types.h"
#include "engine/io/datetime.h"
#include "engine/io/json.h"
#include "framework/hexa/hexa_json.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/employee.h"

namespace game {

class QuestReward_Base;

/// A main room: an office (RoomType 0) or a need room (1 kitchen, 2 toilet, 3 fun zone).
struct SaveRoomData {
    std::int32_t RoomType = 0;
    /// The office's specialisation (OfficeType number); 0 for need rooms.
    std::int32_t OfficeType = 0;
    /// The office's upgrade level, or the need room's level.
    std::int32_t RoomLevel = 0;

    friend bool operator==(const SaveRoomData&, const SaveRoomData&) = default;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("RoomType", &SaveRoomData::RoomType),
                               Field("OfficeType", &SaveRoomData::OfficeType),
                               Field("RoomLevel", &SaveRoomData::RoomLevel));
    }
};

/// A vending-machine side room.
struct SaveVendingData {
    /// The machine's VendingMachineType number.
    std::int32_t RoomType = 0;
    /// The floor it stands on.
    std::int32_t RoomLevel = 0;
    std::int32_t Charges = 0;

    friend bool operator==(const SaveVendingData&, const SaveVendingData&) = default;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("RoomType", &SaveVendingData::RoomType),
                               Field("RoomLevel", &SaveVendingData::RoomLevel),
                               Field("Charges", &SaveVendingData::Charges));
    }
};

/// An investor playground side room.
struct SaveInvestorData {
    /// The playground's InvestorType number.
    std::int32_t RoomType = 0;
    /// The floor it stands on.
    std::int32_t RoomLevel = 0;
    bool Broken = false;

    friend bool operator==(const SaveInvestorData&, const SaveInvestorData&) = default;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("RoomType", &SaveInvestorData::RoomType),
                               Field("RoomLevel", &SaveInvestorData::RoomLevel),
                               Field("Broken", &SaveInvestorData::Broken));
    }
};

/// A running buff with its remaining seconds.
struct BuffDataStruct {
    std::int32_t BuffId = 0;
    float RemainingTime = 0;

    BuffDataStruct() = default;
    BuffDataStruct(std::int32_t buffId, float remainingTime) : BuffId(buffId), RemainingTime(remainingTime) {}
    friend bool operator==(const BuffDataStruct&, const BuffDataStruct&) = default;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("BuffId", &BuffDataStruct::BuffId),
                               Field("RemainingTime", &BuffDataStruct::RemainingTime));
    }
};

/// A known ticket: cards owned and upgrade level.
struct TicketSaveData {
    std::int32_t TicketId = 0;
    std::int32_t CurrentAmount = 0;
    std::int32_t CurrentLevel = 0;

    TicketSaveData() = default;
    TicketSaveData(std::int32_t ticketId, std::int32_t currentAmount, std::int32_t currentLevel)
        : TicketId(ticketId), CurrentAmount(currentAmount), CurrentLevel(currentLevel) {}
    friend bool operator==(const TicketSaveData&, const TicketSaveData&) = default;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("TicketId", &TicketSaveData::TicketId),
                               Field("CurrentAmount", &TicketSaveData::CurrentAmount),
                               Field("CurrentLevel", &TicketSaveData::CurrentLevel));
    }
};

/// The state of a running purchase-investment event.
struct EventSaveData {
    std::int32_t EventId = 0;
    /// Purchase amount counted for the event.
    float Investment = 0;
    /// Reward steps collected.
    std::int32_t RewardCollected = 0;

    EventSaveData() = default;
    EventSaveData(std::int32_t eventId, float investment, std::int32_t rewardCollected)
        : EventId(eventId), Investment(investment), RewardCollected(rewardCollected) {}
    friend bool operator==(const EventSaveData&, const EventSaveData&) = default;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("EventId", &EventSaveData::EventId),
                               Field("Investment", &EventSaveData::Investment),
                               Field("RewardCollected", &EventSaveData::RewardCollected));
    }
};

/// A daily project as the profile and the save keep it (its reward object is not stored).
struct QuestData {
    /// The difficulty's translation key.
    std::string Name;
    /// The project sheet's row (the difficulty).
    std::int32_t QuestId = 0;
    /// Local time of drawing, then of starting; the deadline is one day later.
    engine::DateTime StartPoint;
    std::map<EmployeeSubType, HexavigesimalNumber> NeededBubbles;
    /// The keys of NeededBubbles.
    std::map<EmployeeSubType, HexavigesimalNumber> ProgressBubbles;
    std::int32_t QuestRewardId = 0;
    /// Meaningful once started; an offered project holds Failed (0).
    QuestState State = QuestState::Failed;
    /// The streak calendar's day the project was drawn for.
    std::int32_t DayId = 0;
    /// A completed project's reward has been paid. Saves from before the flag existed only hold
    /// paid projects, hence the default.
    bool RewardClaimed = true;

    /// The reward of QuestRewardId in the project service's table; null when the table has none.
    std::shared_ptr<QuestReward_Base> QuestReward() const;

    friend bool operator==(const QuestData&, const QuestData&) = default;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Name", &QuestData::Name), Field("QuestId", &QuestData::QuestId),
                               Field("StartPoint", &QuestData::StartPoint),
                               Field("NeededBubbles", &QuestData::NeededBubbles),
                               Field("ProgressBubbles", &QuestData::ProgressBubbles),
                               Field("QuestRewardId", &QuestData::QuestRewardId), Field("State", &QuestData::State),
                               Field("DayId", &QuestData::DayId), Field("RewardClaimed", &QuestData::RewardClaimed));
    }
};

/// The running mini quest as a six-item tuple: goal type, reward type, specific reward, reward
/// amount (big-number text), current progress, goal value.
struct MiniQuestSaveData {
    std::string Item1;
    std::string Item2;
    std::string Item3;
    std::string Item4;
    HexavigesimalNumber Item5;
    HexavigesimalNumber Item6;

    MiniQuestSaveData() = default;
    MiniQuestSaveData(std::string goalType, std::string rewardType, std::string specificReward,
                      std::string rewardAmount, HexavigesimalNumber progress, HexavigesimalNumber goal)
        : Item1(std::move(goalType)),
          Item2(std::move(rewardType)),
          Item3(std::move(specificReward)),
          Item4(std::move(rewardAmount)),
          Item5(progress),
          Item6(goal) {}
    friend bool operator==(const MiniQuestSaveData&, const MiniQuestSaveData&) = default;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Item1", &MiniQuestSaveData::Item1), Field("Item2", &MiniQuestSaveData::Item2),
                               Field("Item3", &MiniQuestSaveData::Item3), Field("Item4", &MiniQuestSaveData::Item4),
                               Field("Item5", &MiniQuestSaveData::Item5), Field("Item6", &MiniQuestSaveData::Item6));
    }
};

}  // namespace game
