/*
 * Holds the loaded sheets in a map keyed by sheet id and turns sheet text into typed rows. Text
 * comes from a folder or from the resources through the two read methods, which return nothing
 * while the id is still loaded, and then goes to LoadSheetFromString, which parses it, stamps the
 * rows and stores the sheet. Read failures are raised through the loading event and end in an
 * empty optional, while text that cannot be loaded throws ConfigException. The serializer supplies
 * both the parser and the key matching for that step.
 */
#include "config/config_module.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "config/text_mask.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/resources.h"
#include "framework/registry/module_logger.h"

namespace game {
namespace fs = std::filesystem;

namespace {

// The lambda takes an unsigned char because std::tolower is undefined for the negative values a
// plain char can hold. It works byte by byte, so a multi-byte UTF-8 letter is not folded as one
// character.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// Masking is optional; without a usable mask in the settings the text stays as it is.
std::optional<std::string> Unmasked(const IModule* module, const std::string& text) {
    // Without a mask the reason is logged and the result is empty, on which both read methods fall
    // back to the raw text. Masking on download uses the same Apply call, so one operation serves
    // both directions.
    std::string why;
    auto mask = text_mask::FromSettings(&why);
    if (!mask) {
        ModuleLogger::LogError(module, why);
        return std::nullopt;
    }
    return text_mask::Apply(text, *mask);
}

}  // namespace

const char* ServerFailReasonsName(ServerFailReasons r) {
    switch (r) {
        case ServerFailReasons::ConnectionTimeOut:
            return "ConnectionTimeOut";
        case ServerFailReasons::ApiTokenInvalid:
            return "ApiTokenInvalid";
        case ServerFailReasons::Various:
            return "Various";
        case ServerFailReasons::NoConfigsAvailable:
            return "NoConfigsAvailable";
    }
    // Reached for a value that matches no case above, for example an integer cast to the enum.
    return "Various";
}

ConfigModule::ConfigModule() : serializer_(std::make_shared<EngineJsonSerializer>()) {}
ConfigModule::~ConfigModule() = default;

void ConfigModule::SetSerializer(std::shared_ptr<ISerializer> serializer) {
    // A null argument keeps the current serializer, because Serializer() and the loader
    // dereference the pointer without a check.
    if (serializer) serializer_ = std::move(serializer);
}

std::size_t ConfigModule::GetConfigSize() {
    throw std::logic_error("Sorry, found no way to count total bytes in ram for now");
}

std::string ConfigModule::GetLocalFilePath(const std::string& name) const { return localFilePath_ + "/" + name; }

bool ConfigModule::ConfigFileExists(const std::string& path) const { return engine::files::FileExists(path); }

std::vector<std::shared_ptr<ConfigSheetBase>> ConfigModule::GetAllSheets() {
    std::vector<std::shared_ptr<ConfigSheetBase>> out;
    out.reserve(Configs.size());
    // The list shares ownership with the map, so a sheet in it stays valid after Dispose or an
    // override.
    for (auto& [id, sheet] : Configs) out.push_back(sheet);
    return out;
}

std::string ConfigModule::GetSheetName(int sheetId) {
    // Uses find because operator[] would insert an empty entry, and the read methods would then
    // take the id as loaded.
    auto it = Configs.find(sheetId);
    if (it == Configs.end()) throw std::out_of_range("Config " + std::to_string(sheetId) + " is not loaded");
    return it->second->Name;
}

void ConfigModule::RaiseLoadingFailure(LoadingConfigFailReasons reason) {
    ConfigLoadingHandlerArgs args;
    args.Reasons = reason;
    loadingHandler_.Invoke(this, args);
}

void ConfigModule::RaiseWritingFailure(WritingConfigFailReasons reason) {
    ConfigWritingHandlerArgs args;
    args.Reasons = reason;
    writingHandler_.Invoke(this, args);
}

std::optional<std::string> ConfigModule::ReadContentFromFile(const std::string& path, int sheetId) {
    // An id that is already loaded ends the read before the disk is touched and raises no event.
    // Passing the empty result on to LoadSheetFromString makes that call throw.
    if (Configs.count(sheetId)) {
        ModuleLogger::LogWarning(
            this, "Config with id " + std::to_string(sheetId) + " already loaded to memory. No new config loaded!");
        return std::nullopt;
    }
    try {
        fs::path p(path);
        if (!p.has_filename()) throw ConfigException("No file given in path!");
        // Only the stem counts, in any case: "Config/Items.json" looks for "items" and also
        // accepts "ITEMS.txt" or a file without an extension.
        std::string wanted = Lower(p.stem().string());
        fs::path folder = p.parent_path();
        std::optional<fs::path> found;
        std::vector<std::string> names;
        if (auto entries = engine::files::ListEntries(folder)) {
            for (const auto& e : *entries) {
                if (e.isFolder) continue;
                names.push_back(e.name);
                // The first match in listing order wins. The loop still runs on, so that the names
                // list is complete.
                if (!found && EqualsIgnoreCase(fs::path(e.name).stem().string(), wanted)) found = e.path;
            }
        }
        if (!found) {
            engine::Log::Warning("File with name\"" + wanted +
                                 "\" missing. Maybe the configSheet was not set up in the config web tool!");
            std::string joined;
            for (std::size_t i = 0; i < names.size(); ++i) joined += (i ? " | " : "") + names[i];
            // An empty folder (no download yet) says nothing the warning has not said.
            if (!names.empty()) engine::Log::Info("Files in this directory are " + joined);
            throw ConfigException("The sheet file " + wanted + " is missing from " + folder.string());
        }
        std::string why;
        auto text = engine::files::ReadText(*found, &why);
        if (!text) throw ConfigException("Could not read " + found->string() + ": " + why);
        if (maskConfig_) {
            if (auto plain = Unmasked(this, *text)) return plain;
        }
        return text;
    } catch (const std::exception& e) {
        // The ConfigExceptions thrown above and the library's own errors end here alike, as one
        // log line and one event. The caller sees just an empty result.
        ModuleLogger::LogError(this, e.what());
        RaiseLoadingFailure(LoadingConfigFailReasons::CannotReadFile);
        return std::nullopt;
    }
}

std::optional<std::string> ConfigModule::ReadContentFromResource(const std::string& path, int sheetId) {
    if (Configs.count(sheetId)) {
        ModuleLogger::LogWarning(
            this, "Config with id " + std::to_string(sheetId) + " already loaded to memory. No new config loaded!");
        return std::nullopt;
    }
    auto text = engine::Resources::LoadText(path);
    if (!text) {
        RaiseLoadingFailure(LoadingConfigFailReasons::FileNotFound);
        return std::nullopt;
    }
    if (maskConfig_) {
        if (auto plain = Unmasked(this, *text)) return plain;
    }
    return text;
}

std::shared_ptr<ConfigSheetBase> ConfigModule::LoadSheetFromString(const std::optional<std::string>& content,
                                                                   int sheetId, const SheetReader& reader) {
    // The old sheet is dropped before the new text is checked, so the id is left unloaded if this
    // call throws.
    if (Configs.count(sheetId)) {
        ModuleLogger::LogWarning(this, "Config already set! Overriding..");
        Configs.erase(sheetId);
    }
    if (!content) throw ConfigException("Config " + std::to_string(sheetId) + ": no text to load");

    const engine::json::Match match = serializer_->match();
    auto fromList = [&](const std::string& text) { return reader.fromList(serializer_->Parse(text), match); };

    // Stays null until one of three attempts succeeds: the text as a row list, the text with the
    // mask applied as a row list, and the text as given as a sheet record.
    std::shared_ptr<ConfigSheetBase> sheet;
    std::string firstError;
    try {
        sheet = fromList(*content);
    } catch (const std::exception& e) {
        // Kept for the final exception, which reports it together with the error of the record
        // attempt.
        firstError = e.what();
        if (!reader.ownSheetType)
            ModuleLogger::LogError(this, firstError);
        else if (ShowLogs)
            ModuleLogger::LogError(this, "Could not deserialize config as list. Error: " + firstError);
    }
    if (!sheet) {
        // A sheet cached with the other masking setting still loads.
        std::string why;
        if (auto mask = text_mask::FromSettings(&why)) {
            try {
                sheet = fromList(text_mask::Apply(*content, *mask));
                if (ShowLogs)
                    ModuleLogger::LogWarning(
                        this,
                        "Cached configs were(n't) masked. Module could load config, but it would be better "
                        "to "
                        "release a new config versionso that the new config is cached masked!");
            } catch (const std::exception&) {
            }
        }
    }
    if (!sheet) {
        try {
            sheet = reader.fromRecord(serializer_->Parse(*content), match);
        } catch (const std::exception& e) {
            throw ConfigException("Config " + std::to_string(sheetId) + " could not be read: " + firstError +
                                  " (as a sheet record: " + e.what() + ")");
        }
    }
    // A caller's own sheet type keeps its Id as read.
    if (!reader.ownSheetType) sheet->Id = sheetId;
    // Rows are checked and stamped before the sheet enters the map, so a sheet with a null row is
    // never stored. The key is the requested id, even when a caller's own sheet type carries
    // another Id.
    for (ConfigItem* row : sheet->GetItems()) {
        if (!row) throw ConfigException("Config " + std::to_string(sheetId) + " holds a row that is null");
        row->ConfigTableId = sheetId;
    }
    Configs[sheetId] = sheet;
    return sheet;
}

void ConfigModule::Dispose() { Configs.clear(); }

}  // namespace game
