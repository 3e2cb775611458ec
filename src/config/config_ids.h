/*
 * Gives the configuration sheets compile-time integer ids, so that code can name a sheet without
 * repeating its number. The class holds no state and needs no instance; the values run from 0 to
 * 37 with no gap or repeat.
 */
#pragma once
// The ids of the configuration sheets. Id 6 is defined but never loaded; the sheet of id 7 is
// named "AIBalanceValues".
class ConfigIDs {
  public:
    // Zero is a real id, so a zero-initialised int already means this sheet and cannot stand for
    // "none".
    static constexpr int NeedTime = 0;
    static constexpr int GeneralEmployee = 1;
    static constexpr int GeneralFactory = 2;
    static constexpr int Happiness = 3;
    static constexpr int GameSettings = 4;
    static constexpr int Formulas = 5;
    // Each id is a written-out literal, so removing this one would leave a hole at 6 and renumber
    // nothing.
    static constexpr int RoomUpgradeCost = 6;
    static constexpr int AIValues = 7;
    static constexpr int OfflineSimulationValues = 8;
    // Not interchangeable with id 6 despite the similar name; both are plain ints, so the compiler
    // accepts a mix-up.
    static constexpr int RoomUpgradeValues = 9;
    static constexpr int Tickets = 10;
    static constexpr int EmployeeSlowdown = 11;
    static constexpr int Olympia = 12;
    static constexpr int Events = 13;
    static constexpr int EventRewards = 14;
    static constexpr int FactoryReset = 15;
    static constexpr int GoodyBox = 16;
    static constexpr int PremiumPrice = 17;
    static constexpr int NewGameSettings = 18;
    static constexpr int HeightGoals = 19;
    static constexpr int Spy = 20;
    static constexpr int QuestSystem = 21;
    static constexpr int QuestRewards = 22;
    static constexpr int GoodyBoxFirstRewards = 23;
    static constexpr int VendingMachines = 24;
    static constexpr int Investor = 25;
    static constexpr int StreakSystem = 26;
    static constexpr int TicketEffects = 27;
    static constexpr int ResetCooldown = 28;
    static constexpr int ForcedMiniQuests = 29;
    static constexpr int RandomMiniQuests = 30;
    static constexpr int MiniQuestSystem = 31;
    static constexpr int FormulaExtras = 32;
    static constexpr int MiniQuestBuffOffers = 33;
    static constexpr int TimedOffer = 34;
    static constexpr int TimedOfferRewards = 35;
    static constexpr int PreconstructedTimedRewards = 36;
    // Highest id: an array indexed directly by id needs 38 elements.
    static constexpr int RandomTimedRewards = 37;
};
