#pragma once
// Upgrade cards: a ticket kind with its five level effects.
#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "simulation/save/save_records.h"

namespace game {

/// One level's effect, read from its sheet text "effect id;employee id;amount".
class TicketEffect {
  public:
    TicketEffect() = default;
    /// The amount takes a decimal point or comma. Whether it is a percentage comes from the
    /// ticket-effect table; a text of fewer than three parts, a number that does not parse or an
    /// effect id without a table row throws std::invalid_argument naming the text.
    explicit TicketEffect(std::string_view text);

    int EffectId = 0;
    /// The role or employee sub-type the effect applies to; 0 when it concerns no employee.
    int EmployeeId = 0;
    float Amount = 0;
    bool Percentage = false;
};

class Ticket {
  public:
    static constexpr int MaxLevel = 5;

    Ticket() = default;
    Ticket(int id, int currentAmount, int level, int iconId, std::string name)
        : ID(id), CurrentAmount(currentAmount), Level(level), IconId(iconId), Name(std::move(name)) {}

    int ID = 0;
    /// Cards held and not yet spent on upgrades.
    int CurrentAmount = 0;
    int Level = 0;
    int IconId = 0;
    /// Translated when the ticket list is built.
    std::string Name;
    /// Element i is gained by the upgrade from level i to i + 1.
    std::array<TicketEffect, 5> Effects;
    /// The event whose reward the ticket is; -1 for none.
    int EventId = -1;
    int Rarity = 0;
    std::string PoolId;

    /// Enough cards for the next level, and not at the top level yet.
    bool CanBeUpgraded() const;
    /// Whether cards held fall short of what the remaining levels would use.
    bool StillNeedsTickets() const;
    /// Applies the next level's effect through the ticket service, then spends the cards and
    /// raises the level. False, with nothing changed, when the ticket cannot be upgraded or the
    /// effect could not be applied: an upgrade never loses cards.
    bool Upgrade();
    TicketSaveData GetSaveData() const { return {ID, CurrentAmount, Level}; }
};

/// Every ticket of the ticket sheet, its name translated, at level 0 without cards.
std::vector<Ticket> LoadAllTickets();

}  // namespace game
