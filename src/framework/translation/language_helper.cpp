/*
 * Turns the device's language into the codes, names and cultures that callers ask for, by linear
 * search through fixed tables. The engine's language name becomes a SystemLanguage through
 * kLanguageNames, and from there LanguageHelper looks up a two-letter code or a culture.
 * MarlixLanguageTool works on a list of culture codes instead, from which AllCultures builds the
 * culture list that GetDefaultCultureInfo searches. Apart from kLanguageNames, the tables are
 * function-local statics, built on first use and handed out by reference. The one state that
 * changes afterwards is the remembered default culture.
 */
#include "framework/translation/language_helper.h"

#include <algorithm>
#include <cctype>

#include "engine/core/application.h"

namespace game {
namespace {

// Indexed by the value of SystemLanguage, so the order must follow the enumeration: entry 15 is
// "German" because German = 15. SystemLanguageName and SystemLanguageFromName both rest on this; a
// name inserted here alone would shift the ones after it.
const char* const kLanguageNames[] = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown"};
constexpr int kLanguageCount = static_cast<int>(sizeof(kLanguageNames) / sizeof(kLanguageNames[0]));

// Works byte by byte, which suits the ASCII codes and names of the tables. The cast to unsigned
// char is needed because std::tolower is undefined for negative values other than EOF, and a plain
// char can be negative.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The culture found by the first GetDefaultCultureInfo call; searched only once.
struct DefaultCulture {
    bool searched = false;
    const CultureInfo* culture = nullptr;
};
DefaultCulture& Default() {
    static DefaultCulture d;
    return d;
}

}  // namespace

std::string SystemLanguageName(SystemLanguage language) {
    int v = static_cast<int>(language);
    // The range check keeps a value cast from an arbitrary number from reading outside the array:
    // 42 gives "Unknown", 43 gives "43".
    if (v >= 0 && v < kLanguageCount) return kLanguageNames[v];
    return std::to_string(v);
}

std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
    for (int i = 0; i < kLanguageCount; ++i)
        if (name == kLanguageNames[i]) return static_cast<SystemLanguage>(i);
    return std::nullopt;
}

// A name spelled differently from the table, even in letter case, ends as Unknown, which
// GetSystemLanguage takes as the sign to try the locale.
SystemLanguage DeviceSystemLanguage() {
    return SystemLanguageFromName(engine::Application::systemLanguage()).value_or(SystemLanguage::Unknown);
}

// The position in this table is not the enumeration value: Unknown stands at index 39, before
// Vietnamese, although its value is 42. Codes are not unique either, since the three Chinese
// entries share "ZH" and Unknown shares "EN" with English, so a code cannot be mapped back to one
// language.
const std::vector<std::pair<SystemLanguage, std::string>>& LanguageHelper::Languages() {
    using L = SystemLanguage;
    static const std::vector<std::pair<SystemLanguage, std::string>> table = {
        {L::Afrikaans, "AF"},
        {L::Arabic, "AR"},
        {L::Basque, "EU"},
        {L::Belarusian, "BY"},
        {L::Bulgarian, "BG"},
        {L::Catalan, "CA"},
        {L::Chinese, "ZH"},
        {L::Czech, "CS"},
        {L::Danish, "DA"},
        {L::Dutch, "NL"},
        {L::English, "EN"},
        {L::Estonian, "ET"},
        {L::Faroese, "FO"},
        {L::Finnish, "FI"},
        {L::French, "FR"},
        {L::German, "DE"},
        {L::Greek, "EL"},
        {L::Hebrew, "IW"},
        {L::Hungarian, "HU"},
        {L::Icelandic, "IS"},
        {L::Indonesian, "IN"},
        {L::Italian, "IT"},
        {L::Japanese, "JA"},
        {L::Korean, "KO"},
        {L::Latvian, "LV"},
        {L::Lithuanian, "LT"},
        {L::Norwegian, "NO"},
        {L::Polish, "PL"},
        {L::Portuguese, "PT"},
        {L::Romanian, "RO"},
        {L::Russian, "RU"},
        {L::SerboCroatian, "HR"},
        {L::Slovak, "SK"},
        {L::Slovenian, "SL"},
        {L::Spanish, "ES"},
        {L::Swedish, "SV"},
        {L::Thai, "TH"},
        {L::Turkish, "TR"},
        {L::Ukrainian, "UK"},
        {L::Unknown, "EN"},
        {L::Vietnamese, "VI"},
        {L::ChineseSimplified, "ZH"},
        {L::ChineseTraditional, "ZH"},
    };
    return table;
}

