// Saving: the regular save (its compression off the main thread), the registration save, the
// pause and quit save, the save request body and the save reply.
#include <chrono>
#include <cstdint>

#include "backend/backend_core_module.h"
#include "backend/json_builder.h"
#include "backend/logging_sub_module.h"
#include "backend/notification_sub_module.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/io/datetime.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/settings.h"
#include "framework/registry/module_logger.h"

namespace game {

namespace {

void LogModule(const std::string& message) { ModuleProtocol::LogModule(message); }

std::int64_t NowSeconds() { return static_cast<std::int64_t>(engine::DateTime::UtcNow().ToUnixSeconds()); }

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The three-letter code of the device's region ("en_US" -> "USA"); empty when it is not known.
std::string RegionIso3() {
    static const std::pair<const char*, const char*> codes[] = {
        {"US", "USA"}, {"GB", "GBR"}, {"DE", "DEU"}, {"AT", "AUT"}, {"CH", "CHE"}, {"FR", "FRA"}, {"IT", "ITA"},
        {"ES", "ESP"}, {"PT", "PRT"}, {"NL", "NLD"}, {"BE", "BEL"}, {"LU", "LUX"}, {"IE", "IRL"}, {"DK", "DNK"},
        {"SE", "SWE"}, {"NO", "NOR"}, {"FI", "FIN"}, {"IS", "ISL"}, {"PL", "POL"}, {"CZ", "CZE"}, {"SK", "SVK"},
        {"HU", "HUN"}, {"RO", "ROU"}, {"BG", "BGR"}, {"GR", "GRC"}, {"TR", "TUR"}, {"RU", "RUS"}, {"UA", "UKR"},
        {"CA", "CAN"}, {"MX", "MEX"}, {"BR", "BRA"}, {"AR", "ARG"}, {"CL", "CHL"}, {"AU", "AUS"}, {"NZ", "NZL"},
        {"JP", "JPN"}, {"KR", "KOR"}, {"CN", "CHN"}, {"TW", "TWN"}, {"IN", "IND"}, {"ID", "IDN"}, {"TH", "THA"},
        {"VN", "VNM"}, {"IL", "ISR"}, {"ZA", "ZAF"}, {"EG", "EGY"}, {"SA", "SAU"}, {"AE", "ARE"}, {"SG", "SGP"}};
    const std::string locale = engine::Application::systemLocale();
    const auto sep = locale.find_first_of("_-");
    if (sep == std::string::npos) return {};
    const std::string region = locale.substr(sep + 1, 2);
    for (const auto& [two, three] : codes)
        if (region == two) return three;
    return {};
}

/// An identity member of the save reply that is there and not empty.
std::optional<std::string> Member(const engine::json::Json& reply, const char* name) {
    const engine::json::Json* v = engine::json::Find(reply, name, engine::json::Match::CaseInsensitive);
    if (!v || v->is_null()) return std::nullopt;
    std::string text;
    if (v->is_string())
        text = v->get<std::string>();
    else if (v->is_number_integer())
        text = std::to_string(v->get<std::int64_t>());
    else
        return std::nullopt;
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

// ---------------------------------------------------------------- the save request

std::string BackendCoreModule::GetBlobString(const std::vector<std::string>& keys) {
    std::string out = "[";
    bool any = false;
    for (const std::string& name : keys) {
        const std::string* data = SaveGame && SaveGame->Blobs ? SaveGame->Blobs->Find(name) : nullptr;
        if (!data) {
            // The store was replaced by the chosen save since the name was buffered.
            LogModule("blob " + name + " is no longer in the save, not sent");
            continue;
        }
        if (any) out += "},";
        out += "{ \"name\":\"" + name + "\",\"data\":" + *data;
        any = true;
    }
    if (!any) return "[{ \"name\":\"dummy\",\"data\":\"dummy\"}]";
    out += "}]";
    return out;
}

std::string BackendCoreModule::GenerateSaveString(const std::vector<std::string>& keys, bool supportload,
                                                  bool quitsave) {
    const std::string blobs = GetBlobString(keys);
    JsonBuilder b(blobs.size() + 100);
    const bool identified = PlayerData && !PlayerData->SignKey.empty() && !PlayerData->Sgid.empty();
    if (!identified) {
        b.AppendValue("lastUpdated", NowSeconds());
        b.AppendValue("regionName", RegionIso3());
        b.AppendValue("language", engine::Application::systemLanguage());
        b.AppendValue("deviceName", StringConvert::EscapeString(engine::SystemInfo::deviceName()));
        b.AppendValue("deviceModel", StringConvert::EscapeString(engine::SystemInfo::deviceModel()));
        b.AppendValue("deviceType", StringConvert::EscapeString(engine::SystemInfo::deviceType()));
        b.AppendValue("operatingSystem", StringConvert::EscapeString(engine::SystemInfo::operatingSystem()));
        b.AppendValue("operatingSystemFamily",
                      StringConvert::EscapeString(engine::SystemInfo::operatingSystemFamily()));
        b.AppendValue("platform", StringConvert::EscapeString(engine::SystemInfo::platform()));
    } else {
        b.AppendValue("sgid", StringConvert::EscapeString(PlayerData->Sgid));
        b.AppendValue("signature", GenerateSignature(blobs));
        const BackendCoreModule* m = Module();
        for (int i = 0; i < 5; ++i)
            b.AppendValue("custom_" + std::to_string(i + 1), m ? m->CustomMetaData[static_cast<std::size_t>(i)] : 0);
        b.AppendValue("lastUpdated", CloudSaveContainer ? CloudSaveContainer->LastSave : NowSeconds());
        if (NotificationsEnabled)
            if (auto ids = NotificationSubModule::GetPendingNotificationIds()) b.AppendJson("notificationids", *ids);
    }
    b.AppendJson("blobs", blobs);
    b.AppendValue("deviceId", StringConvert::EscapeString(engine::SystemInfo::deviceUniqueIdentifier()));
    b.AppendValue("savegameOverwritten", SaveOverwritten);
    if (quitsave) b.AppendValue("quitSave", "1");
    if (supportload && quitsave && PlayerData)
        b.AppendValue("supportKey", StringConvert::EscapeString(PlayerData->SupportKey));
    return b.Close();
}

CompressTask BackendCoreModule::CompressGZipAsync(std::string save) {
    if (!compressor) compressor = std::make_shared<BackendModuleGZipCompressor>();
    return compressor->CompressAsync(std::move(save));
}

CompressTask BackendCoreModule::GenerateSaveJsonAsync(const std::vector<std::string>& keys) {
    return CompressGZipAsync(GenerateSaveString(keys, false, false));
}

engine::Bytes BackendCoreModule::GenerateSaveJson(const std::vector<std::string>& keys) {
    const BackendCoreModule* m = Module();
    return CompressGZip(GenerateSaveString(keys, m && m->SupportLoad, true));
}

bool BackendCoreModule::UploadRunning() {
    const BackendCoreModule* m = Module();
    return m && saveRoutine && m->IsRoutineRunning(saveRoutine);
}

bool BackendCoreModule::UploadsHeldBack() {
    // Without a server there is nobody to send to; the names wait in the buffer.
    if (!ServerConfigured()) return true;
    return PlayerData && PlayerData->ProvisionalSave;
}

// ---------------------------------------------------------------- the save reply

void BackendCoreModule::OnCloudsaveSuccessful(const std::string& json) {
    const bool hadNoSgid = SgId().empty();
    if (hadNoSgid && m_ConnectionCheck) StopOfflineChecking(json);
    BaseResponse reply;
    const bool confirmed = ReadServerReply(json, reply) && reply.Success;
    if (confirmed) {
        // Only a save the server took confirms the names; a refusal sends them again next time.
        if (CloudSaveKeyBuffer) CloudSaveKeyBuffer->ClearBackup();
        NotificationSubModule::ClearPendingNotifications();
        if (!PlayerData) PlayerData.emplace();
        auto j = engine::json::TryParse(json);
        if (j && j->is_object()) {
            // A member that is missing or empty keeps the identity the player has.
            if (auto v = Member(*j, "Sgid")) PlayerData->Sgid = *v;
            if (auto v = Member(*j, "Signature")) PlayerData->Signature = *v;
            if (auto v = Member(*j, "SignKey")) PlayerData->SignKey = *v;
            if (auto v = Member(*j, "SupportKey")) PlayerData->SupportKey = *v;
            if (auto v = Member(*j, "PaymentID")) {
                try {
                    PlayerData->PaymentID = std::stoll(*v);
                } catch (const std::exception&) {
                    LogModule("payment id of the save reply does not read");
                }
            }
        }
        SavePlayerPrefs();
        NoteUploadConfirmed();
    } else {
        LogModule("save not confirmed, names kept for the next upload");
        NoteUploadFailed();
    }
    std::string error;
    if (!SavePlayerData(&error) && !NoLogging)
        engine::Log::Error("BackendCoreModule : the player file could not be written: " + error);
    saveRoutine = {};
}

void BackendCoreModule::OnCloudsaveFailed() { NoteUploadFailed(); }

std::chrono::steady_clock::time_point BackendCoreModule::UploadClockNow() {
    return uploadClockForTests_ ? uploadClockForTests_() : std::chrono::steady_clock::now();
}

std::chrono::steady_clock::duration BackendCoreModule::SavesKeptOnDeviceAfter() {
    const double seconds = engine::Settings::GetDouble("backend.savesKeptOnDeviceSeconds", 600);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds >= 0 ? seconds : 600));
}

void BackendCoreModule::NoteUploadConfirmed() { uploadsFailingSince_.reset(); }

void BackendCoreModule::NoteUploadFailed() {
    const auto now = UploadClockNow();
    if (!uploadsFailingSince_) uploadsFailingSince_ = now;
    if (toldSavesKeptOnDevice_ || now - *uploadsFailingSince_ < SavesKeptOnDeviceAfter()) return;
    // Once per run: the player knows, and the game goes on saving here.
    toldSavesKeptOnDevice_ = true;
    const auto failing = std::chrono::duration_cast<std::chrono::seconds>(now - *uploadsFailingSince_).count();
    engine::Log::Warning("The save-game server has taken no save for " + std::to_string(failing) +
                         " s; the progress is kept on this device only");
    BackendCoreModule* m = Module();
    if (m && !m->OnSavesKeptOnDevice.empty()) m->OnSavesKeptOnDevice.Invoke();
}

// ---------------------------------------------------------------- the local save

bool BackendCoreModule::WriteLocalSave(const ::game::SaveGame& record, const engine::Bytes& bytes,
                                       const std::string& hash, std::uint64_t seq) {
    if (!SavingAllowed) {
        // Switched off (the save was deleted, support took over) while this one compressed.
        LogModule("saving not allowed, local save dropped");
        return false;
    }
    if (seq < localWrittenSeq_) {
        // A newer save (the quit save) is on the disk already; this one would take it back.
        LogModule("a newer local save is written already, older one dropped");
        return true;
    }
    std::string error;
    bool ok = !bytes.empty();
    if (!ok) error = "the save could not be compressed";
    // The hash first, with the one of the save it replaces, then the save: a kill between the two
    // files leaves a save that one of the hashes belongs to.
    if (ok) {
        if (!PlayerData) PlayerData.emplace();
        if (diskSaveHash_ != hash) PlayerData->PreviousSaveHash = diskSaveHash_;
        PlayerData->SaveHash = hash;
        ok = SavePlayerData(&error);
    }
    if (ok)
        ok = engine::files::ReplaceKeepingPrevious(kLocalSaveFile, engine::AsText(bytes), kPreviousLocalSaveFile,
                                                   &error);
    if (ok) diskSaveHash_ = hash;
    if (!ok) {
        LocalSaveDataChanged = true;  // written again by the next save
        lastSaveError_ = error;
        if (!noLogging_) engine::Log::Error("BackendCoreModule : the local save could not be written: " + error);
        return false;
    }
    (void)record;
    localWrittenSeq_ = seq;
    lastSaveError_.clear();
    ++savesWritten_;
    return true;
}

bool BackendCoreModule::SaveLocalSave() {
    auto record = CreateLocalSavegame(true);
    if (!record) return false;
    const std::string hash = PlayerData->SaveHash;
    return WriteLocalSave(*record, CompressGZip(ToJsonText(*record)), hash, ++localSeq_);
}

engine::Routine BackendCoreModule::SaveLocalSaveAsync() {
    auto record = CreateLocalSavegame(false);
    if (!record) co_return;
    const std::string hash = PlayerData->SaveHash;
    const std::uint64_t seq = ++localSeq_;
    // The text is made here, on the main thread; only its compression runs elsewhere.
    CompressTask task = CompressGZipAsync(ToJsonText(*record));
    co_await task;
    WriteLocalSave(*record, task.Take(), hash, seq);
}

// ---------------------------------------------------------------- the regular save

void BackendCoreModule::StartSaving(bool retrySaving) {
    if (asyncTask || !initialized_) return;
    StartRoutine(StartSavingAsync(retrySaving, false));
}

engine::Routine BackendCoreModule::StartSavingAsync(bool retrySaving, bool force) {
    if (asyncTask) co_return;
    asyncTask = true;
    // Cleared however the save ends, also when its component goes away half-way.
    struct Running {
        ~Running() { asyncTask = false; }
    } running;
    if (!SavingAllowed && !force) co_return;
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t now = NowSeconds();
    if (LocalSaveContainer) LocalSaveContainer->LastSave = now;
    if (CloudSaveContainer) {
        CloudSaveContainer->LastSave = now;
    } else {
        LogModule("reset cloudsave");
        CloudSaveContainer.emplace();
        CloudSaveContainer->LastSave = now;
    }
    if (!retrySaving) co_await SaveLocalSaveAsync();
    if (!CloudSaveKeyBuffer) CloudSaveKeyBuffer.emplace();
    if (!CloudSaveKeyBuffer->Any() && !SgId().empty()) co_return;
    if (UploadsHeldBack()) co_return;
    if (restart) {
        if (saveRoutine) StopRoutine(saveRoutine);
        saveRoutine = {};
    } else if (UploadRunning()) {
        co_return;  // the names stay in the buffer for the next save
    }
    const std::vector<std::string> names = CloudSaveKeyBuffer->Flush();
    CompressTask task = GenerateSaveJsonAsync(names);
    co_await task;
    engine::Bytes body = task.Take();
    if (cancelToken && *cancelToken) co_return;
    // A quit save may have started its own upload of these names meanwhile.
    if (UploadRunning() || body.empty()) co_return;
    const std::size_t size = body.size();
    saveRoutine = StartRoutineToPostToServer(std::move(body), ApiCalls::Save, &BackendCoreModule::OnCloudsaveSuccessful,
                                             &BackendCoreModule::OnCloudsaveFailed, nullptr);
    if (!NoLogging)
        engine::Log::Info("async save complete after " +
                          std::to_string(static_cast<long long>(MillisecondsSince(start))) +
                          "ms. blobs sent: " + std::to_string(names.size()) + " savegamesize: " + std::to_string(size));
}

// ---------------------------------------------------------------- the registration save

void BackendCoreModule::PostStartSave(bool connectionCheck) {
    BackendCoreModule* m = Module();
    if (!m) {
        if (connectionCheck) StopOfflineChecking("false");
        return;
    }
    m->StartRoutine(PostStartSaveRoutine(connectionCheck));
}

engine::Routine BackendCoreModule::PostStartSaveRoutine(bool connectionCheck) {
    BackendCoreModule* m = Module();
    if (UploadRunning()) {
        // An upload (the registration among them) is under way: a second registration would
        // leave the server with an account that nobody plays. Its reply decides.
        LogModule("post start save - an upload is under way, none started");
        if (connectionCheck) StopOfflineChecking("false");
        co_return;
    }
    std::vector<std::string> names;
    if (m && !m->choiceMade_) {
        // Before the choice the local save is the one to register with.
        if (LocalSaveContainer && LocalSaveContainer->Blobs) {
            if (!SaveGame) SaveGame.emplace();
            SaveGame->Blobs = LocalSaveContainer->Blobs;
        }
    }
    // Later (the reconnection check of a player still without id) the live store is what is played.
    if (SaveGame && SaveGame->Blobs)
        for (const auto& [name, text] : *SaveGame->Blobs) names.push_back(name);
    LogModule("post start save - blobs: " + std::to_string(names.size()));
    if (CloudSaveKeyBuffer) {
        // These go up now; the server confirms them with its reply.
        for (const std::string& name : names) CloudSaveKeyBuffer->Push(name);
        names = CloudSaveKeyBuffer->Flush();
    }
    CompressTask task = GenerateSaveJsonAsync(names);
    co_await task;
    engine::Bytes body = task.Take();
    if (UploadRunning()) {
        // A regular save went up while this one compressed; its names wait in the buffer.
        LogModule("post start save - an upload started meanwhile, none started");
        if (connectionCheck) StopOfflineChecking("false");
        co_return;
    }
    Callback fail = &BackendCoreModule::OnCloudsaveFailed;
    if (connectionCheck)
        fail = [] {
            OnCloudsaveFailed();
            StopOfflineChecking("false");
        };
    saveRoutine = StartRoutineToPostToServer(std::move(body), ApiCalls::Save, &BackendCoreModule::OnCloudsaveSuccessful,
                                             std::move(fail), nullptr);
}

// ---------------------------------------------------------------- pause and quit

void BackendCoreModule::OnApplicationPause(bool paused) {
    LogModule(std::string("paused - ") + (paused ? "True" : "False"));
    if (!initialized_ || !SavingAllowed) return;
    if (paused) {
        LogModule("pause save");
        Save();
    } else {
        m_SessionStart = engine::DateTime::UtcNow();
    }
}

void BackendCoreModule::OnApplicationQuit() {
    if (!(initialized_ && SavingAllowed)) return;
    quitting_ = true;
    Save();
    quitting_ = false;
}

void BackendCoreModule::Save() {
    if (!initialized_ || !SavingAllowed) {
        ModuleLogger::LogWarning(this, "Saving not allowed or module not yet initialized!");
        return;
    }
    if (OnQuitSaving.empty())
        engine::Log::Error("BackendCoreModule : Event OnQuitSaving not subscribed to");
    else
        OnQuitSaving.Invoke();
    if (LoggingEnabled && NotificationsEnabled) {
        const auto start = static_cast<std::int32_t>(m_SessionStart.ToUnixSeconds());
        const auto end = static_cast<std::int32_t>(NowSeconds());
        LoggingSubModul::LogUserSession(start, end, 1, end - start);
    }
    StartQuitSaving(false);
}

void BackendCoreModule::StartQuitSaving(bool retrySaving) {
    const auto start = std::chrono::steady_clock::now();
    if (!SavingAllowed && !SupportLoad) {
        if (!NoLogging) engine::Log::Info("SaveModule : Saving not allowed");
        return;
    }
    const std::int64_t now = NowSeconds();
    if (LocalSaveContainer) LocalSaveContainer->LastSave = now;
    if (CloudSaveContainer) {
        CloudSaveContainer->LastSave = now;
    } else {
        LogModule("reset cloud save quit");
        CloudSaveContainer.emplace();
        CloudSaveContainer->LastSave = now;
    }
    if (!retrySaving) SaveLocalSave();
    if (SupportLoad) DeleteSaveGame(false);
    if (!CloudSaveKeyBuffer) CloudSaveKeyBuffer.emplace();
    if (!CloudSaveKeyBuffer->Any() && !SgId().empty()) return;
    if (UploadsHeldBack()) return;
    // At a quit an upload still under way would never be stepped again: the quit's own upload,
    // which carries its names too, takes its place.
    if (restart || quitting_) {
        if (saveRoutine) StopRoutine(saveRoutine);
        saveRoutine = {};
    } else if (UploadRunning()) {
        return;
    }
    const std::vector<std::string> names = CloudSaveKeyBuffer->Flush();
    engine::Bytes body = CompressGZip(GenerateSaveString(names, SupportLoad, true));
    const std::size_t size = body.size();
    std::string outcome;
    if (quitting_) {
        // Nothing runs the frames after a quit: the reply is waited for here, a bounded time.
        bool confirmed = false;
        const WaitedPost waited = PostToServerAndWait(
            std::move(body), ApiCalls::Save,
            [&confirmed](const std::string& json) {
                BaseResponse reply;
                confirmed = ReadServerReply(json, reply) && reply.Success;
                OnCloudsaveSuccessful(json);
            },
            &BackendCoreModule::OnCloudsaveFailed, kQuitUploadWaitSeconds);
        if (waited == WaitedPost::Unanswered)
            outcome = "; the upload was abandoned unanswered";
        else
            outcome = confirmed ? "; the upload was confirmed" : "; the upload was refused";
    } else {
        saveRoutine =
            StartRoutineToPostToServer(std::move(body), ApiCalls::Save, &BackendCoreModule::OnCloudsaveSuccessful,
                                       &BackendCoreModule::OnCloudsaveFailed, nullptr);
    }
    if (!NoLogging)
        engine::Log::Info(
            "quit save complete after " + std::to_string(static_cast<long long>(MillisecondsSince(start))) +
            "ms. blobs sent: " + std::to_string(names.size()) + " savegamesize: " + std::to_string(size) + outcome);
}

}  // namespace game
