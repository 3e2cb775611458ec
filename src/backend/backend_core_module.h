#pragma once
// The save-game backend module: one per process, on an object of its own that survives scene
// loads. It owns the requests to the save-game server (GET and POST routines stepped once per
// frame), offline mode with its reconnection check and repeat queue, the sub-modules that use
// them, and the save blobs the game reads and writes as text.
//
// Most of its state is class-wide, reachable without the instance:
//
//   BackendCoreModule::StartRoutineToPostToServer(body, ApiCalls::GetAllNotifications,
//       [](const std::string& reply) { ... },   // success: the reply text
//       [] { ... },                              // failure
//       [] { ... });                             // repeat: queued when the request put the module
//                                                // offline, run once the server answers again
//
// Server addresses come from the settings ("backend.baseUrl"); an empty address means that no
// server is configured: the module is offline from its registration on and sends nothing. Keys
// are never logged.
//
// Local files in the game folder, each gzip JSON (plain JSON is read as well), each replaced
// atomically with the file it replaces kept as its previous copy:
//   "playerdata.dat"  the player's identity (PlayerData), readable by the owner alone; its fields
//                     are mirrored in the preferences, which repair it at the next start
//   "game.dat"        the save blobs and the time of the save; its integrity hash lives in the
//                     player file and the ".hash" mirror, never beside it
//   "backup.dat"      the save that lost a save conflict
// At registration the module reads the local save and, online, asks the server for its time,
// the save's meta data and the server save, then chooses one of them (once per start) and raises
// OnSaveLoaded, no earlier than the end of that frame. Every save writes the local files and
// uploads the blobs that changed, gzip-compressed and signed; only the compression of a regular
// save leaves the main thread.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "backend/api_calls.h"
#include "backend/backend_compressor.h"
#include "backend/backend_responses.h"
#include "backend/delayed_buffer.h"
#include "backend/i_sub_module.h"
#include "backend/module_protocol.h"
#include "backend/player_data.h"
#include "backend/save_game.h"
#include "engine/core/atomic_event.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_name.h"
#include "engine/io/bytes.h"
#include "engine/io/datetime.h"
#include "engine/io/json.h"
#include "framework/registry/i_module.h"
#include "simulation/save/save_store.h"

namespace engine::http {
struct Request;
struct Response;
}  // namespace engine::http

namespace game {

class NotificationSubModule;
class PaymentSubModule;
class LoggingSubModul;
class MultiDeviceSubModule;
class FriendsSubModule;
class MessageSubModule;

/// The enable flag that registering a sub-module of exactly the class T sets; none by default.
template <class T>
struct SubModuleEnableFlag {
    static bool* Get() { return nullptr; }
};

class BackendCoreModule : public engine::Component, public IModule, public SaveStore {
  public:
    using SuccessCallback = std::function<void(const std::string&)>;
    using Callback = std::function<void()>;

    BackendCoreModule() = default;

    // ---------------------------------------------------------------- class-wide state
    /// The one instance; set by SetApiKey (or by a registration without keys).
    static BackendCoreModule* Module() { return module_.get(); }
    static BackendCoreModule* Current() { return Module(); }

    /// Suppresses the module's lines in the engine log.
    static inline bool NoLogging = false;
    static inline bool SaveOverwritten = false;
    /// Saves may be written and uploaded; set at registration, cleared by DeleteSaveGame(false).
    static inline bool SavingAllowed = false;
    /// Offline mode: set at registration without network or without a configured server, by a
    /// request that fails in one of the ways that count, cleared by any successful request.
    static inline bool Offline = false;
    /// The server's maintenance state, as the last entry into offline mode reported it.
    static inline bool Maintenance = false;
    /// The player's identity (read from the player file at registration).
    static inline std::optional<::game::PlayerData> PlayerData;
    /// The save received from the server (a record with the time of the next upload before one came).
    static inline std::optional<::game::SaveGame> CloudSaveContainer;
    /// The reply of the meta request.
    static inline std::optional<::game::LoadMetaData> MetaData;
    /// The save read from the local save file.
    static inline std::optional<::game::LocalSaveGame> LocalSaveContainer;
    /// A blob changed since the local save file was last built.
    static inline bool LocalSaveDataChanged = false;
    /// The live blob store the game reads and writes.
    static inline std::optional<::game::SaveGame> SaveGame;
    static inline std::shared_ptr<IBackendModuleCompressor> compressor;
    /// Names of changed blobs waiting for upload.
    static inline std::optional<DelayedBuffer<std::string>> CloudSaveKeyBuffer;
    /// Hash of the live store's blobs, cleared whenever a blob changes. Never logged.
    static inline std::string SaveHash;
    static inline bool restart = false;
    /// The running save upload (none: no upload runs).
    static inline engine::RoutineHandle saveRoutine;
    /// A regular save is under way.
    static inline bool asyncTask = false;
    /// A reconnection check is pending.
    static inline bool m_ConnectionCheck = false;
    // Preference keys of the identity mirrors (application identifier + ".sgid" ...).
    static inline std::string sgidKey, hashKey, signKeyKey, paymentIdKey, supportKeyKey;
    /// Why the blobs of a local save cannot give the game back (no record, or its essential values
    /// do not read); empty when they can. Set by the game; without it every save that reads is played.
    static inline std::function<std::string(const BlobDictionary&)> SaveRecordProblem;
    /// Set to ask a regular save not to upload; nothing in the game asks.
    static inline std::shared_ptr<bool> cancelToken;

