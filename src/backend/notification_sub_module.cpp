/*
 * Turns the notification list in server replies into game events, player-data changes and
 * acknowledgements. Replies reach EvaluateNotifications through the OnNotificationReceived event;
 * it stores the list and passes ids not yet received to Dispatch, which picks a handler by type.
 * Two id lists steer repeats: receivedNotifications_ stops a second dispatch, while RelevantNIDs
 * marks grants still awaiting confirmation. Forget reopens an id, so a later reply that still
 * lists it is handled again. OnRegister has to run first, as it hooks up both the evaluation and
 * the start of polling after a save is loaded.
 */
#include "backend/notification_sub_module.h"

#include <algorithm>
#include <stdexcept>

#include "backend/backend_core_module.h"
#include "backend/json_builder.h"
#include "backend/payment_sub_module.h"
#include "backend/unregistered_sub_modules.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/io/settings.h"

namespace game {

namespace {

std::string DeviceId() { return engine::SystemInfo::deviceUniqueIdentifier(); }

/// "sgid", "nid", "deviceId" as escaped JSON strings.
std::string AcknowledgementBody(const std::string& nID) {
    JsonBuilder b;
    b.AppendValue("sgid", StringConvert::EscapeString(BackendCoreModule::SgId()));
    b.AppendValue("nid", StringConvert::EscapeString(nID));
    b.AppendValue("deviceId", StringConvert::EscapeString(DeviceId()));
    return b.Close();
}

/// A payload read as a record from its JSON value: an object as it stands, a text that holds a JSON
/// object parsed. Throws engine::json::TypeError when it does not fit, as the reader does.
template <class T>
T ReadPayload(const engine::json::Json& data) {
    T out;
    std::string error;
    // The plain object {"BattleTag":7} and a JSON string holding that same text give the same
    // record.
    if (data.is_string()) {
        auto parsed = engine::json::TryParse(data.get<std::string>(), &error);
        if (parsed && engine::json::TryRead(*parsed, out, &error, engine::json::Match::CaseInsensitive)) return out;
    } else if (engine::json::TryRead(data, out, &error, engine::json::Match::CaseInsensitive)) {
        return out;
    }
    // A failed parse and a failed read both end here as std::runtime_error; DoesFriendRequestExist
    // catches it, the grant and rename handlers let it pass up.
    throw std::runtime_error("the notification's payload does not read: " + error);
}

}  // namespace

// ---------------------------------------------------------------- registration

void NotificationSubModule::OnRegister() {
    receivedNotifications_.emplace();
    // Removing the token before adding it keeps a repeated registration from hooking the same
    // handler twice.
    onNotificationReceived_.Remove(saveLoadedToken_);
    onNotificationReceived_.Add(saveLoadedToken_, [](const std::string& r) { EvaluateNotifications(r); });
    if (auto* module = BackendCoreModule::Module()) {
        module->OnSaveLoaded.Remove(saveLoadedToken_);
        module->OnSaveLoaded.Add(saveLoadedToken_, [] { OnSaveLoaded(); });
    }
}

void NotificationSubModule::OnUnRegister() {
    // Clear drops outside subscribers as well as this module's own handler, so the game has to
    // subscribe again afterwards.
    onNotificationReceived_.Clear();
    for (auto* e :
         {&onDeviceLocked_, &onSupportActive_, &onSaveChangedBySupport_, &onUserBlocked_, &onNameChangedBySupport_})
        e->Clear();
    onSupportItemReceived_.Clear();
    onPayCoinsReceived_.Clear();
    RelevantNIDs.clear();
    notifications_.emplace();
    IsReloading = false;
    pollOutstanding_ = false;
    if (auto* module = BackendCoreModule::Module()) {
        if (pollRoutine_) module->StopRoutine(pollRoutine_);
        module->OnSaveLoaded.Remove(saveLoadedToken_);
    }
    pollRoutine_ = {};
    receivedNotifications_.reset();
    // Zero makes the next StartGetNotifications(30) differ from the stored interval; with 30 left
    // here it would return early and polling would stay off.
    m_ActualNotificationInterval = 0;
    pendingNotificationIds_.clear();
    m_NormalNotificationTime = kNormalNotificationTime;
}

void NotificationSubModule::ResetStaticsForTests() {
    // Unregistering leaves an empty list and the warning flag behind, so both are cleared on top.
    NotificationSubModule().OnUnRegister();
    notifications_.reset();
    itemGiftWarned_ = false;
}

void NotificationSubModule::CheckOnImportantEvents() {
    std::string line = "NotificationSubModule : ";
    if (BackendCoreModule::MultiDeviceEnabled && onDeviceLocked_.empty())
        line += "Event OnDeviceLocked not subscribed || ";
    if (onSupportActive_.empty()) line += "Event OnSupportActive not subscribed || ";
    if (onUserBlocked_.empty()) line += "Event OnUserBlocked not subscribed || ";
    if (onSupportItemReceived_.empty()) line += "Event OnSupportItemReceived not subscribed || ";
    if (onPayCoinsReceived_.empty()) line += "Event OnPayCoinsReceived not subscribed || ";
    engine::Log::Error(line);
}

// ---------------------------------------------------------------- polling

void NotificationSubModule::StartGetNotifications(float interval) {
    if (interval == m_ActualNotificationInterval) return;
    auto* module = BackendCoreModule::Module();
    // The old routine is stopped first so that two loops do not poll side by side. Going from 30
    // to 3 drops the rest of the current wait and begins a fresh one of 3 seconds.
    if (module && pollRoutine_) module->StopRoutine(pollRoutine_);
    m_ActualNotificationInterval = interval;
    pollRoutine_ = module ? BackendCoreModule::StartModuleRoutine(GetNotifications(interval)) : engine::RoutineHandle{};
}

engine::Routine NotificationSubModule::GetNotifications(float interval) {
    // A poll still out is waited for: the new interval goes on from its answer.
    while (pollOutstanding_) co_await engine::NextFrame();
    for (;;) {
        // The wait comes first, so the earliest poll goes out one full interval after the start.
        co_await engine::WaitForSeconds(interval);
        if (BackendCoreModule::SgId().empty()) continue;
        const std::string body = "{\"sgid\":\"" + StringConvert::EscapeString(BackendCoreModule::SgId()) +
                                 "\",\"deviceId\":\"" + StringConvert::EscapeString(DeviceId()) + "\"}";
        // Raised before the request starts, so that it cannot overwrite the result of a callback
        // that runs at once. No reply callback is passed: the answer arrives through the
        // OnNotificationReceived event, and EvaluateNotifications lowers the flag.
        pollOutstanding_ = true;
        engine::RoutineHandle request = BackendCoreModule::StartRoutineToPostToServer(
            BackendCoreModule::CompressGZip(body), ApiCalls::GetAllNotifications, nullptr,
            [] { pollOutstanding_ = false; }, nullptr);
        // A request that ended at once (support load) answers nothing.
        auto* module = BackendCoreModule::Module();
        if (!module || !module->IsRoutineRunning(request)) pollOutstanding_ = false;
        while (pollOutstanding_) co_await engine::NextFrame();
    }
}

// ---------------------------------------------------------------- evaluation

bool NotificationSubModule::Received(const std::string& nID) {
    return receivedNotifications_ && std::find(receivedNotifications_->begin(), receivedNotifications_->end(), nID) !=
                                         receivedNotifications_->end();
}

void NotificationSubModule::Forget(const std::string& nID) {
    if (!receivedNotifications_) return;
    auto it = std::find(receivedNotifications_->begin(), receivedNotifications_->end(), nID);
    if (it != receivedNotifications_->end()) receivedNotifications_->erase(it);
}

void NotificationSubModule::EvaluateNotifications(const std::string& response) {
    // Lowered before the reply is read, so that an unreadable or unsuccessful one still lets the
    // poll loop go on.
    pollOutstanding_ = false;
    BaseResponse reply;
    if (!ReadServerReply(response, reply)) return;
    // The lock is handled ahead of the Success check: a reply with LockedByDevice set and Success
    // false still forbids saving and raises the event.
    if (reply.LockedByDevice) {
        BackendCoreModule::SavingAllowed = false;
        if (!onDeviceLocked_.empty()) onDeviceLocked_.Invoke();
    }
    if (!reply.Success) return;
    // The reply's list as it came: absent and empty read alike here.
    notifications_ = reply.Notifications;
    // Dispatch and SupportIsActive dereference PlayerData without a check, so it has to exist
    // before the loop.
    if (!BackendCoreModule::PlayerData) BackendCoreModule::PlayerData.emplace();
    auto& player = *BackendCoreModule::PlayerData;
    if (reply.Notifications.empty()) {
        if (player.SupportActive) {
            player.SupportActive = false;
            BackendCoreModule::SavePlayerData();
        }
        return;
    }
    if (!receivedNotifications_) receivedNotifications_.emplace();
    bool supportSeen = false;
    for (const Notification& n : reply.Notifications) {
        // Noted even for ids already received: after ClearPendingNotifications, an id the server
        // still lists becomes pending again.
        if (std::find(pendingNotificationIds_.begin(), pendingNotificationIds_.end(), n.Id) ==
            pendingNotificationIds_.end())
            pendingNotificationIds_.push_back(n.Id);
        if (Received(n.Id)) continue;
        // Marked before the dispatch, since handlers may call Forget to have the notification
        // handled again; marking it afterwards would undo that.
        receivedNotifications_->push_back(n.Id);
        Dispatch(n, supportSeen);
    }
    if (player.SupportActive != supportSeen) {
        player.SupportActive = supportSeen;
        BackendCoreModule::SavePlayerData();
    }
}

// Types that match no branch are ignored but stay marked as received.
void NotificationSubModule::Dispatch(const Notification& n, bool& supportSeen) {
    const std::string& type = n.Type;
    if (type == "payment_coins_received") {
        if (PaymentReady()) {
            GivePaymentItem(n);
        } else {
            // Held back: a later reply, once the save is chosen and the packages are there, grants it.
            Forget(n.Id);
        }
    } else if (type == "support_is_active") {
        SupportIsActive(supportSeen);
    } else if (type == "user_is_blocked") {
        if (!onUserBlocked_.empty()) onUserBlocked_.Invoke();
        BackendCoreModule::SavingAllowed = false;
        engine::Log::Info("Blocked");
    } else if (type == "inventory_changed") {
        GiveUserItem(n.Id, n.Data);
    } else if (type == "username_changed_by_admin") {
        NameChangedBySupport(n);
    } else if (type == "savegame_edited_reload_needed") {
        if (!IsReloading) {
            // Set before the event, so that a handler which leads to another reply does not raise
            // it a second time.
            IsReloading = true;
            if (!onSaveChangedBySupport_.empty()) onSaveChangedBySupport_.Invoke();
        }
    } else if (type == "single_device_again") {
        BackendCoreModule::PlayerData->MultiDevice = false;
        BackendCoreModule::PlayerData->OfflineMultiDevice = false;
    } else if (type == "friend_updated") {
        if (BackendCoreModule::FriendsEnabled) {
            FriendsSubModule::SocialUpdatesReceived();
            FriendsSubModule::UpdateFriendStatus(n);
        }
    } else if (type == "friend_new_request") {
        if (BackendCoreModule::FriendsEnabled) FriendsSubModule::SocialUpdatesReceived();
    } else if (type == "message_new_received" || type == "message_read_status_updated") {
        if (BackendCoreModule::MessagesEnabled) MessageSubModule::MessageUpdatesReceived();
    }
}

bool NotificationSubModule::PaymentReady() {
    const auto* module = BackendCoreModule::Module();
    // The payment service listens only once the packages are there; a payout before would find
    // no one to grant it.
    return BackendCoreModule::PaymentEnabled && PaymentSubModule::PaymentInitialized() &&
           PaymentSubModule::PayPackages().has_value() && module && module->Initialized();
}

void NotificationSubModule::SupportIsActive(bool& supportSeen) {
    auto& player = *BackendCoreModule::PlayerData;
    // The change into support stores the player data and, if the save holds blobs, calls Save as
    // well. Both come before SavingAllowed turns false below.
    if (!player.SupportActive) {
        player.SupportActive = true;
        BackendCoreModule::SavePlayerData();
        auto* module = BackendCoreModule::Module();
        if (module && BackendCoreModule::SaveGame && BackendCoreModule::SaveGame->Blobs &&
            !BackendCoreModule::SaveGame->Blobs->empty())
            module->Save();
    }
    supportSeen = true;
    BackendCoreModule::SavingAllowed = false;
    // A subscriber is compulsory. SavingAllowed is already false when this throws.
    if (onSupportActive_.empty()) throw std::logic_error("OnSupportActive has to subscribed to for support handling");
    onSupportActive_.Invoke();
}

void NotificationSubModule::GivePaymentItem(const Notification& n) {
    if (!BackendCoreModule::PaymentEnabled) return;
    if (onPayCoinsReceived_.empty())
        throw std::logic_error("OnPayCoinsReceived has to implemented for payment to work");
    // An id found here was already granted and only lacks its confirmation, so it is acknowledged
    // again without a second payout. Say n7 was paid and the acknowledgement got lost: the next
    // dispatch of n7 ends in DeliverNotification, not in the event.
    if (std::find(RelevantNIDs.begin(), RelevantNIDs.end(), n.Id) != RelevantNIDs.end()) {
        DeliverNotification(n.Id);
        return;
    }
    const auto item = ReadPayload<NotificationPayItem>(n.Data);
    // Stays null when no package carries the payment's name; the event is still raised, so
    // handlers have to cope with null.
    const PayPackage* package = nullptr;
    if (const auto& packages = PaymentSubModule::PayPackages()) {
        for (const PayPackage& p : *packages) {
            if (p.PackageName == item.Payment.Package) {
                package = &p;
                break;
            }
        }
    }
    // The id travels with the payment because this method does not acknowledge a new grant:
    // DeliverNotification needs it once the goods are given.
    onPayCoinsReceived_.Invoke(item.Payment, package, n.Id);
    // Polling sped up for a waiting purchase goes back to 30 seconds; at 30 already, this does
    // nothing.
    StartGetNotifications(m_NormalNotificationTime);
    if (auto* module = BackendCoreModule::Module()) module->SaveLocalSave();
}

void NotificationSubModule::GiveUserItem(const std::string& nID, const engine::json::Json& data) {
    if (onSupportItemReceived_.empty()) {
        // The game grants no support items: the gift stays on the server, the reply goes on.
        if (!itemGiftWarned_) {
            itemGiftWarned_ = true;
            engine::Log::Warning("NotificationSubModule : an item gift of support is left on the server (" + nID +
                                 "); this game grants none");
        }
        return;
    }
    // As with payments, a gift already granted is acknowledged again and not handed out twice.
    if (std::find(RelevantNIDs.begin(), RelevantNIDs.end(), nID) != RelevantNIDs.end()) {
        DeliverNotification(nID);
        return;
    }
    const auto items = ReadPayload<ReceivedItems>(data);
    onSupportItemReceived_.Invoke(items, nID);
    if (auto* module = BackendCoreModule::Module()) module->SaveLocalSave();
}

void NotificationSubModule::NameChangedBySupport(const Notification& n) {
    const auto name = ReadPayload<SupportNameResponse>(n.Data);
    // The retry below calls this method outside EvaluateNotifications, so the player data is not
    // taken for granted here.
    if (!BackendCoreModule::PlayerData) BackendCoreModule::PlayerData.emplace();
    BackendCoreModule::PlayerData->PlayerName = name.Username;
    BackendCoreModule::PlayerData->BattleTag = name.BattleTag;
    if (!onNameChangedBySupport_.empty()) onNameChangedBySupport_.Invoke();
    // The id is reopened, so a later reply that still lists it applies the name and acknowledges
    // again. Assigning the same name and tag twice gives the same result, so RelevantNIDs is not
    // needed here.
    Forget(n.Id);
    // On the first call n refers into the reply being evaluated, which may be gone when a callback
    // runs, so the retry keeps its own copy.
    Notification again = n;
    BackendCoreModule::StartRoutineToPostToServer(BackendCoreModule::CompressGZip(AcknowledgementBody(n.Id)),
                                                  ApiCalls::NotificationDelivered, nullptr, nullptr,
                                                  [again] { NameChangedBySupport(again); });
}

void NotificationSubModule::DeliverNotification(const std::string& notificationId) {
    // Entered before the request goes out, so that the confirmation finds it, and only once,
    // because repeated deliveries pass through here with the same id.
    if (std::find(RelevantNIDs.begin(), RelevantNIDs.end(), notificationId) == RelevantNIDs.end())
        RelevantNIDs.push_back(notificationId);
    // Forgetting the id drives the repeat: while the server still lists it, the next reply
    // dispatches it again, the grant handler finds it in RelevantNIDs and another acknowledgement
    // goes out.
    Forget(notificationId);
    BackendCoreModule::StartRoutineToPostToServer(
        BackendCoreModule::CompressGZip(AcknowledgementBody(notificationId)), ApiCalls::NotificationDelivered,
        [](const std::string& reply) {
            NotificationResponse r;
            // An unreadable or unsuccessful reply keeps the id as unconfirmed. The id removed
            // below is the one named in the reply.
            if (!ReadServerReply(reply, r) || !r.Success) return;
            auto it = std::find(RelevantNIDs.begin(), RelevantNIDs.end(), r.NID);
            if (it != RelevantNIDs.end()) RelevantNIDs.erase(it);
        },
        nullptr, nullptr);
}

// ---------------------------------------------------------------- queries

std::optional<std::string> NotificationSubModule::GetPendingNotificationIds() {
    // Nothing pending gives no value rather than "[]"; the ids a and b give ["a","b"].
    if (pendingNotificationIds_.empty()) return std::nullopt;
    std::string out = "[";
    for (std::size_t i = 0; i < pendingNotificationIds_.size(); ++i) {
        if (i) out += ",";
        out += "\"" + StringConvert::EscapeString(pendingNotificationIds_[i]) + "\"";
    }
    return out + "]";
}

// The pointer leads into notifications_, so it must not be kept past the next successful reply,
// which replaces the list.
const Notification* NotificationSubModule::GetNotificationFromList(const std::string& nID) {
    if (!notifications_) return nullptr;
    for (const Notification& n : *notifications_)
        if (n.Id == nID) return &n;
    return nullptr;
}

bool NotificationSubModule::DoesFriendRequestExist(const std::string& friendSgid, std::string& nID) {
    nID.clear();
    if (!notifications_ || notifications_->empty()) return false;
    for (const Notification& n : *notifications_) {
        if (n.Type != "friend_new_request") continue;
        // Written before the sender is checked, so nID names a matching request only when the
        // method returns true.
        nID = n.Id;
        try {
            if (ReadPayload<FriendRequest>(n.Data).SentBy == friendSgid) return true;
        } catch (const std::exception&) {
            // A request that does not read names no one.
        }
    }
    return false;
}

std::string NotificationSubModule::GetNotificationJson(const engine::json::Json& notificationData) {
    return notificationData.dump();
}

bool NotificationSubModule::CheckIPAdress() {
    const std::string prefix = engine::Settings::GetString("backend.supportNetworkPrefix");
    if (prefix.empty()) return false;
    for (const std::string& address : engine::SystemInfo::ipv4Addresses()) {
        if (address.find("::") != std::string::npos) continue;
        const auto dot = address.rfind('.');
        if (dot == std::string::npos) continue;
        // The last octet is cut off and the rest compared as whole text, so the prefix "10.0" does
        // not match a device in the network "10.0.0".
        if (address.substr(0, dot) == prefix) return true;
    }
    return false;
}

}  // namespace game