// The keys are lower-case and GetSteamLanguageCode compares them exactly: "german" gives "DE", but
// "German" falls back to "EN". Korean is listed as "koreana".
const std::vector<std::pair<std::string, std::string>>& LanguageHelper::SteamLanguages() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"arabic", "AR"},    {"bulgarian", "BG"}, {"schinese", "ZH"},  {"tchinese", "ZH"},   {"czech", "CS"},
        {"danish", "DA"},    {"dutch", "NL"},     {"english", "EN"},   {"finnish", "FI"},    {"french", "FR"},
        {"german", "DE"},    {"greek", "EL"},     {"hungarian", "HU"}, {"italian", "IT"},    {"japanese", "JA"},
        {"koreana", "KO"},   {"norwegian", "NO"}, {"polish", "PL"},    {"portuguese", "PT"}, {"romanian", "RO"},
        {"russian", "RU"},   {"spanish", "ES"},   {"swedish", "SV"},   {"thai", "TH"},       {"turkish", "TR"},
        {"ukrainian", "UK"},
    };
    return table;
}

std::string LanguageHelper::GetLanguageCode(SystemLanguage language) {
    for (const auto& [lang, code] : Languages())
        if (lang == language) return code;
    // Reached for a value outside the enumeration; Unknown has a row of its own with the same
    // code.
    return "EN";
}

std::string LanguageHelper::GetSteamLanguageCode(std::string_view name) {
    for (const auto& [n, code] : SteamLanguages())
        if (n == name) return code;
    return "EN";
}

const std::vector<SystemLanguage>& LanguageHelper::GetAvailableLanguages() {
    static const std::vector<SystemLanguage> keys = [] {
        std::vector<SystemLanguage> v;
        for (const auto& e : Languages()) v.push_back(e.first);
        return v;
    }();
    return keys;
}

const std::vector<std::string>& LanguageHelper::GetAvailableLanguageCodes() {
    // Built once, in the order of Languages(), so index i here and in GetAvailableLanguages
    // belongs to the same row.
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> v;
        for (const auto& e : Languages()) v.push_back(e.second);
        return v;
    }();
    return codes;
}

const CultureInfo* LanguageHelper::GetDefaultCultureInfo(SystemLanguage language) {
    DefaultCulture& d = Default();
    if (d.searched) return d.culture;
    // Set before the search, so a search without a match is remembered too: after a first call
    // with ChineseSimplified, whose name occurs in no culture, later calls return null until the
    // reset.
    d.searched = true;
    const std::string name = SystemLanguageName(language);
    for (const CultureInfo& c : AllCultures()) {
        if (c.IsNeutralCulture) continue;
        // The first hit wins: Dutch gives nl-BE, because "nl-be" precedes "nl-nl" in the table.
        if (c.EnglishName.find(name) != std::string::npos) {
            // Points into the static vector of AllCultures, which does not change once built, so
            // the pointer stays valid and callers do not own it.
            d.culture = &c;
            break;
        }
    }
    return d.culture;
}

void LanguageHelper::ResetDefaultCultureForTests() { Default() = {}; }

// A case replaces the table's code, so Czech gives "CZ" here and "CS" from LanguageHelper; a
// language without a case, such as Polish, takes the table's "PL".
std::string MarlixLanguageHelper::GetLanguageCode(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Czech:
            return "CZ";
        case SystemLanguage::Danish:
            return "DK";
        case SystemLanguage::Greek:
            return "GR";
        case SystemLanguage::Portuguese:
            return "BR";
        case SystemLanguage::Swedish:
            return "SE";
        case SystemLanguage::Vietnamese:
            return "VN";
        default:
            return LanguageHelper::GetLanguageCode(language);
    }
}

