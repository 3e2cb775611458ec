// The player's tower across damaged game folders, signals, odd values around the save and kills at
// random moments, through the built executable: the tower comes back, or start-up stops with every
// file as it was, and no damaged file is ever written over.
//
// The kill loop runs HM_KILL_LOOP kills (a few by default; 200 for the full loop).
#include <sys/resource.h>

#include <random>

#include "app_run_fixture.h"

namespace {

using namespace app_runs;
namespace fs = std::filesystem;
using nlohmann::json;

// The measure of a tower that these tests compare before and after a run. Money and the rest of
// the record are left out, so a run may earn while it plays and still count as the same tower.
struct Tower {
    std::size_t floors = 0;
    int staff = 0;
};

// Staff is the number of entries of Employees that are not 0, so [3, 0, 7] gives 2. A record
// without either list makes at() throw, which fails the test instead of passing as an empty tower.
Tower TowerOf(const json& record) {
    Tower t;
    t.floors = record.at("BuildLevels").size();
    for (const json& role : record.at("Employees"))
        if (role.get<int>() != 0) ++t.staff;
    return t;
}

/// The save's files of a folder (the saves, the player files, their copies and the preferences).
std::map<std::string, std::string> FilesOf(const fs::path& data) {
    // Keyed by file name with the whole content as value, so comparing two of these maps with ==
    // shows a changed byte as well as a file that came or went.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        // The log stays out because a run writes it even when it stops early. A copy set aside as
        // game.corrupt.dat also ends in .dat, so making one breaks the equality too.
        if (e.is_regular_file() && (name.ends_with(".dat") || name == "prefs.json")) out[name] = ReadFile(e.path());
    }
    return out;
}

// For failure messages: sizes stand in for the contents, which are packed bytes and no use in a
// test's output.
std::string Names(const std::map<std::string, std::string>& files) {
    std::string out;
    for (const auto& [name, bytes] : files) out += name + " (" + std::to_string(bytes.size()) + " bytes) ";
    return out;
}

class SaveSafetyRunTest : public AppRunTest {
  protected:
    void SetUp() override {
        AppRunTest::SetUp();
        // Set again for each test, since one of them points runAssets at a folder without
        // settings.
        runAssets = engine::Resources::SourceAssetsDir();
        workingDir = dir;
    }

    /// A 5-floor, 20-staff tower after two launches: game.dat and game.previous.dat both hold it.
    fs::path MakeTower(const std::string& name) {
        const fs::path data = dir / name;
        // The strings must stay in place from here on: argv holds pointers into them, and adding
        // an argument after the loop below could leave those dangling.
        std::vector<std::string> args{HM_DEMO_BINARY, "--data-dir", data.string(), "--floors", "5", "--staff", "20"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        const fs::path out = dir / (name + ".demo.txt");
        // The order counts: descriptor 1 goes to the file first, then 2 is made a copy of it.
        // Swapped, the tool's errors would go to the test's own output.
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        pid_t pid = -1;
        // EXPECT and not ASSERT throughout, because ASSERT returns without a value and this method
        // has to return the folder.
        EXPECT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out);
        // The demo tool wrote the first save. This run saves once more, which moves that one to
        // game.previous.dat, the copy the damage cases fall back on.
        EXPECT_EQ(RunToEnd({"--headless", "--frames", "60"}, data), 0) << ReadFile(last.err);
        EXPECT_TRUE(fs::exists(data / "game.previous.dat"));
        // Kept in the fixture as what later runs are compared with, and read after the game's own
        // save so that it is the tower as the game writes it.
        tower = TowerOf(ReadRecord(data));
        EXPECT_EQ(tower.floors, 5u);
        EXPECT_EQ(tower.staff, 20);
        return data;
    }

    /// The save's JSON as the file holds it, and written back signed as the game writes it.
    static json Save(const fs::path& file) { return json::parse(testing_support::LocalFileText(file)); }
    // Signs with the key from the source settings, the same ones the runs use, so an edited save
    // passes the integrity check and the game gets as far as reading the edit.
    static void WriteSigned(const fs::path& data, const json& save) {
        testing_support::WriteTrustedLocalSave(
            data, save.dump(), testing_support::SecretKeyOfSettings(engine::Resources::SourceAssetsDir()));
    }

