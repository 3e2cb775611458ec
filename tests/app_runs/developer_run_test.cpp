// The developer run through the executable: a normal run shows no developer tool, --developer
// shows the panel, and a developer run without --data-dir keeps to the sub-folder "developer",
// leaving the player's own files as they were, byte for byte.
#include <map>

#include "app_run_fixture.h"
#include "support/loopback_server.h"

namespace {

using namespace app_runs;
namespace fs = std::filesystem;

class DeveloperRunTest : public AppRunTest {
  protected:
    void SetUp() override {
        AppRunTest::SetUp();
        fs::create_directory_symlink(engine::Resources::SourceAssetsDir() / "Graphics", assets / "Graphics");
        // Servers that refuse at once: the scene "Game" comes within a few frames.
        auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
        const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
        settings["config"]["baseUrl"] = refused;
        settings["translation"]["baseUrl"] = refused;
        std::ofstream(assets / "settings.json") << settings.dump(2);
    }
    /// The player's files of a game folder (not the log, the lock or sub-folders), by name.
    static std::map<std::string, std::string> PlayerFiles(const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name.rfind("hollowmarch", 0) == 0 || name == "instance.lock") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }
};

TEST_F(DeveloperRunTest, ANormalRunShowsNoDeveloperToolAndADeveloperRunShowsThePanel) {
    const fs::path script = dir / "panel.txt";
    // The tower, past the loading screen (3 s of game time), the tutorial's first three texts
    // tapped away, then the panel's button.
    std::ofstream(script) << "wait-for Factory\nwait 200\npress TutorialPopup/ClickArea\nwait 2\n"
                             "press TutorialPopup/ClickArea\nwait 2\npress TutorialPopup/ClickArea\nwait 2\n"
                             "wait-for DevToolsButton 5\npress DevToolsButton\nwait-for DevPanel 5\n";

    EXPECT_EQ(RunToEnd({"--headless", "--ui-script", script.string()}, dir / "normal"), 1)
        << "the button never shows: the wait runs out";
    EXPECT_NE(ReadFile(last.err).find("DevToolsButton"), std::string::npos) << ReadFile(last.err);
    EXPECT_EQ(ReadFile(dir / "normal" / "hollowmarch.log").find("Developer run"), std::string::npos);

    ASSERT_EQ(RunToEnd({"--headless", "--developer", "--ui-script", script.string()}, dir / "developer"), 0)
        << ReadFile(last.err);
    EXPECT_NE(ReadFile(dir / "developer" / "hollowmarch.log").find("Developer run"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "developer" / "developer")) << "--data-dir names the folder itself";
}

TEST_F(DeveloperRunTest, WithoutADataDirTheDeveloperRunLeavesThePlayersFilesAsTheyWere) {
    const fs::path player = dir / "player";
    const std::vector<std::string> env{"HOLLOWMARCH_DATA_DIR=" + player.string()};
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "300"}, {}, env), 0) << ReadFile(last.err);
    const auto before = PlayerFiles(player);
    ASSERT_TRUE(before.count("game.dat")) << "the player's save is there to be kept";

    ASSERT_EQ(RunToEnd({"--headless", "--developer", "--frames", "300"}, {}, env), 0) << ReadFile(last.err);
    EXPECT_EQ(PlayerFiles(player), before);
    EXPECT_TRUE(fs::exists(player / "developer" / "game.dat")) << "the developer run saved in its own folder";
    EXPECT_NE(ReadFile(player / "developer" / "hollowmarch.log").find("Developer run"), std::string::npos);
}

}  // namespace
