// The player's identity and the local files in a temporary game folder: the JSON forms, the hash and
// the signature, the preference mirrors, writes that keep what they replace, saves cut short at
// every step and by killing the process, unreadable files kept aside, deletion, and the carry-over
// of the earlier local-only save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backend/backend_core_module.h"
#include "backend/notification_sub_module.h"
#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/prefs.h"
#include "engine/io/gzip.h"
#include "framework/registry/module_manager.h"
#include "support/engine_fixture.h"
#include "support/local_save.h"
#include "support/loopback_server.h"

namespace backend_test {
namespace {

namespace fs = std::filesystem;
using game::BackendCoreModule;
using testing_support::LocalFileText;

// The expected digest in the hash test was worked out with this key, so changing it means working
// that digest out again.
constexpr const char* kSecret = "test-secret-key-of-33-characters!";

// Gives the raw bytes, still packed if the file is gzip. A file that cannot be opened gives an
// empty string, so a comparison with known content fails instead of throwing.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes straight to the path, past the atomic writer: no previous copy is made and no rename is
// counted by the hook. The stream is a temporary and closes at the end of the statement, so the
// bytes are in the file on return.
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Gzip(const std::string& text) { return engine::ToString(engine::gzip::Compress(text)); }

// The player's identity is mirrored in the preferences under the application identifier followed
// by a suffix.
std::string MirrorKey(const std::string& suffix) { return engine::Application::identifier() + suffix; }

const char* const kMirrors[] = {".sgid", ".hash", ".signKey", ".supportKey", ".paymentId"};

// Most of the state under test lives in statics of the module and in files, so the fixture clears
// the statics around each test, and Restart plays a new process by clearing the memory while the
// folder stays.
class LocalFilesTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        BackendCoreModule::ResetStaticsForTests();
        game::ModuleManager::ResetForTests();
    }
    void TearDown() override {
        // The hook goes first: a test stopped by a failed assertion may leave one behind that
        // refers to its local variables.
        engine::SetAtomicWriteHookForTests(nullptr);
        // The world is emptied before the registry and the statics are reset, so the module object
        // is gone by the time the state it works with is cleared.
        engine::World::Reset();
        game::ModuleManager::ResetForTests();
        BackendCoreModule::ResetStaticsForTests();
        EngineTest::TearDown();
    }

    /// A module with the game's keys registered on the folder: it reads the local files.
    BackendCoreModule* Start() {
        backend = engine::GameObject::Create("BackendModule")->AddComponent<BackendCoreModule>();
        // The keys go in before the registration, because checking a loaded save against its hash
        // needs the secret key.
        backend->SetApiKey("0aa89f74724a993c3833d63d", "0aa89f74724a993c3833d63d", kSecret, true, false);
        game::ModuleManager::RegisterModule<BackendCoreModule>(backend);
        // The save is chosen in the next frame.
        RunUntil([this] { return backend->Initialized(); }, 10);
        return backend;
    }
    /// A new process on the same folder.
    BackendCoreModule* Restart() {
        // Everything held in memory is dropped and the preferences are read from disk again, so a
        // value that was set but not written is lost, as it would be in a new process. The
        // captured log is not cleared, so later counts span both starts.
        engine::World::Reset();
        game::ModuleManager::ResetForTests();
        BackendCoreModule::ResetStaticsForTests();
        engine::PlayerPrefs::Reload();
        return Start();
    }
    // Stores the text as the UserData blob and drives one whole save to its end. If saving is not
    // allowed and no task starts, the wait ends at once and the files stay as they are.
    void Save(const std::string& text) {
        backend->SetSaveText("UserData", text);
        backend->StartSaving(false);
        // Its compression ends off the main thread, the file is written in a later frame.
        testing_support::PumpUntil([] { return !BackendCoreModule::asyncTask; }, 10);
    }
    // The marker tells a missing blob from one with empty text. It also reads as 0 through atoi,
    // which the kill test uses to begin counting at 1.
    std::string Saved() const { return backend->GetSavedText("UserData").value_or("<none>"); }
    fs::path File(const std::string& name) const { return dataDir() / name; }
    // Takes the JSON of the blob object alone, without LastSave or the other values around it,
    // with the keys in the order in which they were stored.
    std::string HashOf(const std::string& blobsJson) const { return BackendCoreModule::GenerateSaveHash(blobsJson); }

    // The object belongs to the engine's world. After World::Reset the pointer is stale until
    // Start sets it again.
    BackendCoreModule* backend = nullptr;
};

// ---------------------------------------------------------------- hash, signature, JSON forms

