/*
 * Holds constant tables and stateless lookups over the game's enumerations. The transport table is
 * written out once by step and its inverse is computed from it during static initialisation, so a
 * change to the first carries over. The lookups between rooms and offices are separate switches
 * that must be kept in agreement by hand; a pair without a counterpart gives nullopt, while
 * arguments that the upgrade and column lookups cannot handle throw.
 */
#include "framework/globals.h"

#include <limits>

#include "engine/core/random.h"
#include "framework/hexa/hexavigesimal_number.h"

namespace game {
namespace {

// The walk goes in ascending step order and later writes replace earlier ones, so a transport
// listed at steps 1 and 3 would keep 3.
std::map<ElevatorType, std::int32_t> InvertLiftUnlocks(const std::map<std::int32_t, ElevatorType>& unlocks) {
    std::map<ElevatorType, std::int32_t> out;
    for (const auto& [step, type] : unlocks) out[type] = step;
    return out;
}

}  // namespace

// Defined in this order: UnlockedLifts is built by walking LiftUnlocks.
const std::map<std::int32_t, ElevatorType> Globals::LiftUnlocks = {
    {0, ElevatorType::Stairs},
    {1, ElevatorType::Paternoster},
    {2, ElevatorType::Lift},
    {3, ElevatorType::Hypertube},
};

// Support and Default have no entry here, although EmployeeHasUpgrades accepts both.
const std::vector<Employee> Globals::AllEmployeeTypes = {
    Employee::Artist,    Employee::Designer,   Employee::Janitor,    Employee::Lead,
    Employee::Marketing, Employee::Programmer, Employee::Technician, Employee::Trainer,
};

const std::vector<EmployeeSubType> Globals::AllEmployeeSubTypes = {
    EmployeeSubType::Artist_3D,        EmployeeSubType::Basis_Lead,         EmployeeSubType::Artist_Sound,
    EmployeeSubType::Basis_Janitor,    EmployeeSubType::Basis_Artist,       EmployeeSubType::Basis_Support,
    EmployeeSubType::Basis_Trainer,    EmployeeSubType::Support_Admin,      EmployeeSubType::Basis_Designer,
    EmployeeSubType::Designer_Level,   EmployeeSubType::Basis_Marketing,    EmployeeSubType::Designer_Writer,
    EmployeeSubType::Basis_Programmer, EmployeeSubType::Basis_Technician,   EmployeeSubType::Marketing_Online,
    EmployeeSubType::Marketing_Social, EmployeeSubType::Programmer_Backend, EmployeeSubType::Programmer_Frontend,
    EmployeeSubType::Support_QA,
};

const std::map<ElevatorType, std::int32_t> Globals::UnlockedLifts = InvertLiftUnlocks(Globals::LiftUnlocks);

std::optional<OfficeType> Globals::GetOfficeType(RoomType room) {
    switch (room) {
        case RoomType::Diner:
            return OfficeType::Kitchen;
        case RoomType::Toilet:
            return OfficeType::Toilet;
        case RoomType::Funzone:
            return OfficeType::FunZone;
        default:
            return std::nullopt;
    }
}

std::optional<RoomType> Globals::GetRoomType(OfficeType type) {
    switch (type) {
        case OfficeType::Default:
            return std::nullopt;
        case OfficeType::Kitchen:
            return RoomType::Diner;
        case OfficeType::Toilet:
            return RoomType::Toilet;
        case OfficeType::FunZone:
            return RoomType::Funzone;
        // Nine office types share one room type, so this direction cannot be undone: GetOfficeType
        // gives nullopt for Office.
        case OfficeType::Artist:
        case OfficeType::Designer:
        case OfficeType::Janitor:
        case OfficeType::Lead:
        case OfficeType::Marketing:
        case OfficeType::Programmer:
        case OfficeType::Technician:
        case OfficeType::Trainer:
        case OfficeType::Support:
            return RoomType::Office;
    }
    return std::nullopt;
}

// The upper bound is exclusive and the cast unchecked, so both bounds must stay within the values
// of EnvironmentType.
EnvironmentType Globals::GetRandomEnviroment() { return static_cast<EnvironmentType>(engine::Random::Range(0, 7)); }

bool Globals::EmployeeHasUpgrades(Employee type) {
    switch (type) {
        case Employee::Artist:
        case Employee::Designer:
        case Employee::Marketing:
        case Employee::Programmer:
        case Employee::Support:
            return true;
        case Employee::Default:
        case Employee::Janitor:
        case Employee::Lead:
        case Employee::Technician:
        case Employee::Trainer:
            return false;
    }
    // Reached only by a value that matches no enumerator, such as a cast integer; Default is a
    // known value and gives false.
    throw ArgumentOutOfRangeError("type");
}

std::string Globals::GetColumnName(int index) {
    // The largest int is refused because index + 1 below would overflow.
    if (index < 0 || index == std::numeric_limits<int>::max()) throw ArgumentOutOfRangeError("index");
    // The two-letter rule of the table up to "ZZ" is the spreadsheet column of index + 1.
    return HexavigesimalNumber::GetColumnName(index + 1);
}

}  // namespace game

namespace game {

engine::Rect Globals::UiRectToScreenSpace(const engine::RectTransform& transform) {
    const engine::Vector3 scale = transform.lossyScale();
    const engine::Rect local = transform.rect();
    const float width = local.width * scale.x, height = local.height * scale.y;
    const engine::Vector3 position = transform.position();
    // The position is taken as the centre: a 100 by 40 rectangle at scale 2 and position (300,
    // 200) gives x 200, y 160, width 200, height 80.
    return engine::Rect{position.x - width / 2, position.y - height / 2, width, height};
}

}  // namespace game
