#pragma once
// The player's purchases as commands, the one way the game spends a price. A command is first
// asked (Query: can it be done, at what price, or why not) and then executed (Execute: the same
// question, then the act, then the payment of the price quoted before the act). The act comes
// first because it is the only step that can still fail once the query said yes (a broken
// template): such a failure costs nothing, and nothing is ever given back. The screens show the
// query's price and turn its refusal into their message; none of them pays by itself.
#include <functional>
#include <string>
#include <utility>

#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/investor_type.h"
#include "framework/types/offer_type.h"
#include "framework/types/room_type.h"
#include "framework/types/vending_machine_type.h"
#include "simulation/employees/employee_data.h"
#include "simulation/tower/room_data.h"

namespace engine {
class GameObject;
}

namespace game {

class BossPointService;
class DeskBehaviour;
class FactoryBehaviour;
class FactoryService;
class OfficeRoomBehaviour;
class TicketService;
class UserService;
struct VendingMachineData;

/// Why a purchase cannot be done.
enum class PurchaseRefusal {
    None,
    /// No player or tower to buy for (the scene is not up).
    NoTower,
    /// The balance of the answer's currency is below its price.
    NotEnoughCurrency,
    /// Not unlocked or researched yet.
    Locked,
    /// The highest level (or the present one) is reached: there is nothing above to buy.
    MaxLevel,
    /// The tower has as many floors as the player has unlocked.
    FloorLimit,
    /// The tower stands at the highest height there is: no floor is ever built above it.
    TowerTop,
    /// No place for it: a side room on the floor already, or no need room beside it.
    NoRoom,
    /// Every employee slot is taken (more come with science points).
    NoEmployeeSlot,
    /// The chosen desk is taken or gone, or the tower has no free desk.
    NoFreeDesk,
    /// Nothing of that kind is sold (an unknown row, a cabin without a lift).
    NotOffered,
    /// The act failed after the query allowed it (a broken install); nothing was paid.
    Failed,
};

/// A refusal's name, for logs and test names.
std::string PurchaseRefusalName(PurchaseRefusal refusal);

/// The answer to a query or an execution: the price in its currency (known also when refused,
/// as far as the item is known) and the refusal, None when allowed (or done).
struct PurchaseAnswer {
    PurchaseRefusal refusal = PurchaseRefusal::None;
    HexavigesimalNumber price;
    OfferType currency = OfferType::SoftCurrencyOffer;

    bool Allowed() const { return refusal == PurchaseRefusal::None; }
    /// The price is known and the balance is short: the screens show the red price.
    bool Affordable() const { return refusal != PurchaseRefusal::NotEnoughCurrency; }
};

/// The services a purchase reads and changes; Find takes the registered ones.
struct PurchaseServices {
    UserService* users = nullptr;
    FactoryService* factory = nullptr;
    BossPointService* boss = nullptr;
    TicketService* tickets = nullptr;
    /// The tower bought for; the factory service's current tower when none is given.
    FactoryBehaviour* tower = nullptr;

    static PurchaseServices Find();
    FactoryBehaviour* Tower() const;
};

class Purchase {
  public:
    explicit Purchase(PurchaseServices services) : s_(services) {}
    virtual ~Purchase() = default;

    /// Price and refusal, the balance included; changes nothing.
    PurchaseAnswer Query() const;
    /// Query, then (when allowed) the act and the payment of the queried price. A refused
    /// execution changes nothing.
    PurchaseAnswer Execute();

  protected:
    /// Price, currency and every refusal but the balance.
    virtual PurchaseAnswer Quote() const = 0;
    /// Does what was bought; false when it failed although the quote allowed it.
    virtual bool Act() = 0;

    PurchaseServices s_;
};

/// An answer with a price in a currency and a refusal (None: allowed).
PurchaseAnswer Quoted(const HexavigesimalNumber& price, OfferType currency,
                      PurchaseRefusal refusal = PurchaseRefusal::None);

/// An item a progression service sells and keeps itself (the boss shop's items and research,
/// ticket offers, shop buffs, timed offers, quest skips): the service quotes it and grants it, the
/// command asks, grants and pays in the order of every purchase.
class ItemPurchase : public Purchase {
  public:
    ItemPurchase(PurchaseServices services, PurchaseAnswer quote, std::function<bool()> grant)
        : Purchase(services), quote_(std::move(quote)), grant_(std::move(grant)) {}
    /// Executes an item for a service that holds only the player's profile.
    static PurchaseAnswer Buy(UserService* users, PurchaseAnswer quote, std::function<bool()> grant);

