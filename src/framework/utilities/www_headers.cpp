/*
 * Builds header fields into a table that the caller owns. The authorization and cookie helpers
 * both go through AddHeaderField, which returns the same table so that calls can be chained.
 */
#include "framework/utilities/www_headers.h"

#include <stdexcept>

#include "engine/io/hash.h"
#include "framework/helpers/crypto_helper.h"

namespace game {

std::string WWWHeaders::CreateAuthorization(std::string_view user, std::string_view password) {
    std::string pair = std::string(user) + ":" + std::string(password);
    return "Basic " + engine::hash::Base64Encode(ToAsciiBytes(pair));
}

WWWHeaders::Table& WWWHeaders::AddHeaderField(Table& headers, std::string_view name, std::string_view value) {
    auto [it, added] = headers.emplace(std::string(name), std::string(value));
    // emplace leaves an existing entry as it is, so the table is unchanged when this throws. Names
    // are compared with case: "Cookie" and "cookie" are two fields.
    if (!added) throw std::invalid_argument("header field \"" + std::string(name) + "\" is already set");
    return headers;
}

WWWHeaders::Table& WWWHeaders::AddAuthorizationHeader(Table& headers, std::string_view user,
                                                      std::string_view password) {
    return AddHeaderField(headers, "Authorization", CreateAuthorization(user, password));
}

WWWHeaders::Table& WWWHeaders::AddCookieHeader(Table& headers, std::string_view cookie) {
    return AddHeaderField(headers, "Cookie", cookie);
}

}  // namespace game
