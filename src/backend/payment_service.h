#pragma once
// The game's store purchases: between the shops and the payment module. It configures the module
// once the save-game server has delivered the pay packages, starts purchases, shows the wait for
// the goods, and grants the goods when the payment notification arrives; the store's or the
// payment server's answer alone grants nothing.
//
// The payment server's address is the setting "payment.url" (https; plain http only with
// "payment.allowPlainHttp"), the game's id there "payment.gameId".
#include <cstdint>
#include <string>

#include "backend/backend_responses.h"
#include "backend/payment_module.h"
#include "backend/payment_sub_module.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/i_service.h"
#include "progression/store_purchases.h"

namespace game {

class EventService;
class IPopupModule;
class LoggingService;
class ScreenAnimationService;
class TicketService;
class PurchaseTracking;
class UserService;

class PaymentService : public IService, public StorePurchases {
  public:
    /// The random vending machine; refused while no machine type is left to draw.
    static constexpr const char* kRandomVendingMachine = "hollowmarch09";
    static constexpr float kPurchasePollSeconds = 3;
    static constexpr float kNormalPollSeconds = 30;
    static constexpr int kWaitingPopupLayer = popup_layer::kSystem;

    /// True while a store purchase is under way (offline earnings wait on resume meanwhile).
    static inline bool PaymentInProgress = false;
    /// The display symbol of the store's currency; empty until the store is initialised.
    static inline std::string LocalizedCurrencySymbol;

    PaymentService();
    ~PaymentService() override;

    void OnRegister() override;
    void OnUnRegister() override {}
    void OnInitializedAll() override;

    /// Starts the store purchase of a package; the goods come with the payment notification.
    void Purchase(const std::string& packageName);
    /// The same with the option the payment module sends along.
    void PurchasePackage(const std::string& packageName, const std::string& option) override;
    /// The payment module is configured and the store initialised.
    bool IsPaymentReady() const;
    /// Whether this device has a store to buy from; without one every way into the premium shop
    /// says that purchases are not available here.
    static bool DeviceHasStore();

    /// The pay packages have arrived: configures the payment module.
    void PaymentReady();
    static std::vector<PaymentItem> GetPaymentItems(const std::vector<PayPackage>& packages);

    void OnPaymentInitialized();
    /// The payment server confirmed the receipt: wait for the goods.
    void OnPaymentSuccessfulMarlix(const StoreProduct& product);
    void UserCanceledPayment();
    void PaymentError(const std::string& text);
    /// The payment server had processed the purchase before: it is over.
    void PurchaseProcessedBefore(const StoreProduct& product);
    /// Grants a payment notification's goods and acknowledges it. package is null when the pay
    /// packages have none of the payment's name: then nothing is granted or acknowledged.
    void OnPaymentReward(const Payment& payment, const PayPackage* package, const std::string& notificationId);
    void OpenWaitingForPaymentPopup();

    /// The store product id of a granted package.
    engine::Event<const std::string&> EventPaymentSuccessful;

    bool paymentReady() const { return paymentReady_; }
    engine::Component* paymentPopup() const;
    const std::string& url() const { return url_; }

    /// "payment.url" when it may be used (https, or http with "payment.allowPlainHttp"), else
    /// empty with an error in the log.
    static std::string PaymentUrlFromSettings();
    static std::int32_t GameIdFromSettings();

  private:
    /// Stores the grant before it is acknowledged: the notification id among the unconfirmed
    /// ones, the rebuilt record and the local files.
    void StoreGrant(const std::string& notificationId);
    void Subscribe();
    /// Closes the held waiting popup when it is open.
    void ClosePaymentPopup();

    IPaymentModule* paymentModule_ = nullptr;
    IPopupModule* popupModule_ = nullptr;
    UserService* userService_ = nullptr;
    TicketService* ticketService_ = nullptr;
    ScreenAnimationService* animationService_ = nullptr;
    PurchaseTracking* trackingService_ = nullptr;
    EventService* eventService_ = nullptr;
    LoggingService* loggingService_ = nullptr;
    bool paymentReady_ = false;
    engine::Ref<engine::Component> paymentPopup_;
    std::string url_;
    // Handlers are held once per token, whatever the number of configurations.
    engine::EventToken readyToken_, initializedToken_, successToken_, canceledToken_, errorToken_, beforeToken_,
        rewardToken_;
};

}  // namespace game
