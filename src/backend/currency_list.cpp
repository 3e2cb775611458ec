/*
 * Looks up fixed texts in two in-memory tables, one of currency symbols and one of culture names.
 * The public methods hold no state of their own: the lookups pass a table and the caller's key to
 * the shared Find, and the counts read the size of a table. A table is built the first time
 * something asks for it and is not changed afterwards, so calls may come in any order. An unknown
 * key is not an error but yields the text "missing".
 */
#include "backend/currency_list.h"

#include <map>

namespace game {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// Arabic-script symbols carry a right-to-left mark (U+200F), most of them followed by a blank, so
// that a price printed before them keeps its place.
const Table& Currencies() {
    // A function-local static is built on the first call, and the language guarantees that this
    // happens once even when threads race for it. It also makes the table usable from the
    // initialisers of other static objects. Where a symbol ends in a blank, the blank is part of
    // the returned text. Symbols repeat ("USD", "AUD" and "CAD" share "$"), so a code cannot be
    // recovered from its symbol.
    static const Table table = {
        {"BHD", "د.ب.\u200F "}, {"EGP", "ج.م.\u200F "}, {"IQD", "د.ع.\u200F "}, {"JOD", "د.ا.\u200F "},
        {"KWD", "د.ك.\u200F "}, {"LBP", "ل.ل.\u200F "}, {"LYD", "د.ل.\u200F "}, {"MAD", "د.م.\u200F "},
        {"OMR", "ر.ع.\u200F "}, {"QAR", "ر.ق.\u200F "}, {"SAR", "ر.س.\u200F "}, {"SYP", "ل.س.\u200F "},
        {"TND", "د.ت.\u200F "}, {"YER", "ر.ي.\u200F "}, {"AED", "د.إ.\u200F"},  {"AFN", "؋ "},
        {"IRR", "ريال "},       {"ALL", "Lek"},         {"AMD", "դր."},         {"ARS", "$"},
        {"AUD", "$"},           {"AZN", "man."},        {"BAM", "KM"},          {"BDT", "৳"},
        {"BGN", "лв."},         {"BND", "$"},           {"BOB", "$b"},          {"BRL", "R$"},
        {"BYR", "р."},          {"BZD", "BZ$"},         {"CAD", "$"},           {"CHF", "fr."},
        {"CLP", "$"},           {"CNY", "¥"},           {"COP", "$"},           {"CRC", "₡"},
        {"CSD", "Din."},        {"CZK", "Kč"},          {"DKK", "kr."},         {"DOP", "RD$"},
        {"DZD", "DZD"},         {"EEK", "kr"},          {"ETB", "ETB"},         {"EUR", "€"},
        {"GBP", "£"},           {"GEL", "Lari"},        {"GTQ", "Q"},           {"HKD", "HK$"},
        {"HNL", "L."},          {"HRK", "kn"},          {"HUF", "Ft"},          {"IDR", "Rp"},
        {"ILS", "₪"},           {"INR", "रु"},           {"ISK", "kr."},         {"JMD", "J$"},
        {"JPY", "¥"},           {"KES", "S"},           {"KGS", "сом"},         {"KHR", "៛"},
        {"KRW", "₩"},           {"KZT", "Т"},           {"LAK", "₭"},           {"LKR", "රු."},
        {"LTL", "Lt"},          {"LVL", "Ls"},          {"MKD", "ден."},        {"MNT", "₮"},
        {"MOP", "MOP"},         {"MVR", "ރ."},          {"MXN", "$"},           {"MYR", "RM"},
        {"NIO", "N"},           {"NOK", "kr"},          {"NPR", "रु"},           {"NZD", "$"},
        {"PAB", "B/."},         {"PEN", "S/."},         {"PHP", "PhP"},         {"PKR", "Rs"},
        {"PLN", "zł"},          {"PYG", "Gs"},          {"RON", "lei"},         {"RSD", "Din."},
        {"RUB", "р."},          {"RWF", "RWF"},         {"SEK", "kr"},          {"SGD", "$"},
        {"THB", "฿"},           {"TJS", "т.р."},        {"TMT", "m."},          {"TRY", "TL"},
        {"TTD", "TT$"},         {"TWD", "NT$"},         {"UAH", "₴"},           {"USD", "$"},
        {"UYU", "$U"},          {"UZS", "so'm"},        {"VEF", "Bs. F."},      {"VND", "₫"},
        {"XOF", "XOF"},         {"ZAR", "R"},           {"ZWL", "Z$"},
    };
    return table;
}

// Kept apart from the currency table because the key spaces overlap: "ARS" is "$" there and
// "ar-SY" here. Merging the two would lose one of the meanings.
const Table& Countries() {
    // The order of the rows carries no meaning, since the map sorts by key. A key entered twice
    // would keep a single row and raise no error, so check for an existing entry before adding
    // one.
    static const Table table = {
        {"AFK", "af-ZA"}, {"SQI", "sq-AL"}, {"ARG", "ar-DZ"}, {"ARH", "ar-BH"}, {"ARE", "ar-EG"}, {"ARI", "ar-IQ"},
        {"ARJ", "ar-JO"}, {"ARK", "ar-KW"}, {"ARB", "ar-LB"}, {"ARL", "ar-LY"}, {"ARM", "ar-MA"}, {"ARO", "ar-OM"},
        {"ARQ", "ar-QA"}, {"ARA", "ar-SA"}, {"ARS", "ar-SY"}, {"ART", "ar-TN"}, {"ARU", "ar-AE"}, {"ARY", "ar-YE"},
        {"EUQ", "eu-ES"}, {"BEL", "be-BY"}, {"BGR", "bg-BG"}, {"ZHH", "zh-HK"}, {"ZHI", "zh-SG"}, {"CHT", "zh-TW"},
        {"HRV", "hr-HR"}, {"CSY", "cs-CZ"}, {"DAN", "da-DK"}, {"NLB", "nl-BE"}, {"ENA", "en-AU"}, {"ENL", "en-BZ"},
        {"ENC", "en-CA"}, {"ENI", "en-IE"}, {"ENJ", "en-JM"}, {"ENZ", "en-NZ"}, {"ENS", "en-ZA"}, {"ENT", "en-TT"},
        {"ENG", "en-GB"}, {"ENU", "en-US"}, {"ETI", "et-EE"}, {"FOS", "fo-FO"}, {"FAR", "fa-IR"}, {"FIN", "fi-FI"},
        {"FRB", "fr-BE"}, {"FRC", "fr-CA"}, {"FRL", "fr-LU"}, {"FRS", "fr-CH"}, {"DEA", "de-AT"}, {"DEC", "de-LI"},
        {"DEL", "de-LU"}, {"DES", "de-CH"}, {"ELL", "el-GR"}, {"HEB", "he-IL"}, {"HIN", "hi-IN"}, {"HUN", "hu-HU"},
        {"ISL", "is-IS"}, {"ITS", "it-CH"}, {"JPN", "ja-JP"}, {"KOR", "ko-KR"}, {"LVI", "lv-LV"}, {"LTH", "lt-LT"},
        {"MKD", "mk-MK"}, {"PLK", "pl-PL"}, {"PTB", "pt-BR"}, {"ROM", "ro-RO"}, {"RUS", "ru-RU"}, {"SKY", "sk-SK"},
        {"SLV", "sl-SI"}, {"ESS", "es-AR"}, {"ESB", "es-BO"}, {"ESL", "es-CL"}, {"ESO", "es-CO"}, {"ESC", "es-CR"},
        {"ESD", "es-DO"}, {"ESF", "es-EC"}, {"ESE", "es-SV"}, {"ESG", "es-GT"}, {"ESH", "es-HN"}, {"ESM", "es-MX"},
        {"ESI", "es-NI"}, {"ESA", "es-PA"}, {"ESZ", "es-PY"}, {"ESR", "es-PE"}, {"ES", "es-PR"},  {"ESY", "es-UY"},
        {"ESV", "es-VE"}, {"SVF", "sv-FI"}, {"THA", "th-TH"}, {"TRK", "tr-TR"}, {"UKR", "uk-UA"}, {"URD", "ur-PK"},
        {"VIT", "vi-VN"},
    };
    return table;
}

// The std::less<> in Table lets find compare a string_view with the stored strings directly; with
// the default comparator this call would not compile, as a string_view does not turn into a
// std::string implicitly.
std::string Find(const Table& table, std::string_view key) {
    auto it = table.find(key);
    // The result is a copy, so callers may alter it without touching the table. The comparison is
    // exact: "EUR" is found, while "eur" and an empty key both end in the fallback.
    return it == table.end() ? std::string("missing") : it->second;
}

}  // namespace

// Callers that must tell an unknown code apart have to compare the result with "missing", which is
// not the symbol of a listed currency.
std::string CurrencyList::GetSymbol(std::string_view isoCode) { return Find(Currencies(), isoCode); }

std::string CurrencyList::GetCountryCode(std::string_view isoCode) { return Find(Countries(), isoCode); }

// Counts distinct codes, not distinct symbols, and builds the table if no lookup has done so yet.
std::size_t CurrencyList::CurrencyCount() { return Currencies().size(); }

std::size_t CurrencyList::CountryCount() { return Countries().size(); }

}  // namespace game
