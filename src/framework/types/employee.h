/*
 * Defines the employee enumerations, a name table for each, and the step from a role to its basic
 * sub-type. The numbers matter beyond this code: translation keys are chosen by the numeric value
 * of roles and sub-types, and BasicSubType computes one enumeration's value from the other's. A
 * new or renumbered role therefore needs a matching basic sub-type and a row in the name tables.
 */
#pragma once
// Employee roles and their sub-types (specialisations and basic forms).
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

/// The role of an employee and of a desk.
enum class Employee : std::int32_t {
    // Stands for no particular role and has no basic form, so BasicSubType handles it apart.
    Default = 0,
    Artist = 1,
    Designer = 2,
    Janitor = 3,
    Lead = 4,
    Marketing = 5,
    Programmer = 6,
    Technician = 7,
    Trainer = 8,
    Support = 9,
};

// Pairs values with their names as text. The rows are written by hand, so an enumerator added
// above has no name here until it gets its own row.
template <>
struct EnumInfo<Employee> {
    static constexpr EnumEntry<Employee> entries[] = {
        {Employee::Default, "Default"},
        {Employee::Artist, "Artist"},
        {Employee::Designer, "Designer"},
        {Employee::Janitor, "Janitor"},
        {Employee::Lead, "Lead"},
        {Employee::Marketing, "Marketing"},
        {Employee::Programmer, "Programmer"},
        {Employee::Technician, "Technician"},
        {Employee::Trainer, "Trainer"},
        {Employee::Support, "Support"},
    };
};

/// A role's specialisation; a role's basic sub-type is the role's number plus 10.
enum class EmployeeSubType : std::int32_t {
    // Numbers 1 to 10 are specialisations and 11 to 19 the basic forms, in the order of the roles.
    Other = 0,
    Marketing_Online = 1,
    Marketing_Social = 2,
    Designer_Writer = 3,
    Designer_Level = 4,
    Artist_3D = 5,
    Artist_Sound = 6,
    Programmer_Frontend = 7,
    Programmer_Backend = 8,
    Support_QA = 9,
    // Ten is also what role 0 plus 10 would give, which is why the role Default must not go
    // through the addition.
    Support_Admin = 10,
    Basis_Artist = 11,
    Basis_Designer = 12,
    Basis_Janitor = 13,
    Basis_Lead = 14,
    Basis_Marketing = 15,
    Basis_Programmer = 16,
    Basis_Technician = 17,
    Basis_Trainer = 18,
    Basis_Support = 19,
    // Lies far outside the numbers that the role rule produces, so it cannot be mistaken for a
    // basic form.
    Default = 999,
};

template <>
struct EnumInfo<EmployeeSubType> {
    static constexpr EnumEntry<EmployeeSubType> entries[] = {
        {EmployeeSubType::Other, "Other"},
        {EmployeeSubType::Marketing_Online, "Marketing_Online"},
        {EmployeeSubType::Marketing_Social, "Marketing_Social"},
        {EmployeeSubType::Designer_Writer, "Designer_Writer"},
        {EmployeeSubType::Designer_Level, "Designer_Level"},
        {EmployeeSubType::Artist_3D, "Artist_3D"},
        {EmployeeSubType::Artist_Sound, "Artist_Sound"},
        {EmployeeSubType::Programmer_Frontend, "Programmer_Frontend"},
        {EmployeeSubType::Programmer_Backend, "Programmer_Backend"},
        {EmployeeSubType::Support_QA, "Support_QA"},
        {EmployeeSubType::Support_Admin, "Support_Admin"},
        {EmployeeSubType::Basis_Artist, "Basis_Artist"},
        {EmployeeSubType::Basis_Designer, "Basis_Designer"},
        {EmployeeSubType::Basis_Janitor, "Basis_Janitor"},
        {EmployeeSubType::Basis_Lead, "Basis_Lead"},
        {EmployeeSubType::Basis_Marketing, "Basis_Marketing"},
        {EmployeeSubType::Basis_Programmer, "Basis_Programmer"},
        {EmployeeSubType::Basis_Technician, "Basis_Technician"},
        {EmployeeSubType::Basis_Trainer, "Basis_Trainer"},
        {EmployeeSubType::Basis_Support, "Basis_Support"},
        {EmployeeSubType::Default, "Default"},
    };
};

/// What an employee is doing in its day.
enum class EmployeeState : std::int32_t {
    // Unlike in the other two enumerations, Default is not a role or sub-type number but -1, so a
    // zero-initialised state reads as Work.
    Default = -1,
    Work = 0,
    Needs = 1,
    Home = 2,
    Idle = 3,
    WaitingForWork = 4,
    BrokenComputer = 5,
};

template <>
struct EnumInfo<EmployeeState> {
    static constexpr EnumEntry<EmployeeState> entries[] = {
        {EmployeeState::Default, "Default"},
        {EmployeeState::Work, "Work"},
        {EmployeeState::Needs, "Needs"},
        {EmployeeState::Home, "Home"},
        {EmployeeState::Idle, "Idle"},
        {EmployeeState::WaitingForWork, "WaitingForWork"},
        {EmployeeState::BrokenComputer, "BrokenComputer"},
    };
};

/// The basic sub-type of a role (Basis_Artist for Artist ...); Default for the role Default.
constexpr EmployeeSubType BasicSubType(Employee role) {
    // Lead is 4, so it gives 14, Basis_Lead; Support is 9 and gives 19, Basis_Support. The role is
    // not range-checked: a number above 9 would produce a value without an enumerator, such as 20
    // for 10.
    return role == Employee::Default ? EmployeeSubType::Default
                                     : static_cast<EmployeeSubType>(static_cast<std::int32_t>(role) + 10);
}

}  // namespace game
