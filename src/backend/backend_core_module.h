#pragma once
// The save-game backend module. It keeps its object across scene loads.
// Until the save-game client is built it stays local: no save is found, so a new player starts,
// and the save-loaded event comes one frame after registration.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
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

    /// Keys come from the settings file; keep them out of the log.
    void SetApiKey(const std::string& apiKey, const std::string& liveApiKey, const std::string& secretKey,
                   bool useLiveServer, bool noLogging);
    void OnRegister() override;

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

    bool apiKeySet() const { return !apiKey_.empty(); }
    bool useLiveServer() const { return useLiveServer_; }

  private:
    engine::Routine RaiseSaveLoadedNextFrame();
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
