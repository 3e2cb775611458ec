// The sky around the tower in the built executable: the town's backdrop follows the game's clock,
// day blue at noon and night blue with the moon's height out of reach at night.
#include <fstream>

#include "app_run_fixture.h"
#include "engine/gfx/texture.h"
#include "engine/io/files.h"
#include "engine/sdl/backends.h"

namespace {

using namespace app_runs;

/// Mean colour of a square of a picture, pixels given from the top left (alpha -1: unreadable).
engine::Color MeanColour(const fs::path& png, int left, int top, int size) {
    engine::Texture2D picture(1, 1);
    const auto bytes = engine::files::ReadBytes(png);
    if (!bytes || !picture.LoadImage(*bytes)) return {0, 0, 0, -1};
    engine::Color sum{0, 0, 0, 0};
    for (int y = top; y < top + size; ++y)
        for (int x = left; x < left + size; ++x) sum = sum + picture.GetPixel(x, picture.height() - 1 - y);
    return sum * (1.f / static_cast<float>(size * size));
}

float Brightness(engine::Color c) { return (c.r + c.g + c.b) / 3; }

class SkyRunTest : public AppRunTest {
  protected:
    void SetUp() override {
        AppRunTest::SetUp();
        engine::sdl::InstallHeadlessBackend(64, 64);  // the picture reader
    }
};

TEST_F(SkyRunTest, TheSkyBesideTheTowerIsDayBlueAtNoonAndDarkAtNight) {
    runAssets = engine::Resources::SourceAssetsDir();
    // A new player starts at 5:00; at a hundredfold speed a headless frame is a third of a game
    // second, 432 frames a game day: noon comes some 126 frames later, night (0.85) 277.
    const fs::path script = dir / "sky.txt";
    std::ofstream(script) << "wait-for Factory\nwait 126\nscreenshot " << (dir / "noon.png").string() << "\nwait 151\n"
                          << "screenshot " << (dir / "night.png").string() << "\n";
    ASSERT_EQ(RunToEnd({"--headless", "--time-scale", "100", "--ui-script", script.string()}, dir / "game"), 0)
        << ReadFile(last.err);
    // Beside the top floors, right of the tower and below the new-room panel: only sky there in a
    // new player's view.
    const engine::Color noon = MeanColour(dir / "noon.png", 470, 330, 30);
    const engine::Color night = MeanColour(dir / "night.png", 470, 330, 30);
    ASSERT_GE(noon.a, 0);
    ASSERT_GE(night.a, 0);
    EXPECT_GT(Brightness(noon), 0.6f);
    EXPECT_GT(noon.b, noon.r + 0.2f);
    // Night blue, not the reddish end of dusk that the clock's own tint still shows at 0.85.
    EXPECT_LT(Brightness(night), 0.3f);
    EXPECT_GT(night.b, night.r + 0.1f);
}

}  // namespace
