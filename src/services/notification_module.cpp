/*
 * Turns notification objects into device records and keeps a saved list of the request codes it
 * has scheduled. OnRegister reloads that list and then clears what the device shows. Both
 * SendLocalNotification overloads remember the code, schedule the record and save the list, which
 * is how CancelAllLocalNotifications can reach notifications from an earlier run. Codes are
 * unsigned for callers but signed 32-bit in the list and as device ids, so each crossing uses the
 * same cast.
 */
#include "services/notification_module.h"

#include <algorithm>

#include "engine/core/prefs.h"
#include "engine/io/json.h"
#include "engine/store/local_notifications.h"
#include "framework/registry/module_logger.h"

namespace Marlix::Modules::Notifications {

namespace {

// Packs the colour as 0xRRGGBBAA. Channels are clamped to 0..1 first so none can spill into its
// neighbour, and adding 0.5 rounds: 0.5 gives 127.5 + 0.5 = 128, so {1, 0.5, 0, 1} becomes
// 0xFF8000FF.
std::uint32_t Rgba(const engine::Color& c) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

engine::notifications::Notification DeviceRecord(const MarlixNotification& n, engine::TimeSpan delay) {
    engine::notifications::Notification out;
    // The request code's 32 bits, as the remembered list holds them.
    out.id = static_cast<std::int32_t>(n.RequestCode);
    out.channel = NotificationModule::kChannel;
    out.title = n.ActionButtonText;
    out.text = n.NotificationText;
    out.largeIcon = n.IconBig;
    // Working from a delay means the UTC fire time needs no zone conversion: 30 minutes ahead in
    // UTC is 30 minutes ahead of Now() too.
    out.delivery = engine::DateTime::Now() + delay;
    out.soundName = n.SoundName;
    out.vibrate = n.Vibrate;
    out.lights = n.ShowLight;
    out.backgroundColor = Rgba(n.BackgroundColor);
    return out;
}

}  // namespace

void NotificationModule::OnRegister() {
    data_ = {};
    if (engine::PlayerPrefs::HasKey(kPrefsKey)) {
        std::string error;
        const std::string text = engine::PlayerPrefs::GetString(kPrefsKey);
        std::optional<engine::json::Json> doc = engine::json::TryParse(text, &error);
        // Text that does not parse, a document that is no object and a missing key all end as null
        // here and lead to the warning below.
        const engine::json::Json* list =
            doc && doc->is_object() ? engine::json::Find(*doc, "ScheduledNotifications") : nullptr;
        if (list && list->is_array()) {
            // Elements that are not integers are skipped. Negative codes survive the casts: a
            // saved -1 becomes 4294967295 and Remember turns it back into -1.
            for (const engine::json::Json& code : *list)
                if (code.is_number_integer()) Remember(static_cast<std::uint32_t>(code.get<std::int64_t>()));
        } else {
            game::ModuleLogger::LogWarning(this, std::string("The saved request codes (") + kPrefsKey +
                                                     ") do not read; the module starts with none" +
                                                     (error.empty() ? "" : ": " + error));
        }
    }
    ClearAllNotifications();
}

// Keeps each code once, so scheduling the same code again does not lengthen the list. Codes above
// the signed range wrap: 3000000000 is held as -1294967296.
void NotificationModule::Remember(std::uint32_t requestCode) {
    const auto code = static_cast<std::int32_t>(requestCode);
    auto& list = data_.ScheduledNotifications;
    if (std::find(list.begin(), list.end(), code) == list.end()) list.push_back(code);
}

void NotificationModule::ScheduleLocalNotification(const MarlixNotification& notification) {
    AddNotification(notification);
}

// Dispatches on the dynamic type. A plain MarlixNotification matches neither branch, and nothing
// is scheduled or remembered.
void NotificationModule::AddNotification(const MarlixNotification& notification) {
    if (auto* unique = dynamic_cast<const UniqueNotification*>(&notification))
        SendLocalNotification(*unique);
    else if (auto* repeating = dynamic_cast<const RepeatingNotification*>(&notification))
        SendLocalNotification(*repeating);
}

void NotificationModule::SendLocalNotification(const UniqueNotification& notification) {
    Remember(notification.RequestCode);
    game::ModuleLogger::Log(this,
                            "Scheduling notification with request code " + std::to_string(notification.RequestCode));
    // A moment in the past gives a negative delay; the device shows such a notification at once.
    const engine::TimeSpan delay = notification.FireDateTime - engine::DateTime::UtcNow();
    engine::notifications::Device().Schedule(DeviceRecord(notification, delay));
    SaveNotifications();
}

// The interval doubles as the first delay: with 24 hours, the first delivery comes a day from now,
// not at once.
void NotificationModule::SendLocalNotification(const RepeatingNotification& notification) {
    Remember(notification.RequestCode);
    engine::notifications::Notification record = DeviceRecord(notification, notification.RepeatingInterval);
    record.repeatInterval = notification.RepeatingInterval;
    record.timeout = notification.TimeOut;
    engine::notifications::Device().Schedule(record);
    SaveNotifications();
}

// Writes the whole list in the shape OnRegister reads, for example
// {"ScheduledNotifications":[7,-1]}; the key must stay the same in both places.
void NotificationModule::SaveNotifications() {
    engine::json::Json doc = {{"ScheduledNotifications", data_.ScheduledNotifications}};
    engine::PlayerPrefs::SetString(kPrefsKey, engine::json::Dump(doc));
}

void NotificationModule::CancelLocalNotification(const MarlixNotification& notification) {
    CancelLocalNotification(notification.RequestCode);
}

// Uses the same cast as DeviceRecord, so the id matches the scheduled one. The remembered list is
// left as it is.
void NotificationModule::CancelLocalNotification(std::uint32_t requestCode) {
    engine::notifications::Device().Cancel(static_cast<std::int32_t>(requestCode));
}

void NotificationModule::CancelAllLocalNotifications() {
    // The device calls need the codes, so they come before the list is emptied.
    for (std::int32_t code : data_.ScheduledNotifications) engine::notifications::Device().Cancel(code);
    data_.ScheduledNotifications.clear();
    engine::PlayerPrefs::DeleteKey(kPrefsKey);
}

void NotificationModule::ClearAllNotifications() { engine::notifications::Device().ClearShown(); }

}  // namespace Marlix::Modules::Notifications
