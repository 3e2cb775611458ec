#pragma once
// The configuration module as the rest of the game sees it: the loaded sheets by id, the loaders
// that turn sheet texts into typed rows, and the server download with its single outcome.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>

#include "config/config_item.h"
#include "config/config_types.h"
#include "config/serializer.h"
#include "engine/core/event.h"
#include "engine/io/json.h"
#include "framework/registry/i_module.h"

namespace game {

class IConfigModule;

/// How a sheet of one row type is read from JSON (the module itself works without row types).
struct SheetReader {
    /// A sheet from a JSON array of row objects.
    std::function<std::shared_ptr<ConfigSheetBase>(const engine::json::Json&, engine::json::Match)> fromList;
    /// A sheet from a whole sheet record {"ConfigItems": [...], "Name": ...}.
    std::function<std::shared_ptr<ConfigSheetBase>(const engine::json::Json&, engine::json::Match)> fromRecord;
    /// A caller's own sheet type: only its rows are stamped with the id (the sheet's Id stays as
    /// read), and a text that is no row list is logged only with the debug logs on.
    bool ownSheetType = false;
};

/// A reader creating sheets of type TSheet (ConfigSheet<T> or a type derived from it).
template <class TSheet, class T>
SheetReader MakeSheetReader() {
    static_assert(std::is_base_of_v<ConfigSheet<T>, TSheet>, "TSheet must derive from ConfigSheet<T>");
    SheetReader r;
    r.ownSheetType = !std::is_same_v<TSheet, ConfigSheet<T>>;
    r.fromList = [](const engine::json::Json& j, engine::json::Match m) {
        if (!j.is_array())
            throw ConfigException(std::string("expected a list of rows, got ") + engine::json::KindName(j));
        auto sheet = std::make_shared<TSheet>();
        engine::json::Read(j, sheet->ConfigItems, m);
        return std::static_pointer_cast<ConfigSheetBase>(sheet);
    };
    r.fromRecord = [](const engine::json::Json& j, engine::json::Match m) {
        if (!j.is_object())
            throw ConfigException(std::string("expected a sheet record, got ") + engine::json::KindName(j));
        const engine::json::Json* items = engine::json::Find(j, "ConfigItems", m);
        if (!items || !items->is_array()) throw ConfigException("The sheet record holds no row list (\"ConfigItems\")");
        auto sheet = std::make_shared<TSheet>();
        engine::json::Read(*items, sheet->ConfigItems, m);
        if (const engine::json::Json* name = engine::json::Find(j, "Name", m); name && name->is_string())
            sheet->Name = name->get<std::string>();
        return std::static_pointer_cast<ConfigSheetBase>(sheet);
    };
    return r;
}

template <class T>
SheetReader MakeSheetReader() {
    return MakeSheetReader<ConfigSheet<T>, T>();
}

class IConfigModule : public IModule {
  public:
    using Sheets = std::map<int, std::shared_ptr<ConfigSheetBase>>;
    using DownloadEvent = engine::Event<IConfigModule*, const ConfigServerHandlerArgs&>;
    using LoadingEvent = engine::Event<IConfigModule*, const ConfigLoadingHandlerArgs&>;
    using WritingEvent = engine::Event<IConfigModule*, const ConfigWritingHandlerArgs&>;

    virtual ~IConfigModule() = default;

    // Outcome callbacks.
    virtual LoadingEvent& ConfigLoadingHandler() = 0;
    virtual WritingEvent& ConfigWritingHandler() = 0;
    virtual DownloadEvent& ConfigDownloadHandler() = 0;
    virtual DownloadEvent& ConfigUploadHandler() = 0;

    // Settings.
    virtual const std::string& GameConfigVersion() const = 0;
    virtual void SetGameConfigVersion(std::string version) = 0;
    virtual const std::string& ApiToken() const = 0;
    virtual void SetApiToken(std::string token) = 0;
    virtual void ShowDebugLogs(bool show) = 0;
    virtual bool DevelopMode() const = 0;
    virtual void SetDevelopMode(bool on) = 0;
    virtual bool MaskConfig() const = 0;
    virtual void SetMaskConfig(bool on) = 0;
    virtual void SetSerializer(std::shared_ptr<ISerializer> serializer) = 0;
    virtual void SetWebServer(std::string url) = 0;

    /// Not available: throws std::logic_error.
    virtual std::size_t GetConfigSize() = 0;

    // File tools.
    virtual bool ValidateConfig() = 0;
    virtual void ClearCache() = 0;
    virtual void WriteToFile(const std::string& path, int sheetId) = 0;
    virtual void WriteAllToFiles(const std::string& path) = 0;

    /// The cache folder + "/" + name.
    virtual std::string GetLocalFilePath(const std::string& name) const = 0;

    // Server.
    /// Starts the download of the chosen version; the outcome comes once through
    /// ConfigDownloadHandler, then onFinished runs after a success.
    virtual void DownloadAll(bool useCache, std::function<void()> onFinished) = 0;
    /// Chooses from the server's version list for the release `version` (GameConfigVersion when
    /// empty) and hands the choice to onFinished; nothing is downloaded.
    virtual void DownloadLatestMeta(std::function<void(const VersionMeta&)> onFinished,
                                    const std::string& version = {}) = 0;
    virtual void DownloadConfig(const std::string& sheetName, const std::string& versionNumber) = 0;
    virtual void Upload(const std::string& configSheetName, const std::string& serializedConfigSheetData) = 0;
    /// Development tool, run blocking from the command line (never on the game's frame): writes
    /// the sheets of the newest version of the release into the folder path of the shipped
    /// resources (assets/), one file per sheet name + ".json". Throws ConfigException.
    virtual void DownloadAllToResources(const std::string& path) = 0;
    /// The module's serializer (the text form of uploaded and written sheets).
    virtual const ISerializer& GetSerializer() const = 0;

