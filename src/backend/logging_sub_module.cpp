/*
 * Game events, sessions, level-ups and achievements are queued as records, merged where they
 * match, and uploaded to the save-game server at a fixed interval. Each kind has two class-wide
 * lists: records waiting, and records handed to an upload that is not confirmed yet. The player
 * file mirrors both, in-flight records first, so that a restart can take them up again. A failed
 * bulk is split into one request per kind, and a kind that fails again goes out record by record.
 * OnRegister must run first: it refills the queues from the player file and starts the sending
 * routine.
 */
#include "backend/logging_sub_module.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "backend/backend_core_module.h"
#include "backend/json_builder.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "simulation/logging_service.h"

namespace game {

namespace {

std::string DeviceId() { return engine::SystemInfo::deviceUniqueIdentifier(); }

/// One array entry: the fields as JSON strings, each value escaped.
class Entry {
  public:
    // Texts are escaped and everything else goes through std::to_string, so a value must be
    // convertible to std::string_view or be a number. The key is written as it stands and must
    // need no escape. Add("item", "a").Add("money", 3).Close() gives {"item":"a","money":"3"}.
    template <class V>
    Entry& Add(const char* key, const V& value) {
        // The first field opens the object and later ones bring the separating comma. Close only
        // adds the closing brace, so an Entry needs at least one field to give a complete object.
        text_ += first_ ? "{\"" : ",\"";
        first_ = false;
        text_ += key;
        text_ += "\":\"";
        if constexpr (std::is_convertible_v<const V&, std::string_view>)
            text_ += StringConvert::EscapeString(value);
        else
            text_ += std::to_string(value);
        text_ += '"';
        return *this;
    }
    std::string Close() { return text_ + "}"; }

  private:
    std::string text_;
    bool first_ = true;
};

// Joins the texts that entry returns for the records, in list order. An empty list gives "[]", so
// a bulk body carries a valid array even for a kind without records.
template <class T, class F>
std::string ArrayOf(const std::vector<T>& list, F entry) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ",";
        out += entry(list[i]);
    }
    return out + "]";
}

// The WriteEntry overloads give the array form of a record, used by the bulk uploads; sgid and
// deviceId are left out because the bulk body names them once for all entries.
std::string WriteEntry(const LogData& r) {
    return Entry()
        .Add("item", r.item)
        .Add("text", r.text)
        .Add("money", r.money)
        .Add("value", r.value)
        .Add("action", r.action)
        .Add("currency", r.currency)
        .Add("target", r.target)
        .Add("statRelevant", r.statRelevant)
        .Add("timestamp", r.timestamp)
        .Add("userLevel", r.userLevel)
        .Close();
}
std::string WriteEntry(const AchievementLogData& r) {
    return Entry()
        .Add("timestamp", r.timestamp)
        .Add("achievementId", r.achievementId)
        .Add("achievementLevel", r.achievementLevel)
        .Add("playtime", r.playtime)
        .Add("userLevel", r.userLevel)
        .Add("text", r.text)
        .Close();
}
std::string WriteEntry(const UserLevelLogData& r) {
    return Entry().Add("timestamp", r.timestamp).Add("playtime", r.playtime).Add("userLevel", r.userLevel).Close();
}
std::string WriteEntry(const UserSessionLogData& r) {
    return Entry()
        .Add("start", r.start)
        .Add("end", r.end)
        .Add("timestamp", r.timestamp)
        .Add("playtime", r.playtime)
        .Add("userLevel", r.userLevel)
        .Close();
}

