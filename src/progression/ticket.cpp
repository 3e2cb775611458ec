/*
 * Parses level effects from sheet text, builds the ticket list from the sheet rows and decides
 * when cards buy a level. The card count and level stay in Ticket, while the effect totals live in
 * TicketService, which Upgrade calls before it spends anything. Costs and the percentage table
 * come from LoadPartsOfConfig, so the config must be loaded before these methods run.
 */
#include "progression/ticket.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/io/culture.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_manager.h"
#include "progression/ticket_service.h"

namespace game {

TicketEffect::TicketEffect(std::string_view text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == ';') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no semicolon after it, so it is added here; an empty text yields one empty
    // part and fails the count below. Parts beyond the third are ignored.
    parts.push_back(part);
    auto bad = [&](const std::string& why) {
        return std::invalid_argument("The ticket effect \"" + std::string(text) + "\" " + why);
    };
    if (parts.size() < 3) throw bad("needs an effect id, an employee id and an amount separated by \";\"");
    std::string amount = parts[2];
    for (char& c : amount)
        if (c == ',') c = '.';
    auto effectId = engine::culture::TryParseInt32(parts[0]);
    auto employeeId = engine::culture::TryParseInt32(parts[1]);
    auto value = engine::culture::TryParseDouble(amount);
    if (!effectId || !employeeId || !value) throw bad("holds a part that is not a number");
    EffectId = *effectId;
    EmployeeId = *employeeId;
    Amount = static_cast<float>(*value);
    auto it = LoadPartsOfConfig::TicketUsePercentage.find(EffectId);
    if (it == LoadPartsOfConfig::TicketUsePercentage.end())
        throw bad("names the effect id " + std::to_string(EffectId) + ", which the TicketEffects sheet lacks");
    Percentage = it->second;
}

bool Ticket::CanBeUpgraded() const {
    return Level != MaxLevel && CurrentAmount >= LoadPartsOfConfig::GetTicketUpgradeCost(Level);
}

bool Ticket::StillNeedsTickets() const {
    if (Level >= MaxLevel) return false;
    int needed = 0;
    // If levels 3 and 4 cost 10 and 20 cards, a level 3 ticket needs 30: with 29 held the answer
    // is true, with 30 false.
    for (int level = std::max(Level, 0); level < MaxLevel; ++level)
        needed += LoadPartsOfConfig::GetTicketUpgradeCost(level);
    return CurrentAmount < needed;
}

bool Ticket::Upgrade() {
    if (!CanBeUpgraded() || Level < 0) return false;
    // Read before the level rises, since the cost belongs to the level being left.
    const int cost = LoadPartsOfConfig::GetTicketUpgradeCost(Level);
    const TicketEffect& effect = Effects[Level];
    // The effect first: a level whose effect cannot be recorded keeps its cards.
    if (!ServiceManager::GetService<TicketService>()->UpgradeTicket(effect.EffectId, effect.EmployeeId, effect.Amount))
        return false;
    CurrentAmount -= cost;
    ++Level;
    return true;
}

std::vector<Ticket> LoadAllTickets() {
    std::vector<Ticket> out;
    for (const Tickets* row : LoadPartsOfConfig::TicketRows()) {
        Ticket ticket;
        ticket.ID = row->Id;
        ticket.IconId = row->ImageId;
        ticket.Name = TranslationManager::GetTranslation(row->TicketName);
        ticket.Rarity = row->Rarity;
        const std::string* levels[] = {&row->LevelOne, &row->LevelTwo, &row->LevelThree, &row->LevelFour,
                                       &row->LevelFive};
        for (int i = 0; i < 5; ++i) ticket.Effects[i] = TicketEffect(*levels[i]);
        ticket.EventId = row->EventId.value_or(-1);
        std::string pool = row->PoolId;
        // Pool names are compared exactly later, so outer spaces must go. For a name of spaces
        // only, the first erase empties it and the second search gives npos, whose + 1 wraps to 0.
        pool.erase(0, pool.find_first_not_of(' '));
        pool.erase(pool.find_last_not_of(' ') + 1);
        ticket.PoolId = std::move(pool);
        out.push_back(std::move(ticket));
    }
    return out;
}

}  // namespace game
