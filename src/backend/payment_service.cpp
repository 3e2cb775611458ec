#include "backend/payment_service.h"

#include <algorithm>
#include <charconv>

#include "backend/backend_core_module.h"
#include "backend/notification_sub_module.h"
#include "backend/payment_wait_popup.h"
#include "backend/purchase_tracking.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/io/settings.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/feedback/sound_system.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "progression/event_service.h"
#include "progression/ticket_service.h"
#include "simulation/logging_service.h"
#include "simulation/user_service.h"

namespace game {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

/// The ticket id of a ticket package's payment: Action holding a whole number, nothing else.
std::optional<int> WholeNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Both tests are needed: "12" gives 12, "12a" parses but stops before the end, and
    // "99999999999" does not fit an int. The last two give nullopt, as does a leading space or
    // plus sign; a leading minus is accepted.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

// The tokens exist from construction on and stay the same for the object's life. Each subscription
// can therefore be replaced or removed by its own token, whether or not PaymentReady has run.
PaymentService::PaymentService()
    : readyToken_(engine::NewEventToken()),
      initializedToken_(engine::NewEventToken()),
      successToken_(engine::NewEventToken()),
      canceledToken_(engine::NewEventToken()),
      errorToken_(engine::NewEventToken()),
      beforeToken_(engine::NewEventToken()),
      rewardToken_(engine::NewEventToken()) {}

PaymentService::~PaymentService() {
    // The events are class-wide or the module's: none may call a service that is gone.
    PaymentSubModule::OnPayPackagesReady().Remove(readyToken_);
    NotificationSubModule::OnPayCoinsReceived().Remove(rewardToken_);
    // The held pointer may outlive the module, so it is compared with the registry's current one
    // before it is dereferenced. If the registry now has another module or none, there is nothing
    // of this service to remove from it.
    if (paymentModule_ && ModuleManager::GetModule<IPaymentModule>() == paymentModule_) {
        paymentModule_->OnPaymentInitialized().Remove(initializedToken_);
        paymentModule_->OnPaymentSuccessfully().Remove(successToken_);
        paymentModule_->OnUserCanceled().Remove(canceledToken_);
        paymentModule_->OnError().Remove(errorToken_);
        paymentModule_->OnPurchaseProcessedBefore().Remove(beforeToken_);
    }
}

// ---------------------------------------------------------------- set-up

void PaymentService::OnRegister() {
    ServiceManager::Provide<StorePurchases>(this);
    PaymentSubModule::OnPayPackagesReady().RemoveThenAdd(readyToken_, [this] { PaymentReady(); });
}

void PaymentService::OnInitializedAll() {
    popupModule_ = ModuleManager::GetModule<IPopupModule>();
    userService_ = ServiceManager::GetService<UserService>();
    ticketService_ = ServiceManager::GetService<TicketService>();
    animationService_ = ServiceManager::GetService<ScreenAnimationService>();
    trackingService_ = ServiceManager::GetService<PurchaseTracking>();
    eventService_ = ServiceManager::GetService<EventService>();
    loggingService_ = ServiceManager::GetService<LoggingService>();
    url_ = PaymentUrlFromSettings();
}

std::string PaymentService::PaymentUrlFromSettings() {
    std::string url = engine::Settings::GetString("payment.url", "");
    // An unset address goes back without a log entry, since only a refused one is an error. With
    // plain http the second test needs the setting as well; anything else falls through to the
    // error and an empty result.
    if (url.empty() || StartsWith(url, "https://")) return url;
    if (StartsWith(url, "http://") && engine::Settings::GetBool("payment.allowPlainHttp", false)) return url;
    // Receipts and the player's id never go out in the clear.
    engine::Log::Error(
        "Refused the payment server address of payment.url: only https addresses are used (plain http needs the "
        "setting payment.allowPlainHttp)");
    return {};
}

std::int32_t PaymentService::GameIdFromSettings() {
    return static_cast<std::int32_t>(engine::Settings::GetInt("payment.gameId", 0));
}

// Gives one item per package, in the same order; an empty list gives an empty list. PackageName
// becomes PackageId, the name by which Purchase and the product lookup in OnPaymentReward address
// the store. Each item is a consumable, the store type that can be bought repeatedly.
std::vector<PaymentItem> PaymentService::GetPaymentItems(const std::vector<PayPackage>& packages) {
    std::vector<PaymentItem> items;
    items.reserve(packages.size());
    for (const PayPackage& package : packages) {
        PaymentItem item;
        item.BonusValue = package.Bonus;
        item.Value = package.Base;
        item.Tier = package.Tier;
        item.PackageId = package.PackageName;
        item.Type = StoreProductType::Consumable;
        items.push_back(std::move(item));
    }
    return items;
}

// May run again whenever a package list is announced: the module gets the new items and settings,
// the handlers are replaced instead of doubled, and Initialize is skipped once the store is up.
// Without a module it returns early and paymentReady_ keeps its value.
void PaymentService::PaymentReady() {
    paymentModule_ = ModuleManager::GetModule<IPaymentModule>();
    if (!paymentModule_) {
        engine::Log::Error("Payment Ready: there is no payment module");
        return;
    }
    const auto& packages = PaymentSubModule::PayPackages();
    // The announcement comes only with a filled list, but this method is public and may be called
    // before one has arrived; the module then gets an empty list.
    paymentModule_->SetPaymentItems(packages ? GetPaymentItems(*packages) : std::vector<PaymentItem>{});
    paymentModule_->SetGameId(GameIdFromSettings());
    paymentModule_->SetPaymentUrl(url_);
    paymentModule_->SetPlayerId(BackendCoreModule::PaymentId());
    paymentModule_->SetServerId(1);
    // Before Initialize: a store that fails at once must reach the error handler.
    Subscribe();
    if (!paymentModule_->IsInitialized()) paymentModule_->Initialize();
    // Records only that the module is configured. Initialisation need not have finished or
    // succeeded, which is why IsPaymentReady asks the module as well.
    paymentReady_ = true;
    engine::Log::Warning("Payment Ready");
}

// Needs a non-null paymentModule_; PaymentReady has checked it before the call.
void PaymentService::Subscribe() {
    paymentModule_->OnPaymentInitialized().RemoveThenAdd(initializedToken_, [this] { OnPaymentInitialized(); });
    paymentModule_->OnPaymentSuccessfully().RemoveThenAdd(
        successToken_, [this](const StoreProduct& product) { OnPaymentSuccessfulMarlix(product); });
    paymentModule_->OnUserCanceled().RemoveThenAdd(canceledToken_, [this] { UserCanceledPayment(); });
    paymentModule_->OnError().RemoveThenAdd(errorToken_, [this](const std::string& text) { PaymentError(text); });
    paymentModule_->OnPurchaseProcessedBefore().RemoveThenAdd(
        beforeToken_, [this](const StoreProduct& product) { PurchaseProcessedBefore(product); });
    // The reward comes from the notifications, not from the payment module, so goods can arrive
    // without any store event in this run, for instance for a purchase left over from an earlier
    // one.
    NotificationSubModule::OnPayCoinsReceived().RemoveThenAdd(
        rewardToken_, [this](const Payment& payment, const PayPackage* package, const std::string& id) {
            OnPaymentReward(payment, package, id);
        });
}

bool PaymentService::DeviceHasStore() { return engine::store::DeviceHasStore(); }

bool PaymentService::IsPaymentReady() const {
    return paymentReady_ && paymentModule_ && paymentModule_->IsInitialized();
}

// ---------------------------------------------------------------- purchase

void PaymentService::Purchase(const std::string& packageName) {
    // Refused by the rule that offers it: a machine type left to draw.
    if (packageName == kRandomVendingMachine && userService_ && userService_->User() &&
        !UserService::RandomVendingMachineLeft(userService_->User()->UnlockedVendingMachines)) {
        // This refusal leaves PaymentInProgress alone, because another purchase may still be
        // running. Without a loaded user the rule cannot be checked and the purchase goes on;
        // OnPaymentReward handles the case that no machine is left.
        engine::Log::Warning("Purchase of " + packageName + " refused: no vending machine type is left to draw");
        return;
    }
    if (!paymentReady_ || !paymentModule_) {
        PaymentInProgress = false;
        engine::Log::Error("Payment not yet Ready...");
        return;
    }
    SoundSystem::PlayBuySound();
    // Only a purchase the store started is under way: a refused one would hold back the offline
    // earnings for the rest of the run.
    PaymentInProgress = paymentModule_->Purchase(packageName);
}

void PaymentService::PurchasePackage(const std::string& packageName, const std::string& option) {
    // Set even when the purchase is refused: the option waits for the next validation.
    if (auto* payment = ModuleManager::GetModule<IPaymentModule>()) payment->set_AdditionalOptionParameter(option);
    Purchase(packageName);
}

void PaymentService::OnPaymentInitialized() {
    if (paymentModule_) LocalizedCurrencySymbol = paymentModule_->GetLocalizedCurrencySymbol();
}

// Polls every 3 seconds instead of 30 so that the goods show up soon after payment. The flag is
// set here whatever Purchase left in it; the reward, a cancel, an error or an already processed
// purchase clears it.
void PaymentService::OnPaymentSuccessfulMarlix(const StoreProduct&) {
    NotificationSubModule::StartGetNotifications(kPurchasePollSeconds);
    OpenWaitingForPaymentPopup();
    PaymentInProgress = true;
}

engine::Component* PaymentService::paymentPopup() const { return paymentPopup_.get(); }

// Takes back the three effects of a confirmed payment: the flag, the popup and the fast polling.
void PaymentService::UserCanceledPayment() {
    PaymentInProgress = false;
    ClosePaymentPopup();
    NotificationSubModule::StartGetNotifications(kNormalPollSeconds);
}

void PaymentService::ClosePaymentPopup() {
    engine::Component* popup = paymentPopup_.get();
    if (popup && popup->gameObject()->activeInHierarchy())
        if (auto* shown = dynamic_cast<IPopup*>(popup)) shown->OnClickClose();
}

void PaymentService::PaymentError(const std::string& text) {
    PaymentInProgress = false;
    // A popup closed earlier is shown again: an error written into a hidden popup reaches no one.
    engine::Component* popup = paymentPopup_.get();
    if (!popup || !popup->gameObject()->activeInHierarchy()) OpenWaitingForPaymentPopup();
    if (auto* wait = dynamic_cast<PaymentWaitPopup*>(paymentPopup_.get())) wait->PaymentError(text);
    NotificationSubModule::StartGetNotifications(kNormalPollSeconds);
}

void PaymentService::PurchaseProcessedBefore(const StoreProduct&) { PaymentInProgress = false; }

void PaymentService::OpenWaitingForPaymentPopup() {
    if (!popupModule_) popupModule_ = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule_) {
        engine::Log::Error("The payment wait cannot be shown: there is no popup module");
        return;
    }
    // The interface registers the template at start-up.
    const engine::TemplateRef wait = engine::Templates::Load(PaymentWaitPopup::kTemplatePath);
    if (!wait) {
        engine::Log::Error("The payment wait cannot be shown: its popup is not registered");
        return;
    }
    IPopup* popup = popupModule_->OpenPopup(wait, nullptr, kWaitingPopupLayer, kCloseOthers, kShowBlocker);
    if (popup && dynamic_cast<PaymentWaitPopup*>(popup)) paymentPopup_ = popup->PopupComponent();
}

