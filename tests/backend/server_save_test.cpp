// The save against the loopback save-game server: registration, uploads of changed blobs, the
// choice between the local and the server save at start, the failures that leave the local save
// played, the save-problem start, support links and the order of local writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backend/backend_core_module.h"
#include "backend/player_data.h"
#include "backend_fixture.h"
#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/io/hash.h"
#include "engine/io/settings.h"
#include "framework/registry/module_manager.h"
#include "support/local_save.h"

namespace backend_test {
namespace {

namespace fs = std::filesystem;
using game::BackendCoreModule;
using testing_support::Answer;
using testing_support::SaveAccount;
using testing_support::SaveGameServer;

// SeedDevice writes this pair to the device's preferences and SeedServer gives it to the account.
// The two sides must agree: the WrongSignature case changes only the account's key, and that alone
// makes the server's replies fail.
constexpr const char* kSgid = "sg-42";
constexpr const char* kSignKey = "sign-of-42";
// The records differ in one word, so a test can tell which save is played by comparing texts, or
// by searching a written file for "local" or "server".
const std::string kLocalRecord = R"({"Money":"local"})";
const std::string kServerRecord = R"({"Money":"server"})";

// The identity is also kept in the preferences, under keys that start with the application
// identifier. A suffix such as ".sgid" has to match the key the module uses, or the seeded
// identity is not found.
std::string Mirror(const std::string& suffix) { return engine::Application::identifier() + suffix; }

// The outcome of the read is not checked here, so a missing or unreadable file shows only through
// the fields the caller compares.
game::PlayerData ReadPlayerFile(const fs::path& dir) {
    game::PlayerData out;
    game::ReadPlayerData(testing_support::LocalFileText(dir / "playerdata.dat"), out);
    return out;
}

// A test seeds the device, the server or both, then calls Launch, and after that drives saves with
// SaveBlob and checks the uploads with SentNames. Seeding has to come first, because the choice
// between the saves is made during Launch.
class ServerSaveTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        server->UseInSettings();
    }

    /// A device that played before: its identity in the mirrors and a trusted local save.
    void SeedDevice(std::int64_t localLastSave, const std::string& record = kLocalRecord) {
        // Only the mirrors and the local save are seeded. The record goes in as a text value
        // within the save's JSON, not as a nested object, and LastSave is the time the choice at
        // start compares with the account's lastSave.
        engine::PlayerPrefs::SetString(Mirror(".sgid"), kSgid);
        engine::PlayerPrefs::SetString(Mirror(".signKey"), kSignKey);
        engine::PlayerPrefs::Save();
        nlohmann::json save = {{"Blobs", {{"UserData", record}}}, {"LastSave", localLastSave}};
        testing_support::WriteTrustedLocalSave(dataDir(), save.dump(), SaveGameServer::kSecretKey);
        engine::PlayerPrefs::Save();
    }
    void SeedServer(std::int64_t lastSave, const std::string& record = kServerRecord, bool forcedReload = false) {
        // The account has the same identity as the seeded device, so requests signed there with
        // kSignKey match it. Its save counter starts at zero, which lets later checks count only
        // uploads the server accepted.
        SaveAccount a;
        a.sgid = kSgid;
        a.signKey = kSignKey;
        a.supportKey = "support-42";
        a.paymentId = 4242;
        a.blobs = {{"UserData", record}};
        a.lastSave = lastSave;
        a.forcedReload = forcedReload;
        server->AddAccount(a);
    }
    /// Registers and counts OnSaveLoaded; true once the save is chosen.
    bool Launch() {
        backend = engine::GameObject::Create("BackendModule")->AddComponent<BackendCoreModule>();
        backend->SetApiKey(SaveGameServer::kApiKey, SaveGameServer::kApiKey, SaveGameServer::kSecretKey, true, false);
        // The handler is added before RegisterModule because registration starts the load, and a
        // later subscription could miss the event. It takes its copies inside the event, since the
        // file may be written again before the test gets to look at it.
        backend->OnSaveLoaded.Add([this] {
            ++loaded;
            playedAtLoad = backend->GetSavedText("UserData").value_or("<none>");
            fileAtLoad =
                fs::exists(dataDir() / "game.dat") ? testing_support::LocalFileText(dataDir() / "game.dat") : "";
        });
        game::ModuleManager::RegisterModule<BackendCoreModule>(backend);
        return Pump([&] { return backend->Initialized(); });
    }
    std::string Played() const { return backend->GetSavedText("UserData").value_or("<none>"); }
    /// A regular save of the blob, run until its upload (if any) has ended.
    void SaveBlob(const std::string& name, const std::string& text) {
        // Waits for both the local write and the upload, so the next save starts with neither
        // running. A failed ASSERT here leaves only this helper: the test is marked as failed but
        // carries on with its next line.
        backend->SetSaveText(name, text);
        backend->StartSaving(false);
        ASSERT_TRUE(Pump([] { return !BackendCoreModule::asyncTask && !BackendCoreModule::UploadRunning(); }));
    }
    // Uploads count from 0 over everything received since the last ClearReceived, so after a new
    // player's start index 0 is the registration. An index past the end gives a marker text, which
    // makes the comparison fail readably instead of reading outside the vector.
    std::vector<std::string> SentNames(std::size_t upload) const {
        std::vector<std::string> out;
        const auto saves = server->Received("api/savegame/save");
        if (upload >= saves.size()) return {"<no upload " + std::to_string(upload) + ">"};
        for (const auto& b : saves[upload].json["blobs"]) out.push_back(b["name"].get<std::string>());
        return out;
    }