// The order of the groups and of the codes within them affects results. GetCodeByLanguage and
// GetLanguageByCode return the first match, and AllCultures copies the order that
// GetDefaultCultureInfo searches. Moving "en-us" before "en-au", for instance, would change the
// default culture of English from en-AU to en-US.
const std::vector<std::pair<std::string, std::string>>& MarlixLanguageTool::languages() {
    static const std::vector<std::pair<std::string, std::string>> table = [] {
        // Each language name with its culture codes, in the table's order.
        const std::vector<std::pair<const char*, std::vector<const char*>>> groups = {
            {"Afrikaans", {"af-za"}},
            {"Albanian", {"sq-al"}},
            {"Arabic",
             {"ar-dz", "ar-bh", "ar-eg", "ar-iq", "ar-jo", "ar-kw", "ar-lb", "ar-ly", "ar-ma", "ar-om", "ar-qa",
              "ar-sa", "ar-sy", "ar-tn", "ar-ae", "ar-ye"}},
            {"Armenian", {"hy-am"}},
            {"Azeri", {"cy-az-az", "lt-az-az"}},
            {"Basque", {"eu-es"}},
            {"Belarusian", {"be-by"}},
            {"Bulgarian", {"bg-bg"}},
            {"Catalan", {"ca-es"}},
            {"Chinese", {"zh-cn", "zh-hk", "zh-mo", "zh-sg", "zh-tw", "zh-chs", "zh-cht"}},
            {"Croatian", {"hr-hr"}},
            {"Czech", {"cs-cz"}},
            {"Danish", {"da-dk"}},
            {"Dhivehi", {"div-mv"}},
            {"Dutch", {"nl-be", "nl-nl"}},
            {"English",
             {"en-au", "en-bz", "en-ca", "en-cb", "en-ie", "en-jm", "en-nz", "en-ph", "en-za", "en-tt", "en-gb",
              "en-us", "en-zw"}},
            {"Estonian", {"et-ee"}},
            {"Faroese", {"fo-fo"}},
            {"Farsi", {"fa-ir"}},
            {"Finnish", {"fi-fi"}},
            {"French", {"fr-be", "fr-ca", "fr-fr", "fr-lu", "fr-mc", "fr-ch"}},
            {"Galician", {"gl-es"}},
            {"Georgian", {"ka-ge"}},
            {"German", {"de-at", "de-de", "de-li", "de-lu", "de-ch"}},
            {"Greek", {"el-gr"}},
            {"Gujarati", {"gu-in"}},
            {"Hebrew", {"he-il"}},
            {"Hindi", {"hi-in"}},
            {"Hungarian", {"hu-hu"}},
            {"Icelandic", {"is-is"}},
            {"Indonesian", {"id-id"}},
            {"Italian", {"it-it", "it-ch"}},
            {"Japanese", {"ja-jp"}},
            {"Kannada", {"kn-in"}},
            {"Kazakh", {"kk-kz"}},
            {"Korean", {"ko-kr"}},
            {"Kyrgyz", {"ky-kz"}},
            {"Latvian", {"lv-lv"}},
            {"Lithuanian", {"lt-lt"}},
            {"Macedonian", {"mk-mk"}},
            {"Malay", {"ms-bn", "ms-my"}},
            {"Marathi", {"mr-in"}},
            {"Mongolian", {"mn-mn"}},
            {"Norwegian", {"nb-no", "nn-no"}},
            {"Polish", {"pl-pl"}},
            {"Portuguese", {"pt-br", "pt-pt"}},
            {"Punjabi", {"pa-in"}},
            {"Romanian", {"ro-ro"}},
            {"Russian", {"ru-ru"}},
            {"Sanskrit", {"sa-in"}},
            {"Serbian", {"cy-sr-sp", "lt-sr-sp"}},
            {"Slovak", {"sk-sk"}},
            {"Slovenian", {"sl-si"}},
            {"Spanish",
             {"es-ar", "es-bo", "es-cl", "es-co", "es-cr", "es-do", "es-ec", "es-sv", "es-gt", "es-hn", "es-mx",
              "es-ni", "es-pa", "es-py", "es-pe", "es-pr", "es-es", "es-uy", "es-ve"}},
            {"Swahili", {"sw-ke"}},
            {"Swedish", {"sv-fi", "sv-se"}},
            {"Syriac", {"syr-sy"}},
            {"Tamil", {"ta-in"}},
            {"Tatar", {"tt-ru"}},
            {"Telugu", {"te-in"}},
            {"Thai", {"th-th"}},
            {"Turkish", {"tr-tr"}},
            {"Ukrainian", {"uk-ua"}},
            {"Urdu", {"ur-pk"}},
            {"Uzbek", {"cy-uz-uz", "lt-uz-uz"}},
            {"Vietnamese", {"vi-vn"}},
        };
        // Flattens the groups to one pair per code, so a language with several cultures repeats
        // its name: "nl-be" and "nl-nl" both carry "Dutch".
        std::vector<std::pair<std::string, std::string>> v;
        for (const auto& [name, codes] : groups)
            for (const char* code : codes) v.emplace_back(code, name);
        return v;
    }();
    return table;
}

