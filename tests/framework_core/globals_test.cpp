/*
 * Checks the game's shared lookups and tables: which room goes with which office, which roles have
 * upgrades, when lifts unlock, column letters, random towns and the screen rectangle of a UI
 * element. The random test uses the engine's shared generator and seeds it before drawing, so its
 * results do not depend on what ran earlier. Only the rectangle test builds scene objects, and so
 * it alone uses the engine fixture.
 */
#include "framework/globals.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "support/engine_fixture.h"

namespace {

using namespace game;

TEST(Globals, RoomAndOfficeMappings) {
    const struct {
        RoomType room;
        std::optional<OfficeType> office;
    } rooms[] = {{RoomType::Diner, OfficeType::Kitchen},   {RoomType::Toilet, OfficeType::Toilet},
                 {RoomType::Funzone, OfficeType::FunZone}, {RoomType::Office, std::nullopt},
                 {RoomType::Elevator, std::nullopt},       {RoomType::VendingMachine, std::nullopt},
                 {RoomType::Investor, std::nullopt}};
    for (const auto& c : rooms) EXPECT_EQ(Globals::GetOfficeType(c.room), c.office) << EnumName(c.room);

    EXPECT_EQ(Globals::GetRoomType(OfficeType::Default), std::nullopt);
    EXPECT_EQ(Globals::GetRoomType(OfficeType::Kitchen), RoomType::Diner);
    EXPECT_EQ(Globals::GetRoomType(OfficeType::Toilet), RoomType::Toilet);
    EXPECT_EQ(Globals::GetRoomType(OfficeType::FunZone), RoomType::Funzone);
    // Nine office types share one room type, so Office has no single way back and gives an empty
    // result in the table above.
    for (int role = 1; role <= 9; ++role)
        EXPECT_EQ(Globals::GetRoomType(static_cast<OfficeType>(role)), RoomType::Office) << role;
    // The need rooms map back and forth.
    for (RoomType r : {RoomType::Diner, RoomType::Toilet, RoomType::Funzone})
        EXPECT_EQ(Globals::GetRoomType(*Globals::GetOfficeType(r)), r);
}

TEST(Globals, EmployeeUpgradesAndRange) {
    const std::set<Employee> withUpgrades = {Employee::Artist, Employee::Designer, Employee::Marketing,
                                             Employee::Programmer, Employee::Support};
    for (Employee e : EnumValues<Employee>())
        EXPECT_EQ(Globals::EmployeeHasUpgrades(e), withUpgrades.count(e) == 1) << EnumName(e);
    for (int bad : {10, -1, 999}) {
        try {
            // The exception's parameter name is checked too, hence the try and catch; the next
            // line is reached only if nothing was thrown.
            Globals::EmployeeHasUpgrades(static_cast<Employee>(bad));
            ADD_FAILURE() << "no error for " << bad;
        } catch (const ArgumentOutOfRangeError& e) {
            EXPECT_EQ(e.paramName(), "type");
        }
    }
}

TEST(Globals, Tables) {
    EXPECT_EQ(Globals::UnlockedLifts.at(ElevatorType::Lift), 2);
    ASSERT_EQ(Globals::LiftUnlocks.size(), Globals::UnlockedLifts.size());
    // With equal sizes, this lookup proves the two maps inverse: a type listed under two steps
    // would fail for one of them.
    for (const auto& [step, type] : Globals::LiftUnlocks) EXPECT_EQ(Globals::UnlockedLifts.at(type), step);
    EXPECT_EQ(Globals::LiftUnlocks.at(3), ElevatorType::Hypertube);

    ASSERT_EQ(Globals::AllEmployeeTypes.size(), 8u);
    EXPECT_EQ(Globals::AllEmployeeTypes.front(), Employee::Artist);
    EXPECT_EQ(Globals::AllEmployeeTypes.back(), Employee::Trainer);

    // Every sub-type but Other and Default, once, in the boss shop's order.
    ASSERT_EQ(Globals::AllEmployeeSubTypes.size(), 19u);
    // The set drops repeats, so 19 entries left in it mean that no sub-type is listed twice.
    std::set<EmployeeSubType> seen(Globals::AllEmployeeSubTypes.begin(), Globals::AllEmployeeSubTypes.end());
    EXPECT_EQ(seen.size(), 19u);
    EXPECT_FALSE(seen.count(EmployeeSubType::Other));
    EXPECT_FALSE(seen.count(EmployeeSubType::Default));
    EXPECT_EQ(Globals::AllEmployeeSubTypes[0], EmployeeSubType::Artist_3D);
    EXPECT_EQ(Globals::AllEmployeeSubTypes[1], EmployeeSubType::Basis_Lead);
    EXPECT_EQ(Globals::AllEmployeeSubTypes[18], EmployeeSubType::Support_QA);
}

TEST(Globals, RandomTownUsesTheSharedGenerator) {
    engine::Random::InitState(42);
    std::set<EnvironmentType> drawn;
    // With seven towns, 500 draws leave practically no room for a missing one, and the fixed seed
    // makes the outcome repeatable.
    for (int i = 0; i < 500; ++i) drawn.insert(Globals::GetRandomEnviroment());
    EXPECT_EQ(drawn.size(), 7u);
    EXPECT_FALSE(drawn.count(EnvironmentType::Normal));

    engine::Random::InitState(7);
    EnvironmentType first = Globals::GetRandomEnviroment();
    engine::Random::InitState(7);
    // After the same seed, a direct draw from 0 to 6 has to equal the number of the first town.
    EXPECT_EQ(static_cast<int>(first), engine::Random::Range(0, 7));
}

TEST(Globals, ZeroBasedColumnNames) {
    // The letters have no zero digit, so the quotient is lowered by 1 after each one: 702 gives A
    // and 27 - 1 = 26, then A and 1 - 1 = 0, then a third A. One less, 701, is 26 x 26 + 25 and
    // still fits in ZZ.
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& c : cases) EXPECT_EQ(Globals::GetColumnName(c.index), c.name) << c.index;
    EXPECT_THROW(Globals::GetColumnName(-1), ArgumentOutOfRangeError);
}

}  // namespace

namespace {

class GlobalsUiTest : public testing_support::EngineTest {};

TEST_F(GlobalsUiTest, UiRectToScreenSpaceScalesTheRectAroundTheWorldPosition) {
    auto* parent = engine::GameObject::Create("Parent");
    parent->transform()->set_localScale({2, 3, 1});
    auto* go = engine::GameObject::Create("Panel");
    auto* rect = go->UseTransform<engine::RectTransform>();
    go->transform()->SetParent(parent->transform());
    rect->set_sizeDelta({100, 40});
    go->transform()->set_localScale({0.5f, 1, 1});
    // This is a world position set after parenting, so the parent's scale does not shift it; the
    // scales multiply to 2 x 0.5 = 1 and 3 x 1 = 3.
    go->transform()->set_position({300, 200, 0});
    const engine::Rect r = game::Globals::UiRectToScreenSpace(*rect);
    // Size 100 x 40 under a world scale of (1, 3): 100 x 120, centred on (300, 200).
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.height, 120);
    EXPECT_FLOAT_EQ(r.x, 250);
    EXPECT_FLOAT_EQ(r.y, 140);
}

}  // namespace