    int loaded = 0;
    std::string playedAtLoad, fileAtLoad;
};

// ---------------------------------------------------------------- a new player

TEST_F(ServerSaveTest, ANewPlayerRegistersWithTheDummyListAndKeepsItsIdentity) {
    ASSERT_TRUE(Launch());
    // Launch returns once the save is chosen, which does not wait for the registration's reply.
    // The identity comes with that reply, so it needs a wait of its own.
    ASSERT_TRUE(Pump([] { return !BackendCoreModule::SgId().empty(); }));
    const auto saves = server->Received("api/savegame/save");
    ASSERT_EQ(saves.size(), 1u);
    const nlohmann::json& body = saves[0].json;
    ASSERT_TRUE(body.is_object()) << saves[0].text;
    EXPECT_EQ(body["blobs"], nlohmann::json::parse(R"([{"name":"dummy","data":"dummy"}])"));
    EXPECT_EQ(body["deviceName"], engine::SystemInfo::deviceName());
    EXPECT_EQ(body["operatingSystem"], engine::SystemInfo::operatingSystem());
    EXPECT_EQ(body["savegameOverwritten"], "False");
    EXPECT_FALSE(body.contains("sgid")) << "the registration form names no account";
    EXPECT_FALSE(body.contains("quitSave"));

    // The identity must arrive in three places: the module's static state, the player file and the
    // preferences. The preferences hold the payment id as text, hence the to_string in its
    // comparison.
    const SaveAccount account = server->Accounts().at(0);
    EXPECT_EQ(BackendCoreModule::SgId(), account.sgid);
    const game::PlayerData file = ReadPlayerFile(dataDir());
    EXPECT_EQ(file.Sgid, account.sgid);
    EXPECT_EQ(file.SignKey, account.signKey);
    EXPECT_EQ(file.PaymentID, account.paymentId);
    EXPECT_EQ(engine::PlayerPrefs::GetString(Mirror(".sgid")), account.sgid);
    EXPECT_EQ(engine::PlayerPrefs::GetString(Mirror(".signKey")), account.signKey);
    EXPECT_EQ(engine::PlayerPrefs::GetString(Mirror(".paymentId")), std::to_string(account.paymentId));
    EXPECT_EQ(loaded, 1);
}

