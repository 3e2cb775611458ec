// Every shipped sheet loads through the real loader, names only fields of its row type, and the
// balancing tables build from the whole set without an error.
#include <filesystem>
#include <map>

#include "engine/io/json.h"
#include "shipped_sheets.h"

namespace config_data {
namespace {

template <class Row>
std::set<std::string> FieldNames() {
    std::set<std::string> names;
    std::apply([&](const auto&... field) { (names.insert(std::string(field.name)), ...); }, Row::Fields());
    return names;
}

/// Keys of the shipped sheet that name no field of its row type. The loader ignores them, so a
/// misspelt key would silently leave its field at the default.
std::map<std::string, std::set<std::string>> UnknownKeys() {
    std::map<std::string, std::set<std::string>> unknown;
#define HM_CHECK_KEYS(id, name, Row)                                             \
    {                                                                            \
        const auto fields = FieldNames<Row>();                                   \
        auto text = engine::Resources::LoadText(std::string("Configs/") + name); \
        if (!text) {                                                             \
            unknown[name].insert("<no file>");                                   \
        } else {                                                                 \
            for (const auto& row : engine::json::Parse(*text))                   \
                for (const auto& [key, value] : row.items())                     \
                    if (!fields.count(key)) unknown[name].insert(key);           \
        }                                                                        \
    }
    HM_LOADED_CONFIG_SHEETS(HM_CHECK_KEYS)
#undef HM_CHECK_KEYS
    return unknown;
}

TEST_F(ShippedSheetsTest, EverySheetLoadsWithRowsAndOnlyKnownKeys) {
    for (const auto& sheet : LoadedSheets()) {
        auto it = module->GetSheets().find(sheet.id);
        ASSERT_NE(it, module->GetSheets().end()) << sheet.name;
        EXPECT_GT(it->second->Count(), 0u) << sheet.name << " ships without rows";
    }
    EXPECT_TRUE(UnknownKeys().empty()) << ::testing::PrintToString(UnknownKeys());
}

TEST_F(ShippedSheetsTest, ShippedFilesAreExactlyTheLoadedSheets) {
    // A file under another name than the loader asks for would never be read; sheet 6 is not
    // loaded at all, so shipping it would only mislead.
    std::set<std::string> expected, shipped;
    for (const auto& sheet : LoadedSheets()) expected.insert(sheet.name + ".json");
    for (const auto& entry : std::filesystem::directory_iterator(engine::Resources::AssetsRoot() / "Configs"))
        shipped.insert(entry.path().filename().string());
    EXPECT_EQ(shipped, expected);
    EXPECT_EQ(expected.size(), 37u);
    EXPECT_TRUE(expected.count("AIBalanceValues.json"));
    EXPECT_FALSE(expected.count("RoomUpgradeCost.json"));
}

TEST_F(ShippedSheetsTest, TablesBuildWithoutLoggedErrors) {
    // SetUp has run Initialize; a wrong currency code or trigger name only logs and goes on.
    EXPECT_EQ(log().Count("", engine::LogType::Error), 0) << [&] {
        std::string all;
        for (const auto& line : log().lines())
            if (line.type == engine::LogType::Error) all += line.text + "\n";
        return all;
    }();
    EXPECT_EQ(LoadPartsOfConfig::GeneralFactory.StartMaxEmployees,
              Rows<GeneralFactory>(ConfigIDs::GeneralFactory).front()->StartMaxEmployees);
    EXPECT_FALSE(LoadPartsOfConfig::TimedOffers.empty());
    EXPECT_EQ(LoadPartsOfConfig::AllQuests.size(), 3u);
}

}  // namespace
}  // namespace config_data
