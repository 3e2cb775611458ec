/*
 * Keeps the player's upgrade cards and turns their levels into the bonuses that staff, rooms,
 * bubbles and offline income ask for. An upgrade goes through Ticket::Upgrade into the effect
 * overload of UpgradeTicket, which adds the amount to a table; the getters read those tables. The
 * save holds levels and card counts but no totals, so LoadTickets replays the gained effects.
 * Draws for shop offers and packages start from GetAllPossibleTickets, which refreshes the
 * unlocked pools first. Bought cards arrive through AddTicket, whichever way they were paid for.
 */
#include "progression/ticket_service.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/feedback/sound_system.h"
#include "framework/helpers/list_extensions.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "progression/boss_point_service.h"
#include "progression/event_service.h"
#include "progression/purchase.h"
#include "progression/store_purchases.h"
#include "simulation/logging_service.h"
#include "simulation/save/save_data.h"
#include "simulation/user_service.h"

namespace game {

namespace {

// FillTables gives each of these roles a zero entry in the role tables. A role missing here has
// its upgrades refused and makes the getters that use Entry throw.
constexpr Employee kRoles[] = {Employee::Artist,     Employee::Designer,  Employee::Janitor,
                               Employee::Lead,       Employee::Marketing, Employee::Programmer,
                               Employee::Technician, Employee::Trainer,   Employee::Support};

// Matches the results of GetSubTypeByEmployeeId one for one, except Other. A sub-type added there
// needs an entry here too, or effect 7 is refused for it.
constexpr EmployeeSubType kBubbleSubTypes[] = {
    EmployeeSubType::Artist_3D,          EmployeeSubType::Artist_Sound,        EmployeeSubType::Basis_Artist,
    EmployeeSubType::Designer_Level,     EmployeeSubType::Designer_Writer,     EmployeeSubType::Basis_Designer,
    EmployeeSubType::Marketing_Online,   EmployeeSubType::Marketing_Social,    EmployeeSubType::Basis_Marketing,
    EmployeeSubType::Programmer_Backend, EmployeeSubType::Programmer_Frontend, EmployeeSubType::Basis_Programmer,
    EmployeeSubType::Support_Admin,      EmployeeSubType::Support_QA,          EmployeeSubType::Basis_Support,
    EmployeeSubType::Basis_Lead};

// Lookup that throws instead of inserting, so a mistyped id cannot pass for a bonus of zero. It
// takes const and mutable maps alike, and the result is a reference into the table.
template <class Map, class Key>
auto& Entry(Map& table, const Key& key, const char* tableName) {
    auto it = table.find(key);
    if (it == table.end())
        throw std::out_of_range(std::string("The ticket table ") + tableName + " has no entry " +
                                std::to_string(static_cast<long long>(key)));
    // The key in the message above is cast to a number because the keys are enums in some tables
    // and plain ints in others.
    return it->second;
}

// Faults in the effect data are logged, not thrown: the caller then returns false, and
// Ticket::Upgrade leaves the cards and the level as they were.
void ConfigFault(const std::string& what) { engine::Log::Error("Ticket effect not applied: " + what); }

/// The pools a boss-shop sub-type unlocks, in the order they join the list.
constexpr std::pair<EmployeeSubType, const char*> kSubTypePools[] = {
    {EmployeeSubType::Basis_Lead, "TicketPoolLead"},
    {EmployeeSubType::Basis_Trainer, "TicketPoolTrainer"},
    {EmployeeSubType::Basis_Designer, "TicketPoolGameDesigner"},
    {EmployeeSubType::Basis_Marketing, "TicketPoolMarketing"},
    {EmployeeSubType::Basis_Support, "TicketPoolSupport"},
    {EmployeeSubType::Programmer_Frontend, "TicketPoolFrontEndDev"},
    {EmployeeSubType::Programmer_Backend, "TicketPoolBackEndDev"},
    {EmployeeSubType::Artist_3D, "TicketPool3dArtist"},
    {EmployeeSubType::Artist_Sound, "TicketPoolSoundArtist"},
    {EmployeeSubType::Designer_Level, "TicketPoolLevelDesigner"},
    {EmployeeSubType::Designer_Writer, "TicketPoolWriter"},
    {EmployeeSubType::Marketing_Online, "TicketPoolOnlineMarketing"},
    {EmployeeSubType::Marketing_Social, "TicketPoolSocialMedia"},
    {EmployeeSubType::Support_QA, "TicketPoolQA"},
    {EmployeeSubType::Support_Admin, "TicketPoolServerAdmin"},
};

// Both a key of the package table and the one package whose animation PurchaseSuccessful plays
// itself.
constexpr const char* kStarterPack = "hollowmarch.starterpack";
/// Random tickets of no event among the package cards.
constexpr int kRandomPaymentPackages = 4;
/// Draws per random package before the picking gives up.
constexpr int kDrawsPerPaymentPackage = 10000;

/// The daily offers' currency by slot.
OfferType DailyOfferCurrency(int slot) {
    // Slots 0 to 3 cost boss points, 4 to 6 hard currency, and the rest the third currency.
    // GenerateDailyOffer refills its candidates at the same limits, 4 and 7, so the two places
    // must change together.
    if (slot < 4) return OfferType::BossPointOffer;
    if (slot < 7) return OfferType::HardCurrencyOffer;
    return OfferType::OlympiaOffer;
}

/// The seed of a renewal's offers: the low 32 bits of its tick count.
std::int32_t OfferSeed(const engine::DateTime& lastOffer) {
    // Going through unsigned types makes the cut to 32 bits well defined: a tick count of 2^32 + 5
    // gives the seed 5. The same renewal time gives the same seed in every session.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(lastOffer.Ticks())));
}

}  // namespace

// Registering under TowerBonuses lets other code ask for the bonuses through that interface,
// without knowing this class.
void TicketService::OnRegister() {
    ServiceManager::Provide<TowerBonuses>(this);
    UpgradeTicketPopupPrefab = engine::Templates::Load(UpgradePopupPath);
    UpgradeTicketPopupMaxPrefab = engine::Templates::Load(UpgradeMaxPopupPath);
}

void TicketService::FillTables() {
    // The speeds kept by GetMovementSpeed were worked out from the old table; the new version
    // number makes the next call work them out again.
    ++speedTableVersion_;
    for (auto* table : {&movementSpeedBuffs, &workMultiplier, &critChance, &toiletTimeBuffs, &funTimeBuffs,
                        &kitchenTimeBuffs, &workingHoursBuffs}) {
        // Zero entries rather than an empty table: a getter can then tell "no bonus yet" (0) from
        // a role that does not exist.
        table->clear();
        for (Employee role : kRoles) (*table)[role] = 0.f;
    }
    // The values are pointers to the member tables, so an amount added through this map lands
    // directly in the table the getters read.
    employeeTicketEffects = {{1, &movementSpeedBuffs}, {2, &workMultiplier}, {3, &critChance},
                             {4, &toiletTimeBuffs},    {5, &funTimeBuffs},   {6, &kitchenTimeBuffs}};
    bubbleProduction.clear();
    for (EmployeeSubType t : kBubbleSubTypes) bubbleProduction[t] = 0.f;
    // These four sums start from configured members instead of zero; upgrades add on top of them.
    singleTicketEffects = {{101, HexavigesimalNumber(ticketBoostOfflineMoney, true)},
                           {102, HexavigesimalNumber(ticketBoostOfflineScience, true)},
                           {103, HexavigesimalNumber(ticketBoostBossPoints, true)},
                           {104, HexavigesimalNumber(ticketBoostSciencePoints, true)}};
    // Room upgrades are whole numbers, unlike the fractional amounts of the other tables.
    roomUpgradeEffects = {{121, 0}, {122, 0}, {123, 0}};
    GoodieBoxTickets = {{201, 0.f}, {202, 0.f}, {203, 0.f}, {204, 0.f}};
    VendingMachineTickets = {{401, 0.f}, {402, 0.f}};
    InvestorTickets = {{501, 0.f}, {502, 0.f}, {503, 0.f}, {504, 0.f}};
}

void TicketService::OnInitializedAll() {
    // The interface registers the upgrade popups at start-up.
    UpgradeTicketPopupPrefab = engine::Templates::Load(UpgradePopupPath);
    UpgradeTicketPopupMaxPrefab = engine::Templates::Load(UpgradeMaxPopupPath);
    for (Ticket& ticket : LoadAllTickets()) {
        // Read before the ticket is moved from, as both the key and the error message need it.
        int id = ticket.ID;
        // A repeated id stops the start-up instead of silently dropping the second ticket. For the
        // same reason this method can fill AllTickets only once: a second run would meet its own
        // ids.
        if (!AllTickets.emplace(id, std::move(ticket)).second)
            throw std::invalid_argument("The ticket id " + std::to_string(id) + " appears twice in the Tickets sheet");
    }
}

void TicketService::AddTicket(int ticketId, int amount) {
    // An unknown id throws std::out_of_range before anything is changed.
    Ticket& ticket = Entry(AllTickets, ticketId, "AllTickets");
    ticket.CurrentAmount += amount;
    // Listeners hear of the new count before the popup opens, so a screen they refresh is already
    // up to date underneath it.
    EventTicketChanged.Invoke(ticketId);
    if (ticket.CanBeUpgraded()) OpenUpgradePopup(ticket);
}

void TicketService::UpgradeTicket(int ticketId) {
    Ticket& ticket = Entry(AllTickets, ticketId, "AllTickets");
    // Upgrade calls the effect overload below before it spends the cards. When it refuses, nothing
    // has changed, so there is nothing to log or announce.
    if (!ticket.Upgrade()) return;
    if (auto* logging = ServiceManager::TryGetService<LoggingService>())
        logging->UpgradeOfficeSupply(ticketId, ticket.Level);
    // Raised after the upgrade, so listeners and the log entry see the new level, not the old one.
    EventTicketChanged.Invoke(ticketId);
}

// Adds one level's amount to the table its effect id selects: 1 to 6 by role, 7 by sub-type, 100
// to 120 the big-number sums, 121 to 199 the rooms, higher ids by search. Amounts add up: two
// levels of 0.1 make 0.2. False means nothing was recorded.
bool TicketService::UpgradeTicket(int effectId, int employeeId, float amount) {
    if (effectId < 100) {
        // Effect 7 stands apart because its table is keyed by employee sub-type, while effects 1
        // to 6 are keyed by role.
        if (effectId == 7) {
            EmployeeSubType type = GetSubTypeByEmployeeId(employeeId);
            auto it = bubbleProduction.find(type);
            if (it == bubbleProduction.end()) {
                ConfigFault("effect 7 names the employee id " + std::to_string(employeeId) +
                            ", which has no bubble entry");
                return false;
            }
            it->second += amount;
            return true;
        }
        auto table = employeeTicketEffects.find(effectId);
        if (table == employeeTicketEffects.end()) {
            ConfigFault("no table for the effect id " + std::to_string(effectId));
            return false;
        }
        // The employee id comes from the sheet and may match no role; find catches that, where
        // operator[] would create an entry for it.
        auto it = table->second->find(static_cast<Employee>(employeeId));
        if (it == table->second->end()) {
            ConfigFault("the effect id " + std::to_string(effectId) + " names the role " + std::to_string(employeeId) +
                        ", which is no role");
            return false;
        }
        it->second += amount;
        // Only the movement speeds are kept worked out, so only a change to their table needs a
        // new version.
        if (table->second == &movementSpeedBuffs) ++speedTableVersion_;
        return true;
    }
    if (effectId >= 121 && effectId <= 199) {
        auto it = roomUpgradeEffects.find(effectId);
        if (it == roomUpgradeEffects.end()) {
            ConfigFault("no room entry for the effect id " + std::to_string(effectId));
            return false;
        }
        // The fraction is dropped: an amount of 1.9 adds 1 room upgrade, and 0.5 adds none.
        it->second += static_cast<int>(amount);
        return true;
    }
    if (effectId >= 100 && effectId <= 120) {
        auto it = singleTicketEffects.find(effectId);
        if (it == singleTicketEffects.end()) {
            ConfigFault("no entry for the effect id " + std::to_string(effectId));
            return false;
        }
        it->second += HexavigesimalNumber(static_cast<double>(amount), true);
        return true;
    }
    // The id ranges of these three tables do not overlap, so the first table that holds the id is
    // the right one.
    for (auto* table : {&GoodieBoxTickets, &InvestorTickets, &VendingMachineTickets}) {
        auto it = table->find(effectId);
        if (it != table->end()) {
            it->second += amount;
            return true;
        }
    }
    // The spy effects (301 to 304) and the unused ids record nothing; the level still counts.
    return true;
}

// Restores counts and levels, then applies the effects of the levels gained. It adds to the
// tables, so they must not hold these tickets' effects already; loading twice without FillTables
// in between would count each level twice.
void TicketService::LoadTickets(const std::vector<TicketSaveData>& saved) {
    for (const TicketSaveData& record : saved) {
        auto it = AllTickets.find(record.TicketId);
        // A saved ticket that the sheet no longer lists is skipped, and the rest of the save still
        // loads.
        if (it == AllTickets.end()) continue;
        Ticket& ticket = it->second;
        ticket.CurrentAmount = record.CurrentAmount;
        // The level is used as a bound for Effects below, which has five elements; a saved 7
        // becomes 5 and a negative level becomes 0.
        ticket.Level = std::clamp(record.CurrentLevel, 0, Ticket::MaxLevel);
        // Element i belongs to the step from level i to i + 1, so a ticket of level 3 applies the
        // elements 0, 1 and 2.
        for (int i = 0; i < ticket.Level; ++i) {
            const TicketEffect& e = ticket.Effects[i];
            UpgradeTicket(e.EffectId, e.EmployeeId, e.Amount);
        }
    }
}

std::vector<TicketSaveData> TicketService::GetSaveData() const {
    std::vector<TicketSaveData> out;
    out.reserve(AllTickets.size());
    // Untouched tickets are written as well, with level 0 and no cards.
    for (const auto& [id, ticket] : AllTickets) out.push_back(ticket.GetSaveData());
    return out;
}

// Returns null when the popup module, the template or the popup itself is unavailable. Cards and
// levels do not depend on the popup, so callers may ignore the result.
IPopup* TicketService::OpenUpgradePopup(Ticket& ticket) {
    auto* popups = ModuleManager::GetModule<IPopupModule>();
    if (!popups) return nullptr;
    const engine::TemplateRef& prefab =
        ticket.Level >= Ticket::MaxLevel ? UpgradeTicketPopupMaxPrefab : UpgradeTicketPopupPrefab;
    if (!prefab) {
        engine::Log::Error("The ticket upgrade popup has no template");
        return nullptr;
    }
    IPopup* popup = popups->OpenPopup(prefab, nullptr, popup_layer::kMessage, kKeepOthers, kShowBlocker);
    if (!popup) return nullptr;
    // OpenPopup is not told which ticket it is for; this event hands popup and ticket over
    // together. It comes first, so listeners of the second event meet a popup whose ticket has
    // been announced.
    EventUpgradePopupShown.Invoke(popup, ticket);
    EventTicketPopupOpened.Invoke(popup);
    return popup;
}

EmployeeSubType TicketService::GetSubTypeByEmployeeId(int id) {
    // One-digit ids are the basic sub-types. In a two-digit id the first digit is the basic id and
    // the second the specialisation: 61 and 62 both belong to 6, the programmers.
    switch (id) {
        case 1:
            return EmployeeSubType::Basis_Artist;
        case 2:
            return EmployeeSubType::Basis_Designer;
        case 4:
            return EmployeeSubType::Basis_Lead;
        case 5:
            return EmployeeSubType::Basis_Marketing;
        case 6:
            return EmployeeSubType::Basis_Programmer;
        case 9:
            return EmployeeSubType::Basis_Support;
        case 11:
            return EmployeeSubType::Artist_3D;
        case 12:
            return EmployeeSubType::Artist_Sound;
        case 21:
            return EmployeeSubType::Designer_Level;
        case 22:
            return EmployeeSubType::Designer_Writer;
        case 51:
            return EmployeeSubType::Marketing_Online;
        case 52:
            return EmployeeSubType::Marketing_Social;
        case 61:
            return EmployeeSubType::Programmer_Frontend;
        case 62:
            return EmployeeSubType::Programmer_Backend;
        case 91:
            return EmployeeSubType::Support_QA;
        case 92:
            return EmployeeSubType::Support_Admin;
        default:
            // Other has no bubble entry, so an effect 7 with such an id ends in a second error
            // message and is refused.
            engine::Log::Error(WrongEmployeeIdError);
            return EmployeeSubType::Other;
    }
}

float TicketService::MovementSpeedFromTable(Employee role, float base) const {
    auto it = movementSpeedBuffs.find(role);
    // The table holds the added share: a base speed of 2 with a buff of 0.25 gives 2.5. A role
    // without an entry walks at the base speed.
    return it == movementSpeedBuffs.end() ? base : base * (1.f + it->second);
}

float TicketService::GetMovementSpeed(Employee role) const {
    const float base = LoadPartsOfConfig::GeneralEmployee.BaseMovementSpeed;
    const auto at = static_cast<std::uint32_t>(role);
    // The cast turns a negative role value into a very large number, so this one test covers both
    // ends of the array.
    if (at >= kKeptSpeeds) return MovementSpeedFromTable(role, base);
    // Every walker asks every frame: the speeds are worked out again only after the table or the
    // base speed changed (the base compared bit for bit, so -0 and NaN count as changes too).
    const auto baseBits = std::bit_cast<std::uint32_t>(base);
    // Both the version and the base must match, since either one alone can change the result.
    if (keptSpeedsVersion_ != speedTableVersion_ || keptSpeedsBase_ != baseBits) {
        for (std::uint32_t i = 0; i < kKeptSpeeds; ++i)
            keptSpeeds_[i] = MovementSpeedFromTable(static_cast<Employee>(i), base);
        keptSpeedsVersion_ = speedTableVersion_;
        keptSpeedsBase_ = baseBits;
    }
    return keptSpeeds_[at];
}

// The bare sum of the upgrades, 0 without one. The 1 is not included here, unlike in
// GetWorkTimeMultiplier and GetBubbleBonus.
float TicketService::GetWorkMulti(Employee role) const { return Entry(workMultiplier, role, "workMultiplier"); }

// Each call takes a number from the shared generator, so asking twice for one piece of work can
// give two answers.
bool TicketService::GetCrit(Employee role) const {
    return Entry(critChance, role, "critChance") >= engine::Random::value();
}

float TicketService::GetWorkTimeMultiplier(Employee role) const {
    return 1.f + Entry(workingHoursBuffs, role, "workingHoursBuffs");
}

// A factor on the time spent in the room, where upgrades shorten it: a sum of 0.3 gives 0.7. Rooms
// without a table answer 1 before the role is looked at.
float TicketService::GetSpecialRoomModifier(RoomType room, Employee role) const {
    const std::map<Employee, float>* table = nullptr;
    switch (room) {
        case RoomType::Funzone:
            table = &funTimeBuffs;
            break;
        case RoomType::Toilet:
            table = &toiletTimeBuffs;
            break;
        case RoomType::Diner:
            table = &kitchenTimeBuffs;
            break;
        default:
            return 1.f;
    }
    // Held at 0, because upgrades adding up to more than 1 would otherwise give a negative time.
    return std::max(0.f, 1.f - Entry(*table, role, "need-room time"));
}

// A sub-type without an entry gets the neutral factor 1 instead of an exception, so callers may
// pass any sub-type.
float TicketService::GetBubbleBonus(EmployeeSubType type) const {
    auto it = bubbleProduction.find(type);
    return it == bubbleProduction.end() ? 1.f : 1.f + it->second;
}

// The two offline getters return a ready factor with the 1 included; the boss point and science
// boosts below return the bare sum.
HexavigesimalNumber TicketService::GetOfflineCashMulti() const {
    return HexavigesimalNumber(1.0, true) + Entry(singleTicketEffects, 101, "singleTicketEffects");
}
HexavigesimalNumber TicketService::GetOfflineScienceMulti() const {
    return HexavigesimalNumber(1.0, true) + Entry(singleTicketEffects, 102, "singleTicketEffects");
}
HexavigesimalNumber TicketService::GetTotalBossPointBoost() const {
    return Entry(singleTicketEffects, 103, "singleTicketEffects");
}
HexavigesimalNumber TicketService::GetTotalScienceBoost() const {
    return Entry(singleTicketEffects, 104, "singleTicketEffects");
}

int TicketService::GetNeedRoomUpgrades(RoomType type) const {
    switch (type) {
        case RoomType::Diner:
            return Entry(roomUpgradeEffects, 121, "roomUpgradeEffects");
        case RoomType::Toilet:
            return Entry(roomUpgradeEffects, 122, "roomUpgradeEffects");
        case RoomType::Funzone:
            return Entry(roomUpgradeEffects, 123, "roomUpgradeEffects");
        default:
            return 0;
    }
}

float TicketService::GetGoodieBoxtimeReduction() const { return Entry(GoodieBoxTickets, 201, "GoodieBoxTickets"); }

// Each reward currency has its own effect id; a currency without one gets no bonus rather than an
// exception.
float TicketService::GetGoodieBoxOfferBonusValue(OfferType type) const {
    switch (type) {
        case OfferType::BossPointOffer:
            return Entry(GoodieBoxTickets, 202, "GoodieBoxTickets");
        case OfferType::SoftCurrencyOffer:
            return Entry(GoodieBoxTickets, 203, "GoodieBoxTickets");
        case OfferType::ScienceOffer:
            return Entry(GoodieBoxTickets, 204, "GoodieBoxTickets");
        default:
            return 0.f;
    }
}

// bonusId is the effect id itself, 501 to 504; any other value throws std::out_of_range.
float TicketService::GetInvestorBonus(int bonusId) const { return Entry(InvestorTickets, bonusId, "InvestorTickets"); }

// Takes the effect id 401 or 402 and throws for any other.
float TicketService::GetVendingMachineBonus(int bonusId) const {
    return Entry(VendingMachineTickets, bonusId, "VendingMachineTickets");
}

// ---------------------------------------------------------------- pools and draws

UserService* TicketService::Users() const { return ServiceManager::TryGetService<UserService>(); }
EventService* TicketService::Events() const { return ServiceManager::TryGetService<EventService>(); }

void TicketService::GenerateUnlockedPool() {
    // These three pools are open from the start; the others depend on the player's progress.
    // Without a loaded user or a boss-point service their pools are simply left out.
    std::vector<std::string> pools = {"TicketPoolEvent", "TicketPoolGameStart", "TicketPoolBasic"};
    UserService* users = Users();
    const UserData* user = users ? users->User() : nullptr;
    if (user && user->QuestsUnlocked) pools.emplace_back("TicketPoolDailyProjects");
    if (user && user->InvestorUnlocked) pools.emplace_back("TicketPoolInvestor");
    if (auto* shop = ServiceManager::TryGetService<BossPointService>())
        for (const auto& [subType, pool] : kSubTypePools)
            if (shop->IsEmployeeUnlocked(subType)) pools.emplace_back(pool);
    // The list is built aside and swapped in at the end, so it is replaced as a whole.
    unlockedPool = std::move(pools);
}

// Looks at the list as last generated. ShowTicketInList does not refresh it, so a pool unlocked
// since then shows there only after GenerateUnlockedPool has run again.
bool TicketService::InUnlockedPool(const std::string& poolName) const {
    return std::find(unlockedPool.begin(), unlockedPool.end(), poolName) != unlockedPool.end();
}

bool TicketService::EventAllows(const Ticket& ticket) const {
    if (ticket.EventId == -1) return true;
    EventService* events = Events();
    // Without an event service no event counts as running, and event tickets stay out.
    return events && events->IsEventRunning(ticket.EventId);
}

std::vector<Ticket*> TicketService::GetAllPossibleTickets() {
    GenerateUnlockedPool();
    // Cards already held keep a ticket in the draw even if its pool is locked, but not one whose
    // event is over. The pointers lead into AllTickets, so they refer to the live tickets, not to
    // copies.
    std::vector<Ticket*> out;
    for (auto& [id, ticket] : AllTickets)
        if (ticket.StillNeedsTickets() && (InUnlockedPool(ticket.PoolId) || ticket.CurrentAmount > 0) &&
            EventAllows(ticket))
            out.push_back(&ticket);
    return out;
}

Ticket* TicketService::GetRandomTicketFromPool(const std::string& poolName) {
    // Belonging to the pool is the only condition; level, held cards and running events are not
    // looked at.
    std::vector<Ticket*> pool;
    for (auto& [id, ticket] : AllTickets)
        if (ticket.PoolId == poolName) pool.push_back(&ticket);
    if (pool.empty()) {
        engine::Log::Error("Configuration error: no ticket belongs to the ticket pool \"" + poolName +
                           "\"; no ticket is drawn");
        return nullptr;
    }
    return ListExtensions::GetRandom(pool);
}

// Each roll draws afresh and grants the full amount, and may hit the same ticket again: an amount
// of 2 with 3 rolls grants 6 cards. Only the last ticket is returned; with no rolls that is null.
Ticket* TicketService::AddRandomTickets(int amount, int rolls, const std::string& poolName) {
    GenerateUnlockedPool();
    Ticket* last = nullptr;
    for (int roll = 0; roll < rolls; ++roll) {
        last = GetRandomTicketFromPool(poolName);
        if (!last) return nullptr;
        AddTicket(last->ID, amount);
    }
    return last;
}

bool TicketService::ShowTicketInList(int ticketId) const {
    auto it = AllTickets.find(ticketId);
    if (it == AllTickets.end()) return false;
    const Ticket& ticket = it->second;
    // Once the player has cards or a level, the ticket stays listed even after its event ends.
    if (ticket.Level > 0 || ticket.CurrentAmount > 0) return true;
    return InUnlockedPool(ticket.PoolId) && EventAllows(ticket);
}

bool TicketService::OneTicketObtained(int ticketId) const {
    auto it = AllTickets.find(ticketId);
    return it != AllTickets.end() && (it->second.Level > 0 || it->second.CurrentAmount > 0);
}

// ---------------------------------------------------------------- daily offers

const std::vector<TicketShopOffer>& TicketService::GetDailyOffers() {
    UserService* users = Users();
    const UserData* user = users ? users->User() : nullptr;
    // The draw repeats from the renewal's seed; every other user of the shared generator (crits,
    // goody boxes, spies) carries on as if the offers had not been drawn.
    struct RestoreRandom {
        engine::Random::State state = engine::Random::GetState();
        // Being a destructor, this puts the generator back also when the draw throws.
        ~RestoreRandom() { engine::Random::SetState(state); }
    } restore;
    // Repeats the same offers for one renewal as long as the candidates are the same, since the
    // seed only fixes the random numbers and the list decides what they pick.
    engine::Random::InitState(OfferSeed(user ? user->LastOffer : engine::DateTime()));
    GenerateDailyOffer();
    return todaysOffer;
}

bool TicketService::AllowResetOfOffers() const {
    UserService* users = Users();
    const UserData* user = users ? users->User() : nullptr;
    // Compares calendar days, not hours: offers renewed at 23:50 may be renewed again at midnight.
    // A last renewal dated today or later refuses.
    return user && user->LastOffer.Date() < engine::DateTime::Today();
}

void TicketService::ResetOffers() {
    UserService* users = Users();
    if (UserData* user = users ? users->User() : nullptr) {
        // Must be set before GetDailyOffers, which takes its seed from it; the bought marks are
        // cleared with it because they belong to the old offers' slots.
        user->LastOffer = engine::DateTime::Now();
        user->TodaysOffersBought = std::vector<bool>(kDailyOfferCount, false);
    }
    GetDailyOffers();
}

void TicketService::GenerateDailyOffer() {
    // Ends the life of the earlier offers, so a pointer from DoesOfferForTicketExist must not be
    // kept across a new draw.
    todaysOffer.clear();
    const std::vector<Ticket*> candidates = GetAllPossibleTickets();
    if (candidates.empty()) return;
    std::vector<Ticket*> working;
    for (int slot = 0; slot < kDailyOfferCount; ++slot) {
        // Each currency group draws from all candidates again.
        if (working.empty() || slot == 4 || slot == 7) working = candidates;
        const int index = engine::Random::Range(0, static_cast<std::int32_t>(working.size()));
        todaysOffer.emplace_back(slot, DailyOfferCurrency(slot), working[static_cast<std::size_t>(index)]);
        // A drawn ticket leaves the working list, so a group repeats one only when the candidates
        // run out: with three candidates, slots 0 to 2 take them all and slot 3 draws from a fresh
        // list.
        working.erase(working.begin() + index);
    }
}

const TicketShopOffer* TicketService::DoesOfferForTicketExist(const Ticket& ticket) const {
    UserService* users = Users();
    const UserData* user = users ? users->User() : nullptr;
    for (const TicketShopOffer& offer : todaysOffer) {
        if (!offer.Ticket || offer.Ticket->ID != ticket.ID) continue;
        // A missing or too short list of marks counts as not bought. The search goes on past a
        // bought slot, since another currency group may offer the same ticket.
        const bool bought = user && user->TodaysOffersBought && offer.Id >= 0 &&
                            offer.Id < static_cast<int>(user->TodaysOffersBought->size()) &&
                            (*user->TodaysOffersBought)[static_cast<std::size_t>(offer.Id)];
        if (!bought) return &offer;
    }
    return nullptr;
}

bool TicketService::PurchaseTicketOffer(const TicketShopOffer& offer) {
    UserService* users = Users();
    UserData* user = users ? users->User() : nullptr;
    if (!user || !offer.Ticket) return false;
    if (offer.Id < 0 || offer.Id >= kDailyOfferCount) {
        engine::Log::Error("Daily ticket offer: there is no offer slot " + std::to_string(offer.Id));
        return false;
    }
    // The profile may hold no list or a short one; it is brought to full length with the existing
    // marks kept, so that the slot can be used as an index.
    if (!user->TodaysOffersBought) user->TodaysOffersBought.emplace();
    std::vector<bool>& bought = *user->TodaysOffersBought;
    if (bought.size() < kDailyOfferCount) bought.resize(kDailyOfferCount, false);
    if (bought[static_cast<std::size_t>(offer.Id)]) {
        engine::Log::Warning("Daily ticket offer: the offer " + std::to_string(offer.Id) +
                             " is bought already today; it is not sold again");
        return false;
    }
    const int price = LoadPartsOfConfig::GetTicketPrice(offer.Type);
    const int ticketId = offer.Ticket->ID;
    const PurchaseAnswer answer =
        ItemPurchase::Buy(users, Quoted(HexavigesimalNumber(price), offer.Type), [this, &bought, &offer, ticketId] {
            // Marked before the cards arrive, so that the screens the new cards refresh (and the
            // upgrade popup they may open) no longer sell the slot.
            bought[static_cast<std::size_t>(offer.Id)] = true;
            AddTicket(ticketId, kCardsPerDailyOffer);
            return true;
        });
    // Only a lack of currency opens the message; other refusals end quietly with false.
    if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) users->OpenNotEnoughCurrencyPopup(offer.Type);
    if (!answer.Allowed()) return false;
    if (auto* logging = ServiceManager::TryGetService<LoggingService>())
        logging->PurchaseTicketOffer(ticketId, offer.Type, price, kCardsPerDailyOffer);
    SoundSystem::PlayBuySound();
    // Saved only once the cards are there and paid for.
    users->SaveUser();
    PlayPurchaseAnimation(AllTickets.at(ticketId));
    return true;
}

