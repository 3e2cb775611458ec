#pragma once
// A loopback HTTP server for tests: 127.0.0.1 on a free port, canned replies by path (exact or
// prefix), delays, status codes, gzip bodies, and a record of what it received.
//
//   testing_support::LoopbackServer server;
//   server.Reply("/api/user/time", {.body = R"({"unixTimestamp":1700000000})"});
//   server.ReplyPrefix("/api/project/", {.status = 503});
//   auto call = engine::http::Send(engine::http::Request::Get(server.Url("/api/user/time")));
//   ASSERT_TRUE(testing_support::PumpUntil([&] { return call.done(); }));
//   EXPECT_EQ(server.requests().at(0).Header("apiKey"), "...");
//
// The server answers on its own threads while the test drives the engine's frames; PumpUntil
// runs frames with short real pauses so that replies can arrive.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

struct CannedReply {
    int status = 200;
    std::string body = {};
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers = {};
    /// Wait this long before answering (capped at kMaxDelayMs; cut short when the server stops).
    int delayMs = 0;
    /// Send the body gzip-compressed with "Content-Encoding: gzip".
    bool gzip = false;
};

struct ReceivedRequest {
    std::string method;
    std::string path;  // without the query
    std::multimap<std::string, std::string> query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // as received
    /// A header by name, ignoring case; empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    /// The body, decompressed when it is gzip.
    std::string BodyText() const;
    /// Form fields of an application/x-www-form-urlencoded body.
    std::multimap<std::string, std::string> FormFields() const;
};

struct LoopbackOptions {
    /// Answer over https with the checked-in certificate for 127.0.0.1 (tests/data/tls), which
    /// no system trusts: a client accepts it only with TrustedCaFile() as its authority.
    bool tls = false;
};

class LoopbackServer {
  public:
    static constexpr int kMaxDelayMs = 10000;

    /// Starts listening at once; unknown paths answer 404 until SetDefault says otherwise.
    LoopbackServer();
    explicit LoopbackServer(LoopbackOptions options);
    ~LoopbackServer();
    /// Stops listening: later connections are refused. Waiting replies are cut short.
    void Stop();
    /// The certificate of the https server, as an authority file a client can trust.
    static std::string TrustedCaFile();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:<port>/" ("https://..." with tls)
    std::string baseUrl() const;
    /// baseUrl() joined with path ("/x" and "x" both give ".../x").
    std::string Url(std::string_view path) const;

    /// Canned reply for one exact path (any method).
    void Reply(const std::string& path, CannedReply reply);
    /// Canned reply for every path that starts with prefix; the longest prefix wins, an exact
    /// path before any prefix.
    void ReplyPrefix(const std::string& prefix, CannedReply reply);
    /// A reply computed from the request (exact path).
    void ReplyWith(const std::string& path, std::function<CannedReply(const ReceivedRequest&)> handler);
    /// A reply computed from the request, for every path that starts with prefix.
    void ReplyPrefixWith(const std::string& prefix, std::function<CannedReply(const ReceivedRequest&)> handler);
    /// Replies in turn for one exact path: the first request gets the first, and so on; the last repeats.
    void ReplySequence(const std::string& path, std::vector<CannedReply> replies);
    void SetDefault(CannedReply reply);
    void ClearReplies();

    std::vector<ReceivedRequest> requests() const;
    std::size_t requestCount() const;
    /// Requests to one path.
    std::vector<ReceivedRequest> RequestsTo(std::string_view path) const;
    void ClearRequests();

    /// A port on 127.0.0.1 with nothing listening (for refused connections).
    static int UnusedPort();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    bool tls_ = false;
};

/// Runs engine frames (frameSeconds each) with short real pauses until pred holds or
/// timeoutSeconds of real time pass (several times that in sanitizer builds). True when pred held.
bool PumpUntil(const std::function<bool()>& pred, double timeoutSeconds = 10.0, double frameSeconds = 1.0 / 60.0);

}  // namespace testing_support