TEST_F(LocalFilesTest, HashAndSignatureEqualDigestsWorkedOutElsewhere) {
    Start();
    // SHA-1 of the blob object in insertion order followed by the secret key reversed, worked out
    // with Python's hashlib and json.dumps(separators=(",", ":"), ensure_ascii=False).
    const std::string blobs = "{\"Z\":\"{\\\"a\\\":1}\",\"A\":\"line\\nbreak \\\"q\\\" \xC3\xA9\"}";
    // Z stands before A on purpose: a writer that sorted the names would produce another text and
    // so another digest. The quote, the line break and the non-ASCII letter pin down the escaping
    // as well.
    const std::string expected = "32-3E-4D-9C-90-A8-60-87-21-32-A3-F3-02-DF-D5-BC-66-45-37-E5";
    EXPECT_EQ(HashOf(blobs), expected);
    // SHA-1 has 20 bytes: 40 hex digits and 19 dashes between the pairs make 59 characters.
    EXPECT_EQ(expected.size(), 59u);

    // The live store writes the same text in the order the blobs came, not sorted by name.
    backend->SetSaveText("Z", "{\"a\":1}");
    backend->SetSaveText("A", "line\nbreak \"q\" \xC3\xA9");
    EXPECT_EQ(BackendCoreModule::GetSaveHash(), expected);
    backend->SetSaveText("Z", "{\"a\":2}");
    EXPECT_NE(BackendCoreModule::GetSaveHash(), expected) << "a stored blob clears the cached hash";

    // The signature depends on the sign key in the static player record, so that is set first. Its
    // form differs from the save hash: 40 lower-case digits without dashes.
    BackendCoreModule::PlayerData->SignKey = "sign-key-xyz";
    EXPECT_EQ(BackendCoreModule::GenerateSignature("sg-12345"), "f321964dc79f81e102c72958eb41266463d9ea31");
    // The text is reversed by character, not by byte. The two bytes of the accented letter and the
    // three of the euro sign keep their order, where a byte-wise reversal would leave invalid
    // UTF-8.
    EXPECT_EQ(BackendCoreModule::ReverseString("a\xC3\xA9\xE2\x82\xAC!"),
              "!\xE2\x82\xAC\xC3\xA9"
              "a");
}

struct EnvelopeCase {
    const char* name;
    const char* text;
    // Whether the whole save is accepted. If not, the test stops there and the two values below
    // are not compared.
    bool reads;
    std::int64_t lastSave;
    // One warning is expected for each value around the blobs that was replaced by its default.
    std::size_t warnings;
};

class LocalSaveEnvelopeTest : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(LocalSaveEnvelopeTest, AValueAroundTheBlobsThatDoesNotReadTakesItsDefaultButTheBlobsMustRead) {
    game::LocalSaveGame save;
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_EQ(game::ReadLocalSaveGame(GetParam().text, save, &error, &warnings), GetParam().reads) << error;
    // After a refusal only the result counts. The blobs may not be set, so they must not be
    // touched.
    if (!GetParam().reads) return;
    EXPECT_EQ(save.Blobs->at("UserData"), "{}");
    EXPECT_EQ(save.LastSave, GetParam().lastSave);
    EXPECT_EQ(warnings.size(), GetParam().warnings) << testing::PrintToString(warnings);
}

// 2147483648 is one more than a signed 32-bit number holds, so the first case fails if the time is
// ever narrowed. "soon" costs only the time, which becomes 0, and a bad Success leaves the time 5
// alone. A blob that is the number 7 refuses the whole save, because dropping it would lose
// progress unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalSaveEnvelopeTest,
    testing::Values(
        EnvelopeCase{"PastTheYear2038", R"({"Blobs":{"UserData":"{}"},"LastSave":2147483648})", true, 2147483648LL, 0},
        EnvelopeCase{"TheYear2100", R"({"Blobs":{"UserData":"{}"},"LastSave":4102444800})", true, 4102444800LL, 0},
        EnvelopeCase{"TimeAsText", R"({"Blobs":{"UserData":"{}"},"LastSave":"soon"})", true, 0, 1},
        EnvelopeCase{"FlagAsText", R"({"Blobs":{"UserData":"{}"},"LastSave":5,"Success":"yes"})", true, 5, 1},
        EnvelopeCase{"BlobsNotAnObject", R"({"Blobs":"all of them","LastSave":5})", false, 0, 0},
        EnvelopeCase{"BlobNotAText", R"({"blobs":{"UserData":7},"LastSave":5})", false, 0, 0}),
    [](const testing::TestParamInfo<EnvelopeCase>& info) { return std::string(info.param.name); });

