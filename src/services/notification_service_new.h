#pragma once
// The game's local notifications: each time the application is paused or quits, and while the
// player allows them (UserData::ReceiveNotifications), one set of reminders is scheduled through
// the device (engine/store/local_notifications.h): the end of the daily-project streak, the next
// day's projects, the running project's completion or deadline, two random notes and fixed
// reminders from 4 hours to 28 days, the running timed offer's half time and lowest price, and the
// free gift box becoming ready. Each row has a request code of its own, and the set of the last
// pause is withdrawn before the next is scheduled, so the device holds one set at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/datetime.h"
#include "engine/store/local_notifications.h"
#include "framework/registry/i_service.h"

namespace game {

class QuestService;
class UserService;

class NotificationServiceNew : public IService {
  public:
    static constexpr const char* kChannelId = "ChannelId";
    static constexpr const char* kSmallIcon = "cup_small";
    static constexpr const char* kLargeIcon = "cup_big";
    /// Request codes of the rows: kFirstRequestCode + the row (1 to 16).
    static constexpr std::int64_t kFirstRequestCode = 9100;
    static constexpr int kRows = 16;

    /// A prepared random note: its translation keys (translated when scheduled).
    struct RandomNote {
        std::string headKey;
        std::string bodyKey;
    };

    void OnInitializedAll() override;

    /// Withdraws the last set, then schedules the new one (nothing when the player switched
    /// notifications off).
    void OnGameQuit();
    /// How many sets were scheduled in this run.
    int quitCalls = 0;

    /// amount distinct random notes (all of them when more are asked for).
    std::vector<RandomNote> GetRandomNotes(int amount) const;
    const std::vector<RandomNote>& RandomPushNotes() const { return randomPushNotes_; }

    static engine::notifications::Channel ChannelSettings();

  private:
    void GenerateRandomNotes();
    void GenerateProjectPushes();
    void GenerateDailyPushes();
    void GenerateMonthlyPushes();
    void GenerateOfferNotifications();
    void GenerateGiftBoxNotification();
    /// Schedules row's note at delivery when that lies ahead of now.
    void Schedule(int row, engine::DateTime delivery, const std::string& headKey, const std::string& bodyKey);
    void CancelLastSet();

    QuestService* questService_ = nullptr;
    UserService* userService_ = nullptr;
    std::vector<RandomNote> randomPushNotes_;
    engine::DateTime now_;
};

}  // namespace game