// The single-record bodies: flat, every value a JSON string.
JsonBuilder Single() {
    // Returns a builder that is still open, already holding the two identifiers, so that the
    // SingleBody overloads append their own fields and close it.
    JsonBuilder b;
    b.AppendValue("sgid", StringConvert::EscapeString(BackendCoreModule::SgId()));
    b.AppendValue("deviceId", StringConvert::EscapeString(DeviceId()));
    return b;
}
// The SingleBody overloads write one record as a whole request body for the address SingleUrl
// gives. JsonBuilder does not escape, so each text field passes through EscapeString here, while
// numbers can go in directly.
std::string SingleBody(const LogData& r) {
    JsonBuilder b = Single();
    b.AppendValue("text", StringConvert::EscapeString(r.text));
    b.AppendValue("action", StringConvert::EscapeString(r.action));
    b.AppendValue("target", StringConvert::EscapeString(r.target));
    b.AppendValue("item", StringConvert::EscapeString(r.item));
    b.AppendValue("value", r.value).AppendValue("money", r.money).AppendValue("currency", r.currency);
    b.AppendValue("userLevel", r.userLevel).AppendValue("timestamp", r.timestamp);
    b.AppendValue("statRelevant", r.statRelevant);
    return b.Close();
}
std::string SingleBody(const AchievementLogData& r) {
    JsonBuilder b = Single();
    b.AppendValue("achievementId", StringConvert::EscapeString(r.achievementId));
    b.AppendValue("achievementLevel", r.achievementLevel).AppendValue("userLevel", r.userLevel);
    b.AppendValue("playtime", r.playtime).AppendValue("timestamp", r.timestamp);
    b.AppendValue("text", StringConvert::EscapeString(r.text));
    return b.Close();
}
std::string SingleBody(const UserSessionLogData& r) {
    JsonBuilder b = Single();
    b.AppendValue("start", r.start).AppendValue("end", r.end).AppendValue("userLevel", r.userLevel);
    b.AppendValue("timestamp", r.timestamp).AppendValue("playtime", r.playtime);
    return b.Close();
}
std::string SingleBody(const UserLevelLogData& r) {
    JsonBuilder b = Single();
    b.AppendValue("userLevel", r.userLevel).AppendValue("playtime", r.playtime).AppendValue("timestamp", r.timestamp);
    return b.Close();
}
// Overload resolution picks the address by record type, which lets SendSingleLogs stay one
// template. A further record kind needs its own SingleBody and SingleUrl overloads.
const std::string& SingleUrl(const LogData&) { return ApiCalls::Logging; }
const std::string& SingleUrl(const AchievementLogData&) { return ApiCalls::AchievementLogging; }
const std::string& SingleUrl(const UserSessionLogData&) { return ApiCalls::UserSessionLogging; }
const std::string& SingleUrl(const UserLevelLogData&) { return ApiCalls::UserLevelLogging; }

/// A reply that reads and carries no error; false for one that does not read (logged).
bool ErrorFree(const std::string& json, bool& readable) {
    auto parsed = engine::json::TryParse(json);
    // Reports through readable whether the reply was a JSON object at all; an array or a bare
    // value counts as unreadable just like broken JSON.
    readable = parsed && parsed->is_object();
    if (!readable) {
        engine::Log::Error("LoggingSubModul : the log reply does not read");
        return false;
    }
    // The key is matched in any case and a null value counts as no error: {"error":null} gives
    // true, {"Error":"x"} gives false with readable still true.
    const auto* error = engine::json::Find(*parsed, "Error", engine::json::Match::CaseInsensitive);
    return !error || error->is_null();
}

// Replaces the contents of to with the records that can be read. One that cannot is skipped with a
// warning, so a single bad entry does not cost the rest of its list.
template <class T>
void ReadList(const std::vector<engine::json::Json>& from, std::vector<T>& to, const char* kind) {
    to.clear();
    for (const auto& j : from) {
        T record;
        std::string error;
        if (engine::json::TryRead(j, record, &error, engine::json::Match::CaseInsensitive))
            to.push_back(std::move(record));
        else
            engine::Log::Warning(std::string("LoggingSubModul : a kept ") + kind + " record does not read: " + error);
    }
}

// Writes the records of a followed by those of b. Callers pass the in-flight list first and the
// queue second, which is the order the index arithmetic on the player file's lists relies on.
template <class T>
std::vector<engine::json::Json> WriteList(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<engine::json::Json> out;
    out.reserve(a.size() + b.size());
    for (const auto* list : {&a, &b})
        for (const T& r : *list) out.push_back(engine::json::Write(r));
    return out;
}

