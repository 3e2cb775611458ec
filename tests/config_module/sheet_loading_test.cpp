// Loading sheets from the cache folder and from the shipped copies: the file found by its name in
// any letter case, a missing file, an id that is already loaded, and texts that give no sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/config_ids.h"
#include "config/config_module.h"
#include "config/config_rows.h"
#include "config/serializer.h"
#include "engine/io/files.h"
#include "support/engine_fixture.h"

namespace {

using game::ConfigLoadingHandlerArgs;
using game::LoadingConfigFailReasons;
namespace fs = std::filesystem;

// Loads sheets through a ConfigModule built by hand, with no server or download involved. SetUp
// gives the module its serializer and registers it, then adds a handler that collects the reason
// of each reported failure. The tests write small texts into the cache folder or name a shipped
// copy, load them under an id, and compare the returned sheet, the module's map of sheets, the log
// and the collected reasons. The map keeps its entries between loads, so a test that loads the
// same id from a file again has to clear it first.
class SheetLoadingTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        module = engine::GameObject::Create("ConfigModule")->AddComponent<game::ConfigModule>();
        module->SetSerializer(std::make_shared<game::JsonLibrarySerializer>());
        module->OnRegister();
        module->ConfigLoadingHandler().Add(
            [this](game::IConfigModule*, const ConfigLoadingHandlerArgs& a) { failures.push_back(a.Reasons); });
    }
    // The helper returns void because ASSERT_TRUE needs that. A failed write ends only this
    // helper, not the test that called it.
    void WriteCacheFile(const std::string& fileName, const std::string& text) {
        ASSERT_TRUE(engine::files::WriteText(fs::path(module->LocalFilePath()) / fileName, text));
    }
    std::shared_ptr<ConfigSheet<NeedTime>> LoadNeedTime() {
        return module->LoadConfigFromFile<NeedTime>(module->GetLocalFilePath("NeedTime"), ConfigIDs::NeedTime);
    }

    game::ConfigModule* module = nullptr;
    std::vector<LoadingConfigFailReasons> failures;
};

