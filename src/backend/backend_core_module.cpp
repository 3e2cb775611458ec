#include "backend/backend_core_module.h"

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

namespace game {

// ---------------------------------------------------------------- set-up and registration

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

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

std::string BackendCoreModule::ServerAddress(bool useLiveServer) {
    const char* setting = useLiveServer ? "backend.baseUrl" : "backend.developBaseUrl";
    std::string url = engine::Settings::GetString(setting, "");
    if (url.empty()) return url;  // no server configured: offline, nothing to say
    if (!url.empty() && url.back() != '/') url += '/';
    if (StartsWith(url, "https://") ||
        (StartsWith(url, "http://") && engine::Settings::GetBool("backend.allowPlainHttp", false)))
        return url;
    // The key header and the signed saves never go out in the clear.
    engine::Log::Error(std::string("Refused the save-game server address of ") + setting +
                       ": only https addresses are used (plain http needs the setting backend.allowPlainHttp)");
    return {};
}

void BackendCoreModule::SetApiKey(const std::string& apiKey, const std::string& liveApiKey,
                                  const std::string& secretKey, bool useLiveServer, bool noLogging) {
    module_ = engine::Ref<BackendCoreModule>(this);
    if (!compressor) compressor = std::make_shared<BackendModuleGZipCompressor>();
    CloudSaveKeyBuffer.emplace();
    CustomMetaData = {};
    m_RepeatRequests.clear();
    localChanges_ = false;
    NoLogging = noLogging;
    noLogging_ = noLogging;
    BackendCoreModule::secretKey = secretKey;
    BackendCoreModule::apiKey = useLiveServer ? liveApiKey : apiKey;
    useLiveServer_ = useLiveServer;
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
    const std::string id = engine::Application::identifier();
    sgidKey = id + ".sgid";
    hashKey = id + ".hash";
    signKeyKey = id + ".signKey";
    supportKeyKey = id + ".supportKey";
    paymentIdKey = id + ".paymentId";
    subModules_.clear();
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
            if (!OnConnectionLost.empty()) OnConnectionLost.Invoke();
            StartConnectionCheck();
        }
    }
    ModuleProtocol::LogModule(std::string("offline: ") + (Offline ? "True" : "False"));
    SavingAllowed = true;
    cancelTokenSource = std::make_shared<bool>(false);
    cancelToken = cancelTokenSource;
    OnSaveLoaded.Remove(this, &BackendCoreModule::LoadGameInfo);
    OnSaveLoaded.Add(this, &BackendCoreModule::LoadGameInfo);
    LoadPartOnRegister();
}

void BackendCoreModule::LoadPlayerData() {
    if (!PlayerData) PlayerData.emplace();
}

void BackendCoreModule::LoadPartOnRegister() {
    LoadLocalSave();
    initialized_ = true;
    StartRoutine(RaiseSaveLoadedNextFrame());
}

void BackendCoreModule::Dispose() {
    DisposeStatics();
}

void BackendCoreModule::DisposeStatics() {
    ModuleProtocol::LogModule("OnDispose");
    PlayerData.reset();
    SaveHash.clear();
    if (BackendCoreModule* m = Module()) {
        m->blobs_.clear();
        m->localChanges_ = false;
        m->initialized_ = false;
    }
    if (CloudSaveKeyBuffer) {
        CloudSaveKeyBuffer->Flush();
        CloudSaveKeyBuffer->ClearBackup();
    }
    for (auto& [key, sub] : std::vector(subModules_)) sub->OnUnRegister();
}

void BackendCoreModule::OnDestroy() {
    // Its routines end with the component: a pending check with them.
    if (module_.get() == this) m_ConnectionCheck = false;
}

void BackendCoreModule::ResetStaticsForTests() {
    module_.reset();
    NoLogging = SaveOverwritten = SavingAllowed = Offline = Maintenance = false;
    PlayerData.reset();
    compressor.reset();
    CloudSaveKeyBuffer.reset();
    SaveHash.clear();
    restart = m_ConnectionCheck = false;
    sgidKey.clear();
    hashKey.clear();
    signKeyKey.clear();
    paymentIdKey.clear();
    supportKeyKey.clear();
    cancelToken.reset();
    FriendsEnabled = MessagesEnabled = NotificationsEnabled = MultiDeviceEnabled = PaymentEnabled =
        LoggingEnabled = false;
    OnLogReceived.Clear();
    ServerTimeDifference.reset();
    apiKey.clear();
    secretKey.clear();
    subModules_.clear();
    PaymentSubModule::ResetStaticsForTests();
    NotificationSubModule::ResetStaticsForTests();
    ApiCalls::BaseUrl.clear();
    ApiCalls::Initialize();
    ModuleProtocol::Reset();
}

// ---------------------------------------------------------------- sub-modules

ISubModule* BackendCoreModule::FindSubModule(std::type_index key) {
    for (auto& [k, sub] : subModules_)
        if (k == key) return sub.get();
    return nullptr;
}

