/*
 * Prepares the class-wide backend state, keeps the table of sub-modules and gives the game text
 * access to the live blob store. Keys come first: SetApiKey sets the instance, keys and addresses,
 * and OnRegister, finding itself already the instance, keeps them. OnRegister then rebuilds the
 * save state, decides whether the module starts offline and takes one of three ways into loading.
 * Blob writes are dropped until a save has been chosen; after that each one marks its name for
 * upload and makes the cached hash stale. Since most state is static, teardown clears it by hand.
 */
#include "backend/backend_core_module.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "backend/logging_sub_module.h"
#include "backend/notification_sub_module.h"
#include "backend/payment_sub_module.h"
#include "backend/unregistered_sub_modules.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/io/datetime.h"
#include "engine/io/files.h"
#include "engine/io/settings.h"
#include "framework/json/blob_dictionary.h"
#include "framework/registry/module_manager.h"

namespace game {

// ---------------------------------------------------------------- set-up and registration

namespace {

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is not scanned. The comparison is case-sensitive.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A variable that is set but empty counts as unset, so the fallback wins over a blank value.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

}  // namespace

std::string BackendCoreModule::ApiKeyFromSettings() {
    return EnvOr("HOLLOWMARCH_BACKEND_API_KEY", engine::Settings::GetString("backend.apiKey", ""));
}

std::string BackendCoreModule::SecretKeyFromSettings() {
    return EnvOr("HOLLOWMARCH_BACKEND_SECRET_KEY", engine::Settings::GetString("backend.secretKey", ""));
}

// An unset address and a refused one both give an empty string; only the refusal is logged, and it
// names the setting, not the address.
std::string BackendCoreModule::ServerAddress(bool useLiveServer) {
    const char* setting = useLiveServer ? "backend.baseUrl" : "backend.developBaseUrl";
    std::string url = engine::Settings::GetString(setting, "");
    if (url.empty()) return url;  // no server configured: offline, nothing to say
    // The paths are appended directly to the base, so it has to end in exactly this separator.
    if (!url.empty() && url.back() != '/') url += '/';
    if (StartsWith(url, "https://") ||
        (StartsWith(url, "http://") && engine::Settings::GetBool("backend.allowPlainHttp", false)))
        return url;
    // The key header and the signed saves never go out in the clear.
    engine::Log::Error(std::string("Refused the save-game server address of ") + setting +
                       ": only https addresses are used (plain http needs the setting backend.allowPlainHttp)");
    // An empty base makes ServerConfigured() false, so registration starts offline and no
    // connection check is begun.
    return {};
}

void BackendCoreModule::SetApiKey(const std::string& apiKey, const std::string& liveApiKey,
                                  const std::string& secretKey, bool useLiveServer, bool noLogging) {
    // Has to happen before OnRegister, which otherwise takes the module for one without keys and
    // clears both keys and the base address.
    module_ = engine::Ref<BackendCoreModule>(this);
    // A compressor given earlier through SetCompressor is kept; gzip is only the default.
    if (!compressor) compressor = std::make_shared<BackendModuleGZipCompressor>();
    CloudSaveKeyBuffer.emplace();
    CustomMetaData = {};
    m_RepeatRequests.clear();
    LocalSaveDataChanged = false;
    NoLogging = noLogging;
    noLogging_ = noLogging;
    // The class name is needed here because the parameters hide the static members of the same
    // name.
    BackendCoreModule::secretKey = secretKey;
    BackendCoreModule::apiKey = useLiveServer ? liveApiKey : apiKey;
    useLiveServer_ = useLiveServer;
    // The base comes before Initialize(), which builds every request address from it.
    ApiCalls::BaseUrl = ServerAddress(useLiveServer);
    ApiCalls::Initialize();
}

void BackendCoreModule::SetCompressor(std::shared_ptr<IBackendModuleCompressor> backendModuleCompressor) {
    compressor = std::move(backendModuleCompressor);
}

void BackendCoreModule::OnRegister() {
    // Registered without keys (tests, tools): no server, as with empty addresses.
    if (Module() != this) {
        module_ = engine::Ref<BackendCoreModule>(this);
        if (!compressor) compressor = std::make_shared<BackendModuleGZipCompressor>();
        CloudSaveKeyBuffer.emplace();
        apiKey.clear();
        secretKey.clear();
        ApiCalls::BaseUrl.clear();
        ApiCalls::Initialize();
    }
    ModuleProtocol::SetEnabled(true);
    ModuleProtocol::LogModule("OnRegister");
    // The player's record finds its saves under what it declares of them.
    ModuleManager::Provide<SaveStore>(this);
    const std::string id = engine::Application::identifier();
    // The mirror keys must be built before LoadPlayerData runs, since it repairs the player file
    // from the preferences under these names.
    sgidKey = id + ".sgid";
    hashKey = id + ".hash";
    signKeyKey = id + ".signKey";
    supportKeyKey = id + ".supportKey";
    paymentIdKey = id + ".paymentId";
    SaveGame.emplace();
    SaveGame->Blobs = std::make_shared<BlobDictionary>();
    // A registration reads the files anew (a second module in one process: tests, tools).
    LocalSaveContainer.reset();
    CloudSaveContainer.reset();
    SaveHash.clear();
    diskSaveHash_.clear();
    LocalSaveDataChanged = false;
    // Sub-modules registered before this point are dropped from the table, so they have to be
    // registered after the core module.
    subModules_.clear();
    localSaveProblem_.clear();
    LoadPlayerData();
    m_SessionStart = engine::DateTime::UtcNow();
    // A check of an earlier module died with its component.
    m_ConnectionCheck = false;
    if (!ServerConfigured()) {
        // A setting, not a lost connection: no event, no check, nothing sent.
        Offline = true;
    } else {
        Offline = engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
        if (Offline) {
            // Raised during registration itself: only handlers added beforehand hear that the game
            // started without a network.
            if (!OnConnectionLost.empty()) OnConnectionLost.Invoke();
            StartConnectionCheck();
        }
    }
    ModuleProtocol::LogModule(std::string("offline: ") + (Offline ? "True" : "False"));
    // Nothing is written over a local file that may not be read.
    SavingAllowed = localSaveProblem_.empty();
    // Source and token share one flag, so setting either is seen through both. A new flag for each
    // registration keeps an earlier cancellation from carrying over.
    cancelTokenSource = std::make_shared<bool>(false);
    cancelToken = cancelTokenSource;
    // Removing before adding keeps a single handler when the same module registers twice;
    // otherwise the game info would be requested once per registration.
    OnSaveLoaded.Remove(this, &BackendCoreModule::LoadGameInfo);
    OnSaveLoaded.Add(this, &BackendCoreModule::LoadGameInfo);
    // With initialized_ false, SetSaveText ignores writes, so nothing enters the store before the
    // chosen save is in it.
    initialized_ = choiceMade_ = choiceRunning_ = cloudChosen_ = cloudKeptAside_ = false;
    MetaData.reset();
    SupportLoad = false;
    saveRoutine = {};
    loadRoutine = {};
    asyncTask = false;
    std::string playerInfo;
    // Exactly one branch runs, and a support load takes precedence. If the save-problem event has
    // no handler, the regular load runs instead, as no screen could continue the start.
    if (CheckForSupportLoad(playerInfo)) {
        SupportLoad = true;
        StartSupportLoad(playerInfo);
    } else if (CheckIfCloudSaveExistsWhileOffline() && !OnSaveCorruptAndOffline.empty()) {
        // Nothing is loaded until the save-problem screen says so.
        ModuleProtocol::LogModule("save corrupt and offline");
        OnSaveCorruptAndOffline.Invoke();
    } else {
        LoadPartOnRegister();
    }
}

void BackendCoreModule::Dispose() { DisposeStatics(); }

void BackendCoreModule::DisposeStatics() {
    ModuleProtocol::LogModule("OnDispose");
    PlayerData.reset();
    CloudSaveContainer.reset();
    LocalSaveContainer.reset();
    SaveGame.reset();
    saveRoutine = {};
    SaveHash.clear();
    diskSaveHash_.clear();
    LocalSaveDataChanged = false;
    // Later SetSaveText calls are then ignored instead of creating a new store after the old one
    // was released.
    if (BackendCoreModule* m = Module()) m->initialized_ = false;
    if (CloudSaveKeyBuffer) {
        CloudSaveKeyBuffer->Flush();
        CloudSaveKeyBuffer->ClearBackup();
    }
    // Loops over a copy: a sub-module may change the table while unregistering, and the copied
    // shared pointers keep each one alive until the loop ends.
    for (auto& [key, sub] : std::vector(subModules_)) sub->OnUnRegister();
}

// The flag is class-wide, so a replaced module that is destroyed late must not clear the pending
// check of its successor.
void BackendCoreModule::OnDestroy() {
    // Its routines end with the component: a pending check with them.
    if (module_.get() == this) m_ConnectionCheck = false;
}

// Covers static state only; instance fields of a module that still exists keep their values. The
// instance reference goes first, so sub-modules unregistering below find no current module.
void BackendCoreModule::ResetStaticsForTests() {
    module_.reset();
    NoLogging = SaveOverwritten = SavingAllowed = Offline = Maintenance = false;
    PlayerData.reset();
    CloudSaveContainer.reset();
    MetaData.reset();
    LocalSaveContainer.reset();
    SaveGame.reset();
    LocalSaveDataChanged = false;
    saveRoutine = {};
    asyncTask = false;
    compressor.reset();
    CloudSaveKeyBuffer.reset();
    SaveHash.clear();
    diskSaveHash_.clear();
    SaveRecordProblem = nullptr;
    restart = m_ConnectionCheck = false;
    sgidKey.clear();
    hashKey.clear();
    signKeyKey.clear();
    paymentIdKey.clear();
    supportKeyKey.clear();
    cancelToken.reset();
    FriendsEnabled = MessagesEnabled = NotificationsEnabled = MultiDeviceEnabled = PaymentEnabled = LoggingEnabled =
        false;
    OnLogReceived.Clear();
    ServerTimeDifference.reset();
    uploadClockForTests_ = nullptr;
    uploadsFailingSince_.reset();
    toldSavesKeptOnDevice_ = false;
    apiKey.clear();
    secretKey.clear();
    // Sub-modules keep class-wide lists and callbacks: a fresh process starts without them.
    for (auto& [key, sub] : std::vector(subModules_)) sub->OnUnRegister();
    subModules_.clear();
    PaymentSubModule::ResetStaticsForTests();
    NotificationSubModule::ResetStaticsForTests();
    LoggingSubModul::ResetStaticsForTests();
    ApiCalls::BaseUrl.clear();
    // Runs after the base is cleared, so that no address keeps the former server in front of its
    // path.
    ApiCalls::Initialize();
    ModuleProtocol::Reset();
}

// ---------------------------------------------------------------- sub-modules

ISubModule* BackendCoreModule::FindSubModule(std::type_index key) {
    // Compares the exact class used at registration: a sub-module registered as a derived class is
    // not found under its base.
    for (auto& [k, sub] : subModules_)
        if (k == key) return sub.get();
    return nullptr;
}

void BackendCoreModule::RemoveSubModule(std::type_index key) {
    for (auto it = subModules_.begin(); it != subModules_.end(); ++it)
        if (it->first == key) {
            // Erasing invalidates the iterator, hence the immediate return. RegisterSubModule
            // still holds its own pointer, so the object outlives its entry.
            subModules_.erase(it);
            return;
        }
}

void BackendCoreModule::CheckSubModuleEvents() {
    for (auto& [key, sub] : std::vector(subModules_)) sub->CheckOnImportantEvents();
    BackendCoreModule* m = Module();
    // Without a module both events count as unsubscribed, and both errors are logged.
    if (!m || m->OnQuitSaving.empty()) engine::Log::Error("BackendCoreModule : Event OnQuitSaving not subscribed to");
    if (!m || m->OnSaveLoaded.empty()) engine::Log::Error("BackendCoreModule : Event OnSaveLoaded not subscribed to");
}

engine::RoutineHandle BackendCoreModule::StartModuleRoutine(engine::Routine routine) {
    BackendCoreModule* m = Module();
    // Without a module the routine is dropped unstarted and the caller gets an empty handle.
    if (!m) return {};
    return m->StartRoutine(std::move(routine));
}

// ---------------------------------------------------------------- local save

void BackendCoreModule::LogBlobError(const std::string& saveTag, const std::string& error) const {
    if (!noLogging_) engine::Log::Error("BackendCoreModule : blob \"" + saveTag + "\" could not be read: " + error);
}

// Returns a copy, so later writes to the store do not affect it. No value means the blob or the
// whole store is absent.
std::optional<std::string> BackendCoreModule::GetSavedText(const std::string& saveTag) const {
    if (!SaveGame || !SaveGame->Blobs) return std::nullopt;
    const std::string* text = SaveGame->Blobs->Find(saveTag);
    if (!text) return std::nullopt;
    return *text;
}

// Empty text is ignored, so a blob cannot be blanked or removed this way.
void BackendCoreModule::SetSaveText(const std::string& key, std::string text) {
    if (!initialized_ || text.empty()) return;
    std::string name = key;
    // "Quest Log" is stored as "Quest_Log". GetSavedText and BlobExists pass their name on
    // unchanged, so callers must ask for the form with underscores.
    std::replace(name.begin(), name.end(), ' ', '_');
    if (!SaveGame) SaveGame.emplace();
    if (!SaveGame->Blobs) SaveGame->Blobs = std::make_shared<BlobDictionary>();
    LocalSaveDataChanged = true;
    if (!CloudSaveKeyBuffer) CloudSaveKeyBuffer.emplace();
    // Queues the converted name, because the upload looks the blob up under the key it is stored
    // by.
    CloudSaveKeyBuffer->Push(name);
    SaveGame->Blobs->Set(name, std::move(text));
    // The cached hash describes the blobs before this write; an empty one makes GetSaveHash
    // compute it again.
    SaveHash.clear();
}

bool BackendCoreModule::BlobExists(const std::string& key) {
    return SaveGame && SaveGame->Blobs && SaveGame->Blobs->Find(key) != nullptr;
}

// Registration creates an empty dictionary, so its mere presence proves nothing and its content is
// tested. Looking at the local container too gives true once the file is read, even before the
// choice fills the live store.
bool BackendCoreModule::ExistsSaveGame() {
    return (SaveGame && SaveGame->Blobs && !SaveGame->Blobs->empty()) ||
           (LocalSaveContainer && LocalSaveContainer->Blobs && !LocalSaveContainer->Blobs->empty());
}

}  // namespace game
