// The shipped pictures and sounds: every path the code and the asset catalogue name resolves to a
// file that loads, the tower pictures keep the shape their templates stretch them to, and the
// generator scripts in tools/ still write exactly the shipped files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "art_support.h"
#include "engine/audio/audio.h"
#include "engine/gfx/texture.h"
#include "engine/io/files.h"
#include "engine/io/resources.h"
#include "engine/sdl/backends.h"
#include "framework/enum_names.h"
#include "framework/resources/resources_helper.h"
#include "framework/types/employee.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
using namespace art_test;
using engine::AudioClips;
using engine::Sprites;

// Points the engine at the shipped assets and starts each test with empty sprite and clip caches.
// Without the clearing, a picture or sound cached by an earlier test under another root could be
// checked in place of the shipped file.
class ShippedAssets : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::sdl::InstallHeadlessBackend(64, 64);
        engine::Resources::SetAssetsRootForTests(AssetsDir());
        Sprites::ClearCache();
        AudioClips::ClearCache();
    }
    // The caches are emptied here too, so nothing loaded from the shipped assets is left for tests
    // with other fixtures. The engine state set up here is undone before the base fixture takes
    // its own down.
    void TearDown() override {
        Sprites::ClearCache();
        AudioClips::ClearCache();
        engine::Resources::SetAssetsRootForTests({});
        EngineTest::TearDown();
    }
};

// "Graphics/Desks/DefaultDesk" gives "DefaultDesk"; a path without a slash comes back whole.
std::string ShortName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "  " + l + "\n";
    return out;
}

/// Why a picture path does not show a real picture; empty when it does.
std::string PictureProblem(const std::string& path) {
    // Resource paths carry no extension, and either format will do. Looking on the disk first lets
    // the report tell a missing file from one that is there but cannot be decoded.
    if (!fs::is_regular_file(AssetsDir() / (path + ".svg")) && !fs::is_regular_file(AssetsDir() / (path + ".png")))
        return "no file";
    engine::SpritePtr sprite = Sprites::Load(path);
    // Has to come before the bitmap checks, which would otherwise judge the placeholder's pixels
    // and not those of the picture.
    if (sprite->isPlaceholder) return "does not decode";
    const auto& bmp = sprite->texture()->bitmap();
    if (bmp.width() < 8 || bmp.height() < 8) return "smaller than 8 px";
    // One pixel with some alpha is enough. This catches a picture that decodes without an error
    // but leaves the bitmap fully transparent.
    bool drawn = std::any_of(bmp.pixels().begin(), bmp.pixels().end(), [](const auto& p) { return p.a > 0; });
    return drawn ? "" : "decodes to nothing visible";
}

/// A contact sheet of pictures (cells of 160 x 120 px, nearest sampling) for looking at the art.
void WriteContactSheet(const std::vector<std::string>& paths, const fs::path& file, bool large) {
    const int kCellW = large ? 600 : 160, kCellH = large ? 250 : 120, kColumns = large ? 3 : 12;
    // Rounds up so that a partly filled last row gets its space: 13 pictures in 12 columns need
    // (13 + 11) / 12 = 2 rows.
    int rows = static_cast<int>((paths.size() + kColumns - 1) / kColumns);
    engine::gfx::Bitmap sheet(kCellW * kColumns, kCellH * rows, {230, 230, 230, 255});
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto& src = Sprites::Load(paths[i])->texture()->bitmap();
        // The smaller ratio keeps the picture's shape and fits both sides, less 4 px for the
        // margins. A 100 x 50 picture in a 160 x 120 cell gets min(1.56, 2.32) = 1.56 and is drawn
        // 156 px wide and 78 px high; small pictures are enlarged in the same way.
        float scale =
            std::min(static_cast<float>(kCellW - 4) / src.width(), static_cast<float>(kCellH - 4) / src.height());
        // Fills the sheet row by row, 2 px in from the cell's corner. In the small layout index 13
        // falls in column 1 of row 1, at (162, 122).
        int ox = static_cast<int>(i % kColumns) * kCellW + 2, oy = static_cast<int>(i / kColumns) * kCellH + 2;
        for (int y = 0; y < static_cast<int>(src.height() * scale); ++y)
            for (int x = 0; x < static_cast<int>(src.width() * scale); ++x) {
                // The loop runs over target pixels and looks back into the source, so an enlarged
                // picture has no gaps between its pixels.
                auto p = src.At(static_cast<int>(x / scale), static_cast<int>(y / scale));
                if (p.a == 0) continue;
                auto base = sheet.At(ox + x, oy + y);
                // Blends the source over the sheet by the source's alpha. A black pixel with alpha
                // 128 on the grey 230 gives (0 * 128 + 230 * 127) / 255 = 114. The sheet stays
                // opaque throughout.
                auto blend = [&](uint8_t a, uint8_t b) {
                    return static_cast<uint8_t>((a * p.a + b * (255 - p.a)) / 255);
                };
                sheet.Set(ox + x, oy + y, {blend(p.r, base.r), blend(p.g, base.g), blend(p.b, base.b), 255});
            }
    }
    engine::files::WriteBytes(file, engine::Texture2D(std::move(sheet)).EncodeToPNG());
}

