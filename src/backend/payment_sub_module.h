#pragma once
// The save-game server's store offer: the pay packages (the store products the game sells), the
// pay items and the pay events, requested once the player has a payment id. The lists are
// class-wide; each is announced when it arrives with content.
//
//   PaymentSubModule::OnPayPackagesReady().Add(this, &PaymentService::PaymentReady);
//   for (const PayPackage& p : *PaymentSubModule::PayPackages()) ...   // once announced
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend_responses.h"
#include "backend/i_sub_module.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/io/json.h"

namespace game {

/// A store package offered by the save-game server.
struct PayPackage {
    std::string ID;
    /// Base amount of premium currency (the store product's value).
    std::int32_t Base = 0;
    /// The premium currency the package grants.
    std::int32_t Bonus = 0;
    /// The price in the store's currency.
    float Price = 0;
    std::string Tier;
    std::string Action;
    /// The store product id ("hollowmarch01" ...).
    std::string PackageName;
    std::string Created;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("ID", &PayPackage::ID), Field("Base", &PayPackage::Base),
                               Field("Bonus", &PayPackage::Bonus), Field("Price", &PayPackage::Price),
                               Field("Tier", &PayPackage::Tier), Field("Action", &PayPackage::Action),
                               Field("PackageName", &PayPackage::PackageName), Field("Created", &PayPackage::Created));
    }
};

struct PayItem {
    std::string ID;
    std::string GameID;
    std::string Identifier;
    std::int32_t Start = 0;
    std::int32_t End = 0;
    std::vector<Item> Items;
    std::int32_t CoinsMin = 0;
    std::int32_t CoinsMax = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("ID", &PayItem::ID), Field("GameID", &PayItem::GameID),
                               Field("Identifier", &PayItem::Identifier), Field("Start", &PayItem::Start),
                               Field("End", &PayItem::End), Field("Items", &PayItem::Items),
                               Field("CoinsMin", &PayItem::CoinsMin), Field("CoinsMax", &PayItem::CoinsMax));
    }
};

/// An entry of the pay events.
struct Event {
    std::string ID;
    std::int32_t Start = 0;
    std::int32_t End = 0;
    std::string Identifier;
    std::string ImgPath;
    std::string Created;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("ID", &Event::ID), Field("Start", &Event::Start), Field("End", &Event::End),
                               Field("Identifier", &Event::Identifier), Field("ImgPath", &Event::ImgPath),
                               Field("Created", &Event::Created));
    }
};

struct PaymentPackages : BaseResponse {
    std::optional<std::vector<PayPackage>> Packages;
    static auto Fields() {
        return std::tuple_cat(BaseResponse::Fields(),
                              std::make_tuple(engine::json::Field("Packages", &PaymentPackages::Packages)));
    }
};

struct PayItems : BaseResponse {
    std::optional<std::vector<PayItem>> Items;
    static auto Fields() {
        return std::tuple_cat(BaseResponse::Fields(), std::make_tuple(engine::json::Field("Items", &PayItems::Items)));
    }
};

struct PaymentEvents : BaseResponse {
    std::optional<std::vector<Event>> Events;
    static auto Fields() {
        return std::tuple_cat(BaseResponse::Fields(),
                              std::make_tuple(engine::json::Field("Events", &PaymentEvents::Events)));
    }
};

class PaymentSubModule : public ISubModule {
  public:
    static constexpr double kPaymentIdWaitSeconds = 5;

    /// Requests the lists when the player has a payment id; otherwise waits for one.
    void OnRegister() override;
    /// Clears the events and forgets the lists.
    void OnUnRegister() override;
    void CheckOnImportantEvents() override;

    // Class-wide lists; absent until the first reply of their kind.
    static const std::optional<std::vector<PayPackage>>& PayPackages() { return payPackages_; }
    static const std::optional<std::vector<PayItem>>& PaymentItems() { return paymentItems_; }
    static const std::optional<std::vector<Event>>& PayEvents() { return payEvents_; }
    /// At least one list has arrived with content; stays set until unregistration.
    static bool PaymentInitialized() { return paymentInitialized_; }

    static engine::Event<>& OnPayPackagesReady() { return onPayPackagesReady_; }
    static engine::Event<>& OnPayItemsReady() { return onPayItemsReady_; }
    static engine::Event<>& OnPayEventsReady() { return onPayEventsReady_; }
    static engine::Event<>& OnPaymentReady() { return onPaymentReady_; }

    static void LoadPaymentPackages();
    static void LoadPayItems();
    static void LoadPayEvents();
    static void DeserializePaymentPackages(const std::string& response);
    static void DeserializePayItems(const std::string& response);
    static void DeserializePayEvents(const std::string& response);
    /// 0 packages, 1 items, 2 events.
    static void CheckPaymentDataAvailability(int toCheck);

    /// Only an id above 0 is one the payment server gave (-1 marks an unreadable player file).
    static bool HasPaymentId();
    /// Back to the state of a fresh process (tests).
    static void ResetStaticsForTests();

  private:
    static engine::Routine WaitForPaymentId();
    static void LoadAll();

    static inline std::optional<std::vector<PayPackage>> payPackages_;
    static inline std::optional<std::vector<PayItem>> paymentItems_;
    static inline std::optional<std::vector<Event>> payEvents_;
    static inline std::optional<std::array<bool, 3>> m_Ready;
    static inline bool paymentInitialized_ = false;
    static inline engine::Event<> onPayPackagesReady_, onPayItemsReady_, onPayEventsReady_, onPaymentReady_;
};

}  // namespace game
