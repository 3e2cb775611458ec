/*
 * Fetches three independent lists and tells subscribers when each has arrived. Registration starts
 * the requests at once or, without a payment id, after a routine has seen one. Each reply passes
 * through its Deserialize method into a class-wide list and then to CheckPaymentDataAvailability,
 * which raises the list's own event and, once all three have had content, the common one. All
 * state is static, so unregistering clears it for everyone.
 */
#include "backend/payment_sub_module.h"

#include "backend/api_calls.h"
#include "backend/backend_core_module.h"
#include "engine/core/log.h"

namespace game {

namespace {

// Serves all three reply types; the member pointer picks the list to take. Parsing goes into a
// local reply, so an unreadable one leaves the earlier list untouched, and the false result keeps
// the caller from announcing it.
template <class Reply, class List>
bool ReadList(const char* what, const std::string& response, List Reply::*field, List& out) {
    Reply reply;
    std::string error;
    if (!ReadServerReply(response, reply, &error)) {
        engine::Log::Error(std::string("PaymentSubModule : the ") + what + " reply could not be read: " + error);
        return false;
    }
    // Takes over whatever a readable reply holds, so an absent or empty list replaces an earlier
    // filled one.
    out = std::move(reply.*field);
    return true;
}

template <class T>
bool HasEntries(const std::optional<std::vector<T>>& list) {
    return list && !list->empty();
}

}  // namespace

bool PaymentSubModule::HasPaymentId() { return BackendCoreModule::PaymentId() > 0; }

void PaymentSubModule::OnRegister() {
    if (HasPaymentId())
        LoadAll();
    else
        BackendCoreModule::StartModuleRoutine(WaitForPaymentId());
}

// Drops the subscribers too, so whoever still wants the events has to subscribe again.
void PaymentSubModule::OnUnRegister() {
    onPayPackagesReady_.Clear();
    onPayItemsReady_.Clear();
    onPayEventsReady_.Clear();
    onPaymentReady_.Clear();
    payPackages_.reset();
    paymentItems_.reset();
    payEvents_.reset();
    m_Ready.reset();
    paymentInitialized_ = false;
}

// A temporary object is enough, because OnUnRegister touches only static members.
void PaymentSubModule::ResetStaticsForTests() { PaymentSubModule().OnUnRegister(); }

void PaymentSubModule::CheckOnImportantEvents() {
    std::string line = "PaymentSubModule : look into docu, which events you need ||  ";
    if (onPayPackagesReady_.empty()) line += "Event OnPayPackagesReady not subscribed || ";
    if (onPayItemsReady_.empty()) line += "Event OnPayItemsReady not subscribed || ";
    if (onPayEventsReady_.empty()) line += "Event OnPayEventsReady not subscribed ||";
    if (onPaymentReady_.empty()) line += "Event OnPaymentReady not subscribed";
    engine::Log::Error(line);
}

// Looks before it waits and then every 5 seconds, with no limit on the number of tries.
engine::Routine PaymentSubModule::WaitForPaymentId() {
    while (!HasPaymentId()) co_await engine::WaitForSeconds(kPaymentIdWaitSeconds);
    LoadAll();
}

void PaymentSubModule::LoadAll() {
    LoadPaymentPackages();
    LoadPayItems();
    LoadPayEvents();
}

void PaymentSubModule::LoadPaymentPackages() {
    BackendCoreModule::StartRoutineToGetFromServer(ApiCalls::PaymentMobilePackages, &DeserializePaymentPackages,
                                                   &LoadPaymentPackages, nullptr);
}

void PaymentSubModule::LoadPayItems() {
    BackendCoreModule::StartRoutineToGetFromServer(ApiCalls::PaymentItems, &DeserializePayItems, &LoadPayItems,
                                                   nullptr);
}

void PaymentSubModule::LoadPayEvents() {
    BackendCoreModule::StartRoutineToGetFromServer(ApiCalls::PaymentPayEvents, &DeserializePayEvents, &LoadPayEvents,
                                                   nullptr);
}

// The number passed on must match the list just filled: it selects both the content test and the
// event.
void PaymentSubModule::DeserializePaymentPackages(const std::string& response) {
    if (ReadList("packages", response, &PaymentPackages::Packages, payPackages_)) CheckPaymentDataAvailability(0);
}

void PaymentSubModule::DeserializePayItems(const std::string& response) {
    if (ReadList("pay items", response, &PayItems::Items, paymentItems_)) CheckPaymentDataAvailability(1);
}

void PaymentSubModule::DeserializePayEvents(const std::string& response) {
    if (ReadList("pay events", response, &PaymentEvents::Events, payEvents_)) CheckPaymentDataAvailability(2);
}

void PaymentSubModule::CheckPaymentDataAvailability(int toCheck) {
    // Without a payment id the list stays stored but nothing is announced.
    if (!HasPaymentId()) return;
    if (!m_Ready) m_Ready = std::array<bool, 3>{false, false, false};
    auto& ready = *m_Ready;
    if (toCheck == 0 && HasEntries(payPackages_)) {
        ready[0] = true;
        if (!onPayPackagesReady_.empty()) onPayPackagesReady_.Invoke();
    }
    if (toCheck == 1 && HasEntries(paymentItems_)) {
        ready[1] = true;
        if (!onPayItemsReady_.empty()) onPayItemsReady_.Invoke();
    }
    if (toCheck == 2 && HasEntries(payEvents_)) {
        ready[2] = true;
        if (!onPayEventsReady_.empty()) onPayEventsReady_.Invoke();
    }
    // Example: packages, items and events arrive in turn; the flags go from one to three set, and
    // the third call raises the common event. Flags are not lowered by later replies, so once all
    // are set each further check raises it again.
    if (ready[0] && ready[1] && ready[2] && !onPaymentReady_.empty()) onPaymentReady_.Invoke();
    // Set after the announcements, so a handler of the very first one still reads
    // PaymentInitialized() as false.
    if (ready[0] || ready[1] || ready[2]) paymentInitialized_ = true;
}

}  // namespace game
