#include "support/save_game_server.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/io/resources.h"
#include "engine/io/settings.h"

namespace testing_support {

namespace {

nlohmann::json ErrorRecord(int status, const std::string& message) {
    return {{"Error", {{"Message", message}, {"IntCode", status}, {"ResponseCode", status}}}};
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Answer Answer::Maintenance() {
    return {200, R"({"Success":false,"Maintenance":true})"};
}

Answer Answer::Error(int status) {
    return {status, ErrorRecord(status, "error " + std::to_string(status)).dump()};
}

Answer Answer::Malformed() {
    return {200, "<html><body>502 Bad Gateway</body></html>"};
}

Answer Answer::NotAnObject() {
    return {200, R"(["Success", true])"};
}

Answer Answer::Oversized(std::size_t bytes) {
    return {200, R"({"Success":true,"Pad":")" + std::string(bytes, 'x') + "\"}"};
}

Answer Answer::Slow(int delayMs) {
    Answer a;
    a.delayMs = delayMs;
    return a;
}

SaveGameServer::SaveGameServer(LoopbackOptions options) : http_(options) {
    Route("api/savegame/load/local", [](const SaveRequest&) { return nlohmann::json{{"Success", true}}; });
    Route("api/user/time",
          [](const SaveRequest&) { return nlohmann::json{{"unixTimestamp", UnixNow()}, {"Success", true}}; });
    Route("api/game/info", [](const SaveRequest&) {
        return nlohmann::json{{"ID", "hollowmarch"},
                              {"Name", "Hollowmarch"},
                              {"Created", {{"DateString", "2024-01-01"}, {"TimeStamp", 1704067200}, {"TimeZone", "UTC"}}},
                              {"ProjectID", 7},
                              {"Success", true}};
    });
    http_.ReplyPrefixWith("/", [this](const ReceivedRequest& r) { return Handle(r); });
}

nlohmann::json SaveGameServer::Settings() const {
    std::ifstream in(engine::Resources::SourceAssetsDir() / "settings.json");
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json settings = nlohmann::json::parse(ss.str());
    settings["backend"]["baseUrl"] = baseUrl();
    settings["backend"]["allowPlainHttp"] = true;
    settings["backend"]["getTimeoutSeconds"] = 0.5;
    settings["backend"]["maxReplyBytes"] = 64 * 1024;
    return settings;
}

void SaveGameServer::UseInSettings() const {
    engine::Settings::SetDocumentForTests(Settings().dump());
}

void SaveGameServer::Route(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
}

void SaveGameServer::Override(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    overrides_[path] = std::move(answer);
}

void SaveGameServer::ClearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

void SaveGameServer::SetApiKey(std::string key) {
    std::lock_guard lock(mutex_);
    apiKey_ = std::move(key);
}

void SaveGameServer::SetGzipReplies(bool on) {
    std::lock_guard lock(mutex_);
    gzipReplies_ = on;
}

std::vector<SaveRequest> SaveGameServer::Received(const std::string& path) const {
    std::lock_guard lock(mutex_);
    if (path.empty()) return received_;
    std::vector<SaveRequest> out;
    for (const auto& r : received_)
        if (r.path == path) out.push_back(r);
    return out;
}

void SaveGameServer::ClearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

CannedReply SaveGameServer::Handle(const ReceivedRequest& request) {
    SaveRequest r;
    r.raw = request;
    r.path = request.path.substr(request.path.rfind('/', 0) == 0 ? 1 : 0);
    r.text = request.BodyText();
    r.gzipBody = request.Header("Content-Encoding") == "gzip";
    r.json = nlohmann::json::parse(r.text, nullptr, false);
    if (r.json.is_discarded()) r.json = nullptr;

    Handler handler;
    std::optional<Answer> answer;
    bool gzip = false;
    bool keyOk = false;
    {
        std::lock_guard lock(mutex_);
        received_.push_back(r);
        if (auto it = routes_.find(r.path); it != routes_.end()) handler = it->second;
        if (auto it = overrides_.find(r.path); it != overrides_.end())
            answer = it->second;
        else if (auto all = overrides_.find("*"); all != overrides_.end())
            answer = all->second;
        gzip = gzipReplies_;
        keyOk = request.Header("apiKey") == apiKey_;
    }
    CannedReply reply;
    reply.gzip = gzip;
    if (!keyOk) {
        reply.status = 401;
        reply.body = ErrorRecord(401, "invalid api key").dump();
        return reply;
    }
    if (answer) {
        reply.status = answer->status;
        reply.delayMs = answer->delayMs;
        if (answer->body) {
            reply.body = *answer->body;
            return reply;
        }
    }
    if (!handler) {
        reply.status = 404;
        reply.body = ErrorRecord(404, "no route " + r.path).dump();
        return reply;
    }
    reply.body = handler(r).dump();
    return reply;
}

}  // namespace testing_support
