// The fixture saves of tests/data/saves, one for each shape of the local files the save reader
// accepts (docs/save-format.md): each is copied into a fresh game folder and read by the backend
// module as a start of the game reads it. tools/make_save_fixtures.py writes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backend/backend_core_module.h"
#include "backend/save_game.h"
#include "engine/io/json.h"
#include "framework/registry/module_manager.h"
#include "support/engine_fixture.h"
#include "support/local_save.h"
#include "support/test_paths.h"

namespace backend_test {
namespace {

namespace fs = std::filesystem;
using game::BackendCoreModule;

// The key the fixtures' hashes take (tools/make_save_fixtures.py).
constexpr const char* kSecret = "test-secret-key-of-33-characters!";

fs::path Fixtures() { return testsupport::TestDataDir() / "saves"; }

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// The player record of a fixture's save, and of the save before it (its copy).
std::string RecordOf(const std::string& shape, const std::string& file) {
    game::LocalSaveGame save;
    EXPECT_TRUE(game::ReadLocalSaveGame(testing_support::LocalFileText(Fixtures() / shape / file), save))
        << shape << "/" << file;
    return save.Blobs && save.Blobs->Contains("UserData") ? save.Blobs->at("UserData") : std::string();
}

struct ShapeCase {
    const char* name;
    const char* folder;  // under tests/data
    const char* played;  // the file of the folder whose record is played
    bool passesCheck;
    std::vector<const char*> keptAside;  // files the start makes beside the save
};

class SaveShapesTest : public testing_support::EngineTest, public testing::WithParamInterface<ShapeCase> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        BackendCoreModule::ResetStaticsForTests();
        game::ModuleManager::ResetForTests();
    }
    void TearDown() override {
        engine::World::Reset();
        game::ModuleManager::ResetForTests();
        BackendCoreModule::ResetStaticsForTests();
        EngineTest::TearDown();
    }
    BackendCoreModule* Start() {
        auto* backend = engine::GameObject::Create("BackendModule")->AddComponent<BackendCoreModule>();
        backend->SetApiKey("0a1b2c3d4e5f60718293a4b5", "0a1b2c3d4e5f60718293a4b5", kSecret, true, false);
        game::ModuleManager::RegisterModule<BackendCoreModule>(backend);
        RunUntil([backend] { return backend->Initialized(); }, 10);
        return backend;
    }
};

TEST_P(SaveShapesTest, IsReadAndItsTowerPlayed) {
    const ShapeCase& c = GetParam();
    const fs::path folder = testsupport::TestDataDir() / c.folder;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    for (const auto& entry : fs::directory_iterator(folder))
        fs::copy_file(entry.path(), dataDir() / entry.path().filename());
    const std::string expected = testing_support::LocalFileText(folder / c.played);
    game::LocalSaveGame want;
    ASSERT_TRUE(game::ReadLocalSaveGame(expected, want));

    BackendCoreModule* backend = Start();
    ASSERT_TRUE(backend->Initialized());
    EXPECT_EQ(backend->GetSavedText("UserData"), want.Blobs->at("UserData"));
    EXPECT_EQ(backend->m_SaveManipulated, !c.passesCheck);
    for (const char* name : c.keptAside) EXPECT_TRUE(fs::exists(dataDir() / name)) << name;
}

// The records the fixtures hold: the save and the save before it differ.
TEST(SaveShapeFixturesTest, TheSaveAndTheSaveBeforeAreTwoRecords) {
    EXPECT_NE(RecordOf("current", "game.dat"), RecordOf("previous-copy", "game.previous.dat"));
    EXPECT_EQ(RecordOf("current", "game.dat"), RecordOf("plain-json", "game.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SaveShapesTest,
    testing::Values(
        ShapeCase{"Current", "saves/current", "game.dat", true, {}},
        ShapeCase{"PlainJson", "saves/plain-json", "game.dat", true, {}},
        ShapeCase{"EarlierLocalOnlyGame", "backend/local-only", "game.dat", true, {"game.local-only.dat"}},
        ShapeCase{"CutShortWithPreviousCopy", "saves/previous-copy", "game.previous.dat", true, {"game.corrupt.dat"}},
        ShapeCase{"HashNotWrittenWithPreviousCopy", "saves/hash-not-written", "game.previous.dat", true, {}},
        ShapeCase{"FailsItsCheckWithoutCopy", "saves/fails-check", "game.dat", false, {}},
        ShapeCase{"ValueAroundTheBlobsDoesNotRead", "saves/odd-values", "game.dat", true, {}},
        ShapeCase{"PlayerFileFromItsPreviousCopy",
                  "saves/player-file-previous",
                  "game.dat",
                  true,
                  {"playerdata.corrupt.dat"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerSaveShapeTest, TheLoadReplyListsItsBlobsAsNameAndData) {
    const fs::path reply = Fixtures() / "server-reply" / "load.json";
    game::SaveGame save;
    std::string error;
    ASSERT_TRUE(game::ReadServerSaveGame(ReadAll(reply), save, &error)) << error;
    ASSERT_TRUE(save.Blobs);
    // The data comes as JSON: the same record as the local save's text.
    EXPECT_EQ(engine::json::TryParse(save.Blobs->at("UserData")),
              engine::json::TryParse(RecordOf("current", "game.dat")));
    EXPECT_EQ(save.SgId, "sg-1");
    EXPECT_TRUE(save.Success);
}

}  // namespace
}  // namespace backend_test
