#pragma once
// The save-game server's notifications: confirmed store payments, support actions (support working
// on the account, a block, a name change, items given, an edited save), the device lock, the return
// to single-device play, friend and message updates. The server puts its list into every POST reply;
// the sub-module also polls for it (30 s, 3 s while a purchase waits for its goods), dispatches each
// notification once per run, hands payments to the payment service and acknowledges what was
// granted. Ids of grants whose acknowledgement the server has not confirmed live in the player file
// (PlayerData::NIDs), so that no payment is granted twice.
//
//   NotificationSubModule::OnPayCoinsReceived().Add(this, &PaymentService::OnPaymentReward);
//   NotificationSubModule::StartGetNotifications(3);     // a purchase waits for its goods
//
// Every notification's payload is read from its JSON value as it came.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend_responses.h"
#include "backend/i_sub_module.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace game {

struct PayPackage;

struct ReceivedItem {
    std::string ItemIdentifier;
    std::int32_t Amount = 0;
    std::string GameUniqueData;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("ItemIdentifier", &ReceivedItem::ItemIdentifier),
                               Field("Amount", &ReceivedItem::Amount),
                               Field("GameUniqueData", &ReceivedItem::GameUniqueData));
    }
};

/// The payload of an "inventory_changed" notification.
struct ReceivedItems {
    std::vector<ReceivedItem> Added_Items, Removed_Items;
    std::string Header, Sender, Message;
    bool Translate = false;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(
            Field("Added_Items", &ReceivedItems::Added_Items), Field("Removed_Items", &ReceivedItems::Removed_Items),
            Field("Header", &ReceivedItems::Header), Field("Sender", &ReceivedItems::Sender),
            Field("Message", &ReceivedItems::Message), Field("Translate", &ReceivedItems::Translate));
    }
};

/// The payload of a "username_changed_by_admin" notification.
struct SupportNameResponse {
    std::string Username;
    std::int32_t Role = 0;
    std::int32_t BattleTag = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Username", &SupportNameResponse::Username),
                               Field("Role", &SupportNameResponse::Role),
                               Field("BattleTag", &SupportNameResponse::BattleTag));
    }
};

/// The reply to an acknowledgement.
struct NotificationResponse {
    std::string NID;
    bool Success = false;
    bool Maintenance = false;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("NID", &NotificationResponse::NID),
                               Field("Success", &NotificationResponse::Success),
                               Field("Maintenance", &NotificationResponse::Maintenance));
    }
};

class NotificationSubModule : public ISubModule {
  public:
    static constexpr float kNormalNotificationTime = 30;

    // ---------------------------------------------------------------- events
    static engine::Event<const std::string&>& OnNotificationReceived() { return onNotificationReceived_; }
    static engine::Event<>& OnDeviceLocked() { return onDeviceLocked_; }
    static engine::Event<>& OnSupportActive() { return onSupportActive_; }
    static engine::Event<>& OnSaveChangedBySupport() { return onSaveChangedBySupport_; }
    static engine::Event<>& OnUserBlocked() { return onUserBlocked_; }
    static engine::Event<>& OnNameChangedBySupport() { return onNameChangedBySupport_; }
    static engine::Event<const ReceivedItems&, const std::string&>& OnSupportItemReceived() {
        return onSupportItemReceived_;
    }
    /// A payment to grant: the payment, its package among the pay packages (null when there is
    /// none of that name) and the notification id.
    static engine::Event<const Payment&, const PayPackage*, const std::string&>& OnPayCoinsReceived() {
        return onPayCoinsReceived_;
    }

    // ---------------------------------------------------------------- class-wide state
    /// Granted, acknowledged, confirmation still missing; kept in the player file.
    static inline std::vector<std::string> RelevantNIDs;
    /// A "savegame_edited_reload_needed" was handled since the save was last chosen.
    static inline bool IsReloading = false;

    void OnRegister() override;
    void OnUnRegister() override;
    void CheckOnImportantEvents() override;

    /// Switches polling to a new interval; the same interval again does nothing.
    static void StartGetNotifications(float interval);
    static float ActualNotificationInterval() { return m_ActualNotificationInterval; }
    /// The backend hands it every successful POST reply (not during a support load).
    static void OnOnNotificationReceived(const std::string& json) {
        if (!onNotificationReceived_.empty()) onNotificationReceived_.Invoke(json);
    }
    static void EvaluateNotifications(const std::string& response);
    /// Acknowledges a granted notification; its id stays in RelevantNIDs until the server confirms.
    static void DeliverNotification(const std::string& notificationId);
    /// The ids seen since the last successful upload as a JSON array text, or none.
    static std::optional<std::string> GetPendingNotificationIds();
    static void ClearPendingNotifications() { pendingNotificationIds_.clear(); }
    /// The list of the last successful reply (none when it had none).
    static const std::optional<std::vector<Notification>>& Notifications() { return notifications_; }
    static const Notification* GetNotificationFromList(const std::string& nID);
    /// Whether the current list holds a friend request of that save-game id; nID its notification.
    static bool DoesFriendRequestExist(const std::string& friendSgid, std::string& nID);
    /// The JSON text of a notification's payload.
    static std::string GetNotificationJson(const engine::json::Json& notificationData);
    /// Whether one of the device's IPv4 addresses lies in the network of the setting
    /// "backend.supportNetworkPrefix" (three octets, "10.0.0"); false without the setting.
    static bool CheckIPAdress();
    /// Whether a poll waits for its reply.
    static bool PollOutstanding() { return pollOutstanding_; }

    /// Back to the state of a fresh process (tests).
    static void ResetStaticsForTests();

  private:
    static engine::Routine GetNotifications(float interval);
    static void OnSaveLoaded() { StartGetNotifications(kNormalNotificationTime); }
    static void Dispatch(const Notification& n, bool& supportSeen);
    static void GivePaymentItem(const Notification& n);
    static void GiveUserItem(const std::string& nID, const engine::json::Json& data);
    static void NameChangedBySupport(const Notification& n);
    static void SupportIsActive(bool& supportSeen);
    static bool PaymentReady();
    static void Forget(const std::string& nID);
    static bool Received(const std::string& nID);

    static inline engine::Event<const std::string&> onNotificationReceived_;
    static inline engine::Event<> onDeviceLocked_, onSupportActive_, onSaveChangedBySupport_, onUserBlocked_,
        onNameChangedBySupport_;
    static inline engine::Event<const ReceivedItems&, const std::string&> onSupportItemReceived_;
    static inline engine::Event<const Payment&, const PayPackage*, const std::string&> onPayCoinsReceived_;

    static inline std::vector<std::string> pendingNotificationIds_;
    static inline std::optional<std::vector<Notification>> notifications_;
    static inline std::optional<std::vector<std::string>> receivedNotifications_;
    static inline bool pollOutstanding_ = false;
    static inline engine::RoutineHandle pollRoutine_;
    static inline float m_ActualNotificationInterval = 0;
    static inline float m_NormalNotificationTime = kNormalNotificationTime;
    static inline engine::EventToken saveLoadedToken_ = engine::NewEventToken();
    static inline bool itemGiftWarned_ = false;
};

}  // namespace game