TEST_F(ServerSaveTest, LaterSavesSendOnlyChangedBlobsSignedAndAreTaken) {
    ASSERT_TRUE(Launch());
    // The registration must have ended before the first save. A save made while it runs would post
    // nothing, and the upload indices 1 to 3 used below would no longer fit.
    ASSERT_TRUE(Pump([] { return !BackendCoreModule::SgId().empty() && !BackendCoreModule::UploadRunning(); }));
    SaveBlob("UserData", R"({"Money":"1"})");
    SaveBlob("Other Blob", R"({"x":1})");
    SaveBlob("Other Blob", R"({"x":2})");
    EXPECT_EQ(SentNames(1), std::vector<std::string>{"UserData"});
    EXPECT_EQ(SentNames(2), std::vector<std::string>{"Other_Blob"}) << "a blank in a name becomes _";
    EXPECT_EQ(SentNames(3), std::vector<std::string>{"Other_Blob"});
    const auto saves = server->Received("api/savegame/save");
    EXPECT_EQ(saves[3].json["sgid"], BackendCoreModule::SgId());
    EXPECT_EQ(saves[3].json["custom_1"], "0");
    const SaveAccount account = *server->Account(BackendCoreModule::SgId());
    // Four is the registration plus the three saves. The account still has just two blobs, because
    // the dummy entry is not kept and the second "Other Blob" text replaces the first.
    EXPECT_EQ(account.saves, 4) << "every signed upload was accepted";
    ASSERT_EQ(account.blobs.size(), 2u);
    EXPECT_EQ(account.blobs[1].second, R"({"x":2})");
    // The blob is a string inside the save's JSON, so its quotes are escaped in the file. The
    // search text therefore contains backslashes.
    EXPECT_EQ(testing_support::LocalFileText(dataDir() / "game.dat").find(R"(\"x\":2)") != std::string::npos, true);
}

TEST_F(ServerSaveTest, ASaveDuringAnUploadPostsNothingAndTheNextPostsBoth) {
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(Pump([] { return !BackendCoreModule::SgId().empty() && !BackendCoreModule::UploadRunning(); }));
    // The slow answer holds the upload of A open long enough for B to be saved during it. The wait
    // for UploadRunning below makes sure that upload has really begun.
    server->Override("api/savegame/save", Answer::Slow(400));
    backend->SetSaveText("A", "1");
    backend->StartSaving(false);
    ASSERT_TRUE(Pump([] { return BackendCoreModule::UploadRunning(); }));
    SaveBlob("B", "2");
    // Two posts are the registration and the upload of A. B stays in the buffer and goes out with
    // C in upload 2, where A is absent because its own upload was confirmed.
    EXPECT_EQ(server->Received("api/savegame/save").size(), 2u) << "the running upload is the only one";
    SaveBlob("C", "3");
    EXPECT_EQ(SentNames(2), (std::vector<std::string>{"B", "C"}));
}

// ---------------------------------------------------------------- the choice at start

struct ChoiceCase {
    const char* name;
    std::int64_t serverLastSave;
    bool localPlayed;
    // Text expected in the module protocol. It shows why a save was chosen, which the played
    // record alone cannot tell.
    const char* line;
};

class ChoiceTest : public ServerSaveTest, public testing::WithParamInterface<ChoiceCase> {};

// The local save has time 1000. A server time of 1001 is enough to play the server's save, while
// 1000 and 900 both keep the local one, so the server has to be strictly later.
TEST_P(ChoiceTest, TheNewerSaveIsPlayedAndEqualTimesKeepTheLocalOne) {
    SeedDevice(1000);
    SeedServer(GetParam().serverLastSave);
    ASSERT_TRUE(Launch());
    EXPECT_EQ(Played(), GetParam().localPlayed ? kLocalRecord : kServerRecord);
    EXPECT_EQ(loaded, 1);
    EXPECT_NE(game::ModuleProtocol::ToString().find(GetParam().line), std::string::npos);
    for (const char* route : {"api/user/time", "api/savegame/load/meta", "api/savegame/load"})
        EXPECT_EQ(server->Received(route).size(), 1u) << route;
    const auto meta = server->Received("api/savegame/load/meta").at(0).json;
    // The signature is the hex SHA-1 of the id directly followed by the sign key, here of
    // "sg-42sign-of-42", with no separator between them.
    EXPECT_EQ(meta["signature"], engine::hash::Hex(engine::hash::Sha1(std::string(kSgid) + kSignKey)));
}

