#pragma once
// Display symbols of ISO 4217 currency codes (the symbol printed after a store price) and culture
// names by three-letter language abbreviation. Keys match exactly (upper case).
#include <cstddef>
#include <string>
#include <string_view>

namespace game {

class CurrencyList {
  public:
    /// The symbol of the code ("EUR" gives "€"); "missing" for a code not in the table.
    static std::string GetSymbol(std::string_view isoCode);
    /// The culture name of the abbreviation ("ENU" gives "en-US"); "missing" when unknown.
    static std::string GetCountryCode(std::string_view isoCode);
    static std::size_t CurrencyCount();
    static std::size_t CountryCount();
};

}  // namespace game
