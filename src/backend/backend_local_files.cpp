// The player's identity and the local files: the player file with its preference mirrors, the
// local save with its integrity hash, the request signature, and the carry-over of the earlier
// local-only save.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "backend/backend_core_module.h"
#include "backend/notification_sub_module.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/io/datetime.h"
#include "engine/io/files.h"
#include "engine/io/gzip.h"
#include "engine/io/hash.h"

namespace game {

namespace {

using engine::FileAccess;
using engine::PlayerPrefs;
namespace files = engine::files;

void LogModule(const std::string& message) { ModuleProtocol::LogModule(message); }

IBackendModuleCompressor& Compressor() {
    if (!BackendCoreModule::compressor) BackendCoreModule::compressor = std::make_shared<BackendModuleGZipCompressor>();
    return *BackendCoreModule::compressor;
}

/// A local file as it was found: its bytes and its text (decompressed when it is gzip).
struct LocalFile {
    enum class State { Missing, Read, Unreadable };
    State state = State::Missing;
    std::string bytes;
    std::string text;
    /// Why a file that is there could not be read, or (state Read) why its content is damaged.
    std::string problem;
    /// Too large to be a save: not read (bytes and text are empty).
    bool oversized = false;
};

/// Larger local files are refused before they are read.
constexpr std::uintmax_t kMostLocalFileBytes = 64u * 1024u * 1024u;

LocalFile ReadLocalFile(const std::string& name) {
    LocalFile f;
    std::string error;
    switch (files::KindOf(name, &error)) {
        case files::PathKind::Missing:
            return f;
        case files::PathKind::File:
            break;
        case files::PathKind::Folder:
            f.state = LocalFile::State::Unreadable;
            f.problem = "it is a folder, not a file";
            return f;
        case files::PathKind::Other:
            f.state = LocalFile::State::Unreadable;
            f.problem = "it is not a file";
            return f;
        case files::PathKind::Unknown:
            f.state = LocalFile::State::Unreadable;
            f.problem = error;
            return f;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(files::Resolve(name), ec);
    if (!ec && size > kMostLocalFileBytes) {
        // Not read at all: a file this large is no save of the game, and reading it costs gigabytes.
        f.state = LocalFile::State::Read;
        f.oversized = true;
        f.problem = "it is " + std::to_string(size) + " bytes, more than the " +
                    std::to_string(kMostLocalFileBytes / (1024 * 1024)) + " MB any save of the game takes";
        return f;
    }
    auto bytes = files::ReadBytes(name, &error);
    if (!bytes) {
        f.state = LocalFile::State::Unreadable;
        f.problem = error;
        return f;
    }
    f.state = LocalFile::State::Read;
    f.bytes.assign(bytes->begin(), bytes->end());
    if (engine::gzip::IsGzip(f.bytes)) {
        // Damaged, cut short or too large when unpacked: the reason is the gzip's, not the JSON reader's.
        bool overLimit = false;
        std::string why;
        if (!engine::gzip::Decompress(f.bytes, &why, engine::gzip::kDefaultMaxOutput, &overLimit)) {
            f.problem = overLimit ? "it unpacks to more than the " +
                                        std::to_string(engine::gzip::kDefaultMaxOutput / (1024 * 1024)) +
                                        " MB any save of the game takes"
                                  : "its gzip data does not unpack (" + why + ")";
            return f;
        }
    }
    f.text = BackendCoreModule::DecompressGZip(*bytes);
    return f;
}

/// Whether the text is a save in the form of the earlier local-only game: plain JSON (no gzip)
/// with a blob object.
bool IsLocalOnlyForm(const LocalFile& f, LocalSaveGame* out) {
    if (f.state != LocalFile::State::Read || engine::gzip::IsGzip(f.bytes)) return false;
    auto j = engine::json::TryParse(f.text);
    if (!j || !j->is_object() || !engine::json::Find(*j, "Blobs", engine::json::Match::CaseInsensitive)) return false;
    LocalSaveGame save;
    if (!ReadLocalSaveGame(f.text, save)) return false;
    if (out) *out = std::move(save);
    return true;
}

/// A series of copies: prefix + ext, then prefix + ".2" + ext, prefix + ".3" + ext, ...
struct CopySeries {
    std::string prefix, ext;
    std::string NameOf(int n) const { return prefix + (n == 1 ? "" : "." + std::to_string(n)) + ext; }
    /// The number of a name of the series, or 0.
    int NumberOf(const std::string& name) const {
        if (name == prefix + ext) return 1;
        if (name.size() <= prefix.size() + 1 + ext.size() || name.compare(0, prefix.size() + 1, prefix + ".") != 0 ||
            name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
            return 0;
        const std::string digits = name.substr(prefix.size() + 1, name.size() - prefix.size() - 1 - ext.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        const int n = std::stoi(digits);
        return n >= 2 ? n : 0;
    }
};

/// "game.dat" -> "game.corrupt.dat", "game.corrupt.2.dat", ...
CopySeries KeptAsideSeries(const std::string& name) {
    const auto dot = name.rfind('.');
    const std::string stem = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot);
    return {stem + ".corrupt", ext};
}

/// Only the newest copies of a series are kept: a folder damaged again and again does not fill up.
constexpr int kKeptCopies = 5;

/// Writes bytes under the number after the highest one of the series there (never over a file that
/// is there), then (keepNewestOnly) deletes the copies of the series older than the newest kKeptCopies.
std::optional<std::string> WriteUnderNewName(const CopySeries& series, const std::string& bytes, FileAccess access,
                                             std::string* error, bool keepNewestOnly = true) {
    std::vector<int> used;
    if (auto entries = files::ListEntries(engine::Application::persistentDataPath()))
        for (const auto& entry : *entries)
            if (const int n = series.NumberOf(entry.name)) used.push_back(n);
    std::sort(used.begin(), used.end());
    int next = used.empty() ? 1 : used.back() + 1;
    for (int tries = 0; tries < 100; ++tries, ++next) {
        bool exists = false;
        std::string why;
        if (files::WriteNewText(series.NameOf(next), bytes, &why, &exists, access)) {
            for (int n : used)
                if (keepNewestOnly && n <= next - kKeptCopies) files::Delete(series.NameOf(n));
            return series.NameOf(next);
        }
        if (!exists) {
            if (error) *error = why;
            return std::nullopt;
        }
    }
    if (error) *error = "no free name for a copy in the game folder";
    return std::nullopt;
}

std::optional<std::string> KeepAside(const std::string& name, const std::string& bytes, FileAccess access,
                                     std::string* error) {
    return WriteUnderNewName(KeptAsideSeries(name), bytes, access, error);
}

/// Keeps a file aside under the next name of its series by moving it, unread (a file too large to
/// copy); never over a file that is there.
std::optional<std::string> MoveAside(const std::string& name, std::string* error) {
    const CopySeries series = KeptAsideSeries(name);
    int next = 1;
    if (auto entries = files::ListEntries(engine::Application::persistentDataPath()))
        for (const auto& entry : *entries) next = std::max(next, series.NumberOf(entry.name) + 1);
    std::error_code ec;
    const std::filesystem::path from = files::Resolve(name), to = files::Resolve(series.NameOf(next));
    // A second name first, then the first one goes: the file is never without a name.
    std::filesystem::create_hard_link(from, to, ec);
    if (!ec) {
        std::filesystem::remove(from, ec);
        return series.NameOf(next);
    }
    // A file system without links: a rename, which must not go over a file that is there.
    std::error_code exists;
    if (!std::filesystem::exists(to, exists) && !exists) {
        ec.clear();
        std::filesystem::rename(from, to, ec);
        if (!ec) return series.NameOf(next);
    }
    if (error) *error = ec.message();
    return std::nullopt;
}

/// The file kept aside as it was found: copied, or moved when it was too large to read.
std::optional<std::string> KeepFileAside(const std::string& name, const LocalFile& file, FileAccess access,
                                         std::string* error) {
    return file.oversized ? MoveAside(name, error) : KeepAside(name, file.bytes, access, error);
}

bool ParseInt64(const std::string& text, std::int64_t& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

std::int64_t NowSeconds() { return static_cast<std::int64_t>(engine::DateTime::UtcNow().ToUnixSeconds()); }

/// Writes the save record to "game.dat", keeping the file it replaces.
bool WriteLocalSaveFile(const SaveGame& record, std::string* error) {
    const engine::Bytes bytes = BackendCoreModule::CompressGZip(ToJsonText(record));
    return files::ReplaceKeepingPrevious(BackendCoreModule::kLocalSaveFile, engine::AsText(bytes),
                                         BackendCoreModule::kPreviousLocalSaveFile, error);
}

}  // namespace

// ---------------------------------------------------------------- hash, signature, compression

std::string BackendCoreModule::ReverseString(const std::string& text) {
    // By character, not by byte: a key with letters beyond ASCII stays valid UTF-8.
    std::string out;
    out.reserve(text.size());
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        out.append(text, start, end - start);
        end = start;
    }
    return out;
}

std::string BackendCoreModule::GenerateSaveHash(const std::string& saveJson) {
    return engine::hash::HexDashed(engine::hash::Sha1(saveJson + ReverseString(secretKey)));
}

std::string BackendCoreModule::GetSaveHash() {
    if (!SaveHash.empty()) return SaveHash;
    SaveHash = GenerateSaveHash(BlobsJson(SaveGame ? SaveGame->Blobs : nullptr));
    return SaveHash;
}

std::string BackendCoreModule::GenerateSignature(const std::string& firstString) {
    const std::string signKey = PlayerData ? PlayerData->SignKey : std::string();
    return engine::hash::Hex(engine::hash::Sha1(firstString + signKey));
}

engine::Bytes BackendCoreModule::CompressGZip(const std::string& text) { return Compressor().Compress(text); }

std::string BackendCoreModule::DecompressGZip(const engine::Bytes& bytes) { return Compressor().Decompress(bytes); }

// ---------------------------------------------------------------- player file and mirrors

void BackendCoreModule::RefuseUnreadableFile(const std::string& problem) {
    if (localSaveProblem_.empty()) localSaveProblem_ = problem;
    SavingAllowed = false;
    engine::Log::Error(problem);
}

void BackendCoreModule::LoadPlayerData() {
    bool present = false;
    const LocalFile file = ReadLocalFile(kPlayerFile);
    if (file.state == LocalFile::State::Missing) {
        PlayerData.emplace();
    } else {
        present = true;
        LogModule("loading playerdata");
        ::game::PlayerData record;
        bool read = file.state == LocalFile::State::Read && ReadPlayerData(file.text, record);
        if (!read) {
            LogModule("Error loading playerdata");
            if (!NoLogging) engine::Log::Error("SaveModule : Caught Json Exception - Loading Playerdata");
            if (file.state == LocalFile::State::Unreadable) {
                // Not damaged, only out of reach: a new identity must not take its place.
                RefuseUnreadableFile("the player file " + files::Resolve(kPlayerFile).string() + " cannot be read (" +
                                     file.problem + "); it is left as it is and the game does not start over it");
            } else {
                // The reader's message is left out: it can quote the file, and the file holds keys.
                std::string why;
                if (auto kept = KeepFileAside(kPlayerFile, file, FileAccess::OwnerOnly, &why))
                    engine::Log::Error("The player file " + std::string(kPlayerFile) +
                                       " does not read; it is kept as " + *kept);
                else
                    RefuseUnreadableFile("the player file " + std::string(kPlayerFile) +
                                         " does not read and could not be kept aside (" + why +
                                         "), so nothing is saved over it");
                // The identity of the save before: better than none.
                const LocalFile previous = ReadLocalFile(kPreviousPlayerFile);
                ::game::PlayerData before;
                if (previous.state == LocalFile::State::Read && ReadPlayerData(previous.text, before)) {
                    record = std::move(before);
                    read = true;
                    engine::Log::Warning("The player file was taken from its previous copy " +
                                         std::string(kPreviousPlayerFile));
                }
            }
        }
        if (!read) {
            record = {};
            record.PaymentID = -1;
        }
        PlayerData = std::move(record);
        if (PlayerData->NIDs) NotificationSubModule::RelevantNIDs = *PlayerData->NIDs;
    }

    // The file's own hash is as good as the mirror's: a kill between the two leaves one of them.
    playerFileHash_ = PlayerData->SaveHash;
    // Repair from the mirrors: a mirror that is there wins over a field that is empty or differs.
    bool repaired = false;
    auto repairText = [&](const std::string& key, std::string& field) {
        if (key.empty() || !PlayerPrefs::HasKey(key)) return;
        const std::string mirror = PlayerPrefs::GetString(key);
        if (field != mirror) {
            field = mirror;
            repaired = true;
        }
    };
    repairText(sgidKey, PlayerData->Sgid);
    repairText(hashKey, PlayerData->SaveHash);
    repairText(signKeyKey, PlayerData->SignKey);
    if (!paymentIdKey.empty() && PlayerPrefs::HasKey(paymentIdKey)) {
        std::int64_t id = 0;
        if (ParseInt64(PlayerPrefs::GetString(paymentIdKey), id) && id != PlayerData->PaymentID) {
            PlayerData->PaymentID = id;
            repaired = true;
        }
    }
    repairText(supportKeyKey, PlayerData->SupportKey);
    if (repaired && present && !NoLogging)
        engine::Log::Warning("[BackendCoreModule] Found corrupted Save. Restored with PlayerPrefs");
}

bool BackendCoreModule::SavePlayerData(std::string* error) {
    if (!SavingAllowed) return true;
    if (!PlayerData) PlayerData.emplace();
    if (NotificationsEnabled) PlayerData->NIDs = NotificationSubModule::RelevantNIDs;
    if (!PlayerData->SaveHash.empty() && !hashKey.empty()) PlayerPrefs::SetString(hashKey, PlayerData->SaveHash);
    PlayerPrefs::Save();
    const engine::Bytes bytes = CompressGZip(ToJsonText(*PlayerData));
    return files::ReplaceKeepingPrevious(kPlayerFile, engine::AsText(bytes), kPreviousPlayerFile, error,
                                         FileAccess::OwnerOnly);
}

void BackendCoreModule::SavePlayerPrefs() {
    if (!PlayerData) return;
    auto mirror = [](const std::string& key, const std::string& value) {
        if (!key.empty() && !value.empty()) PlayerPrefs::SetString(key, value);
    };
    mirror(sgidKey, PlayerData->Sgid);
    mirror(hashKey, PlayerData->SaveHash);
    mirror(signKeyKey, PlayerData->SignKey);
    mirror(supportKeyKey, PlayerData->SupportKey);
    if (!paymentIdKey.empty()) PlayerPrefs::SetString(paymentIdKey, std::to_string(PlayerData->PaymentID));
    PlayerPrefs::Save();
}

// ---------------------------------------------------------------- the local save

bool BackendCoreModule::HashAccepted(const std::string& hash) const {
    // The hash of the save being written and of the one before: a kill between the two files
    // leaves the save that the other hash belongs to.
    if (!PlayerData || hash.empty()) return false;
    return hash == PlayerData->SaveHash || hash == PlayerData->PreviousSaveHash || hash == playerFileHash_;
}

std::string BackendCoreModule::RecordProblemOf(const LocalSaveGame& save) {
    if (!SaveRecordProblem || !save.Blobs) return {};
    return SaveRecordProblem(*save.Blobs);
}

bool BackendCoreModule::TakePreviousLocalSave(const std::string& failingBytes, bool damaged, const std::string& why,
                                              bool& passes, const std::optional<std::string>& keptAlready) {
    const LocalFile previous = ReadLocalFile(kPreviousLocalSaveFile);
    LocalSaveGame save;
    if (previous.state != LocalFile::State::Read || !ReadLocalSaveGame(previous.text, save)) return false;
    if (!RecordProblemOf(save).empty()) return false;
    passes = HashAccepted(GenerateSaveHash(BlobsJson(save.Blobs)));
    // A save that reads stays the one played unless the copy passes where it fails.
    if (!damaged && !passes) return false;
    // Kept before anything can replace it; without a copy the failing file stays the save.
    std::string error;
    auto kept = keptAlready ? keptAlready : KeepAside(kLocalSaveFile, failingBytes, FileAccess::Everyone, &error);
    if (!kept) {
        engine::Log::Error("The save " + std::string(kLocalSaveFile) + " " + why + " but could not be kept aside (" +
                           error + "); its previous copy is not taken");
        return false;
    }
    const std::string line = "The save " + std::string(kLocalSaveFile) + " " + why + "; it is kept as " + *kept +
                             " and its previous copy " + kPreviousLocalSaveFile + " is played" +
                             (passes ? "" : ", which fails the integrity check too");
    if (damaged)
        engine::Log::Error(line);
    else
        engine::Log::Warning(line);
    localKeptAs_ = kept;
    LocalSaveContainer = std::move(save);
    loadedLocalBytes_ = previous.bytes;
    LogModule("local loaded from the previous copy. blobs: " + std::to_string(LocalSaveContainer->Blobs->size()));
    return true;
}

bool BackendCoreModule::KeepDamagedPreviousAside() {
    const LocalFile previous = ReadLocalFile(kPreviousLocalSaveFile);
    if (previous.state != LocalFile::State::Read) return true;
    std::string error;
    if (auto kept = KeepFileAside(kPreviousLocalSaveFile, previous, FileAccess::Everyone, &error)) {
        engine::Log::Error("The previous copy " + std::string(kPreviousLocalSaveFile) +
                           " cannot be played either; it is kept as " + *kept);
        return true;
    }
    SavingAllowed = false;
    lastSaveError_ = "the previous copy " + std::string(kPreviousLocalSaveFile) + " could not be kept aside (" + error +
                     "), so nothing is saved over it";
    engine::Log::Error(lastSaveError_);
    return false;
}

void BackendCoreModule::LoadLocalSave() {
    LogModule("Load Local");
    if (LocalSaveContainer) {
        LogModule("Local exists already, abort");
        return;
    }
    localSaveCorrupt_ = false;
    m_SaveManipulated = false;
    loadedLocalBytes_.clear();
    localKeptAs_.reset();
    diskSaveHash_.clear();
    if (!PlayerData) PlayerData.emplace();
    const LocalFile file = ReadLocalFile(kLocalSaveFile);
    if (file.state == LocalFile::State::Missing) {
        LogModule("local not found, creating new");
        LocalSaveContainer.emplace();
        LocalSaveContainer->Blobs = std::make_shared<BlobDictionary>();
        return;
    }
    if (file.state == LocalFile::State::Unreadable) {
        // Not damaged, only out of reach: a new player must not take its place.
        RefuseUnreadableFile("the save " + files::Resolve(kLocalSaveFile).string() + " cannot be read (" +
                             file.problem + "); it is left as it is and the game does not start over it");
        return;
    }
    LocalSaveGame save;
    std::string error;
    bool passes = false;
    std::optional<std::string> movedAside;
    if (file.oversized) {
        std::string why;
        movedAside = MoveAside(kLocalSaveFile, &why);
        if (!movedAside) {
            RefuseUnreadableFile("the save " + files::Resolve(kLocalSaveFile).string() +
                                 " is not read: " + file.problem + "; it could not be kept aside (" + why +
                                 "), so the game does not start over it");
            return;
        }
        engine::Log::Error("The save " + std::string(kLocalSaveFile) + " is not read: " + file.problem +
                           "; it is kept as " + *movedAside);
    }
    std::vector<std::string> envelope;
    const bool reads = file.problem.empty() && ReadLocalSaveGame(file.text, save, &error, &envelope);
    if (!file.problem.empty()) error = file.problem;
    for (const std::string& line : envelope) engine::Log::Warning(line);
    // A file that reads but whose record cannot give the game back is as lost as one that does not.
    const std::string recordProblem = reads ? RecordProblemOf(save) : std::string();
    if (!reads || !recordProblem.empty()) {
        const std::string why = reads ? "reads, but " + recordProblem : "does not read (" + error + ")";
        if (TakePreviousLocalSave(file.bytes, true, why, passes, movedAside)) {
            if (!passes) {
                m_SaveManipulated = true;
                LogModule("save manipulated");
            }
            return;
        }
        if (!NoLogging) engine::Log::Error("Tried loading Corrupted LocalSave! " + (reads ? recordProblem : error));
        LogModule("error loading local");
        LocalSaveGame before;
        const LocalFile previous = ReadLocalFile(kPreviousLocalSaveFile);
        const bool previousReads = previous.state == LocalFile::State::Read && ReadLocalSaveGame(previous.text, before);
        if ((reads || previousReads) && !movedAside) {
            // A save was there: a new player would go over a tower that some other way may bring back.
            RefuseUnreadableFile("the save " + files::Resolve(kLocalSaveFile).string() + " " + why +
                                 ", and no copy of it can be played; the files are left as they are and the game "
                                 "does not start over them");
            return;
        }
        localSaveCorrupt_ = true;
        std::string keptWhy;
        if (auto kept =
                movedAside ? movedAside : KeepAside(kLocalSaveFile, file.bytes, FileAccess::Everyone, &keptWhy)) {
            localKeptAs_ = kept;
            if (!movedAside)
                engine::Log::Error("The save " + std::string(kLocalSaveFile) + " does not read (" + error +
                                   "); it is kept as " + *kept);
            // The new player's saves replace the previous copy next: it is kept as well.
            KeepDamagedPreviousAside();
        } else {
            // Without a copy the new player's first save would destroy what is left of it.
            SavingAllowed = false;
            lastSaveError_ = "the save " + std::string(kLocalSaveFile) + " could not be kept aside (" + keptWhy +
                             "), so nothing is saved over it";
            engine::Log::Error(lastSaveError_);
        }
        return;
    }
    LogModule("local loaded. blobs: " + std::to_string(save.Blobs->size()));
    if (!HashAccepted(GenerateSaveHash(BlobsJson(save.Blobs)))) {
        // A save whose hash was not written leaves the previous copy with the hash it matches.
        if (TakePreviousLocalSave(file.bytes, false, "fails its integrity check", passes)) return;
        m_SaveManipulated = true;
        LogModule("save manipulated");
        engine::Log::Warning("The save " + std::string(kLocalSaveFile) +
                             " fails its integrity check (written without its hash, or changed since)");
    }
    diskSaveHash_ = GenerateSaveHash(BlobsJson(save.Blobs));
    LocalSaveContainer = std::move(save);
    loadedLocalBytes_ = file.bytes;
}

bool BackendCoreModule::IsLocalSaveCorrupt() {
    const LocalFile file = ReadLocalFile(kLocalSaveFile);
    if (file.state != LocalFile::State::Read || file.text.empty()) return true;
    LocalSaveGame save;
    return !ReadLocalSaveGame(file.text, save);
}

bool BackendCoreModule::KeepLocalSaveAside(const std::string& why) {
    if (cloudChosen_ && !cloudKeptAside_ && SaveGame) {
        // The server's save is the one played: it is what the next save replaces, here and there.
        std::string error;
        const engine::Bytes bytes = CompressGZip(ToJsonText(*SaveGame));
        if (auto kept = KeepAside(kLocalSaveFile, std::string(engine::AsText(bytes)), FileAccess::Everyone, &error)) {
            cloudKeptAside_ = true;
            engine::Log::Warning("The server's save is kept as " + *kept + " (" + why + ")");
        } else {
            SavingAllowed = false;
            lastSaveError_ = "the server's save could not be kept aside (" + error + "), so nothing is saved over it";
            engine::Log::Error(lastSaveError_ + "; " + why);
            return false;
        }
    }
    if (localKeptAs_) return true;
    if (loadedLocalBytes_.empty()) return cloudKeptAside_;
    std::string error;
    if (auto kept = KeepAside(kLocalSaveFile, loadedLocalBytes_, FileAccess::Everyone, &error)) {
        localKeptAs_ = kept;
        engine::Log::Warning("The save " + std::string(kLocalSaveFile) + " is kept as " + *kept + " (" + why + ")");
        return true;
    }
    // Without a copy the next save would destroy what is left of the player's progress.
    SavingAllowed = false;
    lastSaveError_ = "the save " + std::string(kLocalSaveFile) + " could not be kept aside (" + error +
                     "), so nothing is saved over it";
    engine::Log::Error(lastSaveError_ + "; " + why);
    return false;
}

std::optional<SaveGame> BackendCoreModule::CreateLocalSavegame(bool quitsave) {
    if (!quitsave && !LocalSaveDataChanged) return std::nullopt;
    if (!SaveGame || !SaveGame->Blobs || SaveGame->Blobs->empty()) return std::nullopt;
    ::game::SaveGame record;
    record.Blobs = SaveGame->Blobs;
    record.LastSave = NowSeconds();
    LogModule("Create local save - blobs: " + std::to_string(record.Blobs->size()));
    if (!PlayerData) PlayerData.emplace();
    const std::string hash = GetSaveHash();
    // Until the new save is on the disk, the one there stays the game's own.
    if (diskSaveHash_ != hash) PlayerData->PreviousSaveHash = diskSaveHash_;
    PlayerData->SaveHash = hash;
    LocalSaveDataChanged = false;
    return record;
}

bool BackendCoreModule::SaveCloudToLocal(std::string* error) {
    if (!CloudSaveContainer) {
        if (error) *error = "there is no server save";
        return false;
    }
    ::game::SaveGame record;
    record.Blobs = CloudSaveContainer->Blobs ? CloudSaveContainer->Blobs : std::make_shared<BlobDictionary>();
    record.LastSave = NowSeconds();
    if (!PlayerData) PlayerData.emplace();
    const std::string hash = GenerateSaveHash(BlobsJson(record.Blobs));
    if (!WriteLocalSaveFile(record, error)) return false;
    PlayerData->SaveHash = diskSaveHash_ = hash;
    PlayerData->Signature.clear();
    return SavePlayerData(error);
}

void BackendCoreModule::DeleteSaveGame(bool savingAllowed) {
    // The copies first: a kill half-way leaves the save in place, never a copy to come back as it.
    for (const char* name : {kPreviousPlayerFile, kPreviousLocalSaveFile, kPlayerFile, kLocalSaveFile})
        files::Delete(name);
    SavingAllowed = savingAllowed;
    for (const std::string* key : {&sgidKey, &hashKey, &signKeyKey, &supportKeyKey, &paymentIdKey})
        if (!key->empty()) PlayerPrefs::DeleteKey(*key);
    PlayerPrefs::Save();
}

// ---------------------------------------------------------------- carry-over

void BackendCoreModule::CarryOverLocalOnlySave() {
    // Only a folder without any identity: the earlier game never wrote one.
    if (files::KindOf(kPlayerFile) != files::PathKind::Missing) return;
    for (const std::string* key : {&sgidKey, &hashKey, &signKeyKey, &supportKeyKey, &paymentIdKey})
        if (!key->empty() && PlayerPrefs::HasKey(*key)) return;
    const LocalFile current = ReadLocalFile(kLocalSaveFile);
    if (current.state != LocalFile::State::Read) return;

    LocalSaveGame save;
    std::string error;
    if (IsLocalOnlyForm(current, &save)) {
        // The earlier save as it was, once: a copy there already is the same file or an older one.
        const LocalFile kept = ReadLocalFile(kLocalOnlySaveFile);
        if (kept.state != LocalFile::State::Read || kept.bytes != current.bytes) {
            auto name =
                WriteUnderNewName({"game.local-only", ".dat"}, current.bytes, FileAccess::Everyone, &error, false);
            if (!name) {
                engine::Log::Error("The local save could not be carried over: no copy of it could be kept (" + error +
                                   "); it is played as it is");
                return;
            }
        }
    } else {
        // A start ended half-way: "game.dat" may be new already, the kept copy is the earlier save.
        const LocalFile kept = ReadLocalFile(kLocalOnlySaveFile);
        if (!IsLocalOnlyForm(kept, &save)) return;
        LocalSaveGame now;
        const bool same = ReadLocalSaveGame(current.text, now) && *now.Blobs == *save.Blobs;
        if (!same && !KeepAside(kLocalSaveFile, current.bytes, FileAccess::Everyone, &error)) return;
    }

    if (!PlayerData) PlayerData.emplace();
    ::game::SaveGame record;
    record.Blobs = save.Blobs;
    record.LastSave = save.LastSave;
    const std::string hash = GenerateSaveHash(BlobsJson(record.Blobs));
    PlayerData->SaveHash = hash;
    bool done = WriteLocalSaveFile(record, &error) && SavePlayerData(&error);
    if (done) {
        // Read back as the next start will read it.
        const LocalFile back = ReadLocalFile(kLocalSaveFile);
        const LocalFile player = ReadLocalFile(kPlayerFile);
        LocalSaveGame reread;
        ::game::PlayerData identity;
        done = back.state == LocalFile::State::Read && engine::gzip::IsGzip(back.bytes) &&
               ReadLocalSaveGame(back.text, reread) && GenerateSaveHash(BlobsJson(reread.Blobs)) == hash &&
               player.state == LocalFile::State::Read && ReadPlayerData(player.text, identity) &&
               identity.SaveHash == hash;
        if (!done) error = "the files written do not read back";
    }
    if (!done) {
        engine::Log::Error("The local save could not be carried over (" + error + "); it is kept as " +
                           kLocalOnlySaveFile + " and carried over at the next start");
        return;
    }
    engine::Log::Info("local save carried over - blobs: " + std::to_string(record.Blobs->size()));
}

}  // namespace game
