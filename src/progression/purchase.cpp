/*
 * Prices, checks and carries out the player's purchases, with one command for each kind. Query
 * asks the command's Quote for a price and a refusal, and looks at the balance only when Quote
 * found no obstacle. Execute repeats that query, runs Act and takes the currency once Act has
 * reported success. The commands reach the player, the tower, the research state and the ticket
 * bonuses through service pointers that may be null, so a Quote has to establish everything its
 * Act then uses unchecked. Where it can, a Quote sets the price before its later refusals, so that
 * a refused answer still carries it.
 */
#include "progression/purchase.h"

#include <algorithm>
#include <string>

#include "config/investor_data.h"
#include "config/load_parts_of_config.h"
#include "config/vending_machine_data.h"
#include "engine/core/log.h"
#include "framework/enum_names.h"
#include "framework/registry/service_manager.h"
#include "framework/types/room_upgrade_struct.h"
#include "progression/boss_point_service.h"
#include "progression/ticket_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/user_service.h"

namespace game {

namespace {

/// The tickets' bonus that lowers the price of a vending machine.
constexpr int kPriceReductionBonus = 402;

bool Contains(const auto& list, auto value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// Works on a copy of the answer, so a price and currency already filled in survive the refusal.
PurchaseAnswer Refused(PurchaseAnswer answer, PurchaseRefusal refusal) {
    answer.refusal = refusal;
    return answer;
}

PurchaseAnswer Priced(const HexavigesimalNumber& price, OfferType currency) { return Quoted(price, currency); }

}  // namespace

PurchaseAnswer Quoted(const HexavigesimalNumber& price, OfferType currency, PurchaseRefusal refusal) {
    PurchaseAnswer answer;
    answer.price = price;
    answer.currency = currency;
    answer.refusal = refusal;
    return answer;
}

std::string PurchaseRefusalName(PurchaseRefusal refusal) {
    switch (refusal) {
        case PurchaseRefusal::None:
            return "None";
        case PurchaseRefusal::NoTower:
            return "NoTower";
        case PurchaseRefusal::NotEnoughCurrency:
            return "NotEnoughCurrency";
        case PurchaseRefusal::Locked:
            return "Locked";
        case PurchaseRefusal::MaxLevel:
            return "MaxLevel";
        case PurchaseRefusal::FloorLimit:
            return "FloorLimit";
        case PurchaseRefusal::TowerTop:
            return "TowerTop";
        case PurchaseRefusal::NoRoom:
            return "NoRoom";
        case PurchaseRefusal::NoEmployeeSlot:
            return "NoEmployeeSlot";
        case PurchaseRefusal::NoFreeDesk:
            return "NoFreeDesk";
        case PurchaseRefusal::NotOffered:
            return "NotOffered";
        case PurchaseRefusal::Failed:
            return "Failed";
    }
    // Reached only by a value cast from outside the enum, since each enumerator returns above.
    return "Unknown";
}

// ---------------------------------------------------------------- services and the two steps

PurchaseServices PurchaseServices::Find() {
    // The tower field stays null here, which makes Tower() follow the factory service's current
    // tower.
    PurchaseServices s;
    s.users = ServiceManager::TryGetService<UserService>();
    s.factory = ServiceManager::TryGetService<FactoryService>();
    s.boss = ServiceManager::TryGetService<BossPointService>();
    s.tickets = ServiceManager::TryGetService<TicketService>();
    return s;
}

FactoryBehaviour* PurchaseServices::Tower() const {
    // A tower given by the caller wins. Otherwise the current one is looked up on each call, so a
    // command kept across a change of tower acts on the new one; the result is null when there is
    // neither.
    if (tower) return tower;
    return factory ? factory->CurrentFactory.get() : nullptr;
}

PurchaseAnswer Purchase::Query() const {
    PurchaseAnswer answer = Quote();
    // An obstacle outranks a short balance: an item that is both locked and too dear answers
    // Locked, and Affordable() stays true for it.
    if (!answer.Allowed()) return answer;
    // ItemPurchase returns a ready quote without looking at the player, so this check is what
    // protects the payment in Execute from a null service.
    if (!s_.users || !s_.users->User()) return Refused(answer, PurchaseRefusal::NoTower);
    if (!s_.users->CanAfford(answer.price, answer.currency)) return Refused(answer, PurchaseRefusal::NotEnoughCurrency);
    return answer;
}

PurchaseAnswer Purchase::Execute() {
    // Asked anew rather than taken from an earlier query, because the balance, the price or the
    // tower may have changed since the screen showed it.
    PurchaseAnswer answer = Query();
    if (!answer.Allowed()) return answer;
    // The price was taken before the act: the act may change the next price (one more floor).
    if (!Act()) {
        engine::Log::Error("A purchase the query allowed failed; nothing was paid");
        return Refused(answer, PurchaseRefusal::Failed);
    }
    s_.users->UseCurrency(answer.price, answer.currency);
    return answer;
}

// ---------------------------------------------------------------- items of the services

PurchaseAnswer ItemPurchase::Buy(UserService* users, PurchaseAnswer quote, std::function<bool()> grant) {
    // The player service alone is enough, as the quote is ready-made and the grant does its own
    // work. An empty grant counts as a failed act, so it ends in Failed and costs nothing.
    PurchaseServices services;
    services.users = users;
    return ItemPurchase(services, std::move(quote), std::move(grant)).Execute();
}

// ---------------------------------------------------------------- floor

namespace {

RoomDataPtr NewFloorData(RoomType type) {
    if (type != RoomType::Office) return std::make_shared<NeedRoomData>(type);
    auto data = std::make_shared<OfficeRoomData>(RoomType::Office);
    data->AmountDesks = 4;
    data->OfficeKind = OfficeType::Default;
    return data;
}

}  // namespace

FloorPurchase::FloorPurchase(PurchaseServices services, RoomType type)
    : Purchase(services), type_(type), data_(NewFloorData(type)) {}

PurchaseAnswer FloorPurchase::Quote() const {
    const FactoryBehaviour* tower = s_.Tower();
    // The factory service is required even when a tower was given, because the floor limits below
    // are read from it.
    if (!tower || !s_.factory) return Refused({}, PurchaseRefusal::NoTower);
    // Rooms other than shaft rooms: all of them, and those of this type.
    int all = 0, ofType = 0;
    // Null entries are skipped. With one shaft room, three offices and two need rooms, an office
    // is priced with all = 5 and ofType = 3.
    for (auto& r : tower->AllRooms) {
        if (!r || r->Type == RoomType::Elevator) continue;
        ++all;
        if (r->Type == type_) ++ofType;
    }
    PurchaseAnswer answer = Priced(LoadPartsOfConfig::GetRoomPrice(all, ofType, type_), OfferType::SoftCurrencyOffer);
    // Without a boss point service the lock is not tested and the floor stays on offer, whereas
    // transports, cabins and office upgrades count as locked in that case.
    if (s_.boss && !s_.boss->IsNeedRoomUnlocked(type_)) return Refused(answer, PurchaseRefusal::Locked);
    // The same limits the tower keeps when it places a floor.
    const int levels = std::max(s_.factory->CurrentLevels(), tower->BuildingLevel());
    // A ceiling of zero or less switches the test off. It uses the higher of the two level counts:
    // with 49 current levels, a building level of 50 and a ceiling of 50, the answer is TowerTop.
    // It comes before the unlocked limit, so a tower at both limits reports the final one.
    const int moon = LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    if (moon > 0 && levels >= moon) return Refused(answer, PurchaseRefusal::TowerTop);
    if (s_.factory->CurrentLevels() >= s_.factory->MaxLevels()) return Refused(answer, PurchaseRefusal::FloorLimit);
    return answer;
}

bool FloorPurchase::Act() {
    FactoryBehaviour* tower = s_.Tower();
    // Existing floors are numbered from 0 to BuildingLevel() - 1, so the building level is itself
    // the number of the new floor: with five floors the next one goes to 5.
    placed_ = tower->PlaceRoom(data_, {FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, false);
    if (!placed_) return false;
    // Raised only after the room stands; a failed placement leaves the level alone, and the next
    // attempt aims at the same floor.
    tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    // The tower keeps the data of its floor; another execution builds a floor of its own.
    data_ = NewFloorData(type_);
    return true;
}

// ---------------------------------------------------------------- side room

SideRoomPurchase SideRoomPurchase::Machine(PurchaseServices services, int floor, VendingMachineType type) {
    // The type travels as a plain int, and the flag before it tells Quote and Act which enum to
    // cast it back to.
    return {services, floor, true, static_cast<int>(type)};
}

SideRoomPurchase SideRoomPurchase::Playground(PurchaseServices services, int floor, InvestorType type) {
    return {services, floor, false, static_cast<int>(type)};
}

HexavigesimalNumber SideRoomPurchase::MachinePrice(const VendingMachineData& row, const TicketService* tickets) {
    const double discount = tickets ? static_cast<double>(tickets->GetVendingMachineBonus(kPriceReductionBonus)) : 0.0;
    // The bonus is a fraction of the price: 0.25 turns a price of 100 into 75. Without a ticket
    // service the full price holds.
    return row.PurchasePrice * (1.0 - discount);
}

PurchaseAnswer SideRoomPurchase::Quote() const {
    PurchaseAnswer answer;
    bool unlocked = false;
    // The player may be missing here. The price is still looked up, unlocked stays false, and the
    // check after both branches answers NoTower before that false could be read as Locked.
    const UserData* user = s_.users ? s_.users->User() : nullptr;
    if (machine_) {
        auto it = LoadPartsOfConfig::VendingMachineData.find(static_cast<VendingMachineType>(id_));
        if (it == LoadPartsOfConfig::VendingMachineData.end()) return Refused(answer, PurchaseRefusal::NotOffered);
        answer = Priced(MachinePrice(it->second, s_.tickets), it->second.PurchaseCurrency);
        unlocked = user && Contains(user->UnlockedVendingMachines, it->first);
    } else {
        auto it = LoadPartsOfConfig::InvestorData.find(static_cast<InvestorType>(id_));
        if (it == LoadPartsOfConfig::InvestorData.end()) return Refused(answer, PurchaseRefusal::NotOffered);
        answer = Priced(it->second.PurchasePrice, it->second.PurchaseCurrency);
        unlocked = user && Contains(user->UnlockedInvestor, it->first);
    }
    // The floor must already exist: with a building level of 5, floors 0 to 4 can pass the range
    // check below. The range is tested before the floor is handed to the tower's lookups.
    const FactoryBehaviour* tower = s_.Tower();
    if (!tower || !user) return Refused(answer, PurchaseRefusal::NoTower);
    if (!unlocked) return Refused(answer, PurchaseRefusal::Locked);
    // One side room to a floor, and only beside a need room.
    if (floor_ < 0 || floor_ >= tower->BuildingLevel() || tower->HasSideRoom(floor_) ||
        !dynamic_cast<NeedRoomBehaviour*>(tower->MainRoomOnFloor(floor_)))
        return Refused(answer, PurchaseRefusal::NoRoom);
    return answer;
}

// Both placements return null when no room was made, which Execute turns into Failed without a
// payment.
bool SideRoomPurchase::Act() {
    FactoryBehaviour* tower = s_.Tower();
    const Vector2Int place{FactoryBehaviour::kSideColumn, floor_};
    if (machine_) return tower->PlaceVendingRoom(place, static_cast<VendingMachineType>(id_), false) != nullptr;
    return tower->PlaceInvestorRoom(place, static_cast<InvestorType>(id_), false) != nullptr;
}

// ---------------------------------------------------------------- transport and cabin

PurchaseAnswer TransportPurchase::Quote() const {
    // The second argument is the number of unlocked floors, while CabinPurchase passes the number
    // of cabins to the same function. Zero stands in for a missing factory service, so a price can
    // be quoted before the refusals.
    PurchaseAnswer answer = Priced(
        HexavigesimalNumber(LoadPartsOfConfig::GetElevatorPrice(type_, s_.factory ? s_.factory->MaxLevels() : 0)),
        OfferType::SoftCurrencyOffer);
    const FactoryBehaviour* tower = s_.Tower();
    if (!tower) return Refused(answer, PurchaseRefusal::NoTower);
    // A cabin shares the enum with the transports but adds to a lift instead of replacing it, so
    // CabinPurchase sells it. It has to be sorted out before the comparison by rank below.
    if (type_ == ElevatorType::LiftCabin) return Refused(answer, PurchaseRefusal::NotOffered);
    const int target = static_cast<int>(type_);
    // Relies on the enum's numeric order being the order of rank. The present type and lower ones
    // are refused, but a higher type need not be the very next one.
    if (target <= static_cast<int>(tower->CurrentElevator) || target > static_cast<int>(ElevatorType::Hypertube))
        return Refused(answer, PurchaseRefusal::MaxLevel);
    if (!s_.boss || !s_.boss->IsLiftUnlocked(type_)) return Refused(answer, PurchaseRefusal::Locked);
    return answer;
}

bool TransportPurchase::Act() {
    s_.Tower()->UpgradeElevator(type_);
    engine::Log::Info("Upgrade to: " + EnumToString(type_));
    return true;
}

PurchaseAnswer CabinPurchase::Quote() const {
    const FactoryBehaviour* tower = s_.Tower();
    // Priced by the cabins the tower has now, so each added cabin changes the argument for the
    // next quote.
    PurchaseAnswer answer = Priced(HexavigesimalNumber(LoadPartsOfConfig::GetElevatorPrice(
                                       ElevatorType::LiftCabin, tower ? tower->NumberOfCabins : 0)),
                                   OfferType::SoftCurrencyOffer);
    if (!tower) return Refused(answer, PurchaseRefusal::NoTower);
    // Only a tower running the lift itself takes cabins; both lower and higher transports are
    // refused.
    if (tower->CurrentElevator != ElevatorType::Lift) return Refused(answer, PurchaseRefusal::NotOffered);
    if (!s_.boss || !s_.boss->IsLiftUnlocked(ElevatorType::LiftCabin)) return Refused(answer, PurchaseRefusal::Locked);
    return answer;
}

bool CabinPurchase::Act() {
    FactoryBehaviour* tower = s_.Tower();
    const int before = tower->NumberOfCabins;
    tower->AddCabin();
    // Success is read from the count: if it did not grow, the act failed and the player pays
    // nothing.
    return tower->NumberOfCabins > before;
}

// ---------------------------------------------------------------- hire

DeskBehaviour* HirePurchase::Desk() const {
    // In any-desk mode the search runs again on each call, once for Quote and once for Act.
    // Without a tower it falls back to desk_, which is null in that mode.
    FactoryBehaviour* tower = s_.Tower();
    if (!anyDesk_ || !tower) return desk_;
    return tower->NextFreeDesk(nullptr);
}

PurchaseAnswer HirePurchase::Quote() const {
    const int count = s_.factory ? s_.factory->CountEmployeeType(data_.Type) : 0;
    PurchaseAnswer answer = Priced(HexavigesimalNumber(LoadPartsOfConfig::GetEmployeePrice(data_.Type, count)),
                                   OfferType::SoftCurrencyOffer);
    if (!s_.Tower() || !s_.factory) return Refused(answer, PurchaseRefusal::NoTower);
    // Slots are tested before desks, so a player short of both is told about the slot.
    if (!s_.factory->CanBuyEmployee()) return Refused(answer, PurchaseRefusal::NoEmployeeSlot);
    // A worker already marked for destruction does not block the desk, provided the desk is
    // flagged free.
    DeskBehaviour* desk = Desk();
    // A desk taken meanwhile, or one destroyed by another hire, takes nobody.
    if (!desk || desk->IsPendingDestroy() || desk->gameObject()->IsPendingDestroy() || !desk->Free ||
        (desk->Worker && !desk->Worker->IsPendingDestroy()))
        return Refused(answer, PurchaseRefusal::NoFreeDesk);
    // The unlock is looked up by subtype, although the count and the price above go by the broader
    // type.
    if (s_.boss && !s_.boss->IsEmployeeUnlocked(data_.SubType)) return Refused(answer, PurchaseRefusal::Locked);
    return answer;
}

bool HirePurchase::Act() {
    hired_ = s_.Tower()->HireWorker(data_, false, Desk(), false, false);
    return hired_ != nullptr;
}

// ---------------------------------------------------------------- office upgrade

HexavigesimalNumber OfficeUpgradePurchase::Price(OfficeType type, int level) {
    return LoadPartsOfConfig::GetRoomupgradePrice(type, level);
}

PurchaseAnswer OfficeUpgradePurchase::Quote() const {
    PurchaseAnswer answer;
    // Both range checks come before the pricing, so the price lookup sees only a real kind and a
    // level from 1 to 3. These refusals therefore carry the default price.
    if (type_ == OfficeType::Default || level_ < 1) return Refused(answer, PurchaseRefusal::NotOffered);
    if (level_ > kHighestLevel) return Refused(answer, PurchaseRefusal::MaxLevel);
    answer = Priced(Price(type_, level_), OfferType::SoftCurrencyOffer);
    // NoTower also stands for an office that is missing or being destroyed. The lock is tested
    // after the pricing, so an unresearched level still shows what it will cost.
    if (!office_ || office_->IsPendingDestroy()) return Refused(answer, PurchaseRefusal::NoTower);
    if (!s_.boss || !s_.boss->IsRoomUpgradeUnlocked(RoomUpgradeStruct(level_, type_)))
        return Refused(answer, PurchaseRefusal::Locked);
    return answer;
}

bool OfficeUpgradePurchase::Act() {
    office_->UpgradeRoom(type_, level_);
    return true;
}

}  // namespace game
