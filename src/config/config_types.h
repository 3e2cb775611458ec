#pragma once
// Records of the configuration module: the server's replies, the cache entries and the outcome
// arguments of its callbacks.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/io/json.h"

namespace game {

/// The module's own error (a sheet that cannot be read or turned into rows, a refused name...).
class ConfigException : public std::runtime_error {
  public:
    ConfigException() : std::runtime_error("ConfigException") {}
    explicit ConfigException(const std::string& message) : std::runtime_error(message) {}
};

enum class ServerFailReasons { ConnectionTimeOut = 0, ApiTokenInvalid = 1, Various = 2, NoConfigsAvailable = 3 };
enum class DownloadType { ConfigFile = 0, VersionMeta = 1 };
enum class LoadingConfigFailReasons { FileNotFound = 0, ConfigIdInvalid = 1, CannotReadFile = 2 };
enum class WritingConfigFailReasons {
    FileNotFound = 0,
    ConfigIdInvalid = 1,
    CannotCreateDirectory = 2,
    CannotCreateAndWriteToFile = 3
};
enum class ValidationFailedReasons { NewerVersionAvailable = 0, HashNotCorrect = 1, NotFailed = 2 };

const char* ServerFailReasonsName(ServerFailReasons r);

/// Outcome of a server request.
struct ConfigServerHandlerArgs {
    ServerFailReasons Reasons = ServerFailReasons::ConnectionTimeOut;  // meaningful only on failure
    bool Success = false;
    std::string Response;
    DownloadType File = DownloadType::ConfigFile;
};

struct ConfigLoadingHandlerArgs {
    bool Success = false;
    LoadingConfigFailReasons Reasons = LoadingConfigFailReasons::FileNotFound;
};

struct ConfigWritingHandlerArgs {
    bool Success = false;
    WritingConfigFailReasons Reasons = WritingConfigFailReasons::FileNotFound;
};

/// One sheet file of a cached version. The file itself is Path + Name.
struct CachedFile {
    std::string Name;  // the sheet name in lower case
    std::string Path;  // the cache folder
    int Creation = 0;  // last write time right after writing, whole seconds since 1970 (local clock)

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Name", &CachedFile::Name), Field("Path", &CachedFile::Path),
                               Field("Creation", &CachedFile::Creation));
    }
};

struct LastConfigModification {
    std::string date;
    int timezone_type = 0;
    std::string timezone;

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("date", &LastConfigModification::date),
                               Field("timezone_type", &LastConfigModification::timezone_type),
                               Field("timezone", &LastConfigModification::timezone));
    }
};
using LastTranslationModification = LastConfigModification;

/// One configuration version of the server's list.
struct VersionMeta {
    std::string id;
    std::string version;
    bool active = false;
    bool released = false;
    LastTranslationModification last_translation_modification;
    LastConfigModification last_config_modification;
    std::vector<CachedFile> LocalFiles;  // never sent by the server; kept in the version-record cache

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("id", &VersionMeta::id), Field("version", &VersionMeta::version),
                               Field("active", &VersionMeta::active), Field("released", &VersionMeta::released),
                               Field("last_translation_modification", &VersionMeta::last_translation_modification),
                               Field("last_config_modification", &VersionMeta::last_config_modification),
                               Field("LocalFiles", &VersionMeta::LocalFiles));
    }
};

struct ServerMetaResponse {
    std::vector<VersionMeta> Metas;
    static auto Fields() { return std::make_tuple(engine::json::Field("Metas", &ServerMetaResponse::Metas)); }
};

struct ConfigServerFile {
    std::string Name;
    std::string Content;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Name", &ConfigServerFile::Name), Field("Content", &ConfigServerFile::Content));
    }
};

struct ConfigServerResponse {
    std::string configVersion;
    std::vector<ConfigServerFile> configs;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("configVersion", &ConfigServerResponse::configVersion),
                               Field("configs", &ConfigServerResponse::configs));
    }
};

struct ServerErrorResponse {
    std::string message;
    int code = 0;  // 0: the token was refused
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("message", &ServerErrorResponse::message),
                               Field("code", &ServerErrorResponse::code));
    }
};

/// Declared for the tools; nothing fills or reads it.
struct ConfigMeta {
    std::string Version;
    std::string Hash;
    std::string LastModified;
};

}  // namespace game
