#pragma once
// Server notifications (payments, support and block messages). Until the notification handling
// is built it only passes POST replies on to OnNotificationReceived, which nothing evaluates yet,
// and keeps what the payment service hands it: the polling interval asked for and the ids of
// granted payments.
#include <algorithm>
#include <string>
#include <vector>

#include "backend/backend_responses.h"
#include "backend/i_sub_module.h"
#include "engine/core/event.h"

namespace game {

struct PayPackage;

class NotificationSubModule : public ISubModule {
  public:
    static constexpr float kNormalNotificationTime = 30;

    static engine::Event<const std::string&>& OnNotificationReceived() {
        static engine::Event<const std::string&> e;
        return e;
    }
    static engine::Event<>& OnSupportActive() {
        static engine::Event<> e;
        return e;
    }
    static engine::Event<>& OnUserBlocked() {
        static engine::Event<> e;
        return e;
    }
    /// A payment notification to grant: the payment, its package among the pay packages (null
    /// when there is none of that name) and the notification id.
    static engine::Event<const Payment&, const PayPackage*, const std::string&>& OnPayCoinsReceived() {
        static engine::Event<const Payment&, const PayPackage*, const std::string&> e;
        return e;
    }
    /// The backend hands it the reply of every successful POST (not during a support load).
    static void OnOnNotificationReceived(const std::string& json) {
        if (!OnNotificationReceived().empty()) OnNotificationReceived().Invoke(json);
    }

    /// Ids of granted notifications whose acknowledgement the server has not confirmed; kept in
    /// the player file as PlayerData::NIDs.
    static inline std::vector<std::string> RelevantNIDs;
    /// The notifications of the last reply that carried any (friend requests are looked up here).
    static inline std::vector<Notification> LastNotifications;

    /// Switches polling to a new interval (3 s while a purchase waits for its goods, else 30 s).
    /// Until polling is built only the interval is kept.
    static void StartGetNotifications(float interval) { m_ActualNotificationInterval = interval; }
    static float ActualNotificationInterval() { return m_ActualNotificationInterval; }

    /// Acknowledges a granted notification. Until acknowledgements are sent the id only joins
    /// RelevantNIDs, so that the grant is not repeated.
    static void DeliverNotification(const std::string& notificationId) {
        if (std::find(RelevantNIDs.begin(), RelevantNIDs.end(), notificationId) == RelevantNIDs.end())
            RelevantNIDs.push_back(notificationId);
    }

    /// Back to the state of a fresh process (tests).
    static void ResetStaticsForTests() {
        RelevantNIDs.clear();
        LastNotifications.clear();
        m_ActualNotificationInterval = 0;
        OnPayCoinsReceived().Clear();
    }

  private:
    static inline float m_ActualNotificationInterval = 0;
};

}  // namespace game