// The player file's list after one record was appended to the queue and the oldest `dropped` were
// cut from its front (the new one too when the queue came out empty). A list that did not mirror
// the records before is left to be written whole.
template <class T>
void MirrorAppended(std::vector<engine::json::Json>& fileList, const std::vector<T>& sent, const std::vector<T>& queue,
                    std::size_t dropped) {
    // Rebuilds the count before the append. Example: 2 in flight, 3 queued, one appended and one
    // dropped leaves a queue of 3, so keptOld is 2 and droppedOld is 1, and the file list must
    // hold 2 + 2 + 1 = 5 entries.
    const std::size_t keptOld = queue.empty() ? 0 : queue.size() - 1;
    // An empty queue means the new record was cut as well. It never reached the file list, so it
    // is not counted among the entries to erase; dropped is at least 1 in this case, hence the
    // subtraction cannot wrap around.
    const std::size_t droppedOld = queue.empty() ? dropped - 1 : dropped;
    if (fileList.size() != sent.size() + keptOld + droppedOld) return;
    if (!queue.empty()) fileList.push_back(engine::json::Write(queue.back()));
    // The oldest queued record stands right behind the in-flight ones, so the cut starts there and
    // leaves the in-flight entries alone.
    const auto from = fileList.begin() + static_cast<std::ptrdiff_t>(sent.size());
    fileList.erase(from, from + static_cast<std::ptrdiff_t>(droppedOld));
}

// Appends behind what the target already holds, so records of an earlier unconfirmed upload stay
// in front of newer ones. The source is cleared because its elements are left moved-from.
template <class T>
void MoveAll(std::vector<T>& from, std::vector<T>& to) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

/// The game's records go into the queues while a logging sub-module is registered. Class-wide
/// like the queues, so that the logging service never holds a sub-module that went away.
class GameRecords final : public GameEventLog {
  public:
    void LogEvent(const std::string& text, const std::string& action, const std::string& target,
                  const std::string& item, int currency, std::int64_t value, int money, int statRelevant,
                  int userLevel) override {
        // Tested before the call because LoggingSubModul::LogEvent throws without the notification
        // module; with logging off, an event is simply ignored. With logging on and notifications
        // off, the exception reaches the game code that logged the event.
        if (!BackendCoreModule::LoggingEnabled) return;
        LoggingSubModul::LogEvent(text, action, target, item, currency, value, money, statRelevant, userLevel);
    }
};
// Has static storage duration and no state of its own, so the pointer given to
// LoggingService::InstallEventLog stays valid after any one sub-module is gone.
GameRecords gameRecords;

}  // namespace

// ---------------------------------------------------------------- registration

void LoggingSubModul::OnRegister() {
    LoggingService::InstallEventLog(&gameRecords);
    // The player file's lists hold in-flight and queued records alike, and all of them are read
    // into the queues below. Entries left in the sent lists would therefore be held twice.
    m_SentLogDataList.clear();
    m_SentUserSessionLogDataList.clear();
    m_SentUserLevelLogDataList.clear();
    m_SentAchievementLogDataList.clear();
    if (!BackendCoreModule::PlayerData) BackendCoreModule::PlayerData.emplace();
    const auto& file = *BackendCoreModule::PlayerData;
    ReadList(file.LogDataList, m_LogDataList, "event");
    ReadList(file.UserSessionLogDataList, m_UserSessionLogDataList, "session");
    ReadList(file.UserLevelLogDataList, m_UserLevelLogDataList, "user level");
    ReadList(file.AchievementLogDataList, m_AchievementLogDataList, "achievement");
    m_UnsentLogs = !m_LogDataList.empty() || !m_UserSessionLogDataList.empty() || !m_UserLevelLogDataList.empty() ||
                   !m_AchievementLogDataList.empty();
    // Set before any new record is logged, since IntervalTimestamp stamps records with this time.
    m_NextTimestamp = engine::DateTime::UtcNow().AddSeconds(kBulkInterval);
    BackendCoreModule::StartModuleRoutine(SendLogs());
    if (auto* module = BackendCoreModule::Module()) {
        // Removing the token first keeps a repeated registration from leaving two quit handlers
        // behind.
        module->OnQuitSaving.Remove(quitToken_);
        module->OnQuitSaving.Add(quitToken_, [] { SetSaveData(); });
    }
}

