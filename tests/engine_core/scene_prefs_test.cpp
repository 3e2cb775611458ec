/*
 * Checks the engine's services around a game's objects: scene loading, templates, preferences,
 * random numbers, device identity and the log file. Scenes and templates are registered as builder
 * functions and run later by name, with Awake held back until the builder has finished. The
 * preference and log tests write real files in the fixture's data directory and read them back, so
 * what they check is what reached the disk. Much of this state sits behind static calls, so tests
 * set it up before use and clear it afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "engine/core/atomic_file.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
struct Tag : Component {
    // Counts over all instances and outlives any world, so a test must zero it before counting.
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};
class SceneTest : public EngineTest {};
}  // namespace

TEST_F(SceneTest, LoadReplacesSceneKeepsSurvivorsAndNotifies) {
    SceneManager::Register("One", [](Scene&) { GameObject::Create("in-one")->AddComponent<Tag>(); });
    SceneManager::Register("Two", [](Scene&) {
        // Awake of the scene's objects runs once the whole scene is built.
        auto* a = GameObject::Create("in-two");
        a->AddComponent<Tag>();
        // The 1 is the Tag of scene One; the Tag just added here raises it to 2 only after this
        // builder returns.
        EXPECT_EQ(Tag::awakes, 1);
    });
    Tag::awakes = 0;
    std::vector<std::string> loaded;
    SceneManager::sceneLoaded().Add(NewEventToken(), [&](Scene& s, LoadSceneMode) {
        loaded.push_back(s.name);
        EXPECT_TRUE(s.isLoaded);
    });
    SceneManager::LoadSceneImmediate("One");
    auto* keeper = GameObject::Create("keeper");
    // Without this call the keeper, made while One is active, would go with that scene when Two
    // replaces it.
    Object::DontDestroyOnLoad(keeper);
    Ref<GameObject> k(keeper);
    // References can be tested after the object is destroyed, where a raw pointer would dangle.
    Ref<GameObject> one(GameObject::Find("in-one"));
    SceneManager::LoadScene("Two");
    EXPECT_TRUE(one) << "the load happens at the end of the frame";
    RunFrames(1);
    EXPECT_FALSE(one);
    EXPECT_TRUE(k);
    EXPECT_NE(GameObject::Find("in-two"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
    EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(Tag::awakes, 2);
}

TEST_F(SceneTest, AsyncLoadCompletesOnALaterFrameAndUnknownSceneLogs) {
    SceneManager::Register("Later", [](Scene&) { GameObject::Create("later"); });
    auto op = SceneManager::LoadSceneAsync("Later");
    // The operation needs two frames: it is still pending after the first and done after the
    // second.
    RunFrames(1);
    EXPECT_FALSE(op->isDone());
    RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(GameObject::Find("later"), nullptr);
    SceneManager::LoadScene("NoSuchScene");
    RunFrames(1);
    EXPECT_EQ(log().Count("NoSuchScene", LogType::Error), 1);
    // A failed load leaves the current scene in place instead of an empty one.
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Later");
}

TEST_F(SceneTest, TemplatesBuildWholeTreeBeforeAwake) {
    struct Root : Component {
        bool sawChild = false;
        // The child is created after Root is added, so this finds it only if Awake waits for the
        // whole template to be built.
        void Awake() override { sawChild = transform()->Find("child") != nullptr; }
    };
    Templates::Register("Prefabs/Test/Thing", [](Transform* parent) {
        auto* go = GameObject::Create("Thing", parent);
        go->AddComponent<Root>();
        GameObject::Create("child", go->transform());
        return go;
    });
    auto* parent = GameObject::Create("parent");
    auto* inst = Templates::Instantiate("Prefabs/Test/Thing", parent->transform());
    ASSERT_NE(inst, nullptr);
    EXPECT_TRUE(inst->GetComponent<Root>()->sawChild);
    EXPECT_EQ(inst->transform()->parent(), parent->transform());
    EXPECT_EQ(Templates::Instantiate("Prefabs/Test/Missing"), nullptr);
}

TEST_F(SceneTest, PreferencesRoundTripAndSurviveInterruptedSave) {
    PlayerPrefs::SetString("name", "tower");
    PlayerPrefs::SetInt("floors", 12);
    PlayerPrefs::SetFloat("volume", 0.5f);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Drops the values in memory, so the reads below can only come from the saved file.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("name"), "tower");
    EXPECT_EQ(PlayerPrefs::GetInt("floors"), 12);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("name", 7), 7) << "a value of another kind reads as the default";
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

    // A crash between writing the new file and renaming it keeps the old file whole.
    PlayerPrefs::SetInt("floors", 99);
    SetAtomicWriteHookForTests([](const std::filesystem::path&) { return false; });
    EXPECT_FALSE(PlayerPrefs::Save());
    // The hook stays installed until it is cleared, and would make later saves fail too.
    SetAtomicWriteHookForTests(nullptr);
    PlayerPrefs::Reload();
    // The 99 lived only in memory; the reload brings back the 12 from the untouched file.
    EXPECT_EQ(PlayerPrefs::GetInt("floors"), 12);

    // A torn or foreign file is ignored with one error, never a crash, and the error quotes
    // nothing of it: the entries hold the save's hash.
    { std::ofstream(dataDir() / "prefs.json") << "{\"floors\": {\"t\": \"i\", \"v\""; }
    // The temporary stream closes at the end of its statement, so the text is on disk before this
    // read.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("floors", -1), -1);
    EXPECT_EQ(log().Count("Preferences file is unreadable", LogType::Error), 1);
    { std::ofstream(dataDir() / "prefs.json") << "{\"app.hash\": {\"t\": \"s\", \"v\": \"96-05-B9-CC-17"; }
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("app.hash"));
    EXPECT_FALSE(log().Contains("96-05-B9")) << "no part of the hash is logged";
    // Leaves no entries behind in the static preferences for a later test.
    PlayerPrefs::DeleteAll();
}

TEST_F(SceneTest, UnreadablePreferencesKeepWhatReadsAndACopyOfTheFile) {
    // Valid JSON with two good entries and two bad ones: "floors" is marked as an integer but
    // holds text, and "odd" is a bare number instead of an object. That makes the two warnings
    // expected below.
    const std::string damaged = R"({"name": {"t": "s", "v": "tower"}, "floors": {"t": "i", "v": "twelve"}, "odd": 5,)"
                                R"( "volume": {"t": "f", "v": 0.5}})";
    { std::ofstream(dataDir() / "prefs.json") << damaged; }
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("name"), "tower");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("floors"));
    EXPECT_EQ(log().Count("is unreadable and was ignored", LogType::Warning), 2);
    // This save writes only the entries that could be read, so the rest of the damaged file
    // survives in the copy alone.
    ASSERT_TRUE(PlayerPrefs::Save());
    std::string copy;
    ASSERT_TRUE(ReadWholeFile(dataDir() / "prefs.json.unreadable", copy));
    EXPECT_EQ(copy, damaged);

    // A file that is not JSON at all is kept too before the next save replaces it.
    { std::ofstream(dataDir() / "prefs.json") << "not json"; }
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    // No save comes between this time: the copy is already there after the reload, and has
    // replaced the earlier one.
    ASSERT_TRUE(ReadWholeFile(dataDir() / "prefs.json.unreadable", copy));
    EXPECT_EQ(copy, "not json");
    PlayerPrefs::DeleteAll();
}

TEST(RandomTest, SameSeedSameSequenceAndRanges) {
    Random::InitState(42);
    std::vector<float> a;
    for (int i = 0; i < 5; ++i) a.push_back(Random::value());
    Random::InitState(42);
    // Exact equality is right here, since the same seed must give the same bits and not just close
    // values.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::value(), a[static_cast<std::size_t>(i)]);
    Random::InitState(7);
    for (int i = 0; i < 2000; ++i) {
        int r = Random::Range(3, 6);
        // The integer range leaves out its upper bound, so only 3, 4 and 5 may come up, while the
        // float range may return its upper bound.
        EXPECT_TRUE(r >= 3 && r < 6);
        float f = Random::Range(1.f, 2.f);
        EXPECT_TRUE(f >= 1.f && f <= 2.f);
    }
    // An empty integer range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    SystemRandom s1(99), s2(99);
    // The calls alternate between the two generators, so equal results also show that they share
    // no state.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s1.Next(100), s2.Next(100));
    // The shared generator is xorshift128 with a documented seeding: pin the first word.
    Random::InitState(1);
    EXPECT_EQ(Random::NextUInt(), 3690984874u);
}

TEST(ApplicationTest, DeviceIdIsStableAndUrlsAreChecked) {
    auto dir = testing_support::MakeTempDir("hm-app");
    Application::SetPersistentDataPath(dir);
    std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    Application::SetPersistentDataPath(dir);  // forgets the cached id; must read the same back
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    // Set for the whole process, so that the accepted address below does not start a browser
    // during the test.
    setenv("HOLLOWMARCH_NO_BROWSER", "1", 1);
    EXPECT_TRUE(Application::OpenURL("https://example.org/page"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(Application::OpenURL("https://x\n--flag"));
    // The two refused addresses, one for its scheme and one for its line break, have not replaced
    // the last accepted one.
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/page");
    std::filesystem::remove_all(dir);
}

TEST_F(SceneTest, LogFileIsPlainTimedTextAndKeepsTheLastRuns) {
    const auto file = dataDir() / "game.log";
    for (int run = 0; run < 6; ++run) {
        // Each pass stands for one run of the game: opening the file moves the earlier logs up by
        // one number, and the empty path below closes it.
        Log::SetLogFile(file);
        Log::Warning("<color=#f23452><b>[Config]</b></color> - <i>run " + std::to_string(run) + "</i> <3");
        Log::SetLogFile({});
    }
    std::string text;
    ASSERT_TRUE(ReadWholeFile(file, text));
    // The match covers the whole text, so the file must hold this one line and nothing of earlier
    // runs. The styling tags are gone, while "<3" stays because it is no tag.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )"
                                                  R"(\[warning\] \[Config\] - run 5 <3\n)")))
        << text;
    for (int back = 1; back <= 4; ++back) {
        ASSERT_TRUE(ReadWholeFile(dataDir() / ("game." + std::to_string(back) + ".log"), text)) << back;
        // Run 5 is in game.log, so game.1.log holds run 4 and game.4.log holds run 1. Run 0 has
        // been dropped, hence no game.5.log.
        EXPECT_NE(text.find("run " + std::to_string(5 - back)), std::string::npos) << text;
    }
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "game.5.log"));
    // Only known styling tags are removed; an unknown one such as <x> is kept as text.
    EXPECT_EQ(PlainLogText("<color=red>a</color><size=3>b</size><x>"), "ab<x>");
}