TEST_F(ShippedAssets, EveryListedPictureShipsAndDecodes) {
    std::vector<std::string> listed = ListedPictures();
    // Stops here because the loop over an empty list would find no problems and the test would
    // pass without having checked a picture.
    ASSERT_FALSE(listed.empty()) << "tools/art_paths.txt is missing or empty";
    // HM_ART_SHEET=<file.png> writes the listed pictures side by side, to look at them (only
    // those whose path holds HM_ART_SHEET_FILTER, drawn larger, when that is set).
    if (const char* sheet = std::getenv("HM_ART_SHEET"); sheet && *sheet) {
        const char* filter = std::getenv("HM_ART_SHEET_FILTER");
        std::vector<std::string> shown;
        for (const auto& p : listed)
            if (!filter || p.find(filter) != std::string::npos) shown.push_back(p);
        // Both page sizes fill whole rows of their layout: 3 columns by 4 rows of large cells, or
        // 12 columns by 8 rows of small ones.
        const std::size_t perPage = filter ? 12 : 96;
        for (std::size_t from = 0, page = 0; from < shown.size(); from += perPage, ++page) {
            std::vector<std::string> part(shown.begin() + from, shown.begin() + std::min(shown.size(), from + perPage));
            // Starts from the given name for every page, because replace_extension changes the
            // path in place. With art.png the pages become art.0.png, art.1.png and so on.
            fs::path file = sheet;
            WriteContactSheet(part, file.replace_extension(std::to_string(page) + ".png"), filter != nullptr);
        }
    }
    // Problems are gathered and reported together, so a single run names every picture that needs
    // work.
    std::vector<std::string> problems;
    for (const auto& path : listed)
        if (std::string why = PictureProblem(path); !why.empty()) problems.push_back(path + ": " + why);
    EXPECT_TRUE(problems.empty()) << "pictures that fall back to a placeholder:\n" << Join(problems);
}

// The tower stretches each picture to a fixed size in world units; a picture of another shape
// would show squashed. Sizes are those the room, desk, shaft and side-room templates draw.
struct Shape {
    const char* path;
    // World units. The test uses only their ratio, so a picture may have any resolution.
    float width, height;
};
const Shape kTowerShapes[] = {
    {"Graphics/Rooms/Default/office_0", 3.625f, 1.5f},
    {"Graphics/Rooms/Programmer/office_1_programmer", 3.625f, 1.5f},
    {"Graphics/Rooms/Lead/office_3_lead", 3.625f, 1.5f},
    {"Graphics/Rooms/Default/kitchen_0", 2.375f, 1.5f},
    {"Graphics/Rooms/Default/bathroom_0", 2.375f, 1.5f},
    {"Graphics/Rooms/Default/funzone_0", 2.375f, 1.5f},
    {"Graphics/Rooms/NeedRooms/playroom_1", 2.375f, 1.5f},
    {"Graphics/Elevators/shaft_bottom", 1.25f, 1.5f},
    {"Graphics/Elevators/shaft_center", 1.25f, 1.5f},
    {"Graphics/Elevators/shaft_top", 1.25f, 1.5f},
    {"Graphics/Elevators/stairs", 1.125f, 1.425f},
    {"Graphics/SpecialAdditions/Rooms/vending_room", 1.25f, 1.5f},
    {"Graphics/SpecialAdditions/Rooms/playground_investor_0", 1.25f, 1.5f},
    {"Graphics/SpecialAdditions/Rooms/playground_investor_5", 1.25f, 1.5f},
    {"Graphics/SpecialAdditions/automat", 0.5f, 0.9f},
    {"Graphics/SpecialAdditions/automat_coffee", 0.5f, 0.9f},
    {"Graphics/Desks/DeskProgrammer", 0.6f, 0.5f},
    {"Graphics/Desks/DefaultDesk", 0.6f, 0.5f},
    {"Graphics/Desks/broken_computer", 0.3f, 0.25f},
};