// Empties the lists in memory only. The player file is not touched, so records stored there are
// read again by the next OnRegister.
void LoggingSubModul::OnUnRegister() {
    m_NextTimestamp = engine::DateTime();
    m_UnsentLogs = false;
    for (auto* l : {&m_LogDataList, &m_SentLogDataList}) l->clear();
    for (auto* l : {&m_UserSessionLogDataList, &m_SentUserSessionLogDataList}) l->clear();
    for (auto* l : {&m_UserLevelLogDataList, &m_SentUserLevelLogDataList}) l->clear();
    for (auto* l : {&m_AchievementLogDataList, &m_SentAchievementLogDataList}) l->clear();
    if (auto* module = BackendCoreModule::Module()) module->OnQuitSaving.Remove(quitToken_);
}

void LoggingSubModul::ResetStaticsForTests() {
    // A temporary object is enough to empty the lists, because they belong to the class and not to
    // an instance.
    LoggingSubModul().OnUnRegister();
    LoggingService::InstallEventLog(nullptr);
    capWarned_ = false;
}

void LoggingSubModul::CheckOnImportantEvents() { engine::Log::Error("LoggingSubModul : All Events subscribed"); }

// ---------------------------------------------------------------- queueing

void LoggingSubModul::RequireNotifications() {
    // The logging methods call this before changing anything, so a throw leaves the queues and the
    // player file as they were.
    if (!BackendCoreModule::NotificationsEnabled)
        throw std::logic_error(
            "You need to have the NotificationModule, to avoid sending logs during support sessions");
}

// Records carry the planned time of the next sending run and not the moment they were logged.
// Events logged between two runs thus share a timestamp, which is what allows LogEvent to merge
// them.
std::int32_t LoggingSubModul::IntervalTimestamp() { return static_cast<std::int32_t>(m_NextTimestamp.ToUnixSeconds()); }

// Keeps queue and in-flight records of one kind together within kMaxRecordsPerKind and returns how
// many were cut, which MirrorAppended needs to cut the same entries from the player file. Call it
// after the append.
template <class T>
std::size_t LoggingSubModul::Cap(std::vector<T>& queue, const std::vector<T>& sent, const char* kind) {
    if (queue.size() + sent.size() <= kMaxRecordsPerKind || queue.empty()) return 0;
    // Only queued records can go, since the in-flight ones are already part of a request. If the
    // limit were 5, with 3 in flight and 4 queued, 2 would be dropped; with 6 in flight and 1
    // queued, that one is dropped and the queue ends empty.
    const std::size_t drop = std::min(queue.size(), queue.size() + sent.size() - kMaxRecordsPerKind);
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(drop));
    // One warning serves all four kinds, so a long time without a server does not flood the log.
    if (!capWarned_) {
        capWarned_ = true;
        engine::Log::Warning(std::string("LoggingSubModul : too many ") + kind +
                             " records wait for the server; the oldest are dropped");
    }
    return drop;
}