  protected:
    PurchaseAnswer Quote() const override { return quote_; }
    bool Act() override { return grant_ && grant_(); }

  private:
    PurchaseAnswer quote_;
    std::function<bool()> grant_;
};

/// The next floor of the tower: an office (four desks, no kind) or a need room.
class FloorPurchase : public Purchase {
  public:
    FloorPurchase(PurchaseServices services, RoomType type);
    /// The floor's data, also for the preview the menu shows before the purchase.
    const RoomDataPtr& Data() const { return data_; }
    /// The room placed by the last execution (null before, or when refused).
    engine::GameObject* Placed() const { return placed_; }

  protected:
    PurchaseAnswer Quote() const override;
    bool Act() override;

  private:
    RoomType type_;
    RoomDataPtr data_;
    engine::GameObject* placed_ = nullptr;
};

/// A side room beside the need room of a floor: a vending machine or an investor playground.
class SideRoomPurchase : public Purchase {
  public:
    static SideRoomPurchase Machine(PurchaseServices services, int floor, VendingMachineType type);
    static SideRoomPurchase Playground(PurchaseServices services, int floor, InvestorType type);
    /// A machine's price: its purchase price less the tickets' price reduction.
    static HexavigesimalNumber MachinePrice(const VendingMachineData& row, const TicketService* tickets);

  protected:
    PurchaseAnswer Quote() const override;
    bool Act() override;

  private:
    SideRoomPurchase(PurchaseServices services, int floor, bool machine, int id)
        : Purchase(services), floor_(floor), machine_(machine), id_(id) {}
    int floor_;
    bool machine_;
    int id_;
};

/// The tower's transport replaced by a researched higher type (paternoster to hypertube).
class TransportPurchase : public Purchase {
  public:
    TransportPurchase(PurchaseServices services, ElevatorType type) : Purchase(services), type_(type) {}

  protected:
    PurchaseAnswer Quote() const override;
    bool Act() override;

  private:
    ElevatorType type_;
};

/// One more cabin for the tower's lift, once cabins are researched.
class CabinPurchase : public Purchase {
  public:
    using Purchase::Purchase;

  protected:
    PurchaseAnswer Quote() const override;
    bool Act() override;
};

/// An employee hired at the tower's next free desk, or at exactly the desk given (none: refused).
class HirePurchase : public Purchase {
  public:
    HirePurchase(PurchaseServices services, EmployeeData data) : Purchase(services), data_(data), anyDesk_(true) {}
    HirePurchase(PurchaseServices services, EmployeeData data, DeskBehaviour* desk)
        : Purchase(services), data_(data), desk_(desk) {}
    /// The desk object the last execution placed (null before, or when refused).
    engine::GameObject* Hired() const { return hired_; }

  protected:
    PurchaseAnswer Quote() const override;
    bool Act() override;

  private:
    DeskBehaviour* Desk() const;
    EmployeeData data_;
    DeskBehaviour* desk_ = nullptr;
    bool anyDesk_ = false;
    engine::GameObject* hired_ = nullptr;
};

/// An office's kind and level (1 to 3) bought with money once the level is researched.
class OfficeUpgradePurchase : public Purchase {
  public:
    static constexpr int kHighestLevel = 3;
    OfficeUpgradePurchase(PurchaseServices services, OfficeRoomBehaviour* office, OfficeType type, int level)
        : Purchase(services), office_(office), type_(type), level_(level) {}
    /// The money price of a level for one office (also shown before the level is researched).
    static HexavigesimalNumber Price(OfficeType type, int level);

  protected:
    PurchaseAnswer Quote() const override;
    bool Act() override;

  private:
    OfficeRoomBehaviour* office_;
    OfficeType type_;
    int level_;
};

}  // namespace game
