#pragma once
// The engine's analytics: the player's user id and a transaction event per confirmed store
// purchase. On this machine the events go to the log (never a receipt: the event has none) and
// the last ones are kept for the developer tools and tests.
//
//   engine::analytics::SetUserId("4711");
//   engine::analytics::Transaction("pack01", 0.99, "EUR");
#include <cstddef>
#include <string>
#include <vector>

namespace engine::analytics {

struct TransactionEvent {
    std::string userId;
    std::string productId;
    double price = 0;
    std::string currencyCode;
};

void SetUserId(std::string userId);
const std::string& UserId();
void Transaction(const std::string& productId, double price, const std::string& currencyCode);

/// The last transactions of this run, oldest first (at most kKeptTransactions).
inline constexpr std::size_t kKeptTransactions = 64;
const std::vector<TransactionEvent>& Transactions();
void ResetForTests();

}  // namespace engine::analytics
