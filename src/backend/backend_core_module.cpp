#include "backend/backend_core_module.h"

#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/io/datetime.h"
#include "engine/io/files.h"

namespace game {

namespace {

/// The local save file: the blob texts by name and the time of the save.
struct LocalSaveGame {
    std::map<std::string, std::string> Blobs;
    std::int64_t LastSave = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Blobs", &LocalSaveGame::Blobs), Field("LastSave", &LocalSaveGame::LastSave));
    }
};

/// Where an unreadable save file is kept, so that the next save does not destroy it.
constexpr const char* kCorruptSaveFile = "game.corrupt.dat";

}  // namespace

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

void BackendCoreModule::LoadLocalSave() {
    blobs_.clear();
    localSaveCorrupt_ = false;
    if (!engine::files::FileExists(kLocalSaveFile)) return;
    std::string error;
    auto text = engine::files::ReadText(kLocalSaveFile, &error);
    LocalSaveGame save;
    if (text && engine::json::TryFromText(*text, save, &error)) {
        blobs_ = std::move(save.Blobs);
        return;
    }
    localSaveCorrupt_ = true;
    if (!noLogging_) engine::Log::Error("Tried loading Corrupted LocalSave! " + error);
    // Keep the unreadable file aside: the new player's first save would replace it otherwise.
    if (text) engine::files::WriteText(kCorruptSaveFile, *text);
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
    LocalSaveGame save;
    save.Blobs = blobs_;
    save.LastSave = engine::DateTime::UtcNow().ToUnixSeconds();
    std::string error;
    if (!engine::files::WriteText(kLocalSaveFile, engine::json::ToText(save), &error)) {
        if (!noLogging_) engine::Log::Error("BackendCoreModule : the local save could not be written: " + error);
        return;
    }
    localChanges_ = false;
    ++savesWritten_;
}

void BackendCoreModule::DeleteSaveGame(bool savingAllowed) {
    engine::files::Delete(kLocalSaveFile);
    engine::files::Delete("playerdata.dat");
    SavingAllowed = savingAllowed;
    blobs_.clear();
    localChanges_ = false;
}

}  // namespace game
