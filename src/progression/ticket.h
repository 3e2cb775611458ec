#pragma once
// Upgrade cards: a ticket kind with its five level effects.
#include <array>
#include <string>
#include <string_view>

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
};

}  // namespace game