// Compares width over height and allows 2 percent either way. An office of 3.625 x 1.5 expects
// about 2.417, so a picture between roughly 2.368 and 2.465 passes. A picture whose template size
// changes needs its row in the table changed as well.
TEST_F(ShippedAssets, TowerPicturesKeepTheShapeTheirTemplatesDraw) {
    for (const Shape& s : kTowerShapes) {
        SCOPED_TRACE(s.path);
        engine::SpritePtr sprite = Sprites::Load(s.path);
        // Ends the test at the first placeholder, since the shape of a placeholder says nothing
        // about the picture.
        ASSERT_FALSE(sprite->isPlaceholder);
        float aspect = sprite->rect().width / sprite->rect().height;
        EXPECT_NEAR(aspect, s.width / s.height, 0.02f * s.width / s.height);
    }
}

// Sorts whatever shows no real picture into two piles. Names covered by the picture list go to
// wrong and fail the test; the others go to fallback and are only printed. Code may therefore name
// a picture before it is drawn, but once the picture is listed it has to load.
TEST_F(ShippedAssets, PathsOfTheCodeAndTheCatalogueFallBackOnlyWhereNotCovered) {
    std::vector<std::string> listed = ListedPictures();
    std::set<std::string> listedSet(listed.begin(), listed.end()), listedShort;
    // Sprites can be matched by short name only, so a placeholder counts as covered when some
    // listed path ends in its name, whatever the folder.
    for (const auto& p : listed) listedShort.insert(ShortName(p));

    std::vector<std::string> fallback, wrong;
    // Judges by full path, unlike the sprite check further down. A path that shows a real picture
    // lands in neither pile.
    auto check = [&](const std::string& path) {
        if (PictureProblem(path).empty()) return;
        (listedSet.count(path) ? wrong : fallback).push_back(path);
    };
    for (const auto& p : PathsInSources("Graphics/")) check(p);
    using H = game::ResourcesHelper;
    // Takes tables that map a key to a path; the key plays no part in the check.
    auto paths = [&](const auto& table) {
        for (const auto& [key, path] : table) check(path);
    };
    paths(H::BuffIcons());
    paths(H::MoneyIcons());
    paths(H::EmployeeCircles());
    paths(H::EmployeeCircleFaces());
    paths(H::EmployeeCirclesBW());
    paths(H::EmployeeCircleFacesBW());
    paths(H::UpgradedOfficeSprites());
    paths(H::NeedRoomSprites());
    paths(H::NeedRoomUpgradeSprites());
    paths(H::EmployeeIcons());
    paths(H::ElevatorIcons());
    paths(H::SettingIcons());
    // Sprite tables hold the loaded sprite only; a placeholder is known by its short name.
    auto sprites = [&](const char* table, const auto& rows) {
        for (const auto& [key, sprite] : rows) {
            // An empty entry has no name to report and is passed over, so this test does not show
            // that a table is complete.
            if (!sprite || !sprite->isPlaceholder) continue;
            // The table's name goes in front because the short name alone would not tell a
            // maintainer where the sprite is used.
            std::string entry = std::string(table) + ": " + sprite->name;
            (listedShort.count(sprite->name) ? wrong : fallback).push_back(entry);
        }
    };
    sprites("HeightGoalSprite", H::HeightGoalSprite());
    sprites("OfferButtonsGreen", H::OfferButtonsGreen());
    sprites("OfferButtonsRed", H::OfferButtonsRed());
    sprites("OfferSprites", H::OfferSprites());
    sprites("InvestorPlaygroundPoster", H::InvestorPlaygroundPoster());
    sprites("VendingMachinePoster", H::VendingMachinePoster());
    sprites("VendingMachineSprite", H::VendingMachineSprite());
    sprites("InvestorPlaygroundSprite", H::InvestorPlaygroundSprite());
    sprites("QuestBubbleSprites", H::QuestBubbleSprites());
    sprites("SubTypeFullCircles", H::SubTypeFullCircles());
    sprites("SubTypeFullCirclesBW", H::SubTypeFullCirclesBW());
    sprites("SubTypeProgressCircles", H::SubTypeProgressCircles());
    sprites("SubTypeProgressBackground", H::SubTypeProgressBackground());
    sprites("DeskSprites", H::DeskSprites());
    sprites("ImprovementIcons", H::ImprovementIcons());
    sprites("OnlyImprovementIcons", H::OnlyImprovementIcons());
    sprites("OverheadBubbles", H::OverheadBubbles());
    sprites("EventImages", H::EventImages());
    sprites("RarityBackground", H::RarityBackground());
    sprites("TicketIcons", H::TicketIcons());
    sprites("PaymentSprites", H::PaymentSprites());
    sprites("BossShopPaths", H::BossShopPaths());
    sprites("OfferTypeIcons", H::OfferTypeIcons());
    sprites("OfficeUpgradeSprites", H::OfficeUpgradeSprites());
    sprites("BuffImprovementSprites", H::BuffImprovementSprites());
    sprites("BuffParticleSprites", H::BuffParticleSprites());
    sprites("BuffEmployeeEffectIcons", H::BuffEmployeeEffectIcons());
    sprites("RoomSpriteCards", H::RoomSpriteCards());
    sprites("OfficeUpgradeSpritesNew", H::OfficeUpgradeSpritesNew());
    sprites("OfficeUpgradeImprovement", H::OfficeUpgradeImprovement());
    // A single sprite and not a table, and it has to be a real picture whether or not the list
    // names it.
    if (H::GrayButton()->isPlaceholder) wrong.push_back("GrayButton");

    // The same path can come from a source literal and from a table. Sorting has to come first, as
    // unique removes only equal neighbours.
    std::sort(fallback.begin(), fallback.end());
    fallback.erase(std::unique(fallback.begin(), fallback.end()), fallback.end());
    std::cout << "Picture paths still shown as a placeholder (not drawn yet): "
              << (fallback.empty() ? "none\n" : "\n" + Join(fallback));
    EXPECT_TRUE(wrong.empty()) << "covered pictures that fall back to a placeholder:\n" << Join(wrong);
}

