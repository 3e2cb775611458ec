#pragma once
// HTTP header helpers: Basic authentication, cookies and plain fields on a header table.
#include <map>
#include <string>
#include <string_view>

namespace game {

class WWWHeaders {
  public:
    using Table = std::map<std::string, std::string>;

    /// "Basic " + Base64 of the ASCII bytes of "user:password".
    static std::string CreateAuthorization(std::string_view aUserName, std::string_view aPassword);
    /// Each adds one field and returns the table; a field the table holds already throws
    /// std::invalid_argument.
    static Table& AddAuthorizationHeader(Table& headers, std::string_view userName, std::string_view password);
    static Table& AddCookieHeader(Table& headers, std::string_view cookie);
    static Table& AddHeaderField(Table& headers, std::string_view name, std::string_view value);
};

}  // namespace game
