#pragma once
// The configuration module: holds the loaded sheets by id, keeps the sheet cache folder "Config"
// and the version-record cache "Cache/ConfigVersions", and downloads the sheets of the chosen
// configuration version from the configuration server.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/i_config_module.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/registry/i_module.h"

namespace game {

class VersionMetaCache;

class ConfigModule : public engine::Component, public IConfigModule {
  public:
    ConfigModule();
    ~ConfigModule() override;

    // IModule
    void OnRegister() override;
    void OnGameInitialized() override {}
    void Dispose() override;

    // IConfigModule: callbacks and settings
    LoadingEvent& ConfigLoadingHandler() override { return loadingHandler_; }
    WritingEvent& ConfigWritingHandler() override { return writingHandler_; }
    DownloadEvent& ConfigDownloadHandler() override { return downloadHandler_; }
    DownloadEvent& ConfigUploadHandler() override { return uploadHandler_; }
    const std::string& GameConfigVersion() const override { return gameConfigVersion_; }
    void SetGameConfigVersion(std::string version) override { gameConfigVersion_ = std::move(version); }
    const std::string& ApiToken() const override { return apiToken_; }
    void SetApiToken(std::string token) override { apiToken_ = std::move(token); }
    void ShowDebugLogs(bool show) override { ShowLogs = show; }
    bool DevelopMode() const override { return developMode_; }
    void SetDevelopMode(bool on) override { developMode_ = on; }
    bool MaskConfig() const override { return maskConfig_; }
    void SetMaskConfig(bool on) override { maskConfig_ = on; }
    void SetSerializer(std::shared_ptr<ISerializer> serializer) override;
    /// The base address of the configuration server. The token travels in the URL path, so only
    /// an https address is accepted, unless the settings allow plain http for development.
    void SetWebServer(std::string url) override;
    const std::string& WebServerUrl() const { return webServerUrl_; }
    const ISerializer& Serializer() const { return *serializer_; }

    std::size_t GetConfigSize() override;

    // File tools
    bool ValidateConfig() override;
    void ClearCache() override;
    /// Forgets which version the cached sheets belong to, so that the next download fetches them
    /// again even when the server's version is unchanged (a cached sheet did not read).
    void ForgetCachedVersions();
    /// The sheet names (lower case) that the cached version records hold files for: the sheets
    /// the cache folder is asked for. Nothing was cached before the first download.
    std::set<std::string> CachedSheetNames();
    void WriteToFile(const std::string& path, int sheetId) override;
    void WriteAllToFiles(const std::string& path) override;
    std::string GetLocalFilePath(const std::string& name) const override;
    const std::string& LocalFilePath() const { return localFilePath_; }

    // Server
    void DownloadAll(bool useCache, std::function<void()> onFinished) override;
    void DownloadLatestMeta(std::function<void(const VersionMeta&)> onFinished,
                            const std::string& version = {}) override;
    void DownloadAllToResources(const std::string& path) override;
    const ISerializer& GetSerializer() const override { return *serializer_; }
    /// The last dot-separated part of a version as a 32-bit number; a part that is no number
    /// counts as -1.
    static int GetMinor(const std::string& version);
    void DownloadConfig(const std::string& sheetName, const std::string& versionNumber) override;
    using IConfigModule::Upload;
    void Upload(const std::string& configSheetName, const std::string& serializedConfigSheetData) override;

    // Loading
    std::optional<std::string> ReadContentFromFile(const std::string& path, int sheetId) override;
    std::optional<std::string> ReadContentFromResource(const std::string& path, int sheetId) override;
    std::shared_ptr<ConfigSheetBase> LoadSheetFromString(const std::optional<std::string>& content, int sheetId,
                                                         const SheetReader& reader) override;

    // Accessors
    Sheets& GetSheets() override { return Configs; }
    std::vector<std::shared_ptr<ConfigSheetBase>> GetAllSheets() override;
    std::string GetSheetName(int sheetId) override;
    bool ConfigFileExists(const std::string& path) const override;

    // Version choice.
    /// Sum of the dot-separated parts, the last once, the one before times 1000, and so on.
    static std::int64_t GetVersionWeight(const std::string& version);
    /// The weight of the release padded to three parts, plus 999.
    static std::int64_t GetNextWeight(const std::string& release);
    /// The active version (any version in develop mode) of the highest weight not above the
    /// release's limit; the first of equal weights; none when no version qualifies.
    std::optional<VersionMeta> GetLatestVersion(const std::vector<VersionMeta>& metas) const;

    /// The hour stamp of the version-list request: UTC year, month, day, "-", hour, without
    /// leading zeros.
    static std::string HourStamp(std::int64_t unixSecondsUtc);

    VersionMetaCache* VersionCache() const { return versionCache_; }

    Sheets Configs;
    bool ShowLogs = false;

  private:
    struct DownloadFail {
        ServerFailReasons reason;
        DownloadType file;
        std::string response;
    };
    void OpenVersionCache();
    engine::Routine DownloadAllRoutine(bool useCache, std::function<void()> onFinished);
    engine::Routine DownloadLatestMetaRoutine(std::function<void(const VersionMeta&)> onFinished, std::string release);
    std::optional<VersionMeta> ChooseVersion(const std::vector<VersionMeta>& metas, const std::string& release) const;
    engine::Routine UploadRoutine(std::string name, std::string data);
    /// GETs url; a reply of any status leaves its body in body. A request that got no reply has
    /// raised the download outcome and leaves body empty.
    engine::Routine SendRequest(std::string url, std::optional<std::string>& body);
    /// The text with the API token blanked out, for log lines.
    std::string Scrub(std::string text) const;
    void RaiseDownload(const ConfigServerHandlerArgs& args);
    void RaiseLoadingFailure(LoadingConfigFailReasons reason);
    void RaiseWritingFailure(WritingConfigFailReasons reason);
    /// Writes the sheets of a reply into the cache folder; every file first goes to a staging
    /// folder so that a failed download never leaves half a set in place.
    bool WriteDownloadedSheets(const ConfigServerResponse& reply, std::vector<CachedFile>& files, std::string& error);

    LoadingEvent loadingHandler_;
    WritingEvent writingHandler_;
    DownloadEvent downloadHandler_;
    DownloadEvent uploadHandler_;
    std::string gameConfigVersion_;
    std::string apiToken_;
    std::string webServerUrl_;
    std::string localFilePath_;
    bool developMode_ = false;
    bool maskConfig_ = false;
    std::shared_ptr<ISerializer> serializer_;
    VersionMetaCache* versionCache_ = nullptr;
};

}  // namespace game
