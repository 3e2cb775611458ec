#pragma once
// The device's language and the codes and names the game derives from it.
//
// LanguageHelper gives the two-letter code the translation module and the feedback page use.
// MarlixLanguageHelper and MarlixLanguageTool are the framework's alternative tables; the game
// itself does not call them.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

/// The operating system's language, as the platform enumerates it.
enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

/// The member's identifier ("SerboCroatian"), or its number for a value without member.
std::string SystemLanguageName(SystemLanguage language);
/// The member named exactly so, or nullopt.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);
/// The device's language from the engine (its English name mapped to a member; Unknown otherwise).
SystemLanguage DeviceSystemLanguage();

/// A specific culture of the platform's culture list.
struct CultureInfo {
    std::string Name;         // "en-US"
    std::string EnglishName;  // "English (United States)"
    bool IsNeutralCulture = false;
};

class LanguageHelper {
  public:
    /// Upper-case two-letter code of a language; "EN" for a language without entry.
    static std::string GetLanguageCode(SystemLanguage language);
    /// Code of a distribution platform's language name (exact letter case); "EN" when unknown.
    static std::string GetSteamLanguageCode(std::string_view name);
    /// The languages of the table in insertion order.
    static const std::vector<SystemLanguage>& GetAvailableLanguages();
    /// The codes of the table in insertion order (duplicates kept).
    static const std::vector<std::string>& GetAvailableLanguageCodes();
    /// The first specific culture whose English name contains the language's name. Found once:
    /// every later call answers the first result, whatever its argument.
    static const CultureInfo* GetDefaultCultureInfo(SystemLanguage language);

    static const std::vector<std::pair<SystemLanguage, std::string>>& Languages();
    static const std::vector<std::pair<std::string, std::string>>& SteamLanguages();
    /// Tests: forget the culture found by GetDefaultCultureInfo.
    static void ResetDefaultCultureForTests();
};

class MarlixLanguageHelper {
  public:
    /// LanguageHelper's code with six languages overridden (Czech "CZ", Danish "DK", Greek "GR",
    /// Portuguese "BR", Swedish "SE", Vietnamese "VN").
    static std::string GetLanguageCode(SystemLanguage language);
};

class MarlixLanguageTool {
  public:
    /// Lower-case culture code to the English name of its language, in insertion order.
    static const std::vector<std::pair<std::string, std::string>>& languages();

    static std::string systemLanguage() { return GetSystemLanguage(); }
    /// The device language's English name, cut before the first blank; for an unknown language
    /// the name of the locale's language code, "English" when that fails.
    static std::string GetSystemLanguage();
    /// First two letters (upper case) of the first culture of a language name; "EN" when none.
    static std::string GetCodeByLanguage(std::string_view language);
    /// English language name of a culture or language code; "English" when none matches.
    static std::string GetLanguageByCode(std::string_view code);
};

/// The platform's culture list, in its order (used by GetDefaultCultureInfo).
const std::vector<CultureInfo>& AllCultures();

}  // namespace game