// ---------------------------------------------------------------- grant

void PaymentService::StoreGrant(const std::string& notificationId) {
    auto& ids = NotificationSubModule::RelevantNIDs;
    // The same notification may be granted again after a restart or a repeated listing; its id is
    // still kept only once. The list is copied into PlayerData before the saves below, so that
    // both run with the id in place.
    if (std::find(ids.begin(), ids.end(), notificationId) == ids.end()) ids.push_back(notificationId);
    if (BackendCoreModule::PlayerData) BackendCoreModule::PlayerData->NIDs = ids;
    // The rebuilt record goes to the local save now: a kill before the next autosave must not
    // lose a purchase the server counts as delivered.
    if (userService_) userService_->SaveUser();
    // The regular save compresses in a later frame; this write cannot wait for it.
    if (BackendCoreModule* backend = BackendCoreModule::Module()) backend->SaveLocalSave();
}

// Example: a package "hollowmarch01" with Bonus 500 and an empty Action adds 500 premium currency,
// gives no ticket cards and passes its Price to the events. A name with "starter" anywhere in it
// adds no currency.
void PaymentService::OnPaymentReward(const Payment& payment, const PayPackage* package,
                                     const std::string& notificationId) {
    if (!package) {
        // Kept unacknowledged: the server lists it again, and a later package list may know it.
        engine::Log::Error("Payment " + notificationId + ": the package " + payment.Package +
                           " is not among the pay packages; it is kept for later");
        return;
    }
    const std::string& id = package->PackageName;

    // The wait is over.
    PaymentInProgress = false;
    ClosePaymentPopup();
    // The goods: premium currency (not for the starter pack or the machine), a ticket package's
    // cards, the price for the running events, the random machine.
    if (id.find("starter") == std::string::npos && id != kRandomVendingMachine && userService_)
        userService_->AddCurrency(package->Bonus, OfferType::HardCurrencyOffer);
    // The id is taken from the payment's Action, not the package's. "42" buys ticket 42; an empty
    // or non-numeric Action means the payment is not for a ticket.
    if (std::optional<int> ticketId = WholeNumber(payment.Action); ticketId && ticketService_)
        ticketService_->PurchaseSuccessful(*ticketId, id);
    if (eventService_) eventService_->OnPaymentSuccessful(package->Price);
    // Holds back only the tracking. The payment is still stored and acknowledged.
    bool nothingToUnlock = false;
    if (id == kRandomVendingMachine) {
        const VendingMachineType type =
            userService_ ? userService_->AddRandomVendingMachine() : VendingMachineType::Unknown;
        if (type == VendingMachineType::Unknown) {
            nothingToUnlock = true;
            engine::Log::Warning("Payment " + notificationId + ": " + id +
                                 " found no vending machine type left to unlock");
        } else if (animationService_) {
            const auto& sprites = ResourcesHelper::VendingMachineSprite();
            auto it = sprites.find(type);
            // A machine without a sprite still plays the animation, with a null image; in the
            // branch below, a package without one plays none and is only logged.
            animationService_->PlayPurchaseAnimation(it != sprites.end() ? it->second : nullptr, nullptr);
        }
    } else {
        const auto& sprites = ResourcesHelper::PaymentSprites();
        if (auto it = sprites.find(id); it != sprites.end()) {
            if (animationService_) animationService_->PlayPurchaseAnimation(it->second, nullptr);
        } else {
            engine::Log::Warning("Package Image not in Dicitionary!: " + id);
        }
    }
    // Kept in the local files before the server hears that it was delivered.
    StoreGrant(notificationId);
    NotificationSubModule::DeliverNotification(notificationId);
    // The revenue is in the store's currency, as its product names it.
    if (!nothingToUnlock && trackingService_) {
        // Looked up after the acknowledgement, so a product the store does not know costs only the
        // tracking entry, not the grant.
        StoreProduct product = paymentModule_ ? paymentModule_->GetProduct(payment.Package) : nullptr;
        if (product)
            trackingService_->TrackPurchaseEvent(product, *package, product->metadata.isoCurrencyCode);
        else
            engine::Log::Warning("Payment " + notificationId + ": the store has no product " + payment.Package +
                                 "; the purchase is not tracked");
    }
    if (loggingService_) loggingService_->BuyPremiumCurrency(id, package->Bonus);
    // Comes last, so listeners run when the goods are granted and the local save has been
    // requested.
    if (!EventPaymentSuccessful.empty()) EventPaymentSuccessful.Invoke(id);
}

}  // namespace game
