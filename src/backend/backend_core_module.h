#pragma once
// The save-game backend module. It keeps its object across scene loads.
// Until the save-game client is built it stays local: the save blobs live in one file in the game
// folder ("game.dat", replaced atomically on every save), read at registration; the save-loaded
// event comes one frame after registration.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/io/datetime.h"
#include "engine/io/json.h"
#include "framework/registry/i_module.h"

namespace game {

class BackendSubModule {
  public:
    virtual ~BackendSubModule() = default;
    virtual void OnRegister() {}
};

class BackendCoreModule : public engine::Component, public IModule {
  public:
    /// True while the module is in offline mode.
    static inline bool Offline = false;
    static BackendCoreModule* Current() { return current_.get(); }
    /// The device's UTC clock minus the save-game server's, once the server's time reply came;
    /// none before (no server answers yet).
    static inline std::optional<engine::TimeSpan> ServerTimeDifference;
    /// The save-game server's time now (UTC): the device's UTC time minus the difference; none
    /// while the difference is not known.
    static std::optional<engine::DateTime> GetActualServerTime() {
        if (!ServerTimeDifference) return std::nullopt;
        return engine::DateTime::UtcNow() - *ServerTimeDifference;
    }

    /// Keys come from the settings file; keep them out of the log.
    void SetApiKey(const std::string& apiKey, const std::string& liveApiKey, const std::string& secretKey,
                   bool useLiveServer, bool noLogging);
    void OnRegister() override;
    /// A pause or quit raises OnQuitSaving (the game writes its blobs) and saves.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    template <class T>
    T* RegisterSubModule() {
        auto sub = std::make_unique<T>();
        T* raw = sub.get();
        subModules_.push_back(std::move(sub));
        raw->OnRegister();
        return raw;
    }
    const std::vector<std::unique_ptr<BackendSubModule>>& subModules() const { return subModules_; }

    engine::Event<> OnSaveCorruptAndOffline;
    engine::Event<> OnSaveLoaded;
    engine::Event<> OnConnectionLost;
    engine::Event<> OnQuitSaving;

    // Save blobs: JSON texts by name.
    /// The local save file in the game folder.
    static constexpr const char* kLocalSaveFile = "game.dat";
    /// False after DeleteSaveGame(false): nothing is written any more.
    bool SavingAllowed = true;
    /// Set at registration, once the local save has been read.
    bool Initialized() const { return initialized_; }
    /// Blobs changed since the last save.
    bool LocalChanges() const { return localChanges_; }
    /// True when the local save file was there but could not be read.
    bool LocalSaveCorrupt() const { return localSaveCorrupt_; }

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
    /// Stores obj's JSON text as the blob key (once initialised) and marks it changed.
    template <class T>
    void SetSaveData(const std::string& key, const T& obj) {
        SetSaveText(key, engine::json::ToText(obj));
    }
    std::optional<std::string> GetSavedText(const std::string& saveTag) const;
    void SetSaveText(const std::string& key, std::string text);
    /// Writes the blobs to the local save file; retrySaving is for the server save.
    void StartSaving(bool retrySaving);
    /// Deletes the local save files and stores the saving permission.
    void DeleteSaveGame(bool savingAllowed);
    /// Number of local save files written in this run.
    int savesWritten() const { return savesWritten_; }

    bool apiKeySet() const { return !apiKey_.empty(); }
    bool useLiveServer() const { return useLiveServer_; }

  private:
    engine::Routine RaiseSaveLoadedNextFrame();
    void LoadLocalSave();
    void QuitSave();
    void LogBlobError(const std::string& saveTag, const std::string& error) const;
    std::map<std::string, std::string> blobs_;
    bool initialized_ = false, localChanges_ = false, localSaveCorrupt_ = false;
    int savesWritten_ = 0;
    static inline engine::Ref<BackendCoreModule> current_;
    std::string apiKey_, secretKey_;
    bool useLiveServer_ = true, noLogging_ = false;
    std::vector<std::unique_ptr<BackendSubModule>> subModules_;
};

/// Server notifications (payments, support and block messages).
class NotificationSubModule : public BackendSubModule {
  public:
    static engine::Event<>& OnSupportActive() {
        static engine::Event<> e;
        return e;
    }
    static engine::Event<>& OnUserBlocked() {
        static engine::Event<> e;
        return e;
    }
};

class PaymentSubModule : public BackendSubModule {};
class LoggingSubModul : public BackendSubModule {};

}  // namespace game