// ---- Sounds -----------------------------------------------------------------------------------

/// Every sound the game loads: the literal paths of the sources, each role's work sound (built
/// from the role's name), and the reset and bubble sounds that scenes and popups pick by name.
std::set<std::string> SoundPaths() {
    std::set<std::string> out = PathsInSources("Sounds/");
    // The names come from the enum's own entries, so adding a role makes the sound test ask for
    // its job_ file at once. Default is left out and needs no sound.
    for (const auto& e : game::EnumInfo<game::Employee>::entries)
        if (e.value != game::Employee::Default) out.insert("Sounds/Employees/job_" + std::string(e.name));
    out.insert("Sounds/UI/reset");
    out.insert("Sounds/bubbles_earn_2");
    return out;
}

// Checks each file on its own first and then the clip the engine makes of it. A file that is
// missing or cannot be parsed gets one entry and is left at that, while a readable one can collect
// several.
TEST_F(ShippedAssets, EverySoundLoadsAsShortMonoPcm) {
    std::vector<std::string> problems;
    for (const std::string& path : SoundPaths()) {
        fs::path file = AssetsDir() / (path + ".wav");
        auto bytes = engine::files::ReadBytes(file);
        if (!bytes) {
            problems.push_back(path + ": no file");
            continue;
        }
        std::string error;
        auto wav = ReadWav(*bytes, &error);
        if (!wav) {
            problems.push_back(path + ": " + error);
            continue;
        }
        if (wav->channels != 1 || wav->rate != 22050 || wav->bits != 16)
            problems.push_back(path + ": not mono 16-bit 22.05 kHz");
        // At 22050 samples a second these limits are 441 and 44100 samples. A rate of 0 makes
        // seconds() return 0, so it is reported here too and nothing is divided by zero.
        if (wav->seconds() < 0.02 || wav->seconds() > 2.0) problems.push_back(path + ": length outside 0.02 to 2 s");
        // Uses the absolute value, so a swing below zero counts as much as one above. A data chunk
        // without samples leaves the peak at 0 and is reported as nearly silent.
        float peak = 0;
        for (float v : wav->samples) peak = std::max(peak, std::abs(v));
        if (peak < 0.1f) problems.push_back(path + ": nearly silent");
        // Sounds start and end at rest, so that they never click.
        if (!wav->samples.empty() && (std::abs(wav->samples.front()) > 0.02f || std::abs(wav->samples.back()) > 0.02f))
            problems.push_back(path + ": starts or ends off zero");
        // Equal bytes show that the clip really holds this file, beyond the engine's own flag for
        // a generated one.
        engine::AudioClipPtr clip = AudioClips::Load(path);
        if (clip->generated || clip->fileBytes != *bytes)
            problems.push_back(path + ": the engine plays a stand-in tone");
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

// Four bytes are fewer than the 12 of the header, so the size test refuses them before any later
// byte is compared.
TEST(WavReader, RefusesWhatIsNoPcmWav) {
    std::string error;
    EXPECT_FALSE(ReadWav({'R', 'I', 'F', 'F'}, &error));
    // The header is complete but nothing follows it. The chunk loop does not run even once, and
    // the reader reaches its last failure, whose message is checked below.
    std::vector<uint8_t> noData = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_FALSE(ReadWav(noData, &error));
    EXPECT_EQ(error, "no data chunk");
}

// ---- The generators ---------------------------------------------------------------------------

std::map<std::string, std::vector<uint8_t>> FilesUnder(const fs::path& root, const std::vector<std::string>& folders) {
    // Keys are relative to the root and use forward slashes, so trees in different places can be
    // compared by name: root/Sounds/UI/reset.wav is stored as Sounds/UI/reset.wav.
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& folder : folders) {
        // A folder that does not exist adds no entries; the directory iterator would throw on it.
        if (!fs::exists(root / folder)) continue;
        // A file that cannot be read is kept with empty contents, so its name still takes part in
        // the comparison.
        for (const auto& e : fs::recursive_directory_iterator(root / folder))
            if (e.is_regular_file())
                out[fs::relative(e.path(), root).generic_string()] =
                    engine::files::ReadBytes(e.path()).value_or(std::vector<uint8_t>{});
    }
    return out;
}

// Compares the two trees in both directions, byte for byte. A picture or sound edited by hand
// shows up as different, and a file put into these folders without a script that writes it shows
// up as stale.
TEST(ArtScripts, RegenerateExactlyTheShippedFiles) {
    if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
    fs::path out = testing_support::MakeTempDir("hm_art_scripts");
    ASSERT_TRUE(RunScript("make_art.py", out));
    ASSERT_TRUE(RunScript("make_sounds.py", out));
    // Read only after both scripts have run, since they write into the same folder and their
    // output is compared as one set.
    auto made = FilesUnder(out, {"Graphics", "Sounds"});
    auto shipped = FilesUnder(AssetsDir(), {"Graphics", "Sounds"});
    std::vector<std::string> differ, stale;
    for (const auto& [name, bytes] : made) {
        auto it = shipped.find(name);
        if (it == shipped.end() || it->second != bytes) differ.push_back(name);
    }
    for (const auto& [name, bytes] : shipped)
        if (!made.count(name)) stale.push_back(name);
    // The contents are in memory by now, so the folder can go before the expectations are checked.
    fs::remove_all(out);
    EXPECT_TRUE(differ.empty()) << "shipped files that the scripts now write differently (run them again):\n"
                                << Join(differ);
    EXPECT_TRUE(stale.empty()) << "shipped files that no script writes:\n" << Join(stale);
}

}  // namespace