void LoggingSubModul::LogEvent(const std::string& text, const std::string& action, const std::string& target,
                               const std::string& item, int currency, std::int64_t value, int money, int statRelevant,
                               int userlevel) {
    RequireNotifications();
    LogData r{text, action, target, item, value, money, currency, userlevel, IntervalTimestamp(), statRelevant};
    // Only the waiting queue is searched: a record in flight is already written into a request
    // body, and changing it would lose the added amount. Text and statRelevant are not compared.
    auto same = std::find_if(m_LogDataList.begin(), m_LogDataList.end(), [&](const LogData& q) {
        return q.action == r.action && q.item == r.item && q.target == r.target && q.currency == r.currency &&
               q.userLevel == r.userLevel && q.timestamp == r.timestamp;
    });
    if (!BackendCoreModule::PlayerData) BackendCoreModule::PlayerData.emplace();
    auto& fileList = BackendCoreModule::PlayerData->LogDataList;
    const std::size_t sent = m_SentLogDataList.size();
    if (same != m_LogDataList.end()) {
        // Two matching events with values 5 and 7 become one record with value 12. The merged
        // record keeps the text and statRelevant of the first.
        same->value += r.value;
        same->money += r.money;
        // The queue's entries follow the in-flight ones in the file list: with 2 in flight, the
        // queued record at index 1 is entry 3. When the counts differ this position means nothing,
        // and StoreLoggedInPlayerFile writes the list whole.
        if (fileList.size() == sent + m_LogDataList.size())
            fileList[sent + static_cast<std::size_t>(same - m_LogDataList.begin())] = engine::json::Write(*same);
    } else {
        m_LogDataList.push_back(std::move(r));
        const std::size_t dropped = Cap(m_LogDataList, m_SentLogDataList, "event");
        MirrorAppended(fileList, m_SentLogDataList, m_LogDataList, dropped);
    }
    m_UnsentLogs = true;
    StoreLoggedInPlayerFile();
}

void LoggingSubModul::LogUserSession(int start, int end, int userLevel, int playtime) {
    RequireNotifications();
    // Filled by position, so the values must follow the field order of UserSessionLogData; swapped
    // integers would still compile. Unlike events, sessions are not merged.
    m_UserSessionLogDataList.push_back({start, end, userLevel, playtime, IntervalTimestamp()});
    // PlayerData has to exist from here on, because both MirrorAppended's argument and
    // StoreLoggedInPlayerFile dereference it.
    if (!BackendCoreModule::PlayerData) BackendCoreModule::PlayerData.emplace();
    const std::size_t dropped = Cap(m_UserSessionLogDataList, m_SentUserSessionLogDataList, "session");
    MirrorAppended(BackendCoreModule::PlayerData->UserSessionLogDataList, m_SentUserSessionLogDataList,
                   m_UserSessionLogDataList, dropped);
    m_UnsentLogs = true;
    StoreLoggedInPlayerFile();
}

void LoggingSubModul::LogUserLevel(int userLevel, int playtime) {
    RequireNotifications();
    m_UserLevelLogDataList.push_back({userLevel, playtime, IntervalTimestamp()});
    if (!BackendCoreModule::PlayerData) BackendCoreModule::PlayerData.emplace();
    const std::size_t dropped = Cap(m_UserLevelLogDataList, m_SentUserLevelLogDataList, "user level");
    MirrorAppended(BackendCoreModule::PlayerData->UserLevelLogDataList, m_SentUserLevelLogDataList,
                   m_UserLevelLogDataList, dropped);
    m_UnsentLogs = true;
    StoreLoggedInPlayerFile();
}

void LoggingSubModul::LogAchievement(const std::string& achievementId, int achievementLevel, int userLevel,
                                     int playtime, const std::string& text) {
    RequireNotifications();
    // The text is escaped where it is written, like every other value.
    m_AchievementLogDataList.push_back(
        {achievementId, achievementLevel, userLevel, playtime, IntervalTimestamp(), text});
    if (!BackendCoreModule::PlayerData) BackendCoreModule::PlayerData.emplace();
    const std::size_t dropped = Cap(m_AchievementLogDataList, m_SentAchievementLogDataList, "achievement");
    MirrorAppended(BackendCoreModule::PlayerData->AchievementLogDataList, m_SentAchievementLogDataList,
                   m_AchievementLogDataList, dropped);
    m_UnsentLogs = true;
    StoreLoggedInPlayerFile();
}

// Rewrites all four lists from the records in memory, whatever the file held. Needed after changes
// that MirrorAppended does not follow, such as emptying the in-flight lists.
void LoggingSubModul::StoreInPlayerFile() {
    if (!BackendCoreModule::PlayerData) BackendCoreModule::PlayerData.emplace();
    auto& file = *BackendCoreModule::PlayerData;
    file.LogDataList = WriteList(m_SentLogDataList, m_LogDataList);
    file.UserSessionLogDataList = WriteList(m_SentUserSessionLogDataList, m_UserSessionLogDataList);
    file.UserLevelLogDataList = WriteList(m_SentUserLevelLogDataList, m_UserLevelLogDataList);
    file.AchievementLogDataList = WriteList(m_SentAchievementLogDataList, m_AchievementLogDataList);
}

