/*
 * Plays the payment side of a purchase in tests. Each request goes through one handler, which
 * splits the form, compares field order, receipt id and MD5 hash with its own expectations and
 * records the outcome. An unsound form gets an error record; a sound one gets the scripted answer
 * whose turn it is, and an OK answer also runs the acceptance callback. Requests arrive on the
 * server's threads while the test scripts answers and reads the record, so one mutex guards the
 * answers, the position in them, the callback and the record.
 */
#include "support/payment_server.h"

#include <httplib.h>

#include "engine/io/hash.h"

namespace testing_support {

namespace {

// Keeps the fields in the order sent, which a map would lose and the check in Handle needs.
// Splitting comes before decoding, so an escaped "&" or "=" stays inside its value. An empty body
// gives no fields; a trailing "&" gives one more field with an empty name.
std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    while (start <= body.size() && !body.empty()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string part = body.substr(start, end - start);
        const std::size_t eq = part.find('=');
        const std::string name = part.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : part.substr(eq + 1);
        out.emplace_back(httplib::detail::decode_url(name, true), httplib::detail::decode_url(value, true));
        // For "a=1&b=2" start goes 0, 4, 8, and 8 is past the size of 7, which ends the loop.
        start = end + 1;
    }
    return out;
}

// An empty string passes, so the caller has to check the length as well.
bool IsLowerHex(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::vector<std::string> PaymentRequest::names() const {
    std::vector<std::string> out;
    for (const auto& f : fields) out.push_back(f.first);
    return out;
}

bool PaymentRequest::Has(const std::string& name) const {
    for (const auto& f : fields)
        if (f.first == name) return true;
    return false;
}

std::string PaymentRequest::Field(const std::string& name) const {
    for (const auto& f : fields)
        if (f.first == name) return f.second;
    return {};
}

PaymentAnswer PaymentAnswer::Ok() { return Json("OK", "", "Purchase delivered"); }

PaymentAnswer PaymentAnswer::Json(const std::string& result, const std::string& errorCode, const std::string& message) {
    // The dump has no spaces, so Handle can look for "Result":"OK" as plain text in the body.
    return {200, nlohmann::json{{"Result", result}, {"ErrorCode", errorCode}, {"Message", message}}.dump()};
}

PaymentAnswer PaymentAnswer::Plain(std::string text) { return {200, std::move(text)}; }

PaymentAnswer PaymentAnswer::ProcessedBefore(const std::string& code) {
    return Json("ERROR", code, "Purchase was processed before");
}

PaymentAnswer PaymentAnswer::WrongTransaction() { return Json("ERROR", "P-MA-4", "Transaction id is wrong"); }

PaymentAnswer PaymentAnswer::Refused(const std::string& message) { return Json("ERROR", "P-X-9", message); }

PaymentAnswer PaymentAnswer::Status(int status) {
    return {status, nlohmann::json{{"Result", "ERROR"}, {"Message", "status " + std::to_string(status)}}.dump()};
}

PaymentAnswer PaymentAnswer::Oversized(std::size_t bytes) {
    // The wrapping adds 24 characters: 5000 gives a body of 5024, above the reply limit of 4096 in
    // SettingsSection.
    return {200, R"({"Result":"OK","Pad":")" + std::string(bytes, 'x') + "\"}"};
}

PaymentAnswer PaymentAnswer::Slow(int delayMs) {
    PaymentAnswer a = Ok();
    a.delayMs = delayMs;
    return a;
}

PaymentServer::PaymentServer(LoopbackOptions options) : http_(options) {
    // The prefix "/" matches every path, so wrong endpoints also reach Handle and are recorded
    // with a reason.
    http_.ReplyPrefixWith("/", [this](const ReceivedRequest& r) { return Handle(r); });
}

nlohmann::json PaymentServer::SettingsSection() const {
    return {{"url", url()},      {"gameId", kGameId},      {"hashPrefix", kHashPrefix},
            {"secret", kSecret}, {"allowPlainHttp", true}, {"maxReplyBytes", 4096}};
}

void PaymentServer::AnswerSequence(std::vector<PaymentAnswer> answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
    // Handle computes size() - 1 on this list, so it must hold at least one answer.
    if (answers_.empty()) answers_.push_back(PaymentAnswer::Ok());
    next_ = 0;
}

void PaymentServer::OnAccepted(std::function<void(const PaymentRequest&)> handler) {
    std::lock_guard lock(mutex_);
    onAccepted_ = std::move(handler);
}

std::vector<PaymentRequest> PaymentServer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void PaymentServer::ClearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

CannedReply PaymentServer::Handle(const ReceivedRequest& request) {
    PaymentRequest r;
    r.raw = request;
    r.path = request.path.substr(request.path.rfind('/', 0) == 0 ? 1 : 0);
    r.fields = ParseForm(request.body);

    const bool shortNames = r.path.find("mobilepay.php") != std::string::npos;
    // The order matters, since names() is compared as a whole: a missing, extra, repeated or
    // swapped field fails. The optional "option" belongs between "request" and the last three
    // fields.
    std::vector<std::string> expected = {"user", "game", "server", "hash", "receipt_id", "request"};
    if (r.Has("option")) expected.push_back("option");
    for (const char* name : shortNames ? std::vector<const char*>{"land", "packid", "payart"}
                                       : std::vector<const char*>{"country", "packageId", "payMethod"})
        expected.push_back(name);

    std::string code;
    if (request.method != "POST" || request.Header("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) {
        r.problem = "not a form POST";
        code = "P-FORM";
    } else if (r.path != "mobile/" && !shortNames) {
        r.problem = "no such endpoint " + r.path;
        code = "P-FORM";
    } else if (r.names() != expected) {
        r.problem = "fields not as expected";
        code = "P-FORM";
    } else {
        const std::string receiptId = r.Field("receipt_id");
        const std::string country = r.Field(shortNames ? "land" : "country");
        const std::string packageId = r.Field(shortNames ? "packid" : "packageId");
        const std::string payMethod = r.Field(shortNames ? "payart" : "payMethod");
        // The values are joined without separators, in an order that differs from the form's:
        // country comes before server, and payMethod before packageId. A client must join them the
        // same way.
        const std::string hash = engine::hash::HexDigest(
            engine::hash::Algorithm::MD5, std::string(kHashPrefix) + kSecret + r.Field("user") + r.Field("game") +
                                              country + r.Field("server") + payMethod + packageId + receiptId);
        if (receiptId.size() != 16 || !IsLowerHex(receiptId)) {
            r.problem = "receipt_id is not 16 lower-case hexadecimal characters";
            code = "P-FORM";
        } else if (r.Field("hash") != hash) {
            r.problem = "hash does not match";
            code = "P-HASH";
        } else if (r.Field("request").empty()) {
            r.problem = "no receipt";
            code = "P-FORM";
        }
    }

    PaymentAnswer answer;
    std::function<void(const PaymentRequest&)> accepted;
    {
        std::lock_guard lock(mutex_);
        received_.push_back(r);
        // With two answers the index runs 0, 1, 1, 1. An unsound form takes its turn too, although
        // its answer is not sent.
        answer = answers_[std::min(next_, answers_.size() - 1)];
        ++next_;
        accepted = onAccepted_;
    }
    CannedReply reply;
    if (!r.problem.empty()) {
        // Only the body is taken, so the refusal goes out with status 200 and no delay.
        reply.body = PaymentAnswer::Json("ERROR", code, r.problem).body;
        return reply;
    }
    reply.status = answer.status;
    reply.body = answer.body;
    reply.delayMs = answer.delayMs;
    reply.contentType = "text/plain";
    // Runs on copies after the lock is released, so the callback may call Received() or Answer()
    // without a deadlock. It finishes before the reply is returned for sending.
    if (accepted && answer.status == 200 && answer.body.find("\"Result\":\"OK\"") != std::string::npos) accepted(r);
    return reply;
}

}  // namespace testing_support
