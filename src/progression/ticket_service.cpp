#include "progression/ticket_service.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "progression/ticket_upgrade_popup.h"

namespace game {

namespace {

constexpr Employee kRoles[] = {Employee::Artist,    Employee::Designer,   Employee::Janitor,
                               Employee::Lead,      Employee::Marketing,  Employee::Programmer,
                               Employee::Technician, Employee::Trainer,   Employee::Support};

constexpr EmployeeSubType kBubbleSubTypes[] = {
    EmployeeSubType::Artist_3D,          EmployeeSubType::Artist_Sound,      EmployeeSubType::Basis_Artist,
    EmployeeSubType::Designer_Level,     EmployeeSubType::Designer_Writer,   EmployeeSubType::Basis_Designer,
    EmployeeSubType::Marketing_Online,   EmployeeSubType::Marketing_Social,  EmployeeSubType::Basis_Marketing,
    EmployeeSubType::Programmer_Backend, EmployeeSubType::Programmer_Frontend, EmployeeSubType::Basis_Programmer,
    EmployeeSubType::Support_Admin,      EmployeeSubType::Support_QA,        EmployeeSubType::Basis_Support,
    EmployeeSubType::Basis_Lead};

template <class Map, class Key>
auto& Entry(Map& table, const Key& key, const char* tableName) {
    auto it = table.find(key);
    if (it == table.end())
        throw std::out_of_range(std::string("The ticket table ") + tableName + " has no entry " +
                                std::to_string(static_cast<long long>(key)));
    return it->second;
}

void ConfigFault(const std::string& what) { engine::Log::Error("Ticket effect not applied: " + what); }

}  // namespace

void TicketService::OnRegister() {
    UpgradeTicketPopupPrefab = engine::Templates::Load(UpgradePopupPath);
    UpgradeTicketPopupMaxPrefab = engine::Templates::Load(UpgradeMaxPopupPath);
}

void TicketService::FillTables() {
    for (auto* table : {&movementSpeedBuffs, &workMultiplier, &critChance, &toiletTimeBuffs, &funTimeBuffs,
                        &kitchenTimeBuffs, &workingHoursBuffs}) {
        table->clear();
        for (Employee role : kRoles) (*table)[role] = 0.f;
    }
    employeeTicketEffects = {{1, &movementSpeedBuffs}, {2, &workMultiplier},  {3, &critChance},
                             {4, &toiletTimeBuffs},    {5, &funTimeBuffs},    {6, &kitchenTimeBuffs}};
    bubbleProduction.clear();
    for (EmployeeSubType t : kBubbleSubTypes) bubbleProduction[t] = 0.f;
    singleTicketEffects = {{101, HexavigesimalNumber(ticketBoostOfflineMoney, true)},
                           {102, HexavigesimalNumber(ticketBoostOfflineScience, true)},
                           {103, HexavigesimalNumber(ticketBoostBossPoints, true)},
                           {104, HexavigesimalNumber(ticketBoostSciencePoints, true)}};
    roomUpgradeEffects = {{121, 0}, {122, 0}, {123, 0}};
    GoodieBoxTickets = {{201, 0.f}, {202, 0.f}, {203, 0.f}, {204, 0.f}};
    VendingMachineTickets = {{401, 0.f}, {402, 0.f}};
    InvestorTickets = {{501, 0.f}, {502, 0.f}, {503, 0.f}, {504, 0.f}};
}

void TicketService::OnInitializedAll() {
    // Popup templates of the user interface take precedence; the plain popup fills in for them.
    TicketUpgradePopup::RegisterTemplates();
    UpgradeTicketPopupPrefab = engine::Templates::Load(UpgradePopupPath);
    UpgradeTicketPopupMaxPrefab = engine::Templates::Load(UpgradeMaxPopupPath);
    for (Ticket& ticket : LoadPartsOfConfig::LoadAllTickets()) {
        int id = ticket.ID;
        if (!AllTickets.emplace(id, std::move(ticket)).second)
            throw std::invalid_argument("The ticket id " + std::to_string(id) + " appears twice in the Tickets sheet");
    }
}

void TicketService::AddTicket(int ticketId, int amount) {
    Ticket& ticket = Entry(AllTickets, ticketId, "AllTickets");
    ticket.CurrentAmount += amount;
    EventTicketChanged.Invoke(ticketId);
    if (ticket.CanBeUpgraded()) OpenUpgradePopup(ticket);
}

void TicketService::UpgradeTicket(int ticketId) {
    Ticket& ticket = Entry(AllTickets, ticketId, "AllTickets");
    if (ticket.Upgrade()) EventTicketChanged.Invoke(ticketId);
}

bool TicketService::UpgradeTicket(int effectId, int employeeId, float amount) {
    if (effectId < 100) {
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
        auto it = table->second->find(static_cast<Employee>(employeeId));
        if (it == table->second->end()) {
            ConfigFault("the effect id " + std::to_string(effectId) + " names the role " +
                        std::to_string(employeeId) + ", which is no role");
            return false;
        }
        it->second += amount;
        return true;
    }
    if (effectId >= 121 && effectId <= 199) {
        auto it = roomUpgradeEffects.find(effectId);
        if (it == roomUpgradeEffects.end()) {
            ConfigFault("no room entry for the effect id " + std::to_string(effectId));
            return false;
        }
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

void TicketService::LoadTickets(const std::vector<TicketSaveData>& saved) {
    for (const TicketSaveData& record : saved) {
        auto it = AllTickets.find(record.TicketId);
        if (it == AllTickets.end()) continue;
        Ticket& ticket = it->second;
        ticket.CurrentAmount = record.CurrentAmount;
        ticket.Level = std::clamp(record.CurrentLevel, 0, Ticket::MaxLevel);
        for (int i = 0; i < ticket.Level; ++i) {
            const TicketEffect& e = ticket.Effects[i];
            UpgradeTicket(e.EffectId, e.EmployeeId, e.Amount);
        }
    }
}

std::vector<TicketSaveData> TicketService::GetSaveData() const {
    std::vector<TicketSaveData> out;
    out.reserve(AllTickets.size());
    for (const auto& [id, ticket] : AllTickets) out.push_back(ticket.GetSaveData());
    return out;
}

IPopup* TicketService::OpenUpgradePopup(Ticket& ticket) {
    auto* popups = ModuleManager::GetModule<IPopupModule>();
    if (!popups) return nullptr;
    const engine::TemplateRef& prefab =
        ticket.Level >= Ticket::MaxLevel ? UpgradeTicketPopupMaxPrefab : UpgradeTicketPopupPrefab;
    if (!prefab) {
        engine::Log::Error("The ticket upgrade popup has no template");
        return nullptr;
    }
    IPopup* popup = popups->OpenPopup(prefab, nullptr, 4, false, true);
    if (!popup) return nullptr;
    if (auto* upgrade = dynamic_cast<ITicketUpgradePopup*>(popup)) upgrade->SetTicket(&ticket);
    EventTicketPopupOpened.Invoke(popup);
    return popup;
}

EmployeeSubType TicketService::GetSubTypeByEmployeeId(int id) {
    switch (id) {
        case 1: return EmployeeSubType::Basis_Artist;
        case 2: return EmployeeSubType::Basis_Designer;
        case 4: return EmployeeSubType::Basis_Lead;
        case 5: return EmployeeSubType::Basis_Marketing;
        case 6: return EmployeeSubType::Basis_Programmer;
        case 9: return EmployeeSubType::Basis_Support;
        case 11: return EmployeeSubType::Artist_3D;
        case 12: return EmployeeSubType::Artist_Sound;
        case 21: return EmployeeSubType::Designer_Level;
        case 22: return EmployeeSubType::Designer_Writer;
        case 51: return EmployeeSubType::Marketing_Online;
        case 52: return EmployeeSubType::Marketing_Social;
        case 61: return EmployeeSubType::Programmer_Frontend;
        case 62: return EmployeeSubType::Programmer_Backend;
        case 91: return EmployeeSubType::Support_QA;
        case 92: return EmployeeSubType::Support_Admin;
        default:
            engine::Log::Error(WrongEmployeeIdError);
            return EmployeeSubType::Other;
    }
}

float TicketService::GetMovementSpeed(Employee role) const {
    float base = LoadPartsOfConfig::GeneralEmployee.BaseMovementSpeed;
    auto it = movementSpeedBuffs.find(role);
    return it == movementSpeedBuffs.end() ? base : base * (1.f + it->second);
}

float TicketService::GetWorkMulti(Employee role) const { return Entry(workMultiplier, role, "workMultiplier"); }

bool TicketService::GetCrit(Employee role) const {
    return Entry(critChance, role, "critChance") >= engine::Random::value();
}

float TicketService::GetWorkTimeMultiplier(Employee role) const {
    return 1.f + Entry(workingHoursBuffs, role, "workingHoursBuffs");
}

float TicketService::GetSpecialRoomModifier(RoomType room, Employee role) const {
    const std::map<Employee, float>* table = nullptr;
    switch (room) {
        case RoomType::Funzone: table = &funTimeBuffs; break;
        case RoomType::Toilet: table = &toiletTimeBuffs; break;
        case RoomType::Diner: table = &kitchenTimeBuffs; break;
        default: return 1.f;
    }
    return std::max(0.f, 1.f - Entry(*table, role, "need-room time"));
}

float TicketService::GetBubbleBonus(EmployeeSubType type) const {
    auto it = bubbleProduction.find(type);
    return it == bubbleProduction.end() ? 1.f : 1.f + it->second;
}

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
        case RoomType::Diner: return Entry(roomUpgradeEffects, 121, "roomUpgradeEffects");
        case RoomType::Toilet: return Entry(roomUpgradeEffects, 122, "roomUpgradeEffects");
        case RoomType::Funzone: return Entry(roomUpgradeEffects, 123, "roomUpgradeEffects");
        default: return 0;
    }
}

float TicketService::GetGoodieBoxtimeReduction() const { return Entry(GoodieBoxTickets, 201, "GoodieBoxTickets"); }

float TicketService::GetGoodieBoxOfferBonusValue(OfferType type) const {
    switch (type) {
        case OfferType::BossPointOffer: return Entry(GoodieBoxTickets, 202, "GoodieBoxTickets");
        case OfferType::SoftCurrencyOffer: return Entry(GoodieBoxTickets, 203, "GoodieBoxTickets");
        case OfferType::ScienceOffer: return Entry(GoodieBoxTickets, 204, "GoodieBoxTickets");
        default: return 0.f;
    }
}

float TicketService::GetInvestorBonus(int bonusId) const { return Entry(InvestorTickets, bonusId, "InvestorTickets"); }

float TicketService::GetVendingMachineBonus(int bonusId) const {
    return Entry(VendingMachineTickets, bonusId, "VendingMachineTickets");
}

}  // namespace game
