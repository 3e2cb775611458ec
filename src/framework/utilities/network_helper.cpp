/*
 * Checks an address character by character, then asks the server for its headers only and reduces
 * the answer to true or false.
 */
#include "framework/utilities/network_helper.h"

#include <cctype>
#include <cstring>

namespace game {

bool NetworkHelper::IsWellFormedAddress(std::string_view text) {
    if (text.empty()) return false;
    static const char* kAllowed = "-._~:/?#[]@!$&'()*+,;=";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The character functions need a non-negative value, and a plain char may be negative.
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // An escape cut off by the end fails: in "a%2" the % is at 1, and 1 + 2 reaches the
            // size 3.
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return false;
            i += 2;
            continue;
        }
        if (std::isalnum(c) || std::strchr(kAllowed, c)) continue;
        return false;
    }
    return true;
}

engine::http::Call NetworkHelper::IsUrlReachable(const std::string& address, std::function<void(bool)> onDone,
                                                 std::weak_ptr<void> owner) {
    if (!IsWellFormedAddress(address)) {
        // Here the callback runs before this function returns, so callers must be ready for that.
        if (onDone) onDone(false);
        return {};
    }
    return engine::http::Send(
        engine::http::Request::Head(address, kTimeoutSeconds),
        [done = std::move(onDone)](const engine::http::Response& r) {
            if (done) done(r.completed() && r.status == 200);
        },
        std::move(owner));
}

}  // namespace game