    std::string Log(const fs::path& data) const { return ReadFile(data / "hollowmarch.log"); }

    Tower tower;
};

// ---------------------------------------------------------------- damaged folders

enum class Ends { TowerBack, Stopped, NewPlayerBothKept };

// One way to damage a folder and how the next launch must end: TowerBack plays the previous copy,
// Stopped exits with 1 and touches no save file, NewPlayerBothKept starts normally with both
// damaged files set aside. The plain function pointer takes only lambdas without captures.
struct Damage {
    const char* name;
    /// Applied to the folder; may damage both copies.
    void (*apply)(const fs::path& data);
    Ends ends;
};

// Damages the record but not its wrapping: the save still unpacks and its signature fits. UserData
// is a string inside the save's JSON, so the text need not be JSON itself.
void SetRecordText(const fs::path& data, const std::string& text) {
    json save = json::parse(testing_support::LocalFileText(data / "game.dat"));
    save["Blobs"]["UserData"] = text;
    testing_support::WriteTrustedLocalSave(data, save.dump(),
                                           testing_support::SecretKeyOfSettings(engine::Resources::SourceAssetsDir()));
}

// Half the bytes stay, rounded down (1001 become 500), so the gzip stream begins properly and then
// ends too early.
void CutShort(const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }

// The first six cases damage game.dat alone and leave the previous copy to play; the last two
// damage both.
const Damage kDamages[] = {
    {"WrongTypedFields", [](const fs::path& d) { SetRecordText(d, R"({"BuildLevels":"x","Money":"lots"})"); },
     Ends::TowerBack},
    {"EmptyRecord", [](const fs::path& d) { SetRecordText(d, "{}"); }, Ends::TowerBack},
    {"RecordNotJson", [](const fs::path& d) { SetRecordText(d, "a tower, once"); }, Ends::TowerBack},
    {"NoPlayerRecord",
     [](const fs::path& d) {
         json save = json::parse(testing_support::LocalFileText(d / "game.dat"));
         // Replaces the whole Blobs object, so the save is valid and signed but has no UserData in
         // it.
         save["Blobs"] = json::object({{"Other", "{}"}});
         testing_support::WriteTrustedLocalSave(
             d, save.dump(), testing_support::SecretKeyOfSettings(engine::Resources::SourceAssetsDir()));
     },
     Ends::TowerBack},
    {"GzipCutShort", [](const fs::path& d) { CutShort(d / "game.dat"); }, Ends::TowerBack},
    {"LargerThanAnySave", [](const fs::path& d) { fs::resize_file(d / "game.dat", 100u * 1024 * 1024); },
     Ends::TowerBack},
    {"BothRecordsWrong",
     [](const fs::path& d) {
         // SetRecordText edits game.dat in place, so the good save is put by, the damaged one
         // moved aside, and the good one brought back to be damaged a second time. Without the
         // copy there would be no game.dat left to edit.
         fs::copy_file(d / "game.dat", d / "good.tmp");
         SetRecordText(d, "{}");
         fs::rename(d / "game.dat", d / "game.previous.dat.new");
         fs::rename(d / "good.tmp", d / "game.dat");
         SetRecordText(d, R"({"Money":"lots"})");
         // Replaces the good previous copy made by MakeTower. The folder now holds "{}" as the
         // previous record and a wrongly typed Money as the current one, with nothing playable
         // left.
         fs::rename(d / "game.previous.dat.new", d / "game.previous.dat");
     },
     Ends::Stopped},
    {"BothCutShort",
     [](const fs::path& d) {
         CutShort(d / "game.dat");
         CutShort(d / "game.previous.dat");
     },
     Ends::NewPlayerBothKept},
};

