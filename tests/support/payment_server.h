#pragma once
// A loopback payment server for tests, on LoopbackServer: it takes the receipt validation form at
// "mobile/" (and at "mobilepay.php" with the short field names), checks the order of the fields,
// the receipt id and the hash against its own prefix and secret, and answers as told.
//
//   testing_support::PaymentServer pay;
//   settings["payment"] = pay.SettingsSection();            // or pay.UseInSettings(settings)
//   pay.Answer(PaymentAnswer::ProcessedBefore("P-M-1"));     // the next replies (default: OK)
//   pay.OnAccepted([&](const PaymentRequest& r) { ... });    // a sound form was received
//   auto got = pay.Received();                               // fields in the order sent
//
// A form that is not sound gets {"Result":"ERROR","ErrorCode":"P-FORM"...} (or "P-HASH") and
// keeps the reason in PaymentRequest::problem.
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/loopback_server.h"

namespace testing_support {

struct PaymentRequest {
    ReceivedRequest raw;
    /// The route without its leading "/" ("mobile/").
    std::string path;
    /// The form fields in the order they were sent, decoded.
    std::vector<std::pair<std::string, std::string>> fields;
    /// What the server found wrong with the form; empty when it was sound.
    std::string problem;

    std::vector<std::string> names() const;
    bool Has(const std::string& name) const;
    /// The value of a field; empty when absent.
    std::string Field(const std::string& name) const;
};

struct PaymentAnswer {
    int status = 200;
    std::string body;
    int delayMs = 0;

    static PaymentAnswer Ok();
    /// A JSON reply with these three fields.
    static PaymentAnswer Json(const std::string& result, const std::string& errorCode, const std::string& message);
    /// A reply that is no JSON, as it stands.
    static PaymentAnswer Plain(std::string text);
    static PaymentAnswer ProcessedBefore(const std::string& code);
    static PaymentAnswer WrongTransaction();
    static PaymentAnswer Refused(const std::string& message);
    static PaymentAnswer Status(int status);
    /// An OK reply of about this many bytes.
    static PaymentAnswer Oversized(std::size_t bytes);
    /// An OK reply, this late.
    static PaymentAnswer Slow(int delayMs);
};

class PaymentServer {
  public:
    static constexpr const char* kHashPrefix = "Tq4Lm";
    static constexpr const char* kSecret = "R8vW2nK";
    static constexpr int kGameId = 4242;

    explicit PaymentServer(LoopbackOptions options = {});
    PaymentServer(const PaymentServer&) = delete;
    PaymentServer& operator=(const PaymentServer&) = delete;

    /// The receipt endpoint: "http://127.0.0.1:<port>/mobile/".
    std::string url() const { return http_.Url("mobile/"); }
    LoopbackServer& http() { return http_; }
    /// The "payment" section of the settings pointing here (plain http allowed).
    nlohmann::json SettingsSection() const;
    /// Puts that section into settings.
    void UseInSettings(nlohmann::json& settings) const { settings["payment"] = SettingsSection(); }

    /// The replies of the next requests in turn; the last one repeats. Default: Ok().
    void Answer(PaymentAnswer answer) { AnswerSequence({std::move(answer)}); }
    void AnswerSequence(std::vector<PaymentAnswer> answers);
    /// Runs (on the server's thread) for each sound form answered with an OK reply.
    void OnAccepted(std::function<void(const PaymentRequest&)> handler);
    /// Refused connections from now on.
    void Stop() { http_.Stop(); }

    std::vector<PaymentRequest> Received() const;
    void ClearReceived();

  private:
    CannedReply Handle(const ReceivedRequest& request);

    LoopbackServer http_;
    mutable std::mutex mutex_;
    std::vector<PaymentAnswer> answers_{PaymentAnswer::Ok()};
    std::size_t next_ = 0;
    std::function<void(const PaymentRequest&)> onAccepted_;
    std::vector<PaymentRequest> received_;
};

}  // namespace testing_support
