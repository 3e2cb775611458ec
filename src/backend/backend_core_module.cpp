#include "backend/backend_core_module.h"

#include "engine/core/routine.h"

namespace game {

void BackendCoreModule::SetApiKey(const std::string& apiKey, const std::string& liveApiKey,
                                  const std::string& secretKey, bool useLiveServer, bool noLogging) {
    current_ = engine::Ref<BackendCoreModule>(this);
    useLiveServer_ = useLiveServer;
    apiKey_ = useLiveServer ? liveApiKey : apiKey;
    secretKey_ = secretKey;
    noLogging_ = noLogging;
}

void BackendCoreModule::OnRegister() {
    StartRoutine(RaiseSaveLoadedNextFrame());
}

engine::Routine BackendCoreModule::RaiseSaveLoadedNextFrame() {
    co_await engine::NextFrame();
    OnSaveLoaded.Invoke();
}

}  // namespace game
