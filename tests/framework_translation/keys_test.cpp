// The key table, and the check that the shipped texts hold an English text for every key the
// game can ask for.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "config/types/quest_types.h"
#include "engine/io/json.h"
#include "engine/io/resources.h"
#include "framework/translation/key_builders.h"
#include "framework/translation/translation_data.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_module.h"
#include "framework/types/height_unlock_id.h"

namespace {

using game::TranslationKeys;

// Works on its own copy of the string. The cast to unsigned char is needed because std::tolower is
// undefined for negative values, which a plain char can hold for bytes outside ASCII.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Name a key gets by the naming rule: split at "_", drop empty parts, capitalise, join.
std::string RuleName(const std::string& key) {
    // Traced for "push_Seven_days_head": the parts push, Seven, days and head become Push, Seven,
    // Days and Head, giving PushSevenDaysHead. Letters after the first of each part stay as they
    // are, so allSkills becomes AllSkills.
    std::string out;
    std::size_t start = 0;
    // The bound is inclusive because start equals the size for an empty key or one ending in "_".
    // That pass yields an empty part, which is dropped, and then start moves past the size and the
    // loop ends.
    while (start <= key.size()) {
        std::size_t end = key.find('_', start);
        // Without this step end would stay npos, and end + 1 would wrap round to 0 and start the
        // key over again without end.
        if (end == std::string::npos) end = key.size();
        std::string part = key.substr(start, end - start);
        // Two underscores in a row, or one at either end, give an empty part that has no first
        // letter to capitalise.
        if (!part.empty()) {
            part[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
            out += part;
        }
        start = end + 1;
    }
    return out;
}

// Guards the table that the other tests of this file walk: its size, its order at both ends, and
// the uniqueness of names and keys.
TEST(TranslationKeysTest, TableHoldsEveryKeyOnce) {
    const auto& all = TranslationKeys::All();
    // Adding or removing a constant means changing this number as well.
    EXPECT_EQ(all.size(), 485u);
    std::set<std::string> names, keys;
    // Each entry pairs a constant's name with a pointer to its key string, hence the dereference.
    for (const auto& [name, key] : all) {
        // insert reports false in second when the value is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(names.insert(std::string(name)).second) << name;
        // Keys are compared without letter case because the shipped texts are looked up that way
        // here; two keys that differ in case alone would share one text.
        EXPECT_TRUE(keys.insert(Lower(*key)).second) << *key;
    }
    // Compares addresses, not contents: the table has to point at the constants themselves, with
    // Room first and MoreEmployeesDescription last.
    EXPECT_EQ(all.front().second, &TranslationKeys::Room);
    EXPECT_EQ(all.back().second, &TranslationKeys::MoreEmployeesDescription);
}

// Ties each constant's name to its key, so a mistyped key shows up as a name that RuleName does
// not produce. Names that deviate have to be listed here or fall under one of the two patterns
// skipped in the loop.
TEST(TranslationKeysTest, NamesFollowTheRuleOrAreListedExceptions) {
    // Constants whose names the rule does not give.
    const std::set<std::string> named = {"BaseOffice",
                                         "BaseKitchen",
                                         "BaseRestroom",
                                         "BaseFunzone",
                                         "BaseElevator",
                                         "build",
                                         "SellRoomConfirm",
                                         "FireEmployeeConfirm",
                                         "SetupDescriptionGrumpyTown",
                                         "HeadtextNotPossible",
                                         "AAAProject",
                                         "AAAProjectDescription",
                                         "UpgradedBathroomDescription",
                                         "OK",
                                         "TicketsBought",
                                         "NotEnoughCurrencyHead_SC",
                                         "GetMoreCurrency_SC",
                                         "NotEnoughCurrencyHead_BP",
                                         "GetMoreCurrency_BP",
                                         "NotEnoughCurrencyHead_OC",
                                         "GetMoreCurrency_OC",
                                         "BaseEmployee",
                                         "EmployeeArtist3D",
                                         "EmployeeSupportQA",
                                         "RoomNotSellableEmployees",
                                         "BossShop",
                                         "Unlock",
                                         "BossMoneyBoost",
                                         "BossScienceBoost",
                                         "BossLevelBoost",
                                         "NotUnlockedHead",
                                         "NoOfferAvailable",
                                         "OlympiaUnlock",
                                         "OlympiaHeadText",
                                         "OlympiaCharacterButtonText",
                                         "OlympiaUpgradeButtonText",
                                         "OlympiaAttributeStrength",
                                         "OlympiaAttributeStamina",
                                         "OlympiaAttributePrecision",
                                         "OlympiaAttributeCoolness",
                                         "OlympiaThrowGame",
                                         "OlympiaRawGame",
                                         "OlympiaAttributeUpgradeHead",
                                         "width",
                                         "NotResearchedYet",
                                         "MaxLevelReached",
                                         "DowngradeRoom",
                                         "CantSellRoomHead",
                                         "CantSellRoomBody",
                                         "OlympiaBuyAllUpgradesConfirmHead",
                                         "OlympiaBuyAllUpgradesConfirmBody",
                                         "NotEnoughFloorsUnlockedHead",
                                         "NotEnoughFloorsUnlocked",
                                         "AccountBlockedBySupportBody",
                                         "AccountBlockedContactSupportBody",
                                         "VideoAdsUIHead",
                                         "VideoAdsButton",
                                         "LevelRecord",
                                         "GoodyBoxHead",
                                         "GoodyBoxBody",
                                         "Events",
                                         "ToPremiumShop",
                                         "Claim",
                                         "ProjectOverPushHead",
                                         "ProjectOverPushText",
                                         "PushTwentyFourHead",
                                         "PushTwentyFourText",
                                         "PushTwentyEightDaysHead",
                                         "PushTwentyEightDaysText",
                                         "ShortLevel",
                                         "SpecialOfferLine",
                                         "InfoPopupHead",
                                         "AGB",
                                         "BossPoints",
                                         "ScienceCurrency",
                                         "ShortFormMinutes",
                                         "ShortFormSeconds",
                                         "Offer",
                                         "BestPrice",
                                         "RandomTicketsFromPoolName",
                                         "ThrowStaplerBest",
                                         "RowBest",
                                         "TimeRewardSecondHead",
                                         "SavesKeptOnDeviceHead",
                                         "SavesKeptOnDeviceText",
                                         "OfficeUpgradeLevel0"};
    for (const auto& [name, key] : TranslationKeys::All()) {
        std::string n(name);
        // Office level names are skipped because some of their keys end in a bare number:
        // "office_artist_description_1" would give OfficeArtistDescription1, not
        // OfficeArtistDescriptionLevel1. The next test checks a selection of them by value.
        const bool officeLevel = n.starts_with("Office") && n.find("DescriptionLevel") != std::string::npos;
        // Tutorial names are skipped as well, since "tutorial_28_3" would give Tutorial283 instead
        // of Tutorial_Step28_Text3.
        if (named.contains(n) || n.starts_with("Tutorial_Step") || officeLevel) continue;
        EXPECT_EQ(n, RuleName(*key)) << *key;
    }
    // Pins exact spellings. The rule capitalises the first letter of each part, so it cannot tell
    // "Seven" from "seven" in a key.
    EXPECT_EQ(TranslationKeys::PushSevenDaysHead, "push_Seven_days_head");
    EXPECT_EQ(TranslationKeys::OlympiaAllSkillsUpgradeHead, "olympia_allSkills_upgrade_head");
    EXPECT_EQ(TranslationKeys::Tutorial_Step28_Text3, "tutorial_28_3");
    // Together with the line above, shows the pattern of the skipped tutorial names: step number
    // first, then text number.
    EXPECT_EQ(TranslationKeys::Tutorial_Step37_Text2, "tutorial_37_2");
}

// Covers names that the rule check skips. The pattern differs by office: artist and technician
// keys end in the number alone, designer keys in "level" and the number.
TEST(TranslationKeysTest, OfficeDescriptionsMatchTheirLevels) {
    // The key is held by reference, so a row refers to the constant itself without copying it; the
    // constants outlive the array.
    struct Row {
        const std::string& key;
        const char* expected;
    };
    const Row rows[] = {
        {TranslationKeys::OfficeArtistDescriptionLevel1, "office_artist_description_1"},
        {TranslationKeys::OfficeArtistDescriptionLevel2, "office_artist_description_2"},
        {TranslationKeys::OfficeArtistDescriptionLevel3, "office_artist_description_3"},
        {TranslationKeys::OfficeTechnicianDescriptionLevel2, "office_technician_description_2"},
        {TranslationKeys::OfficeTechnicianDescriptionLevel3, "office_technician_description_3"},
        {TranslationKeys::OfficeDesignerDescriptionLevel2, "office_designer_description_level2"},
        {TranslationKeys::OfficeUpgradeLevel0, "office_general_description_level0"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.key, r.expected);
}

/// The shipped English table, keys lower-cased.
std::map<std::string, std::string> ShippedEnglish() {
    // The result may be empty when the resource cannot be loaded. The checks are EXPECT and not
    // ASSERT because ASSERT needs a function returning void, so value_or supplies an empty text
    // and the function carries on to its return.
    auto text = engine::Resources::LoadText(game::TranslationModule::kShippedResource);
    EXPECT_TRUE(text.has_value());
    game::AllLanguageData data;
    std::string error;
    EXPECT_TRUE(game::ParseAllLanguageData(text.value_or(""), data, &error)) << error;
    std::map<std::string, std::string> en;
    // emplace keeps the first entry if two shipped keys become equal once lower-cased. Whoever
    // searches this map must lower-case the key first.
    for (const auto& [k, v] : data.content["en"]) en.emplace(Lower(k), v);
    return en;
}

/// Keys made at run time from names and numbers rather than taken from the table.
std::vector<std::string> BuiltKeys() {
    namespace kb = game::key_builders;
    // May hold the same key several times, since different numbers can lead to one key. That does
    // no harm to the lookup; a missing key is merely reported more than once.
    std::vector<std::string> keys;
    auto add = [&](std::string key) {
        // The builders' "no translation found" answers are reported as missing on purpose.
        if (key.rfind("no tr", 0) != 0 && key != "error_key_missing" && !key.empty()) keys.push_back(key);
    };
    // Attributes 0 to 7, each with two signs and two kinds of key, make 32 calls.
    for (int a = 0; a < 8; ++a)
        for (bool positive : {true, false}) {
            add(kb::EnviromentEffectKey(positive, a));
            add(kb::EnviromentTownName(positive, a));
        }
    // One range serves builders with enumerations of different sizes; numbers a builder does not
    // know come back as fallbacks and are dropped by add. A builder called here must not throw for
    // such numbers, as OlympiaAttributeKey does for 4. An enumeration value of 20 or more needs a
    // higher bound.
    for (int v = 0; v < 20; ++v) {
        add(kb::ElevatorKey(v));
        add(kb::EmployeeKey(v));
        add(kb::EmployeeSubKey(v));
        add(kb::RoomKey(v));
        add(kb::PurchasableTypeKey(v));
        add(kb::OfficeTypeKey(v));
        add(kb::CurrencyKey(v));
        // Level 0 is included because it has a text of its own, the general description. Level 4
        // already gives a fallback for the offices tried in the builder tests.
        for (int level = 0; level <= 3; ++level) add(kb::OfficeUpgradeKey(v, level));
    }
    // The effect numbers have gaps, so they are listed by hand, and a new effect must be added
    // here to be checked. The 28 effects with 10 employees make 280 calls. Some keys name the
    // employee, as in "ticket_effect_work_Artist", others do not, as in
    // "ticket_effect_investor_cooldown", and the latter repeat.
    for (int effect : {1,   2,   3,   4,   5,   6,   7,   101, 102, 103, 104, 121, 122, 123,
                       201, 202, 203, 204, 301, 302, 303, 304, 401, 402, 501, 502, 503, 504})
        for (int employee = 0; employee < 10; ++employee) add(kb::TicketEffectKey(employee, effect));
    // The mini-quest popup lower-cases the trigger's name.
    for (const auto& entry : game::EnumInfo<game::MiniQuestTrigger>::entries)
        keys.push_back("mini_quest_description_" + Lower(std::string(entry.name)));
    // The constants serve as prefixes here: the numbers 0 to 3 are appended to each, giving four
    // heads and four bodies.
    for (int n = 0; n < 4; ++n) {
        keys.push_back(TranslationKeys::RandomPushNoteHead + std::to_string(n));
        keys.push_back(TranslationKeys::RandomPushNoteBody + std::to_string(n));
    }
    // Height-goal unlocks: the blimp label is the id itself, the popup adds "name_" and "description_".
    for (const auto& entry : game::EnumInfo<game::HeightUnlockId>::entries) {
        // One entry yields three keys: the id, then the id behind each of the two prefixes. Adding
        // an entry to the enumeration therefore calls for three texts.
        const std::string id(entry.name);
        keys.push_back(id);
        keys.push_back("name_" + id);
        keys.push_back("description_" + id);
    }
    // Store packages are named by their product ids.
    for (const char* id :
         {"hollowmarch01", "hollowmarch02", "hollowmarch03", "hollowmarch04", "hollowmarch05", "hollowmarch06",
          "hollowmarch07", "hollowmarch08", "hollowmarch09", "hollowmarch.starterpack"})
        keys.push_back(id);
    return keys;
}

/// Keys that the shipped configuration sheets name, by sheet and field.
std::vector<std::string> SheetKeys() {
    // Sheet name first, then the field whose value is used as a translation key. A sheet that
    // gains such a field needs a pair here for its texts to be checked.
    const std::pair<const char*, const char*> fields[] = {
        {"Tickets", "TicketName"},     {"Events", "EventName"},
        {"QuestSystem", "Difficulty"}, {"VendingMachines", "TranslationName"},
        {"Investor", "Name"},          {"PreconstructedTimedRewards", "TranslationKey"},
        {"HeightGoals", "OtherId"}};
    std::vector<std::string> keys;
    for (const auto& [sheet, field] : fields) {
        auto text = engine::Resources::LoadText(std::string("Configs/") + sheet);
        // A sheet that cannot be loaded contributes no keys and does not fail the test, unlike one
        // that loads but is not a list.
        if (!text) continue;
        auto rows = engine::json::TryParse(*text);
        // The first condition has to come first, because rows holds nothing to dereference when
        // parsing failed.
        if (!rows || !rows->is_array()) {
            // Marks the running test as failed without leaving the function, so the remaining
            // sheets are still read.
            ADD_FAILURE() << sheet << " is not a list of rows";
            continue;
        }
        for (const auto& row : *rows) {
            const auto* v = engine::json::Find(row, field);
            // A row without the field, or with an empty or non-string value, asks for no text and
            // is passed over.
            if (v && v->is_string() && !v->get<std::string>().empty()) keys.push_back(v->get<std::string>());
        }
    }
    return keys;
}

// Brings the three sources of keys together: the constant table, the builders and the
// configuration sheets. Missing keys are collected first, so one run names them all instead of
// stopping at the first.
TEST(ShippedTextsTest, EveryKeyTheGameCanAskForHasAnEnglishText) {
    const auto en = ShippedEnglish();
    std::vector<std::string> missing;
    // Both sides of the lookup are lower-cased, the map in ShippedEnglish and the key here, so a
    // difference in case does not count as missing. The original spelling is what gets reported.
    for (const auto& [name, key] : TranslationKeys::All())
        if (!en.contains(Lower(*key))) missing.push_back(*key);
    for (const std::string& key : BuiltKeys())
        if (!en.contains(Lower(key))) missing.push_back(key);
    for (const std::string& key : SheetKeys())
        if (!en.contains(Lower(key))) missing.push_back(key);
    EXPECT_TRUE(missing.empty()) << "no text for " << ::testing::PrintToString(missing);
    // A key with an empty text passes the lookups above, so emptiness is checked separately. This
    // covers the whole English table, including keys that none of the three sources name.
    for (const auto& [key, text] : en) EXPECT_FALSE(text.empty()) << key;
}

// Samples texts that have a value inserted. If a translation loses its placeholder, the text still
// exists and passes the test above, but the value has nowhere to go.
TEST(ShippedTextsTest, FilledInTextsCarryTheirPlaceholders) {
    const auto en = ShippedEnglish();
    const char* withValue[] = {"IdleTime_positive",          "HappinessModifier_negative", "generated_money_body",
                               "more_employees_description", "mini_quest_description_sc",  "ticket_effect_spy_bp"};
    // at throws std::out_of_range for an absent key, so a missing text fails the test here too
    // instead of being skipped.
    for (const char* key : withValue) EXPECT_NE(en.at(Lower(key)).find("{0}"), std::string::npos) << key;
    // This text must have a place for a second value, since placeholders count from 0.
    EXPECT_NE(en.at("mini_quest_description_hire").find("{1}"), std::string::npos);
}

}  // namespace
