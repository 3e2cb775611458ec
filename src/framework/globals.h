#pragma once
// Game-wide tables over the shared enumerations, built once at start-up and never changed: the
// transport unlock steps of the boss shop, the order of its employee offers, the mappings between
// need rooms and their office types, and the draw of a town.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "framework/types/employee.h"
#include "framework/types/environment.h"
#include "framework/types/room_type.h"

namespace game {

/// An argument outside the values an operation knows; names the parameter.
class ArgumentOutOfRangeError : public std::out_of_range {
  public:
    explicit ArgumentOutOfRangeError(const std::string& paramName)
        : std::out_of_range("Specified argument was out of the range of valid values. (Parameter '" + paramName + "')"),
          paramName_(paramName) {}
    const std::string& paramName() const { return paramName_; }

  private:
    std::string paramName_;
};

class Globals {
  public:
    /// Transport unlock steps by step number: 0 Stairs, 1 Paternoster, 2 Lift, 3 Hypertube.
    static const std::map<std::int32_t, ElevatorType> LiftUnlocks;
    /// Eight roles (Artist to Trainer).
    static const std::vector<Employee> AllEmployeeTypes;
    /// Every sub-type but Other and Default, in the order the boss shop lists its unlock offers.
    static const std::vector<EmployeeSubType> AllEmployeeSubTypes;
    /// The inverse of LiftUnlocks: the step at which each transport is unlocked.
    static const std::map<ElevatorType, std::int32_t> UnlockedLifts;

    /// Diner -> Kitchen, Toilet -> Toilet, Funzone -> FunZone; other rooms have none.
    static std::optional<OfficeType> GetOfficeType(RoomType room);
    /// Kitchen -> Diner, Toilet -> Toilet, FunZone -> Funzone, every role -> Office; Default none.
    static std::optional<RoomType> GetRoomType(OfficeType type);
    /// A town kind from 0 up to but excluding 7, from the engine's shared generator (never Normal).
    static EnvironmentType GetRandomEnviroment();
    /// Whether a role has two specialisations; a value outside 0 to 9 throws ArgumentOutOfRangeError
    /// naming "type".
    static bool EmployeeHasUpgrades(Employee type);
    /// Letters of a 0-based column index: 0 "A", 25 "Z", 26 "AA", 701 "ZZ", and on as spreadsheet
    /// columns (702 "AAA"). A negative index throws ArgumentOutOfRangeError.
    static std::string GetColumnName(int index);
    /// The screen rectangle of a UI element: its rectangle's size scaled by its world scale (x and
    /// y), placed at its world position less half that size.
    static engine::Rect UiRectToScreenSpace(const engine::RectTransform& transform);
};

}  // namespace game
