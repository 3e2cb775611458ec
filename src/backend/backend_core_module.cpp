#include "backend/backend_core_module.h"

#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/io/datetime.h"
#include "engine/io/files.h"

namespace game {

void BackendCoreModule::SetApiKey(const std::string& apiKey, const std::string& liveApiKey,
                                  const std::string& secretKey, bool useLiveServer, bool noLogging) {
    current_ = engine::Ref<BackendCoreModule>(this);
    useLiveServer_ = useLiveServer;
    apiKey_ = useLiveServer ? liveApiKey : apiKey;
    secretKey_ = secretKey;
    noLogging_ = noLogging;
    localChanges_ = false;
}

void BackendCoreModule::OnRegister() {
    LoadLocalSave();
    initialized_ = true;
    StartRoutine(RaiseSaveLoadedNextFrame());
}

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