TEST_F(LocalFilesTest, RecordsWriteTheirFieldsInOrderWithNullsAndReadNamesInAnyCase) {
    // An untouched record fixes the order of the fields and shows that unset texts are written as
    // null, not as "". Changing either changes the files that are written.
    EXPECT_EQ(game::ToJsonText(game::PlayerData{}),
              R"({"PlayerName":null,"PaymentID":0,"BattleTag":0,"Sgid":null,"SignKey":null,"Signature":null,)"
              R"("SaveHash":null,"SupportKey":null,"NIDs":null,"MultiDevice":false,"OfflineMultiDevice":false,)"
              R"("SupportActive":false,"ProvisionalSave":false,"PreviousSaveHash":null,"LogDataList":[],)"
              R"("AchievementLogDataList":[],"UserLevelLogDataList":[],"UserSessionLogDataList":[]})");
    game::PlayerData player;
    // Reading is more lenient than writing: names match in any letter case, a number may come as
    // text ("77" gives 77), and an unknown field is skipped.
    ASSERT_TRUE(game::ReadPlayerData(R"({"sgid":"s1","PAYMENTID":"77","nids":["n1"],"Unknown":3})", player));
    EXPECT_EQ(player.Sgid, "s1");
    EXPECT_EQ(player.PaymentID, 77);
    EXPECT_EQ(player.NIDs, (std::vector<std::string>{"n1"}));

    game::SaveGame save;
    // B is put in before A and must be written first, because the save hash is taken over the
    // blobs in this order.
    save.Blobs = std::make_shared<game::BlobDictionary>(game::BlobDictionary{{"B", "1"}, {"A", "{\"x\":2}"}});
    save.LastSave = 5;
    EXPECT_EQ(
        game::ToJsonText(save),
        R"({"Blobs":{"B":"1","A":"{\"x\":2}"},"LastSave":5,"SignKey":null,"SgId":null,"Success":false,)"
        R"("Maintenance":false,"InconsistentSavegame":false,"PreviousDeviceSavingProblem":false,"SupportKey":null})");

    // A server's save: the blob list through the converter, in its order.
    game::SaveGame reply;
    ASSERT_TRUE(game::ReadServerSaveGame(
        R"({"blobs":[{"name":"UserData","data":{"x":1}},{"name":"A","data":"t"}],"lastsave":7,"success":true})",
        reply));
    ASSERT_TRUE(reply.Blobs);
    // Each data value is kept as its JSON text. The object stays {"x":1}, and the string t keeps
    // its quotes, so it is stored as three characters.
    EXPECT_EQ(*reply.Blobs, (game::BlobDictionary{{"UserData", R"({"x":1})"}, {"A", R"("t")"}}));
    EXPECT_EQ(reply.LastSave, 7);
    EXPECT_TRUE(reply.Success);
    // The object form that the local file uses is refused here, so the two readers cannot stand in
    // for each other.
    EXPECT_FALSE(game::ReadServerSaveGame(R"({"Blobs":{"UserData":"x"}})", reply)) << "a reply's blobs are a list";
}

// ---------------------------------------------------------------- saves

