/*
 * Picks a configuration version from the server's list and brings its sheets into the cache
 * folder. DownloadAll starts a routine that requests the list, chooses the heaviest version
 * allowed for the release, compares its change date with the cached record and, if they differ,
 * requests the sheets, which are checked, staged and moved in. Outcomes go out through the
 * download event, and the finish callback runs after a success only. Server address, token and
 * release must be set beforehand, because the requests are built from them. A separate blocking
 * path writes the sheets into the shipped resources and reports failures by exception.
 */
#include <cmath>
#include <ctime>

#include "config/config_module.h"
#include "config/text_mask.h"
#include "engine/core/log.h"
#include "framework/registry/module_logger.h"

namespace game {

namespace {

// Gives at least one part: an empty text yields one empty part, and "1." yields "1" and an empty
// one. GetMinor relies on this when it takes back() without a check.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

std::int64_t ParsePart(const std::string& part, const std::string& version) {
    std::size_t used = 0;
    std::int64_t v = 0;
    try {
        v = std::stoll(part, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // std::stoll stops at the first character it cannot use, so the whole part must have been
    // consumed: "12a" uses 2 of 3 characters and is refused. Empty and overflowing parts throw
    // inside stoll and arrive here with used at 0.
    if (used == 0 || used != part.size())
        throw ConfigException("The version \"" + version + "\" is not made of whole numbers separated by \".\"");
    return v;
}

}  // namespace

std::int64_t ConfigModule::GetVersionWeight(const std::string& version) {
    // Weight 0 also keeps a record without a version from being chosen, since ChooseVersion needs
    // a weight above 0.
    if (version.empty()) return 0;
    std::vector<std::string> parts = Split(version, '.');
    std::int64_t weight = 0;
    const std::size_t n = parts.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The factor is computed in single precision, as the server's weights were.
        float factor = std::pow(1000.0f, static_cast<float>(n - 1 - i));
        // "1.2.3" weighs 1 * 1000000 + 2 * 1000 + 3 = 1002003. Factors up to 1000000000, which
        // means four parts, are exact in a float; with five parts the first factor is already
        // rounded.
        weight += ParsePart(parts[i], version) * static_cast<std::int64_t>(factor);
    }
    return weight;
}

std::int64_t ConfigModule::GetNextWeight(const std::string& release) {
    // Release "1.2" is padded to "1.2.000", weighs 1002000 and gives the limit 1002999, so
    // "1.2.999" still fits and "1.3.0" at 1003000 does not. An empty release becomes ".000.000",
    // whose empty first part makes GetVersionWeight throw.
    std::string padded = release;
    while (Split(padded, '.').size() < 3) padded += ".000";
    return GetVersionWeight(padded) + 999;
}

std::optional<VersionMeta> ConfigModule::GetLatestVersion(const std::vector<VersionMeta>& metas) const {
    return ChooseVersion(metas, gameConfigVersion_);
}

int ConfigModule::GetMinor(const std::string& version) {
    // Only the last part is looked at: "1.2.7" gives 7, while "1.2.7b" gives -1 because stoi
    // leaves the "b" unread. A number too large for an int also gives -1.
    const std::string last = Split(version, '.').back();
    std::size_t used = 0;
    int v = -1;
    try {
        v = std::stoi(last, &used);
    } catch (const std::exception&) {
        return -1;
    }
    return used == last.size() ? v : -1;
}

std::optional<VersionMeta> ConfigModule::ChooseVersion(const std::vector<VersionMeta>& metas,
                                                       const std::string& release) const {
    std::int64_t limit = 0;
    try {
        limit = GetNextWeight(release);
    } catch (const std::exception& e) {
        // No usable release (none set, or not made of numbers): nothing can be chosen, and the
        // download still ends in its one failure outcome.
        ModuleLogger::LogError(this, e.what());
        return std::nullopt;
    }
    // Starting at 0 with a strict comparison means that a weight of 0 or less is never chosen and
    // that the first of equal weights stays. With the limit 1002999, the list "1.1.5", "1.2.3",
    // "1.3.0" weighs 1001005, 1002003 and 1003000, and "1.2.3" is chosen.
    std::int64_t best = 0;
    std::optional<VersionMeta> chosen;
    for (const VersionMeta& meta : metas) {
        if (!developMode_ && !meta.active) continue;
        std::int64_t weight = 0;
        try {
            weight = GetVersionWeight(meta.version);
        } catch (const std::exception& e) {
            // A record the server got wrong is never chosen; the others still are.
            ModuleLogger::LogWarning(this, e.what());
            continue;
        }
        if (weight > best && weight <= limit) {
            best = weight;
            chosen = meta;
        }
    }
    return chosen;
}

std::string ConfigModule::HourStamp(std::int64_t unixSecondsUtc) {
    std::time_t t = static_cast<std::time_t>(unixSecondsUtc);
    std::tm tm{};
    // gmtime_r fills the caller's own struct, where gmtime would return a buffer shared by the
    // whole process.
    gmtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. Second 0 gives "197011-0",
    // and the text stays the same for a whole UTC hour.
    return std::to_string(tm.tm_year + 1900) + std::to_string(tm.tm_mon + 1) + std::to_string(tm.tm_mday) + "-" +
           std::to_string(tm.tm_hour);
}

}  // namespace game

// ---- Server settings, requests and the download of all sheets -------------------------------

#include <filesystem>

#include "config/version_meta_cache.h"
#include "engine/core/application.h"
#include "engine/io/datetime.h"
#include "engine/io/files.h"
#include "engine/io/http.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"

namespace game {
namespace {
namespace fs = std::filesystem;

// With position 0, rfind can match at the very start only, so the rest of the text is not
// searched.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Read anew for each request, so a changed setting applies from the next one on; without the
// setting the limit is 10 seconds.
double RequestTimeout() { return static_cast<double>(engine::Settings::GetDouble("config.timeoutSeconds", 10)); }

// The change date as the en-US date parser reads it; a text without a zone is local time.
std::optional<std::int64_t> LocalDateToUnixSeconds(const std::string& text) {
    std::optional<engine::DateTime> when = engine::DateTime::TryParseEnUs(text);
    if (!when) return std::nullopt;
    return when->ToUnixSeconds();
}

// Whole seconds since 1970 on the device's local clock (the local wall time read as if it were UTC).
int LocalClockSeconds(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    // timegm reads the local fields as UTC. At 12:00 UTC in a zone two hours ahead, the result is
    // the Unix time plus 7200, so it must not be compared with ordinary Unix seconds.
    return static_cast<int>(timegm(&tm));
}

}  // namespace

std::string ConfigModule::Scrub(std::string text) const {
    // An empty token has to leave early: find would match the empty text at every position, and
    // the loop would insert "***" without end.
    if (apiToken_.empty()) return text;
    for (std::size_t at = text.find(apiToken_); at != std::string::npos; at = text.find(apiToken_, at))
        text.replace(at, apiToken_.size(), "***");
    return text;
}

void ConfigModule::OpenVersionCache() {
    // Takes the component already on the game object and adds one only if there is none. The
    // pointer is null until this has run, which is why the download routine tests it before each
    // use.
    versionCache_ = GetComponent<VersionMetaCache>();
    if (!versionCache_) versionCache_ = gameObject()->AddComponent<VersionMetaCache>();
    versionCache_->LoadCache(VersionMetaCache::kCacheName);
}

void ConfigModule::SetWebServer(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    // No address: no server is configured, and no request goes out.
    if (url.empty()) {
        // Reached for an empty text and for one made of slashes alone. Trailing slashes are cut
        // because the request paths start with their own.
        webServerUrl_.clear();
        return;
    }
    if (StartsWith(url, "https://") ||
        (StartsWith(url, "http://") && engine::Settings::GetBool("config.allowPlainHttp", false))) {
        webServerUrl_ = std::move(url);
        return;
    }
    // The API token is a path segment of every request: it never goes out in the clear.
    ModuleLogger::LogError(this, "Refused the config server address \"" + url +
                                     "\": only https addresses are used (plain http needs the setting "
                                     "config.allowPlainHttp)");
    // A refused address also clears the one set before, so later downloads end as having no server
    // instead of going to the old address.
    webServerUrl_.clear();
}

void ConfigModule::RaiseDownload(const ConfigServerHandlerArgs& args) { downloadHandler_.Invoke(this, args); }

void ConfigModule::DownloadAll(bool useCache, std::function<void()> onFinished) {
    StartRoutine(DownloadAllRoutine(useCache, std::move(onFinished)));
}

// Only an ok reply fills body. An error status, a timeout or a transport failure raises the
// download event here and leaves it empty, which tells the caller to stop without reporting again.
// The url is taken by value because the routine outlives the expression that built it, while body
// refers to a variable of the awaiting routine, which must stay alive until this one ends.
engine::Routine ConfigModule::SendRequest(std::string url, std::optional<std::string>& body) {
    body.reset();
    engine::http::ScopedCall call = engine::http::Send(engine::http::Request::Get(url, RequestTimeout()));
    co_await call;
    const engine::http::Response& r = call.response();
    ConfigServerHandlerArgs args;
    args.File = DownloadType::ConfigFile;
    if (r.ok()) {
        body = r.text();
        co_return;
    }
    if (r.completed()) {
        // An error status is a failed request, reported once; a body naming the reason (a refused
        // token above all) decides it.
        ServerErrorResponse error;
        auto j = engine::json::TryParse(r.text());
        // The order matters: j is dereferenced only once it is known to hold an object with a
        // "message" key, and error is filled last. An error page in HTML is therefore not named,
        // and its status goes into Response instead.
        const bool named = j && j->is_object() && engine::json::Find(*j, "message") && engine::json::TryRead(*j, error);
        // A server that is down or busy (5xx) is not reached either; a refused request (a wrong
        // token or address) is a fault to look at.
        const std::string line =
            "Request error: HTTP " + std::to_string(r.status) + (named ? ": " + Scrub(error.message) : std::string());
        if (r.status >= 500)
            ModuleLogger::LogWarning(this, line);
        else
            ModuleLogger::LogError(this, line);
        // Code 0 counts as a refused token only when the body was readable as an error. Otherwise
        // the outcome is Various, whatever error.code holds.
        args.Reasons = named && error.code == 0 ? ServerFailReasons::ApiTokenInvalid : ServerFailReasons::Various;
        if (!named) args.Response = "Error HTTP " + std::to_string(r.status);
        RaiseDownload(args);
        co_return;
    }
    // A server that cannot be reached is no fault of the game: the cached or shipped sheets are
    // used, and the log says so as a warning.
    if (r.outcome == engine::http::Outcome::TimedOut) {
        ModuleLogger::LogWarning(this, "Request error: " + Scrub(r.error));
        args.Reasons = ServerFailReasons::ConnectionTimeOut;
        RaiseDownload(args);
        co_return;
    }
    // No reply arrived: the transport error is the whole story, reported once.
    ModuleLogger::LogWarning(this, "Request error: " + Scrub(r.error));
    args.Reasons = ServerFailReasons::Various;
    args.Response = "Error " + Scrub(r.error);
    RaiseDownload(args);
}

// The parameters are taken by value because the routine goes on after DownloadAll has returned.
// Each failing exit raises one download event, either through fail or inside SendRequest, and
// leaves onFinished uncalled.
engine::Routine ConfigModule::DownloadAllRoutine(bool useCache, std::function<void()> onFinished) {
    auto fail = [this](ServerFailReasons reason, DownloadType file, const std::string& message) {
        // An empty message raises the event without a log line, for cases already logged or where
        // the reason says enough.
        if (!message.empty()) ModuleLogger::LogError(this, Scrub(message));
        ConfigServerHandlerArgs args;
        args.Reasons = reason;
        args.File = file;
        RaiseDownload(args);
    };
    if (ShowLogs) ModuleLogger::Log(this, "Downloading latest config version meta...");
    if (webServerUrl_.empty()) {
        ModuleLogger::LogWarning(this, "No config server is set: no download");
        fail(ServerFailReasons::Various, DownloadType::VersionMeta, "");
        co_return;
    }
    if (webServerUrl_ == engine::Settings::GetString("config.developBaseUrl"))
        ModuleLogger::LogWarning(this,
                                 "You are using the develop config server url! Consider using the live server url!");

    const std::string base = webServerUrl_ + "/api/project/" + apiToken_;
    std::optional<std::string> listText;
    co_await SendRequest(base + "/versions$" + HourStamp(std::time(nullptr)), listText);
    if (!listText) co_return;  // the sender has reported the outcome

    // The list arrives as a bare array.
    ServerMetaResponse metas;
    std::string why;
    // Wrapping turns the reply "[...]" into an object that ServerMetaResponse can be read from. An
    // empty reply leaves no value after the key and fails here as not being JSON.
    auto listJson = engine::json::TryParse("{ \"Metas\": " + *listText + "}", &why);
    if (!listJson) {
        fail(ServerFailReasons::Various, DownloadType::VersionMeta, "The version list is not JSON: " + why);
        co_return;
    }
    const engine::json::Json* list = engine::json::Find(*listJson, "Metas");
    // A reply of "null" is valid JSON and means that there are no versions, so it is told apart
    // before TryRead and gets its own reason.
    if (!list || list->is_null()) {
        fail(ServerFailReasons::NoConfigsAvailable, DownloadType::VersionMeta, "");
        co_return;
    }
    if (!engine::json::TryRead(*listJson, metas, &why)) {
        fail(ServerFailReasons::Various, DownloadType::VersionMeta, "The version list cannot be read: " + why);
        co_return;
    }
    // The release is read after the wait, so a change made while the request was running already
    // counts.
    std::optional<VersionMeta> chosen = GetLatestVersion(metas.Metas);
    if (!chosen) {
        fail(ServerFailReasons::NoConfigsAvailable, DownloadType::VersionMeta,
             "No active config version for release " + gameConfigVersion_);
        co_return;
    }
    VersionMeta meta = *chosen;

    // Cache decision.
    VersionMeta cached;
    if (useCache && versionCache_ && versionCache_->TryGetCachedEntity(meta.id, cached)) {
        if (ShowLogs) ModuleLogger::Log(this, "Config with version " + cached.version + " already cached");
        // The dates are compared as text: the same moment written in another form counts as a
        // change and leads to a new download.
        if (cached.last_config_modification.date == meta.last_config_modification.date) {
            ConfigServerHandlerArgs args;
            args.Success = true;
            // VersionMeta together with Success tells listeners that the list was fetched but no
            // sheet was written. A full download reports ConfigFile.
            args.File = DownloadType::VersionMeta;
            RaiseDownload(args);
            if (onFinished) onFinished();
            co_return;
        }
        if (ShowLogs) ModuleLogger::Log(this, "But config was modified! Therefore downloading and caching again!");
    } else if (ShowLogs) {
        ModuleLogger::Log(this, useCache ? "New version is " + meta.version +
                                               " which is not cached already. Start downloading new configs.."
                                         : "Start downloading " + meta.version + " new configs..");
    }

    std::optional<std::int64_t> stamp = LocalDateToUnixSeconds(meta.last_config_modification.date);
    // The stamp is part of the sheet address, so a date that cannot be parsed ends the download
    // before the second request goes out.
    if (!stamp) {
        fail(ServerFailReasons::Various, DownloadType::ConfigFile,
             "Could not parse datetime, check format! " + meta.last_config_modification.date);
        co_return;
    }
    std::optional<std::string> replyText;
    co_await SendRequest(base + "/config/" + meta.version + "/structured$" + std::to_string(*stamp), replyText);
    if (!replyText) co_return;

    ConfigServerResponse reply;
    auto replyJson = engine::json::TryParse(*replyText, &why);
    if (!replyJson || !replyJson->is_object() ||
        !engine::json::TryRead(*replyJson, reply, &why, serializer_->match())) {
        fail(ServerFailReasons::Various, DownloadType::ConfigFile,
             std::string("Could not deserialize server response with serializer \"") + serializer_->TypeName() +
                 "\". Input was: \n" + *replyText);
        co_return;
    }
    const engine::json::Json* configs = engine::json::Find(*replyJson, "configs", serializer_->match());
    // Without this check, a reply read without its list would pass as an empty set, and the
    // version would be recorded as cached with no files.
    if (!configs || !configs->is_array()) {
        fail(ServerFailReasons::Various, DownloadType::ConfigFile, "The server response holds no configs list");
        co_return;
    }
    std::vector<CachedFile> files;
    if (!WriteDownloadedSheets(reply, files, why)) {
        fail(ServerFailReasons::Various, DownloadType::ConfigFile, why);
        co_return;
    }
    meta.LocalFiles = files;
    // The record is replaced only after the sheets are in the folder. After a failure the old
    // record, if there is one, keeps its old date, so the next run sees a difference and downloads
    // again.
    if (useCache && versionCache_) {
        versionCache_->RemoveFromCache(meta.id);
        versionCache_->AddToCache(meta.id, meta, "");
    }
    ConfigServerHandlerArgs args;
    args.Success = true;
    args.File = DownloadType::ConfigFile;
    args.Response = *replyText;
    RaiseDownload(args);
    // Runs last, so the callback finds the sheets in place, the version record stored and the
    // listeners informed.
    if (onFinished) onFinished();
}

bool ConfigModule::WriteDownloadedSheets(const ConfigServerResponse& reply, std::vector<CachedFile>& files,
                                         std::string& error) {
    // Check the whole set before anything on disk changes.
    struct Pending {
        std::string fileName;
        std::string content;
    };
    std::vector<Pending> pending;
    for (const ConfigServerFile& entry : reply.configs) {
        std::string why;
        // A refused name drops that one sheet and the rest go on, whereas unreadable content or a
        // missing mask ends the whole set.
        if (!engine::files::CheckName(entry.Name, &why)) {
            ModuleLogger::LogError(this, "Refused the sheet name \"" + entry.Name + "\" from the server: " + why);
            continue;
        }
        auto parsed = engine::json::TryParse(entry.Content, &why);
        // Both forms the loader reads: a list of rows, or a whole sheet record holding one.
        const engine::json::Json* rows = nullptr;
        // rows points into parsed, so it must not be used after parsed is gone.
        if (parsed && parsed->is_array()) rows = &*parsed;
        if (parsed && parsed->is_object()) rows = engine::json::Find(*parsed, "ConfigItems", serializer_->match());
        if (!rows || !rows->is_array()) {
            error = "The sheet " + entry.Name + " from the server is not a list of rows" + (parsed ? "" : ": " + why);
            return false;
        }
        // Masking works on a copy and comes after the check for rows, because masked text could no
        // longer be checked as JSON.
        std::string content = entry.Content;
        if (maskConfig_) {
            auto mask = text_mask::FromSettings(&why);
            if (!mask) {
                error = why;
                return false;
            }
            content = text_mask::Apply(content, *mask);
        }
        // Names are stored in lower case, so two entries that differ only in case end up as one
        // file, with the later one replacing the earlier.
        pending.push_back({Lower(entry.Name), std::move(content)});
    }

    // Write every file next to the cache folder first, then move them in.
    fs::path folder(localFilePath_);
    // For "/a/b/Config" this gives "/a/Config.download", outside the folder that sheets are looked
    // up in. Both must lie on the same file system, since a rename does not cross from one to
    // another.
    fs::path staging = folder.parent_path().parent_path() / "Config.download";
    std::string why;
    // Clears what an interrupted run may have left, so that only files of this download are
    // staged.
    engine::files::DeleteFolder(staging);
    if (!engine::files::CreateFolder(staging, &why) || !engine::files::CreateFolder(folder, &why)) {
        error = "Could not prepare the config cache folder: " + why;
        return false;
    }
    for (const Pending& p : pending) {
        if (!engine::files::WriteText(staging / p.fileName, p.content, &why)) {
            engine::files::DeleteFolder(staging);
            error = "Could not write the sheet " + p.fileName + ": " + why;
            return false;
        }
    }
    for (const Pending& p : pending) {
        std::error_code ec;
        // Replaces a sheet of the same name from an earlier download; the overload with an error
        // code reports a failure instead of throwing. Cached sheets that are not in this set stay
        // in the folder.
        fs::rename(staging / p.fileName, folder / p.fileName, ec);
        if (ec) {
            engine::files::DeleteFolder(staging);
            error = "Could not move the sheet " + p.fileName + " into the cache folder: " + ec.message();
            return false;
        }
        CachedFile file;
        file.Name = p.fileName;
        // Path holds the cache folder alone, and the file name is kept in Name.
        file.Path = localFilePath_;
        auto written = engine::files::LastWriteTime(folder / p.fileName);
        // Uses the local clock reading of LocalClockSeconds, with 0 when the write time cannot be
        // read.
        file.Creation = written ? LocalClockSeconds(*written) : 0;
        files.push_back(file);
    }
    engine::files::DeleteFolder(staging);
    return true;
}

void ConfigModule::DownloadLatestMeta(std::function<void(const VersionMeta&)> onFinished, const std::string& version) {
    // An empty version means the current release, copied now: a later SetGameConfigVersion does
    // not affect this request, unlike in DownloadAll.
    StartRoutine(DownloadLatestMetaRoutine(std::move(onFinished), version.empty() ? gameConfigVersion_ : version));
}

engine::Routine ConfigModule::DownloadLatestMetaRoutine(std::function<void(const VersionMeta&)> onFinished,
                                                        std::string release) {
    // Ends without an event or a callback, so a caller cannot wait for onFinished as a sure
    // signal.
    if (webServerUrl_.empty()) co_return;
    std::optional<std::string> listText;
    co_await SendRequest(webServerUrl_ + "/api/project/" + apiToken_ + "/versions$" + HourStamp(std::time(nullptr)),
                         listText);
    if (!listText) co_return;
    ServerMetaResponse metas;
    std::string why;
    if (!engine::json::TryFromText("{ \"Metas\": " + *listText + "}", metas, &why)) {
        ModuleLogger::LogError(this, "The version list cannot be read: " + why);
        co_return;
    }
    // The callback runs only when a version was chosen. The cache is neither consulted nor changed
    // on this path.
    if (auto chosen = ChooseVersion(metas.Metas, release); chosen && onFinished) onFinished(*chosen);
}

void ConfigModule::DownloadConfig(const std::string& sheetName, const std::string& versionNumber) {
    // The single-sheet download is not available.
    if (ShowLogs) ModuleLogger::Log(this, "Downloading sheet with name " + sheetName);
    throw std::logic_error("missing");
}

void ConfigModule::Upload(const std::string& configSheetName, const std::string& serializedConfigSheetData) {
    // Both texts are copied into the routine, so the caller's strings may go away while the upload
    // is running.
    StartRoutine(UploadRoutine(configSheetName, serializedConfigSheetData));
}

engine::Routine ConfigModule::UploadRoutine(std::string name, std::string data) {
    if (ShowLogs) ModuleLogger::Log(this, "Uploading config sheet \"" + name + "\"");
    if (webServerUrl_.empty()) co_return;
    auto request = engine::http::Request::PostForm(
        webServerUrl_ + "/api/project/config/import/json",
        {{"configName", name}, {"data", data}, {"versionNumber", gameConfigVersion_}}, RequestTimeout());
    // The token travels in a header here, while the download requests carry it in the path.
    request.Header("apikey", apiToken_);
    engine::http::ScopedCall call = engine::http::Send(std::move(request));
    co_await call;
    const auto& r = call.response();
    if (!r.ok()) {
        // A refused upload (an error status) is a failure too, never an upload success.
        ConfigServerHandlerArgs args;
        // An error status counts as Various, and the log line then shows the status; without a
        // reply it shows the scrubbed transport error.
        args.Reasons = r.outcome == engine::http::Outcome::TimedOut ? ServerFailReasons::ConnectionTimeOut
                                                                    : ServerFailReasons::Various;
        ModuleLogger::LogError(
            this, "Request error: " + (r.completed() ? "HTTP " + std::to_string(r.status) : Scrub(r.error)));
        RaiseDownload(args);
        co_return;
    }
    ConfigServerHandlerArgs args;
    args.Success = true;
    args.Response = r.text();
    uploadHandler_.Invoke(this, args);
}

}  // namespace game

// ---- Download into the shipped resources (a developer tool, run blocking) -------------------

namespace game {

// Blocks the calling thread for both requests and reports a failure by throwing ConfigException,
// with no event raised. The version cache and the cache folder are not touched.
void ConfigModule::DownloadAllToResources(const std::string& path) {
    std::string why;
    // The path is later joined to the assets root, and with std::filesystem an absolute right-hand
    // side would replace that root entirely.
    if (!engine::files::CheckRelativePath(path, &why))
        throw ConfigException("The resource folder \"" + path + "\" is refused: " + why);
    if (webServerUrl_.empty()) throw ConfigException("No usable config server address is set");
    const std::string base = webServerUrl_ + "/api/project/" + apiToken_;

    const engine::http::Response list = engine::http::SendBlocking(
        engine::http::Request::Get(base + "/versions/" + gameConfigVersion_, RequestTimeout()));
    if (!list.ok()) {
        ModuleLogger::LogError(this, "Request error: " + Scrub(list.Describe()));
        throw ConfigException("Could not download metas!!");
    }
    engine::Log::Info("Finished downloading metas");
    ServerMetaResponse metas;
    auto listJson = engine::json::TryParse("{ \"Metas\": " + list.text() + "}", &why);
    const engine::json::Json* listed = listJson ? engine::json::Find(*listJson, "Metas") : nullptr;
    // The tests run from left to right, so listJson is dereferenced only when it holds a list, and
    // front() below can rely on at least one entry.
    if (!listed || !listed->is_array() || !engine::json::TryRead(*listJson, metas, &why) || metas.Metas.empty())
        throw ConfigException("The server lists no config versions for release " + gameConfigVersion_ +
                              ". Create the game versions in the config web tool first.");

    // The newest by its last part; the first of equal ones.
    const VersionMeta* chosen = &metas.Metas.front();
    // Parts compare as numbers, so "1.2.10" beats "1.2.9", and a last part that is no number ranks
    // lowest with -1. Neither the active flag nor the weight limit plays a role here. The pointer
    // refers into metas, which must stay unchanged while it is in use.
    for (const VersionMeta& meta : metas.Metas)
        if (GetMinor(meta.version) > GetMinor(chosen->version)) chosen = &meta;

    const engine::http::Response sheets = engine::http::SendBlocking(
        engine::http::Request::Get(base + "/config/" + chosen->version + "/structured", RequestTimeout()));
    if (!sheets.ok()) {
        ModuleLogger::LogError(this, "Request error: " + Scrub(sheets.Describe()));
        throw ConfigException("Could not download configs!!");
    }
    engine::Log::Info("Finished downloading configs");
    ConfigServerResponse reply;
    auto replyJson = engine::json::TryParse(sheets.text(), &why);
    if (!replyJson || !replyJson->is_object() || !engine::json::TryRead(*replyJson, reply, &why, serializer_->match()))
        throw ConfigException(std::string("Could not deserialize server response with serializer \"") +
                              serializer_->TypeName() + "\". Input was: \n" + Scrub(sheets.text()));

    const fs::path folder = engine::Resources::AssetsRoot() / path;
    if (!engine::files::CreateFolder(folder, &why))
        throw ConfigException("Could not create " + folder.string() + ": " + why);
    // Content is written just as received, without a mask even when masking is on, and names keep
    // their case. Files are written one by one, so those before a failing one remain.
    for (const ConfigServerFile& entry : reply.configs) {
        // Names come from the server: one that is no plain file name never becomes a path.
        if (!engine::files::CheckName(entry.Name, &why)) {
            ModuleLogger::LogError(this, "Refused the sheet name \"" + entry.Name + "\" from the server: " + why);
            continue;
        }
        // The shipped copies are ".json" files, which the resource loader prefers to any other.
        if (!engine::files::WriteText(folder / (entry.Name + ".json"), entry.Content, &why))
            throw ConfigException("Could not write the sheet " + entry.Name + ": " + why);
    }
}

}  // namespace game