class DamagedFolderRunTest : public SaveSafetyRunTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFolderRunTest, TheTowerComesBackOrStartUpStopsAndNoDamagedFileIsWrittenOver) {
    const fs::path data = MakeTower("tower");
    GetParam().apply(data);
    // Taken after the damage and before the run: it is the damaged state that must survive, not
    // the tower's.
    const std::map<std::string, std::string> before = FilesOf(data);
    const std::string damaged = before.at("game.dat");
    const std::string damagedPrevious = before.at("game.previous.dat");
    const int rc = RunToEnd({"--headless", "--frames", "240", "--time-scale", "100"}, data);
    const std::string log = Log(data);
    switch (GetParam().ends) {
        case Ends::TowerBack: {
            ASSERT_EQ(rc, 0) << ReadFile(last.err) << log;
            const Tower back = TowerOf(ReadRecord(data));
            EXPECT_EQ(back.floors, tower.floors) << log;
            EXPECT_EQ(back.staff, tower.staff) << log;
            ASSERT_TRUE(fs::exists(data / "game.corrupt.dat")) << log;
            // The case grown to 104857600 bytes is over the limit of 67108864, so it is checked by
            // its log line instead of by comparing its content.
            if (fs::file_size(data / "game.corrupt.dat") < 64u * 1024 * 1024)
                EXPECT_EQ(ReadFile(data / "game.corrupt.dat"), damaged) << "kept byte for byte";
            else
                EXPECT_NE(log.find("more than the 64 MB"), std::string::npos) << log;
            EXPECT_NE(log.find("is kept as game.corrupt.dat and its previous copy game.previous.dat is played"),
                      std::string::npos)
                << log;
            break;
        }
        // Both files unpack here but neither record can be used. The equality also proves that no
        // corrupt copy was made and that prefs.json was left alone.
        case Ends::Stopped:
            EXPECT_EQ(rc, 1) << log;
            EXPECT_NE(ReadFile(last.err).find("no copy of it can be played"), std::string::npos) << ReadFile(last.err);
            EXPECT_TRUE(FilesOf(data) == before)
                << "every file as it was: " << Names(before) << "became " << Names(FilesOf(data));
            break;
        // Unlike the case above, neither file can be unpacked. The run goes on, so each file has
        // to be found under its own corrupt name with the bytes it had before.
        case Ends::NewPlayerBothKept:
            ASSERT_EQ(rc, 0) << ReadFile(last.err) << log;
            EXPECT_EQ(ReadFile(data / "game.corrupt.dat"), damaged);
            EXPECT_EQ(ReadFile(data / "game.previous.corrupt.dat"), damagedPrevious);
            break;
    }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(SaveSafety, DamagedFolderRunTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- values around the record

struct Envelope {
    const char* name;
    const char* field;
    // Held as json so that one table can mix numbers and text, including a type the field does not
    // normally have.
    json value;
};

class EnvelopeRunTest : public SaveSafetyRunTest, public ::testing::WithParamInterface<Envelope> {};

TEST_P(EnvelopeRunTest, AnOddValueAroundTheRecordCostsThatValueOnly) {
    const fs::path data = MakeTower("tower");
    json save = Save(data / "game.dat");
    // Sets a key beside Blobs, so the player's record stays exactly as it was.
    save[GetParam().field] = GetParam().value;
    WriteSigned(data, save);
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "120"}, data), 0) << ReadFile(last.err);
    const std::string log = Log(data);
    const Tower back = TowerOf(ReadRecord(data));
    EXPECT_EQ(back.floors, tower.floors) << log;
    EXPECT_EQ(back.staff, tower.staff) << log;
    // The save was accepted as it is: had it been set aside, the tower could have come from the
    // previous copy and the checks above would still pass.
    EXPECT_FALSE(fs::exists(data / "game.corrupt.dat")) << log;
    // The next save is stamped now, whatever the value was.
    const json again = Save(data / "game.dat");
    EXPECT_TRUE(again.at("LastSave").is_number_integer());
    // Seconds since 1970; the bound lies in November 2023.
    EXPECT_GT(again.at("LastSave").get<std::int64_t>(), 1700000000);
}