TEST_F(LocalFilesTest, SavesWriteGzipFilesKeepWhatTheyReplaceAndKeepTheKeysToTheOwner) {
    Start();
    Save("v1");
    // A second save is needed because the first has no earlier save to keep as the previous copy.
    Save("v2");
    const std::string hash = HashOf(R"({"UserData":"v2"})");

    EXPECT_TRUE(engine::gzip::IsGzip(ReadAll(File("game.dat"))));
    game::LocalSaveGame local;
    ASSERT_TRUE(game::ReadLocalSaveGame(LocalFileText(File("game.dat")), local));
    EXPECT_EQ(*local.Blobs, (game::BlobDictionary{{"UserData", "v2"}}));
    // A large lower bound shows that the save was stamped from the clock and the time was not left
    // at 0.
    EXPECT_GT(local.LastSave, 1'700'000'000);
    EXPECT_EQ(LocalFileText(File("game.dat")).find(hash), std::string::npos) << "the hash never lies beside the save";
    ASSERT_TRUE(game::ReadLocalSaveGame(LocalFileText(File("game.previous.dat")), local));
    EXPECT_EQ(*local.Blobs, (game::BlobDictionary{{"UserData", "v1"}}));

    game::PlayerData player;
    ASSERT_TRUE(engine::gzip::IsGzip(ReadAll(File("playerdata.dat"))));
    ASSERT_TRUE(game::ReadPlayerData(LocalFileText(File("playerdata.dat")), player));
    EXPECT_EQ(player.SaveHash, hash);
    // The hash lies in two places, the player file and its mirror in the preferences, so that one
    // can vouch for the save when the other is lost.
    EXPECT_EQ(engine::PlayerPrefs::GetString(MirrorKey(".hash")), hash);
    EXPECT_TRUE(fs::exists(File("playerdata.previous.dat")));
    for (const char* name : {"playerdata.dat", "playerdata.previous.dat", "prefs.json"}) {
        struct stat st {};
        ASSERT_EQ(::stat(File(name).c_str(), &st), 0) << name;
        // The mask 077 picks the rights of group and others. Mode 0600 gives 0 and passes, 0644
        // leaves 044 and fails.
        EXPECT_EQ(st.st_mode & 077, 0u) << name << " is readable by other accounts";
    }
    // Whoever has the hash could tell what passes the check, so it must show up neither in a log
    // line nor in the module protocol below.
    for (const auto& line : log().lines()) EXPECT_EQ(line.text.find(hash), std::string::npos) << line.text;
    EXPECT_EQ(game::ModuleProtocol::ToString().find(hash), std::string::npos);

    // Reading it back closes the circle: the hash written with the save has to match what the next
    // start works out from the file.
    Restart();
    EXPECT_EQ(Saved(), "v2");
    EXPECT_FALSE(backend->m_SaveManipulated);
}

struct KillCase {
    const char* name;
    /// Renames of the third save that happen before it is cut short: the preferences, the previous
    /// copy of the player file, the player file (with the new hash and the one before), the
    /// previous copy of the save, the save.
    int renames;
    const char* loaded;
    bool keptAside;
    friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
};

class SaveCutShortTest : public LocalFilesTest, public testing::WithParamInterface<KillCase> {};

TEST_P(SaveCutShortTest, LosesAtMostThatSaveAndStillPassesTheCheck) {
    Start();
    Save("v1");
    Save("v2");
    // Counting starts after v1 and v2 are complete, so only the renames of the third save are
    // numbered.
    int renames = 0;
    // The answer decides whether a rename may happen. With 3 allowed, calls one to three return
    // true and the fourth false. Later calls are refused as well, since the counter keeps rising,
    // just as a dead process would do nothing more.
    engine::SetAtomicWriteHookForTests([&](const fs::path&) { return ++renames <= GetParam().renames; });
    Save("v3");
    // Taken off before the restart, or the writes of the next start would be refused too.
    engine::SetAtomicWriteHookForTests(nullptr);
    Restart();
    EXPECT_EQ(Saved(), GetParam().loaded);
    // The hash is replaced before the save, so for a while the two disagree. After three renames
    // the player file names v3 while game.dat still holds v2. That passes only because the player
    // file also carries the hash before, which is why the order of the writes and PreviousSaveHash
    // belong together.
    EXPECT_FALSE(backend->m_SaveManipulated);
    EXPECT_EQ(fs::exists(File("game.corrupt.dat")), GetParam().keptAside);
    if (GetParam().keptAside) {
        game::LocalSaveGame kept;
        ASSERT_TRUE(game::ReadLocalSaveGame(LocalFileText(File("game.corrupt.dat")), kept));
        EXPECT_EQ(kept.Blobs->at("UserData"), "v3") << "the save without its hash is kept";
        EXPECT_EQ(log().Count("previous copy game.previous.dat is played", engine::LogType::Warning), 1);
    }
}

// There is one case for each gap between two renames. Up to four the save itself has not been
// replaced and v2 loads. The fifth rename puts v3 in place, and nothing is left to cut.
INSTANTIATE_TEST_SUITE_P(Steps, SaveCutShortTest,
                         testing::Values(KillCase{"BeforeAnythingIsReplaced", 0, "v2", false},
                                         KillCase{"AfterTheHashMirror", 1, "v2", false},
                                         KillCase{"AfterThePlayerFilesPreviousCopy", 2, "v2", false},
                                         KillCase{"AfterTheHashBeforeTheSave", 3, "v2", false},
                                         KillCase{"AfterTheSavesPreviousCopy", 4, "v2", false},
                                         KillCase{"NotAtAll", 5, "v3", false}),
                         [](const testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

// A child process saves again and again and is killed at random moments; every start after a kill
// finds the last save it reported or the one it was writing, and the save passes its check.
TEST_F(LocalFilesTest, AProcessKilledAtRandomMomentsOfItsSavesLeavesTheLastSaveOrTheOneBefore) {
    // A fixed seed repeats the same waits in each run, though the scheduler still shifts the exact
    // moment of the kill.
    std::mt19937 random(20261228);
    // The highest number known to have been saved, carried from one child to the next.
    int reported = 0;
    for (int kill = 0; kill < 30; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // The child inherits the parent's memory along with the folder, so it calls Restart first
        // to work only from what is on disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this block. It loops until it is killed or calls _exit, so it
        // cannot run the rest of the test or the fixture's teardown, which would work on the
        // parent's folder.
        if (child == 0) {
            ::close(pipeFds[0]);
            Restart();
            // Continues from the number found in the save, so the numbers keep rising across all
            // children.
            for (int n = std::atoi(Saved().c_str()) + 1;; ++n) {
                Save(std::to_string(n));
                // The number is sent only after Save has returned, so whatever the parent reads
                // was completely written.
                if (::write(pipeFds[1], &n, sizeof n) != sizeof n) ::_exit(1);
            }
        }
        ::close(pipeFds[1]);
        // A few saves, then a moment within the next one or two.
        const int saves = static_cast<int>(random() % 4);
        // Each read blocks until the child reports. With 0 saves drawn, the kill can hit the child
        // while it is still starting.
        for (int i = 0; i < saves; ++i) {
            int n = 0;
            if (::read(pipeFds[0], &n, sizeof n) == sizeof n) reported = n;
        }
        ::usleep(static_cast<useconds_t>(random() % 4000));
        ::kill(child, SIGKILL);
        // The child is waited for before the pipe is emptied. Once it is dead, no write end is
        // open any more, so the loop below ends at the end of the data instead of blocking.
        int status = 0;
        ::waitpid(child, &status, 0);
        // Takes the numbers reported between the last read and the kill. They stay in the pipe
        // after the writer's death, and leaving them out would make reported too low.
        for (int n = 0; ::read(pipeFds[0], &n, sizeof n) == sizeof n;) reported = n;
        ::close(pipeFds[0]);

        Restart();
        const int loaded = std::atoi(Saved().c_str());
        // If 7 was the last number reported, the file may hold 7, or 8 when the kill fell after
        // the save was replaced but before the number was sent. A 6 would mean a finished save was
        // lost, and a 9 is impossible.
        EXPECT_TRUE(loaded == reported || loaded == reported + 1)
            << "kill " << kill << ": loaded " << loaded << " after " << reported;
        EXPECT_FALSE(backend->m_SaveManipulated) << "kill " << kill;
        EXPECT_TRUE(backend->LocalSaveProblem().empty()) << backend->LocalSaveProblem();
        // The loaded number becomes the new base. If 8 was found without a report and the next
        // child dies before saving, 8 must still be there.
        reported = loaded;
    }
    // Without this the test would pass with nothing saved at all, as 0 equals 0 in each round.
    EXPECT_GT(reported, 0) << "the child saved";
}

// ---------------------------------------------------------------- the check

TEST_F(LocalFilesTest, ASaveFailingItsCheckWithoutAPassingPreviousCopyStillLoads) {
    Start();
    Save("v1");
    Save("v2");
    // Well-formed gzip and JSON, so it reads without trouble. Only its hash matches nothing on
    // record.
    const std::string edited = Gzip(R"({"Blobs":{"UserData":"edited"},"LastSave":1})");
    WriteAll(File("game.dat"), edited);
    // The previous copy is replaced too, because one that passes the check would be preferred to
    // the edited save.
    WriteAll(File("game.previous.dat"), edited);
    Restart();
    EXPECT_TRUE(backend->m_SaveManipulated);
    // A failed check marks the save but does not take it away: it is played, and since it was
    // readable, no copy is kept aside.
    EXPECT_EQ(Saved(), "edited");
    EXPECT_NE(game::ModuleProtocol::ToString().find("save manipulated"), std::string::npos);
    EXPECT_FALSE(fs::exists(File("game.corrupt.dat")));
}

TEST_F(LocalFilesTest, TheServersSaveMadeTheLocalSavePassesTheCheck) {
    Start();
    Save("local");
    // Set only so that the expectation below can show it being cleared when the server's save is
    // taken over.
    BackendCoreModule::PlayerData->Signature = "sig";
    BackendCoreModule::CloudSaveContainer.emplace();
    BackendCoreModule::CloudSaveContainer->Blobs =
        std::make_shared<game::BlobDictionary>(game::BlobDictionary{{"UserData", "cloud"}, {"Extra", "e"}});
    ASSERT_TRUE(BackendCoreModule::SaveCloudToLocal());
    EXPECT_EQ(BackendCoreModule::PlayerData->Signature, "");
    // The hash is taken over the server's blobs in their own order, UserData before Extra. A hash
    // left from the text "local" would mark the new save as manipulated at the next start.
    EXPECT_EQ(BackendCoreModule::PlayerData->SaveHash, HashOf(R"({"UserData":"cloud","Extra":"e"})"));
    Restart();
    EXPECT_EQ(Saved(), "cloud");
    EXPECT_EQ(backend->GetSavedText("Extra"), "e");
    EXPECT_FALSE(backend->m_SaveManipulated);
}

TEST_F(LocalFilesTest, ACopiedGzipSaveWithoutAnyHashFailsTheCheck) {
    // There is neither a player file nor a hash mirror. A missing hash counts as a failed check,
    // not as nothing to check. Being gzip also sets this file apart from the plain JSON save,
    // which is given a hash when it is carried over.
    WriteAll(File("game.dat"), Gzip(R"({"Blobs":{"UserData":"copied"},"LastSave":1})"));
    Start();
    EXPECT_TRUE(backend->m_SaveManipulated);
    EXPECT_EQ(Saved(), "copied");
    EXPECT_FALSE(fs::exists(File("game.local-only.dat"))) << "only the earlier plain save is carried over";
    EXPECT_FALSE(log().Contains("carried over"));
}

// ---------------------------------------------------------------- the player file and its mirrors

struct MirrorCase {
    const char* name;
    /// The player file's JSON (gzip on disk), or none.
    std::optional<std::string> playerFile;
    // Keyed by the suffix alone; the test puts the application identifier in front.
    std::map<std::string, std::string> mirrors;
    // Runs on the player record after the start, so each case compares just the fields it is
    // about.
    std::function<void(const game::PlayerData&)> check;
    bool warned;
    /// The notification ids after the start (they were {"earlier"}).
    std::vector<std::string> nids;
    friend void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }
};

class MirrorTest : public LocalFilesTest, public testing::WithParamInterface<MirrorCase> {};

TEST_P(MirrorTest, RepairsThePlayerRecord) {
    const MirrorCase& c = GetParam();
    // The text "not json" is written as it stands, to give a file that cannot be read at all.
    // Other contents are packed as the module would write them.
    if (c.playerFile)
        WriteAll(File("playerdata.dat"), *c.playerFile == "not json" ? *c.playerFile : Gzip(*c.playerFile));
    for (const auto& [suffix, value] : c.mirrors) engine::PlayerPrefs::SetString(MirrorKey(suffix), value);
    engine::PlayerPrefs::Save();
    // Set before the start, so the test can tell a list replaced by the ids of the file from one
    // left alone because the file had none.
    game::NotificationSubModule::RelevantNIDs = {"earlier"};
    Start();
    c.check(*BackendCoreModule::PlayerData);
    // Counted rather than searched for: one warning for the whole repair, however many fields came
    // from mirrors, and none when nothing was damaged.
    EXPECT_EQ(
        log().Count("[BackendCoreModule] Found corrupted Save. Restored with PlayerPrefs", engine::LogType::Warning),
        c.warned ? 1 : 0);
    EXPECT_EQ(game::NotificationSubModule::RelevantNIDs, c.nids);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MirrorTest,
    testing::Values(
        MirrorCase{"AnEmptySgidIsTakenFromItsMirror",
                   R"({"Sgid":"","PaymentID":5,"NIDs":["n1"]})",
                   {{".sgid", "sg-7"}},
                   [](const game::PlayerData& p) {
                       // Only the empty field is filled. The payment id 5 has no mirror here and
                       // stays as the file gave it.
                       EXPECT_EQ(p.Sgid, "sg-7");
                       EXPECT_EQ(p.PaymentID, 5);
                   },
                   true,
                   {"n1"}},
        MirrorCase{"WithoutAFileTheMirrorsAreTakenSilently",
                   std::nullopt,
                   {{".sgid", "sg-1"}, {".hash", "H"}, {".signKey", "sk"}, {".supportKey", "su"}, {".paymentId", "42"}},
                   [](const game::PlayerData& p) {
                       // With no file, all five values come from the mirrors. No warning is
                       // expected, since a file that was never there is not a corrupted one.
                       EXPECT_EQ(p.Sgid, "sg-1");
                       EXPECT_EQ(p.SaveHash, "H");
                       EXPECT_EQ(p.SignKey, "sk");
                       EXPECT_EQ(p.SupportKey, "su");
                       EXPECT_EQ(p.PaymentID, 42);
                   },
                   false,
                   {"earlier"}},
        MirrorCase{"APaymentIdMirrorThatIsNoNumberIsIgnored",
                   R"({"Sgid":"sg-1","PaymentID":5})",
                   {{".sgid", "sg-1"}, {".paymentId", "12x"}},
                   [](const game::PlayerData& p) { EXPECT_EQ(p.PaymentID, 5); },
                   false,
                   {"earlier"}},
        MirrorCase{"AnUnreadableFileGivesAnEmptyIdentityRepairedFromTheMirrors",
                   "not json",
                   {{".sgid", "sg-9"}},
                   [](const game::PlayerData& p) {
                       // An unreadable file leaves the payment id at -1, while a new device
                       // without any file starts at 0. Here no mirror replaces it.
                       EXPECT_EQ(p.PaymentID, -1);
                       EXPECT_EQ(p.Sgid, "sg-9");
                       EXPECT_EQ(p.SignKey, "");
                   },
                   true,
                   {"earlier"}}),
    [](const testing::TestParamInfo<MirrorCase>& info) { return std::string(info.param.name); });

TEST_F(LocalFilesTest, AnUnreadablePlayerFileIsKeptAsideAndItsPreviousCopyTaken) {
    Start();
    BackendCoreModule::PlayerData->Sgid = "sg-5";
    BackendCoreModule::PlayerData->SignKey = "sk-5";
    // The ids are set before both saves, so the player file left behind as the previous copy has
    // them as well. It is one save older, though, and knows the hash of v1.
    Save("v1");
    Save("v2");
    WriteAll(File("playerdata.dat"), "damaged");
    Restart();
    EXPECT_EQ(ReadAll(File("playerdata.corrupt.dat")), "damaged");
    EXPECT_EQ(log().Count("it is kept as playerdata.corrupt.dat", engine::LogType::Error), 1);
    EXPECT_EQ(log().Count("SaveModule : Caught Json Exception - Loading Playerdata", engine::LogType::Error), 1);
    EXPECT_EQ(BackendCoreModule::PlayerData->Sgid, "sg-5");
    EXPECT_EQ(BackendCoreModule::PlayerData->SignKey, "sk-5");
    // The previous player file was written before v2, so its hash alone would not match. The
    // mirror in the preferences was updated with v2 and lets it pass.
    EXPECT_EQ(Saved(), "v2") << "the hash mirror vouches for the last save";
    EXPECT_FALSE(backend->m_SaveManipulated);
}

// ---------------------------------------------------------------- files that do not read, deletion

TEST_F(LocalFilesTest, EverySaveThatDoesNotReadIsKeptUnderANewName) {
    WriteAll(File("game.dat"), "first damage");
    // The static question looks at the file itself and works before a module exists. The module's
    // LocalSaveCorrupt, asked after the start, tells what that start found.
    EXPECT_TRUE(BackendCoreModule::IsLocalSaveCorrupt());
    Start();
    EXPECT_TRUE(backend->LocalSaveCorrupt());
    EXPECT_EQ(Saved(), "<none>");
    EXPECT_EQ(ReadAll(File("game.corrupt.dat")), "first damage");
    EXPECT_EQ(log().Count("it is kept as game.corrupt.dat", engine::LogType::Error), 1);
    // The damaged file was put aside, so saving can go on, and the new game.dat reads again.
    Save("new player");
    EXPECT_FALSE(BackendCoreModule::IsLocalSaveCorrupt());
    // This time the gzip is whole but what it holds is not JSON, so the damage is found one layer
    // further in.
    WriteAll(File("game.dat"), Gzip("second damage"));
    Restart();
    EXPECT_TRUE(backend->LocalSaveCorrupt());
    EXPECT_EQ(ReadAll(File("game.corrupt.dat")), "first damage");
    // The first name is taken, so the next number is used. Reusing it would destroy the first
    // damaged save, which may still hold the player's progress.
    EXPECT_EQ(ReadAll(File("game.corrupt.2.dat")), Gzip("second damage"));
    EXPECT_EQ(log().Count("it is kept as game.corrupt.2.dat", engine::LogType::Error), 1);
}

TEST_F(LocalFilesTest, ASaveThatDoesNotReadGivesWayToAPreviousCopyThatReads) {
    // Neither copy has its hash any more (the player file and its mirror are gone), yet the older
    // save is more of the player's progress than a new player.
    WriteAll(File("game.dat"), "damaged");
    WriteAll(File("game.previous.dat"), Gzip(R"({"Blobs":{"UserData":"older"},"LastSave":1})"));
    // The player file reads and names the player but has no hash, so neither copy can pass the
    // check. Being readable is then enough for the older one.
    WriteAll(File("playerdata.dat"), Gzip(R"({"Sgid":"sg-1"})"));
    Start();
    EXPECT_EQ(Saved(), "older");
    EXPECT_TRUE(backend->m_SaveManipulated) << "the copy fails the check too";
    EXPECT_EQ(ReadAll(File("game.corrupt.dat")), "damaged");
    EXPECT_EQ(log().Count("it is kept as game.corrupt.dat and its previous copy", engine::LogType::Error), 1);
}

TEST_F(LocalFilesTest, APlayerFileThatCannotBeOpenedIsLeftAsItIsAndNothingIsSaved) {
    // A folder in place of the file exists but cannot be read as one. Unlike removed read rights,
    // this also holds when the tests run as root.
    fs::create_directory(File("playerdata.dat"));
    WriteAll(File("game.dat"), Gzip(R"({"Blobs":{"UserData":"v1"},"LastSave":1})"));
    Start();
    EXPECT_NE(backend->LocalSaveProblem().find("playerdata.dat"), std::string::npos) << backend->LocalSaveProblem();
    EXPECT_NE(backend->LocalSaveProblem().find("is a folder"), std::string::npos);
    // The identity may still be there, only out of reach, so saving is switched off. A save now
    // would put an empty identity in its place.
    EXPECT_FALSE(BackendCoreModule::SavingAllowed);
    Save("v2");
    EXPECT_TRUE(fs::is_directory(File("playerdata.dat")));
    EXPECT_FALSE(fs::exists(File("playerdata.corrupt.dat")));
    // The comparison is with the original text, LastSave included, so even a rewrite with the same
    // blobs would be noticed.
    EXPECT_EQ(LocalFileText(File("game.dat")), R"({"Blobs":{"UserData":"v1"},"LastSave":1})");
}

TEST_F(LocalFilesTest, DeleteSaveGameRemovesBothFilesTheirCopiesAndTheFiveMirrors) {
    Start();
    Save("v1");
    // The second save creates the previous copies, without which their removal would not be
    // tested.
    Save("v2");
    auto& player = *BackendCoreModule::PlayerData;
    player.Sgid = "sg-1";
    player.SignKey = "sk";
    player.SupportKey = "su";
    player.PaymentID = 9;
    // Sgid, sign key, support key and payment id are written to the preferences here, and the hash
    // is there from the saves. All five keys then have something to delete.
    BackendCoreModule::SavePlayerPrefs();
    BackendCoreModule::DeleteSaveGame(false);
    // Saving stays off after the deletion, or a later save in the same session would bring the
    // files back.
    EXPECT_FALSE(BackendCoreModule::SavingAllowed);
    for (const char* name : {"game.dat", "game.previous.dat", "playerdata.dat", "playerdata.previous.dat"})
        EXPECT_FALSE(fs::exists(File(name))) << name;
    // Read from disk again, so keys removed only in memory would show up here.
    engine::PlayerPrefs::Reload();
    for (const char* suffix : kMirrors) EXPECT_FALSE(engine::PlayerPrefs::HasKey(MirrorKey(suffix))) << suffix;

    Restart();
    // 0 and not -1: the files are missing, not unreadable.
    EXPECT_EQ(BackendCoreModule::PlayerData->PaymentID, 0) << "a new device";
    EXPECT_EQ(BackendCoreModule::PlayerData->Sgid, "");
    EXPECT_EQ(Saved(), "<none>");
}

// ---------------------------------------------------------------- carry-over

const std::string kLocalOnlySave = R"({"Blobs":{"UserData":"{\"n\":1}","Other":"x"},"LastSave":1700000000})";

