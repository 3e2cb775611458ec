#pragma once
// The device's local notifications: reminders the device shows while the game is not running.
//
//   auto& device = engine::notifications::Device();
//   device.RegisterChannel({.id = "ChannelId", .name = "Default Channel", ...});
//   device.Schedule({.id = 4, .channel = "ChannelId", .title = ..., .delivery = DateTime::Now().AddHours(2)});
//   device.Cancel(4);            // a pending one is withdrawn
//   device.ClearShown();         // the ones the device shows are removed
//
// A notification scheduled with an id that is pending already replaces it.
//
// This machine shows no notifications. Its stand-in keeps the channels, the pending
// notifications (with their local delivery times), the cancels and the clears in the file
// "notifications.json" of the game's folder, replaced atomically on every change, and reads it
// back at the first use of a run, so a developer and a test can read what a phone would show.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/datetime.h"

namespace engine::notifications {

inline constexpr const char* kFileName = "notifications.json";

struct Channel {
    std::string id;
    std::string name;
    std::string description;
    bool showsBadge = false;
    bool showsLights = false;
    bool vibrates = false;
    bool highPriority = false;
    std::string style;    // "popup", "none"...
    std::string privacy;  // "public", "private", "secret"
};

struct Notification {
    std::int64_t id = 0;
    std::string channel;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    /// Local time of the (first) delivery.
    DateTime delivery;
    /// Repeats after the first delivery at this interval (none: once).
    std::optional<TimeSpan> repeatInterval;
    std::optional<TimeSpan> timeout;
    std::string soundName;  // empty: silent
    bool vibrate = false;
    bool lights = false;
    std::uint32_t backgroundColor = 0;  // RGBA
};

class NotificationDevice {
  public:
    virtual ~NotificationDevice() = default;
    virtual void RegisterChannel(const Channel& channel) = 0;
    virtual void Schedule(const Notification& notification) = 0;
    /// Withdraws a pending notification (nothing when none has the id).
    virtual void Cancel(std::int64_t id) = 0;
    /// Removes the notifications the device shows now.
    virtual void ClearShown() = 0;

    /// What the device holds: pending notifications in delivery order, its channels, the ids
    /// cancelled and the clears (local times) of this and earlier runs, newest last.
    virtual std::vector<Notification> Pending() const = 0;
    virtual std::vector<Channel> Channels() const = 0;
    virtual std::vector<std::int64_t> Cancelled() const = 0;
    virtual std::vector<DateTime> Clears() const = 0;
};

/// This device's notifications: the stand-in on the game folder unless replaced.
NotificationDevice& Device();
/// Replaces the device (null: the stand-in again). Tests.
void SetDeviceForTests(std::shared_ptr<NotificationDevice> device);
/// Forgets what the stand-in read, so that the next use reads the game folder's file again.
void ResetForTests();

}  // namespace engine::notifications
