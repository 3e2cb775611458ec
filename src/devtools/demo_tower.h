#pragma once
// A demo player for screenshots and tests: a taller tower with need rooms, staff of every role,
// a better transport and balances, put into the running game (after start-up has loaded the scene
// "Game") so that the game's own save writes it. tools/make_demo_folder.cpp writes a game folder
// with it.
#include <string>

#include "framework/types/room_type.h"

namespace game {

struct DemoTower {
    /// Floors of the tower (the first five are the new player's offices; a kitchen, a restroom and
    /// a fun zone follow, then offices, with a need room every sixth floor).
    int floors = 12;
    /// Floors the player may build (the boss shop's floor limit); never below floors.
    int floorLimit = 0;
    /// Staff in all, roles taken in turn, at the first free desks.
    int staff = 36;
    ElevatorType transport = ElevatorType::Lift;
    /// Balances as the game writes big numbers ("2.5 B").
    std::string money = "2.5 B", science = "120 A", bossPoints = "40";
    int premium = 250;
};

/// Builds the demo into the current tower and profile; false (with the reason) when the game has
/// no tower or profile yet, a value does not read or the floors are more than the highest tower
/// has (checked before anything changes). `hired`: the staff the tower has after it, which is
/// fewer than asked when the offices have no more free desks.
bool BuildDemoTower(const DemoTower& demo, std::string* error, int* hired = nullptr);

}  // namespace game
