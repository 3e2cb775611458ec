// Hostile files and paths handed to the game: forged picture headers, unusable translations,
// paths it must not write to or read as a script, broken balancing values and save values no game
// reaches. Each either stops the start with its reason or is held, and the game goes on.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "app_run_fixture.h"
#include "engine/core/application.h"
#include "engine/gfx/texture.h"
#include "engine/io/resources.h"
#include "engine/sdl/backends.h"
#include "support/loopback_server.h"

namespace {

using namespace app_runs;
namespace fs = std::filesystem;

// Bitwise CRC-32 in the reflected form that PNG uses, working from the lowest bit up. An empty
// input gives 0.
std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        // The byte has to be unsigned here: a negative char would be sign-extended and flip the
        // upper 24 bits as well.
        crc ^= c;
        // 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial
        // is mixed in just when a 1 is shifted out. The unsigned wrap-around is well defined.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the lowest `bytes` bytes of v, highest first: BigEndian(30000, 4) gives 00 00 75 30.
// Higher bytes are dropped without notice, and `bytes` must not exceed 4, as a shift by 32 or more
// is undefined.
std::string BigEndian(std::uint32_t v, int bytes) {
    std::string out;
    for (int k = bytes - 1; k >= 0; --k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
    return out;
}

/// A PNG whose header declares width x height (with a valid checksum) and a little image data.
std::string PngDeclaring(std::uint32_t width, std::uint32_t height) {
    // The length counts the data alone, while the checksum covers type and data but not the
    // length. With empty data, as for IEND, the length is 0 and the checksum is that of the type.
    auto chunk = [](const std::string& type, const std::string& data) {
        return BigEndian(static_cast<std::uint32_t>(data.size()), 4) + type + data + BigEndian(Crc32(type + data), 4);
    };
    // The literal holds zero bytes, so its length is passed; without it the string would end at
    // the first zero. 4 + 4 + 5 gives the 13 bytes a PNG header chunk has.
    const std::string ihdr = BigEndian(width, 4) + BigEndian(height, 4) + std::string("\x08\x06\x00\x00\x00", 5);
    // A stored (uncompressed) deflate block of zero bytes: the first row filters.
    const std::string idat =
        std::string("\x78\x01\x01\x01\x00\xfe\xff", 7) + std::string(1, '\0') + std::string("\x00\x01\x00\x01", 4);
    // IHDR must come first and IEND last, or a reader may turn the file down for its order before
    // it looks at the size.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) + chunk("IEND", "");
}

/// A baseline JPEG header whose frame declares width x height.
std::string JpegDeclaring(std::uint32_t width, std::uint32_t height) {
    std::string b("\xFF\xD8", 2);
    // A segment's length field counts itself but not the two marker bytes: 18 - 2 = 16, the 00 10
    // after the marker. Change the content and this number has to follow.
    b += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    // Height comes before width here, the other way round from PNG, and each has two bytes: 60000
    // becomes EA 60, and a size above 65535 would lose its upper bits. The segment is 5 + 2 + 2 +
    // 10 = 19 bytes, less the marker 17, the 00 11 in its length field.
    b += std::string("\xFF\xC0\x00\x11\x08", 5) + BigEndian(height, 2) + BigEndian(width, 2) +
         std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    // The end marker follows at once, with no scan between, so the declared size is all there is
    // to judge the picture by.
    b += std::string("\xFF\xD9", 2);
    return b;
}

/// Servers that refuse at once: the game gets past its loading screen within a few frames.
class RefusedServersTest : public AppRunTest {
  protected:
    // The base set-up has to run first, since the lines below read and rewrite the settings file
    // in the assets folder.
    void SetUp() override {
        AppRunTest::SetUp();
        auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
        const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
        settings["config"]["baseUrl"] = refused;
        settings["translation"]["baseUrl"] = refused;
        // The unnamed stream closes at the end of the statement, so the file is complete before a
        // test starts the game.
        std::ofstream(assets / "settings.json") << settings.dump(2);
    }
};

// One forged picture. The name becomes part of the test's name, so it may hold letters, digits and
// underscores but no spaces; the extension has no dot.
struct PictureCase {
    const char* name;
    const char* extension;
    std::string bytes;
};

// Joins the refusing servers with the parameter, so SetUp above runs anew for each picture.
class HugePictureTest : public RefusedServersTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(HugePictureTest, AHeaderThatDeclaresAHugeSizeGivesAWarningAndTheStandIn) {
    const PictureCase& c = GetParam();
    // The shipped pictures, the blimp's replaced by the forged file.
    const fs::path shipped = engine::Resources::SourceAssetsDir() / "Graphics";
    // Ambience must be a real folder. Were it a link like its neighbours, the forged file would be
    // written into the shipped assets.
    fs::create_directories(assets / "Graphics" / "Ambience");
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "Ambience")
            fs::create_directory_symlink(entry.path(), assets / "Graphics" / entry.path().filename());
    // The shipped blimp is left out because the SVG cases write to that very name: through a link
    // they would overwrite the shipped picture. In the PNG and JPEG cases it would stand beside
    // the forged one.
    for (const auto& entry : fs::directory_iterator(shipped / "Ambience"))
        if (entry.path().filename() != "blimp.svg")
            fs::create_symlink(entry.path(), assets / "Graphics" / "Ambience" / entry.path().filename());
    const fs::path forged = assets / "Graphics" / "Ambience" / (std::string("blimp.") + c.extension);
    std::ofstream(forged, std::ios::binary) << c.bytes;

    engine::sdl::InstallHeadlessBackend(64, 64);  // the picture reader
    // The assets root and the sprite cache outlive this test, so the root is put back and the
    // cache emptied on both sides of the load. The checks wait until after that: a failed ASSERT
    // returns at once and would leave the forged root set for later tests.
    const fs::path root = engine::Resources::AssetsRoot();
    engine::Resources::SetAssetsRootForTests(assets);
    engine::Sprites::ClearCache();
    const engine::SpritePtr blimp = engine::Sprites::Load("Ambience/blimp");
    engine::Sprites::ClearCache();
    engine::Resources::SetAssetsRootForTests(root);
    ASSERT_TRUE(blimp);
    EXPECT_TRUE(blimp->isPlaceholder);

    const fs::path data = dir / "data";
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "200"}, data), 0) << ReadFile(last.err);
    const std::string log = ReadFile(data / "hollowmarch.log");
    // The whole path is part of the expected text, so a warning about some other picture does not
    // pass.
    EXPECT_NE(log.find("Could not read picture " + forged.string() + ": the picture declares"), std::string::npos)
        << log;
}

