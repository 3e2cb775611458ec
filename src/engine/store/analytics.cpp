/*
 * Records store transactions under the current user id, in memory and in the log. All functions
 * work on one shared state, so SetUserId has to come before the transactions it should mark.
 */
#include "engine/store/analytics.h"

#include "engine/core/log.h"
#include "engine/io/culture.h"

namespace engine::analytics {

namespace {

struct State {
    std::string userId;
    std::vector<TransactionEvent> transactions;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void SetUserId(std::string userId) { state().userId = std::move(userId); }

const std::string& UserId() { return state().userId; }

void Transaction(const std::string& productId, double price, const std::string& currencyCode) {
    State& s = state();
    // Makes room first: with 64 kept, the 65th pushes out the oldest.
    if (s.transactions.size() >= kKeptTransactions) s.transactions.erase(s.transactions.begin());
    s.transactions.push_back({s.userId, productId, price, currencyCode});
    Log::Info("Analytics transaction: " + productId + " " + culture::FormatGeneral(price) + " " + currencyCode +
              " (user " + s.userId + ")");
}

const std::vector<TransactionEvent>& Transactions() { return state().transactions; }

// Forgets the user id as well as the transactions.
void ResetForTests() { state() = State{}; }

}  // namespace engine::analytics
