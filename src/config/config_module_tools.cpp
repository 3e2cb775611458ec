// The module's file tools: writing sheets out, checking and clearing the cache.
#include <cctype>
#include <filesystem>
#include <set>

#include "config/config_module.h"
#include "config/version_meta_cache.h"
#include "engine/io/files.h"
#include "framework/registry/module_logger.h"

namespace game {
namespace fs = std::filesystem;

namespace {

// Returns seconds of the local wall clock, not of UTC, because timegm reads the local fields as if
// they were UTC. One hour east of UTC, time 1000 is 01:16:40 local and gives 4600. ValidateConfig
// compares the result with CachedFile::Creation, so both must use this scale.
int LocalClockSeconds(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<int>(timegm(&tm));
}

// Cuts at the last slash: "out/7" gives "out", while "7" gives an empty string, which the callers
// take as no folder to create.
std::string FolderOf(const std::string& path) {
    auto at = path.rfind('/');
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

}  // namespace

// A failure is logged, raised with its own reason and ends the call; nothing is returned, so a
// caller cannot tell from the call itself.
void ConfigModule::WriteToFile(const std::string& path, int sheetId) {
    auto it = Configs.find(sheetId);
    if (it == Configs.end()) {
        ModuleLogger::LogWarning(
            this, "Config of type " + std::to_string(sheetId) + " does not exists in RAM therefore it was not saved!");
        RaiseWritingFailure(WritingConfigFailReasons::ConfigIdInvalid);
        return;
    }
    std::string folder = FolderOf(path);
    std::string why;
    if (!folder.empty() && !engine::files::FolderExists(folder)) {
        ModuleLogger::LogWarning(this, "Directory " + path + " does not exists! Try creating..");
        if (!engine::files::CreateFolder(folder, &why)) {
            ModuleLogger::LogError(this, why);
            RaiseWritingFailure(WritingConfigFailReasons::CannotCreateDirectory);
            return;
        }
    }
    if (!engine::files::WriteText(path, serializer_->Dump(it->second->ToJson()), &why)) {
        ModuleLogger::LogError(this, why);
        RaiseWritingFailure(WritingConfigFailReasons::CannotCreateAndWriteToFile);
    }
}

// The path is a prefix, not a folder: "out/s" with id 7 writes "out/s7". The folder is made before
// the check for loaded sheets, so it can be left empty.
void ConfigModule::WriteAllToFiles(const std::string& path) {
    std::string folder = FolderOf(path);
    std::string why;
    if (!folder.empty() && !engine::files::FolderExists(folder)) {
        ModuleLogger::LogWarning(this, "Directory does not exists! Directory was created!");
        if (!engine::files::CreateFolder(folder, &why)) {
            ModuleLogger::LogError(this, why);
            RaiseWritingFailure(WritingConfigFailReasons::CannotCreateDirectory);
            return;
        }
    }
    if (Configs.empty()) {
        ModuleLogger::LogWarning(this, "No configs in RAM, no configs were saved!");
        return;
    }
    // The ids are copied so that no iterator into Configs is held while WriteToFile raises
    // failures; one failed sheet does not stop the next.
    std::vector<int> ids;
    for (const auto& [id, sheet] : Configs) ids.push_back(id);
    for (int id : ids) WriteToFile(path + std::to_string(id), id);
}

// The sheet file a record names, when it lies in the cache folder; records come from a file on
// the device, so their paths are not trusted.
static std::optional<fs::path> CachedSheetFile(const std::string& localFilePath, const CachedFile& file) {
    // Normalizing works on the text alone: "data/x/../Config/" equals "data/Config/", but
    // "data/Config" without the final separator does not.
    if (fs::path(file.Path).lexically_normal() != fs::path(localFilePath).lexically_normal()) return std::nullopt;
    // Checked apart from the folder, because joining an absolute name would discard the folder.
    if (!engine::files::CheckName(file.Name)) return std::nullopt;
    return fs::path(localFilePath) / file.Name;
}

// Compares write times, not contents, and stops at the first mismatch. Without a version cache
// there is nothing to compare and the result is true.
bool ConfigModule::ValidateConfig() {
    if (!versionCache_) return true;
    for (const CacheEntity& entity : versionCache_->GetCachedEntities()) {
        VersionMeta meta;
        if (!versionCache_->TryGetCachedEntity(entity.Url, meta)) throw ConfigException("Config cache is corrupt");
        for (const CachedFile& file : meta.LocalFiles) {
            auto path = CachedSheetFile(localFilePath_, file);
            // Empty for a rejected path as well as for a missing write time; either counts as
            // touched.
            auto written = path ? engine::files::LastWriteTime(*path) : std::nullopt;
            if (!written || LocalClockSeconds(*written) != file.Creation) {
                ModuleLogger::LogError(this, "File was touched! Cheater detected?");
                return false;
            }
        }
    }
    return true;
}

std::set<std::string> ConfigModule::CachedSheetNames() {
    std::set<std::string> names;
    if (!versionCache_) return names;
    for (const CacheEntity& entity : versionCache_->GetCachedEntities()) {
        VersionMeta meta;
        if (!versionCache_->TryGetCachedEntity(entity.Url, meta)) continue;
        for (const CachedFile& file : meta.LocalFiles) {
            std::string name = file.Name;
            // The cast is needed because tolower is undefined for negative char values other than
            // EOF. Lowering merges names that differ only in case.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            names.insert(std::move(name));
        }
    }
    return names;
}

void ConfigModule::ForgetCachedVersions() {
    if (versionCache_) versionCache_->ClearCache();
}

void ConfigModule::ClearCache() {
    if (!versionCache_) return;
    for (const CacheEntity& entity : versionCache_->GetCachedEntities()) {
        VersionMeta meta;
        if (!versionCache_->TryGetCachedEntity(entity.Url, meta)) continue;
        for (const CachedFile& file : meta.LocalFiles) {
            auto path = CachedSheetFile(localFilePath_, file);
            if (!path) {
                ModuleLogger::LogWarning(
                    this, "Left \"" + file.Path + file.Name + "\" alone: it is not a file of the config cache folder");
                continue;
            }
            engine::files::Delete(*path);
        }
    }
    // Records go last, since they are what names the files to delete.
    versionCache_->ClearCache();
}

}  // namespace game