    // Loading, without row types. A read that yields nothing gives nullopt.
    virtual std::optional<std::string> ReadContentFromFile(const std::string& path, int sheetId) = 0;
    virtual std::optional<std::string> ReadContentFromResource(const std::string& path, int sheetId) = 0;
    /// Turns a text into a sheet stored under the id; throws when it cannot (no sheet is then
    /// stored under the id, also when one was before).
    virtual std::shared_ptr<ConfigSheetBase> LoadSheetFromString(const std::optional<std::string>& content, int sheetId,
                                                                 const SheetReader& reader) = 0;

    // Accessors.
    /// The live sheets (not a copy).
    virtual Sheets& GetSheets() = 0;
    virtual std::vector<std::shared_ptr<ConfigSheetBase>> GetAllSheets() = 0;
    /// The stored sheet's name; throws std::out_of_range for an id that is not loaded.
    virtual std::string GetSheetName(int sheetId) = 0;
    virtual bool ConfigFileExists(const std::string& path) const = 0;

    // Typed loaders and lookups. The forms with TSheet create the caller's sheet type (derived from
    // ConfigSheet<T>); the others a ConfigSheet<T>.
    template <class TSheet, class T>
    std::shared_ptr<TSheet> LoadConfigFromString(const std::optional<std::string>& content, int sheetId) {
        return std::static_pointer_cast<TSheet>(LoadSheetFromString(content, sheetId, MakeSheetReader<TSheet, T>()));
    }
    template <class T>
    std::shared_ptr<ConfigSheet<T>> LoadConfigFromString(const std::optional<std::string>& content, int sheetId) {
        return LoadConfigFromString<ConfigSheet<T>, T>(content, sheetId);
    }
    template <class TSheet, class T>
    std::shared_ptr<TSheet> LoadConfigFromFile(const std::string& path, int sheetId) {
        return LoadConfigFromString<TSheet, T>(ReadContentFromFile(path, sheetId), sheetId);
    }
    template <class T>
    std::shared_ptr<ConfigSheet<T>> LoadConfigFromFile(const std::string& path, int sheetId) {
        return LoadConfigFromFile<ConfigSheet<T>, T>(path, sheetId);
    }
    template <class TSheet, class T>
    std::shared_ptr<TSheet> LoadConfigFromResources(const std::string& path, int sheetId) {
        return LoadConfigFromString<TSheet, T>(ReadContentFromResource(path, sheetId), sheetId);
    }
    template <class T>
    std::shared_ptr<ConfigSheet<T>> LoadConfigFromResources(const std::string& path, int sheetId) {
        return LoadConfigFromResources<ConfigSheet<T>, T>(path, sheetId);
    }
    template <class TSheet, class T>
    std::shared_ptr<TSheet> LoadConfigByName(const std::string& name, int sheetId) {
        auto sheet = LoadConfigFromString<TSheet, T>(ReadContentFromFile(GetLocalFilePath(name), sheetId), sheetId);
        sheet->Name = name;
        return sheet;
    }
    template <class T>
    std::shared_ptr<ConfigSheet<T>> LoadConfigByName(const std::string& name, int sheetId) {
        return LoadConfigByName<ConfigSheet<T>, T>(name, sheetId);
    }
    /// The sheet under the id when it is a TSheet, else null.
    template <class TSheet, class T>
    std::shared_ptr<TSheet> GetSheet(int sheetId) {
        static_assert(std::is_base_of_v<ConfigSheet<T>, TSheet>, "TSheet must derive from ConfigSheet<T>");
        auto& sheets = GetSheets();
        auto it = sheets.find(sheetId);
        return it == sheets.end() ? nullptr : std::dynamic_pointer_cast<TSheet>(it->second);
    }
    /// The sheet under the id when it holds rows of type T, else null.
    template <class T>
    std::shared_ptr<ConfigSheet<T>> GetSheet(int sheetId) {
        return GetSheet<ConfigSheet<T>, T>(sheetId);
    }
    /// Uploads the loaded sheet of the id, as its whole sheet record in the module's serializer,
    /// under the sheet's name. Throws ConfigException for an id that holds no sheet of rows T.
    template <class T>
    void Upload(int configTableId) {
        auto sheet = GetSheet<T>(configTableId);
        if (!sheet) throw ConfigException("Config " + std::to_string(configTableId) + " is not loaded with these rows");
        Upload(sheet->Name, GetSerializer().Dump(sheet->ToJson()));
    }
    /// The first row of the sheet whose Id equals configId, else null.
    template <class T>
    std::shared_ptr<T> GetConfig(int sheetId, int configId) {
        auto sheet = GetSheet<T>(sheetId);
        if (!sheet) return nullptr;
        for (const auto& row : sheet->ConfigItems)
            if (row && static_cast<const ConfigItem&>(*row).Id == configId) return row;
        return nullptr;
    }
};

}  // namespace game
