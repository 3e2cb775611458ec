/*
 * Gives ConfigModule placeholder bodies: SetWebServer stores its URL, ValidateConfig returns true,
 * and the others do nothing, so callbacks are not run. It cannot be linked beside
 * config_module_tools.cpp, which defines four of these methods.
 */
#include "config/config_module.h"
namespace game {
void ConfigModule::OpenVersionCache() {}
void ConfigModule::SetWebServer(std::string url) {
    webServerUrl_ = std::move(url);
}
bool ConfigModule::ValidateConfig() {
    return true;
}
void ConfigModule::ClearCache() {}
void ConfigModule::WriteToFile(const std::string&, int) {}
void ConfigModule::WriteAllToFiles(const std::string&) {}
void ConfigModule::DownloadAll(bool, std::function<void()>) {}
void ConfigModule::DownloadLatestMeta(std::function<void(const VersionMeta&)>) {}
void ConfigModule::DownloadConfig(const std::string&, const std::string&) {}
void ConfigModule::Upload(const std::string&, const std::string&) {}
}  // namespace game