std::string MarlixLanguageTool::GetSystemLanguage() {
    SystemLanguage lang = DeviceSystemLanguage();
    if (lang == SystemLanguage::Unknown) {
        std::string locale = engine::Application::systemLocale();
        // Keeps the part before the first separator: "pt_BR" becomes "pt", which leads to
        // "Portuguese". Without a separator find_first_of returns npos and the whole locale is
        // kept.
        std::string code = locale.substr(0, locale.find_first_of("_-"));
        // An empty code has to be caught here: GetLanguageByCode would take it as a prefix of the
        // first key, "af-za", and answer "Afrikaans".
        if (code.empty()) return "English";
        return GetLanguageByCode(code);
    }
    std::string name = SystemLanguageName(lang);
    auto blank = name.find(' ');
    return blank == std::string::npos ? name : name.substr(0, blank);
}

// Ignores letter case on both sides and takes the first culture of the name: "GERMAN" meets
// "de-at" first and gives "DE".
std::string MarlixLanguageTool::GetCodeByLanguage(std::string_view language) {
    const std::string wanted = Lower(language);
    for (const auto& [code, name] : languages())
        if (Lower(name) == wanted) return Upper(code.substr(0, 2));
    return "EN";
}

// Cuts the code to two characters before comparing, so the region plays no part: "fr-CA" becomes
// "fr", and the first key starting with it, "fr-be", gives "French".
std::string MarlixLanguageTool::GetLanguageByCode(std::string_view code) {
    std::string c = Lower(code.size() > 2 ? code.substr(0, 2) : code);
    for (const auto& [k, name] : languages())
        if (k == c) return name;
    for (const auto& [k, name] : languages())
        if (k == c || k.rfind(c, 0) == 0) return name;
    return "English";
}

const std::vector<CultureInfo>& AllCultures() {
    // Built from the framework's culture table: one specific culture per code, named
    // "<Language> (<REGION>)", in the table's order.
    static const std::vector<CultureInfo> cultures = [] {
        std::vector<CultureInfo> v;
        for (const auto& [code, name] : MarlixLanguageTool::languages()) {
            // The region follows the last dash and the language precedes the first, so a middle
            // part is dropped: "lt-uz-uz" becomes "lt-UZ", named "Uzbek (UZ)". Both cuts assume a
            // dash, which the table's codes all have.
            auto dash = code.rfind('-');
            std::string region = Upper(code.substr(dash + 1));
            std::string lang = code.substr(0, code.find('-'));
            v.push_back({lang + "-" + region, name + " (" + region + ")", false});
        }
        return v;
    }();
    return cultures;
}

}  // namespace game