void BackendCoreModule::RemoveSubModule(std::type_index key) {
    for (auto it = subModules_.begin(); it != subModules_.end(); ++it)
        if (it->first == key) {
            subModules_.erase(it);
            return;
        }
}

void BackendCoreModule::CheckSubModuleEvents() {
    for (auto& [key, sub] : std::vector(subModules_)) sub->CheckOnImportantEvents();
    BackendCoreModule* m = Module();
    if (!m || m->OnQuitSaving.empty()) engine::Log::Error("BackendCoreModule : Event OnQuitSaving not subscribed to");
    if (!m || m->OnSaveLoaded.empty()) engine::Log::Error("BackendCoreModule : Event OnSaveLoaded not subscribed to");
}

engine::RoutineHandle BackendCoreModule::StartModuleRoutine(engine::Routine routine) {
    BackendCoreModule* m = Module();
    if (!m) return {};
    return m->StartRoutine(std::move(routine));
}

// ---------------------------------------------------------------- local save

engine::Routine BackendCoreModule::RaiseSaveLoadedNextFrame() {
    co_await engine::NextFrame();
    OnSaveLoaded.Invoke();
}

void BackendCoreModule::OnApplicationPause(bool paused) {
    if (paused) QuitSave();
}

void BackendCoreModule::OnApplicationQuit() { QuitSave(); }

void BackendCoreModule::QuitSave() {
    if (!initialized_ || !SavingAllowed) return;
    if (OnQuitSaving.empty())
        engine::Log::Error("BackendCoreModule : Event OnQuitSaving not subscribed to");
    else
        OnQuitSaving.Invoke();
    // The handler normally saves already; write what is still unsaved.
    if (localChanges_) StartSaving(true);
}

// ---- The local save file ----

void BackendCoreModule::LoadLocalSave() {
    localSaveCorrupt_ = false;
    localSaveProblem_.clear();
    switch (localFile_.Load(blobs_)) {
        case LocalSaveFile::State::Missing:
        case LocalSaveFile::State::Loaded:
            return;
        case LocalSaveFile::State::Damaged:
            localSaveCorrupt_ = true;
            if (!noLogging_) engine::Log::Error("Tried loading Corrupted LocalSave! " + localFile_.problem());
            // The new player's first save would replace it otherwise.
            KeepLocalSaveAside("it does not read: " + localFile_.problem());
            return;
        case LocalSaveFile::State::Unreadable:
            // Not damaged, only out of reach: a new player must not take its place.
            localSaveProblem_ = "the save " + engine::files::Resolve(kLocalSaveFile).string() +
                                " cannot be read (" + localFile_.problem() +
                                "); it is left as it is and the game does not start over it";
            SavingAllowed = false;
            engine::Log::Error(localSaveProblem_);
            return;
    }
}

bool BackendCoreModule::KeepLocalSaveAside(const std::string& why) {
    std::string error;
    if (auto name = localFile_.KeepAside(&error)) {
        engine::Log::Warning("The save " + std::string(kLocalSaveFile) + " is kept as " + *name + " (" + why + ")");
        return true;
    }
    // Without a copy the next save would destroy what is left of the player's progress.
    SavingAllowed = false;
    lastSaveError_ = "the save " + std::string(kLocalSaveFile) + " could not be kept aside (" + error +
                     "), so nothing is saved over it";
    engine::Log::Error(lastSaveError_ + "; " + why);
    return false;
}

void BackendCoreModule::LogBlobError(const std::string& saveTag, const std::string& error) const {
    if (!noLogging_) engine::Log::Error("BackendCoreModule : blob \"" + saveTag + "\" could not be read: " + error);
}

std::optional<std::string> BackendCoreModule::GetSavedText(const std::string& saveTag) const {
    auto it = blobs_.find(saveTag);
    if (it == blobs_.end()) return std::nullopt;
    return it->second;
}

void BackendCoreModule::SetSaveText(const std::string& key, std::string text) {
    if (!initialized_ || text.empty()) return;
    blobs_[key] = std::move(text);
    localChanges_ = true;
}

void BackendCoreModule::StartSaving(bool) {
    if (!initialized_ || !SavingAllowed) return;
    std::string error;
    if (!LocalSaveFile::Write(blobs_, engine::DateTime::UtcNow().ToUnixSeconds(), &error)) {
        lastSaveError_ = error;
        if (!noLogging_) engine::Log::Error("BackendCoreModule : the local save could not be written: " + error);
        return;
    }
    lastSaveError_.clear();
    localChanges_ = false;
    ++savesWritten_;
}

void BackendCoreModule::DeleteSaveGame(bool savingAllowed) {
    LocalSaveFile::Delete();
    engine::files::Delete("playerdata.dat");
    SavingAllowed = savingAllowed;
    blobs_.clear();
    localChanges_ = false;
}

}  // namespace game
