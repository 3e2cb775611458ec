/*
 * Plays the save-game backend in tests, keeping accounts in memory. A request is parsed and
 * recorded, then its key is checked, then an override may replace the answer or just its status
 * and delay, and otherwise the route's handler builds the JSON. The save handler registers or
 * updates accounts, and the load handler reads them back after checking a signature or support
 * key. Server threads and the test share routes, overrides, accounts and the record under one
 * mutex, which is not recursive, so handlers run after it is released.
 */
#include "support/save_game_server.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/io/hash.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"

namespace testing_support {

namespace {

nlohmann::json ErrorRecord(int status, const std::string& message) {
    return {{"Error", {{"Message", message}, {"IntCode", status}, {"ResponseCode", status}}}};
}

/// The raw text of the body's "blobs" member, as the signature was made over it.
std::string RawBlobs(const std::string& body) {
    // The key must be followed directly by its colon, with no space, or the result is empty. The 8
    // added below is the length of this search text.
    const auto at = body.find("\"blobs\":");
    if (at == std::string::npos) return {};
    const std::size_t start = at + 8;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = start; i < body.size(); ++i) {
        const char c = body[i];
        // Brackets inside strings must not count, and an escaped quote must not end the string. In
        // {"blobs":[{"a":"]"}],"x":1} the depth goes 1, 2, 1, 0 and the result is [{"a":"]"}].
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            ++depth;
        else if ((c == ']' || c == '}') && --depth == 0)
            return body.substr(start, i + 1 - start);
    }
    return {};
}

// The key is appended to the text before hashing. Uploads sign the raw blobs, loads sign the
// save-game id.
std::string Sign(const std::string& text, const std::string& key) {
    return engine::hash::Hex(engine::hash::Sha1(text + key));
}

// Gives an empty string for a non-object, a missing member or a value that is not a string, so a
// number sent as "sgid" counts as absent.
std::string Text(const nlohmann::json& j, const char* name) {
    auto it = j.is_object() ? j.find(name) : j.end();
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The 403 stands inside the record; Handle sends it with HTTP status 200 unless an override sets
// another.
nlohmann::json Refusal(const std::string& message) {
    nlohmann::json out = ErrorRecord(403, message);
    out["Success"] = false;
    return out;
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Answer Answer::Maintenance() { return {200, R"({"Success":false,"Maintenance":true})"}; }

Answer Answer::Error(int status) { return {status, ErrorRecord(status, "error " + std::to_string(status)).dump()}; }

Answer Answer::Malformed() { return {200, "<html><body>502 Bad Gateway</body></html>"}; }

Answer Answer::NotAnObject() { return {200, R"(["Success", true])"}; }

Answer Answer::Oversized(std::size_t bytes) {
    // The wrapping adds 25 characters, so a pad of 65536 passes the 64 KiB limit that Settings()
    // sets.
    return {200, R"({"Success":true,"Pad":")" + std::string(bytes, 'x') + "\"}"};
}

Answer Answer::Slow(int delayMs) {
    // The body stays unset, which tells Handle to go on to the route's handler and keep the delay.
    Answer a;
    a.delayMs = delayMs;
    return a;
}

SaveGameServer::SaveGameServer(LoopbackOptions options) : http_(options) {
    Route("api/savegame/load/local", [](const SaveRequest&) { return nlohmann::json{{"Success", true}}; });
    Route("api/user/time", [](const SaveRequest&) {
        return nlohmann::json{{"unixTimestamp", UnixNow()}, {"Success", true}};
    });
    Route("api/game/info", [](const SaveRequest&) {
        return nlohmann::json{
            {"ID", "hollowmarch"},
            {"Name", "Hollowmarch"},
            {"Created", {{"DateString", "2024-01-01"}, {"TimeStamp", 1704067200}, {"TimeZone", "UTC"}}},
            {"ProjectID", 7},
            {"Success", true}};
    });
    Route("api/savegame/save", [this](const SaveRequest& r) { return HandleSave(r); });
    Route("api/savegame/load/meta", [this](const SaveRequest& r) { return HandleLoad(r, true, false); });
    Route("api/savegame/load", [this](const SaveRequest& r) { return HandleLoad(r, false, false); });
    Route("api/savegame/load/support", [this](const SaveRequest& r) { return HandleLoad(r, false, true); });
    // Registered last, when the route table is filled, because the server is already listening.
    // Routes are matched by exact path, so "load" does not catch "load/meta".
    http_.ReplyPrefixWith("/", [this](const ReceivedRequest& r) { return Handle(r); });
}

nlohmann::json SaveGameServer::HandleSave(const SaveRequest& r) {
    std::lock_guard lock(mutex_);
    if (!r.json.is_object() || !r.json.contains("blobs")) return Refusal("not a save");
    const std::string sgid = Text(r.json, "sgid");
    SaveAccount* account = nullptr;
    // A first upload has no key to sign with, so no signature is checked here. The first account
    // gets the id "sg-1" and payment id 5001.
    if (sgid.empty()) {
        const int n = nextAccount_++;
        SaveAccount fresh;
        fresh.sgid = "sg-" + std::to_string(n);
        fresh.signKey = "sign-" + std::to_string(n) + "-" + std::to_string(UnixNow() % 100000);
        fresh.supportKey = "support-" + std::to_string(n);
        fresh.paymentId = 5000 + n;
        account = &(accounts_[fresh.sgid] = fresh);
    } else {
        auto it = accounts_.find(sgid);
        if (it == accounts_.end()) return Refusal("no such save game");
        account = &it->second;
        // The signature is checked over the text as received: dumping the parsed JSON again could
        // change spacing or key order, and so the hash.
        if (Text(r.json, "signature") != Sign(RawBlobs(r.text), account->signKey)) return Refusal("wrong signature");
    }
    // Uploads are merged. A known name is replaced in place, a new one is appended, and blobs
    // absent from this upload stay as they were. Entries without a name or data, and those named
    // "dummy", are skipped.
    for (const auto& blob : r.json["blobs"]) {
        const std::string name = Text(blob, "name");
        if (name.empty() || name == "dummy" || !blob.contains("data")) continue;
        const std::string data = blob["data"].dump();
        bool replaced = false;
        for (auto& [n, d] : account->blobs)
            if (n == name) {
                d = data;
                replaced = true;
            }
        if (!replaced) account->blobs.emplace_back(name, data);
    }
    try {
        // An empty or non-numeric text makes stoll throw, as does a value out of range; the
        // server's clock is used then.
        account->lastSave = std::stoll(Text(r.json, "lastUpdated"));
    } catch (const std::exception&) {
        account->lastSave = UnixNow();
    }
    ++account->saves;
    return {{"Success", true},
            {"Sgid", account->sgid},
            {"SignKey", account->signKey},
            {"SupportKey", account->supportKey},
            {"PaymentID", account->paymentId},
            {"Signature", "server-signature"}};
}

nlohmann::json SaveGameServer::HandleLoad(const SaveRequest& r, bool metaOnly, bool support) {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(Text(r.json, "sgid"));
    if (it == accounts_.end()) return Refusal("no such save game");
    const SaveAccount& account = it->second;
    // A support load proves itself with the support key alone; the others need the save-game id
    // signed with the account's key.
    if (support ? Text(r.json, "supportKey") != account.supportKey
                : Text(r.json, "signature") != Sign(account.sgid, account.signKey))
        return Refusal(support ? "wrong support key" : "wrong signature");
    if (metaOnly)
        return {{"Success", true},
                {"SgId", account.sgid},
                {"LastSave", account.lastSave},
                {"ForcedReload", account.forcedReload}};
    nlohmann::json blobs = nlohmann::json::array();
    // The stored data is JSON text and is parsed back into a value. Text given through AddAccount
    // must therefore be valid JSON, or parse throws here.
    for (const auto& [name, data] : account.blobs)
        blobs.push_back({{"name", name}, {"data", nlohmann::json::parse(data)}});
    nlohmann::json out = {{"Success", true},
                          {"Blobs", blobs},
                          {"LastSave", account.lastSave},
                          {"SgId", account.sgid},
                          {"SignKey", account.signKey},
                          {"SupportKey", account.supportKey}};
    // The support reply carries the id under both spellings, "SgId" and "Sgid".
    if (support) {
        out["Sgid"] = account.sgid;
        out["PaymentID"] = account.paymentId;
    }
    return out;
}

void SaveGameServer::AddAccount(SaveAccount account) {
    std::lock_guard lock(mutex_);
    accounts_[account.sgid] = std::move(account);
}

std::optional<SaveAccount> SaveGameServer::Account(const std::string& sgid) const {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(sgid);
    if (it == accounts_.end()) return std::nullopt;
    return it->second;
}

// The accounts come sorted by id as text, so "sg-10" stands before "sg-2".
std::vector<SaveAccount> SaveGameServer::Accounts() const {
    std::lock_guard lock(mutex_);
    std::vector<SaveAccount> out;
    for (const auto& [id, a] : accounts_) out.push_back(a);
    return out;
}

// Starts from the settings file in the source assets. If that can't be read the text is empty and
// parse throws.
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

void SaveGameServer::UseInSettings() const { engine::Settings::SetDocumentForTests(Settings().dump()); }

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
    // An empty path selects every request, including those refused for a wrong key or an unknown
    // route.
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
    // Parsing without exceptions marks bad input as discarded; null replaces it, so handlers can
    // test is_object() as usual.
    if (r.json.is_discarded()) r.json = nullptr;

    Handler handler;
    std::optional<Answer> answer;
    bool gzip = false;
    bool keyOk = false;
    {
        std::lock_guard lock(mutex_);
        received_.push_back(r);
        if (auto it = routes_.find(r.path); it != routes_.end()) handler = it->second;
        // An override for the exact route goes before the one for "*".
        if (auto it = overrides_.find(r.path); it != overrides_.end())
            answer = it->second;
        else if (auto all = overrides_.find("*"); all != overrides_.end())
            answer = all->second;
        gzip = gzipReplies_;
        keyOk = request.Header("apiKey") == apiKey_;
    }
    // Everything needed was copied under the lock. HandleSave and HandleLoad take the same mutex,
    // so calling them while holding it would deadlock.
    CannedReply reply;
    reply.gzip = gzip;
    // The key comes first, so a wrong one gets 401 even on an overridden route, and without the
    // override's delay.
    if (!keyOk) {
        reply.status = 401;
        reply.body = ErrorRecord(401, "invalid api key").dump();
        return reply;
    }
    if (answer) {
        reply.status = answer->status;
        reply.delayMs = answer->delayMs;
        // Without a body only status and delay are taken over, and the route's own reply follows.
        // On an unknown route the 404 below replaces the status but the delay remains.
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
