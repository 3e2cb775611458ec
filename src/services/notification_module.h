#pragma once
// The framework's local-notification module: schedules one-time and repeating notifications
// through the device (engine/store/local_notifications.h), remembers the request codes it
// scheduled in the preference "NotificationData" so that it can cancel them all later, and
// clears what the device shows. A scene component of the boot scene, registered under
// INotificationModule; in the game only its registration acts: every start clears the
// notifications the device shows.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/datetime.h"
#include "framework/registry/i_module.h"

namespace Marlix::Modules::Notifications {

class MarlixNotification {
  public:
    virtual ~MarlixNotification() = default;
    std::string ActionButtonText;  // the title
    std::string NotificationText;
    std::string ImagePath;  // not used
    std::string SoundName;  // empty: no sound
    bool Vibrate = false;
    bool ShowLight = false;
    std::string IconBig = "app_icon";
    engine::Color BackgroundColor{0, 0, 0, 0};
    std::uint32_t RequestCode = 0;
};

class UniqueNotification : public MarlixNotification {
  public:
    /// A UTC moment.
    engine::DateTime FireDateTime;
};

class RepeatingNotification : public MarlixNotification {
  public:
    /// The delay of the first delivery and the interval.
    engine::TimeSpan RepeatingInterval;
    engine::TimeSpan TimeOut;
};

struct NotificationModuleEventArgs {
    std::string ErrorMsg;
};

class NotificationModule;

class INotificationModule : public game::IModule {
  public:
    using ErrorHandlerEvent = engine::Event<NotificationModule*, const NotificationModuleEventArgs&>;
    virtual ErrorHandlerEvent& ErrorHandler() = 0;
    virtual void ScheduleLocalNotification(const MarlixNotification& notification) = 0;
    virtual void CancelLocalNotification(const MarlixNotification& notification) = 0;
    virtual void CancelAllLocalNotifications() = 0;
    virtual void ClearAllNotifications() = 0;
};

class NotificationModule : public engine::Component, public INotificationModule {
  public:
    static constexpr const char* kPrefsKey = "NotificationData";
    static constexpr const char* kChannel = "default";

    struct NotificationsData {
        std::vector<std::int32_t> ScheduledNotifications;
    };

    ErrorHandlerEvent& ErrorHandler() override { return errorHandler_; }
    void ScheduleLocalNotification(const MarlixNotification& notification) override;
    void CancelLocalNotification(const MarlixNotification& notification) override;
    void CancelAllLocalNotifications() override;
    void ClearAllNotifications() override;
    void OnRegister() override;

    void CancelLocalNotification(std::uint32_t requestCode);
    void AddNotification(const MarlixNotification& notification);
    void SendLocalNotification(const UniqueNotification& notification);
    void SendLocalNotification(const RepeatingNotification& notification);
    void SaveNotifications();

    const NotificationsData& data() const { return data_; }

  private:
    void Remember(std::uint32_t requestCode);

    ErrorHandlerEvent errorHandler_;
    NotificationsData data_;
};

}  // namespace Marlix::Modules::Notifications

namespace game {
using Marlix::Modules::Notifications::INotificationModule;
using Marlix::Modules::Notifications::NotificationModule;
}  // namespace game
