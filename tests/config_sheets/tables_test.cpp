// Building the balancing tables from a small set of sheets, and the named failure.
#include <gtest/gtest.h>

#include "config/config_module.h"
#include "config/load_parts_of_config.h"
#include "framework/registry/module_manager.h"
#include "support/engine_fixture.h"

namespace {

using game::LoadPartsOfConfig;

class TablesTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ModuleManager::ResetForTests();
        module = engine::GameObject::Create("ConfigModule")->AddComponent<game::ConfigModule>();
        game::ModuleManager::RegisterModule<game::IConfigModule>(module);
    }
    void TearDown() override {
        game::ModuleManager::ResetForTests();
        EngineTest::TearDown();
    }
    game::ConfigModule* module = nullptr;
};

TEST_F(TablesTest, SingleRowSheetWithoutRowsFailsWithItsNameInOneErrorLine) {
    module->LoadConfigFromString<GeneralEmployee>("[]", ConfigIDs::GeneralEmployee);
    try {
        LoadPartsOfConfig::Initialize();
        FAIL() << "Initialize went on without the GeneralEmployee row";
    } catch (const game::ConfigTableError& e) {
        EXPECT_EQ(e.sheetId(), ConfigIDs::GeneralEmployee);
    }
    EXPECT_EQ(
        log().Count("GeneralEmployee (id 1) cannot be used: the sheet holds no row", engine::LogType::Error),
        1);
}

TEST_F(TablesTest, MissingSheetIsNamed) {
    module->LoadConfigFromString<GeneralEmployee>("[{}]", ConfigIDs::GeneralEmployee);
    EXPECT_THROW(LoadPartsOfConfig::Initialize(), game::ConfigTableError);
    EXPECT_TRUE(log().Contains("Happiness (id 3) cannot be used: the sheet is not loaded"));
}

}  // namespace