    // Which sub-modules are registered.
    static inline bool FriendsEnabled = false, MessagesEnabled = false, NotificationsEnabled = false,
                       MultiDeviceEnabled = false, PaymentEnabled = false, LoggingEnabled = false;

    /// Trace line of each successful request ("> Called: api/... . Response: 200").
    static inline engine::AtomicEvent<const std::string&> OnLogReceived;

    /// The device's UTC clock minus the save-game server's, once the server's time reply came;
    /// none before.
    static inline std::optional<engine::TimeSpan> ServerTimeDifference;
    /// The save-game server's time now (UTC): the device's UTC time minus the difference; none
    /// while the difference is not known.
    static std::optional<engine::DateTime> GetActualServerTime() {
        if (!ServerTimeDifference) return std::nullopt;
        return engine::DateTime::UtcNow() - *ServerTimeDifference;
    }

    // ---------------------------------------------------------------- instance state
    engine::AtomicEvent<> OnSaveLoaded;
    engine::AtomicEvent<> OnQuitSaving;
    engine::AtomicEvent<> OnConnectionLost;
    /// The module is online again after it was offline (the reconnection check or any request
    /// that succeeded).
    engine::AtomicEvent<> OnConnectionRestored;
    engine::AtomicEvent<bool> OnMaintenance;
    engine::AtomicEvent<std::int32_t> OnTimeDifferenceDetected;
    engine::AtomicEvent<> OnSaveCorruptAndOffline;
    /// The saves have failed to reach the server for SavesKeptOnDeviceAfter(); raised once a run.
    engine::AtomicEvent<> OnSavesKeptOnDevice;

    /// Sent as "custom_1" ... "custom_5" with each save.
    std::array<std::int32_t, 5> CustomMetaData{};
    /// When the current stretch of play began.
    engine::DateTime m_SessionStart;
    /// Requests to repeat once the server can be reached again, in the order they were added.
    std::vector<Callback> m_RepeatRequests;
    /// A support load is running: only save and support-load POSTs go out.
    bool SupportLoad = false;
    std::optional<GameInfo> GameInfos;
    std::int32_t m_TimeDifferenceRange = 10;
    /// The server's time as its reply gave it, and the device's UTC clock minus it in seconds.
    engine::DateTime m_ServerTime;
    std::int32_t m_TimeDifference = 0;
    /// The running load request (meta, load or support load).
    engine::RoutineHandle loadRoutine;
    /// The local save failed its integrity check (and no previous copy passed it).
    bool m_SaveManipulated = false;

    // ---------------------------------------------------------------- set-up
    /// Before registration. useLiveServer picks liveApiKey and the live server ("backend.baseUrl",
    /// https) over apiKey and the development server ("backend.developBaseUrl"). Plain http is
    /// used only with "backend.allowPlainHttp".
    void SetApiKey(const std::string& apiKey, const std::string& liveApiKey, const std::string& secretKey,
                   bool useLiveServer, bool noLogging);
    /// Keeps a compressor for the next SetApiKey (tests; the game uses gzip).
    static void SetCompressor(std::shared_ptr<IBackendModuleCompressor> backendModuleCompressor);
    void OnRegister() override;
    void OnGameInitialized() override {}
    void Dispose() override;
    /// Forgets the player and the save state and unregisters every sub-module's handlers; the
    /// sub-module table, the enable flags, Offline, Maintenance and SavingAllowed stay.
    static void DisposeStatics();
    void OnDestroy() override;