TEST_F(SheetLoadingTest, CacheFileIsFoundByItsNameInAnyLetterCaseWithOrWithoutExtension) {
    for (const char* fileName : {"needtime", "NEEDTIME.txt"}) {
        SCOPED_TRACE(fileName);
        std::error_code ec;
        fs::remove_all(module->LocalFilePath(), ec);
        fs::create_directories(module->LocalFilePath());
        // The sheet of the first pass still holds the id, and a second load from a file under a
        // taken id throws.
        module->GetSheets().clear();
        // The properties of a row may come in any order and may be left out; the second row has no
        // Id on purpose.
        WriteCacheFile(fileName, R"([{"Home_Food": 12.5, "Id": 4}, {"Work_Toilet": 2}])");

        auto sheet = LoadNeedTime();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->ConfigItems.size(), 2u);
        EXPECT_FLOAT_EQ(sheet->ConfigItems[0]->Home_Food, 12.5f);
        EXPECT_FLOAT_EQ(sheet->ConfigItems[1]->Work_Toilet, 2.f);
        // The loader stamps the sheet id into the sheet and every row.
        EXPECT_EQ(sheet->Id, ConfigIDs::NeedTime);
        EXPECT_EQ(sheet->ConfigItems[1]->ConfigTableId, ConfigIDs::NeedTime);
        EXPECT_EQ(module->GetSheet<NeedTime>(ConfigIDs::NeedTime), sheet);
        // Rows are found by their own Id, not by position: 4 is the first row, and the second row,
        // whose text gives no Id, answers to -1.
        EXPECT_EQ(module->GetConfig<NeedTime>(ConfigIDs::NeedTime, 4), sheet->ConfigItems[0]);
        EXPECT_EQ(module->GetConfig<NeedTime>(ConfigIDs::NeedTime, -1), sheet->ConfigItems[1]);
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(SheetLoadingTest, MissingCacheFileNamesTheFilesThereAndFailsTheLoad) {
    // Two unrelated files make the folder non-empty, which is what brings up the listing of its
    // files in the log.
    WriteCacheFile("happiness", "[{}]");
    WriteCacheFile("formulas", "[]");

    EXPECT_THROW(LoadNeedTime(), game::ConfigException);

    EXPECT_EQ(log().Count("File with name\"needtime\" missing. Maybe the configSheet was not set up in the "
                          "config web tool!",
                          engine::LogType::Warning),
              1);
    EXPECT_EQ(log().Count("Files in this directory are "), 1);
    EXPECT_TRUE(log().Contains("happiness"));
    EXPECT_GE(log().Count("[ConfigModule]", engine::LogType::Error), 1);
    // The handler hears of the failure exactly once, in addition to the exception the caller gets.
    EXPECT_EQ(failures, std::vector<LoadingConfigFailReasons>{LoadingConfigFailReasons::CannotReadFile});
    EXPECT_FALSE(module->GetSheets().count(ConfigIDs::NeedTime));
}

TEST_F(SheetLoadingTest, MissingCacheFileInAnEmptyFolderLogsOneWarningAndOneError) {
    EXPECT_THROW(LoadNeedTime(), game::ConfigException);

    EXPECT_EQ(log().Count("File with name\"needtime\" missing.", engine::LogType::Warning), 1);
    // With nothing to list, the listing line is left out altogether.
    EXPECT_EQ(log().Count("Files in this directory are"), 0);
    EXPECT_EQ(log().Count("[ConfigModule]", engine::LogType::Error), 1);
    // The total pins the log to the one warning and the one error counted above, so an extra line
    // of any other kind fails the test.
    EXPECT_EQ(log().lines().size(), 2u);
    EXPECT_EQ(failures, std::vector<LoadingConfigFailReasons>{LoadingConfigFailReasons::CannotReadFile});
}

TEST_F(SheetLoadingTest, SecondLoadOfAnIdFromTheCacheDropsTheSheetSoTheShippedCopyCanReplaceIt) {
    WriteCacheFile("formulas", R"([{"Formula": "OfficePrice;n*10;n"}])");
    const std::string path = module->GetLocalFilePath("Formulas");
    ASSERT_NE(module->LoadConfigFromFile<Formulas>(path, ConfigIDs::Formulas), nullptr);
    // The counts below must cover the second load alone.
    log().Clear();

    // The second load does not just refuse the new text: it also removes the sheet loaded first,
    // so afterwards the id has no sheet at all. Code that still needs the sheet has to load it
    // again.
    EXPECT_THROW(module->LoadConfigFromFile<Formulas>(path, ConfigIDs::Formulas), game::ConfigException);
    EXPECT_EQ(log().Count("Config with id 5 already loaded to memory. No new config loaded!", engine::LogType::Warning),
              1);
    EXPECT_EQ(log().Count("Config already set! Overriding..", engine::LogType::Warning), 1);
    EXPECT_FALSE(module->GetSheets().count(ConfigIDs::Formulas));

    // What start-up does next: the shipped copy takes the free id.
    auto shipped = module->LoadConfigFromResources<Formulas>("Configs/Formulas", ConfigIDs::Formulas);
    ASSERT_NE(shipped, nullptr);
    EXPECT_FALSE(shipped->ConfigItems.empty());
    // A taken id is told by exception and warnings only; the failure handler is not called for it.
    EXPECT_TRUE(failures.empty());
}

TEST_F(SheetLoadingTest, TextsThatGiveNoSheet) {
    // "[]" is a sheet without rows; an empty file or a text that is no sheet gives none.
    WriteCacheFile("needtime", "[]");
    auto empty = LoadNeedTime();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->ConfigItems.empty());

    struct Case {
        const char* name;
        const char* text;
    };
    // Each text fails as a whole. In the truncated one the first row is complete, yet it is not
    // kept as a sheet of one row.
    for (const Case& c : {Case{"empty file", ""}, Case{"not JSON", "<html>"}, Case{"an object", R"({"a": 1})"},
                          Case{"wrong value kind", R"([{"Home_Food": "fast"}])"},
                          Case{"truncated", R"([{"Home_Food": 12.5}, {"Home_Fo)"}}) {
        SCOPED_TRACE(c.name);
        // The first clear also removes the empty sheet loaded above. Without it the load would
        // throw for the taken id and the text would prove nothing.
        module->GetSheets().clear();
        WriteCacheFile("needtime", c.text);
        EXPECT_ANY_THROW(LoadNeedTime());
        EXPECT_FALSE(module->GetSheets().count(ConfigIDs::NeedTime));
    }
}

TEST_F(SheetLoadingTest, MissingShippedCopyReportsFileNotFoundWithoutALogLine) {
    log().Clear();
    EXPECT_ANY_THROW(module->LoadConfigFromResources<NeedTime>("Configs/NoSuchSheet", ConfigIDs::NeedTime));
    // The reason differs by source: a missing shipped copy is FileNotFound, while a missing cache
    // file is CannotReadFile.
    EXPECT_EQ(failures, std::vector<LoadingConfigFailReasons>{LoadingConfigFailReasons::FileNotFound});
    EXPECT_EQ(log().Count("NoSuchSheet"), 0);
}

TEST_F(SheetLoadingTest, EveryShippedSheetLoadsAsItsRowType) {
// HM_LOADED_CONFIG_SHEETS calls this macro once for each entry of its list. The braces give each
// use its own `sheet` variable, and "Configs/" joins with the name at compile time, so the name
// must be a string literal.
#define HM_LOAD_SHIPPED(id, name, type)                                          \
    {                                                                            \
        auto sheet = module->LoadConfigFromResources<type>("Configs/" name, id); \
        ASSERT_NE(sheet, nullptr) << name;                                       \
        EXPECT_EQ(module->GetSheet<type>(id), sheet) << name;                    \
    }
    HM_LOADED_CONFIG_SHEETS(HM_LOAD_SHIPPED)
#undef HM_LOAD_SHIPPED
    EXPECT_EQ(module->GetSheets().size(), 37u);
    // This id is not filled by the list, so reading it as a loaded sheet would find nothing.
    EXPECT_FALSE(module->GetSheets().count(ConfigIDs::RoomUpgradeCost));
    EXPECT_TRUE(failures.empty());
}

}  // namespace

