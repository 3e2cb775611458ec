#pragma once
// The game's log records (game events, play sessions, user levels, achievements) on their way to
// the save-game server. Records wait in queues that live in the player file, so none is lost to a
// restart, and go out in one bulk request every 300 s of game time; a bulk that fails is split by
// kind, and a kind that fails again is sent record by record.
//
//   LoggingSubModul::LogEvent("Purchase_Buff_3", "Purchase", "Buff", "3", 1, 1, 40, 1, level);
//
// Equal game events of one upload interval merge into one record with the summed value and money.
// Every value is escaped on the wire; texts of the game's own come out byte for byte as written.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "backend/i_sub_module.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/io/datetime.h"
#include "engine/io/json.h"

namespace game {

struct LogData {
    std::string text, action, target, item;
    std::int64_t value = 0;
    std::int32_t money = 0;
    std::int32_t currency = 0;
    std::int32_t userLevel = 0;
    std::int32_t timestamp = 0;
    std::int32_t statRelevant = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("text", &LogData::text), Field("action", &LogData::action),
                               Field("target", &LogData::target), Field("item", &LogData::item),
                               Field("value", &LogData::value), Field("money", &LogData::money),
                               Field("currency", &LogData::currency), Field("userLevel", &LogData::userLevel),
                               Field("timestamp", &LogData::timestamp), Field("statRelevant", &LogData::statRelevant));
    }
};

struct UserSessionLogData {
    std::int32_t start = 0, end = 0, userLevel = 0, playtime = 0, timestamp = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("start", &UserSessionLogData::start), Field("end", &UserSessionLogData::end),
                               Field("userLevel", &UserSessionLogData::userLevel),
                               Field("playtime", &UserSessionLogData::playtime),
                               Field("timestamp", &UserSessionLogData::timestamp));
    }
};

struct UserLevelLogData {
    std::int32_t userLevel = 0, playtime = 0, timestamp = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("userLevel", &UserLevelLogData::userLevel),
                               Field("playtime", &UserLevelLogData::playtime),
                               Field("timestamp", &UserLevelLogData::timestamp));
    }
};

struct AchievementLogData {
    std::string achievementId;
    std::int32_t achievementLevel = 0, userLevel = 0, playtime = 0, timestamp = 0;
    std::string text;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(
            Field("achievementId", &AchievementLogData::achievementId),
            Field("achievementLevel", &AchievementLogData::achievementLevel),
            Field("userLevel", &AchievementLogData::userLevel), Field("playtime", &AchievementLogData::playtime),
            Field("timestamp", &AchievementLogData::timestamp), Field("text", &AchievementLogData::text));
    }
};

class LoggingSubModul : public ISubModule {
  public:
    /// Records kept per kind (waiting and in flight together); beyond it the oldest go.
    static constexpr std::size_t kMaxRecordsPerKind = 5000;
    static constexpr float kBulkInterval = 300;

    /// Takes the queues from the player file, starts the upload routine and takes the game's
    /// records (LoggingService) from then on.
    void OnRegister() override;
    void OnUnRegister() override;
    void CheckOnImportantEvents() override;

    // Queueing; each needs the notification sub-module (so that no log goes out during a support
    // session) and throws std::logic_error without it.
    static void LogEvent(const std::string& text, const std::string& action, const std::string& target,
                         const std::string& item, int currency, std::int64_t value, int money, int statRelevant,
                         int userlevel);
    static void LogUserSession(int start, int end, int userLevel, int playtime);
    static void LogUserLevel(int userLevel, int playtime);
    static void LogAchievement(const std::string& achievementId, int achievementLevel, int userLevel, int playtime,
                               const std::string& text);

    /// The quit-saving handler: records in flight go back into the queues, the queues into the
    /// player file.
    static void SetSaveData();
    static void SendBulk();
    static void OnBulkSent(const std::string& json);
    static void OnBulkSentFail();

    /// Array texts of the four kinds: a JSON array of objects whose values are all strings.
    static std::string GenerateLogString(const std::vector<LogData>& list);
    static std::string GenerateUserSessionLogString(const std::vector<UserSessionLogData>& list);
    static std::string GenerateUserLevelLogString(const std::vector<UserLevelLogData>& list);
    static std::string GenerateAchvLogString(const std::vector<AchievementLogData>& list);

    static const std::vector<LogData>& Queue() { return m_LogDataList; }
    static const std::vector<UserSessionLogData>& SessionQueue() { return m_UserSessionLogDataList; }
    static const std::vector<LogData>& Sent() { return m_SentLogDataList; }
    static bool UnsentLogs() { return m_UnsentLogs; }
    static engine::DateTime NextTimestamp() { return m_NextTimestamp; }

    /// Back to the state of a fresh process (tests).
    static void ResetStaticsForTests();

  private:
    static engine::Routine SendLogs();
    template <class T>
    static engine::Routine SendSingleLogs(std::vector<T>* list);
    template <class T>
    static void OnKindFail(std::vector<T>* list);
    static void SendSingleBulk(const std::string& valueName, const std::string& jsonString,
                               void (*success)(const std::string&), void (*failure)());
    static void RequireNotifications();
    static std::int32_t IntervalTimestamp();
    /// The player file's lists: what is in flight and what waits, so that a kill loses none.
    static void StoreInPlayerFile();
    /// The same after one record was logged: only what changed is written again, so logging stays
    /// cheap while thousands of records wait for the server.
    static void StoreLoggedInPlayerFile();
    /// Drops the oldest waiting records beyond the cap; returns how many.
    template <class T>
    static std::size_t Cap(std::vector<T>& queue, const std::vector<T>& sent, const char* kind);

    static inline std::vector<LogData> m_LogDataList, m_SentLogDataList;
    static inline std::vector<UserSessionLogData> m_UserSessionLogDataList, m_SentUserSessionLogDataList;
    static inline std::vector<UserLevelLogData> m_UserLevelLogDataList, m_SentUserLevelLogDataList;
    static inline std::vector<AchievementLogData> m_AchievementLogDataList, m_SentAchievementLogDataList;
    static inline bool m_UnsentLogs = false;
    static inline engine::DateTime m_NextTimestamp;
    static inline bool capWarned_ = false;
    static inline engine::EventToken quitToken_ = engine::NewEventToken();
};

}  // namespace game