// 30000 x 30000 is 900 million pixels, 3.6 GB at four bytes each. The narrow one has a width of 2,
// so a limit on width alone would miss its 4 billion pixels. The last SVG gives no width or
// height, leaving the viewBox as the source of its size.
INSTANTIATE_TEST_SUITE_P(
    Forged, HugePictureTest,
    ::testing::Values(
        PictureCase{"Png30000x30000", "png", PngDeclaring(30000, 30000)},
        PictureCase{"PngTallAndNarrow", "png", PngDeclaring(2, 2000000000)},
        PictureCase{"Jpeg60000x60000", "jpg", JpegDeclaring(60000, 60000)},
        PictureCase{
            "Svg30000x30000", "svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="30000" height="30000"><rect width="9" height="9"/></svg>)"},
        PictureCase{
            "SvgHugeViewBox", "svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1e6 1e6"><rect width="9" height="9"/></svg>)"}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- translations

/// The assets with the shipped translation file replaced by text (none when text is null).
void ReplaceShippedTranslations(const fs::path& assets, const char* text) {
    // Where LanguageData is a symbolic link, remove_all takes away the link and not the folder it
    // points to, so the new file does not land in the shipped assets.
    fs::remove_all(assets / "LanguageData");
    fs::create_directories(assets / "LanguageData");
    if (text) std::ofstream(assets / "LanguageData" / "translationData") << text;
}

// No --frames limit is given, as the start has to end by itself with status 1. The reason must
// reach both the error output and the log.
TEST_F(RefusedServersTest, ShippedTranslationsThatCannotBeUsedStopTheStartWithTheReason) {
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    };
    // The cases go from coarse to fine: no file, broken JSON, JSON where a language is a number
    // instead of a set of texts, and well-formed texts that lack English.
    for (const Case& c :
         {Case{"missing", nullptr, "the shipped file LanguageData/translationData is missing"},
          Case{"not JSON", "{\"content\": ", "the shipped file LanguageData/translationData does not read"},
          Case{"a language of no texts", R"({"content": {"en": 5}})", "does not read"},
          Case{"no English", R"({"content": {"de": {"ok": "OK"}}})", "the texts hold no \"en\" language"}}) {
        SCOPED_TRACE(c.name);
        ReplaceShippedTranslations(assets, c.text);
        // A folder for each case, so no log or kept text of one run can answer for the next.
        const fs::path data = dir / c.name;
        EXPECT_EQ(RunToEnd({"--headless"}, data), 1);
        const std::string err = ReadFile(last.err), log = ReadFile(data / "hollowmarch.log");
        EXPECT_NE(err.find("start-up stopped: the translations could not be loaded: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(log.find("Start-up stopped: the translations could not be loaded: "), std::string::npos) << log;
    }
}

// The first run must move the kept file aside unchanged. The relaunch on the same folder shows
// that this is settled: a second file set aside would mean that the game had again found texts it
// could not use.
TEST_F(RefusedServersTest, KeptTextsWithoutTheShippedLanguagesAreKeptAsideAndTheShippedOnesUsed) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const std::string kept = R"({"content": {"de": {"ok": "OK"}}})";
    std::ofstream(data / "translationData.txt") << kept;
    for (const char* run : {"with the kept texts", "relaunch"}) {
        SCOPED_TRACE(run);
        ASSERT_EQ(RunToEnd({"--headless", "--frames", "200"}, data), 0) << ReadFile(last.err);
        EXPECT_EQ(ReadFile(data / "translationData.unusable.txt"), kept);
        EXPECT_FALSE(fs::exists(data / "translationData.unusable.2.txt")) << "kept aside once";
        EXPECT_TRUE(LogShows(data, "Language Loaded", std::chrono::seconds(1)));
    }
}

// ---------------------------------------------------------------- paths

TEST(GameFolderTest, TheRootAndTheSystemsFoldersMayNotHoldTheGame) {
    const fs::path temp = testing_support::MakeTempDir("hm-folders");
    // A link whose own path does not look like the root, so the check has to resolve it.
    fs::create_directory_symlink("/", temp / "to-root");
    struct Case {
        fs::path folder;
        const char* says;  // empty: accepted
    };
    // The comparison is for the whole text, not a part of it. /home is refused but a folder below
    // it is accepted, while /usr/share/hollowmarch is refused for lying below /usr. /usrlocal/game
    // merely begins with the same letters, so a plain prefix comparison would get it wrong.
    for (const Case& c :
         {Case{"/", "it is the root folder"}, Case{temp / "to-root", "it is the root folder"},
          Case{"/usr/../", "it is the root folder"}, Case{"/etc", "it is a system folder"},
          Case{"/usr/share/hollowmarch", "it is a system folder"}, Case{"/tmp", "it is a system folder"},
          Case{"/home", "it is a system folder"}, Case{temp / "game", ""},
          Case{"/home/player/.local/share/hollowmarch", ""}, Case{"/usrlocal/game", ""}}) {
        EXPECT_EQ(engine::Application::SystemFolderProblem(c.folder), c.says) << c.folder;
    }
    // remove_all does not follow symbolic links: to-root goes as a link, and the root folder
    // behind it is not entered.
    fs::remove_all(temp);
}

TEST_F(AppRunTest, PathsTheGameMustNotWriteOrReadAreRefusedWithTheReason) {
    const fs::path fifo = dir / "a-fifo", folder = dir / "a-folder";
    // Opening a fifo for writing normally waits for a reader, so a run that did not refuse it
    // beforehand could hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directories(folder);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        fs::path dataDir;
        // Unusable arguments end with 2, a game folder that is not allowed with 1.
        int status;
        const char* says;
    };
    const fs::path data = dir / "data";
    for (const Case& c :
         {Case{"screenshot over a fifo", {"--screenshot", fifo.string()}, data, 2, "not a regular file"},
          Case{"screenshot over a folder", {"--screenshot", folder.string()}, data, 2, "a folder is at that path"},
          Case{"script that is a folder", {"--ui-script", folder.string()}, data, 2, "it is a folder"},
          Case{"game folder in the system", {}, "/proc/hollowmarch", 1, "it is a system folder"}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--headless", "--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(RunToEnd(args, c.dataDir), c.status);
        EXPECT_NE(ReadFile(last.err).find(c.says), std::string::npos) << ReadFile(last.err);
    }
    // The refusal must also leave the paths alone: the fifo was not replaced by a picture, and
    // nothing was put into the folder.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(AppRunTest, WithoutAHomeFolderTheGameStopsAndSaysWhy) {
    // Both are taken away, since XDG_DATA_HOME could name a place for the data even without HOME.
    // The empty path below leaves out --data-dir.
    unsetEnv = {"HOME", "XDG_DATA_HOME"};
    EXPECT_EQ(RunToEnd({"--headless", "--frames", "5"}, {}), 1);
    EXPECT_NE(ReadFile(last.err).find("HOME is not set; give one with --data-dir"), std::string::npos)
        << ReadFile(last.err);
}

// ---------------------------------------------------------------- balancing values

TEST_F(AppRunTest, BalancingValuesThatBreakTheGameStopTheStartNamingSheetAndValue) {
    // The shipped sheets must not be edited in place, so Configs goes here and each case below
    // works on a copy. fs::remove does not empty a folder; it takes away a link or an empty
    // folder.
    fs::remove(assets / "Configs");
    struct Case {
        const char* name;
        const char* sheet;
        std::function<void(nlohmann::json&)> change;
        const char* says;
    };
    // Returns the change to make to a row; a null value erases the field instead of storing null.
    // The capture is by copy because the change is called after this helper has returned.
    const auto generalFactory = [](const char* field, nlohmann::json value) {
        return [=](nlohmann::json& row) {
            if (value.is_null())
                row.erase(field);
            else
                row[field] = value;
        };
    };
    const auto stairs = [](const char* formula) { return [=](nlohmann::json& row) { row["Formula"] = formula; }; };
    // The formulas fail at n = 1: 50*1/0 is infinite, and 0/(1-1) is 0/0, which is no number. The
    // expected texts are searched for as parts, so "is 0" also fits a message that goes on "or
    // missing".
    for (const Case& c :
         {Case{"day of 0 s", "GeneralFactory", generalFactory("GameDayInSeconds", 0), "GameDayInSeconds is 0"},
          Case{"day of -720 s", "GeneralFactory", generalFactory("GameDayInSeconds", -720), "GameDayInSeconds is -720"},
          Case{"no day length", "GeneralFactory", generalFactory("GameDayInSeconds", nullptr),
               "GameDayInSeconds is 0 or missing"},
          Case{"negative employees", "GeneralFactory", generalFactory("StartMaxEmployees", -1),
               "StartMaxEmployees is -1"},
          Case{"infinite formula", "Formulas", stairs("StairsPrice;50*n/0;n"),
               "gives an infinite value for StairsPrice(1)"},
          Case{"formula of no number", "Formulas", stairs("StairsPrice;0/(n-1);n"),
               "gives no number for StairsPrice(1)"}}) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so one broken value is not still there when the next is tried.
        fs::remove_all(assets / "Configs");
        fs::copy(engine::Resources::SourceAssetsDir() / "Configs", assets / "Configs", fs::copy_options::recursive);
        const fs::path sheet = assets / "Configs" / (std::string(c.sheet) + ".json");
        nlohmann::json rows = nlohmann::json::parse(ReadFile(sheet));
        // Just the first row is changed, so a formula case relies on the sheet accepting
        // StairsPrice there. at throws if the sheet has no rows.
        c.change(rows.at(0));
        std::ofstream(sheet) << rows.dump();
        const fs::path data = dir / c.name;
        EXPECT_EQ(RunToEnd({"--headless"}, data), 1);
        const std::string err = ReadFile(last.err);
        EXPECT_NE(err.find(std::string("The configuration sheet ") + c.sheet), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

// ---------------------------------------------------------------- save values

TEST_F(RefusedServersTest, SaveValuesNoGameReachesAreHeldWithAWarningAndStayHeld) {
    // A real run supplies the folder the cases start from, so a case differs from what the game
    // itself saved in the one thing it changes.
    const fs::path fresh = dir / "fresh";
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "300"}, fresh), 0) << ReadFile(last.err);
    const nlohmann::json before = ReadRecord(fresh);
    // The case of the level record below 0 expects 5, the height reached in this run. If new games
    // start with another height, this stops the test before the cases mislead.
    ASSERT_EQ(before.at("UserData").at("ThisTimeHeighest"), 5);
    const int premium = before.at("UserData").at("CurrentPremium");
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        // Runs after both launches, so it has to hold for the corrected save and for the one
        // written by the relaunch.
        std::function<void(const nlohmann::json&)> check;
        const char* warns;
    };
    const auto user = [](const char* field, nlohmann::json value) {
        return [=](nlohmann::json& record) { record["UserData"][field] = value; };
    };
    // at throws on a missing field, so a value dropped from the save fails the test too.
    const auto expect = [](const char* field, nlohmann::json value) {
        return [=](const nlohmann::json& record) { EXPECT_EQ(record.at("UserData").at(field), value) << field; };
    };
    // A value is held to the nearest bound that makes sense for this save: -4 rises to the 5
    // floors already reached, and a billion falls to 80, the same limit the tower of 2000 floors
    // is cut to.
    for (const Case& c :
         {Case{"negative premium", user("CurrentPremium", -999999), expect("CurrentPremium", 0),
               "UserData.CurrentPremium -999999 held to 0"},
          Case{"level record below 0", user("HighestAchievedLevel", -4), expect("HighestAchievedLevel", 5),
               "UserData.HighestAchievedLevel -4 held to 5"},
          Case{"level record of a billion", user("HighestAchievedLevel", 1000000000),
               expect("HighestAchievedLevel", 80), "UserData.HighestAchievedLevel 1000000000 held to 80"},
          Case{"streak from the year 9999", user("StreakStarted", "9999-12-31T00:00:00"),
               [](const nlohmann::json& record) {
                   const std::string started = record.at("UserData").at("StreakStarted");
                   // With position 0, rfind looks at the start of the text alone. The check asks
                   // that the year is gone, not which date takes its place.
                   EXPECT_NE(started.rfind("9999", 0), 0u) << started;
               },
               "UserData.StreakStarted 9999-12-31"},
          Case{"a tower of 2000 floors",
               [](nlohmann::json& record) {
                   nlohmann::json& floors = record["BuildLevels"];
                   // A copy, not a reference: push_back may move the array's elements, and a
                   // reference to the first floor would then dangle.
                   const nlohmann::json office = floors.at(0);
                   while (floors.size() < 2000) floors.push_back(office);
               },
               [&](const nlohmann::json& record) {
                   EXPECT_EQ(record.at("BuildLevels").size(), 80u);
                   EXPECT_EQ(record.at("UserData").at("ThisTimeHeighest"), 80);
                   // The kept floors were reached when they were built: none pays its goal again.
                   EXPECT_EQ(record.at("UserData").at("CurrentPremium"), premium);
               },
               "the lowest 80 are kept"}}) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / c.name;
        fs::copy(fresh, data, fs::copy_options::recursive);
        // The copied log belongs to the fresh run; without it, what is found below comes from this
        // case's own launches.
        fs::remove(data / "hollowmarch.log");
        nlohmann::json record = before;
        c.change(record);
        WriteRecord(data, record);
        // The first launch must correct the value and warn. The second reads what the first saved
        // and must give the same result; a warning is not asked for there.
        for (const bool relaunch : {false, true}) {
            SCOPED_TRACE(relaunch ? "relaunch" : "held");
            ASSERT_EQ(RunToEnd({"--headless", "--frames", "300"}, data), 0) << ReadFile(last.err);
            c.check(ReadRecord(data));
            const std::string log = ReadFile(data / "hollowmarch.log");
            if (!relaunch) {
                EXPECT_NE(log.find(c.warns), std::string::npos) << log;
            }
            // Holding a value counts as a warning, so neither launch may log an error.
            EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
        }
    }
}

}  // namespace
