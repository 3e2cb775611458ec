// Loading the save: the local save, the server time, the save's meta data and the server save,
// the choice between them, support loads from a launch link, and the save conflict.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "backend/backend_core_module.h"
#include "backend/json_builder.h"
#include "backend/notification_sub_module.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/routine.h"
#include "engine/io/datetime.h"
#include "engine/io/files.h"
#include "engine/io/hash.h"
#include "engine/io/settings.h"

namespace game {

namespace {

void LogModule(const std::string& message) { ModuleProtocol::LogModule(message); }

std::string Count(const ::game::SaveGame& store) { return std::to_string(store.Blobs ? store.Blobs->size() : 0); }

/// A server save worth playing: a reply that says so and brings blobs.
bool IsRealServerSave(const std::optional<::game::SaveGame>& cloud) {
    return cloud && cloud->Success && cloud->Blobs && !cloud->Blobs->empty();
}

std::int64_t NowSeconds() { return static_cast<std::int64_t>(engine::DateTime::UtcNow().ToUnixSeconds()); }

/// The state of one local save file: missing, reads as a save, does not read, or may not be opened.
enum class LocalState { Missing, Reads, Damaged, Unopenable };

LocalState LocalSaveState(const char* name) {
    namespace files = engine::files;
    switch (files::KindOf(name)) {
        case files::PathKind::Missing:
            return LocalState::Missing;
        case files::PathKind::File:
            break;
        default:
            return LocalState::Unopenable;
    }
    // A file larger than any save is damaged; it is not read to find that out.
    std::error_code ec;
    if (std::filesystem::file_size(files::Resolve(name), ec) > 64u * 1024u * 1024u && !ec) return LocalState::Damaged;
    auto bytes = files::ReadBytes(name);
    if (!bytes) return LocalState::Unopenable;
    const std::string text = BackendCoreModule::DecompressGZip(*bytes);
    LocalSaveGame save;
    return !text.empty() && ReadLocalSaveGame(text, save) ? LocalState::Reads : LocalState::Damaged;
}

}  // namespace

// ---------------------------------------------------------------- the regular load

void BackendCoreModule::LoadPartOnRegister() {
    if (localSaveProblem_.empty()) CarryOverLocalOnlySave();
    LoadLocalSave();
    if (Offline) {
        LogModule("Offline, load savegame immediately");
        StartLoadSaveGame();
    } else if (SgId().empty()) {
        LogModule("no sgid, start backend save");
        PostStartSave(false);
        GetTime();
    } else {
        LogModule("online, load time");
        StartRoutineToGetFromServer(
            ApiCalls::Time, [this](const std::string& json) { HandleGetServerTimeStart(json); }, nullptr,
            [this] { StartLoadSaveGame(); });
    }
}

void BackendCoreModule::TriggerLoadPartOnRegisterManually() {
    // The screen's Continue: the player plays what is there, which must not go up over the
    // server's save before that has been loaded.
    if (!PlayerData) PlayerData.emplace();
    if (!PlayerData->Sgid.empty() && !PlayerData->ProvisionalSave) {
        PlayerData->ProvisionalSave = true;
        engine::Log::Warning(
            "The save is played without the server's save; it is not uploaded until the server's "
            "save has been loaded, which then takes its place");
        if (SavingAllowed) SavePlayerData();
    }
    LoadPartOnRegister();
}

bool BackendCoreModule::CheckIfCloudSaveExistsWhileOffline() const {
    // Without a server address there is no server save to wait for: the local rules decide.
    if (!Offline || !ServerConfigured()) return false;
    if (sgidKey.empty() || !engine::PlayerPrefs::HasKey(sgidKey) || engine::PlayerPrefs::GetString(sgidKey).empty())
        return false;
    // A file that may not be opened is not lost: start-up stops over it instead.
    const LocalState current = LocalSaveState(kLocalSaveFile);
    if (current == LocalState::Reads || current == LocalState::Unopenable) return false;
    // The copy before is played in its place when it reads.
    return LocalSaveState(kPreviousLocalSaveFile) != LocalState::Reads;
}

// ---------------------------------------------------------------- support load

bool BackendCoreModule::CheckForSupportLoad(std::string& playerInfo) const {
    playerInfo.clear();
    const std::string link = engine::Application::absoluteURL();
    if (link.empty()) return false;
    if (!engine::Settings::GetBool("backend.allowSupportLoad", false)) {
        engine::Log::Warning("The game was launched from a link; support loads are switched off, so it is ignored");
        return false;
    }
    const auto slash = link.rfind('/');
    const std::string segment = slash == std::string::npos ? link : link.substr(slash + 1);
    auto decoded = engine::hash::Base64Decode(segment);
    ::game::PlayerData record;
    if (!decoded || !ReadPlayerData(engine::AsText(*decoded), record) || record.Sgid.empty()) {
        engine::Log::Warning("The link the game was launched from is not a support link; it is ignored");
        return false;
    }
    playerInfo.assign(decoded->begin(), decoded->end());
    return true;
}

void BackendCoreModule::StartSupportLoad(const std::string& playerInfo) {
    ::game::PlayerData record;
    if (!ReadPlayerData(playerInfo, record)) {
        engine::Log::Warning("The support link's player record does not read; it is ignored");
        SupportLoad = false;
        LoadPartOnRegister();
        return;
    }
    PlayerData = std::move(record);
    LogModule("start support load");
    const std::string body = GenerateSupportLoadGzipText(PlayerData->Sgid, PlayerData->SupportKey);
    loadRoutine = StartRoutineToPostToServer(
        CompressGZip(body), ApiCalls::LoadSupportSave, [this](const std::string& json) { LoadData(json); }, nullptr,
        [this, playerInfo] { StartSupportLoad(playerInfo); });
}

// ---------------------------------------------------------------- server time

void BackendCoreModule::GetTime() {
    StartRoutineToGetFromServer(
        ApiCalls::Time, [this](const std::string& json) { HandleGetServerTimeNewUser(json); }, [this] { GetTime(); },
        [this] { StartLoadSaveGame(); });
}

void BackendCoreModule::HandleGetServerTime(const std::string& json) {
    auto j = engine::json::TryParse(json);
    const engine::json::Json* stamp =
        j && j->is_object() ? engine::json::Find(*j, "unixTimestamp", engine::json::Match::CaseInsensitive) : nullptr;
    double seconds = 0;
    if (stamp && stamp->is_number()) {
        seconds = stamp->get<double>();
    } else if (stamp && stamp->is_string()) {
        try {
            seconds = std::stod(stamp->get<std::string>());
        } catch (const std::exception&) {
            stamp = nullptr;
        }
    } else {
        stamp = nullptr;
    }
    if (!stamp || !std::isfinite(seconds)) {
        LogModule("server time does not read");
        return;
    }
    m_ServerTime = engine::DateTime::UnixEpoch().AddSeconds(std::trunc(seconds));
    CheckForTimeDifference();
}

void BackendCoreModule::CheckForTimeDifference() {
    const engine::TimeSpan difference = engine::DateTime::UtcNow() - m_ServerTime;
    ServerTimeDifference = difference;
    const double seconds = std::trunc(difference.TotalSeconds());
    m_TimeDifference = static_cast<std::int32_t>(std::clamp(seconds, -2147483648.0, 2147483647.0));
    if ((m_TimeDifference < -m_TimeDifferenceRange || m_TimeDifference > m_TimeDifferenceRange) &&
        !OnTimeDifferenceDetected.empty())
        OnTimeDifferenceDetected.Invoke(m_TimeDifference);
}

void BackendCoreModule::HandleGetServerTimeNewUser(const std::string& json) {
    HandleGetServerTime(json);
    StartLoadSaveGame();
}

void BackendCoreModule::HandleGetServerTimeStart(const std::string& json) {
    HandleGetServerTime(json);
    LogModule("time successful, get meta data from server");
    const std::string sgid = SgId();
    loadRoutine = StartRoutineToPostToServer(
        CompressGZip(GenerateMetaGzipText(sgid, GenerateSignature(sgid))), ApiCalls::LoadMeta,
        [this](const std::string& reply) { LoadMetaData(reply); }, [this] { StartLoadSaveGame(); }, nullptr);
}

// ---------------------------------------------------------------- request bodies

std::string BackendCoreModule::GenerateMetaGzipText(const std::string& sgId, const std::string& signature) {
    return "{\"sgid\":\"" + StringConvert::EscapeString(sgId) + "\",\"deviceId\":\"" +
           StringConvert::EscapeString(engine::SystemInfo::deviceUniqueIdentifier()) + "\",\"signature\":\"" +
           signature + "\"}";
}

std::string BackendCoreModule::GenerateLoadGzipText(const std::string& sgid, const std::string& signature) {
    return "{\"sgid\":\"" + StringConvert::EscapeString(sgid) + "\",\"signature\":\"" + signature +
           "\",\"deviceId\":\"" + StringConvert::EscapeString(engine::SystemInfo::deviceUniqueIdentifier()) + "\"}";
}

std::string BackendCoreModule::GenerateSupportLoadGzipText(const std::string& sgid, const std::string& supportKey) {
    return "{\"sgid\":\"" + StringConvert::EscapeString(sgid) + "\",\"supportKey\":\"" +
           StringConvert::EscapeString(supportKey) + "\",\"deviceId\":\"" +
           StringConvert::EscapeString(engine::SystemInfo::deviceUniqueIdentifier()) + "\"}";
}

// ---------------------------------------------------------------- meta data and server save

void BackendCoreModule::LoadMetaData(const std::string& json) {
    LogModule("load metadata");
    ::game::LoadMetaData meta;
    if (ReadServerReply(json, meta))
        MetaData = std::move(meta);
    else
        MetaData.reset();
    ErrorResponse error;
    if (ReadServerReply(json, error) && (error.Error.IntCode == 29 || error.Error.IntCode == 3))
        LogModule("meta response error - ignore");
    LogModule("load meta success, start load cloudsave");
    const std::string sgid = SgId();
    loadRoutine = StartRoutineToPostToServer(
        CompressGZip(GenerateLoadGzipText(sgid, GenerateSignature(sgid))), ApiCalls::LoadSave,
        [this](const std::string& reply) { LoadData(reply); }, [this] { StartLoadSaveGame(); }, nullptr);
}

void BackendCoreModule::LoadData(const std::string& json) {
    LogModule("load cloudsave");
    if (choiceMade_) {
        // Only one save is played per start; a late reply changes nothing.
        LogModule("save chosen already, server save dropped");
        return;
    }
    ::game::SaveGame cloud;
    if (!ReadServerSaveGame(json, cloud)) {
        CloudSaveContainer.reset();
        LogModule("cloud save null, load savegame");
        StartLoadSaveGame();
        return;
    }
    CloudSaveContainer = std::move(cloud);
    if (SupportLoad) {
        ::game::PlayerData record;
        if (ReadPlayerData(json, record)) PlayerData = std::move(record);
    }
    restart = false;
    if (!NoLogging) engine::Log::Info("SaveModule : 'Backend'-Loading complete!");
    LogModule("finish load cloudsave, blobs: " + Count(*CloudSaveContainer));
    StartLoadSaveGame();
    loadRoutine = {};
}

// ---------------------------------------------------------------- the choice

void BackendCoreModule::StartLoadSaveGame() {
    if (choiceMade_) {
        LogModule("save chosen already, later result dropped");
        return;
    }
    if (choiceRunning_) return;
    choiceRunning_ = true;
    StartRoutine(LoadSaveGame());
}

engine::Routine BackendCoreModule::LoadSaveGame() {
    LogModule("load savegame");
    // Not before the next frame: handlers added in the frame of the registration are in place.
    co_await engine::NextFrame();
    NotificationSubModule::IsReloading = false;
    // A load still under way (a meta reply with an error status both fails and goes on) ends
    // first, so that the choice is made once with everything that came.
    while (loadRoutine && IsRoutineRunning(loadRoutine)) co_await engine::NextFrame();
    choiceRunning_ = false;
    if (choiceMade_) co_return;

    const bool cloud = IsRealServerSave(CloudSaveContainer);
    // A new device reads an empty local save: the server's save is then the only one.
    const bool local = LocalSaveContainer && LocalSaveContainer->Blobs && !LocalSaveContainer->Blobs->empty();
    const bool provisional = PlayerData && PlayerData->ProvisionalSave;
    cloudChosen_ = false;
    auto takeCloud = [&] {
        SaveGame = *CloudSaveContainer;
        cloudChosen_ = true;
    };
    auto takeLocal = [&] {
        if (!SaveGame) SaveGame.emplace();
        SaveGame->Blobs = LocalSaveContainer->Blobs;
    };
    if (m_SaveManipulated && cloud) {
        takeCloud();
        LogModule("save manipulated, setting cloud container - blobs: " + Count(*SaveGame));
    } else if (SupportLoad) {
        if (cloud) takeCloud();
        LogModule("set support load save");
    } else if (!cloud && !LocalSaveContainer) {
        // The empty store of the registration: a new player.
    } else if (!cloud) {
        // Also a save that failed its check: without the server's save it is the best there is.
        takeLocal();
        LogModule("choosing local (only) - blobs: " + Count(*SaveGame));
    } else if (provisional && local) {
        // Played while the server's save was out of reach: the server's save wins, the other is kept.
        co_await SolveSaveConflictRoutine(false);
        co_return;
    } else if (local && MetaData && MetaData->ForcedReload) {
        std::string error;
        if (!SaveCloudToLocal(&error))
            engine::Log::Error("BackendCoreModule : the server's save could not be written to the local save: " +
                               error);
        takeCloud();
        LogModule("Force reload, overwrite with cloud - blobs: " + Count(*SaveGame));
    } else if (local && CloudSaveContainer->LastSave <= LocalSaveContainer->LastSave) {
        takeLocal();
        LogModule("choosing local (newer) - blobs: " + Count(*SaveGame));
    } else if (local) {
        takeCloud();
        LogModule("choosing cloud (newer) - blobs: " + Count(*SaveGame));
    } else {
        takeCloud();
        LogModule("choosing cloud (only) - blobs: " + Count(*SaveGame));
    }
    if (cloud && provisional && PlayerData) PlayerData->ProvisionalSave = false;
    FinishChoice();
}

void BackendCoreModule::FinishChoice() {
    if (OnSaveLoaded.empty()) {
        engine::Log::Error("OnSaveLoaded should be subscribed to for proper initialisation");
        return;
    }
    choiceMade_ = true;
    OnSaveLoaded.Invoke();
    initialized_ = true;
}

void BackendCoreModule::CallOnSaveLoaded() {
    if (!OnSaveLoaded.empty()) OnSaveLoaded.Invoke();
}

void BackendCoreModule::SolveSaveConflict(bool takeLocalSave) { StartRoutine(SolveSaveConflictRoutine(takeLocalSave)); }

engine::Routine BackendCoreModule::SolveSaveConflictRoutine(bool takeLocalSave) {
    ::game::SaveGame backup;
    backup.LastSave = NowSeconds();
    if (!SaveGame) SaveGame.emplace();
    if (takeLocalSave) {
        SaveGame->Blobs = LocalSaveContainer && LocalSaveContainer->Blobs ? LocalSaveContainer->Blobs
                                                                          : std::make_shared<BlobDictionary>();
        LogModule("save conflict - set local save");
        backup.Blobs = CloudSaveContainer && CloudSaveContainer->Blobs ? CloudSaveContainer->Blobs
                                                                       : std::make_shared<BlobDictionary>();
    } else {
        backup.Blobs = LocalSaveContainer && LocalSaveContainer->Blobs ? LocalSaveContainer->Blobs
                                                                       : std::make_shared<BlobDictionary>();
        if (CloudSaveContainer) {
            SaveGame = *CloudSaveContainer;
            cloudChosen_ = true;
        }
        LogModule("save conflict - set cloud save");
    }
    // A copy of the blobs: the live store may share the dictionary and change meanwhile.
    backup.Blobs = std::make_shared<BlobDictionary>(*backup.Blobs);
    CompressTask task = CompressGZipAsync(ToJsonText(backup));
    co_await task;
    const engine::Bytes bytes = task.Take();
    std::string error;
    if (bytes.empty() || !engine::files::WriteText(kBackupFile, engine::AsText(bytes), &error))
        engine::Log::Error("BackendCoreModule : the losing save could not be kept in " + std::string(kBackupFile) +
                           (error.empty() ? std::string() : ": " + error));
    if (PlayerData && PlayerData->ProvisionalSave && !takeLocalSave) PlayerData->ProvisionalSave = false;
    choiceRunning_ = false;
    if (choiceMade_) co_return;
    FinishChoice();
}

}  // namespace game