void LoggingSubModul::StoreLoggedInPlayerFile() {
    // A list that no longer mirrors its records (a replaced player file) is written whole.
    auto& file = *BackendCoreModule::PlayerData;
    // Only the counts are compared; a list of the expected length is left alone, which spares
    // writing every record again for each logged event.
    auto sync = [](auto& fileList, const auto& sent, const auto& queue) {
        if (fileList.size() != sent.size() + queue.size()) fileList = WriteList(sent, queue);
    };
    sync(file.LogDataList, m_SentLogDataList, m_LogDataList);
    sync(file.UserSessionLogDataList, m_SentUserSessionLogDataList, m_UserSessionLogDataList);
    sync(file.UserLevelLogDataList, m_SentUserLevelLogDataList, m_UserLevelLogDataList);
    sync(file.AchievementLogDataList, m_SentAchievementLogDataList, m_AchievementLogDataList);
}

void LoggingSubModul::SetSaveData() {
    // In-flight records first, so that the queue keeps the order they were logged in.
    auto back = [](auto& sent, auto& queue) {
        // With A and B in flight and C queued, the queue becomes A, B, C. The in-flight list is
        // cleared explicitly because a moved-from vector has no guaranteed content.
        sent.insert(sent.end(), std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
        queue = std::move(sent);
        sent.clear();
    };
    back(m_SentLogDataList, m_LogDataList);
    back(m_SentUserSessionLogDataList, m_UserSessionLogDataList);
    back(m_SentUserLevelLogDataList, m_UserLevelLogDataList);
    back(m_SentAchievementLogDataList, m_AchievementLogDataList);
    // The flag is only ever raised here, so that the records put back go out with the next run of
    // SendLogs.
    if (!m_LogDataList.empty() || !m_UserSessionLogDataList.empty() || !m_UserLevelLogDataList.empty() ||
        !m_AchievementLogDataList.empty())
        m_UnsentLogs = true;
    StoreInPlayerFile();
}

// ---------------------------------------------------------------- array texts

std::string LoggingSubModul::GenerateLogString(const std::vector<LogData>& list) {
    // The lambda is needed because WriteEntry is overloaded and its bare name could not be deduced
    // as ArrayOf's callable.
    return ArrayOf(list, [](const LogData& r) { return WriteEntry(r); });
}
std::string LoggingSubModul::GenerateUserSessionLogString(const std::vector<UserSessionLogData>& list) {
    return ArrayOf(list, [](const UserSessionLogData& r) { return WriteEntry(r); });
}
std::string LoggingSubModul::GenerateUserLevelLogString(const std::vector<UserLevelLogData>& list) {
    return ArrayOf(list, [](const UserLevelLogData& r) { return WriteEntry(r); });
}
std::string LoggingSubModul::GenerateAchvLogString(const std::vector<AchievementLogData>& list) {
    return ArrayOf(list, [](const AchievementLogData& r) { return WriteEntry(r); });
}

// ---------------------------------------------------------------- uploads

engine::Routine LoggingSubModul::SendLogs() {
    // Runs for as long as the routine is kept alive. Its first pass comes before any wait, so
    // records taken over from the player file are sent without waiting out an interval.
    for (;;) {
        if (m_UnsentLogs) SendBulk();
        // Renewed on every pass, even when nothing was sent. Events still queued while offline
        // keep their old timestamp and are not merged with those of the next interval.
        m_NextTimestamp = engine::DateTime::UtcNow().AddSeconds(kBulkInterval);
        co_await engine::WaitForSeconds(kBulkInterval);
    }
}

void LoggingSubModul::SendBulk() {
    // Leaves before anything is moved or the flag is lowered, so the next pass tries again with
    // the same queues.
    if (BackendCoreModule::Offline) return;
    // Records of an unconfirmed upload are still in the in-flight lists and go out again together
    // with the new ones. The player file needs no write: in-flight followed by queued gives the
    // same sequence before and after the move.
    MoveAll(m_LogDataList, m_SentLogDataList);
    MoveAll(m_UserSessionLogDataList, m_SentUserSessionLogDataList);
    MoveAll(m_UserLevelLogDataList, m_SentUserLevelLogDataList);
    MoveAll(m_AchievementLogDataList, m_SentAchievementLogDataList);
    JsonBuilder b;
    b.AppendValue("sgid", StringConvert::EscapeString(BackendCoreModule::SgId()));
    b.AppendValue("deviceId", StringConvert::EscapeString(DeviceId()));
    // Each array travels as the content of a JSON string.
    b.AppendValue("items_achievement",
                  StringConvert::EscapeString(GenerateAchvLogString(m_SentAchievementLogDataList)));
    // Values inside the array are escaped a second time here: a quotation mark in a text is \"
    // after Entry and \\\" in the body, and the receiver has to parse twice.
    b.AppendValue("items", StringConvert::EscapeString(GenerateLogString(m_SentLogDataList)));
    b.AppendValue("items_user_level",
                  StringConvert::EscapeString(GenerateUserLevelLogString(m_SentUserLevelLogDataList)));
    b.AppendValue("items_user_session",
                  StringConvert::EscapeString(GenerateUserSessionLogString(m_SentUserSessionLogDataList)));
    // Lowered before the post, so that a failure callback or a record logged meanwhile can raise
    // it again without being overwritten.
    m_UnsentLogs = false;
    BackendCoreModule::StartRoutineToPostToServer(BackendCoreModule::CompressGZip(b.Close()), ApiCalls::BulkLogging,
                                                  &LoggingSubModul::OnBulkSent, &LoggingSubModul::OnBulkSentFail,
                                                  nullptr);
}

void LoggingSubModul::OnBulkSent(const std::string& json) {
    bool readable = false;
    if (ErrorFree(json, readable)) {
        m_SentLogDataList.clear();
        m_SentUserSessionLogDataList.clear();
        m_SentUserLevelLogDataList.clear();
        m_SentAchievementLogDataList.clear();
        // The in-flight entries have to leave the player file too, or the next start would queue
        // and send them again.
        StoreInPlayerFile();
    } else {
        // Refused or unreadable: the records go out again with the next bulk, new records or not.
        m_UnsentLogs = true;
    }
}

// Sends one kind's array under valueName to the same address as the full bulk. jsonString is the
// plain array text; it is escaped here. The callbacks are bare function pointers and cannot
// capture, so they reach their list through the class.
void LoggingSubModul::SendSingleBulk(const std::string& valueName, const std::string& jsonString,
                                     void (*success)(const std::string&), void (*failure)()) {
    JsonBuilder b;
    b.AppendValue("sgid", StringConvert::EscapeString(BackendCoreModule::SgId()));
    b.AppendValue("deviceId", StringConvert::EscapeString(DeviceId()));
    b.AppendValue(valueName, StringConvert::EscapeString(jsonString));
    BackendCoreModule::StartRoutineToPostToServer(BackendCoreModule::CompressGZip(b.Close()), ApiCalls::BulkLogging,
                                                  success, failure, nullptr);
}

namespace {
template <class T>
void OnKindSent(const std::string& json, std::vector<T>& sent) {
    bool readable = false;
    if (ErrorFree(json, readable)) sent.clear();
}
}  // namespace

// Last resort for a kind whose own bulk failed. The routine keeps the pointer across its waits, so
// the list must outlive it, as the class-wide in-flight lists do.
template <class T>
engine::Routine LoggingSubModul::SendSingleLogs(std::vector<T>* list) {
    int sentSinceWait = 0;
    // The newest first; each record leaves the list as it goes, so a save meanwhile keeps the rest.
    while (!list->empty()) {
        // Copied, since pop_back destroys the element and the body is built afterwards.
        const T record = list->back();
        list->pop_back();
        // No callbacks are given, so the record is handed over once and not tried again, whatever
        // the reply.
        BackendCoreModule::StartRoutineToPostToServer(BackendCoreModule::CompressGZip(SingleBody(record)),
                                                      SingleUrl(record), nullptr, nullptr, nullptr);
        // The list is a kind's records in flight, which come first in the player file: the record
        // gone stood right after those left.
        if (!BackendCoreModule::PlayerData) BackendCoreModule::PlayerData.emplace();
        // Fetched anew for each record, because the player file may have been replaced during the
        // wait below.
        auto& file = *BackendCoreModule::PlayerData;
        std::vector<engine::json::Json>* fileList = nullptr;
        std::size_t queued = 0;
        if constexpr (std::is_same_v<T, LogData>)
            fileList = &file.LogDataList, queued = m_LogDataList.size();
        else if constexpr (std::is_same_v<T, UserSessionLogData>)
            fileList = &file.UserSessionLogDataList, queued = m_UserSessionLogDataList.size();
        else if constexpr (std::is_same_v<T, UserLevelLogData>)
            fileList = &file.UserLevelLogDataList, queued = m_UserLevelLogDataList.size();
        else
            fileList = &file.AchievementLogDataList, queued = m_AchievementLogDataList.size();
        // With 3 in flight, 2 queued and 5 file entries, the pop leaves 2 in flight; 5 equals 2 +
        // 2 + 1, and the entry at index 2 is the record just sent. Any other count leaves the list
        // to StoreLoggedInPlayerFile.
        if (fileList->size() == list->size() + queued + 1)
            fileList->erase(fileList->begin() + static_cast<std::ptrdiff_t>(list->size()));
        StoreLoggedInPlayerFile();
        // A pause follows every tenth record unless it was the last: 25 records go out as 10, 10
        // and 5 with two waits, 20 with one. The loop condition is tested again after the wait, as
        // the list may have been emptied meanwhile.
        if (++sentSinceWait == 10 && !list->empty()) {
            sentSinceWait = 0;
            co_await engine::WaitForSeconds(1);
        }
    }
}

void LoggingSubModul::OnBulkSentFail() {
    // Offline, splitting the upload would fail as well. The records stay in flight and the raised
    // flag makes a later SendBulk include them.
    if (BackendCoreModule::Offline) {
        m_UnsentLogs = true;
        return;
    }
    // Kinds are sent apart, so one that the server does not take no longer holds up the others.
    // Empty kinds cause no request.
    if (!m_SentLogDataList.empty())
        SendSingleBulk(
            "items", GenerateLogString(m_SentLogDataList),
            [](const std::string& j) { OnKindSent(j, m_SentLogDataList); }, [] { OnKindFail(&m_SentLogDataList); });
    if (!m_SentAchievementLogDataList.empty())
        SendSingleBulk(
            "items_achievement", GenerateAchvLogString(m_SentAchievementLogDataList),
            [](const std::string& j) { OnKindSent(j, m_SentAchievementLogDataList); },
            [] { OnKindFail(&m_SentAchievementLogDataList); });
    if (!m_SentUserSessionLogDataList.empty())
        SendSingleBulk(
            "items_user_session", GenerateUserSessionLogString(m_SentUserSessionLogDataList),
            [](const std::string& j) { OnKindSent(j, m_SentUserSessionLogDataList); },
            [] { OnKindFail(&m_SentUserSessionLogDataList); });
    if (!m_SentUserLevelLogDataList.empty())
        SendSingleBulk(
            "items_user_level", GenerateUserLevelLogString(m_SentUserLevelLogDataList),
            [](const std::string& j) { OnKindSent(j, m_SentUserLevelLogDataList); },
            [] { OnKindFail(&m_SentUserLevelLogDataList); });
}

// Reached when the request for one kind failed. Offline, its records stay in the list for the next
// bulk; otherwise they are sent one at a time.
template <class T>
void LoggingSubModul::OnKindFail(std::vector<T>* list) {
    if (BackendCoreModule::Offline) {
        m_UnsentLogs = true;
        return;
    }
    BackendCoreModule::StartModuleRoutine(SendSingleLogs(list));
}

}  // namespace game