INSTANTIATE_TEST_SUITE_P(SaveSafety, EnvelopeRunTest,
                         ::testing::Values(Envelope{"LastSavePast2038", "LastSave", 2147483648LL},
                                           Envelope{"LastSaveIn2100", "LastSave", 4102444800LL},
                                           Envelope{"LastSaveText", "LastSave", "yesterday"},
                                           Envelope{"FlagWrongTyped", "Success", "yes"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- signals and kills

class QuitSignalRunTest : public SaveSafetyRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuitSignalRunTest, ASignalAtAnyMomentQuitsWithASaveThatPassesAtTheNextStart) {
    const fs::path data = MakeTower("tower");
    // Seeded by the signal's number, so each signal has its own delays and they repeat from run to
    // run. SIGINT, for one, is 2 and gives 15838. Made outside the loop so that the rounds differ.
    std::mt19937 random(static_cast<unsigned>(GetParam()) * 7919u);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The last run's log would show its own "Finished Loading" before this one has started.
        fs::remove(data / "hollowmarch.log");
        Process game = Start({"--headless", "--time-scale", "100"}, data);
        ASSERT_TRUE(LogShows(data, "Finished Loading", 30s)) << Log(data);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(random)));
        ::kill(game.pid, GetParam());
        // Status 0 means the game took the signal and left by its normal way out; a process ended
        // by the signal itself has no exit status.
        EXPECT_EQ(Wait(game), 0) << ReadFile(game.err);
        // This second launch is the judge of the save: the log read below is its own, and it would
        // tell of a failed check or a file set aside.
        ASSERT_EQ(RunToEnd({"--headless", "--frames", "30"}, data), 0) << ReadFile(last.err);
        const std::string log = Log(data);
        EXPECT_EQ(log.find("integrity check"), std::string::npos) << log;
        EXPECT_EQ(log.find("kept as"), std::string::npos) << log;
        EXPECT_EQ(TowerOf(ReadRecord(data)).floors, tower.floors);
    }
}

// sigabbrev_np is a GNU extension that gives the name without SIG, such as TERM.
INSTANTIATE_TEST_SUITE_P(SaveSafety, QuitSignalRunTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(SaveSafetyRunTest, AKillAtAnyMomentLeavesASaveThatPassesItsIntegrityCheck) {
    const fs::path data = MakeTower("tower");
    const char* env = std::getenv("HM_KILL_LOOP");
    // Text that is no number reads as 0 and is raised to 1, so the loop runs at least once.
    const int kills = env ? std::max(1, std::atoi(env)) : 8;
    // A fixed seed repeats the delays, though where in a save a kill lands still depends on the
    // machine.
    std::mt19937 random(20260101u);
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        Process game = Start({"--headless", "--time-scale", "100"}, data);
        // Mostly while it saves: an autosave every 0.6 s of real time at this speed.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(300, 2500)(random)));
        ::kill(game.pid, SIGKILL);
        // SIGKILL cannot be caught, so the status says nothing here. The wait makes sure the
        // process is gone before the next launch opens the same folder.
        Wait(game);
        ASSERT_EQ(RunToEnd({"--headless", "--frames", "5"}, data), 0) << ReadFile(last.err);
        const std::string log = Log(data);
        // ASSERT ends the loop at the first bad save, since later rounds go on from the same
        // folder and would only repeat or hide the failure.
        ASSERT_EQ(log.find("integrity check"), std::string::npos) << log;
        ASSERT_EQ(log.find("kept as"), std::string::npos) << log;
        ASSERT_FALSE(fs::exists(data / "game.corrupt.dat"));
        ASSERT_EQ(TowerOf(ReadRecord(data)).floors, tower.floors);
    }
}

// ---------------------------------------------------------------- settings and the tutorial's reset

TEST_F(SaveSafetyRunTest, ARunThatCannotReadItsSettingsStopsBeforeItWrites) {
    const fs::path data = MakeTower("tower");
    const std::map<std::string, std::string> before = FilesOf(data);
    // The shipped assets without their settings: other keys would sign the save.
    runAssets = dir / "no-settings";
    fs::create_directories(runAssets);
    // Links instead of copies, and none for settings.json, so that file is the one thing the run
    // fails on.
    for (const char* part : {"LanguageData", "Configs", "MarlixVideoAdNotification"})
        fs::create_directory_symlink(engine::Resources::SourceAssetsDir() / part, runAssets / part);
    EXPECT_EQ(RunToEnd({"--headless", "--frames", "240"}, data), 1);
    EXPECT_NE(ReadFile(last.err).find("settings.json"), std::string::npos) << ReadFile(last.err);
    EXPECT_TRUE(FilesOf(data) == before) << Names(before) << "became " << Names(FilesOf(data));

    // With its settings back, the next launch finds its own save.
    runAssets = engine::Resources::SourceAssetsDir();
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "30"}, data), 0) << ReadFile(last.err);
    EXPECT_EQ(Log(data).find("integrity check"), std::string::npos) << Log(data);
    EXPECT_EQ(TowerOf(ReadRecord(data)).floors, tower.floors);
}