void TicketService::PlayPurchaseAnimation(const Ticket& ticket) const {
    // The animation is for show: without its service the purchase still stands.
    if (auto* animations = ServiceManager::TryGetService<ScreenAnimationService>())
        animations->PlayPurchaseAnimation(ResourcesHelper::GetTicketIcon(ticket.IconId), nullptr);
}

// ---------------------------------------------------------------- store packages

const std::map<std::string, int>& TicketService::payPackageTicketAmount() {
    static const std::map<std::string, int> table = {
        {"hollowmarch06", 30}, {"hollowmarch07", 80}, {"hollowmarch08", 330}, {kStarterPack, 15}};
    return table;
}

// Up to four different tickets of no event, then those of the running events. Unlike the daily
// offers, this draws from the shared generator as it stands, so each call may choose differently.
std::vector<int> TicketService::GeneratePaymentPackages() {
    std::vector<int> out;
    const std::vector<Ticket*> candidates = GetAllPossibleTickets();
    if (candidates.empty()) return out;
    for (int pick = 0; pick < kRandomPaymentPackages; ++pick) {
        bool picked = false;
        // The limit ends the search when too few tickets qualify: with only two of no event, the
        // third pick rejects every draw, and the list goes on with two.
        for (int draw = 0; draw < kDrawsPerPaymentPackage && !picked; ++draw) {
            const Ticket* ticket = ListExtensions::GetRandom(candidates);
            if (ticket->EventId != -1 || std::find(out.begin(), out.end(), ticket->ID) != out.end()) continue;
            out.push_back(ticket->ID);
            picked = true;
        }
        if (!picked) break;
    }
    // The candidates hold event tickets only while their event runs.
    for (const Ticket* ticket : candidates)
        if (ticket->EventId != -1) out.push_back(ticket->ID);
    return out;
}