namespace {

// A caller's own sheet type over the NeedTime rows.
struct NeedTimeSheet : ConfigSheet<NeedTime> {
    // The value comes from the initializer and is absent from the texts, so reading 7 shows that
    // the object really was built as this type.
    int Marker = 7;
};

TEST_F(SheetLoadingTest, OwnSheetTypesLoadFromEverySourceAndKeepTheirId) {
    WriteCacheFile("needtime", R"([{"Home_Food": 4}])");
    auto fromFile =
        module->LoadConfigFromFile<NeedTimeSheet, NeedTime>(module->GetLocalFilePath("NeedTime"), ConfigIDs::NeedTime);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->Marker, 7);
    EXPECT_FLOAT_EQ(fromFile->ConfigItems.at(0)->Home_Food, 4.f);
    // Only the rows are stamped; the sheet's own Id stays as read.
    EXPECT_EQ(fromFile->ConfigItems[0]->ConfigTableId, ConfigIDs::NeedTime);
    EXPECT_EQ(fromFile->Id, 0);
    EXPECT_EQ((module->GetSheet<NeedTimeSheet, NeedTime>(ConfigIDs::NeedTime)), fromFile);
    // The plain accessor sees it too, as a sheet of the same rows.
    EXPECT_EQ(module->GetSheet<NeedTime>(ConfigIDs::NeedTime), fromFile);

    module->GetSheets().clear();
    // From here each load takes an id of its own, 3 to 6, so none of them meets a taken one.
    auto byName = module->LoadConfigByName<NeedTimeSheet, NeedTime>("NeedTime", 3);
    EXPECT_EQ(byName->Name, "NeedTime");
    // This text is an object with ConfigItems and Name instead of a bare list. An own sheet type
    // accepts both forms.
    auto fromRecord = module->LoadConfigFromString<NeedTimeSheet, NeedTime>(
        std::string(R"({"ConfigItems":[{"Home_Food":2},{"Home_Food":3}],"Name":"N"})"), 4);
    EXPECT_EQ(fromRecord->ConfigItems.size(), 2u);
    auto shipped = module->LoadConfigFromResources<NeedTimeSheet, NeedTime>("Configs/NeedTime", 5);
    ASSERT_NE(shipped, nullptr);
    EXPECT_FALSE(shipped->ConfigItems.empty());

    // A plain sheet is no NeedTimeSheet, and other rows are no NeedTime sheet.
    module->LoadConfigFromString<NeedTime>(std::string("[]"), 6);
    EXPECT_EQ((module->GetSheet<NeedTimeSheet, NeedTime>(6)), nullptr);
    // An id without a sheet also gives null here, not an exception.
    EXPECT_EQ((module->GetSheet<NeedTimeSheet, NeedTime>(99)), nullptr);
}

TEST_F(SheetLoadingTest, OwnSheetTypeLogsAFailedListReadOnlyWithDebugLogs) {
    // The record is an object, so reading it as a list fails first and the sheet is then read as a
    // record. That first failure is expected, which is why it reaches the log only when debug logs
    // are on.
    const std::string record = R"({"ConfigItems":[{"Home_Food":2}]})";
    for (bool logs : {false, true}) {
        SCOPED_TRACE(logs);
        log().Clear();
        module->ShowDebugLogs(logs);
        module->LoadConfigFromString<NeedTimeSheet, NeedTime>(record, 8);
        EXPECT_EQ(log().Count("Could not deserialize config as list. Error: ", engine::LogType::Error), logs ? 1 : 0);
    }
}

}  // namespace