TEST_F(LocalFilesTest, TheEarlierLocalOnlySaveIsCarriedOverOnceAndItsCopyKept) {
    // Plain JSON without a player file or a hash: not being packed is what marks the earlier save
    // and spares it the failed check.
    WriteAll(File("game.dat"), kLocalOnlySave);
    Start();
    EXPECT_EQ(log().Count("local save carried over - blobs: 2", engine::LogType::Log), 1);
    EXPECT_EQ(ReadAll(File("game.local-only.dat")), kLocalOnlySave);
    EXPECT_TRUE(engine::gzip::IsGzip(ReadAll(File("game.dat"))));
    game::LocalSaveGame local;
    ASSERT_TRUE(game::ReadLocalSaveGame(LocalFileText(File("game.dat")), local));
    EXPECT_EQ(*local.Blobs, (game::BlobDictionary{{"UserData", "{\"n\":1}"}, {"Other", "x"}}));
    // The time of the old save is kept. Stamping it with the present would make it look newer than
    // it is.
    EXPECT_EQ(local.LastSave, 1700000000);
    const std::string hash = HashOf(R"({"UserData":"{\"n\":1}","Other":"x"})");
    game::PlayerData player;
    ASSERT_TRUE(game::ReadPlayerData(LocalFileText(File("playerdata.dat")), player));
    EXPECT_EQ(player.SaveHash, hash);
    // A hash is made for the old save and put in both places, so from now on it passes the check
    // like any other.
    EXPECT_EQ(engine::PlayerPrefs::GetString(MirrorKey(".hash")), hash);
    EXPECT_FALSE(backend->m_SaveManipulated);
    EXPECT_EQ(Saved(), "{\"n\":1}");

    Restart();
    // The log still holds the lines of the first start, so a total of one means the second start
    // did not carry over again.
    EXPECT_EQ(log().Count("carried over"), 1) << "once";
    EXPECT_FALSE(backend->m_SaveManipulated);
    EXPECT_EQ(Saved(), "{\"n\":1}");
    EXPECT_EQ(ReadAll(File("game.local-only.dat")), kLocalOnlySave);
}

