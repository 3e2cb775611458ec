/*
 * Prepares the config module at registration: loaded sheets are dropped, the cache folder is
 * created, and the version cache is opened even when that creation failed.
 */
#include <filesystem>

#include "config/config_module.h"
#include "engine/core/application.h"
#include "engine/io/files.h"
#include "framework/registry/module_logger.h"

namespace game {

void ConfigModule::OnRegister() {
    Configs.clear();
    std::string sep(1, std::filesystem::path::preferred_separator);
    // The final separator matters: CachedSheetFile compares this path with a record's Path, and
    // normalizing keeps a trailing separator.
    localFilePath_ = engine::Application::persistentDataPath().string() + sep + "Config" + sep;
    std::string why;
    if (!engine::files::CreateFolder(localFilePath_, &why))
        ModuleLogger::LogError(this, "Could not create the config cache folder: " + why);
    OpenVersionCache();
}

}  // namespace game