INSTANTIATE_TEST_SUITE_P(LastSave, ChoiceTest,
                         testing::Values(ChoiceCase{"SameTime", 1000, true, "choosing local (newer)"},
                                         ChoiceCase{"ServerLater", 1001, false, "choosing cloud (newer)"},
                                         ChoiceCase{"ServerOlder", 900, true, "choosing local (newer)"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no local save there are no times to compare. The mirrors alone must be enough to identify
// the account and fetch its save.
TEST_F(ServerSaveTest, ADeviceWithOnlyTheMirrorsGetsTheServerSave) {
    engine::PlayerPrefs::SetString(Mirror(".sgid"), kSgid);
    engine::PlayerPrefs::SetString(Mirror(".signKey"), kSignKey);
    engine::PlayerPrefs::Save();
    SeedServer(1000);
    ASSERT_TRUE(Launch());
    EXPECT_EQ(Played(), kServerRecord);
    EXPECT_NE(game::ModuleProtocol::ToString().find("choosing cloud (only)"), std::string::npos);
}

TEST_F(ServerSaveTest, AForcedReloadWritesTheServerSaveBeforeTheSaveIsLoaded) {
    // By time the local save would win, 2000 against 1000, so only the forced reload can explain
    // the server's record being played. The copies taken in OnSaveLoaded show that the file was
    // already replaced when listeners ran.
    SeedDevice(2000);
    SeedServer(1000, kServerRecord, true);
    ASSERT_TRUE(Launch());
    EXPECT_EQ(playedAtLoad, kServerRecord);
    EXPECT_NE(fileAtLoad.find("server"), std::string::npos) << fileAtLoad;
    EXPECT_EQ(loaded, 1);
}

TEST_F(ServerSaveTest, AMetaErrorThenANewerServerSaveChoosesOnceAndPlaysTheServerSave) {
    SeedDevice(1000);
    SeedServer(1001);
    server->Override("api/savegame/load/meta", Answer::Error(401));
    ASSERT_TRUE(Launch());
    // The extra frames give a second, late choice time to happen. Without them the count of one
    // could be read too early to notice it.
    RunFrames(30);
    EXPECT_EQ(Played(), kServerRecord);
    EXPECT_EQ(loaded, 1) << "the choice ran once";
}

// Each failure of the server leaves the local save played, the identity as it was and the names of
// an upload that failed in the buffer for the next one.
struct FailureCase {
    const char* name;
    // Runs after seeding and before Launch, so the failure is in place from the first request of
    // the start.
    std::function<void(SaveGameServer&)> breakIt;
};

class FailureTest : public ServerSaveTest, public testing::WithParamInterface<FailureCase> {};

// The server's time of 5000 would beat the local 1000 if its save could be loaded and accepted.
// Playing the local record therefore shows that the failed reply was not used.
TEST_P(FailureTest, TheLocalSaveIsPlayedAndTheNamesGoOutNextTime) {
    SeedDevice(1000);
    SeedServer(5000);
    GetParam().breakIt(*server);
    ASSERT_TRUE(Launch());
    EXPECT_EQ(Played(), kLocalRecord);
    EXPECT_EQ(BackendCoreModule::SgId(), kSgid);
    EXPECT_EQ(BackendCoreModule::PlayerData->SignKey, kSignKey);

    backend->SetSaveText("UserData", R"({"Money":"after"})");
    backend->StartSaving(false);
    ASSERT_TRUE(Pump([] { return !BackendCoreModule::asyncTask && !BackendCoreModule::UploadRunning(); }, 30));
    EXPECT_EQ(BackendCoreModule::SgId(), kSgid);
    EXPECT_EQ(ReadPlayerFile(dataDir()).SignKey, kSignKey);
    EXPECT_EQ(server->Account(kSgid)->saves, 0);

    // The server answers again: the next save sends the name that did not go up, with its own.
    server->ClearOverrides();
    // Puts the right key back, which matters for the WrongSignature case; for the others the
    // account stays as it was.
    SaveAccount account = *server->Account(kSgid);
    account.signKey = kSignKey;
    server->AddAccount(account);
    // The failures may have left the module offline, which would hold back the next upload.
    // Clearing the received requests makes that upload index 0.
    BackendCoreModule::Offline = false;
    server->ClearReceived();
    SaveBlob("Second", "{}");
    // UserData was waiting first, yet Second is expected ahead of it. The comparison depends on
    // order, so a change in how the buffer orders its names shows up here.
    EXPECT_EQ(SentNames(0), (std::vector<std::string>{"Second", "UserData"}));
    EXPECT_EQ(server->Account(kSgid)->saves, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Server, FailureTest,
    testing::Values(FailureCase{"Error404", [](SaveGameServer& s) { s.Override("*", Answer::Error(404)); }},
                    FailureCase{"Error500", [](SaveGameServer& s) { s.Override("*", Answer::Error(500)); }},
                    FailureCase{"Malformed", [](SaveGameServer& s) { s.Override("*", Answer::Malformed()); }},
                    FailureCase{"NotAnObject", [](SaveGameServer& s) { s.Override("*", Answer::NotAnObject()); }},
                    FailureCase{"Oversized", [](SaveGameServer& s) { s.Override("*", Answer::Oversized(70 * 1024)); }},
                    FailureCase{"RefusedReplies",
                                [](SaveGameServer& s) {
                                    // The HTTP status is a success and only the body refuses, so
                                    // the module has to look at Success and not just at the
                                    // status.
                                    s.Override("*", {200, R"({"Success":false})", 0});
                                }},
                    FailureCase{"WrongSignature",
                                [](SaveGameServer& s) {
                                    SaveAccount a = *s.Account(kSgid);
                                    a.signKey = "another key";
                                    s.AddAccount(a);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerSaveTest, SavesThatFailForTenMinutesInARowAreToldAboutOnce) {
    SeedDevice(1000);
    SeedServer(1000);
    ASSERT_TRUE(Launch());
    const auto start = std::chrono::steady_clock::now();
    auto now = start;
    // The module reads the time through this reference, so moving "now" lets minutes pass without
    // waiting.
    BackendCoreModule::SetUploadClockForTests([&now] { return now; });
    int told = 0;
    backend->OnSavesKeptOnDevice.Add([&told] { ++told; });
    int n = 0;
    auto saveAt = [&](std::chrono::seconds t) {
        now = start + t;
        // The counter makes every record different. An unchanged blob would not be sent, and then
        // there would be no failure to count.
        SaveBlob("UserData", R"({"Money":")" + std::to_string(++n) + "\"}");
    };
    using std::chrono::minutes;
    using std::chrono::seconds;
    server->Override("api/savegame/save", Answer::Error(500));
    saveAt(seconds(0));
    saveAt(minutes(9) + seconds(59));
    EXPECT_EQ(told, 0) << "not yet ten minutes";
    // A save the server takes starts the count again.
    server->ClearOverrides();
    // The accepted save at 10:00 ends the first run of failures. The next run starts at 11:00, so
    // 20:59 is 9:59 into it and stays silent, while 21:00 is exactly ten minutes and reports.
    saveAt(minutes(10));
    ASSERT_EQ(server->Account(kSgid)->saves, 1);
    server->Override("api/savegame/save", {200, R"({"Success":false})", 0});
    saveAt(minutes(11));
    saveAt(minutes(20) + seconds(59));
    EXPECT_EQ(told, 0) << "ten minutes from the first failure after the confirmed save";
    saveAt(minutes(21));
    EXPECT_EQ(told, 1);
    saveAt(minutes(45));
    EXPECT_EQ(told, 1) << "once a run";
}

TEST_F(ServerSaveTest, AServerThatIsDownLeavesTheLocalSavePlayed) {
    SeedDevice(1000);
    SeedServer(5000);
    // Here nothing answers at all, unlike the error replies above, and the module is expected to
    // mark itself offline while it keeps its identity.
    server->Stop();
    ASSERT_TRUE(Launch());
    EXPECT_EQ(Played(), kLocalRecord);
    EXPECT_TRUE(BackendCoreModule::Offline);
    EXPECT_EQ(BackendCoreModule::SgId(), kSgid);
}

TEST_F(ServerSaveTest, ASaveReplyWithoutIdentityKeepsItAndStillConfirms) {
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(Pump([] { return !BackendCoreModule::SgId().empty() && !BackendCoreModule::UploadRunning(); }));
    const std::string sgid = BackendCoreModule::SgId();
    // The reply succeeds but has an empty id and no sign key. An empty value must not replace the
    // stored identity, or later saves could no longer be tied to the account.
    server->Route("api/savegame/save", [](const auto&) { return nlohmann::json{{"Success", true}, {"Sgid", ""}}; });
    SaveBlob("UserData", "{}");
    EXPECT_EQ(BackendCoreModule::SgId(), sgid);
    EXPECT_FALSE(BackendCoreModule::CloudSaveKeyBuffer->Any()) << "a reply with Success confirms the names";
}

TEST_F(ServerSaveTest, AServerSaveTheGameCannotUseIsKeptBeforeAnythingReplacesIt) {
    SeedDevice(1000);
    SeedServer(1001, R"({"Money":"unreadable server"})");
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(backend->CloudSaveChosen());
    // Called by hand, as a game would do after finding that the chosen record does not read. At
    // this point the server's save is the chosen one and the older local file is still on disk, so
    // both need a copy.
    ASSERT_TRUE(backend->KeepLocalSaveAside("its record does not read"));
    std::vector<std::string> kept;
    // A result of 0 from rfind means the name starts with "game.corrupt", whatever follows.
    // Directory order is unspecified, so the check below searches all the copies for the server's
    // text.
    for (const auto& e : fs::directory_iterator(dataDir()))
        if (e.path().filename().string().rfind("game.corrupt", 0) == 0)
            kept.push_back(testing_support::LocalFileText(e.path()));
    ASSERT_EQ(kept.size(), 2u) << "the server's save and the local file";
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(),
                            [](const std::string& t) { return t.find("unreadable server") != std::string::npos; }));
}

// ---------------------------------------------------------------- local writes

TEST_F(ServerSaveTest, ARegularSaveFinishingAfterANewerQuitSaveDoesNotTakeItBack) {
    ASSERT_TRUE(Launch());
    backend->OnQuitSaving.Add([] {});
    backend->SetSaveText("UserData", R"({"v":"older"})");
    backend->StartSaving(false);  // its compression is awaited in a later frame
    backend->SetSaveText("UserData", R"({"v":"newer"})");
    backend->Save();
    // The older save must have finished before the file is read. Otherwise the check could pass
    // simply because the older text had not yet had its chance to overwrite the newer one.
    ASSERT_TRUE(Pump([] { return !BackendCoreModule::asyncTask; }));
    const std::string file = testing_support::LocalFileText(dataDir() / "game.dat");
    EXPECT_NE(file.find("newer"), std::string::npos) << file;
}

// ---------------------------------------------------------------- offline without a local save

TEST_F(ServerSaveTest, OfflineWithoutAUsableSaveWaitsForContinueAndKeepsThatSaveFromTheServer) {
    SeedDevice(1000);
    SeedServer(1000);
    // Damages the file after seeding, so the device still knows its identity from the mirrors but
    // has no save it can read.
    std::ofstream(dataDir() / "game.dat", std::ios::binary | std::ios::trunc) << "damaged";
    engine::Application::SetInternetReachabilityOverride(engine::NetworkReachability::NotReachable);
    int corrupt = 0;
    // Built by hand because Launch waits for Initialized, which does not come here until the
    // player continues.
    backend = engine::GameObject::Create("BackendModule")->AddComponent<BackendCoreModule>();
    backend->SetApiKey(SaveGameServer::kApiKey, SaveGameServer::kApiKey, SaveGameServer::kSecretKey, true, false);
    backend->OnSaveCorruptAndOffline.Add([&] { ++corrupt; });
    backend->OnSaveLoaded.Add([this] { ++loaded; });
    game::ModuleManager::RegisterModule<BackendCoreModule>(backend);
    RunFrames(10);
    EXPECT_EQ(corrupt, 1);
    EXPECT_EQ(loaded, 0) << "nothing is loaded before Continue";
    EXPECT_EQ(testing_support::LocalFileText(dataDir() / "game.dat"), "damaged") << "nothing written";

    backend->TriggerLoadPartOnRegisterManually();
    ASSERT_TRUE(Pump([&] { return backend->Initialized(); }));
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ReadPlayerFile(dataDir()).ProvisionalSave);
    // Back online in the same run: the provisional save is kept here and not uploaded.
    engine::Application::SetInternetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Clears the offline flag so that it cannot be what stops the upload. The empty request list
    // then shows that the provisional mark alone holds the save back.
    BackendCoreModule::Offline = false;
    SaveBlob("UserData", R"({"Money":"provisional"})");
    EXPECT_TRUE(server->Received("api/savegame/save").empty());

    // The next start online takes the server's save and keeps the provisional one in backup.dat.
    engine::World::Reset();
    // Imitates a restart: objects, registered modules and static state go, and the preferences are
    // read again. The files in the data folder stay, and with them the provisional mark.
    game::ModuleManager::ResetForTests();
    BackendCoreModule::ResetStaticsForTests();
    engine::PlayerPrefs::Reload();
    loaded = 0;
    ASSERT_TRUE(Launch());
    EXPECT_EQ(Played(), kServerRecord);
    EXPECT_EQ(loaded, 1);
    EXPECT_NE(testing_support::LocalFileText(dataDir() / "backup.dat").find("provisional"), std::string::npos);
    SaveBlob("UserData", R"({"Money":"server, played on"})");
    EXPECT_FALSE(ReadPlayerFile(dataDir()).ProvisionalSave);
    // The received requests were never cleared, so this one upload covers both runs: neither the
    // provisional save nor a new registration was posted.
    EXPECT_EQ(server->Received("api/savegame/save").size(), 1u) << "uploads go out again";
}

TEST_F(ServerSaveTest, SolvingAConflictForTheLocalSaveKeepsTheServerSaveInTheBackup) {
    // Without a network the start settles on the local save, which leaves the server's side free
    // to be filled in by hand below.
    engine::Application::SetInternetReachabilityOverride(engine::NetworkReachability::NotReachable);
    SeedDevice(1000);
    ASSERT_TRUE(Launch());
    // Starts the count again, because Launch has already raised the event once. Only the load
    // after the solved conflict should be counted.
    loaded = 0;
    // As the multi-device flow would leave it: both saves there, the choice still open.
    game::SaveGame cloud;
    cloud.Blobs = std::make_shared<game::BlobDictionary>(game::BlobDictionary{{"UserData", kServerRecord}});
    cloud.Success = true;
    BackendCoreModule::CloudSaveContainer = cloud;
    backend->ReopenChoiceForTests();
    backend->SolveSaveConflict(true);
    ASSERT_TRUE(Pump([&] { return loaded > 0; }));
    RunFrames(5);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(Played(), kLocalRecord);
    EXPECT_NE(testing_support::LocalFileText(dataDir() / "backup.dat").find("server"), std::string::npos);
}

// ---------------------------------------------------------------- support links

std::string SupportLink() {
    // The link's last segment is the Base64 form of a player record's JSON, with just the id and
    // the support key filled in.
    game::PlayerData record;
    record.Sgid = kSgid;
    record.SupportKey = "support-42";
    return "hollowmarch://support/" + engine::hash::Base64Encode(game::ToJsonText(record));
}

struct LinkCase {
    const char* name;
    bool allowed;
    // Made when the test runs: the records' writers are not there yet while cases are registered.
    std::string (*link)();
    // The expected outcome. It also selects the checks: one support request and the server's
    // record, or no request and a log entry that the link was ignored.
    bool supportLoad;
};

class SupportLinkTest : public ServerSaveTest, public testing::WithParamInterface<LinkCase> {
  protected:
    void TearDown() override {
        // The URL belongs to the application, not to the fixture, so a link left in place could be
        // picked up by the next test's start.
        engine::Application::SetAbsoluteURL("");
        ServerSaveTest::TearDown();
    }
};

TEST_P(SupportLinkTest, OnlyAnAllowedLinkThatDecodesLoadsThatPlayersSave) {
    // No device is seeded, so nothing but the link can lead to this account, and playing its
    // record proves the support load.
    SeedServer(1000);
    nlohmann::json settings = server->Settings();
    settings["backend"]["allowSupportLoad"] = GetParam().allowed;
    // The settings must be in place before Launch, since the link is judged during the start.
    engine::Settings::SetDocumentForTests(settings.dump());
    const std::string link = GetParam().link();
    engine::Application::SetAbsoluteURL(link);
    ASSERT_TRUE(Launch());
    EXPECT_EQ(backend->SupportLoad, GetParam().supportLoad);
    EXPECT_EQ(server->Received("api/savegame/load/support").size(), GetParam().supportLoad ? 1u : 0u);
    if (GetParam().supportLoad) {
        EXPECT_EQ(Played(), kServerRecord);
        EXPECT_EQ(server->Received("api/savegame/load/support")[0].json["supportKey"], "support-42");
    } else {
        EXPECT_TRUE(log().Contains("ignored"));
    }
    const std::string segment = link.substr(link.rfind('/') + 1);
    EXPECT_FALSE(log().Contains(segment)) << "the link holds the support key";
}

// The refusals fail at different steps: SwitchedOff has a good link but no permission, NotBase64
// cannot be decoded, and NotARecord decodes to "hello", which is no player record.
INSTANTIATE_TEST_SUITE_P(
    Links, SupportLinkTest,
    testing::Values(
        LinkCase{"SwitchedOff", false, &SupportLink, false}, LinkCase{"Allowed", true, &SupportLink, true},
        LinkCase{"NotBase64", true, [] { return std::string("hollowmarch://support/%%%not-base64"); }, false},
        LinkCase{"NotARecord", true, [] { return "hollowmarch://x/" + engine::hash::Base64Encode("hello"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace backend_test