class CarryOverCutShortTest : public LocalFilesTest, public testing::WithParamInterface<int> {};

TEST_P(CarryOverCutShortTest, IsDoneAgainFromTheKeptCopy) {
    WriteAll(File("game.dat"), kLocalOnlySave);
    int renames = 0;
    // Here the hook is in place during the start itself, as the carry-over happens while the save
    // is loaded. With 2, the kept copy and the previous copy go through and the write of game.dat
    // is refused.
    engine::SetAtomicWriteHookForTests([&](const fs::path&) { return ++renames <= GetParam(); });
    Start();
    engine::SetAtomicWriteHookForTests(nullptr);
    EXPECT_EQ(log().Count("could not be carried over", engine::LogType::Error), 1);
    Restart();
    // The difficult cut is after three renames: game.dat is packed already but no hash was stored,
    // which alone would count as manipulated. Starting again from game.local-only.dat gives the
    // same blobs and completes the hash.
    EXPECT_EQ(Saved(), "{\"n\":1}");
    EXPECT_EQ(backend->GetSavedText("Other"), "x");
    EXPECT_FALSE(backend->m_SaveManipulated);
    EXPECT_TRUE(engine::gzip::IsGzip(ReadAll(File("game.dat"))));
    EXPECT_EQ(ReadAll(File("game.local-only.dat")), kLocalOnlySave) << "byte for byte";
    EXPECT_FALSE(fs::exists(File("game.corrupt.dat"))) << "nothing of the player's was in the way";
}

// Renames before the cut: none, the kept copy, the previous copy of the save, the save, the hash
// mirror (the player file is the last step).
std::string CarryOverStepName(const testing::TestParamInfo<int>& info) {
    // Indexed by the number of renames let through, 0 to 4. A further parameter below needs a name
    // here, or the lookup runs past the end.
    static const char* const names[] = {"BeforeTheCopy", "AfterTheCopy", "AfterThePreviousCopy", "AfterTheSave",
                                        "AfterTheHashMirror"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Steps, CarryOverCutShortTest, testing::Values(0, 1, 2, 3, 4), CarryOverStepName);

}  // namespace
}  // namespace backend_test
