#include "support/loopback_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "engine/core/driver.h"
#include "engine/io/gzip.h"
#include "support/test_paths.h"

namespace testing_support {

namespace {

// Folds ASCII letters only, independent of the locale, which is enough for header names.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

// Gives the first match. A missing header and one with an empty value both give an empty string;
// HasHeader tells them apart.
std::string ReceivedRequest::Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (EqualsNoCase(k, name)) return v;
    return {};
}

bool ReceivedRequest::HasHeader(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (EqualsNoCase(k, name)) return true;
    return false;
}

// Falls back to the raw bytes when the body looks like gzip but does not decompress.
std::string ReceivedRequest::BodyText() const {
    if (engine::gzip::IsGzip(body))
        if (auto text = engine::gzip::Decompress(body)) return *text;
    return body;
}

// Parses the body as received, without the decompression of BodyText. A multimap lets one field
// name carry several values.
std::multimap<std::string, std::string> ReceivedRequest::FormFields() const {
    std::multimap<std::string, std::string> out;
    httplib::Params params;
    httplib::detail::parse_query_text(body, params);
    for (auto& [k, v] : params) out.emplace(k, v);
    return out;
}

// The mutex guards the routes, the fallback, the received requests and the stopping flag. The
// server reference is bound to *owned, so owned must stay declared before it: members are
// initialized in declaration order.
struct LoopbackServer::Impl {
    std::unique_ptr<httplib::Server> owned;
    httplib::Server& server;
    explicit Impl(std::unique_ptr<httplib::Server> s) : owned(std::move(s)), server(*owned) {}
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable stopCv;
    bool stopping = false;

    struct Route {
        std::function<CannedReply(const ReceivedRequest&)> handler;
    };
    std::map<std::string, Route> exact;
    std::map<std::string, Route> prefix;
    CannedReply fallback{404, "not found", "text/plain"};
    std::vector<ReceivedRequest> received;