    /// Whether a save-game server address is configured (else nothing is ever sent).
    static bool ServerConfigured() { return !ApiCalls::BaseUrl.empty(); }
    /// The API key and secret key of the settings, or of HOLLOWMARCH_BACKEND_API_KEY and
    /// HOLLOWMARCH_BACKEND_SECRET_KEY when these are set.
    static std::string ApiKeyFromSettings();
    static std::string SecretKeyFromSettings();

    // ---------------------------------------------------------------- sub-modules
    /// Creates a T and registers it. A T registered already, or whose OnRegister throws, is
    /// warned about ("Module cannot be registered! ...") and not kept; the returned object then
    /// belongs to the caller alone and no enable flag is set.
    template <class T>
    static std::shared_ptr<T> RegisterSubModule() {
        static_assert(std::is_base_of_v<ISubModule, T>, "a sub-module implements ISubModule");
        auto created = std::make_shared<T>();
        const std::type_index key(typeid(T));
        try {
            if (FindSubModule(key))
                throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                            engine::ShortTypeName<T>());
            subModules_.emplace_back(key, created);
            try {
                created->OnRegister();
            } catch (...) {
                RemoveSubModule(key);
                throw;
            }
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("Module cannot be registered! ") + e.what());
            return created;
        }
        if (bool* flag = SubModuleEnableFlag<T>::Get()) *flag = true;
        return created;
    }
    /// The sub-module registered under T, or null.
    template <class T>
    static T* GetSubModule() {
        return static_cast<T*>(FindSubModule(std::type_index(typeid(T))));
    }
    /// Every sub-module's CheckOnImportantEvents, then an error for each of OnQuitSaving and
    /// OnSaveLoaded without a handler.
    static void CheckSubModuleEvents();
    /// Starts a routine on the module's component (sub-modules' periodic work).
    static engine::RoutineHandle StartModuleRoutine(engine::Routine routine);
    static std::size_t SubModuleCount() { return subModules_.size(); }

    // ---------------------------------------------------------------- identity (read-only)
    static std::int64_t PaymentId() { return PlayerData ? PlayerData->PaymentID : 0; }
    static std::string PlayerName() { return PlayerData ? PlayerData->PlayerName : std::string(); }
    static std::int32_t BattleTag() { return PlayerData ? PlayerData->BattleTag : 0; }
    static std::string SgId() { return PlayerData ? PlayerData->Sgid : std::string(); }
    static std::string SupportKey() { return PlayerData ? PlayerData->SupportKey : std::string(); }

    // ---------------------------------------------------------------- requests
    /// GET with the header "apiKey" and a time-out of "backend.getTimeoutSeconds" (3 s of real
    /// time). Offline, it fails at once and drops the repeat. A failure or a maintenance reply
    /// puts the module offline (repeat queued) before the failure callback runs.
    static void StartRoutineToGetFromServer(std::string url, SuccessCallback successMethod, Callback repeatMethod,
                                            Callback failMethod);
    static engine::Routine GetFromServer(std::string url, SuccessCallback successMethod, Callback repeatMethod,
                                         Callback failMethod);
    /// POST of a gzip body. Without network, after "backend.postTimeoutSeconds" (10 s; for the
    /// bulk log "backend.bulkPostTimeoutSeconds", 30 s) of real time at any game speed, on
    /// status 503 or a maintenance reply the failure callback runs and then the module goes
    /// offline (repeat queued); other errors run only the failure callback.
    static engine::RoutineHandle StartRoutineToPostToServer(engine::Bytes content, std::string url,
                                                            SuccessCallback successMethod, Callback failMethod,
                                                            Callback repeatMethod);
    static engine::Routine PostToServer(engine::Bytes content, std::string url, SuccessCallback successMethod,
                                        Callback failMethod, Callback repeatMethod);
    /// How a POST that was waited for ended: its success callback ran, its failure callback ran,
    /// or no answer came in time (no callback; the request is abandoned).
    enum class WaitedPost { Answered, Failed, Unanswered };
    /// The POST, waited for on the calling thread for at most seconds of real time: the quit's
    /// upload, which no frame would step any more. Its reply goes to no sub-module and changes no
    /// offline state.
    static WaitedPost PostToServerAndWait(engine::Bytes content, const std::string& url, SuccessCallback successMethod,
                                          Callback failMethod, double seconds);
    /// Enters offline mode: queues the repeat, raises OnConnectionLost when it was online and
    /// OnMaintenance on a change, and starts the reconnection check unless one is pending.
    static void SetOffline(const std::string& url, double requestTime, Callback repeatMethod, bool maintenance);
    static void LogOfflineState(const std::string& url, double requestTime, bool offline, bool isError) {}
    /// Every 10 s of scaled time: asks "api/savegame/load/local" whether the server answers.
    static engine::Routine ConnectionCheck();
    /// Ends a check: a reply with Success (and no maintenance) brings the module online and runs
    /// the repeat queue, newest first; "false" or anything else starts the check again.
    static void StopOfflineChecking(const std::string& response);
    /// The registration save of a player without save-game id: all local blobs (before the save
    /// is chosen, the local save becomes the live store), or the dummy list when there are none.
    /// With connectionCheck it is the reconnection check's request: its failure restarts the check.
    static void PostStartSave(bool connectionCheck);

    /// GET "api/game/info" once the save is chosen; the reply is kept in GameInfos.
    void LoadGameInfo();
    void DeserializeGameInfo(const std::string& response);

    // ---------------------------------------------------------------- loading the save
    /// The regular load: the local save, then (online) the server time, meta data and server save.
    void LoadPartOnRegister();
    /// The regular load, run by the save-problem screen's Continue.
    void TriggerLoadPartOnRegisterManually();
    /// Offline, with neither "game.dat" nor its previous copy readable, and a save-game id in the
    /// ".sgid" mirror: the player's progress is only on the server.
    bool CheckIfCloudSaveExistsWhileOffline() const;
    /// The player record of the launch link (its last path segment, Base64 of JSON). False when
    /// there is no link, support loads are switched off ("backend.allowSupportLoad") or the link
    /// does not decode (warned about; the link itself, which holds the support key, is never logged).
    bool CheckForSupportLoad(std::string& playerInfo) const;
    /// Loads the server save of the player record's save-game id with its support key.
    void StartSupportLoad(const std::string& playerInfo);
    void GetTime();
    void HandleGetServerTime(const std::string& json);
    void CheckForTimeDifference();
    void HandleGetServerTimeNewUser(const std::string& json);
    void HandleGetServerTimeStart(const std::string& json);
    std::optional<engine::DateTime> GetLoadServerTime() const {
        return ServerTimeDifference ? std::optional<engine::DateTime>(m_ServerTime) : std::nullopt;
    }
    std::int32_t GetTimeDifference() const { return m_TimeDifference; }
    void LoadMetaData(const std::string& json);
    void LoadData(const std::string& json);
    /// Starts the choice of the save unless it runs or was made in this start already (a later
    /// result is logged and dropped).
    void StartLoadSaveGame();
    /// Takes the local save (takeLocalSave) or the server save; the other one is kept in
    /// "backup.dat"; then OnSaveLoaded.
    void SolveSaveConflict(bool takeLocalSave);
    void CallOnSaveLoaded();
    /// Whether the save has been chosen in this start.
    bool SaveChosen() const { return choiceMade_; }
    /// Opens the choice again, as a save conflict leaves it (tests).
    void ReopenChoiceForTests() { choiceMade_ = initialized_ = false; }
    /// Whether the live store is the server's save.
    bool CloudSaveChosen() const { return cloudChosen_; }
    static std::string GenerateMetaGzipText(const std::string& sgId, const std::string& signature);
    static std::string GenerateLoadGzipText(const std::string& sgid, const std::string& signature);
    static std::string GenerateSupportLoadGzipText(const std::string& sgid, const std::string& supportKey);

    // ---------------------------------------------------------------- the save request
    /// The blob list of the names: [{ "name":"...","data":...}, ...], the dummy entry for none.
    /// A name whose blob is gone is left out with a log line.
    static std::string GetBlobString(const std::vector<std::string>& keys);
    /// The save body: the registration form without sign key or save-game id, else the identified
    /// form signed over its blob list.
    static std::string GenerateSaveString(const std::vector<std::string>& keys, bool supportload, bool quitsave);
    static CompressTask GenerateSaveJsonAsync(const std::vector<std::string>& keys);
    static engine::Bytes GenerateSaveJson(const std::vector<std::string>& keys);
    static CompressTask CompressGZipAsync(std::string save);
    /// The save reply: the identity members that are there and not empty, and, with Success, the
    /// names sent are confirmed.
    static void OnCloudsaveSuccessful(const std::string& json);
    /// Failure callback of every save upload (no answer, an error status, a reply that does not read).
    static void OnCloudsaveFailed();
    /// Whether a save upload is under way.
    static bool UploadRunning();
    /// How long the quit waits for its upload's reply, in real seconds.
    static constexpr double kQuitUploadWaitSeconds = 2;
    /// Saves that have failed this long in a row (no upload confirmed meanwhile) make the module
    /// tell the player, once a run, that the progress is kept on this device only: ten minutes of
    /// real time, or "backend.savesKeptOnDeviceSeconds".
    static std::chrono::steady_clock::duration SavesKeptOnDeviceAfter();
    /// The clock of that count (real time; tests give their own).
    static void SetUploadClockForTests(std::function<std::chrono::steady_clock::time_point()> clock) {
        uploadClockForTests_ = std::move(clock);
    }
    /// Whether uploads wait for a server load (a provisional save, or no server configured).
    static bool UploadsHeldBack();

    /// The request's tag in log lines: " " + the next-to-last and last segment of its address.
    static std::string RequestTag(const std::string& url);
    /// The trace line of a finished request.
    static std::string TraceLine(const std::string& url, long status);

    /// Back to the state of a fresh process (tests).
    static void ResetStaticsForTests();

    // ---------------------------------------------------------------- local files
    static constexpr const char* kPlayerFile = "playerdata.dat";
    static constexpr const char* kLocalSaveFile = "game.dat";
    static constexpr const char* kBackupFile = "backup.dat";
    /// What each write replaced: taken when the file itself does not read or fails its check.
    static constexpr const char* kPreviousPlayerFile = "playerdata.previous.dat";
    static constexpr const char* kPreviousLocalSaveFile = "game.previous.dat";
    /// The save of the earlier local-only game folder, as it was before it was carried over.
    static constexpr const char* kLocalOnlySaveFile = "game.local-only.dat";

    /// Reads the player file (a file that does not read is kept aside and its previous copy taken
    /// when that reads) and repairs it from the preference mirrors, in the order sgid, hash,
    /// signKey, paymentId, supportKey; a repaired file is warned about.
    void LoadPlayerData();
    /// Writes the ".hash" mirror, the preferences and the player file (owner-only), unless saving
    /// is switched off. False, with the reason, when the file could not be written.
    static bool SavePlayerData(std::string* error = nullptr);
    /// Writes the identity mirrors that are set (the payment id always) and the preferences.
    static void SavePlayerPrefs();
    /// The local save hash of a blob dictionary's JSON text: SHA-1 of the text followed by the
    /// secret key reversed, as upper-case hexadecimal pairs joined by "-".
    static std::string GenerateSaveHash(const std::string& saveJson);
    /// The cached hash of the live store's blobs, computed when not cached.
    static std::string GetSaveHash();
    /// The text with its characters (code points) in reverse order.
    static std::string ReverseString(const std::string& text);
    /// SHA-1 of the text followed by the player's sign key, 40 lower-case hexadecimal digits.
    static std::string GenerateSignature(const std::string& firstString);
    /// Reads "game.dat" into LocalSaveContainer and checks its hash. When it does not read or fails
    /// the check and its previous copy passes, the previous copy is taken and the file kept aside;
    /// otherwise a failed check sets m_SaveManipulated and the save still loads, and a file that
    /// does not read is kept aside and leaves the container empty.
    void LoadLocalSave();
    /// Whether "game.dat" cannot be read, decompresses to nothing or is not a local save.
    static bool IsLocalSaveCorrupt();
    /// Makes the server's save the local save: "game.dat" and the hash, then the player file.
    static bool SaveCloudToLocal(std::string* error = nullptr);
    /// Deletes the player file, the local save and their previous copies and the five identity
    /// mirrors, and stores the saving permission.
    static void DeleteSaveGame(bool savingAllowed);
    void DeleteSaves(bool savingAllowed) override { DeleteSaveGame(savingAllowed); }
    static engine::Bytes CompressGZip(const std::string& text);
    static std::string DecompressGZip(const engine::Bytes& bytes);
    /// A "game.dat" of the earlier local-only game (plain JSON, no player file, no identity
    /// mirror) becomes the local save with its hash; it is kept as "game.local-only.dat" first.
    /// Runs again from that copy when an earlier start was ended half-way.
    void CarryOverLocalOnlySave();

    /// Set once the save has been chosen; saving is possible from then on.
    bool Initialized() const { return initialized_; }
    /// Blobs changed since the last local save.
    bool LocalChanges() const { return LocalSaveDataChanged; }
    /// True when the local save file was there but its content did not read (it was kept aside).
    bool LocalSaveCorrupt() const { return localSaveCorrupt_; }
    /// Why a local file, which is there, may not be read (empty when it can be). The file is left
    /// as it is, nothing is saved over it, and start-up stops with this reason.
    const std::string& LocalSaveProblem() const { return localSaveProblem_; }
    /// Keeps the local save file as it was read under a new name before anything replaces it (the
    /// game found part of it unusable); once per loaded file. When no copy can be made, saving
    /// stops, so that the file is not lost.
    bool KeepLocalSaveAside(const std::string& why) override;
    /// Why the last local save was not written; empty after one that was.
    const std::string& LastSaveError() const override { return lastSaveError_; }

    /// A pause or quit raises OnQuitSaving (the game writes its blobs) and saves.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    /// The pause and quit save: OnQuitSaving, then StartQuitSaving.
    void Save();
    /// The synchronous save: the local files and, when names wait, their upload.
    void StartQuitSaving(bool retrySaving);

    /// The blob saveTag read as T, or null when the save has no such blob or it does not read.
    template <class T>
    std::unique_ptr<T> GetSavedData(const std::string& saveTag) {
        auto text = GetSavedText(saveTag);
        if (!text) return nullptr;
        auto out = std::make_unique<T>();
        std::string error;
        if (!engine::json::TryFromText(*text, *out, &error)) {
            LogBlobError(saveTag, error);
            return nullptr;
        }
        return out;
    }
    /// Stores obj's JSON text as the blob key (once initialised; blanks in the key become "_") and
    /// marks it changed for the local save and the next upload.
    template <class T>
    void SetSaveData(const std::string& key, const T& obj) {
        SetSaveText(key, engine::json::ToText(obj));
    }
    std::optional<std::string> GetSavedText(const std::string& saveTag) const override;
    void SetSaveText(const std::string& key, std::string text) override;
    /// The local save record of the live store (its hash put into the player record), or nothing
    /// when no blob changed (unless quitsave) or the store is empty.
    static std::optional<::game::SaveGame> CreateLocalSavegame(bool quitsave);
    /// Writes "game.dat" and then the player file when the store holds blobs. False, with the
    /// reason in LastSaveError, when a file could not be written.
    bool SaveLocalSave();
    /// The same with the compression off the main thread; a newer local save written meanwhile
    /// is not replaced.
    engine::Routine SaveLocalSaveAsync();
    /// The regular save: returns at once; a save still under way makes it do nothing.
    void StartSaving(bool retrySaving) override;
    engine::Routine StartSavingAsync(bool retrySaving, bool force);
    /// Number of local save files written in this run.
    int savesWritten() const { return savesWritten_; }
    /// Whether a blob of that name is stored; whether any blob is stored here or in the local save.
    static bool BlobExists(const std::string& key);
    static bool ExistsSaveGame();

    bool apiKeySet() const { return !apiKey.empty(); }
    bool useLiveServer() const { return useLiveServer_; }

  private:
    // Value of the "apiKey" header and the secret of the local save hash: never logged.
    static inline std::string apiKey, secretKey;
    static inline engine::Ref<BackendCoreModule> module_;
    static inline std::vector<std::pair<std::type_index, std::shared_ptr<ISubModule>>> subModules_;

    static ISubModule* FindSubModule(std::type_index key);
    static void RemoveSubModule(std::type_index key);
    /// The base address of the settings for the chosen server, or empty (none, or refused).
    static std::string ServerAddress(bool useLiveServer);
    void StartConnectionCheck();
    static engine::http::Request PostRequest(engine::Bytes content, const std::string& url, double timeoutSeconds);
    /// What the end of a POST does: callbacks, offline mode and (handReplyOn) the reply hook.
    static void FinishPost(const engine::http::Response& r, const std::string& url,
                           const SuccessCallback& successMethod, const Callback& failMethod,
                           const Callback& repeatMethod, bool handReplyOn);
    /// Offline is cleared; OnConnectionRestored when it was set.
    static void GoOnline();
    static std::chrono::steady_clock::time_point UploadClockNow();
    static void NoteUploadConfirmed();
    static void NoteUploadFailed();
    static inline std::function<std::chrono::steady_clock::time_point()> uploadClockForTests_;
    /// When the saves began to fail (none: the last one was confirmed, or none failed yet).
    static inline std::optional<std::chrono::steady_clock::time_point> uploadsFailingSince_;
    static inline bool toldSavesKeptOnDevice_ = false;
    engine::Routine LoadSaveGame();
    engine::Routine SolveSaveConflictRoutine(bool takeLocalSave);
    static engine::Routine PostStartSaveRoutine(bool connectionCheck);
    /// Takes the chosen store's record and raises OnSaveLoaded.
    void FinishChoice();
    /// Writes a local save record; seq orders the writes so that an older one never replaces a
    /// newer one. The hash is the one of the record's blobs.
    bool WriteLocalSave(const ::game::SaveGame& record, const engine::Bytes& bytes, const std::string& hash,
                        std::uint64_t seq);
    void LogBlobError(const std::string& saveTag, const std::string& error) const;
    /// Stops start-up and saving over a local file that may not be read.
    void RefuseUnreadableFile(const std::string& problem);
    /// Takes the previous copy of the local save in place of a file that is damaged (when the copy
    /// reads) or fails the check (when the copy passes it); the failing file is kept aside first.
    /// passes says whether the copy passes the check. False when the copy is not taken.
    /// keptAlready names the copy when the failing file was kept aside already.
    bool TakePreviousLocalSave(const std::string& failingBytes, bool damaged, const std::string& why, bool& passes,
                               const std::optional<std::string>& keptAlready = std::nullopt);
    /// Keeps a previous copy of the local save that is there (and cannot be played) aside before a
    /// new player's saves replace it; when no copy can be made, saving stops.
    bool KeepDamagedPreviousAside();
    /// Whether a local save of that hash is the game's own: the player file's hash (repaired or
    /// as the file held it) or the one before it.
    bool HashAccepted(const std::string& hash) const;
    static std::string RecordProblemOf(const ::game::LocalSaveGame& save);

    bool initialized_ = false, localSaveCorrupt_ = false;
    std::string localSaveProblem_, lastSaveError_;
    /// The hash of the local save on the disk (empty when none is known).
    static inline std::string diskSaveHash_;
    /// The hash the player file held before the preference mirror repaired it.
    std::string playerFileHash_;
    /// The local save file as it was read, for a copy kept aside, and the name of that copy.
    std::string loadedLocalBytes_;
    std::optional<std::string> localKeptAs_;
    int savesWritten_ = 0;
    bool choiceMade_ = false, choiceRunning_ = false, cloudChosen_ = false;
    /// The server save that was chosen, kept aside once when the game finds it unusable.
    bool cloudKeptAside_ = false;
    // Local save writes: the number of the last one begun and of the last one written.
    std::uint64_t localSeq_ = 0, localWrittenSeq_ = 0;
    bool useLiveServer_ = true;
    bool noLogging_ = false;
    /// The quit save is under way (its upload is waited for).
    bool quitting_ = false;
    std::shared_ptr<bool> cancelTokenSource;
};

#define HM_SUB_MODULE_FLAG(Class, Flag)                         \
    template <>                                                 \
    struct SubModuleEnableFlag<Class> {                         \
        static bool* Get() { return &BackendCoreModule::Flag; } \
    };
HM_SUB_MODULE_FLAG(NotificationSubModule, NotificationsEnabled)
HM_SUB_MODULE_FLAG(PaymentSubModule, PaymentEnabled)
HM_SUB_MODULE_FLAG(LoggingSubModul, LoggingEnabled)
HM_SUB_MODULE_FLAG(MultiDeviceSubModule, MultiDeviceEnabled)
HM_SUB_MODULE_FLAG(FriendsSubModule, FriendsEnabled)
HM_SUB_MODULE_FLAG(MessageSubModule, MessagesEnabled)
#undef HM_SUB_MODULE_FLAG

}  // namespace game
