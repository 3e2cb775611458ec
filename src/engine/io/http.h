#pragma once
// HTTP client on libcurl's multi interface, stepped once per frame on the main thread (after
// Update). Nothing blocks and no thread is started: a request moves on while frames run.
//
//   // In a routine (the scoped call cancels the request if the routine is stopped):
//   engine::http::ScopedCall call = engine::http::Send(engine::http::Request::Get(url, 3.0));
//   co_await call;
//   const auto& r = call.response();
//   if (r.ok()) Use(r.text()); else Log::Warning(r.Describe());
//
//   // With a callback, cancelled when the owner component goes away:
//   engine::http::Send(request, [](const engine::http::Response& r) { ... }, engine::ObjectLifeToken(this));
//
// A completed reply (any status code, 4xx and 5xx included) is Outcome::Completed; a reply that
// never came is NetworkError or TimedOut. Callbacks run on the main thread during the frame step,
// never from inside Send. A cancelled request calls no callback. Nothing here logs: the caller
// reports a failure once, with its own context. HTTPS verifies the certificate and the host name,
// and an https request is never redirected to plain http.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/routine.h"
#include "engine/io/bytes.h"

namespace engine::http {

enum class Method { Get, Post, Head, Put, Delete };

using Headers = std::vector<std::pair<std::string, std::string>>;

/// Largest reply body accepted unless the request names another.
inline constexpr std::size_t kDefaultMaxResponseBytes = 64u * 1024u * 1024u;

struct Request {
    Method method = Method::Get;
    std::string url;
    Headers headers;
    Bytes body;
    /// Whole-request time-out in real seconds; 0 takes "engine.http.defaultTimeoutSeconds".
    double timeoutSeconds = 0;
    /// A redirect of an https request is followed only to another https address, so that its
    /// headers (keys among them) never go out in the clear.
    bool followRedirects = true;
    std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
    /// PEM file of the certificate authorities to trust instead of the system's (a private
    /// server's own authority); empty: the system's.
    std::string trustedCaFile;

    static Request Get(std::string url, double timeoutSeconds = 0);
    static Request Head(std::string url, double timeoutSeconds = 0);
    /// POST of raw bytes with the given content type (none when empty).
    static Request Post(std::string url, Bytes body, std::string contentType = "application/octet-stream",
                        double timeoutSeconds = 0);
    /// POST of form fields, sent as application/x-www-form-urlencoded in the given order.
    static Request PostForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
                            double timeoutSeconds = 0);
    Request& Header(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

/// name=value pairs joined by "&", each part escaped as in a form body (blank as "+").
std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);
/// One text escaped for a URL path segment or query value (unreserved characters kept).
std::string EscapeUrl(std::string_view text);

enum class Outcome {
    Pending,       // still running
    Completed,     // a reply arrived (look at status)
    NetworkError,  // no reply: unreachable host, refused connection, TLS failure, reply too large...
    TimedOut,      // no complete reply within the time-out
    Cancelled,     // cancelled by the caller, its owner going away or a world reset
};

const char* OutcomeName(Outcome outcome);

struct Response {
    Outcome outcome = Outcome::Pending;
    long status = 0;  // HTTP status of a completed reply
    Headers headers;  // reply headers of the last response (after redirects), names as sent
    Bytes body;
    std::string error;   // why there is no reply (NetworkError, TimedOut)
    std::string url;     // the request's URL
    double seconds = 0;  // time from start to end

    bool done() const { return outcome != Outcome::Pending; }
    bool completed() const { return outcome == Outcome::Completed; }
    /// A completed reply with a 2xx status.
    bool ok() const { return completed() && status >= 200 && status < 300; }
    /// No reply arrived (network error or time-out).
    bool networkFailed() const { return outcome == Outcome::NetworkError || outcome == Outcome::TimedOut; }
    /// The body as text (bytes as they are, UTF-8 expected).
    std::string text() const { return ToString(body); }
    /// A reply header by name, ignoring case; empty when absent.
    std::string Header(std::string_view name) const;
    /// One line for a log: outcome, status or error, and the URL without its query.
    std::string Describe() const;
};

using Callback = std::function<void(const Response&)>;

/// A handle on a request in flight. Copies share the request; dropping handles does not cancel it.
class Call {
  public:
    Call() = default;
    bool valid() const { return static_cast<bool>(state_); }
    bool done() const;
    /// The response so far (outcome Pending until done).
    const Response& response() const;
    /// Stops the request; it ends as Cancelled and calls no callback. No effect once done.
    void Cancel();
    /// Resumes the awaiting routine once the request is done.
    Wait AsWait() const;

    struct State;

  private:
    friend Call Send(Request, Callback, std::weak_ptr<void>);
    explicit Call(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

/// A Call that cancels its request when it is destroyed (keep it where the result is needed).
class ScopedCall {
  public:
    ScopedCall() = default;
    ScopedCall(Call call) : call_(std::move(call)) {}
    ScopedCall(ScopedCall&& o) noexcept : call_(std::exchange(o.call_, Call())) {}
    ScopedCall& operator=(ScopedCall&& o) noexcept {
        if (this != &o) {
            call_.Cancel();
            call_ = std::exchange(o.call_, Call());
        }
        return *this;
    }
    ScopedCall(const ScopedCall&) = delete;
    ScopedCall& operator=(const ScopedCall&) = delete;
    ~ScopedCall() { call_.Cancel(); }

    bool valid() const { return call_.valid(); }
    bool done() const { return call_.done(); }
    const Response& response() const { return call_.response(); }
    void Cancel() { call_.Cancel(); }
    Wait AsWait() const { return call_.AsWait(); }
    /// Gives up the guard: the request goes on without it.
    Call Release() { return std::exchange(call_, Call()); }

  private:
    Call call_;
};

/// Starts a request. onDone runs once when it completes, fails or times out (not when cancelled).
/// When owner is given (ObjectLifeToken of a component or any weak token), the request is
/// cancelled as soon as the owner is gone. A URL that is not http or https fails at the next step.
Call Send(Request request, Callback onDone = {}, std::weak_ptr<void> owner = {});

/// Sends a request and waits for its end, stepping the client itself. It blocks the calling
/// thread: for command-line developer tools, and for a bounded wait (a short time-out) once the
/// game's frame loop has ended; never from inside the frame loop.
Response SendBlocking(Request request);

/// Requests in flight (for tests and the developer tools).
std::size_t PendingCount();
/// Cancels every request in flight (also done on World::Reset).
void CancelAll();

}  // namespace engine::http