TEST_F(SaveSafetyRunTest, AKillRightAfterTheTutorialsResetRelaunchesAtTheStepAfterIt) {
    const fs::path data = MakeTower("tower");
    json record = ReadRecord(data);
    // A launch starts the saved step again from its beginning, so this puts the built tower right
    // before the tutorial's reset.
    record["UserData"]["TutorialStep"] = 33;
    record["UserData"]["TutorialDone"] = false;
    json save = Save(data / "game.dat");
    // The record goes back as text, because the save holds it as a string and not as nested JSON.
    save["Blobs"]["UserData"] = record.dump();
    WriteSigned(data, save);
    const fs::path script = dir / "reset.txt";
    // Plays step 33 up to the press that resets. The long last wait keeps the game running, so it
    // ends by the kill and not by a quit that would save.
    std::ofstream(script) << "wait until step 33 within 120s\n"
                             "wait until popup UIReset within 60s\n"
                             "wait until object TutorialPopup/ClickArea within 60s\n"
                             "wait 200\n"
                             "tap-texts-away within 30s\n"
                             "wait until object TutorialArrow_33.3 within 10s\n"
                             "wait 5\n"
                             "press-arrow 33.3\n"
                             "wait 100000\n";
    Process game = Start({"--headless", "--ui-script", script.string()}, data);
    ASSERT_TRUE(LogShows(data, "Tutorial step 34", 120s)) << Log(data);
    // Long before the next autosave (every minute of game time at the normal speed).
    std::this_thread::sleep_for(300ms);
    ::kill(game.pid, SIGKILL);
    Wait(game);
    // Read straight from the folder with no launch between, so it shows what was on disk at the
    // moment of the kill.
    const json after = ReadRecord(data);
    EXPECT_EQ(after.at("UserData").at("AmountResets"), 1) << "the reset's own save";
    EXPECT_EQ(after.at("UserData").at("TutorialStep"), 34);
    EXPECT_LT(after.at("BuildLevels").size(), tower.floors) << "the new run's tower";
}

// ---------------------------------------------------------------- a save that cannot be written

TEST_F(SaveSafetyRunTest, AFileSizeLimitFailsTheQuitSaveWithItsReasonAndTheLastGoodSaveStays) {
    const fs::path data = MakeTower("tower");
    const std::string save = ReadFile(data / "game.dat"), player = ReadFile(data / "playerdata.dat");
    // Room for the run's messages, not for a save: a write past it fails (and raises SIGXFSZ).
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit low = old;
    // Only the soft limit is lowered, to 400 bytes a file; lowering the hard one could not be
    // undone without privileges. The child inherits it at its start, so the test can restore its
    // own right after.
    low.rlim_cur = 400;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    Process game = Start({"--headless", "--frames", "240"}, data);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // SIGXFSZ ends a process by default, so an exit status of 1 shows that the game got past the
    // signal and saw the write fail.
    EXPECT_EQ(Wait(game), 1) << "the game ends with its error, not killed by the limit";
    EXPECT_NE(ReadFile(game.err).find("could not be saved"), std::string::npos) << ReadFile(game.err);
    EXPECT_NE(ReadFile(game.err).find("File too large"), std::string::npos) << ReadFile(game.err);
    // The failed save must not have cut or replaced the old files on its way, so both are compared
    // byte for byte.
    EXPECT_EQ(ReadFile(data / "game.dat"), save);
    EXPECT_EQ(ReadFile(data / "playerdata.dat"), player);

    // This launch has the old limit again and must find the earlier save playable.
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "30"}, data), 0) << ReadFile(last.err);
    EXPECT_EQ(Log(data).find("integrity check"), std::string::npos) << Log(data);
    EXPECT_EQ(TowerOf(ReadRecord(data)).floors, tower.floors);
}

}  // namespace
