#pragma once
// Reachability of a web address, tested with an HTTP HEAD request. The request runs with the
// frames and never blocks: the answer comes through a callback on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/http.h"

namespace game {

class NetworkHelper {
  public:
    static constexpr double kTimeoutSeconds = 15.0;

    /// Sends HEAD to address and calls onDone(true) exactly when the answer's status is 200;
    /// any other status, a time-out of 15 s or a network failure give false. A malformed address
    /// gives false at once, without a request (the returned call is then empty). The request is
    /// cancelled, without a call, when owner goes away.
    static engine::http::Call IsUrlReachable(const std::string& address, std::function<void(bool)> onDone,
                                             std::weak_ptr<void> owner = {});

    /// Whether text is a well-formed absolute or relative address: no blanks or control
    /// characters, only characters allowed in addresses, and complete %-escapes.
    static bool IsWellFormedAddress(std::string_view text);
};

}  // namespace game
