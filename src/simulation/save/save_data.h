#pragma once
// The save record: a snapshot of the run built new for every save, and read back once at start-up.
// Its JSON form is the save blob "UserData"; keys are the field names as the files spell them
// (misspellings included), empty members are null, enums are numbers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/enviroment_setting.h"
#include "config/event_data.h"
#include "engine/io/datetime.h"
#include "engine/io/json.h"
#include "framework/hexa/hexa_json.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/employee.h"
#include "framework/types/room_type.h"
#include "framework/types/room_upgrade_struct.h"
#include "simulation/save/save_records.h"
#include "simulation/user_data.h"

namespace game {

struct SaveData {
    /// The player's profile: the live object when saving, a new one when read.
    std::shared_ptr<game::UserData> UserData;
    HexavigesimalNumber Money;
    game::ElevatorType ElevatorType = game::ElevatorType::Stairs;
    bool LiftCabinUnlocked = false;
    std::int32_t CabinCount = 0;
    /// One entry per office and need room, in building order (floor order from the ground up).
    std::vector<SaveRoomData> BuildLevels;
    std::vector<SaveVendingData> BuildMachines;
    std::vector<SaveInvestorData> BuildInvestors;
    /// Per office desk (office k owns entries 4k..4k+3): the role number, 0 for a free desk.
    std::vector<std::int32_t> Employees;
    /// Parallel to Employees: the EmployeeSubType number, 999 for a free desk.
    std::vector<std::int32_t> SubEmployees;
    std::int32_t NumberOfDirt = 0;
    std::int32_t NumberOfBrokenComputer = 0;
    /// Employee slots.
    std::int32_t NumberOfMaxExmployees = 0;
    HexavigesimalNumber SciencePoints;
    float Happiness = 0;
    std::vector<BuffDataStruct> SavedBuffs;
    std::int32_t MaxLevels = 0;
    std::int64_t MoneyBoosts = 0;
    std::int64_t ScienceBoosts = 0;
    std::optional<std::vector<EmployeeSubType>> UnlockedEmployees;
    std::int32_t UnlockedLift = 0;
    /// Always written as 0; CabinCount carries the cabins.
    std::int32_t NumberOfLiftCabins = 0;
    std::optional<std::vector<RoomUpgradeStruct>> UnlockedRoomUpgrades;
    std::vector<RoomType> UnlockedNeedRooms;
    std::vector<TicketSaveData> TicketSave;
    std::vector<EventSaveData> EventSave;
    std::vector<EventRewardData> UnlockedEventRewards;
    /// End of the running video work boost (local clock).
    engine::DateTime VideoBoostEnding;
    std::optional<EnviromentSetting> Setting;
    /// Written for the record; the profile's RunningQuest is what is restored.
    std::shared_ptr<QuestData> RunningQuest;
    /// The running, unfinished mini quest.
    std::optional<MiniQuestSaveData> MiniQuestData;

    static auto Fields() {
        using engine::json::Field;
        using S = SaveData;
        return std::make_tuple(
            Field("UserData", &S::UserData), Field("Money", &S::Money), Field("ElevatorType", &S::ElevatorType),
            Field("LiftCabinUnlocked", &S::LiftCabinUnlocked), Field("CabinCount", &S::CabinCount),
            Field("BuildLevels", &S::BuildLevels), Field("BuildMachines", &S::BuildMachines),
            Field("BuildInvestors", &S::BuildInvestors), Field("Employees", &S::Employees),
            Field("SubEmployees", &S::SubEmployees), Field("NumberOfDirt", &S::NumberOfDirt),
            Field("NumberOfBrokenComputer", &S::NumberOfBrokenComputer),
            Field("NumberOfMaxExmployees", &S::NumberOfMaxExmployees), Field("SciencePoints", &S::SciencePoints),
            Field("Happiness", &S::Happiness), Field("SavedBuffs", &S::SavedBuffs), Field("MaxLevels", &S::MaxLevels),
            Field("MoneyBoosts", &S::MoneyBoosts), Field("ScienceBoosts", &S::ScienceBoosts),
            Field("UnlockedEmployees", &S::UnlockedEmployees), Field("UnlockedLift", &S::UnlockedLift),
            Field("NumberOfLiftCabins", &S::NumberOfLiftCabins),
            Field("UnlockedRoomUpgrades", &S::UnlockedRoomUpgrades), Field("UnlockedNeedRooms", &S::UnlockedNeedRooms),
            Field("TicketSave", &S::TicketSave), Field("EventSave", &S::EventSave),
            Field("UnlockedEventRewards", &S::UnlockedEventRewards), Field("VideoBoostEnding", &S::VideoBoostEnding),
            Field("Setting", &S::Setting), Field("RunningQuest", &S::RunningQuest),
            Field("MiniQuestData", &S::MiniQuestData));
    }
};

}  // namespace game
