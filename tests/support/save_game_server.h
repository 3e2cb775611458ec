#pragma once
// A loopback save-game server for tests, on LoopbackServer: it checks the "apiKey" header, reads
// gzip request bodies, answers JSON by route and can be told to misbehave per route.
//
//   testing_support::SaveGameServer server;                      // http://127.0.0.1:<port>/
//   server.UseInSettings();                                      // the backend's settings point here
//   server.Route("api/savegame/notifications",                   // a route of a later request
//                [](const SaveRequest& r) { return nlohmann::json{{"Success", true}}; });
//   server.Override("api/savegame/save", Answer::Error(503));     // or Maintenance(), Slow(ms)...
//   server.Stop();                                               // refused connections from now on
//   auto got = server.Received("api/savegame/load/local");       // bodies gunzipped and parsed
//
// Routes answered out of the box: "api/savegame/load/local" ({"Success":true}), "api/user/time"
// (the current Unix time), "api/game/info", and the save games: "api/savegame/save" (a body
// without "sgid" registers a new account and gets its Sgid, SignKey, SupportKey and PaymentID),
// "api/savegame/load/meta", "api/savegame/load" and "api/savegame/load/support". Saves are kept
// per save-game id; a signature that does not match the account's sign key is refused
// ({"Success":false} with an error record). Unknown routes answer 404, a wrong key 401, both
// with the server's error record.
//
//   server.AddAccount({.sgid = "sg-7", .signKey = "k", .blobs = {{"UserData", "{...}"}}, .lastSave = 1001});
//   server.Account("sg-7")->blobs                                // what the uploads left there
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/loopback_server.h"

namespace testing_support {

struct SaveRequest {
    ReceivedRequest raw;
    /// The route: the path without its leading "/".
    std::string path;
    /// The body, gunzipped when it came as gzip.
    std::string text;
    /// The body read as JSON; null when it is not JSON.
    nlohmann::json json;
    /// Sent with "Content-Encoding: gzip".
    bool gzipBody = false;
};

/// How a route answers instead of its own reply.
struct Answer {
    int status = 200;
    /// The body to send; none: the route's own reply.
    std::optional<std::string> body;
    int delayMs = 0;

    static Answer Maintenance();
    /// The status with the server's error record as body.
    static Answer Error(int status);
    /// A body that is not JSON at all.
    static Answer Malformed();
    /// JSON that is not an object.
    static Answer NotAnObject();
    /// A valid reply of about this many bytes of text.
    static Answer Oversized(std::size_t bytes);
    /// The route's own reply, this late.
    static Answer Slow(int delayMs);
};

/// A player's account at the server.
struct SaveAccount {
    std::string sgid;
    std::string signKey;
    std::string supportKey;
    std::int64_t paymentId = 0;
    /// Blob name to the JSON text of its data, in upload order.
    std::vector<std::pair<std::string, std::string>> blobs;
    std::int64_t lastSave = 0;
    /// The meta reply asks the device to take the server's save.
    bool forcedReload = false;
    /// Uploads the account took.
    int saves = 0;
};

class SaveGameServer {
  public:
    static constexpr const char* kApiKey = "0a1b2c3d4e5f60718293a4b5";
    static constexpr const char* kSecretKey = "test-secret-key-of-33-characters!";

    using Handler = std::function<nlohmann::json(const SaveRequest&)>;

    explicit SaveGameServer(LoopbackOptions options = {});
    /// Stops listening first: a request still being answered must not meet the routes gone.
    ~SaveGameServer() { Stop(); }
    SaveGameServer(const SaveGameServer&) = delete;
    SaveGameServer& operator=(const SaveGameServer&) = delete;

    std::string baseUrl() const { return http_.baseUrl(); }
    LoopbackServer& http() { return http_; }

    /// The shipped settings with the backend pointed at this server (plain http allowed, GET
    /// time-out 0.5 s, replies limited to 64 KiB).
    nlohmann::json Settings() const;
    /// Settings() as the engine's settings document.
    void UseInSettings() const;

    /// Adds or replaces the JSON reply of a route ("api/...", no leading "/").
    void Route(const std::string& path, Handler handler);
    /// Answers a route ("*": every route) this way until cleared.
    void Override(const std::string& path, Answer answer);
    void ClearOverrides();
    /// The key the server expects in "apiKey".
    void SetApiKey(std::string key);
    /// Send the replies gzip-compressed.
    void SetGzipReplies(bool on);
    /// Stops listening; connections are refused from then on.
    void Stop() { http_.Stop(); }

    void AddAccount(SaveAccount account);
    std::optional<SaveAccount> Account(const std::string& sgid) const;
    std::vector<SaveAccount> Accounts() const;

    /// Requests received, of one route or ("") of all, in arrival order.
    std::vector<SaveRequest> Received(const std::string& path = "") const;
    void ClearReceived();

  private:
    CannedReply Handle(const ReceivedRequest& request);
    nlohmann::json HandleSave(const SaveRequest& r);
    nlohmann::json HandleLoad(const SaveRequest& r, bool metaOnly, bool support);

    LoopbackServer http_;
    mutable std::mutex mutex_;
    std::map<std::string, Handler> routes_;
    std::map<std::string, Answer> overrides_;
    std::vector<SaveRequest> received_;
    std::map<std::string, SaveAccount> accounts_;
    int nextAccount_ = 1;
    std::string apiKey_ = kApiKey;
    bool gzipReplies_ = false;
};

}  // namespace testing_support