    void Handle(const httplib::Request& req, httplib::Response& res) {
        ReceivedRequest r;
        r.method = req.method;
        r.path = req.path;
        for (auto& [k, v] : req.params) r.query.emplace(k, v);
        for (auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
        r.body = req.body;

        std::function<CannedReply(const ReceivedRequest&)> handler;
        CannedReply reply;
        {
            // The lock covers recording and route lookup only. The handler is copied out and
            // called after the lock is released, so it may itself call methods of the server that
            // lock the mutex, and a slow one does not hold up other requests.
            std::lock_guard lock(mutex);
            received.push_back(r);
            if (auto it = exact.find(r.path); it != exact.end()) {
                handler = it->second.handler;
            } else {
                // Reached only without an exact route. The longest matching prefix wins: with "/a"
                // and "/a/b" set, "/a/b/c" takes "/a/b". The comparison is >= so that an empty
                // prefix, of length 0, can match too.
                std::size_t best = 0;
                for (auto& [p, route] : prefix)
                    if (r.path.compare(0, p.size(), p) == 0 && p.size() >= best) {
                        best = p.size();
                        handler = route.handler;
                    }
            }
            if (!handler) reply = fallback;
        }
        if (handler) reply = handler(r);

        if (reply.delayMs > 0) {
            // Waiting releases the mutex, so other requests go on during the delay. Stop ends the
            // wait early, and the predicate also covers a stop that came before the wait began.
            // Delays above kMaxDelayMs are cut to it.
            std::unique_lock lock(mutex);
            stopCv.wait_for(lock, std::chrono::milliseconds(std::min(reply.delayMs, kMaxDelayMs)),
                            [&] { return stopping; });
        }
        res.status = reply.status;
        for (auto& [k, v] : reply.headers) res.set_header(k, v);
        // The library asks for the body after this method has returned, so the provider shares
        // ownership of the string instead of pointing at a local.
        auto body = std::make_shared<std::string>(reply.body);
        if (reply.gzip) {
            *body = std::string(engine::AsText(engine::gzip::Compress(reply.body)));
            res.set_header("Content-Encoding", "gzip");
        }
        // A sized content provider keeps the library from compressing on its own when the client
        // accepts gzip, so a reply goes out exactly as canned.
        if (body->empty()) {
            // An empty body has no bytes for a provider to hand out, so it is set directly.
            res.set_content("", reply.contentType);
        } else {
            res.set_content_provider(body->size(), reply.contentType,
                                     [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         // The library may ask for the body in pieces, so the
                                         // requested range is written and not the whole string.
                                         sink.write(body->data() + offset, length);
                                         return true;
                                     });
        }
    }
};

namespace {

std::string TlsFile(const char* name) { return (testsupport::TestDataDir() / "tls" / name).string(); }

// Checking the certificate here makes a bad file fail in the constructor with a clear message
// instead of at a client's first connection.
std::unique_ptr<httplib::Server> MakeServer(bool tls) {
    if (!tls) return std::make_unique<httplib::Server>();
    auto s =
        std::make_unique<httplib::SSLServer>(TlsFile("loopback-cert.pem").c_str(), TlsFile("loopback-key.pem").c_str());
    if (!s->is_valid()) throw std::runtime_error("loopback server: the test certificate does not load");
    return s;
}

}  // namespace

// Clients are given the server's own certificate as the authority to trust, so no separate one is
// needed.
std::string LoopbackServer::TrustedCaFile() { return TlsFile("loopback-cert.pem"); }

LoopbackServer::LoopbackServer() : LoopbackServer(LoopbackOptions{}) {}

LoopbackServer::LoopbackServer(LoopbackOptions options)
    : impl_(std::make_unique<Impl>(MakeServer(options.tls))), tls_(options.tls) {
    // One handler takes every path of the methods below, so a request without a route still gets
    // recorded and answered with the fallback.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->Handle(req, res); };
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", handler);
    impl_->server.Put(".*", handler);
    impl_->server.Delete(".*", handler);
    impl_->server.Patch(".*", handler);
    impl_->server.Options(".*", handler);
    // One request per connection: stopping then never waits for an idle kept-alive connection.
    impl_->server.set_keep_alive_max_count(1);
    // The system picks a free port, so servers of tests running at once do not collide. Binding
    // comes before the thread starts, so port_ is known when the constructor returns.
    port_ = impl_->server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // Waits until the server is running, so that a request or a Stop right after construction
    // meets a live server. The wait is bounded: 500 checks 2 ms apart, about one second.
    for (int i = 0; i < 500 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

LoopbackServer::~LoopbackServer() { Stop(); }

// The flag is set and the waiters woken before the join; otherwise the join could last as long as
// the longest delayed reply. The joinable check lets the destructor call this again after a test
// has stopped the server itself.
void LoopbackServer::Stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->stopCv.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string LoopbackServer::baseUrl() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

// The base address already ends in a slash, so one leading slash is dropped: "/v1/x" and "v1/x"
// give the same address.
std::string LoopbackServer::Url(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return baseUrl() + std::string(path);
}

// A fixed reply is stored as a handler that returns a copy, so fixed and computed replies share
// one lookup. Setting the same path again replaces the earlier reply, including one set by
// ReplyWith or ReplySequence.
void LoopbackServer::Reply(const std::string& path, CannedReply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->exact[path] = {[reply](const ReceivedRequest&) { return reply; }};
}

void LoopbackServer::ReplyPrefix(const std::string& prefix, CannedReply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->prefix[prefix] = {[reply](const ReceivedRequest&) { return reply; }};
}

void LoopbackServer::ReplyWith(const std::string& path, std::function<CannedReply(const ReceivedRequest&)> handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->exact[path] = {std::move(handler)};
}

void LoopbackServer::ReplyPrefixWith(const std::string& prefix,
                                     std::function<CannedReply(const ReceivedRequest&)> handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->prefix[prefix] = {std::move(handler)};
}

// Gives the replies in order and then repeats the last. With two replies, the third request has i
// = 2, and min(2, 1) picks index 1 again.
void LoopbackServer::ReplySequence(const std::string& path, std::vector<CannedReply> replies) {
    // One default reply stands in for an empty list, since size() - 1 would otherwise wrap around.
    if (replies.empty()) replies.push_back({});
    auto list = std::make_shared<std::vector<CannedReply>>(std::move(replies));
    // Handle copies the handler for each request and calls it outside the lock. The copies must
    // therefore share one counter, and it must be atomic for requests arriving together.
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    std::lock_guard lock(impl_->mutex);
    impl_->exact[path] = {[list, next](const ReceivedRequest&) {
        std::size_t i = next->fetch_add(1);
        return (*list)[std::min(i, list->size() - 1)];
    }};
}

void LoopbackServer::SetDefault(CannedReply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->fallback = std::move(reply);
}

// Restores the initial 404 fallback as well as dropping the routes. Recorded requests stay until
// ClearRequests.
void LoopbackServer::ClearReplies() {
    std::lock_guard lock(impl_->mutex);
    impl_->exact.clear();
    impl_->prefix.clear();
    impl_->fallback = {404, "not found", "text/plain"};
}

// Returns a copy made under the lock, so the caller can go through it while new requests arrive.
std::vector<ReceivedRequest> LoopbackServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::size_t LoopbackServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received.size();
}

// Compares the whole path, case included; prefixes do not count.
std::vector<ReceivedRequest> LoopbackServer::RequestsTo(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<ReceivedRequest> out;
    for (auto& r : impl_->received)
        if (r.path == path) out.push_back(r);
    return out;
}

void LoopbackServer::ClearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->received.clear();
}

// Binding to port 0 makes the system choose a free port, and getsockname reads which one. Port 1
// is the answer when any of these calls fails.
int LoopbackServer::UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);  // nothing listens there afterwards
    return port;
}

namespace {
// The limit guards against a hang; it is no speed check. Sanitizer builds run frames several
// times slower, and CI runs as many tests at once as there are cores.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kTimeoutSlack = 8;
#else
// Multiplies the timeout of PumpUntil: a limit of 5 seconds becomes 15 here.
constexpr double kTimeoutSlack = 3;
#endif
}  // namespace

// The limit is measured in real time, while each frame advances the engine by frameSeconds. The
// condition is tested before the first frame, so one that already holds runs none. The clock is
// read between frames, so a long frame can overrun the limit.
bool PumpUntil(const std::function<bool()>& pred, double timeoutSeconds, double frameSeconds) {
    engine::HeadlessDriver driver(frameSeconds);
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds * kTimeoutSlack);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        driver.RunFrames(1);
        if (pred()) return true;
        // Yields briefly so that the server and network threads can make progress between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
