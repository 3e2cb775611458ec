// The language tables: device language codes and the framework's alternative tables.
#include <gtest/gtest.h>

#include "framework/translation/language_helper.h"

namespace {

using game::LanguageHelper;
using game::MarlixLanguageHelper;
using game::MarlixLanguageTool;
using game::SystemLanguage;

// One language with the code expected from each of the two helpers, side by side because they may
// disagree.
struct CodeCase {
    SystemLanguage language;
    const char* helper;
    const char* marlix;
};

// Mixes languages where the tables agree, such as German, with ones where they differ: Czech is CS
// in one and CZ in the other, Portuguese PT and BR. The last row casts 99, which names no
// language, and both helpers answer EN.
TEST(LanguageHelperTest, CodesOfBothTables) {
    const CodeCase cases[] = {
        {SystemLanguage::Czech, "CS", "CZ"},           {SystemLanguage::Unknown, "EN", "EN"},
        {SystemLanguage::Hebrew, "IW", "IW"},          {SystemLanguage::Indonesian, "IN", "IN"},
        {SystemLanguage::Portuguese, "PT", "BR"},      {SystemLanguage::German, "DE", "DE"},
        {SystemLanguage::Danish, "DA", "DK"},          {SystemLanguage::Greek, "EL", "GR"},
        {SystemLanguage::Swedish, "SV", "SE"},         {SystemLanguage::Vietnamese, "VI", "VN"},
        {SystemLanguage::Belarusian, "BY", "BY"},      {SystemLanguage::ChineseTraditional, "ZH", "ZH"},
        {static_cast<SystemLanguage>(99), "EN", "EN"},
    };
    for (const auto& c : cases) {
        // Adds the language's name to a failure of either check, which would otherwise show just
        // two codes.
        SCOPED_TRACE(game::SystemLanguageName(c.language));
        EXPECT_EQ(LanguageHelper::GetLanguageCode(c.language), c.helper);
        EXPECT_EQ(MarlixLanguageHelper::GetLanguageCode(c.language), c.marlix);
    }
}

// Sizes and positions are pinned, so inserting or reordering an entry means updating these
// numbers.
TEST(LanguageHelperTest, TablesHoldEveryEntryInOrder) {
    EXPECT_EQ(LanguageHelper::Languages().size(), 43u);
    EXPECT_EQ(LanguageHelper::GetAvailableLanguages()[39], SystemLanguage::Unknown) << "Unknown before Vietnamese";
    EXPECT_EQ(LanguageHelper::GetAvailableLanguageCodes().back(), "ZH");
    EXPECT_EQ(LanguageHelper::SteamLanguages().size(), 26u);
    // Steam names are matched exactly, so "koreana" is found while "German" drops to the EN
    // fallback.
    EXPECT_EQ(LanguageHelper::GetSteamLanguageCode("koreana"), "KO");
    EXPECT_EQ(LanguageHelper::GetSteamLanguageCode("German"), "EN") << "letter case counts";
    EXPECT_EQ(MarlixLanguageTool::languages().size(), 135u);
}

// Lookups here ignore letter case, in names ("aZeRi") and in codes ("cy" and "DE"). Unknown input
// falls back to English in both directions.
TEST(LanguageHelperTest, NamesAndCodesOfTheCultureTable) {
    EXPECT_EQ(MarlixLanguageTool::GetCodeByLanguage("aZeRi"), "CY");
    EXPECT_EQ(MarlixLanguageTool::GetCodeByLanguage("German"), "DE");
    EXPECT_EQ(MarlixLanguageTool::GetCodeByLanguage("Klingon"), "EN");
    EXPECT_EQ(MarlixLanguageTool::GetLanguageByCode("eng"), "English");
    EXPECT_EQ(MarlixLanguageTool::GetLanguageByCode("cy"), "Azeri");
    EXPECT_EQ(MarlixLanguageTool::GetLanguageByCode("DE"), "German");
    EXPECT_EQ(MarlixLanguageTool::GetLanguageByCode("qq"), "English");
}

TEST(LanguageHelperTest, DefaultCultureIsFoundOnce) {
    // The found culture is kept between calls, so an earlier lookup could decide the result
    // without this reset.
    LanguageHelper::ResetDefaultCultureForTests();
    const game::CultureInfo* german = LanguageHelper::GetDefaultCultureInfo(SystemLanguage::German);
    // ASSERT stops the test here, because the next line dereferences the pointer.
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->Name, "de-AT");
    // Asking for French returns the very pointer found for German: the first lookup decides, and
    // later languages are ignored until a reset.
    EXPECT_EQ(LanguageHelper::GetDefaultCultureInfo(SystemLanguage::French), german);
    // Leaves no kept culture behind for tests that run afterwards.
    LanguageHelper::ResetDefaultCultureForTests();
}

TEST(LanguageHelperTest, SystemLanguageNamesRoundTrip) {
    // Numbers 0 to 42 must each have a distinct name, or the way back would give another language.
    for (int i = 0; i <= 42; ++i) {
        auto lang = static_cast<SystemLanguage>(i);
        EXPECT_EQ(game::SystemLanguageFromName(game::SystemLanguageName(lang)), lang);
    }
    // A number without a name is written out as its digits.
    EXPECT_EQ(game::SystemLanguageName(static_cast<SystemLanguage>(50)), "50");
}

}  // namespace