int TicketService::GetTicketAmountForPaymentId(const std::string& paymentId) {
    const auto& table = payPackageTicketAmount();
    auto it = table.find(paymentId);
    // Throws for an unknown product, whereas PurchaseSuccessful logs it and returns false.
    if (it == table.end()) throw std::out_of_range("The store product " + paymentId + " is no ticket package");
    return it->second;
}

void TicketService::PurchaseTicketOffer(int ticketId, const std::string& packageName) {
    // This only starts the purchase. The ticket id goes along as text and comes back with the
    // payment notification; no cards are added here.
    if (auto* store = ServiceManager::TryGetService<StorePurchases>())
        store->PurchasePackage(packageName, std::to_string(ticketId));
    else
        engine::Log::Error("Ticket package " + packageName + ": no payment service to buy it");
}

bool TicketService::PurchaseSuccessful(int ticketId, const std::string& packageName) {
    const auto& table = payPackageTicketAmount();
    auto package = table.find(packageName);
    if (package == table.end()) {
        engine::Log::Error("Ticket package: the store product " + packageName +
                           " is no ticket package; no cards are granted");
        return false;
    }
    // Checked before AddTicket, which would throw for an unknown id.
    if (!AllTickets.count(ticketId)) {
        engine::Log::Error("Ticket package " + packageName + ": there is no ticket " + std::to_string(ticketId) +
                           "; no cards are granted");
        return false;
    }
    // The product alone decides the number of cards: the starter pack adds 15 to the chosen
    // ticket.
    AddTicket(ticketId, package->second);
    // The payment service plays the other packages' animation.
    if (packageName == kStarterPack) PlayPurchaseAnimation(AllTickets.at(ticketId));
    return true;
}

// The price is looked up once, when the offer is made; a changed price reaches it with the next
// draw. The ticket is only pointed to and belongs to AllTickets.
TicketShopOffer::TicketShopOffer(int id, OfferType type, game::Ticket* ticket)
    : Id(id), Type(type), Ticket(ticket), Price(LoadPartsOfConfig::GetDailyOfferPrice(type)) {}

void TicketService::ReadSavePart(const SaveData& save) { LoadTickets(save.TicketSave); }

// The bonus tables are not written: they follow from the levels, and LoadTickets builds them up
// again.
void TicketService::WriteSavePart(SaveData& save) const { save.TicketSave = GetSaveData(); }

}  // namespace game
