#pragma once
// Server notifications (payments, support and block messages). Until the notification handling
// is built it only passes POST replies on to OnNotificationReceived, which nothing evaluates yet.
#include <string>
#include <vector>

#include "backend/i_sub_module.h"
#include "engine/core/event.h"

namespace game {

class NotificationSubModule : public ISubModule {
  public:
    /// Ids of payment notifications granted but not yet confirmed by the server; kept in the player
    /// file between runs.
    static inline std::vector<std::string> RelevantNIDs;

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
    /// The backend hands it the reply of every successful POST (not during a support load).
    static void OnOnNotificationReceived(const std::string& json) {
        if (!OnNotificationReceived().empty()) OnNotificationReceived().Invoke(json);
    }
};

}  // namespace game
